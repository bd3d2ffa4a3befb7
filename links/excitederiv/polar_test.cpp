// The polarizability of a CIS state from link 1014's field derivatives
// (every phase over the records of water 6-31G*'s first singlet and of the
// NH2 doublet's first state, as link 914 leaves them) against central
// differences of the state's relaxed dipole in a uniform field.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <string>
#include <vector>

#include "cissec.h"
#include "exdfix.h"
#include "morvane/recnums.h"
#include "secfix.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/ints/interi.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cisrlx.h"
#include "util/scf/cphf.h"
#include "util/scf/densto.h"
#include "util/scf/iniorb.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using namespace exdfix;

// One state at one field: the SCF, its lowest CIS vector, the relaxation and the excitation
// energy.
struct State {
  scffix::Scf w;
  Eigen::VectorXd x;
  CisRlx r;
  double om = 0.0;
};

// F is the uniform field; null means no field.
State state(const intfix::Mol3& M, int ISpin, const double* F = nullptr) {
  State s;
  s.w = scffix::scf631(M, F);
  const auto lc = scffix::lowcis(s.w, ISpin);
  s.om = lc.first;
  s.x = lc.second;
  const scffix::Scf& w = s.w;
  CisRlxIn in;
  in.ISpin = ISpin;
  in.NBasis = w.N;
  in.NOA = w.NA, in.NVA = w.N - w.NA, in.NOB = w.NB, in.NVB = w.N - w.NB;
  in.CA = w.CA.data(), in.EA = w.EA.data(), in.CB = w.CB.data(), in.EB = w.EB.data();
  in.XA = s.x.data();
  // The beta part starts after the alpha block of NA*(N-NA) amplitudes.
  in.XB = s.x.data() + long(w.NA) * (w.N - w.NA);
  in.Conv = 1.0e-10;
  in.Jk.IPurD = w.PurD, in.Jk.IPurF = w.PurF, in.Jk.Thr = 1.0e-16;
  s.r = cisrlx(in);
  return s;
}

// Copies a column-major N by N vector into a matrix.
Mat sqmat(const std::vector<double>& V, int N) { return Eigen::Map<const Mat>(V.data(), N, N); }

// The relaxed density of both spins (SCF part included).
Mat prel(const State& S) {
  const scffix::Scf& w = S.w;
  return w.CA.leftCols(w.NA) * w.CA.leftCols(w.NA).transpose() + w.CB.leftCols(w.NB) * w.CB.leftCols(w.NB).transpose() +
         sqmat(S.r.PRA, w.N) + sqmat(S.r.PRB, w.N);
}

