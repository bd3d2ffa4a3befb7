// The relaxed density of a CIS state: the state's gradient assembled from
// its densities (the derivative integrals by central differences of the
// integrals at fixed densities) against NWChem's analytic CIS gradient and
// against differences of the state's energy; its relaxed dipole against
// differences of the energy in a field.
#include "util/scf/cisrlx.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/fock/jkfill.h"
#include "util/fock/prmraf.h"
#include "util/ints/interi.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using intfix::Mol3;

struct Case {
  const char* name;
  Mol3 mol;
  int ispin;         // 0 singlet, -1 triplet of a closed shell, 1 unrestricted
  int nfc = 0, nfv = 0;  // frozen core and frozen virtual orbitals
};

using scffix::moved;
using scffix::scf631;

// The state's energy: the SCF energy plus the lowest root of its kind over
// the window.
double ecis(const Mol3& M, const Case& C, const double* Field = nullptr) {
  const scffix::Scf w = scf631(M, Field);
  return w.E + scffix::lowcis(w, C.ispin, C.nfc, C.nfv).first;
}

// Jk: the Coulomb and exchange builds (null: direct).
CisRlx relax(const scffix::Scf& W, const Case& C, Eigen::VectorXd& X, const JkReq* Jk = nullptr) {
  X = scffix::lowcis(W, C.ispin, C.nfc, C.nfv).second;
  CisRlxIn in;
  in.ISpin = C.ispin;
  in.NBasis = W.N;
  in.NOA = W.NA, in.NVA = W.N - W.NA, in.NOB = W.NB, in.NVB = W.N - W.NB;
  in.NFC = C.nfc, in.NFV = C.nfv;
  in.CA = W.CA.data(), in.EA = W.EA.data(), in.CB = W.CB.data(), in.EB = W.EB.data();
  in.XA = X.data();
  in.XB = X.data() + static_cast<long>(W.NA - C.nfc) * (W.N - W.NA - C.nfv);
  in.Conv = 1.0e-10;
  if (Jk != nullptr) in.Jk = *Jk;
  in.Jk.IPurD = W.PurD;
  in.Jk.IPurF = W.PurF;
  in.Jk.Thr = 1.0e-16;
  return cisrlx(in);
}

Mat sq(const std::vector<double>& V, int N) { return Eigen::Map<const Mat>(V.data(), N, N); }

// sum (mn|ls) A_mn B_ls (Coulomb) or A_ml B_ns (exchange) over the full
// tensor of interi (s fastest).
double c2(const std::vector<double>& Eri, const Mat& A, const Mat& B, bool Exch) {
  const long n = A.rows();
  double s = 0.0;
  for (long m = 0; m < n; ++m)
    for (long nu = 0; nu < n; ++nu)
      for (long l = 0; l < n; ++l)
        for (long si = 0; si < n; ++si)
          s += Eri[((m * n + nu) * n + l) * n + si] * (Exch ? A(m, l) * B(nu, si) : A(m, nu) * B(l, si));
  return s;
}

// The energy expression whose coordinate derivative at fixed densities is
// the state's gradient (cisrlx.h), at the geometry in /Mol/ and /B/.
double lagr(const scffix::Scf& W, const CisRlx& R) {
  const int n = W.N;
  const intfix::OneE m = intfix::onee(W.PurD, W.PurF, n, intfix::H2O);
  const Mat S = intfix::unpack(m.S, n), H = intfix::unpack(m.T, n) - intfix::unpack(m.V, n);
  std::vector<double> eri(static_cast<size_t>(n) * n * n * n);
  interi(W.PurD, W.PurF, eri.data());
  const Mat pa = W.CA.leftCols(W.NA) * W.CA.leftCols(W.NA).transpose();
  const Mat pb = W.CB.leftCols(W.NB) * W.CB.leftCols(W.NB).transpose();
  const Mat ra = sq(R.PRA, n), rb = sq(R.PRB, n), da = sq(R.DA, n), db = sq(R.DB, n);
  const Mat pt = pa + pb, rt = ra + rb, dt = da + db;
  double e = scffix::enuc() + (H.cwiseProduct(pt + rt)).sum() - (S.cwiseProduct(sq(R.WA, n) + sq(R.WB, n))).sum();
  e += 0.5 * (c2(eri, pt, pt, false) - c2(eri, pa, pa, true) - c2(eri, pb, pb, true));
  e += c2(eri, rt, pt, false) - c2(eri, ra, pa, true) - c2(eri, rb, pb, true);
  e += c2(eri, dt, dt.transpose(), false) - c2(eri, da, da, true) - c2(eri, db, db, true);
  return e;
}

