// The installed desktop files as the desktop reads them, for the package
// check: GLib's own parser and application list, not a shell's guess.
//   KeyFiles apps         each application GIO lists: id, whether it takes
//                         files, its command line
//   KeyFiles dump FILE    each key of FILE as group, key and value; fails
//                         when GLib does not accept the file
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

int DumpKeys(const char* path) {
  GKeyFile* file = g_key_file_new();
  GError* error = nullptr;
  if (!g_key_file_load_from_file(file, path, G_KEY_FILE_NONE, &error)) {
    std::fprintf(stderr, "%s: %s\n", path, error->message);
    g_error_free(error);
    g_key_file_free(file);
    return 1;
  }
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "apps") == 0) return ListApplications();
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return DumpKeys(argv[2]);
  std::fprintf(stderr, "usage: KeyFiles apps | dump FILE\n");
  return 2;
}
