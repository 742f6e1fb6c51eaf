// The clipboard step against a recording stand-in for the platform's memory
// and clipboard services. This test program links no service of the
// platform (SUMVANE_OS_STAND_INS in the build), so every service it reaches
// is defined here, and one that is missing fails the link.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/Clipboard.h"
#include "platform/OwnServices.h"

namespace {

// Drives AppendAgreedDigest against fake services that share one global record. A test resets
// standIn, choosing whether lock, open or set fails. The fakes then log their calls in order and
// track whether the single block is live and who owns it. Afterwards the test compares the log,
// those flags and the report text with what it expects. Without the reset, a test would still see
// the calls of the one before.
struct TStandIn {
  bool LockFails = false;
  bool OpenFails = false;
  bool SetFails = false;
  std::vector<std::string> Calls;
  std::vector<unsigned char> Block;  // the one block this test hands out
  bool BlockLive = false;
  bool ClipboardOwnsBlock = false;
  std::u16string ClipboardText;
} standIn;

// The handle is the address of the vector object, not of its bytes, so writing through an unlocked
// handle would not reach the block's contents.
os::HGLOBAL TheBlock() { return &standIn.Block; }

}  // namespace

namespace os {

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  standIn.Calls.push_back("alloc " + std::to_string(flags) + " " + std::to_string(bytes));
  // The filler is not zero, so a terminator the step forgot to write would show up in the copied
  // text.
  standIn.Block.assign(bytes, 0xEE);
  standIn.BlockLive = true;
  return TheBlock();
}
LPVOID GlobalLock(HGLOBAL memory) {
  standIn.Calls.push_back("lock");
  return memory == TheBlock() && !standIn.LockFails ? standIn.Block.data() : nullptr;
}
BOOL GlobalUnlock(HGLOBAL) {
  standIn.Calls.push_back("unlock");
  // The real GlobalUnlock also returns zero once the last lock is released, so the step must not
  // take FALSE for a failure.
  return FALSE;
}
HGLOBAL GlobalFree(HGLOBAL memory) {
  standIn.Calls.push_back("free");
  EXPECT_FALSE(standIn.ClipboardOwnsBlock) << "freed a block the clipboard owns";
  if (memory == TheBlock()) standIn.BlockLive = false;
  return nullptr;
}
BOOL OpenClipboard(HWND owner) {
  standIn.Calls.push_back("open");
  EXPECT_EQ(owner, nullptr);
  return standIn.OpenFails ? FALSE : TRUE;
}
BOOL EmptyClipboard() {
  standIn.Calls.push_back("empty");
  return TRUE;
}
HGLOBAL SetClipboardData(UINT format, HGLOBAL memory) {
  standIn.Calls.push_back("set " + std::to_string(format));
  // A refused block stays with the caller, so ClipboardOwnsBlock remains false and the step still
  // has to free it.
  if (standIn.SetFails) return nullptr;
  standIn.ClipboardOwnsBlock = true;
  // Takes the whole block, terminator included: 66 bytes give 33 UTF-16 units.
  standIn.ClipboardText.assign(reinterpret_cast<const char16_t*>(standIn.Block.data()),
                               standIn.Block.size() / 2);
  return memory;
}
BOOL CloseClipboard() {
  standIn.Calls.push_back("close");
  return TRUE;
}

// The run-time library's texts reach these; the clipboard step must not.
int WideCharToMultiByte(UINT, DWORD, LPCWSTR, int, LPSTR, int, LPCSTR, BOOL*) {
  ADD_FAILURE() << "the clipboard step converted text to 8 bits";
  return 0;
}
int MultiByteToWideChar(UINT, DWORD, LPCSTR, int, LPWSTR, int) {
  ADD_FAILURE() << "the clipboard step converted 8-bit text";
  return 0;
}
LPSTR CharNextA(LPCSTR text) {
  ADD_FAILURE() << "the clipboard step cut a text";
  return const_cast<LPSTR>(text + 1);
}

}  // namespace os

namespace own {
int ShownNameByte(char32_t) {
  ADD_FAILURE() << "the clipboard step showed a name";
  return -1;
}
bool ShownNameEscapes(char32_t) {
  ADD_FAILURE() << "the clipboard step showed a name";
  return false;
}
}  // namespace own

namespace {

const std::u16string kDigest = u"9F9F90DBE3E5EE1218C86B8839DB1995";

TReport AgreedReport() {
  TReport report;
  report.Text = u"MD5 sums for 1 files:\n";
  report.PrevDigest = kDigest;
  return report;
}

struct TCase {
  const char* Title;
  bool LockFails, OpenFails, SetFails;
  std::vector<std::string> Calls;
  const char16_t* LastLine;
};

// The lines as the user reads them, spelled out rather than taken from the
// step's own constants.
constexpr char16_t kCopied[] = u"The MD5 hash has been copied to the clipboard";
constexpr char16_t kNotCopied[] = u"The MD5 hash could not be copied to the clipboard";

TEST(AgreedDigest, SaysWhetherTheClipboardTookTheBlockAndFreesItOtherwise) {
  // The 66 bytes are 32 hex digits and a NUL at two bytes each. The logs also fix the clean-up
  // order: a failed lock is not unlocked, a failed open is not closed, and a refused block is
  // freed only after the clipboard is closed.
  const TCase cases[] = {
      {"copied", false, false, false,
       {"alloc 8194 66", "lock", "unlock", "open", "empty", "set 13", "close"},
       kCopied},
      {"lock fails", true, false, false, {"alloc 8194 66", "lock", "free"}, kNotCopied},
      {"clipboard busy", false, true, false,
       {"alloc 8194 66", "lock", "unlock", "open", "free"}, kNotCopied},
      {"clipboard refuses", false, false, true,
       {"alloc 8194 66", "lock", "unlock", "open", "empty", "set 13", "close", "free"},
       kNotCopied},
  };
  for (const TCase& c : cases) {
    // The three switches come first in TStandIn; the remaining members return to their defaults,
    // so each case starts with an empty log.
    standIn = TStandIn{c.LockFails, c.OpenFails, c.SetFails};
    TReport report = AgreedReport();
    AppendAgreedDigest(report);
    EXPECT_EQ(standIn.Calls, c.Calls) << c.Title;
    // Live without an owner would be a leak, and owned but not live would leave the clipboard a
    // freed block.
    EXPECT_EQ(standIn.BlockLive, standIn.ClipboardOwnsBlock) << c.Title;
    // The report already ends in a newline, so the second one makes a blank line before the
    // message.
    EXPECT_EQ(report.Text, u"MD5 sums for 1 files:\n\n" + std::u16string(c.LastLine)) << c.Title;
  }
}

TEST(AgreedDigest, CopiesTheLowerCaseDigestWithItsNul) {
  standIn = TStandIn{};
  TReport report = AgreedReport();
  AppendAgreedDigest(report);
  // The NUL is appended separately because building a string from the literal stops at its
  // terminator.
  EXPECT_EQ(standIn.ClipboardText, std::u16string(u"9f9f90dbe3e5ee1218c86b8839db1995") + u'\0');
}

// PrevDigest is left unset here, which is what tells the step that there is nothing to copy.
TEST(AgreedDigest, LeavesTheClipboardAloneWhenNothingWasDigested) {
  standIn = TStandIn{};
  TReport report;
  report.Text = u"MD5 sums for 1 files:\n 1. d is a directory!\n";
  AppendAgreedDigest(report);
  EXPECT_TRUE(standIn.Calls.empty());
  EXPECT_EQ(report.Text, u"MD5 sums for 1 files:\n 1. d is a directory!\n");
}

}  // namespace