// The analytic gradient (9 words) from the densities at M: each derivative
// integral by central differences (1e-4 bohr) at fixed densities.
std::vector<double> anagrad(const Case& C, CisRlx& R) {
  const Mol3& M = C.mol;
  const scffix::Scf w = scf631(M);
  Eigen::VectorXd x;
  R = relax(w, C, x);
  std::vector<double> g(9);
  const double h = 1.0e-4;
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 3; ++k) {
      int pd = 1, pf = 1;
      intfix::basis(moved(M, a, k, h), "6-31G*", 1, pd, pf);
      const double ep = lagr(w, R);
      intfix::basis(moved(M, a, k, -h), "6-31G*", 1, pd, pf);
      const double em = lagr(w, R);
      g[3 * a + k] = (ep - em) / (2 * h);
    }
  int pd = 1, pf = 1;
  intfix::basis(M, "6-31G*", 1, pd, pf);
  return g;
}

// NWChem 7.0.2's CIS energies of water's first singlet (input: geometry
// units bohr noautoz nocenter noautosym, basis cartesian 6-31G*, dft with
// xc HFexch 1.0, convergence energy 1e-12, direct; tddft with cis, nroots
// 5, notriplet, target 1, thresh 1e-7, maxvecs 2000, and "freeze 1" for
// the frozen core; task tddft energy): the "Excited state energy" with O
// moved by +1e-3 and -1e-3 bohr in z, H1 in y, H1 in z.
const double NWAll[6] = {-75.658100186955, -75.657867317387, -75.658065975834,
                         -75.657901844330, -75.657925711744, -75.658042146672};
const double NWFrz[6] = {-75.658092857255, -75.657859988701, -75.658058642858,
                          -75.657894518935, -75.657918382808, -75.658034817229};

// The gradient of each state (water's first singlet and first triplet, the
// first state of the NH2 doublet; all orbitals, a frozen core, a frozen
// core and a frozen virtual orbital) against central differences of its
// energy over the same window (1e-3 bohr); water's singlet also against
// central differences of NWChem's energies above, the other atoms' words
// by the molecule's symmetry.  NWChem's analytic gradient of all orbitals
// (six decimals, its Z vector converged to 1e-4) lies within 7e-6 of
// these.
const Case States[] = {{"water singlet", scffix::CisWat, 0},
                       {"water triplet", scffix::CisWat, -1},
                       {"NH2 doublet", scffix::CisNH2, 1},
                       {"water singlet, frozen core", scffix::CisWat, 0, 1, 0},
                       {"NH2 doublet, frozen core", scffix::CisNH2, 1, 1, 0},
                       {"NH2 doublet, frozen core and virtual", scffix::CisNH2, 1, 1, 2}};

TEST(CisRlx, GradientAgainstEnergyDifferencesAndNWChem) {
  TestRwf rwf;
  for (const Case& c : States) {
    SCOPED_TRACE(c.name);
    CisRlx r;
    const std::vector<double> g = anagrad(c, r);
    EXPECT_TRUE(r.Res.Conv);
    // The coordinates the molecule's symmetry leaves free, and one it fixes.
    const double h = 1.0e-3;
    for (auto [a, k] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{1, 2}, std::pair{1, 0}}) {
      const double fd = (ecis(moved(c.mol, a, k, h), c) - ecis(moved(c.mol, a, k, -h), c)) / (2 * h);
      EXPECT_NEAR(g[3 * a + k], fd, 1e-6) << a << " " << k;
    }
    if (c.ispin == 0) {
      const double* e = c.nfc == 0 ? NWAll : NWFrz;
      const double oz = (e[0] - e[1]) / 2e-3, hy = (e[2] - e[3]) / 2e-3, hz = (e[4] - e[5]) / 2e-3;
      const double nw[9] = {0.0, 0.0, oz, 0.0, hy, hz, 0.0, -hy, hz};
      for (int k = 0; k < 9; ++k) EXPECT_NEAR(g[k], nw[k], 1e-6) << k;
    }
  }
}

