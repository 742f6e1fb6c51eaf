// The installed desktop files as the desktop reads them, for the package
// check: GLib's own parser and application list, not a shell's guess.
//   KeyFiles apps         each application GIO lists: id, whether it takes
//                         files, its command line
//   KeyFiles dump FILE    each key of FILE as group, key and value; fails
//                         when GLib does not accept the file
//   KeyFiles string FILE GROUP KEY   the key's string, its escapes read
//   KeyFiles list FILE GROUP KEY     the key's list, one element a line
//   KeyFiles command FILE GROUP KEY  the Exec key's arguments, one a line,
//                         as a launcher reads them: quoting undone, %% as %
#include <gio/gio.h>

#include <cstdio>
#include <cstring>

namespace {

int ListApplications() {
  GList* apps = g_app_info_get_all();
  for (GList* at = apps; at != nullptr; at = at->next) {
    auto* app = static_cast<GAppInfo*>(at->data);
    const char* line = g_app_info_get_commandline(app);
    std::printf("%s\t%s\t%s\n", g_app_info_get_id(app),
                g_app_info_supports_files(app) ? "files" : "no-files",
                line != nullptr ? line : "");
  }
  g_list_free_full(apps, g_object_unref);
  return 0;
}

GKeyFile* Load(const char* path) {
  GKeyFile* file = g_key_file_new();
  GError* error = nullptr;
  if (!g_key_file_load_from_file(file, path, G_KEY_FILE_NONE, &error)) {
    std::fprintf(stderr, "%s: %s\n", path, error->message);
    g_error_free(error);
    g_key_file_free(file);
    return nullptr;
  }
  return file;
}

int DumpKeys(const char* path) {
  GKeyFile* file = Load(path);
  if (file == nullptr) return 1;
  gchar** groups = g_key_file_get_groups(file, nullptr);
  for (gchar** group = groups; *group != nullptr; ++group) {
    gchar** keys = g_key_file_get_keys(file, *group, nullptr, nullptr);
    for (gchar** key = keys; *key != nullptr; ++key) {
      gchar* value = g_key_file_get_value(file, *group, *key, nullptr);
      std::printf("%s\t%s\t%s\n", *group, *key, value);
      g_free(value);
    }
    g_strfreev(keys);
  }
  g_strfreev(groups);
  g_key_file_free(file);
  return 0;
}

// A double-quoted Exec argument escapes the same four characters as a
// shell's double quotes, so GLib's shell parser undoes the quoting.
void PrintCommand(const gchar* line) {
  gchar** argv = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(line, nullptr, &argv, &error)) {
    std::fprintf(stderr, "'%s': %s\n", line, error->message);
    g_error_free(error);
    return;
  }
  for (gchar** arg = argv; *arg != nullptr; ++arg) {
    gchar** parts = g_strsplit(*arg, "%%", -1);
    gchar* plain = g_strjoinv("%", parts);
    std::printf("%s\n", plain);
    g_free(plain);
    g_strfreev(parts);
  }
  g_strfreev(argv);
}

int PrintKey(const char* how, const char* path, const char* group, const char* key) {
  GKeyFile* file = Load(path);
  if (file == nullptr) return 1;
  GError* error = nullptr;
  if (std::strcmp(how, "list") == 0) {
    gchar** items = g_key_file_get_string_list(file, group, key, nullptr, &error);
    for (gchar** item = items; item != nullptr && *item != nullptr; ++item)
      std::printf("%s\n", *item);
    g_strfreev(items);
  } else {
    gchar* value = g_key_file_get_string(file, group, key, &error);
    if (value != nullptr && std::strcmp(how, "command") == 0) {
      PrintCommand(value);
    } else if (value != nullptr) {
      std::printf("%s\n", value);
    }
    g_free(value);
  }
  g_key_file_free(file);
  if (error == nullptr) return 0;
  std::fprintf(stderr, "%s: [%s] %s: %s\n", path, group, key, error->message);
  g_error_free(error);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "apps") == 0) return ListApplications();
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return DumpKeys(argv[2]);
  if (argc == 5 && (std::strcmp(argv[1], "string") == 0 || std::strcmp(argv[1], "list") == 0 ||
                    std::strcmp(argv[1], "command") == 0))
    return PrintKey(argv[1], argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: KeyFiles apps | dump FILE | string|list|command FILE GROUP KEY\n");
  return 2;
}
