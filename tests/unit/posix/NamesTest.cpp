#include <cstring>
#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/OwnServices.h"
#include "driver/CommandLine.h"
#include "platform/OsApi.h"
#include "platform/posix/Names.h"
#include "support/TempDir.h"

namespace {

using os::posix::BytesToWide;
using os::posix::WideToBytes;

TEST(PosixNames, MapUtf8AndEscapeEveryOtherByte) {
  struct TCase {
    std::string Bytes;
    std::u16string Wide;
  };
  const TCase cases[] = {
      {"plain.txt", u"plain.txt"},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xE4\xB8\xAD", u"\u041F\u0440\u0438\u4E2D"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"bad\xFFname", u"bad\xDCFFname"},
      {"\xC3", u"\xDCC3"},                                  // cut sequence
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                        // overlong
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},              // encoded surrogate
      {"\xEF\x80\xA2", u"\xDCEF\xDC80\xDCA2"},              // the quote stand-in itself
      {"say \"hi\"", u"say \"hi\""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BytesToWide(c.Bytes.data(), c.Bytes.size()), c.Wide) << c.Bytes;
    EXPECT_EQ(WideToBytes(c.Wide.data(), c.Wide.size()), c.Bytes) << c.Bytes;
  }
}

// Zero is left out, as no POSIX name can hold it. The rotations put each byte once first and once
// last, so each lead byte also ends a text with nothing after it to complete it.
TEST(PosixNames, EveryByteStringComesBackUnchanged) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  for (std::size_t start = 0; start < all.size(); ++start) {
    const std::string bytes = all.substr(start) + all.substr(0, start);
    const std::u16string wide = BytesToWide(bytes.data(), bytes.size());
    ASSERT_EQ(WideToBytes(wide.data(), wide.size()), bytes);
  }
}

TEST(PosixCommandLine, IsBuiltAsTheShellBuildsItAndScansBackToTheArguments) {
  std::string program = "/usr/bin/sumvane";
  std::string spaced = "a b.txt";
  std::string quoted = "say \"hi\"";
  std::string invalid = "x\xFF";
  std::string empty;
  std::string after = "after";
  char* argv[] = {program.data(), spaced.data(), quoted.data(), invalid.data(),
                  empty.data(), after.data()};
  own::StartPlatform(6, argv);
  // An argument with a space is put in quotes, so a quote of its own must become U+F022 or it
  // would end them early. The empty argument leaves only the two spaces around it, and the scan
  // below finds no file there.
  EXPECT_EQ(std::u16string(os::GetCommandLineW()),
            u"/usr/bin/sumvane \"a b.txt\" \"say \uF022hi\uF022\" x\xDCFF  after");
  EXPECT_EQ(CommandFilesW(),
            (std::vector<std::u16string>{u"a b.txt", u"say \uF022hi\uF022", u"x\xDCFF",
                                         u"after"}));
  // Index 2 is the second argument after the program; turning it into bytes makes each U+F022 a
  // plain quote again.
  EXPECT_EQ(WideToBytes(CommandArgW(2).c_str()), quoted);
}

// The kernel folds ".." after the link before it, so the name is kept as
// it was tried: after the current directory, or alone when that is gone.
TEST(PosixFullPath, PutsTheNameAsGivenAfterTheCurrentDirectory) {
  TTempDir dir;
  const std::string previous = std::filesystem::current_path();
  dir.MakeDir("gone");
  std::filesystem::current_path(dir.Path());
  // Read back from the system, as the temporary folder's path may run through a link that the
  // current directory shows resolved.
  const std::string current = std::filesystem::current_path();
  struct TCase {
    std::string Name;
    std::string Full;
  };
  const TCase cases[] = {
      {"/a/b/../c/./d", "/a/b/../c/./d"},
      {"/a//b/", "/a//b/"},
      {"link/../x", current + "/link/../x"},
      {"./x", current + "/./x"},
  };
  // Results are gathered here and checked once the old current directory is back; the extra last
  // slot is for the removed folder.
  std::string shown[std::size(cases) + 1];
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    char buffer[4096];
    const os::DWORD length =
        os::GetFullPathNameA(cases[i].Name.c_str(), sizeof buffer, buffer, nullptr);
    // A length below the buffer's size means the text fit, and counts no NUL.
    shown[i] = length < sizeof buffer ? std::string(buffer, length) : "(too long)";
  }
  std::filesystem::current_path(dir.Path("gone"));
  // Linux lets an empty folder be removed while it is the current directory; after that no path
  // for it can be had.
  std::filesystem::remove(dir.Path("gone"));
  char buffer[64];
  const os::DWORD length = os::GetFullPathNameA("../x", sizeof buffer, buffer, nullptr);
  shown[std::size(cases)] = length < sizeof buffer ? std::string(buffer, length) : "(too long)";
  std::filesystem::current_path(previous);

  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(shown[i], cases[i].Full);
  EXPECT_EQ(shown[std::size(cases)], "../x") << "in a current directory that is gone";
  char tiny[4];
  // When the buffer is too small, the result is the size needed with the NUL: 7 characters and 1.
  EXPECT_EQ(os::GetFullPathNameA("/abcdef", sizeof tiny, tiny, nullptr), 8u);
}

}  // namespace
