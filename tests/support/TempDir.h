// A fresh directory for one test's files, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/RtlStrings.h"

class TTempDir {
 public:
  TTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sumvane-test-XXXXXX").string();
    FPath = mkdtemp(pattern.data());
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }

  std::string Path(const std::string& name = "") const {
    return name.empty() ? FPath : FPath + "/" + name;
  }
  std::u16string Wide(const std::string& name) const { return rtl::ToWide(Path(name)); }

  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  void MakeDir(const std::string& name) const { std::filesystem::create_directory(Path(name)); }
  void SparseFile(const std::string& name, std::uintmax_t size) const {
    WriteFile(name, "");
    std::filesystem::resize_file(Path(name), size);
  }

 private:
  std::string FPath;
};
