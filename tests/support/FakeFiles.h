// A file system of the test's own behind the file layer, for as long as it
// lives: files held in memory whose reads, stamps, leases and clock do what
// the test asks, at the moment it asks, on any machine and for any user.
// Only the program's reads go through it; names are looked up nowhere else.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/FileLayer.h"
#include "platform/OsApi.h"

class TFakeFiles {
 public:
  static constexpr std::int64_t kSecond = 1000000000;

  struct TFile {
    std::string Content;
    std::int64_t WriteTime = 0;
    std::int64_t ChangeTime = 0;
    // Whether an open may take a lease, and whether a writer breaks it
    // before the reading ends.
    bool Leased = false;
    bool LeaseBroken = false;
    own::CLOCK_KIND Clock = own::CLOCK_KIND::Local;
    // The most bytes one read gives; 0 for as many as asked.
    std::uint32_t ReadSize = 0;
    // Whether its bytes are still on the disk, until it is asked for ahead.
    bool OnDisk = false;
    std::uint64_t Index = 0;
    // What the program did with it.
    int Opens = 0;
    int AskedAhead = 0;
    std::uint64_t BytesRead = 0;

    // A write at the fake clock's time, cut to whole seconds when asked.
    void Write(std::size_t at, const std::string& bytes, std::int64_t now, bool wholeSeconds) {
      if (Content.size() < at + bytes.size()) Content.resize(at + bytes.size());
      Content.replace(at, bytes.size(), bytes);
      WriteTime = ChangeTime = wholeSeconds ? now - now % kSecond : now;
    }
  };

  // The clock starts well past the epoch, at a whole second.
  std::int64_t Now = 1800000000 * kSecond;
  std::int64_t Slept = 0;
  int Sleeps = 0;
  // Runs before each read: the file, and how many reads of this open came
  // before.
  std::function<void(TFile&, int)> BeforeRead;
  // Runs after each sleep.
  std::function<void()> AfterSleep;
  // No more than this many files open at once, the rest refused with code.
  std::size_t OpenLimit = SIZE_MAX;
  os::DWORD OutOfHandlesCode = 24;
  std::size_t MostOpen = 0;
  std::vector<std::size_t> AheadBatches;  // how many files each call asked for ahead

  TFakeFiles()
      : FLayer{Open,         Read,           ReadCached, ReadAhead, Map, Unmap,
               Close,        RefreshStamp,   WritersKeptOut,         ClockOf,   Clock, Sleep} {
    FSaved = own::gFileLayer;
    FCurrent = this;
    own::gFileLayer = &FLayer;
  }
  TFakeFiles(const TFakeFiles&) = delete;
  TFakeFiles& operator=(const TFakeFiles&) = delete;
  ~TFakeFiles() {
    own::gFileLayer = FSaved;
    FCurrent = nullptr;
  }

  // A file written just now, or at the time given.
  TFile& Add(const std::u16string& name, std::string content) {
    TFile& file = FFiles[name];
    file.Content = std::move(content);
    file.WriteTime = file.ChangeTime = Now;
    file.Index = FFiles.size();
    return file;
  }
  TFile& operator[](const std::u16string& name) { return FFiles.at(name); }
  void Remove(const std::u16string& name) { FFiles.erase(name); }
  std::size_t OpenNow() const {
    return static_cast<std::size_t>(std::count_if(FOpen.begin(), FOpen.end(),
                                                  [](const TOpen& o) { return o.File; }));
  }

 private:
  struct TOpen {
    TFile* File = nullptr;
    std::uint64_t Offset = 0;
    int Reads = 0;
  };
  static constexpr os::HANDLE kFirstHandle = 1000;

  static TFakeFiles& Self() { return *FCurrent; }
  static TOpen& OpenOf(os::HANDLE handle) {
    return Self().FOpen.at(static_cast<std::size_t>(handle - kFirstHandle));
  }
  static own::FILE_STAMP StampOf(const TFile& file) {
    return {7, file.Index, file.Content.size(), file.WriteTime, file.ChangeTime};
  }