// The relaxed dipole: the derivative of the state's energy by a uniform
// field F (h + F r) is the trace of r with the SCF and relaxed difference
// densities; against central differences (1e-4 au).
TEST(CisRlx, RelaxedDipoleAgainstFieldDifferences) {
  TestRwf rwf;
  const Case cases[] = {{"water singlet", scffix::CisWat, 0},
                        {"NH2 doublet", scffix::CisNH2, 1},
                        {"water singlet, frozen core", scffix::CisWat, 0, 1, 0},
                        {"NH2 doublet, frozen core and virtual", scffix::CisNH2, 1, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const scffix::Scf w = scf631(c.mol);
    Eigen::VectorXd x;
    const CisRlx r = relax(w, c, x);
    const auto dip = scffix::dipints(w.PurD, w.PurF, w.N);
    const Mat pt = w.CA.leftCols(w.NA) * w.CA.leftCols(w.NA).transpose() +
                   w.CB.leftCols(w.NB) * w.CB.leftCols(w.NB).transpose() + sq(r.PRA, w.N) + sq(r.PRB, w.N);
    const Mat pu = pt - sq(r.PRA, w.N) - sq(r.PRB, w.N) + sq(r.PUA, w.N) + sq(r.PUB, w.N);
    double worst = 0.0;
    for (int k = 0; k < 3; ++k) {
      double fp[3] = {0, 0, 0}, fm[3] = {0, 0, 0};
      fp[k] = 1.0e-4, fm[k] = -1.0e-4;
      const double fd = (ecis(c.mol, c, fp) - ecis(c.mol, c, fm)) / 2.0e-4;
      EXPECT_NEAR(pt.cwiseProduct(dip[k]).sum(), fd, 1e-6) << k;
      worst = std::max(worst, std::abs(pu.cwiseProduct(dip[k]).sum() - fd));
    }
    // The unrelaxed density alone misses the orbital response.
    EXPECT_GT(worst, 1e-3);
  }
}

// The builds from the forms in memory that the Davidson iteration holds
// (rfxfill): a closed shell's singlet from R1 (2J - K) and R3 alone, a
// triplet and an open shell from R1, R2 and R3, give the densities and the
// Z vector of the direct build, for every state of the gradient's table.
TEST(CisRlx, FromTheFormsInMemory) {
  TestRwf rwf;
  for (const Case& c : States) {
    SCOPED_TRACE(c.name);
    const scffix::Scf w = scf631(c.mol);
    Eigen::VectorXd x;
    const CisRlx d = relax(w, c, x);
    const int n6 = getnb6();
    const bool jmk = c.ispin == 0;
    const int nf = jmk ? 2 : 3;
    std::vector<double> mem(nf * rflen(-2, n6));
    JkHeld held;
    JkReq jk;
    real8 *r1 = nullptr, *r2 = nullptr, *r3 = nullptr;
    rfxfill(mem.data(), w.PurD, w.PurF, n6, nf, jmk, 1.0, false, held, r1, r2, r3);
    jk.Way = JkWay::InMem;
    jk.IForm = -2;
    jk.Cart = true;
    jk.R1 = r1, jk.R2 = r2, jk.R3 = r3;
    jk.RXFac = 1.0;
    const CisRlx m = relax(w, c, x, &jk);
    EXPECT_TRUE(m.Res.Conv);
    auto far = [](const std::vector<double>& A, const std::vector<double>& B) {
      double t = A.size() == B.size() ? 0.0 : 1.0;
      for (std::size_t k = 0; k < std::min(A.size(), B.size()); ++k) t = std::max(t, std::abs(A[k] - B[k]));
      return t;
    };
    EXPECT_LT(far(m.Z, d.Z), 1e-9);
    EXPECT_LT(far(m.PRA, d.PRA), 1e-9);
    EXPECT_LT(far(m.PRB, d.PRB), 1e-9);
    EXPECT_LT(far(m.WA, d.WA), 1e-9);
    EXPECT_LT(far(m.WB, d.WB), 1e-9);
    EXPECT_LT(far(m.DA, d.DA), 1e-12);
  }
}

// A window that leaves no excitation, and a frozen orbital as low as an
// active one, end the call with a message.
TEST(CisRlx, FrozenOrbitalsRefused) {
  TestRwf rwf;
  scffix::Scf w = scf631(scffix::CisWat);
  std::vector<double> x(static_cast<size_t>(w.NA) * w.N, 1.0);
  CisRlxIn in;
  in.NBasis = w.N;
  in.NOA = in.NOB = w.NA, in.NVA = in.NVB = w.N - w.NA;
  in.CA = in.CB = w.CA.data(), in.EA = in.EB = w.EA.data();
  in.XA = in.XB = x.data();
  in.Jk.IPurD = w.PurD, in.Jk.IPurF = w.PurF;
  in.NFC = w.NA;
  EXPECT_NE(errcapt([&] { cisrlx(in); }).find("leave no excitations"), std::string::npos);
  in.NFC = 1;
  w.EA(1) = w.EA(0);
  EXPECT_NE(errcapt([&] { cisrlx(in); }).find("have the same energy"), std::string::npos);
}

}  // namespace
}  // namespace mrv
