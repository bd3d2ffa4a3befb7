#include "dgfull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "testing/intfix.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

// The whole matrices of the MO integrals (FulMOI, FulMat) against those
// made of the products of the basis vectors (FulPM with CISAX, the
// products of the Davidson iteration): a closed shell's singlets and
// triplets and an open shell's block, each as A, A+B and A-B; water in
// 6-31G* (Cartesian d) and cc-pVDZ (pure d), orbitals of the core
// Hamiltonian; the open shell's beta set the alpha one turned in two
// occupied-virtual planes, one electron fewer.
TEST(DgFull, MatricesOfTheMOIntegralsEqualThoseOfTheProducts) {
  TestRwf rwf;
  struct Basis {
    const char* name;
    int ovr;
  };
  for (const Basis& b : {Basis{"6-31G*", 1}, Basis{"cc-pVDZ", 0}}) {
    SCOPED_TRACE(b.name);
    int purd = 0, purf = 0;
    const int n = intfix::basis(intfix::H2O, b.name, b.ovr, purd, purf);
    const intfix::CoreOrb c = intfix::coreorb(purd, purf, n, intfix::H2O);
    Eigen::MatrixXd cb = c.C;
    Eigen::VectorXd eb = c.e;
    for (int k = 0; k < 2; ++k) {
      const int i = 3 + k, a = 6 + 3 * k;
      const double t = 0.4 + 0.2 * k, cs = std::cos(t), sn = std::sin(t);
      const Eigen::VectorXd ci = cb.col(i), cv = cb.col(a);
      cb.col(i) = cs * ci + sn * cv;
      cb.col(a) = -sn * ci + cs * cv;
      eb(a) += 0.03 * (k + 1);
    }
    JkReq jk;
    jk.IPurD = purd;
    jk.IPurF = purf;
    jk.Thr = 1.0e-16;
    jk.NProc = 1;
    std::vector<real8> w(200000);
    for (int open : {0, 1}) {
      SCOPED_TRACE(open ? "open shell" : "closed shell");
      CISOrb o;
      o.N = n;
      o.NOccA = 5, o.NVirA = n - 5;
      o.NOccB = open ? 4 : 5, o.NVirB = n - o.NOccB;
      o.CA = c.C.data(), o.EA = c.e.data();
      o.CB = open ? cb.data() : c.C.data();
      o.EB = open ? eb.data() : c.e.data();
      const FulInt ints = FulMOI(o, open + 1, purd, purf);
      const wlen nova = wlen(o.NOccA) * o.NVirA, novb = wlen(o.NOccB) * o.NVirB;
      for (int4 sgn : open ? std::vector<int4>{0} : std::vector<int4>{1, -1})
        for (int kind : {0, 1, -1}) {
          SCOPED_TRACE("kind " + std::to_string(sgn) + ", matrix " + std::to_string(kind));
          const wlen m = sgn == 0 ? nova + novb : nova;
          std::vector<real8> mo(m * m), pr(m * m);
          FulMat(ints, o, kind, sgn, mo.data());
          FulPM(
              sgn, nova, novb, 7,
              [&](int NVec, const real8* X, real8* AX, real8* V, wlen LenV) {
                JkReq r = jk;
                r.X = V;
                r.MDV = LenV;
                CISAX(o, r, NVec, X, AX, 0, nullptr, kind);
              },
              pr.data(), w.data(), wlen(w.size()));
          real8 d = 0.0, big = 0.0;
          for (wlen k = 0; k < m * m; ++k) {
            d = std::max(d, std::abs(mo[k] - pr[k]));
            big = std::max(big, std::abs(pr[k]));
          }
          EXPECT_LT(d, 1e-10);
          EXPECT_GT(big, 0.1);
        }
    }
  }
}

}  // namespace
}  // namespace mrv
