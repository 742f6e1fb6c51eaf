// What Pango lays out for the lines of a box, as GTK gives them to it: the
// box of the GTK module, shown with a text in this process, whose every
// paragraph GTK lays out is taken as it goes to Pango.
//   text-shown MODULE TEXT  shows TEXT in a box of MODULE (a build of
//       sumvane-gtk.so) on the display in DISPLAY, closes it once it has
//       laid out its text, and prints each paragraph laid out, once, as
//       "N<TAB>LINE" for each of its lines in turn, N counting the
//       paragraphs from 1. A line is what it shows: its characters, an
//       image showing none, and a hyphen wherever Pango adds one at its
//       end.
#include <dlfcn.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "DesktopModule.h"

namespace {

constexpr char kImage[] = "\xEF\xBF\xBC";  // U+FFFC, where an image stands

std::vector<PangoLayout*> laidOut;

bool FromGtk(void* caller) {
  Dl_info info{};
  return dladdr(caller, &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "libgtk-3") != nullptr;
}

std::string Shown(const char* text, const PangoLayoutLine* line) {
  std::string shown(text + line->start_index, static_cast<std::size_t>(line->length));
  for (std::size_t at; (at = shown.find(kImage)) != std::string::npos;)
    shown.erase(at, sizeof kImage - 1);
  for (const GSList* run = line->runs; run != nullptr; run = run->next) {
    const auto* item = static_cast<const PangoGlyphItem*>(run->data)->item;
    if ((item->analysis.flags & PANGO_ANALYSIS_FLAG_NEED_HYPHEN) != 0) shown += '-';
  }
  return shown;
}

std::string ShownLines(PangoLayout* layout) {
  const char* text = pango_layout_get_text(layout);
  std::string lines;
  for (const GSList* line = pango_layout_get_lines_readonly(layout); line != nullptr;
       line = line->next)
    lines += Shown(text, static_cast<const PangoLayoutLine*>(line->data)) + '\n';
  return lines;
}

void PrintLaidOut() {
  std::set<std::string> printed;
  int paragraph = 0;
  for (PangoLayout* layout : laidOut) {
    const std::string lines = ShownLines(layout);
    if (!printed.insert(lines).second) continue;
    ++paragraph;
    for (std::size_t start = 0; start < lines.size();) {
      const std::size_t end = lines.find('\n', start);
      std::printf("%d\t%s\n", paragraph, lines.substr(start, end - start).c_str());
      start = end + 1;
    }
  }
}

// Once nothing else is waiting (the text view lays out its lines in idle
// time), everything has been laid out: the box is closed.
gboolean CloseBox(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window != nullptr; window = window->next)
    if (GTK_IS_DIALOG(window->data)) gtk_dialog_response(GTK_DIALOG(window->data), GTK_RESPONSE_OK);
  g_list_free(windows);
  return G_SOURCE_REMOVE;
}

// Once the box is up, waits for the text to be laid out.
gboolean AwaitLayout(gpointer) {
  g_idle_add_full(G_PRIORITY_LOW, CloseBox, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

// Takes each layout that GTK fills; the module's own, which measure the
// text before the box is shown, are not what it shows.
extern "C" void pango_layout_set_text(PangoLayout* layout, const char* text, int length) {
  using TSetText = void (*)(PangoLayout*, const char*, int);
  static const auto real = reinterpret_cast<TSetText>(dlsym(RTLD_NEXT, "pango_layout_set_text"));
  real(layout, text, length);
  if (FromGtk(__builtin_return_address(0)))
    laidOut.push_back(static_cast<PangoLayout*>(g_object_ref(layout)));
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: text-shown MODULE TEXT\n", stderr);
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  void* symbol = module == nullptr ? nullptr : dlsym(module, kDesktopModuleSymbol);
  if (symbol == nullptr) {
    std::fprintf(stderr, "text-shown: %s\n", dlerror());
    return 1;
  }
  using TEntry = const TDesktopModule* (*)() noexcept;
  TEntry entry = nullptr;
  std::memcpy(&entry, &symbol, sizeof entry);
  const TDesktopModule* desktop = entry();
  if (desktop == nullptr || !desktop->Open(nullptr, 0)) return 1;
  g_timeout_add(300, AwaitLayout, nullptr);
  desktop->ShowBox(argv[2], "Sumvane by Vornhal", kDesktopIconInformation, 0);
  PrintLaidOut();
  return 0;
}
