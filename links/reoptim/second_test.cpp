#include "second.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The refusals before any orbital is touched, each with its message: a
// basis above the link's 256 functions, functions left out, complex
// orbitals, an instability record that does not fit the molecule, a
// vector shorter than its record.  Switch 6 is 1 (the link has taken the
// instability) and 524 is untouched.
TEST(Second, Refusals) {
  struct Case {
    int4 nbasis, nbsuse, nvec, cpx, vlen;
    const char* msg;
  };
  const Case cases[] = {
      {257, 257, 2, 0, 4, "at most 256 basis functions; this one has 257."},
      {4, 3, 2, 0, 4, "needs every basis function in use (NBsUse 3, NBasis 4)"},
      {4, 4, 2, 1, 4, "complex orbitals"},
      {4, 4, 5, 0, 10, "does not fit the molecule"},
      {4, 4, 2, 0, 1, "holds fewer than the 2 elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    TestRwf rwf;
    ilsw(3, IRwSw, 0);
    ilsw(1, 6, int4(2));
    std::memset(&Mol, 0, sizeof Mol);
    Mol.NBasis = c.nbasis;
    Mol.NBsUse = c.nbsuse;
    Mol.NAE = Mol.NBE = 1;
    // One occupied and NBasis - 1 virtual orbitals would be 3 per spin;
    // the counts name one of each.
    int4 w[12] = {c.nvec, 1, 1, 1, 1, 0, 0, c.cpx, 0, 0, 1, 0};
    fileio(1, -IRwInst, intowp(12), w, 0);
    std::vector<real8> v(c.vlen, 0.5), cmo(16, 1.0);
    fileio(1, -IRwInsV, wlen(v.size()), v.data(), 0);
    fileio(1, -IRwCA, wlen(16), cmo.data(), 0);
    const std::string out = errcapt([] { reorun(); });
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
    int4 sw6 = 0;
    ilsw(2, 6, sw6);
    EXPECT_EQ(sw6, 1);
    std::vector<real8> back(16);
    fileio(2, -IRwCA, wlen(16), back.data(), 0);
    EXPECT_EQ(back, cmo);
  }
}

}  // namespace
}  // namespace mrv