TEST(CisSecPolar, PolarizabilityAgainstFieldDifferencesOfTheRelaxedDipole) {
  struct Case {
    const char* name;
    intfix::Mol3 mol;
    int ispin;
  };
  for (const Case& c : {Case{"water singlet", scffix::CisWat, 0}, Case{"NH2 doublet", scffix::CisNH2, 1}}) {
    SCOPED_TRACE(c.name);
    TestRwf rwf;
    const State st = state(c.mol, c.ispin);
    const scffix::Scf& w = st.w;
    // The doublet runs unrestricted (IUnres 1), and the water singlet closed shell.
    const int n = w.N, iu = c.ispin == 1 ? 1 : 0;
    const long n2 = long(n) * n, ntt = long(n) * (n + 1) / 2;
    int pd = 1, pf = 1;
    intfix::basis(c.mol, "6-31G*", 1, pd, pf);
    IOp = IOpRec{};
    IOp(13) = 10;
    Mol.NAE = w.NA, Mol.NBE = w.NB, Mol.NBasis = n, Mol.NBsUse = n;
    ilsw(3, 0, 0);
    ilsw(1, 1, iu);
    ilsw(1, 2, pd);
    ilsw(1, 16, pf);
    xwrite(IRwCA, w.CA.data(), n2);
    xwrite(IRwCB, w.CB.data(), n2);
    std::vector<double> e(2 * n);
    // Orbital energies are stored alpha then beta, N words each.
    for (int k = 0; k < n; ++k) e[k] = w.EA(k), e[n + k] = w.EB(k);
    xwrite(IRwEig, e.data(), 2 * n);
    const intfix::OneE oe = intfix::onee(pd, pf, n, c.mol);
    xwrite(IRwS, oe.S.data(), ntt);
    const auto dip = scffix::dipints(pd, pf, n);
    std::vector<double> d518;
    for (int k = 0; k < 3; ++k)
      for (double v : pk(dip[k])) d518.push_back(v);
    xwrite(IRwDip, d518.data(), 3 * ntt);
    std::vector<double> e501(47, 0.0);
    e501[31] = w.E, e501[24] = w.E + st.om;
    xwrite(IRwEn, e501.data(), 47);
    ldorb(iu, 0, 0, w.NA, w.NB, n, n);
    // The vector as link 914 stores it, its state file, 667 and density 6.
    const int na = w.NA, nb = w.NB, nva = n - na, nvb = n - nb;
    // For a closed shell the alpha amplitudes serve both spins.
    Eigen::VectorXd va = st.x.head(long(na) * nva), vb = iu == 1 ? Eigen::VectorXd(st.x.tail(long(nb) * nvb)) : va;
    // Closed shell only: the vector is divided by sqrt 2 and the same block is stored for both
    // spins.
    if (iu == 0) va /= std::sqrt(2.0), vb = va;
    xwrite(IRwCISA, va.data(), va.size());
    xwrite(IRwCISB, vb.data(), vb.size());
    SecFix::state633(3, {0});
    {
      std::vector<double> eri(n2 * n2);
      const Mat ta = Eigen::Map<const Mat>(va.data(), nva, na), tb = Eigen::Map<const Mat>(vb.data(), nvb, nb);
      // The AO forms of each spin's amplitudes, occupied-to-virtual through the orbitals.
      const Mat da = w.CA.leftCols(na) * ta.transpose() * w.CA.rightCols(nva).transpose();
      const Mat db = w.CB.leftCols(nb) * tb.transpose() * w.CB.rightCols(nvb).transpose();
      Mat dd(n, 2 * n), j(n, 2 * n), k(n, 2 * n);
      dd.leftCols(n) = da, dd.rightCols(n) = db;
      // Two densities, alpha and beta side by side, give J and K for each.
      scffix::jkmats(pd, pf, 2, dd.data(), JkNon, j.data(), k.data());
      const Mat jt = j.leftCols(n) + j.rightCols(n);
      std::vector<double> g(jt.data(), jt.data() + n2);
      // k(q % n, q / n) walks the left n columns in column-major order, so alpha's K is
      // subtracted.
      for (long q = 0; q < n2; ++q) g[q] -= k(q % n, q / n);
      if (iu == 1) {
        const Mat gb = jt - k.rightCols(n);
        g.insert(g.end(), gb.data(), gb.data() + n2);
      }
      xwrite(IRwCAO, g.data(), long(g.size()));
    }
    {
      const Mat pa = w.CA.leftCols(na) * w.CA.leftCols(na).transpose(), pb = w.CB.leftCols(nb) * w.CB.leftCols(nb).transpose();
      std::vector<double> p6;
      if (iu == 1) {
        // Unrestricted: alpha and beta triangles, each with its relaxation; a closed shell stores
        // only the total.
        p6 = pk(pa + sqmat(st.r.PRA, n));
        for (double v : pk(pb + sqmat(st.r.PRB, n))) p6.push_back(v);
      } else {
        p6 = pk(pa + pb + sqmat(st.r.PRA, n) + sqmat(st.r.PRB, n));
      }
      densto(6, IRwGDn, 6, 0, wlen(p6.size()), p6.data(), nullptr, 0);
    }
    std::vector<double> x(8000000);
    SecCtx sc;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(secsetup(sc, x.data(), long(x.size())));
    // Phases 0 through 19 run in turn on the records written above.
    secphases(sc, x.data(), long(x.size()), 0, 19);
    const std::string out = testing::internal::GetCapturedStdout();
    // The three messages must appear in this order and next to each other.
    EXPECT_NE(out.find(" Interchange theorem applied.\n Incrementing Polarizabilities\n Polarizability of the excited state"),
              std::string::npos)
        << out;
    std::vector<double> p619(itqry(IRwPrp));
    fileio(2, -IRwPrp, long(p619.size()), p619.data(), 0);
    const double* pol = p619.data() + 3 * 9 + 4;
    // The polarizability -d^2E/dF_k dF_l = -d tr(P r_k)/dF_l: central
    // differences of the relaxed dipole's electronic part at h and 2h,
    // combined (error of order h^4).
    const double h = 1.0e-4;
    const auto dp = [&](int L, double H) {
      double fp[3] = {0, 0, 0}, fm[3] = {0, 0, 0};
      fp[L] = H, fm[L] = -H;
      return Mat((prel(state(c.mol, c.ispin, fp)) - prel(state(c.mol, c.ispin, fm))) / (2 * H));
    };
    for (int l = 0; l < 3; ++l) {
      // (4 D(h) - D(2h))/3 cancels the h^2 terms of the two central differences.
      const Mat d = (4.0 * dp(l, h) - dp(l, 2 * h)) / 3.0;
      for (int k = l; k < 3; ++k) {
        // pol is a packed lower triangle; for example, k = 2 and l = 1 give word 4.
        EXPECT_NEAR(pol[k * (k + 1) / 2 + l], -d.cwiseProduct(dip[k]).sum(), 1e-4) << k << " " << l;
      }
    }
  }
}

}  // namespace
}  // namespace mrv
