// The stream's open modes: every mode its tables cover opens, and every
// other one is refused before anything is opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "filestream/FileStreamW.h"
#include "platform/RtlExceptions.h"
#include "support/OwnReasons.h"
#include "support/TempDir.h"

namespace {

// "opened", or the open's failure message.
std::string OpenWith(const std::u16string& name, std::uint16_t mode) {
  try {
    TFileStreamW stream(name, mode);
  } catch (const rtl::EFOpenError& failure) {
    return failure.Message();
  }
  return "opened";
}

// Bits 0-1 and 4-7 are all the open reads, so these 256 modes are all the
// cases; each with the bits it does not read set too.
TEST(FileStreamW, OpensEveryModeItsTablesCoverAndRefusesTheRest) {
  TTempDir dir;
  dir.WriteFile("a.txt", "abc");
  const std::u16string name = dir.Wide("a.txt");
  const std::string refused = OwnReason(os::kErrorUnknownOpenMode);
  for (unsigned mode = 0; mode < 0x100; ++mode) {
    const unsigned access = mode & 3, share = mode >> 4;
    const bool known = access <= 2 && share <= 4;
    for (const unsigned unread : {0x0000u, 0xFF0Cu}) {
      const std::string outcome = OpenWith(name, static_cast<std::uint16_t>(mode | unread));
      if (known)
        EXPECT_EQ(outcome, "opened") << "mode " << (mode | unread);
      else
        EXPECT_TRUE(outcome.ends_with(refused)) << "mode " << (mode | unread) << ": " << outcome;
    }
  }
}

}  // namespace
