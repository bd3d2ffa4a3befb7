// A structure from the checkpoint file at a step that an optimisation or
// path run saved (575, written here through util/molecule/svstep.h).
#include "intstp.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testing/gfix.h"
#include "util/molecule/svstep.h"
#include "util/print/fmtnum.h"

namespace mrv {
namespace {

constexpr real8 Bohr = 0.529177210903;  // angstrom per bohr
constexpr real8 StpDeg = 3.14159265358979323846 / 180.0;

class SavedStep : public GeoFix {
 protected:
  // 575 of the checkpoint file: NVar variables, room for MaxSV points, the
  // points Steps with variables Vars, Last the last step.
  static void put575(int NVar, int MaxSV, int4 Last, const std::vector<int4>& Steps, const std::vector<real8>& Vars) {
    ASSERT_GE(Vars.size(), static_cast<size_t>(NVar) * Steps.size()) << "NVar variables for each step";
    OptGrdRec og{};
    og.I[2] = Last;
    wr575(filnum(IRwOpt, UnitChk), og, NVar, MaxSV, Steps, Vars.data());
  }
};

const std::string WaterC = "Water\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.76 0.59\nH 0.0 -0.76 0.59\n\n";
const std::string Again = "Water again\n\n0 1\n\n";

// Five saved points of a Cartesian run (9 variables, room for 10): the
// point asked for becomes the molecule, and the coordinates printed are it.
TEST_F(SavedStep, CartesianStructureAtTheChosenPoint) {
  run(WaterC);
  std::vector<real8> vars;
  for (int s = 0; s < 5; ++s)
    for (int k = 0; k < 9; ++k) vars.push_back(0.1 * s + 0.01 * k + (k == 4 ? 1.4 : 0.0) + (k == 7 ? -1.4 : 0.0));
  put575(9, 10, 4, {0, 1, 2, 3, 4}, vars);
  for (int4 step : {2, -1}) {
    SCOPED_TRACE(step);
    const int s = step == -1 ? 0 : step;
    const std::string out = run(Again, {{29, 3}, {41, step}});
    ASSERT_EQ(Mol.NAtoms, 3);
    for (int a = 0; a < 3; ++a)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(Mol.C[a][x], vars[9 * s + 3 * a + x]) << a << " " << x;
    // The Cartesian card of atom 2 as printed, in angstrom.
    std::string card;
    for (int x = 0; x < 3; ++x) card += fmtF(vars[9 * s + 3 + x] * Bohr, 13, 6);
    EXPECT_NE(out.find(card), std::string::npos) << card << "\n" << out;
  }
}

TEST_F(SavedStep, RequestsThatEndTheLink) {
  run(WaterC);
  const std::vector<real8> vars(5 * 9, 1.0);
  struct Case {
    const char* what;
    int nvar;  // of the 575 written; 0: none
    int4 step;
    std::string says;
  } cases[] = {
      {"no 575", 0, 2, " Optimization data not found on unit" + fmtI(UnitChk, 2) + ".\n"},
      {"575 of 3 variables for 9 coordinates", 3, 2,
       " Consistency failure: NVar=   9 MaxSV=   0 Left=    17 ICheck=   115 LenOG=   132\n"},
      {"the step after the last", 9, 5, " Step   5 is the next step -- use Opt=Restart instead.\n"},
      {"a step not saved", 9, 7, " Requested step has not been saved.\n Available points:    0    1    2    3    4\n"},
      // A reaction path's 575: a count of points where an optimisation's
      // record holds its length.
      {"a reaction path's points", 1, 2,
       " The saved steps of the checkpoint file (its internal file 575) are not those of an optimisation: a reaction "
       "path keeps its points there in a layout of its own, and IOp(101/41) takes a step that an optimisation "
       "saved.  Take the last structure that the path left with Geom=CheckPoint alone, or continue the path with "
       "ReactionPath=Restart.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int f = filnum(IRwOpt, UnitChk);
    if (itqry(f) > 0) fileio(5, f, 0, nullptr, 0);
    if (c.nvar == 3) put575(3, 10, 4, {0, 1, 2}, vars);
    if (c.nvar == 9) put575(9, 10, 4, {0, 1, 2, 3, 4}, vars);
    if (c.nvar == 1) {
      OptGrdRec og{};
      og.I[11] = 12;
      std::vector<real8> rec(5000, 0.0);
      std::memcpy(rec.data(), &og, sizeof og);
      conddf(f, static_cast<wlen>(rec.size()));
      fileio(1, -f, static_cast<wlen>(rec.size()), rec.data(), 0);
    }
    const std::string out = fail(Again, {{29, 3}, {41, c.step}});
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

TEST_F(SavedStep, TheLastStepIsTheCheckpointStructure) {
  run(WaterC);
  const real8 y = Mol.C[1][1];
  put575(9, 10, 4, {0, 1, 2, 3, 4}, std::vector<real8>(45, 7.0));
  const std::string out = run(Again, {{29, 3}, {41, 4}});
  EXPECT_NE(out.find(" Step   4 is the last structure, equivalent to Geom=CheckPoint.\n"), std::string::npos) << out;
  EXPECT_EQ(Mol.C[1][1], y);
}

// A Z-matrix of three variables with room for 10 points (132 words); the
// list 1, 2, 3, 3, 0 holds steps 0, 1, 2 (the repeated entry ends it), and
// step 1 is the second block.
TEST_F(SavedStep, ZMatrixVariablesOfTheSecondBlock) {
  run("Water\n\n0 1\nO\nH 1 r1\nH 1 r2 2 a\n\nr1 0.96\nr2 0.97\na 104.5\n\n");
  // Variables for each entry of the list (the repeated entry's block again).
  const std::vector<real8> vars = {1.8, 1.8, 104.0 * StpDeg, 1.9, 2.0, 110.0 * StpDeg,
                                   2.1, 2.1, 120.0 * StpDeg, 2.1, 2.1, 120.0 * StpDeg};
  put575(3, 10, 5, {0, 1, 2, 2}, vars);
  ASSERT_EQ(itqry(filnum(IRwOpt, UnitChk)), 132);
  run(Again, {{29, 2}, {41, 1}});
  ASSERT_EQ(Mol.NAtoms, 3);
  EXPECT_NEAR(dist(1, 2), 1.9, 1e-10);
  EXPECT_NEAR(dist(1, 3), 2.0, 1e-10);
  EXPECT_NEAR(angle(2, 1, 3), 110.0 * StpDeg, 1e-10);
  EXPECT_NEAR(ZSubst.ZVals[1], 2.0, 1e-14);
  // Step 3 is past the end of the list.
  const std::string out = fail(Again, {{29, 2}, {41, 3}});
  EXPECT_NE(out.find(" Available points:    0    1    2\n"), std::string::npos) << out;
}

// Redundant internal coordinates from the checkpoint file: the step's
// values of the three coordinates, and the structure built to have them.
TEST_F(SavedStep, RedundantCoordinatesOfTheStep) {
  run("Water\n\n0 1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n\n", {{18, 20}});
  const std::vector<real8> vars = {1.8, 1.8, 104.5 * StpDeg, 1.7, 1.95, 100.0 * StpDeg};
  put575(3, 4, 3, {0, 1}, vars);
  run(Again, {{29, 2}, {41, 1}});
  EXPECT_NEAR(dist(1, 2), 1.7, 1e-8);
  EXPECT_NEAR(dist(1, 3), 1.95, 1e-8);
  EXPECT_NEAR(angle(2, 1, 3), 100.0 * StpDeg, 1e-8);
}

}  // namespace
}  // namespace mrv
