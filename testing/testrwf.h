// Tests: a read-write file of a test's own.  TestRwf makes a fresh
// directory under /tmp and opens the read-write file there on its unit (and
// the checkpoint file as well when asked); when the object goes, the files
// still open are closed and deleted and the directory is removed with
// everything in it.  A fixture holds one as a member, a plain test declares
// one.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "util/rwf/rwfile.h"

namespace mrv {

class TestRwf {
 public:
  explicit TestRwf(bool Chk = false) : chk_(Chk) {
    char tmpl[] = "/tmp/mrv-test-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    dir = tmpl;
    jobopen(UnitRWF, path("rwf").c_str(), JobOpen::New);
    if (chk_) jobopen(UnitChk, path("chk").c_str(), JobOpen::New);
  }
  ~TestRwf() {
    if (chk_ && jobisopen(UnitChk)) jobclose(UnitChk, true);
    if (jobisopen(UnitRWF)) jobclose(UnitRWF, true);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TestRwf(const TestRwf&) = delete;
  TestRwf& operator=(const TestRwf&) = delete;

  // The path of the file Name in the directory.
  std::string path(const std::string& Name) const { return dir + "/" + Name; }

  std::string dir;

 private:
  bool chk_;
};

// The number of internal files of the read-write file now (a test that a
// routine leaves no scratch file behind compares it before and after).
inline wlen nfiles() {
  wlen nu = 0, nf = 0, wu = 0, wi = 0, we = 0;
  int hi = 0;
  fistat(UnitRWF, nu, nf, wu, wi, we, hi);
  return nu;
}

}  // namespace mrv
