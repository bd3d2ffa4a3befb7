#include "dagdft.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <vector>

#include "testing/intfix.h"
#include "testing/jkcase.h"
#include "util/ints/interi.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

// With the whole of exact exchange the determinant energies of the
// one-electron and Coulomb-exchange parts are Hartree-Fock's: for
// orbitals of the core Hamiltonian of water in 6-31G* (not an SCF, so
// that the orbital energies are the Fock matrix's diagonal of the
// determinant), E(i->a) - E(ref) = F(a,a) - F(i,i) - (aa|ii) + (ai|ia) of
// the excited spin, the integrals formed here from all the two-electron
// integrals; the AO route adds (aa|ii) - (ai|ia), leaving F(a,a) - F(i,i).
// A closed shell and an open one (5 alpha, 4 beta electrons in the same
// orbitals), with and without one frozen occupied and virtual orbital.
TEST(DagDFT, DeterminantEnergiesWithExactExchange) {
  int purd = 0, purf = 0;
  const int n = jkcase::water(purd, purf);
  std::vector<double> eri(long(n) * n * n * n);
  interi(purd, purf, eri.data());
  const intfix::CoreOrb o = intfix::coreorb(purd, purf, n, intfix::H2O);
  const intfix::OneE m = intfix::onee(purd, purf, n, intfix::H2O);
  std::vector<double> h(m.T.size());
  for (std::size_t k = 0; k < h.size(); ++k) h[k] = m.T[k] + m.V[k];
  const Mat hm = intfix::unpack(h, n), c = o.C;
  // (pp|qq) and (pq|qp) of orbitals p, q.
  Mat jpq(n, n), kpq(n, n);
  for (int q = 0; q < n; ++q) {
    const intfix::JKRef r = intfix::jkref(eri, c.col(q) * c.col(q).transpose());
    for (int p = 0; p < n; ++p) jpq(p, q) = c.col(p).dot(r.J * c.col(p)), kpq(p, q) = c.col(p).dot(r.K * c.col(p));
  }
  auto jk = [&](int p, int q, bool ex) { return ex ? kpq(p, q) : jpq(p, q); };
  struct Case {
    int nae, nbe, nfrzo, nfrzv, intmod;
  };
  for (const Case cs : {Case{5, 5, 0, 0, 0}, Case{5, 5, 0, 0, 1}, Case{5, 4, 0, 0, 0}, Case{5, 4, 1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << cs.nae << " " << cs.nbe << " frozen " << cs.nfrzo << " IntMod " << cs.intmod);
    DagSet s;
    s.IOpCl = cs.nae == cs.nbe ? 0 : 1;
    s.IntMod = cs.intmod;
    s.NAE = cs.nae, s.NBE = cs.nbe, s.NFrzO = cs.nfrzo, s.NFrzV = cs.nfrzv;
    // The window: every orbital (the frozen pairs excluded inside it).
    s.NOccA = cs.nae, s.NVirA = n - cs.nae, s.NOccB = cs.nbe, s.NVirB = n - cs.nbe;
    s.NBasis = n, s.NMO = n;
    s.CA = c.data(), s.CB = c.data();
    JkReq base;
    base.IPurD = purd, base.IPurF = purf;
    std::vector<double> da(long(s.NOccA) * s.NVirA, 0.0), db(long(s.NOccB) * s.NVirB, 0.0);
    double eref = 0.0, erefb = 0.0;
    DagD1E(s.NAE, s.NBE, s.NFrzO, s.NFrzV, s.NOccA, s.NVirA, n, s.CA, s.CB, h.data(), h.data(), 1.5, eref, da.data());
    DagD1E(s.NBE, s.NAE, s.NFrzO, s.NFrzV, s.NOccB, s.NVirB, n, s.CB, s.CA, h.data(), h.data(), 1.5, erefb,
           db.data());
    EXPECT_NEAR(erefb, eref, 1e-12);
    DagDF3(s, 1.0, base, eref, da.data(), db.data());
    for (int sp = 0; sp < 2; ++sp) {
      const int nocc = sp == 0 ? cs.nae : cs.nbe, nvir = n - nocc;
      const std::vector<double>& dg = sp == 0 ? da : db;
      // The Fock diagonal of this spin.
      auto fock = [&](int p) {
        double f = c.col(p).dot(hm * c.col(p));
        for (int j = 0; j < cs.nae; ++j) f += jk(p, j, false) - (sp == 0 ? jk(p, j, true) : 0.0);
        for (int j = 0; j < cs.nbe; ++j) f += jk(p, j, false) - (sp == 1 ? jk(p, j, true) : 0.0);
        return f;
      };
      for (int i = cs.nfrzo; i < nocc; ++i)
        for (int a = nocc; a < n - cs.nfrzv; ++a) {
          double want = fock(a) - fock(i);
          if (cs.intmod != 1) want += -jk(a, i, false) + jk(a, i, true);
          EXPECT_NEAR(dg[long(i) * nvir + a - nocc] - eref, want, 1e-9) << sp << " " << i << " " << a;
        }
      // The frozen pairs keep what they had.
      if (cs.nfrzo > 0) { EXPECT_EQ(dg[0], 0.0); }
    }
  }
}

}  // namespace
}  // namespace mrv
