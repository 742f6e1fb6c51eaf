#include "FileStreamW.h"

#include <iterator>
#include <vector>

#include "../platform/OwnErrors.h"
#include "../platform/RtlExceptions.h"
#include "../platform/RtlProgram.h"
#include "../platform/RtlStrings.h"

namespace {

constexpr os::DWORD AccessModes[] = {
    os::GENERIC_READ,
    os::GENERIC_WRITE,
    os::GENERIC_READ | os::GENERIC_WRITE,
};

constexpr os::DWORD ShareModes[] = {
    0,
    0,
    os::FILE_SHARE_READ,
    os::FILE_SHARE_WRITE,
    os::FILE_SHARE_READ | os::FILE_SHARE_WRITE,
};

// Read access alone, shared with no writer: the opens that keep writers out.
bool DeniesWriters(std::uint16_t mode) {
  const std::size_t share = (mode & 0xF0) >> 4;
  return (mode & 3) == 0 && share < std::size(ShareModes) &&
         (ShareModes[share] & os::FILE_SHARE_WRITE) == 0;
}

// The name as a full 8-bit path, however long it is.
std::string FullPathName(const std::u16string& fileName) {
  const std::string name = rtl::ToAnsi(fileName);
  std::vector<char> buffer(os::MAX_PATH);
  os::DWORD length = os::GetFullPathNameA(
      name.c_str(), static_cast<os::DWORD>(buffer.size()), buffer.data(), nullptr);
  if (length >= buffer.size()) {
    buffer.resize(length);
    length = os::GetFullPathNameA(name.c_str(), static_cast<os::DWORD>(buffer.size()),
                                  buffer.data(), nullptr);
  }
  return length < buffer.size() ? std::string(buffer.data(), length) : std::string();
}

// The system's text for the code, without its trailing blanks, controls
// and periods.
std::string SystemReason(os::DWORD code) {
  char buffer[256];
  os::DWORD length = os::FormatMessageA(
      os::FORMAT_MESSAGE_FROM_SYSTEM | os::FORMAT_MESSAGE_IGNORE_INSERTS |
          os::FORMAT_MESSAGE_ARGUMENT_ARRAY,
      nullptr, code, 0, buffer, sizeof buffer, nullptr);
  if (length >= sizeof buffer) length = 0;
  while (length > 0 && (static_cast<unsigned char>(buffer[length - 1]) <= 0x20 ||
                        buffer[length - 1] == '.'))
    --length;
  return std::string(buffer, length);
}

std::string FailureMessage(const char* pattern, const std::u16string& fileName,
                           os::DWORD code) {
  const std::string reason = SystemReason(code);
  return rtl::Format(pattern, {rtl::ReportedPath(FullPathName(fileName),
                                                 rtl::Format(pattern, {"", reason})),
                               reason});
}

}  // namespace

os::HANDLE FileOpenW(const std::u16string& fileName, std::uint16_t mode,
                     os::DWORD foundAttributes) {
  return os::CreateFoundFileW(fileName.c_str(), AccessModes[mode & 3],
                              ShareModes[(mode & 0xF0) >> 4], foundAttributes);
}

TFileStreamW::TFileStreamW(std::u16string fileName, std::uint16_t mode,
                           os::DWORD foundAttributes)
    : TFileStream(FileOpenW(fileName, mode, foundAttributes)),
      FFileName(std::move(fileName)),
      FDeniesWriters(DeniesWriters(mode)) {
  if (FHandle < 0 || !os::GetFileStamp(FHandle, &FStamp)) {
    const os::DWORD code = os::GetLastError();
    rtl::Raise<rtl::EFOpenError>(
        FailureMessage("TFileStreamW: Cannot open file \"%s\". %s", FFileName, code), code);
  }
}

std::int32_t TFileStreamW::Read(void* buffer, std::int32_t count) {
  const std::int32_t done = TFileStream::Read(buffer, count);
  if (done < 0) RaiseReadError(os::GetLastError());
  return done;
}

void TFileStreamW::CheckUnchanged() const {
  os::FILE_STAMP now = FStamp;
  if (!os::RefreshFileStamp(FHandle, &now)) RaiseReadError(os::GetLastError());
  if (now != FStamp) RaiseReadError(os::kErrorFileChanged);
}

bool TFileStreamW::WritersKeptOut() const {
  return FDeniesWriters && os::WritersKeptOut(FHandle);
}

void TFileStreamW::RaiseReadError(os::DWORD code) const {
  rtl::Raise<rtl::EFReadError>(
      FailureMessage("TFileStreamW: Cannot read file \"%s\". %s", FFileName, code));
}
