// The input a route leaves unread: the route and the lines after its
// section -> the first line no link reads.
#include "inpend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mkrout.h"
#include "rdrout.h"

namespace mrv {

namespace {

std::vector<RouteEntry> endrte(const std::string& Text) { return bldrte(mkrout(sptrte({Text}), kwtab())); }

// Water by Cartesian cards, with the title, charge card and blank lines.
const std::vector<std::string> H2OCards = {"Water",            "", "0 1", "O 0.0 0.0 0.0", "H 0.0 0.76 0.59",
                                        "H 0.0 -0.76 0.59", ""};

std::vector<std::string> joined(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

}  // namespace

// The line numbers count from the route's first line: the lines given start
// at line 3, after the route and its blank line.
TEST(InputEnd, FindsTheFirstLineNoLinkReads) {
  const std::vector<std::string> zmat = {"Water", "", "0 1", "O", "H 1 r", "H 1 r 2 a", "", "r 0.96", "a 104.5", ""};
  const std::vector<std::string> step2 = {"--LINK-1--", "# HF/STO-3G", "", "Second", "", "0 1", "H", ""};
  const struct {
    const char* what;
    const char* route;
    std::vector<std::string> lines;
    long line;  // 0: every line read
    const char* card;
  } cases[] = {
      {"Cartesian cards", "# HF/STO-3G", H2OCards, 0, ""},
      {"blank lines and blanks after the molecule", "# HF/STO-3G", joined(H2OCards, {"", "   ", "\t"}), 0, ""},
      {"a title of two lines", "# HF/STO-3G", joined({"H2OCards,", "by Cartesian cards"}, {H2OCards.begin() + 1, H2OCards.end()}),
       0, ""},
      {"a last molecule card without a blank after it", "# HF/STO-3G", {H2OCards.begin(), H2OCards.end() - 1}, 0, ""},
      {"a misspelt separator and the step after it", "# HF/STO-3G", joined(H2OCards, step2), 10, "--LINK-1--"},
      {"a second molecule", "# HF/STO-3G", joined(H2OCards, {"He 0.0 0.0 5.0"}), 10, "He 0.0 0.0 5.0"},
      {"a Z-matrix and its variables", "# HF/STO-3G", zmat, 0, ""},
      {"a Z-matrix and its variables after a Variables card", "# HF/STO-3G",
       {"Water", "", "0 1", "O", "H 1 r", "H 1 r 2 a", "Variables:", "r 0.96", "a 104.5", ""}, 0, ""},
      {"variables, then constants", "# HF/STO-3G",
       {"Water", "", "0 1", "O", "H 1 r", "H 1 r 2 a", "", "r 0.96", "", "a 104.5", ""}, 0, ""},
      {"text after the variables", "# HF/STO-3G", joined(zmat, {"r 1.0"}), 13, "r 1.0"},
      {"a Cartesian card with a symbol", "# HF/STO-3G",
       {"H2", "", "0 1", "H 0.0 0.0 z", "H 0.0 0.0 -z", "", "z 0.37", ""}, 0, ""},
      {"the reaction-field line IsoSolv=Read asks for", "# HF/STO-3G IsoSolv=Read",
       joined(H2OCards, {"78.39 0.0004 590 1 2", ""}), 0, ""},
      {"and with a line of origins", "# HF/STO-3G IsoSolv=Read", joined(H2OCards, {"78.39 0.0004 590 1 5", "1 2", ""}), 0,
       ""},
      {"without a dielectric constant when the route gives one", "# HF/STO-3G IsoSolv=(Read,Eps=40)",
       joined(H2OCards, {"0.0004 590 1 5", "1", ""}), 0, ""},
      {"the same line without Read", "# HF/STO-3G IsoSolv", joined(H2OCards, {"78.39 0.0004 590 1 2", ""}), 10,
       "78.39 0.0004 590 1 2"},
      {"the two structures of LST", "# HF/STO-3G LST", joined(H2OCards, H2OCards), 0, ""},
      {"a section after them", "# HF/STO-3G LST", joined(joined(H2OCards, H2OCards), {"1 2 3"}), 17, "1 2 3"},
      {"which ReadOrder reads", "# HF/STO-3G LST=ReadOrder", joined(joined(H2OCards, H2OCards), {"", "1 2 3"}), 0, ""},
      // Link 101 refuses a third structure itself, saying what it is.
      {"a third structure after them", "# HF/STO-3G LST", joined(joined(H2OCards, H2OCards), H2OCards), 0, ""},
      // Routes whose reading is not followed are not checked.
      {"a link that reads its own cards", "# CASSCF(2,2)/STO-3G", joined(H2OCards, {"junk"}), 0, ""},
      {"a link of another number", "# Links=(101,9002)", joined(H2OCards, {"junk"}), 0, ""},
      {"link 918's parameter card", "# HF/STO-3G Stability=Correct IOp(918/14=1)", joined(H2OCards, {"1 2 3"}), 0, ""},
      {"the control card of the reaction path", "# HF/STO-3G ReactionPath=CalcFC IOp(115/12=1)",
       joined(H2OCards, {"0.1 0.2"}), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string card;
    EXPECT_EQ(inpend(endrte(c.route), c.lines, 3, card), c.line);
    if (c.line != 0) {
      EXPECT_EQ(card, c.card);
    }
  }
}

}  // namespace mrv
