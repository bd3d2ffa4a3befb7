// Link 302 as a program: started the way the link before it starts it (the
// memory and the seven job files on its command line), on a read-write file
// laid out as the molecule input and the basis step leave it, with link 401
// after it in the route.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "stvfix.h"
#include "testing/linkstep.h"
#include "testing/runprog.h"
#include "util/molecule/phycon.h"
#include "util/ints/intst.h"
#include "util/ints/intvel.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"

namespace mrv {
namespace {

using namespace stvfix;

class Run302 : public Stv {
 protected:
  // The job files of a job step whose links 101 and 301 have run, with the
  // route 302 (options Opts), 401.
  // Later: the links after 401.
  void job(const std::vector<Atom>& At, const char* Basis, std::vector<std::pair<int, int>> Opts,
           const std::vector<int4>& Later = {}) {
    molecule(At, Basis);
    stepfiles(dir);
    std::vector<RouteEntry> r(2);
    r[0].link = 302;
    for (auto [n, v] : Opts) r[0].iop[n - 1] = v;
    r[1].link = 401;
    for (int4 l : Later) r.emplace_back().link = l;
    steprte(r);
  }

  // Runs l302.exe in the job directory; returns its exit status and output.
  int run302(std::string& Out) { return runlink(dir, 302, Out); }
};

// H2 with its atoms 0.05 bohr apart in 6-31G**: one function goes, and the
// guess of link 401 is built on the nine that remain.
TEST_F(Run302, NearlyDependentBasisRunsOnThroughTheGuess) {
  job(HClose, "6-31G**", {});
  std::string out;
  ASSERT_EQ(run302(out), 0) << out;
  EXPECT_NE(out.find(" NBasis=    10 RedAO= T  NBF=    10\n NBsUse=     9 1.00D-04 NBFU=     9\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Normal termination"), std::string::npos) << out;
  xread(IRwMol, &Mol, MolWords);
  EXPECT_EQ(Mol.NBsUse, 9);
  EXPECT_EQ(itqry(IRwX), 90);
  EXPECT_LT(orterr(10, 9, rec(IRwS), rec(IRwX)), 1e-9);
  // The guess: nine orbitals of ten functions, orthonormal over S.
  EXPECT_EQ(itqry(IRwCA), 90);
  EXPECT_LT(orterr(10, 9, rec(IRwS), rec(IRwCA)), 1e-9);
}

// The same basis on a route with MP2 (links 802 and 901 after the SCF):
// the transformation works over the whole basis, so the link ends at once
// with the reason, the dropped function said before it, not after the SCF.
TEST_F(Run302, DroppedFunctionsEndARouteWithMP2AtOnce) {
  job(HClose, "6-31G**", {}, {502, 802, 901});
  std::string out;
  ASSERT_EQ(run302(out), 1) << out;
  const std::size_t drop = out.find("      1 of the    10 basis functions dropped as linearly dependent");
  const std::size_t why =
      out.find(" MP2 cannot use this basis: the check of linear dependence removed 1 of its 10 functions, and the "
               "transformation of the integrals works over the whole basis.  A basis set with fewer diffuse "
               "functions, or a lower threshold of the check (IOp(302/59=N)), keeps it whole.\n");
  ASSERT_NE(drop, std::string::npos) << out;
  ASSERT_NE(why, std::string::npos) << out;
  EXPECT_LT(drop, why);
  EXPECT_NE(out.find("Error termination"), std::string::npos) << out;
}

// An error end of the link: the message (after the NDO line for NDO), the
// status, nothing written and no next link.
TEST_F(Run302, FeatureNotProvidedEndsTheJobStep) {
  struct Case {
    int iop, val;
    const char* said;
  };
  const Case cases[] = {
      {23, 1, "\n The IOp(23)=1 step (zaph) is not provided.\n"},
      {41, 100000,
       "\n Do NDO one and two-electron integrals.\n Generate CNDO/2  integrals.\n Error:  NBasis=   7 but NBZDO=   "
       "6.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    job(H2O, "STO-3G", {{c.iop, c.val}});
    std::string out;
    EXPECT_EQ(run302(out), 1) << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    EXPECT_NE(out.find("Error termination"), std::string::npos) << out;
    EXPECT_EQ(itqry(IRwS), 0);
    EXPECT_EQ(itqry(IRwCA), 0);
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  }
}

// IOp(44) = 1 (the CIS keyword) stores the dipole integrals x, y, z of the
// integral layer in 518, 3 NTT words, and the velocity-form and magnetic
// integrals in 572, 6 NTT words; without it neither is written.
TEST_F(Run302, DipoleIntegralsOnRequest) {
  for (int iop44 : {0, 1}) {
    SCOPED_TRACE(iop44);
    job(H2O, "6-31G*", {{44, iop44}});
    std::string out;
    ASSERT_EQ(run302(out), 0) << out;
    xread(IRwMol, &Mol, MolWords);
    const long ntt = long(Mol.NBasis) * (Mol.NBasis + 1) / 2;
    if (iop44 == 0) {
      EXPECT_EQ(itqry(IRwDip), 0);
      EXPECT_EQ(itqry(IRwVel), 0);
    } else {
      ASSERT_EQ(itqry(IRwDip), 3 * ntt);
      int4 purd = 0, purf = 0;
      ilsw(2, 2, purd);
      ilsw(2, 16, purf);
      std::vector<double> d(3 * ntt);
      intdip(purd, purf, d.data());
      EXPECT_EQ(rec(IRwDip), d);
      ASSERT_EQ(itqry(IRwVel), 6 * ntt);
      std::vector<double> v(6 * ntt);
      intvel(purd, purf, v.data());
      EXPECT_EQ(rec(IRwVel), v);
    }
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
    int4 zero = 0;
    ilsw(3, IRwSw, zero);
  }
}

}  // namespace
}  // namespace mrv
