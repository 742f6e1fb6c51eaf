/*
 * Opens a file through own::Files() and reads it, turning failed opens, reads and stamp checks
 * into exceptions that give the system's reason. Construction takes two steps: Open collects the
 * handle, the record of the open and any error, then the second constructor keeps them or raises.
 * Reads, the mapped view and the change checks all rest on that handle and record until the
 * destructor lets go of them.
 */
#include "FileStreamW.h"

#include <iterator>
#include <vector>

#include "../platform/OwnErrors.h"
#include "../platform/RtlExceptions.h"
#include "../platform/RtlProgram.h"
#include "../platform/RtlStrings.h"

namespace {

// Indexed by the low two bits of the mode; the value 3 has no entry, and FileOpenW refuses it.
constexpr os::DWORD AccessModes[] = {
    os::GENERIC_READ,
    os::GENERIC_WRITE,
    os::GENERIC_READ | os::GENERIC_WRITE,
};

// Indexed by bits 4 to 7 of the mode; 0 and 1 both share nothing.
constexpr os::DWORD ShareModes[] = {
    0,
    0,
    os::FILE_SHARE_READ,
    os::FILE_SHARE_WRITE,
    os::FILE_SHARE_READ | os::FILE_SHARE_WRITE,
};

// The name as a full 8-bit path, however long it is.
std::string FullPathName(const std::u16string& fileName) {
  const std::string name = rtl::ToAnsi(fileName);
  std::vector<char> buffer(os::MAX_PATH);
  os::DWORD length = os::GetFullPathNameA(
      name.c_str(), static_cast<os::DWORD>(buffer.size()), buffer.data(), nullptr);
  // A buffer too small makes the call return the size it needs, NUL included; one that fits gives
  // the length without the NUL. A failure gives 0, and so an empty name.
  if (length >= buffer.size()) {
    buffer.resize(length);
    length = os::GetFullPathNameA(name.c_str(), static_cast<os::DWORD>(buffer.size()),
                                  buffer.data(), nullptr);
  }
  return length < buffer.size() ? std::string(buffer.data(), length) : std::string();
}

std::string FailureMessage(const char* pattern, const std::u16string& fileName,
                           os::DWORD code) {
  const std::string reason = rtl::SystemReason(code);
  // ReportedPath also gets the message as it reads with no path in it.
  return rtl::Format(pattern, {rtl::ReportedPath(FullPathName(fileName),
                                                 rtl::Format(pattern, {"", reason})),
                               reason});
}

}  // namespace

os::HANDLE FileOpenW(const std::u16string& fileName, std::uint16_t mode,
                     os::DWORD foundAttributes, own::FILE_OPENED& opened) {
  // Mode 0x20 gives access 0 and share 2: reading, with other readers let in.
  const std::size_t access = mode & 3;
  const std::size_t share = (mode & 0xF0) >> 4;
  if (access >= std::size(AccessModes) || share >= std::size(ShareModes)) {
    os::SetLastError(os::kErrorUnknownOpenMode);
    return os::INVALID_HANDLE_VALUE;
  }
  return own::Files().Open(fileName.c_str(), AccessModes[access], ShareModes[share],
                           foundAttributes, &opened);
}

TFileStreamW::TFileStreamW(std::u16string fileName, std::uint16_t mode,
                           os::DWORD foundAttributes)
    : TFileStreamW(Open(fileName, mode, foundAttributes), std::move(fileName)) {}

TFileStreamW::TOpening TFileStreamW::Open(const std::u16string& fileName, std::uint16_t mode,
                                          os::DWORD foundAttributes) {
  TOpening opening{};
  opening.Handle = FileOpenW(fileName, mode, foundAttributes, opening.Opened);
  // Taken at once, since the calls that build the failure message may overwrite the last error.
  if (opening.Handle < 0) opening.Error = os::GetLastError();
  return opening;
}

// The name binds by reference, so the open above reads it before it moves.
TFileStreamW::TFileStreamW(const TOpening& opening, std::u16string&& fileName)
    : TFileStream(opening.Handle), FFileName(std::move(fileName)), FOpened(opening.Opened) {
  // Raising here skips the destructor, as no constructor has finished; the handle is negative, so
  // none is left open.
  if (FHandle < 0)
    rtl::Raise<rtl::EFOpenError>(
        FailureMessage("TFileStreamW: Cannot open file \"%s\". %s", FFileName, opening.Error),
        opening.Error);
}

// Closed through the layer that opened it, so the base has none left.
TFileStreamW::~TFileStreamW() {
  if (FView != nullptr) own::Files().Unmap(FView, FViewSize);
  if (FHandle >= 0) own::Files().Close(FHandle);
  FHandle = os::INVALID_HANDLE_VALUE;
}

std::int32_t TFileStreamW::Read(void* buffer, std::int32_t count) {
  // A negative count would turn into a huge one in the cast below: -1 into 4294967295.
  if (count <= 0) return 0;
  os::DWORD done = 0;
  if (!own::Files().Read(FHandle, buffer, static_cast<os::DWORD>(count), &done))
    RaiseReadError(os::GetLastError());
  return static_cast<std::int32_t>(done);
}

std::int32_t TFileStreamW::ReadTelling(void* buffer, std::int32_t count,
                                       own::CACHED_READ& found) {
  found = own::CACHED_READ::CannotTell;
  if (count <= 0) return 0;
  os::DWORD done = 0;
  found = own::Files().ReadCached(FHandle, buffer, static_cast<os::DWORD>(count), &done);
  if (found == own::CACHED_READ::Failed) RaiseReadError(os::GetLastError());
  if (found == own::CACHED_READ::Done) return static_cast<std::int32_t>(done);
  // Any other answer falls back to the plain read, while found still tells the caller what the
  // cached attempt said.
  return Read(buffer, count);
}

const std::uint8_t* TFileStreamW::Map(std::uint64_t size) {
  // The first view made is kept and returned whatever size a later call names; after a null result
  // the next call tries again. The size is stored only with a view, for Unmap.
  if (FView == nullptr && (FView = own::Files().Map(FHandle, size)) != nullptr) FViewSize = size;
  return FView;
}

void TFileStreamW::CheckUnchanged() const {
  own::FILE_STAMP now = FOpened.Stamp;
  if (!own::Files().RefreshStamp(FHandle, FOpened, &now)) RaiseReadError(os::GetLastError());
  if (now != FOpened.Stamp) RaiseReadError(os::kErrorFileChanged);
}

bool TFileStreamW::WritersStillKeptOut() const {
  // Where the open did not keep writers out, the answer is false without asking the platform.
  return FOpened.WritersKeptOut && own::Files().WritersStillKeptOut(FHandle, FOpened);
}

void TFileStreamW::RaiseReadError(os::DWORD code) const {
  rtl::Raise<rtl::EFReadError>(
      FailureMessage("TFileStreamW: Cannot read file \"%s\". %s", FFileName, code));
}
