// A fresh directory for one test's files, removed afterwards; its paths
// are joined with the platform's separator.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Platform.h"
#include "platform/RtlStrings.h"

class TTempDir {
 public:
  TTempDir() : TTempDir(std::filesystem::temp_directory_path()) {}
  // Within another folder: one on a disk, where the system's temporary
  // folder may be in memory.
  explicit TTempDir(const std::filesystem::path& temp) {
    std::random_device random;
    do {
      FPath = (temp / ("sumvane-test-" + std::to_string(random()))).string();
    } while (!std::filesystem::create_directory(FPath));
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }

  std::string Path(const std::string& name = "") const {
    return name.empty() ? FPath : FPath + kSeparator + name;
  }
  std::u16string Wide(const std::string& name) const { return rtl::ToWide(Path(name)); }

  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  void MakeDir(const std::string& name) const { std::filesystem::create_directory(Path(name)); }
  void SparseFile(const std::string& name, std::uintmax_t size) const {
    // resize_file needs an existing file, so an empty one is made first.
    WriteFile(name, "");
    std::filesystem::resize_file(Path(name), size);
  }

 private:
  std::string FPath;
};
