// The README's generated tables against the code's tables.
#include "kwdoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testing/errcapt.h"

namespace mrv {
namespace {

std::string readme(const std::string& Name = "README.md") {
  std::ifstream in(std::string(MORVANE_SOURCE_DIR) + "/" + Name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The route keywords and the basis sets of README.md are those of the
// code: a keyword or basis set added, changed or removed without the
// README fails here.
TEST(DocTab, TheReadmeTablesAreTheCodes) {
  std::vector<std::string> changed, missing;
  docfill(readme(), doctabs(), changed, missing);
  EXPECT_TRUE(missing.empty()) << "README.md has lost the markers of its " << missing.front()
                               << " table (\"<!-- doctab " << missing.front() << ": ...\" and \"<!-- doctab end -->\").";
  for (const std::string& c : changed)
    ADD_FAILURE() << "The " << c << " table of README.md is not the code's (kwtab() in links/jobstart/keywd.cpp, "
                  << "BasSets in util/basis/basisset.cpp).  Regenerate it after the build with\n"
                  << "    build/bin/doctab --write README.md\n"
                  << "check what changed (git diff README.md) and commit it with the code "
                  << "(docs/conventions.md, \"Generated tables\").";
}

// docs/input.md says what each keyword sets, by hand: every keyword and
// option of the code has its row there.
TEST(DocTab, TheInputDocumentNamesEveryKeyword) {
  std::string block;
  ASSERT_TRUE(docblk(readme("docs/input.md"), "covered", block))
      << "docs/input.md has lost the markers of its keyword tables (\"<!-- doctab covered: ...\").";
  for (const std::string& m : kwcover(block, kwtab()))
    ADD_FAILURE() << "docs/input.md, \"What each keyword sets\", has no row for " << m
                  << ": say there what it sets (build/bin/doctab docs/input.md checks it).";
}

// What the check of the hand-written tables finds missing: a keyword
// without a row, an option its rows do not name; an option with a row
// of its own (SCF's) and names inside longer names do not count.
TEST(DocTab, HandWrittenTablesAreCheckedByName) {
  const std::vector<KwEntry> tbl = {{.name = "CIS", .opts = {{.name = "Roots"}, {.name = "Root"}, {.name = "MP2"}}},
                                    {.name = "SCF", .opts = {{.name = "Tight"}, {.name = "MaxIter"}}},
                                    {.name = "TDHF"},
                                    {.name = "Memory"},
                                    {.name = "HF", .group = "basis"}};
  const std::string doc =
      "| keyword | effect |\n|---|---|\n"
      "| `CIS`, `CIS=(Roots=N)` | states; `MP2` the correction |\n"
      "| `SCF=(...)` | options |\n"
      "| `TDHFX` | not TDHF |\n"
      "| `Memory=N[KB\\|MB]` | words |\n"
      "\n| option | effect |\n|---|---|\n| `MaxIter=N` | cycles; `Tight` below |\n";
  EXPECT_EQ(kwcover(doc, tbl), (std::vector<std::string>{"CIS=Root", "SCF=Tight", "TDHF"}));
}

TEST(DocTab, EveryKeywordAndOptionIsExplained) {
  const std::string t = kwtable(kwtab());
  for (const KwEntry& e : kwtab()) {
    if (e.group == "basis") continue;
    EXPECT_NE(t.find("`" + std::string(e.name)), std::string::npos) << e.name;
    for (const KwEntry& o : e.opts)
      EXPECT_NE(t.find("`" + std::string(e.name) + "=" + std::string(o.name)), std::string::npos)
          << e.name << "=" << o.name;
  }
  // The basis sets have a row of their own table each, with the
  // elements of their files.
  const std::string b = bastable();
  EXPECT_NE(b.find("| `6-31G*` | `6-31G(d)` | H-Kr | Cartesian |"), std::string::npos) << b;
  EXPECT_NE(b.find("| `cc-pVTZ` |  | H-Ar, Ca-Kr | pure |"), std::string::npos) << b;  // Sc-Zn with their g shells
  // A keyword that a later change adds without its help text is named.
  std::vector<KwEntry> tbl = kwtab();
  tbl.push_back({.name = "Gradient"});
  EXPECT_NE(errcapt([&] { kwtable(tbl); }).find(" Route keyword Gradient has no help text"), std::string::npos);
  tbl.back().help = "forces on the nuclei";
  tbl.back().opts = {{.name = "Numer", .help = "by finite differences"}, {.name = "Analytic"}};
  EXPECT_NE(errcapt([&] { kwtable(tbl); }).find(" Route keyword Gradient=Analytic has no help text"),
            std::string::npos);
}

TEST(DocTab, TablesAreReplacedBetweenTheirMarkers) {
  const std::vector<DocTab> tabs = {{"a", "| x |\n"}, {"b", "| y |\n"}};
  std::vector<std::string> changed, missing;
  const std::string doc =
      "Intro\n<!-- doctab a: regenerate -->\n| old |\n| rows |\n<!-- doctab end -->\nMiddle\n"
      "<!-- doctab b: regenerate -->\n| y |\n<!-- doctab end -->\nEnd\n";
  EXPECT_EQ(docfill(doc, tabs, changed, missing),
            "Intro\n<!-- doctab a: regenerate -->\n| x |\n<!-- doctab end -->\nMiddle\n"
            "<!-- doctab b: regenerate -->\n| y |\n<!-- doctab end -->\nEnd\n");
  EXPECT_EQ(changed, std::vector<std::string>{"a"});
  EXPECT_TRUE(missing.empty());
  EXPECT_EQ(docfill("Intro\n<!-- doctab b: x -->\n| y |\n", tabs, changed, missing),
            "Intro\n<!-- doctab b: x -->\n| y |\n");
  EXPECT_EQ(missing, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace mrv
