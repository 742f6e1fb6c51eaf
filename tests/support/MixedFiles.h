// Files of given sizes and of random ones in a folder of their own, and
// the paths that fail: a directory, a file over the limit, a missing file,
// a file held open for writing and one whose read fails.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "support/OneFileDigest.h"
#include "digest/FileReader.h"
#include "digest/MD5.h"
#include "support/TempDir.h"

class TMixedFiles {
 public:
  TMixedFiles(std::mt19937& random, std::initializer_list<std::size_t> sizes,
              int randomFiles, std::size_t randomMax) {
    for (const std::size_t size : sizes) Add(random, size);
    for (int i = 0; i < randomFiles; ++i)
      Add(random, std::uniform_int_distribution<std::size_t>(0, randomMax)(random));
    FDir.MakeDir("folder");
    FDir.SparseFile("large", kFileSizeLimit + 1);
    FDir.WriteFile("held", "held for writing");
    FWriter = open(FDir.Path("held").c_str(), O_WRONLY | O_CLOEXEC);
    FFailing = {FDir.Path("folder"), FDir.Path("large"), FDir.Path("missing"),
                FDir.Path("held"), "/proc/self/mem"};
  }
  TMixedFiles(const TMixedFiles&) = delete;
  TMixedFiles& operator=(const TMixedFiles&) = delete;
  ~TMixedFiles() { close(FWriter); }

  const TTempDir& Dir() const { return FDir; }
  // Full paths, files first in the order of their sizes.
  const std::vector<std::string>& Files() const { return FFiles; }
  const std::vector<std::string>& Failing() const { return FFailing; }

 private:
  void Add(std::mt19937& random, std::size_t size) {
    std::string content(size, '\0');
    for (char& c : content) c = static_cast<char>(random());
    const std::string name = "file" + std::to_string(FFiles.size());
    FDir.WriteFile(name, content);
    FFiles.push_back(FDir.Path(name));
  }

  TTempDir FDir;
  int FWriter = -1;
  std::vector<std::string> FFiles, FFailing;
};
