// The per-atom codes handed to the redundant-coordinate generator.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "redin.h"

namespace mrv {

namespace {
// Reads whitespace-separated integers until the end or the first token that is not one, so ""
// gives an empty vector.
std::vector<int4> ints(const char* S) {
  std::vector<int4> v;
  std::istringstream in(S);
  for (int4 i; in >> i;) v.push_back(i);
  return v;
}
}  // namespace

TEST(GenItr, CodesByLayerLinksAndFirstReference) {
  // Cards: first reference, atomic number (-1 a dummy); by atom: layer,
  // bonded link centre, link atom; the codes wanted.
  struct Case {
    const char* what;
    bool nofrz;
    int nlayer;
    const char *iz, *ianz, *layer, *lnkbnd, *lnkian, *itread, *frzat;
  } cases[] = {
      {"one layer: every atom held", false, 1, "0 1 1", "8 1 1", "1 1 1", "0 0 0", "0 0 0", "3 3 3", "-1 -1 -1"},
      {"first reference -1 wins", false, 1, "-1 1 -1", "6 1 1", "1 1 1", "0 0 0", "0 0 0", "2 3 2", "-1 -1 -1"},
      {"NoFrz: nothing held", true, 2, "0 -1 1", "6 1 1", "2 2 1", "0 0 0", "0 0 0", "0 2 0", "0 0 0"},
      {"two layers: the low one held", false, 2, "0 1 1 1", "6 6 1 1", "1 2 2 2", "0 0 0 0", "0 0 0 0", "0 3 3 3",
       "0 -1 -1 -1"},
      {"link fields keep an atom free", false, 2, "0 1 1", "6 6 1", "2 2 2", "0 1 0", "0 0 1", "3 0 0", "-1 0 0"},
      {"a dummy card takes no atom", false, 2, "0 1 -1 1", "6 -1 1 1", "1 2 1", "0 0 0", "0 0 0", "0 2 0", "0 -1 0"},
  };
  for (const Case& c : cases) {
    const auto iz = ints(c.iz), ianz = ints(c.ianz), layer = ints(c.layer), bnd = ints(c.lnkbnd), ian = ints(c.lnkian),
               want = ints(c.itread), wfrz = ints(c.frzat);
    // The atom count comes from the wanted codes, not the cards: the dummy case has four cards but
    // three atoms.
    const int n = static_cast<int>(want.size());
    // One spare slot, preset to 99, shows whether genitr writes past the last atom.
    std::vector<int4> itread(n + 1, 99), frzat(n + 1, 99);
    // IPrint 0 keeps the loop quiet, so only the codes and the count are checked.
    EXPECT_EQ(genitr(0, c.nofrz, static_cast<int>(iz.size()), iz.data(), ianz.data(), c.nlayer, layer.data(),
                     bnd.data(), ian.data(), itread.data(), frzat.data()),
              n)
        << c.what;
    EXPECT_EQ(std::vector<int4>(itread.begin(), itread.begin() + n), want) << c.what;
    EXPECT_EQ(std::vector<int4>(frzat.begin(), frzat.begin() + n), wfrz) << c.what;
    EXPECT_EQ(itread[n], 99) << c.what;  // nothing past the atoms
  }
}

TEST(GenItr, PrintedTwentyFiveToALine) {
  const int n = 60;
  // With one layer and zero link fields every atom is held, so each gets code 3 unless its first
  // reference is -1.
  std::vector<int4> iz(n, 1), ianz(n, 6), layer(n, 1), zero(n, 0), itread(n), frzat(n);
  iz[0] = -1;
  testing::internal::CaptureStdout();
  genitr(1, false, n, iz.data(), ianz.data(), 1, layer.data(), zero.data(), zero.data(), itread.data(), frzat.data());
  // IPrint 1 is below the printing threshold of 2, so nothing is written.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  genitr(2, false, n, iz.data(), ianz.data(), 1, layer.data(), zero.data(), zero.data(), itread.data(), frzat.data());
  std::string threes;
  for (int i = 0; i < 24; ++i) threes += " 3";
  // Sixty atoms print as lines of 25, 25 and 10. The first line has the 2 of atom 0 and then 24
  // threes, and the last line takes ten " 3", which is 20 characters of threes.
  const std::string want =
      " ITRead= 2" + threes + "\n ITRead= 3" + threes + "\n ITRead=" + std::string(threes, 0, 20) + "\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
}

}  // namespace mrv
