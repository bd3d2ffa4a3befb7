#include "util/rwf/molrec.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// A molecule of N atoms, every word of its counts and atoms set from Seed,
// zero past its atoms (as link 101 leaves /Mol/).
std::unique_ptr<MolRec> mol(int4 N, int Seed) {
  auto m = std::make_unique<MolRec>();
  std::memset(static_cast<void*>(m.get()), 0, sizeof(MolRec));
  m->NAtoms = N;
  m->ICharg = Seed;
  m->Multip = 1 + Seed;
  m->NAE = m->NBE = 3 + Seed;
  m->NE = 6 + 2 * Seed;
  m->NBasis = 20 + Seed;
  m->NBsUse = 19 + Seed;
  for (int4 a = 0; a < N; ++a) {
    m->IAn[a] = 1 + (a + Seed) % 90;
    m->AtmChg[a] = m->IAn[a] + 0.25;
    for (int k = 0; k < 3; ++k) m->C[a][k] = 0.5 * a + k - Seed;
    m->IAtTyp[a] = 100 + a;
    m->AtmPCh[a] = -0.125 * (a + Seed);
  }
  return m;
}

std::unique_ptr<MolRec> stored() {
  auto r = std::make_unique<MolRec>();
  xread(IRwMol, r.get(), MolWords);
  return r;
}

bool same(const MolRec& A, const MolRec& B) { return std::memcmp(&A, &B, sizeof(MolRec)) == 0; }

// The used part gives /Mol/ as the whole record does, for both parities of
// NAtoms (the integer columns are read in whole words), the fullest record,
// and a /Mol/ that held a larger or a smaller molecule before.
TEST(MolRec, TheUsedPartIsWhatAWholeReadGives) {
  TestRwf rwf;
  const struct {
    int4 n, before;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 5}, {4, 9}, {7, 2}, {MaxAtoms - 1, 0}, {MaxAtoms, 3}, {2, MaxAtoms}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " atoms after " + std::to_string(c.before));
    const auto r = mol(c.n, 1);
    xwrite(IRwMol, r.get(), MolWords);
    Mol = *mol(c.before, 2);
    rdmol();
    EXPECT_TRUE(same(Mol, *r));
  }
}

// What a link does to /Mol/ between its restore and its store; the record
// after the store is the /Mol/ the link leaves, byte for byte, which is
// what a whole write stores.
TEST(MolRec, TheStoreLeavesWhatAWholeWriteLeaves) {
  TestRwf rwf;
  auto addatom = [](int4 A) {
    Mol.IAn[A] = 8;
    Mol.AtmChg[A] = 8.0;
    Mol.C[A][0] = 1.5 + A;
    Mol.C[A][2] = -2.0;
    Mol.IAtTyp[A] = 7;
    Mol.AtmPCh[A] = 0.75;
  };
  const struct {
    const char* what;
    int4 n;
    std::function<void()> change;
  } cases[] = {
      {"new coordinates and counts", 5,
       [] {
         Mol.C[4][1] = 9.25;
         Mol.C[0][0] = -3.0;
         Mol.NBsUse = 17;
         Mol.NBasis = 18;
       }},
      {"two atoms more", 4,
       [&] {
         addatom(4);
         addatom(5);
         Mol.NAtoms = 6;
       }},
      {"the first atoms of an empty record", 0,
       [&] {
         addatom(0);
         Mol.NAtoms = 1;
       }},
      {"two atoms fewer, their words left as they were but one", 6,
       [] {
         Mol.NAtoms = 4;
         Mol.C[5][2] = 4.0;
         Mol.IAtTyp[5] = 3;
       }},
      {"the last atom of a full record", MaxAtoms, [] { Mol.AtmPCh[MaxAtoms - 1] = 2.5; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    xwrite(IRwMol, mol(c.n, 3).get(), MolWords);
    std::memset(static_cast<void*>(&Mol), 0, sizeof Mol);
    rdmol();
    c.change();
    wrmol();
    EXPECT_TRUE(same(*stored(), Mol));
  }
}

// The whole record where the used part is not to be trusted or not asked
// for: MORVA_MOLWHOLE=1, a count of atoms out of range, a record not yet
// there (the first store).  The word past the atoms shows which read it was.
TEST(MolRec, TheWholeRecordWhenAskedForOrWhenTheCountsAreOutOfRange) {
  TestRwf rwf;
  auto junk = mol(3, 4);
  junk->C[MaxAtoms - 1][2] = 7.5;
  xwrite(IRwMol, junk.get(), MolWords);
  std::memset(static_cast<void*>(&Mol), 0, sizeof Mol);
  rdmol();
  EXPECT_EQ(Mol.C[MaxAtoms - 1][2], 0.0);  // the used part alone
  setenv("MORVA_MOLWHOLE", "1", 1);
  rdmol();
  EXPECT_TRUE(same(Mol, *junk));
  Mol.C[MaxAtoms - 1][2] = 1.0;
  wrmol();
  EXPECT_TRUE(same(*stored(), Mol));
  unsetenv("MORVA_MOLWHOLE");

  for (int4 n : {-1, MaxAtoms + 1}) {
    SCOPED_TRACE(n);
    junk->NAtoms = n;
    xwrite(IRwMol, junk.get(), MolWords);
    std::memset(static_cast<void*>(&Mol), 0, sizeof Mol);
    rdmol();
    EXPECT_TRUE(same(Mol, *junk));
  }

  fileio(5, IRwMol, 0, nullptr, 0);
  Mol = *mol(2, 5);
  wrmol();
  ASSERT_EQ(itqry(IRwMol), MolWords);
  EXPECT_TRUE(same(*stored(), Mol));
}

}  // namespace
}  // namespace mrv
