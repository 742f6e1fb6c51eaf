#include "FileSystemKinds.h"

#include <algorithm>

#include "SystemCalls.h"

namespace os::posix {
namespace {

using enum own::CLOCK_KIND;

struct TNamedKind {
  std::uint32_t Magic;
  TFileSystemKind Kind;
};

constexpr TFileSystemKind kLocal{Local, true, false, true, false};
constexpr TFileSystemKind kLocalRing{Local, true, false, true, true};
// Stamped by this kernel, but written through paths a lease does not see
// (overlayfs's layers, eCryptfs's lower files).
constexpr TFileSystemKind kLocalUnleased{Local, false, false, true, false};
constexpr TFileSystemKind kPseudo{Local, true, false, false, false};
constexpr TFileSystemKind kServerLeased{Foreign, true, true, true, false};
constexpr TFileSystemKind kServer{Foreign, false, false, true, false};

constexpr TNamedKind kKinds[] = {
    {0xEF53, kLocalRing},       // ext2, ext3, ext4
    {0x58465342, kLocalRing},   // XFS
    {0x9123683E, kLocalRing},   // Btrfs
    {0x01021994, kLocal},       // tmpfs
    {0x858458F6, kLocal},       // ramfs
    {0xF2F52010, kLocal},       // F2FS
    {0xCA451A4E, kLocal},       // bcachefs
    {0x3153464A, kLocal},       // JFS
    {0x52654973, kLocal},       // ReiserFS
    {0x00003434, kLocal},       // NILFS
    {0x00004D44, kLocal},       // FAT
    {0x2011BAB0, kLocal},       // exFAT
    {0x5346544E, kLocal},       // NTFS
    {0x0000482B, kLocal},       // HFS+
    {0x2FC12FC1, kLocal},       // ZFS
    {0x73717368, kLocal},       // squashfs
    {0xE0F5E1E2, kLocal},       // EROFS
    {0x00009660, kLocal},       // ISO 9660
    {0x15013346, kLocal},       // UDF
    {0x794C7630, kLocalUnleased},  // overlayfs
    {0xF15F, kLocalUnleased},      // eCryptfs
    {0x00009FA0, kPseudo},      // proc
    {0x62656572, kPseudo},      // sysfs
    {0x64626720, kPseudo},      // debugfs
    {0x74726163, kPseudo},      // tracefs
    {0x62656570, kPseudo},      // configfs
    {0x73636673, kPseudo},      // securityfs
    {0x00006969, kServerLeased},   // NFS
    {0x0000517B, kServerLeased},   // SMB
    {0xFF534D42, kServerLeased},   // CIFS
    {0xFE534D42, kServerLeased},   // SMB2
};

// FUSE, 9p, Ceph, AFS, Coda, GFS2, OCFS2, Lustre and every kind not named
// above: a server, or another node of a cluster, stamps and writes them.
constexpr TFileSystemKind kUnknown = kServer;

TFileSystemKind KindNamed(std::uint32_t magic) {
  const auto* found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [magic](const TNamedKind& k) { return k.Magic == magic; });
  return found != std::end(kKinds) ? found->Kind : kUnknown;
}

}  // namespace

TFileSystemKind FileSystemKindOf(int fd, std::uint64_t device) {
  static std::uint64_t lastDevice = UINT64_MAX;
  static TFileSystemKind lastKind = kUnknown;
  if (device == lastDevice) return lastKind;
  struct statfs info {};
  if (Sys().Fstatfs(fd, &info) != 0) return kUnknown;
  lastDevice = device;
  lastKind = KindNamed(static_cast<std::uint32_t>(info.f_type));
  return lastKind;
}

}  // namespace os::posix
