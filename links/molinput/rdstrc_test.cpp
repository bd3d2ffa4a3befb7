// Structures from the checkpoint file, and the molecule link 101 keeps there.
#include <cstring>
#include <memory>

#include "gfix_test.h"
#include "morvane/zmat.h"

namespace mrv {
namespace {

const std::string HOOH =
    "HOOH\n\n0 1\nH\nO 1 roh\nO 2 roo 1 a\nH 3 roh 2 a 1 d\n\nroh 0.967\nroo 1.456 H 0.5\na 102.3\nd 113.7\n\n";

class Chk : public GeoFix {
 protected:
  std::vector<real8> d0;
  // A first job that leaves the molecule in the checkpoint file.
  void first() {
    run(HOOH);
    d0 = dists();
  }
  int chk(int F) { return filnum(F, UnitChk); }
};

TEST_F(Chk, TheCheckpointFileHoldsTheMolecule) {
  first();
  EXPECT_EQ(itqry(chk(IRwMol)), MolWords);
  EXPECT_EQ(itqry(chk(IRwLbl)), LenLbl);
  EXPECT_EQ(itqry(chk(IRwZ)), LenZ);
  EXPECT_EQ(itqry(chk(IRwZS)), LenS);
  EXPECT_EQ(itqry(chk(IRwCon)), itqry(IRwCon));
  EXPECT_EQ(itqry(chk(IRwLay)), itqry(IRwLay));
  auto m = std::make_unique<MolRec>();
  xread(chk(IRwMol), m.get(), MolWords);
  EXPECT_EQ(m->NAtoms, 4);
  EXPECT_EQ(m->C[3][1], Mol.C[3][1]);
  // A Cartesian job afterwards keeps no Z-matrix there either.
  run("Water\n\n0 1\nO 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.0 0.9 -0.3\n\n", {{29, 1}});
  EXPECT_EQ(itqry(chk(IRwZ)), 0);
  EXPECT_EQ(itqry(chk(IRwZS)), 0);
  xread(chk(IRwMol), m.get(), MolWords);
  EXPECT_EQ(m->NAtoms, 3);
}

TEST_F(Chk, ZMatrixFromTheCheckpoint) {
  first();
  std::memset(&Mol, 0, sizeof Mol);
  std::string out = run("Again\n\n-1 2\n\nnext\n", {{29, 2}});
  EXPECT_NE(out.find(" Z-Matrix taken from the checkpoint file:\n Checkpoint file: " + dir + "/chk\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" Charge = -1 Multiplicity = 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Recover connectivity data from disk.\n"), std::string::npos) << out;
  EXPECT_EQ(inpcnt(), 4);
  EXPECT_EQ(Mol.ICharg, -1);
  EXPECT_EQ(Mol.Multip, 2);
  EXPECT_EQ(dists(), d0);
  EXPECT_EQ(bonds().size(), 3u);
  // The variables come back with flag codes above 0 cleared and no steps.
  auto s = std::make_unique<ZSubstRec>();
  xread(IRwZS, s.get(), LenS);
  EXPECT_EQ(s->ZFlags[1], 0);
  EXPECT_EQ(s->ZSteps[1], 0.0);
  // The title is the new one, in the checkpoint file as well.
  char t[8];
  fileio(2, -chk(IRwLbl), 1, t, PosTtl);
  EXPECT_EQ(std::string(t, 6), "Again ");
}

TEST_F(Chk, NewValuesForTheVariables) {
  first();
  std::string out = run("Modify\n\n0 1\n\nd 180.0\n\n", {{29, 6}});
  EXPECT_NE(out.find(" Replacement values for variables:\n"), std::string::npos) << out;
  // trans H-O-O-H: the hydrogens are farther apart than at 113.7 degrees.
  std::vector<real8> d = dists();
  EXPECT_NEAR(d[0], d0[0], 1e-12);
  EXPECT_NEAR(d[5], d0[5], 1e-12);
  EXPECT_GT(d[3], d0[3] + 0.1);
}

TEST_F(Chk, CartesianCoordinatesFromTheCheckpoint) {
  first();
  // A new job: its read-write file holds none of the first job's records.
  for (int f : {IRwCon, IRwZ, IRwZS}) fileio(5, f, 0, nullptr, 0);
  std::string out = run("Again\n\n0 1\n\n", {{29, 3}});
  EXPECT_NE(out.find(" Cartesian coordinates read from the checkpoint file:\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("No Z-matrix found"), std::string::npos) << out;
  EXPECT_EQ(dists(), d0);
  // No Z-matrix is saved from this path; the checkpoint file keeps the one
  // it had, which describes the same molecule.
  EXPECT_EQ(itqry(IRwZ), 0);
  EXPECT_EQ(itqry(chk(IRwZ)), LenZ);
  EXPECT_EQ(itqry(chk(IRwZS)), LenS);
  // The connectivity came from the checkpoint file's 503.
  EXPECT_EQ(bonds().size(), 3u);
}

TEST_F(Chk, EverythingFromTheCheckpoint) {
  first();
  std::memset(&Mol, 0, sizeof Mol);
  std::string out = run("", {{29, 7}});
  EXPECT_EQ(inpcnt(), 0);
  EXPECT_NE(out.find(" ----\n HOOH\n ----\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Charge =  0 Multiplicity = 1\n"), std::string::npos) << out;
  EXPECT_EQ(dists(), d0);
}

TEST_F(Chk, ACheckpointWithoutAStructure) {
  struct Bad {
    int4 where;
    const char* input;
    const char* msg;
  };
  for (const Bad& b : std::vector<Bad>{{2, "T\n\n0 1\n\n", "The checkpoint file holds no molecule (file 997)."},
                                       {3, "T\n\n0 1\n\n", "The checkpoint file holds no molecule (file 997)."},
                                       {7, "", "The checkpoint file holds no title (file 502)."}}) {
    std::string out = fail(b.input, {{29, b.where}});
    EXPECT_NE(out.find(b.msg), std::string::npos) << out;
  }
}

TEST_F(Chk, ADamagedCheckpointIsRefused) {
  first();
  auto m = std::make_unique<MolRec>();
  xread(chk(IRwMol), m.get(), MolWords);
  m->NAtoms = 30000;
  xwrite(chk(IRwMol), m.get(), MolWords);
  std::string out = fail("T\n\n0 1\n\n", {{29, 3}});
  EXPECT_NE(out.find("The molecule on the checkpoint file has 30000 atoms."), std::string::npos) << out;
  m->NAtoms = 4;
  xwrite(chk(IRwMol), m.get(), MolWords);
  auto z = std::make_unique<ZMatRec>();
  xread(chk(IRwZ), z.get(), LenZ);
  z->NZ = -3;
  xwrite(chk(IRwZ), z.get(), LenZ);
  out = fail("T\n\n0 1\n\n", {{29, 2}});
  EXPECT_NE(out.find("The Z-matrix on the checkpoint file is damaged."), std::string::npos) << out;
}

TEST_F(Chk, AZMatrixCardAfterTheChargeCard) {
  first();
  std::string out = fail("T\n\n0 1\nO\n\n", {{29, 2}});
  EXPECT_NE(out.find("Z-Matrix unexpectedly found in input stream."), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv
