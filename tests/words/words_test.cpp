// The docs, the README, the benchmarks' notes, the code and the tests speak
// of the suite in its own terms: what it does and why.  Words that point at
// a design document behind the code ("as the document's section says")
// explain nothing to a reader of the tree, so every text file of the tree is
// read and such phrases are refused with the file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The phrases refused.  Each is built from pieces so that this file does
// not match itself.
const std::vector<std::regex>& refused() {
  static const std::string P = std::string("P") + "art";
  static const std::string Sp = std::string("sp") + "ec";
  static const std::vector<std::regex> r = {
      // "the ...'s report", "its ...s give", "... 6.102" of that word.
      std::regex("\\b(the|The|its|of its|their|as the) " + P + "s?\\b"),
      std::regex("\\b" + P + "s?'s?\\s"),
      std::regex("\\b" + P + "s? [0-9]+\\.[0-9]+"),
      // The document itself, "per" it, a routine it leaves out.
      std::regex("\\b" + Sp + "ification\\b(?! must be either)"),
      std::regex("\\bper " + Sp + "\\b"),
      std::regex("routines? not " + Sp + "ified"),
      std::regex(std::string("\\bpiece-") + "0[0-9]"),
  };
  return r;
}

bool textfile(const fs::path& P) {
  const std::string e = P.extension().string();
  const std::string n = P.filename().string();
  return e == ".md" || e == ".cpp" || e == ".h" || e == ".txt" || e == ".com" || e == ".py" || e == ".sh" ||
         e == ".in" || n == "Makefile" || n == "CMakeLists.txt";
}

TEST(Words, TheTreeSpeaksOfTheSuiteAlone) {
  const fs::path root = MORVANE_SOURCE_DIR;
  std::vector<fs::path> files = {root / "README.md"};
  for (const char* d : {"docs", "bench", "include", "sys", "util", "kit", "runtime", "parallel", "links", "tools",
                        "frontend", "tests", "examples", "scripts"}) {
    if (!fs::is_directory(root / d)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / d))
      if (e.is_regular_file() && textfile(e.path())) files.push_back(e.path());
  }
  ASSERT_GT(files.size(), 100u) << "the source tree was not found at " << root;
  std::string found;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      // The expressions are slow: only lines with a word they look for.
      if (line.find("art") == std::string::npos && line.find("speci") == std::string::npos &&
          line.find("piece-") == std::string::npos)
        continue;
      for (const std::regex& r : refused())
        if (std::regex_search(line, r)) {
          found += fs::relative(f, root).string() + ":" + std::to_string(n) + ": " + line + "\n";
          break;
        }
    }
  }
  EXPECT_TRUE(found.empty()) << "Say what the suite does and why, in its own terms:\n" << found;
}

// The phrases are caught in the forms they take, and the suite's own words
// that resemble them pass.
TEST(Words, ThePhrasesAndTheirNeighbours) {
  const std::string P = std::string("P") + "art";
  const std::string Sp = std::string("sp") + "ec";
  const std::string S = Sp + "ification";
  struct Case {
    std::string line;
    bool refused;
  } cases[] = {
      {"The " + P + "'s report leaves such a state out.", true},
      {"value its " + P + "s give: one successor", true},
      {"(the " + P + "s' print of the increment)", true},
      {"as in " + P + " 6.102", true},
      {"Where the " + S + " leaves a choice", true},
      {"library routine not " + Sp + "ified: zaph", true},
      {"the parts run side by side", false},
      {"struct Parts {", false},
      {"runs part Part of Total in the sub-process", false},
      {" Center " + S + " must be either integer or string.", false},
      {"skip length and kind " + S + "s", false},
  };
  for (const Case& c : cases) {
    bool hit = false;
    for (const std::regex& r : refused()) hit = hit || std::regex_search(c.line, r);
    EXPECT_EQ(hit, c.refused) << c.line;
  }
}

}  // namespace
