/*
 * Text reaches the clipboard in a movable global block whose ownership changes hands on the way.
 * PutClipboardTextW allocates the block under a guard, FillClipboard copies the text in and offers
 * it to the clipboard, and the guard lets go only after that succeeded. The lock, the open
 * clipboard and the block each sit in a scope-bound object, so an early return releases whatever
 * was taken.
 */
#include "Clipboard.h"

#include <algorithm>

#include "../platform/RtlStrings.h"

namespace {

// The block locked for filling; unlocked whatever happens.
class TLockedBlock {
 public:
  explicit TLockedBlock(os::HGLOBAL block)
      : FBlock(block), FMemory(os::GlobalLock(block)) {}
  TLockedBlock(const TLockedBlock&) = delete;
  TLockedBlock& operator=(const TLockedBlock&) = delete;
  ~TLockedBlock() {
    if (FMemory != nullptr) os::GlobalUnlock(FBlock);
  }
  void* Memory() const { return FMemory; }

 private:
  os::HGLOBAL FBlock;
  void* FMemory;
};

// The clipboard held open; closed whatever happens.
class TOpenClipboard {
 public:
  TOpenClipboard() : FOpen(os::OpenClipboard(nullptr) != os::FALSE) {}
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;
  ~TOpenClipboard() {
    if (FOpen) os::CloseClipboard();
  }
  bool IsOpen() const { return FOpen; }

 private:
  bool FOpen;
};

// The block until the clipboard takes it; freed if it never does.
class TOwnedBlock {
 public:
  explicit TOwnedBlock(os::HGLOBAL block) : FBlock(block) {}
  TOwnedBlock(const TOwnedBlock&) = delete;
  TOwnedBlock& operator=(const TOwnedBlock&) = delete;
  ~TOwnedBlock() {
    if (FBlock != nullptr) os::GlobalFree(FBlock);
  }
  os::HGLOBAL Get() const { return FBlock; }
  void Release() { FBlock = nullptr; }

 private:
  os::HGLOBAL FBlock;
};

}  // namespace

bool FillClipboard(os::HGLOBAL block, const std::u16string& text) {
  {
    // The inner scope ends the lock before SetClipboardData, which must be given an unlocked
    // block.
    const TLockedBlock locked(block);
    if (locked.Memory() == nullptr) return false;
    std::copy(text.begin(), text.end(), static_cast<char16_t*>(locked.Memory()));
  }
  const TOpenClipboard clipboard;
  // The chain stops at the first failure; on false the block still belongs to the caller, who has
  // to free it.
  return clipboard.IsOpen() && os::EmptyClipboard() != os::FALSE &&
         os::SetClipboardData(os::CF_UNICODETEXT, block) != nullptr;
}

bool PutClipboardTextW(std::u16string text) {
  // The NUL is added before the size is taken: 32 hex digits make 33 units, so 66 bytes.
  text += u'\0';
  TOwnedBlock block(os::GlobalAlloc(os::GMEM_MOVEABLE | os::GMEM_DDESHARE,
                                    text.size() * sizeof(char16_t)));
  if (block.Get() == nullptr || !FillClipboard(block.Get(), text)) return false;
  block.Release();  // the clipboard owns it now
  return true;
}

void AppendAgreedDigest(TReport& report) {
  if (report.PrevDigest.empty()) return;
  const bool copied = PutClipboardTextW(rtl::LowerCase(report.PrevDigest));
  report.Text += u'\n';
  report.Text += copied ? kCopiedLine : kNotCopiedLine;
}
