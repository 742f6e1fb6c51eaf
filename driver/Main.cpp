// Sumvane's entry: the about box without files; otherwise every path is
// classified and digested, the entries sorted and reported in one box.
#include <string>
#include <utility>
#include <vector>

#include "../platform/AboutLines.h"
#include "../platform/OsApi.h"
#include "../platform/RtlExceptions.h"
#include "../platform/RtlProgram.h"
#include "Clipboard.h"
#include "CommandLine.h"
#include "Entries.h"
#include "Report.h"

namespace {

constexpr char AppCaption[] = "Sumvane by Vornhal";
constexpr char16_t AppCaptionW[] = u"Sumvane by Vornhal";

// The about text; how files reach the program is the platform's to say.
std::string AboutText() {
  std::string text =
      "This program calculates, shows and compares MD5 hashes of one or many files.\n";
  text += os::kAboutStartLine;
  text +=
      "\n"
      "\n"
      "It is handy if you need to quickly compare a few files.\n"
      "Max size limit per one file is 50 MiB. Unicode names are supported.\n"
      "\n";
  text += os::kAboutShortcutLine;
  text +=
      "\n"
      "\n"
      "___________\n"
      "Written by Vornhal <vornhal@sumvane.org>\n"
      "Released " SUMVANE_RELEASED;
  return text;
}

// A box the system could not show fails the run, reported as any other
// failure: ending as if it had been read would tell nothing. Windows gives
// 0 for such a box, Wine -1; a shown box gives the button that closed it.
void CheckShown(int result) {
  if (result > 0) return;
  const os::DWORD code = os::GetLastError();
  rtl::Raise<rtl::EOSError>(code == 0 ? std::string("Cannot show the box")
                                      : "Cannot show the box. " + rtl::SystemReason(code));
}

void ShowAbout() {
  CheckShown(os::MessageBoxA(nullptr, AboutText().c_str(), AppCaption,
                             os::MB_SYSTEMMODAL | os::MB_ICONINFORMATION));
}

void ShowReport(const TReport& report) {
  const os::UINT icon = report.AllEqual ? os::MB_ICONINFORMATION : os::MB_ICONEXCLAMATION;
  CheckShown(os::MessageBoxW(nullptr, report.Text.c_str(), AppCaptionW,
                             os::MB_SETFOREGROUND | icon));
}

int RunSumvane() {
  std::vector<std::u16string> files = CommandFilesW();
  if (files.empty()) {
    ShowAbout();
    return 0;
  }
  std::vector<TEntry> entries = ClassifyEntries(std::move(files));
  SortEntries(entries);
  TReport report = BuildReport(entries);
  if (report.AllEqual) AppendAgreedDigest(report);
  ShowReport(report);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { rtl::RunProgram(argc, argv, RunSumvane); }
