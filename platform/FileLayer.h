// The file services under the checked reader: the program's own, not the
// system's, gathered in one table that each platform fills once. Their
// rules (what keeps writers out, the stamp's window, whose clock stamps a
// file) are the platform's code; on Linux they run over a table of the
// system's calls (posix/SystemCalls.h) that tests swap for a kernel of
// their own. Each call costs one indirect jump.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "OsApi.h"

namespace own {

// What tells one state of an open file from another: its identity, size,
// and the times of its last write and its last change of any kind. An
// unchanged stamp proves one state only where no write could have kept it
// (the one-state rule, digest/OneState.h). Win32: the file index (the
// volume 0, as opens that keep writers out are compared within one handle
// only), the size of its standard information, the write and change times
// of its basic information. POSIX: st_dev, st_ino, st_size,
// st_mtim and st_ctim in nanoseconds; pseudo-files, whose size tells
// nothing of their content, still keep their stamps while they are read.
struct FILE_STAMP {
  std::uint64_t Volume;
  std::uint64_t Index;
  std::uint64_t Size;
  std::int64_t WriteTime;
  std::int64_t ChangeTime;

  bool operator==(const FILE_STAMP&) const = default;
};

// The clock that stamps local files: the time now, in the unit and from
// the epoch of FILE_STAMP's times, and how many of those units make a
// second. Win32: the system time in 100 ns units from 1601. POSIX:
// CLOCK_REALTIME in nanoseconds from 1970.
struct STAMP_CLOCK {
  std::int64_t Now;
  std::int64_t UnitsPerSecond;
};

// Whose clock gave a file's times: ours, or another machine's (a file server
// stamps the files of a network or user-space file system, and those of a
// file system that will not say what it is are taken as such).
enum class CLOCK_KIND : std::uint8_t { Local, Foreign };

// What an open tells of the file it opened.
struct FILE_OPENED {
  FILE_STAMP Stamp;
  // How far apart two writes may be and still give the file one time: its
  // file system's step plus the tick by which the kernel's clock for
  // stamps lags the real time, in the clock's units.
  std::int64_t Window;
  // Whether no one could write to the file at the open, and from then on
  // until TFileLayer::WritersStillKeptOut says otherwise: Win32, an open
  // that shares no writing; POSIX, a read lease granted at the open, on a
  // file system whose leases see every writer (posix/FileSystemKinds.cpp).
  bool WritersKeptOut;
  CLOCK_KIND Clock;
  // POSIX: how many lease breaks the process had been told of just before
  // its lease was taken; while the count stands, no writer has asked for
  // the file. Win32: unused.
  std::uint32_t LeaseBreaks;
  // Whether the stamp's size is the length a reading gives, so that a
  // reading that ends short of it has met a change: false for pseudo-files,
  // which read on to their first empty read whatever size they show.
  bool LengthKnown;
};

// What a read of the cached part of a file found.
enum class CACHED_READ : std::uint8_t {
  Done,        // read, as far as the cache held the file (0 at the end)
  NotCached,   // nothing read: the bytes are still on the disk
  CannotTell,  // nothing read: the file system cannot read the cache alone
  Failed,      // the read failed, with a last error
};

struct TFileLayer {
  // Opens an existing file for reading, as CreateFileW does with the access
  // and sharing given, and fills opened. foundAttributes are those of the
  // name's lookup just before (0 when none came first), which may spare
  // the open a look at the name. Files on disk only: a pipe, a device, a
  // socket or a directory fails with a code of the program's own. POSIX:
  // a read-only open that shares no writing takes a read lease, and is a
  // sharing conflict where the lease is refused because another process
  // has the file open for writing; where no lease can be had (the file is
  // not ours, its file system has none, or a server grants it) it goes
  // ahead without one.
  os::HANDLE (*Open)(os::LPCWSTR fileName, os::DWORD desiredAccess, os::DWORD shareMode,
                     os::DWORD foundAttributes, FILE_OPENED* opened);
  // As ReadFile: false when the read fails, a count of 0 at the end.
  os::BOOL (*Read)(os::HANDLE file, os::LPVOID buffer, os::DWORD bytesToRead,
                   os::DWORD* bytesRead);
  // As Read, but only of what the page cache holds, so that the caller
  // learns whether the file is still on the disk. POSIX: preadv2 with
  // RWF_NOWAIT. Win32: CannotTell.
  CACHED_READ (*ReadCached)(os::HANDLE file, os::LPVOID buffer, os::DWORD bytesToRead,
                            os::DWORD* bytesRead);
  // Asks the system to start reading files from the disk ahead of their
  // opens, without waiting: only names whose lookup found a regular file,
  // that hold no wildcard, and that are regular files still, so that a
  // FIFO's writer keeps waiting. POSIX: posix/ReadAhead.h. Win32: nothing.
  void (*ReadAhead)(std::span<const std::u16string> names,
                    std::span<const os::DWORD> foundAttributes);
  // The open file's first size bytes as a read-only view, or null where
  // the platform maps none, or where a view would cost more than reads
  // (POSIX: a file cached in folios of a page or two). A view of a file that shrinks faults where it
  // has no bytes left: it is read only under GuardMappedReads. POSIX:
  // posix/MappedViews.h. Win32: none.
  const std::uint8_t* (*Map)(os::HANDLE file, std::uint64_t size);
  void (*Unmap)(const std::uint8_t* view, std::uint64_t size);
  os::BOOL (*Close)(os::HANDLE file);
  // The stamp again: only its size and times, as the identity of an open
  // handle's file cannot change. POSIX: the open's stamp, unasked, while a
  // lease on a local file system keeps every writer out and none has asked
  // for the file since the open: nothing can have written to it.
  os::BOOL (*RefreshStamp)(os::HANDLE file, const FILE_OPENED& opened, FILE_STAMP* stamp);
  // For an open that kept writers out, whether they still are: POSIX, a
  // lease a writer has broken since the open no longer does.
  os::BOOL (*WritersStillKeptOut)(os::HANDLE file, const FILE_OPENED& opened);
  STAMP_CLOCK (*Clock)();
  // Suspends the program's only thread for about the time given.
  void (*Sleep)(os::DWORD milliseconds);
  // Runs body(context). A fault reading one of the live views of Map (the
  // file shrank under it) ends body there and gives that view; any other
  // fault ends the process as it would without the guard. Null when body
  // ran to its end. Whatever body wrote before the fault may be half done.
  const std::uint8_t* (*GuardMappedReads)(void (*body)(void*), void* context);
  // Whether the code says only that no handle was free, in the process or
  // in the system, so that an open may succeed once another handle is
  // closed. Win32: ERROR_TOO_MANY_OPEN_FILES. POSIX: EMFILE and ENFILE.
  bool (*IsOutOfHandles)(os::DWORD errorCode);
};

// The platform's own services.
extern const TFileLayer kSystemFiles;
inline const TFileLayer& Files() { return kSystemFiles; }

// The window of a file system that stamps by the given times: 2 s where
// both are whole seconds (ext4 with small inodes keeps seconds, FAT two),
// 10 ms elsewhere (exFAT, or the timer tick older kernels stamp by), and
// the tick of 10 ms on top of either.
std::int64_t StampWindow(const FILE_STAMP& stamp, std::int64_t unitsPerSecond);

}  // namespace own
