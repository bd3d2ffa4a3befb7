// No include runs back up the layers of docs/architecture.md: every source
// of the libraries and programs is read and each of its includes of the
// tree ("util/rwf/rwfile.h", "kit/kit.h", ...) is checked against the
// place of the including file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The util folders in their order: each may include the folders before it.
const std::vector<std::string> UtilOrder = {"print",  "base",  "input", "rwf",  "job",    "ci",     "linalg", "bucket",
                                            "sparse", "molecule", "symm", "redund", "basis", "grid", "dft", "ints",
                                            "scipcm", "ndo",   "intfile", "fock", "scf",    "formats"};

// The place of a path of the tree ("util/fock/jk.h", "links/guess/sadgs.cpp",
// an include's "morvane/basis.h"): the box (0 include, 1 sys, 2 util, 3 kit,
// 4 runtime, 5 parallel, 6 links, tools and the front end), the util
// folder's rank, and the folder itself; box -1 for a path of no box.
struct Place {
  int box = -1, rank = 0;
  std::string dir;
};
Place place(const std::string& P) {
  const std::size_t s = P.find('/');
  const std::string top = P.substr(0, s);
  const std::string rest = s == std::string::npos ? "" : P.substr(s + 1);
  Place p;
  p.dir = fs::path(P).parent_path().string();
  if (top == "morvane" || top == "include") p.box = 0;
  if (top == "sys") p.box = 1;
  if (top == "kit") p.box = 3;
  if (top == "runtime") p.box = 4;
  if (top == "parallel") p.box = 5;
  if (top == "links" || top == "tools" || top == "frontend") p.box = 6;
  if (top == "util") {
    const std::string f = rest.substr(0, rest.find('/'));
    const auto it = std::find(UtilOrder.begin(), UtilOrder.end(), f);
    if (it != UtilOrder.end()) p.box = 2, p.rank = static_cast<int>(it - UtilOrder.begin());
  }
  return p;
}

// A test's own source: a test file or a test helper header.
bool testfile(const std::string& Name) {
  return Name.ends_with("_test.cpp") ||
         (Name.ends_with(".h") && (Name.find("test") != std::string::npos || Name.find("fix") != std::string::npos));
}

// What is wrong with source Src (a path of the tree) including Inc; "" nothing.
std::string fault(const std::string& Src, const std::string& Inc) {
  if (Inc.find('/') == std::string::npos) return "";  // a header beside it
  const std::string name = fs::path(Src).filename().string();
  if (Inc.starts_with("testing/")) return testfile(name) ? "" : "a test helper in library code";
  if (Inc.starts_with("bench/")) return "a benchmark header";
  const Place s = place(Src), i = place(Inc);
  if (i.box < 0) return "an include of no layer";
  if (i.box < s.box) {
    if (s.box == 3 && i.box > 1) return "the kit uses sys/ and include/ alone";
    return "";
  }
  if (i.box > s.box) return "an include from a layer above";
  // The same box.
  if (s.box == 2) {
    if (i.rank > s.rank) return "a util folder after its own";
    if (i.rank < s.rank && i.rank == 4 && s.rank >= 5) return "the util folders from ci on do not use job";
    return "";
  }
  if (s.box == 6) {
    // The folder of a link or tool: links/<name>, tools/<name>, frontend.
    const auto own = [](const std::string& P) {
      const fs::path d = fs::path(P).parent_path();
      auto it = d.begin();
      fs::path r = *it;
      if (++it != d.end() && r != "frontend") r /= *it;
      return r.string();
    };
    // A test may take another link's test helpers (a sideways step, not up).
    if (own(Src) == own(Inc) || testfile(name)) return "";
    return "another link's or tool's folder";
  }
  return "";
}

TEST(Layers, TheRulesReadAsTheDiagramDraws) {
  struct Case {
    const char* src;
    const char* inc;
    bool ok;
  } cases[] = {
      {"util/fock/jk.cpp", "util/ints/fockjs.h", true},      {"util/ints/fockjs.cpp", "util/fock/jk.h", false},
      {"util/fock/jk.cpp", "util/fock/prsmsu.h", true},      {"util/scf/sadden.cpp", "util/job/chainx.h", false},
      {"util/rwf/route.cpp", "util/base/errend.h", true},    {"sys/wordio.cpp", "util/base/errend.h", false},
      {"kit/kit.cpp", "sys/stop.h", true},                   {"kit/kit.cpp", "util/base/prfrm.h", false},
      {"runtime/drum.cpp", "kit/kit.h", true},               {"parallel/prnet.cpp", "runtime/drum.h", true},
      {"runtime/drum.cpp", "parallel/prnet.h", false},       {"links/scfsolve/cycopn.cpp", "util/fock/jk.h", true},
      {"links/guess/sadgs.cpp", "links/scfsolve/cycopn.h", false},
      {"links/guess/sadgs.cpp", "coregs.h", true},           {"frontend/morvane_test.cpp", "frontend/runlk1.h", true},
      {"links/scfsolve/dgfock_test.cpp", "links/guess/gstest.h", true},           {"util/fock/jk.cpp", "testing/raffix.h", false},
      {"util/fock/jk_test.cpp", "testing/raffix.h", true},   {"links/oneints/stvfix.h", "testing/testrwf.h", true},
      {"include/morvane/basis.h", "morvane/records.h", true}, {"util/base/prfrm.cpp", "bench/benchmol.h", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fault(c.src, c.inc).empty(), c.ok) << c.src << " includes " << c.inc;
}

TEST(Layers, NoIncludeRunsBackUp) {
  const fs::path top = MORVANE_SOURCE_DIR;
  const std::regex inc(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<std::string> faults;
  int files = 0;
  for (const char* box : {"include", "sys", "util", "kit", "runtime", "parallel", "links", "tools", "frontend"}) {
    if (!fs::exists(top / box)) continue;
    for (const auto& e : fs::recursive_directory_iterator(top / box)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string src = fs::relative(e.path(), top).generic_string();
      ++files;
      std::ifstream in(e.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line))
        if (std::regex_search(line, m, inc)) {
          const std::string f = fault(src, m[1].str());
          if (!f.empty()) faults.push_back(src + " includes " + m[1].str() + ": " + f);
        }
    }
  }
  EXPECT_GT(files, 500);
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
