/*
 * Checks that packing /B/ and unpacking it gives back the same record, word for word, for O-H
 * under 6-31G* with Cartesian and pure d and under STO-3G. It also checks that arrays whose
 * lengths do not fit their own NShell end the link.
 */
#include "util/basis/bpack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "morvane/basis.h"
#include "sys/stop.h"
#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "util/basis/basisset.h"

namespace mrv {
namespace {

class BPack : public DataDirs {};

// /B/ rebuilt from its two arrays is the same record, word for word, for a
// basis with sp, d and pure and Cartesian choices.
TEST_F(BPack, TheArraysRebuildTheRecord) {
  struct {
    const char* name;
    int ovr;
  } cases[] = {{"6-31G*", -1}, {"6-31G*", 0}, {"STO-3G", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(static_cast<void*>(&Mol), 0, sizeof Mol);
    Mol.NAtoms = 2;
    Mol.IAn[0] = 8;
    Mol.IAn[1] = 1;
    Mol.C[1][2] = 1.8;
    int purd = 0, purf = 0, n = 0;
    basisset(c.name, c.ovr, c.ovr, purd, purf, n);
    auto keep = std::make_unique<BRec>(B);
    std::vector<int4> bi;
    std::vector<real8> br;
    bpack(bi, br);
    EXPECT_EQ(static_cast<long>(bi.size()), bnint(B.NShell));
    EXPECT_EQ(static_cast<long>(br.size()), bnreal(B.NShell, bnprim()));
    // Filling /B/ with 0x5a first makes the memcmp catch any word that bunpack leaves unset. The
    // comparison also needs every word outside the arrays to have been zero after basisset.
    std::memset(static_cast<void*>(&B), 0x5a, sizeof B);
    bunpack(bi, br);
    EXPECT_EQ(std::memcmp(&B, keep.get(), sizeof B), 0);
  }
}

TEST(BPackBad, ArraysOfTheWrongLengthEndTheLink) {
  // NShell 2 needs bnint(2) = 18 integers, so four fail the length check.
  std::vector<int4> bi = {2, 1, 0, 0};
  std::vector<real8> br(10);
  EXPECT_NE(errcapt([&] { bunpack(bi, br); }).find("bunpack: the basis arrays do not describe a basis"),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