  static os::HANDLE Open(os::LPCWSTR name, os::DWORD, os::DWORD, os::DWORD,
                         own::FILE_OPENED* opened) {
    TFakeFiles& self = Self();
    const auto found = self.FFiles.find(name);
    if (found == self.FFiles.end()) {
      os::SetLastError(2);  // no such file, on both platforms
      return os::INVALID_HANDLE_VALUE;
    }
    if (self.OpenNow() >= self.OpenLimit) {
      os::SetLastError(self.OutOfHandlesCode);
      return os::INVALID_HANDLE_VALUE;
    }
    TFile& file = found->second;
    ++file.Opens;
    self.FOpen.push_back({&file, 0, 0});
    self.MostOpen = std::max(self.MostOpen, self.OpenNow());
    const own::FILE_STAMP stamp = StampOf(file);
    *opened = {stamp, own::StampWindow(stamp, kSecond), file.Leased,
               file.Leased ? own::CLOCK_KIND::Unknown : file.Clock, 0};
    return kFirstHandle + static_cast<os::HANDLE>(self.FOpen.size() - 1);
  }

  static os::BOOL Read(os::HANDLE handle, os::LPVOID buffer, os::DWORD bytesToRead,
                       os::DWORD* bytesRead) {
    TOpen& open = OpenOf(handle);
    if (Self().BeforeRead) Self().BeforeRead(*open.File, open.Reads);
    ++open.Reads;
    const std::string& content = open.File->Content;
    std::uint64_t n = content.size() > open.Offset ? content.size() - open.Offset : 0;
    n = std::min<std::uint64_t>(n, bytesToRead);
    if (open.File->ReadSize != 0) n = std::min<std::uint64_t>(n, open.File->ReadSize);
    std::memcpy(buffer, content.data() + open.Offset, n);
    open.Offset += n;
    open.File->BytesRead += n;
    *bytesRead = static_cast<os::DWORD>(n);
    return os::TRUE;
  }

  static own::CACHED_READ ReadCached(os::HANDLE handle, os::LPVOID buffer, os::DWORD bytesToRead,
                                     os::DWORD* bytesRead) {
    *bytesRead = 0;
    if (OpenOf(handle).File->OnDisk) return own::CACHED_READ::NotCached;
    Read(handle, buffer, bytesToRead, bytesRead);
    return own::CACHED_READ::Done;
  }
  static void ReadAhead(std::span<const std::u16string> names, std::span<const os::DWORD>) {
    Self().AheadBatches.push_back(names.size());
    for (const std::u16string& name : names) {
      const auto found = Self().FFiles.find(name);
      if (found == Self().FFiles.end()) continue;
      ++found->second.AskedAhead;
      found->second.OnDisk = false;
    }
  }

  // Its files change under the reader at will, so they are read, never
  // mapped.
  static const std::uint8_t* Map(os::HANDLE, std::uint64_t) { return nullptr; }
  static void Unmap(const std::uint8_t*, std::uint64_t) {}

  static os::BOOL Close(os::HANDLE handle) {
    OpenOf(handle).File = nullptr;
    return os::TRUE;
  }
  static os::BOOL RefreshStamp(os::HANDLE handle, const own::FILE_OPENED&, own::FILE_STAMP* stamp) {
    *stamp = StampOf(*OpenOf(handle).File);
    return os::TRUE;
  }
  static os::BOOL WritersKeptOut(os::HANDLE handle, const own::FILE_OPENED& opened) {
    return opened.WritersKeptOut && !OpenOf(handle).File->LeaseBroken;
  }
  static own::CLOCK_KIND ClockOf(os::HANDLE handle) { return OpenOf(handle).File->Clock; }
  static own::STAMP_CLOCK Clock() { return {Self().Now, kSecond}; }
  static void Sleep(os::DWORD milliseconds) {
    TFakeFiles& self = Self();
    const std::int64_t slept = std::int64_t{milliseconds} * 1000000;
    self.Now += slept;
    self.Slept += slept;
    ++self.Sleeps;
    if (self.AfterSleep) self.AfterSleep();
  }

  static inline TFakeFiles* FCurrent = nullptr;
  own::TFileLayer FLayer;
  const own::TFileLayer* FSaved;
  std::map<std::u16string, TFile> FFiles;
  std::vector<TOpen> FOpen;
};
