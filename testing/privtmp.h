// Test helper: a temporary directory of the test's own, set as TMPDIR while
// the object lives, so that files a step makes there (the sub-process's
// transfer units) can be counted without meeting those of tests running
// beside it (included by tests only).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace mrv {

class PrivTmp {
 public:
  PrivTmp() {
    char t[] = "/tmp/mrv-tst-XXXXXX";
    if (::mkdtemp(t) != nullptr) dir = t;
    if (const char* o = std::getenv("TMPDIR")) old = o, had = true;
    if (!dir.empty()) ::setenv("TMPDIR", dir.c_str(), 1);
  }
  ~PrivTmp() {
    if (had)
      ::setenv("TMPDIR", old.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  PrivTmp(const PrivTmp&) = delete;
  PrivTmp& operator=(const PrivTmp&) = delete;

  const std::string& path() const { return dir; }
  // Entries of the directory whose names begin with Prefix.
  int count(const std::string& Prefix) const {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().filename().string().rfind(Prefix, 0) == 0) ++n;
    return n;
  }

 private:
  std::string dir, old;
  bool had = false;
};

}  // namespace mrv
