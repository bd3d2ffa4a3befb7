/*
 * Runs the link's work, BasSet, against a read-write file that belongs to the test, with water as
 * the molecule, and reads back the records it writes. The fixture points the basis reader at the
 * source tree, zeroes /Mol/ and resets /IOp/ before each test. The tests check three things: the
 * stored basis and records for 6-31G*, the d and f forms each route choice gives, and the order in
 * which a bad molecule and bad options end the link.
 */
#include "basdrv.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "morvane/repall.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/basis/rdwrb.h"
#include "util/basis/rdwrsy.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The link's work on a read-write file of its own, for water in bohr.
class BasSetT : public ::testing::Test {
 protected:
  TestRwf rwf;
  void SetUp() override {
    // The overwrite flag 1 replaces any value the environment already had. TearDown removes the
    // variable so that later tests do not inherit it.
    setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1);
    ilsw(3, IRwSw, 0);
    // Zeroing /Mol/ removes the charge, sizes and atom data of an earlier test. Charge 0 with
    // Multip 1 then gives neutral water with 10 paired electrons.
    std::memset(&Mol, 0, sizeof Mol);
    Mol.NAtoms = 3;
    Mol.IAn[0] = 8, Mol.IAn[1] = 1, Mol.IAn[2] = 1;
    const double c[3][3] = {{0, 0, -0.124038860}, {0, 1.431430901, 0.984293362}, {0, -1.431430901, 0.984293362}};
    std::memcpy(Mol.C, c, sizeof c);
    Mol.Multip = 1;
    IOp = IOpRec{};
  }
  void TearDown() override { unsetenv("MORVA_BASDIR"); }
  // Returns the ErrorEnd message. When the link ends normally it returns a marker string instead,
  // so that EXPECT_EQ reports a mismatch rather than failing some other way.
  static std::string errmsg() {
    try {
      BasSet(basopt(IOp));
    } catch (const ErrorEnd& e) {
      return e.message;
    }
    return "(no error end)";
  }
};

TEST_F(BasSetT, StoresTheBasisAndTheRecordsOfTheLaterLinks) {
  // IOp(6) and IOp(7) stay 0, so the d and f forms are the ones the basis file gives.
  IOp(5) = 4;  // 6-31G*
  BasSet(basopt(IOp));
  EXPECT_EQ(Mol.NBasis, 19);
  EXPECT_EQ(Mol.NBsUse, 19);
  EXPECT_EQ(Mol.NAE, 5);
  EXPECT_EQ(Mol.NBE, 5);
  int4 sw = -1;
  ilsw(2, 2, sw);
  EXPECT_EQ(sw, 1);  // Cartesian d, as the file says
  ilsw(2, 16, sw);
  EXPECT_EQ(sw, 1);

  // /B/ is saved and zeroed, and then rdwrb(3, 0) must bring it back byte for byte from the file.
  // This shows that BasSet stored all of /B/.
  const BRec saved = B;
  std::memset(&B, 0, sizeof B);
  rdwrb(3, 0);
  EXPECT_EQ(std::memcmp(&B, &saved, sizeof B), 0);

  std::vector<real8> en(47);
  ASSERT_EQ(itqry(IRwEn), 47);
  xread(IRwEn, en.data(), 47);
  EXPECT_NEAR(en[40], 9.1873335792, 1e-9);  // Psi4 1.3.2 at this geometry
  for (int k = 0; k < 47; ++k) {
    if (k != 40) {
      EXPECT_EQ(en[k], 0.0);
    }
  }

  IntBlock<50> sym1{};
  // Lengths on the file are in words converted by intowp, as the itqry check of IRwCls below also
  // expects.
  xread(IRwSy1, sym1.data(), intowp(50));
  EXPECT_EQ(sym1(1), 1);
  EXPECT_EQ(sym1(2), 1);
  EXPECT_EQ(sym1(3), 19);
  EXPECT_EQ(sym1(11), 19);
  std::vector<int4> cls(20);
  ASSERT_EQ(itqry(IRwCls), intowp(19));
  xread(IRwCls, cls.data(), intowp(19));
  for (int i = 0; i < 19; ++i) EXPECT_EQ(cls[i], 1);
  EXPECT_EQ(itqry(IRwIBF), intowp(30));

  // /RepAll/ is zeroed so that only the record can supply the identity: 1 on the diagonal words 1,
  // 5 and 9 of the rotation, 0 elsewhere, and each of the 3 atoms mapped to itself with zero past
  // them.
  std::memset(&RepAll, 0, sizeof RepAll);
  rdwrsy(3);
  EXPECT_EQ(RepAll.NOpAll, 1);
  EXPECT_EQ(RepAll.Rot(1), 1.0);
  EXPECT_EQ(RepAll.Rot(5), 1.0);
  EXPECT_EQ(RepAll.Rot(9), 1.0);
  EXPECT_EQ(RepAll.Rot(2), 0.0);
  EXPECT_EQ(RepAll.IAtMap(3), 3);
  EXPECT_EQ(RepAll.IAtMap(4), 0);
}

// Each case gives code, IOp(6), IOp(7), the expected NBasis and switches 2 and 16 (1 Cartesian, 0
// pure). For example, 6-31G* with pure d has 18 functions rather than 19, because the oxygen d
// shell has 5 functions instead of 6. STO-3G has no d shell, yet forcing Cartesian still sets
// switch 2.
TEST_F(BasSetT, RouteChoicesOfPureAndCartesianFunctions) {
  struct {
    int code, iop6, iop7, nbasis, sw2, sw16;
  } cases[] = {
      {4, 0, 0, 19, 1, 1}, {4, 1, 0, 18, 0, 1}, {6, 0, 0, 24, 0, 0}, {6, 2, 2, 25, 1, 1}, {1, 2, 0, 7, 1, 0},
  };
  for (const auto& c : cases) {
    IOp(5) = c.code, IOp(6) = c.iop6, IOp(7) = c.iop7;
    BasSet(basopt(IOp));
    EXPECT_EQ(Mol.NBasis, c.nbasis) << c.code << " " << c.iop6;
    int4 sw = -1;
    ilsw(2, 2, sw);
    EXPECT_EQ(sw, c.sw2);
    ilsw(2, 16, sw);
    EXPECT_EQ(sw, c.sw16);
    // Each run rewrites IRwCls with its own NBasis, so the record's length follows the latest
    // basis.
    EXPECT_EQ(itqry(IRwCls), intowp(c.nbasis));
  }
}

// A refused option ends the link, but only after the check of the molecule
// (the options' own messages are in basopt_test.cpp).
TEST_F(BasSetT, ErrorsOfTheOptionsAndTheMolecule) {
  // The molecule is valid, so the refusal of IOp(6) = 3 is the message that appears.
  IOp(5) = 1, IOp(6) = 3;
  EXPECT_EQ(errmsg(), "Illegal choice of d functions, IOp=3.");
  IOp(6) = 0;
  // The options now pass, and elcnt inside DefBas refuses 10 electrons with a doublet.
  Mol.Multip = 2;
  EXPECT_EQ(errmsg(), "Charge 0 and multiplicity 2 do not fit 10 electrons.");
  // The multiplicity error is still present, but BasSet looks at NAtoms before the options and
  // DefBas, so the molecule message wins.
  Mol.NAtoms = 0;
  IOp(5) = 9;
  EXPECT_EQ(errmsg(), "No atoms: the molecule must be read (link 101) before the basis step.");
  // Nothing was stored by the failed runs.
  EXPECT_EQ(itqry(IRwB), 0);
  EXPECT_EQ(itqry(IRwEn), 0);
}

}  // namespace
}  // namespace mrv
