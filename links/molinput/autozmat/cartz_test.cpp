/*
 * Tests the Cartesian Z-matrix builders on a small molecule that mol3 puts in /Mol/. They check
 * that stale references and labels are cleared, and that cards, charges and variables come from
 * the right source. A last test checks the expected results of Bonded and CntDst on a three-atom
 * chain.
 */
#include "testing/gfix.h"

namespace mrv {
namespace {

// Oxygen and two hydrogens, types 10 to 12, partial charges 0, 0.1 and 0.2, and coordinate k of
// atom i equal to 10i+k.
void mol3() {
  Mol.NAtoms = 3;
  for (int i = 0; i < 3; ++i) {
    Mol.IAn[i] = i == 0 ? 8 : 1;
    Mol.IAtTyp[i] = 10 + i;
    Mol.AtmPCh[i] = 0.1 * i;
    Mol.AtmChg[i] = Mol.IAn[i];
    for (int k = 0; k < 3; ++k) Mol.C[i][k] = 10 * i + k;
  }
}

TEST(CartZ, ConstantCartesianCards) {
  mol3();
  // A stale label and reference, which CartZ must clear.
  ZMat.LBl[1] = 5;
  ZMat.IZ(2, 1) = 1;
  CartZ(Mol.AtmChg);
  EXPECT_EQ(ZMat.NZ, 3);
  EXPECT_EQ(ZMat.NVar, 0);
  EXPECT_EQ(ZMat.IZ(2, 1), 0);
  EXPECT_EQ(ZMat.LBl[1], 0);
  EXPECT_EQ(ZMat.BL[1], 10.0);
  EXPECT_EQ(ZMat.Beta[2], 22.0);
  // Charges come from the argument, here the atomic numbers, not from the partial charges.
  EXPECT_EQ(ZMat.ZChg[0], 8.0);
  EXPECT_EQ(ZMat.IAtTyZ[2], 12);
}

TEST(CartZV, EveryCoordinateAVariable) {
  mol3();
  Mol.NAtoms = 2;
  CartZV(true);
  EXPECT_EQ(ZMat.NVar, 6);
  EXPECT_EQ(std::vector<int4>({ZMat.LBl[0], ZMat.LBl[1]}), (std::vector<int4>{1, 4}));
  EXPECT_EQ(std::vector<int4>({ZMat.LAlpha[0], ZMat.LAlpha[1]}), (std::vector<int4>{2, 5}));
  EXPECT_EQ(std::vector<int4>({ZMat.LBeta[0], ZMat.LBeta[1]}), (std::vector<int4>{3, 6}));
  // Atom 0 gives 0, 1, 2 and atom 1 gives 10, 11, 12.
  EXPECT_EQ(std::vector<real8>(ZSubst.ZVals, ZSubst.ZVals + 6), (std::vector<real8>{0, 1, 2, 10, 11, 12}));
  // With FromMol the charges are the partial charges.
  EXPECT_EQ(ZMat.ZChg[1], 0.1);
  // Without FromMol the cards stay and only become variables.
  ZMat.BL[0] = 7.0;
  CartZV(false);
  EXPECT_EQ(ZSubst.ZVals[0], 7.0);
  EXPECT_EQ(ZMat.NVar, 6);
}

TEST(UseStr, AStructureOfTheWorkSet) {
  const int maxred = 100;
  std::vector<int4> ian(3 * maxred, 0);
  std::vector<real8> c(3 * maxred, 0.0);
  ian[200] = 6, ian[201] = 8;
  for (int k = 0; k < 6; ++k) c[200 + k] = k + 0.5;
  Mol.NAtoms = 2;
  ZMat.LBl[0] = 3;
  // ISel 3 with MaxRed 100 reads from offset 200, so atom 2's z is c[205] = 5.5.
  UseStr(3, maxred, ian.data(), c.data());
  EXPECT_EQ(Mol.IAn[0], 6);
  EXPECT_EQ(Mol.IAn[1], 8);
  EXPECT_EQ(Mol.C[1][2], 5.5);
  EXPECT_EQ(ZMat.NZ, 2);
  EXPECT_EQ(ZMat.Beta[1], 5.5);
  EXPECT_EQ(ZMat.LBl[0], 0);
}

TEST(Bonded, PositionsOfBondedAtoms) {
  // Atoms 1-2-3 in a chain, order 3, 1, 2 (positions of atoms 1, 2, 3).
  std::vector<int4> nb = {1, 2, 1}, ib(3 * MxBond, 0);
  ib[0] = 2, ib[MxBond] = 1, ib[MxBond + 1] = 3, ib[2 * MxBond] = 2;
  const int4 iord[3] = {3, 1, 2}, iatof[3] = {2, 3, 1};
  EXPECT_EQ(Bonded(iord, iatof, 2, 1, 3, nb.data(), ib.data()), 2);  // atom 3 at position 2
  EXPECT_EQ(Bonded(iord, iatof, 2, 3, 3, nb.data(), ib.data()), 3);
  EXPECT_EQ(Bonded(iord, iatof, 1, 2, 2, nb.data(), ib.data()), 0);
  nb[2] = 0;  // atom 3 no longer lists atom 2
  std::string out = errcapt([&] { Bonded(iord, iatof, 2, 1, 3, nb.data(), ib.data()); });
  EXPECT_NE(out.find("Bonded was given an inconsistent IBond array."), std::string::npos);
  const int4 it[6] = {1, 9, 2, 9, 1, 9};  // rows of 2: row 1 holds 1, 2, 1
  // Atom 1's entries at stride 2 are 1, 2, 1, expected to count 2; with a single column the count
  // is 1.
  EXPECT_EQ(CntDst(2, 3, 1, it), 2);
  EXPECT_EQ(CntDst(2, 1, 1, it), 1);
}

}  // namespace
}  // namespace mrv
