// What the desktop tests need to see of a display beyond what xdotool and
// xprop show them:
//   desktop-probe map PROGRAM ARG...  starts the program, prints the
//       milliseconds until its first window is mapped, and ends it;
//   desktop-probe icon WINDOW  prints which of the icon theme's dialog icons
//       (information, warning, error) the X window shows, or none;
//   desktop-probe silent ADDRESS  a display that takes every connection and
//       never answers: a socket path, @name in the abstract namespace, or
//       tcp:PORT on the loopback; prints "ready" once it listens;
//   desktop-probe lines WINDOW  prints the lines of text the X window shows
//       right of its dialog icon, top to bottom, one "top bottom left right"
//       a line in pixels of the window;
//   desktop-probe shot WINDOW FILE  saves what the X window shows as a PNG.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtk/gtk.h>
#include <fcntl.h>
#include <gdk/gdkx.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

int Usage() {
  std::fputs("usage: desktop-probe map PROGRAM ARG... | icon WINDOW | silent ADDRESS |\n"
             "       lines WINDOW | shot WINDOW FILE\n",
             stderr);
  return 2;
}

// ---- map

bool NextEvent(Display* display, XEvent& event, TClock::time_point deadline) {
  while (XPending(display) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    if (left.count() <= 0) return false;
    pollfd entry{ConnectionNumber(display), POLLIN, 0};
    poll(&entry, 1, static_cast<int>(left.count()));
  }
  XNextEvent(display, &event);
  return true;
}

int Map(char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = TClock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0) return 1;
  XEvent event{};
  bool mapped = false;
  while (!mapped && NextEvent(display, event, start + std::chrono::seconds(120)))
    mapped = event.type == MapNotify && event.xmap.override_redirect == False;
  const std::chrono::duration<double, std::milli> elapsed = TClock::now() - start;
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (!mapped) return 1;
  std::printf("%.1f\n", elapsed.count());
  return 0;
}

// ---- icon

struct TPixel {
  int x, y;
  std::array<int, 3> rgb;
};

// The icon's opaque pixels: what shows the same on any background.
std::vector<TPixel> OpaquePixels(const char* name, int size) {
  std::vector<TPixel> pixels;
  GdkPixbuf* icon = gtk_icon_theme_load_icon(gtk_icon_theme_get_default(), name, size,
                                             GTK_ICON_LOOKUP_FORCE_SIZE, nullptr);
  if (icon == nullptr || gdk_pixbuf_get_n_channels(icon) != 4) return pixels;
  const guchar* data = gdk_pixbuf_get_pixels(icon);
  const int stride = gdk_pixbuf_get_rowstride(icon);
  for (int y = 0; y < gdk_pixbuf_get_height(icon); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(icon); ++x) {
      const guchar* p = data + y * stride + x * 4;
      if (p[3] == 255) pixels.push_back({x, y, {p[0], p[1], p[2]}});
    }
  g_object_unref(icon);
  return pixels;
}

struct TImage {
  int width = 0, height = 0;
  std::vector<std::array<int, 3>> rgb;
  const std::array<int, 3>& At(int x, int y) const {
    return rgb[static_cast<std::size_t>(y * width + x)];
  }
};

// The window's part of the screen, as the screen shows it.
bool Capture(Display* display, Window window, TImage& image) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  const Window root = DefaultRootWindow(display);
  int left = 0;
  int top = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
  const int right = std::min(left + attributes.width, DisplayWidth(display, DefaultScreen(display)));
  const int bottom = std::min(top + attributes.height, DisplayHeight(display, DefaultScreen(display)));
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (right <= left || bottom <= top) return false;
  attributes.width = right - left;
  attributes.height = bottom - top;
  XImage* shot = XGetImage(display, root, left, top, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (shot == nullptr) return false;
  image.width = attributes.width;
  image.height = attributes.height;
  image.rgb.resize(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      image.rgb[static_cast<std::size_t>(y * image.width + x)] = {
          static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
          static_cast<int>(pixel & 0xFF)};
    }
  XDestroyImage(shot);
  return true;
}

// Whether the icon's opaque pixels show at some place of the image, all
// but a few of them within a small tolerance; that place's left edge.
bool Shows(const TImage& image, const std::vector<TPixel>& icon, int size, int* at = nullptr) {
  if (icon.empty()) return false;
  const std::size_t allowed = icon.size() / 50;
  for (int top = 0; top + size <= image.height; ++top)
    for (int left = 0; left + size <= image.width; ++left) {
      std::size_t wrong = 0;
      for (const TPixel& pixel : icon) {
        const auto& shown = image.At(left + pixel.x, top + pixel.y);
        for (int c = 0; c < 3; ++c)
          if (std::abs(shown[static_cast<std::size_t>(c)] - pixel.rgb[static_cast<std::size_t>(c)]) > 40) {
            ++wrong;
            break;
          }
        if (wrong > allowed) break;
      }
      if (wrong <= allowed) {
        if (at != nullptr) *at = left;
        return true;
      }
    }
  return false;
}

constexpr int kDialogIcon = 48;  // GTK_ICON_SIZE_DIALOG

// Which dialog icon the image shows, or "none"; where its right edge is.
const char* ShownIcon(const TImage& image, int* right = nullptr) {
  for (const char* kind : {"information", "warning", "error"}) {
    const std::string name = std::string("dialog-") + kind;
    int left = 0;
    if (Shows(image, OpaquePixels(name.c_str(), kDialogIcon), kDialogIcon, &left)) {
      if (right != nullptr) *right = left + kDialogIcon;
      return kind;
    }
  }
  return "none";
}

bool CaptureWindow(int argc, char** argv, TImage& image) {
  gtk_init(&argc, &argv);
  const Window window = std::strtoul(argv[1], nullptr, 0);
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  return Capture(display, window, image);
}

int Icon(int argc, char** argv) {
  TImage image;
  if (!CaptureWindow(argc, argv, image)) return 1;
  std::puts(ShownIcon(image));
  return 0;
}

// ---- lines

// Text's ink: dark and grey, which no coloured icon and no light frame is.
bool Ink(const std::array<int, 3>& rgb) {
  const auto [low, high] = std::minmax({rgb[0], rgb[1], rgb[2]});
  return high < 150 && high - low < 40;
}

// Each run of rows with ink right of the icon is a line; a line's left and
// right are its outermost ink.
int Lines(int argc, char** argv) {
  TImage image;
  if (!CaptureWindow(argc, argv, image)) return 1;
  int from = 0;
  ShownIcon(image, &from);
  int top = -1;
  int left = image.width;
  int right = -1;
  for (int y = 0; y <= image.height; ++y) {
    int rowLeft = image.width;
    int rowRight = -1;
    for (int x = from; y < image.height && x < image.width; ++x)
      if (Ink(image.At(x, y))) {
        rowLeft = std::min(rowLeft, x);
        rowRight = x;
      }
    if (rowRight >= 0) {
      if (top < 0) top = y;
      left = std::min(left, rowLeft);
      right = std::max(right, rowRight);
    } else if (top >= 0) {
      std::printf("%d %d %d %d\n", top, y - 1, left, right);
      top = -1;
      left = image.width;
      right = -1;
    }
  }
  return 0;
}

// ---- shot

int Shot(int argc, char** argv) {
  TImage image;
  if (!CaptureWindow(argc, argv, image)) return 1;
  GdkPixbuf* shot = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, image.width, image.height);
  guchar* data = gdk_pixbuf_get_pixels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c)
        data[y * stride + x * 3 + c] =
            static_cast<guchar>(image.At(x, y)[static_cast<std::size_t>(c)]);
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save(shot, argv[2], "png", &error, nullptr) != FALSE;
  if (!saved) {
    std::fprintf(stderr, "desktop-probe: %s\n", error->message);
    g_error_free(error);
  }
  g_object_unref(shot);
  return saved ? 0 : 1;
}

// ---- silent

int Listen(const std::string& address) {
  if (address.rfind("tcp:", 0) == 0) {
    sockaddr_in inet{};
    inet.sin_family = AF_INET;
    inet.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    inet.sin_port = htons(static_cast<uint16_t>(std::atoi(address.c_str() + 4)));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&inet), sizeof inet) != 0) return -1;
    return listen(fd, 16) == 0 ? fd : -1;
  }
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  if (address.size() >= sizeof local.sun_path) return -1;
  std::memcpy(local.sun_path, address.data(), address.size());
  if (address[0] == '@') local.sun_path[0] = '\0';
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), length) != 0) return -1;
  return listen(fd, 16) == 0 ? fd : -1;
}

int Silent(const char* address) {
  const int fd = Listen(address);
  if (fd < 0) {
    std::perror("desktop-probe: listen");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  std::vector<int> held;  // every connection stays open and unanswered
  for (;;) {
    const int connection = accept(fd, nullptr, nullptr);
    if (connection >= 0) held.push_back(connection);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  if (mode == "map") return Map(argv + 2);
  if (mode == "icon") return Icon(argc - 1, argv + 1);
  if (mode == "silent") return Silent(argv[2]);
  if (mode == "lines") return Lines(argc - 1, argv + 1);
  if (mode == "shot" && argc == 4) return Shot(argc - 1, argv + 1);
  return Usage();
}
