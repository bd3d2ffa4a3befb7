// The orbital response against central differences of the SCF orbitals
// themselves: C U against (C(+h) - C(-h)) / 2h, for a field (the SCF of
// h + F r) and for nuclear coordinates (the derivative matrices at fixed
// orbitals by differences of S and of the Fock matrix of the fixed
// densities), closed shell and unrestricted.
#include "util/scf/cpmo.h"

#include "morvane/recnums.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cmodrv.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using intfix::Mol3;

using scffix::moved;
using scffix::scf631;

// S and the Fock matrices of the fixed AO densities Pa, Pb at M.
struct SF {
  Mat S, FA, FB;
};
SF sfmat(const Mol3& M, const Mat& Pa, const Mat& Pb) {
  int pd = 1, pf = 1;
  const int n = intfix::basis(M, "6-31G*", 1, pd, pf);
  const intfix::OneE m = intfix::onee(pd, pf, n, M);
  const auto [fa, fb] = scffix::fockab(pd, pf, intfix::unpack(m.T, n) - intfix::unpack(m.V, n), Pa, Pb);
  return {intfix::unpack(m.S, n), fa, fb};
}

// The orbitals at +-h, their columns' signs matched to C0 (overlap S0).
Mat dcfd1(const Mat& C0, const Mat& S0, const Mat& Cp, const Mat& Cm, double H) {
  Mat p = Cp, m = Cm;
  for (long q = 0; q < C0.cols(); ++q) {
    if ((C0.col(q).transpose() * S0 * p.col(q))(0) < 0) p.col(q) *= -1.0;
    if ((C0.col(q).transpose() * S0 * m.col(q))(0) < 0) m.col(q) *= -1.0;
  }
  return (p - m) / (2 * H);
}

// The derivative of the orbitals in the MO basis, C0^T S0 dC, from central
// differences at h and 2h combined (Richardson): the pairs of close
// orbitals rotate fast, and plain differences would carry their curvature.
// Both spins: the alpha result then the beta one.
template <class F>
std::pair<Mat, Mat> dufd(const scffix::Scf& W, const Mat& S0, double H, F Scf) {
  const scffix::Scf p1 = Scf(H), m1 = Scf(-H), p2 = Scf(2 * H), m2 = Scf(-2 * H);
  const auto one = [&](const Mat& C0, const Mat& Cp1, const Mat& Cm1, const Mat& Cp2, const Mat& Cm2) {
    const Mat d1 = dcfd1(C0, S0, Cp1, Cm1, H), d2 = dcfd1(C0, S0, Cp2, Cm2, 2 * H);
    return Mat(C0.transpose() * S0 * (4.0 * d1 - d2) / 3.0);
  };
  return {one(W.CA, p1.CA, m1.CA, p2.CA, m2.CA), one(W.CB, p1.CB, m1.CB, p2.CB, m2.CB)};
}

// The largest difference relative to the size of the element (1 at least).
double relerr(const Mat& A, const Mat& B) {
  return ((A - B).array() / (A.cwiseAbs().array().max(1.0))).abs().maxCoeff();
}

struct CpCase {
  const char* name;
  Mol3 mol;
  int ispin;
};

CpMoIn input(const scffix::Scf& W, int ISpin, int NDeg) {
  CpMoIn in;
  in.ISpin = ISpin;
  in.NBasis = W.N;
  in.NMO = W.N;
  in.NOA = W.NA, in.NOB = W.NB;
  in.CA = W.CA.data(), in.CB = W.CB.data(), in.EA = W.EA.data(), in.EB = W.EB.data();
  in.NDeg = NDeg;
  in.Conv = 1.0e-10;
  in.Jk.IPurD = W.PurD;
  in.Jk.IPurF = W.PurF;
  in.Jk.Thr = 1.0e-16;
  return in;
}

TEST(CpMo, FieldResponseAgainstOrbitalDifferences) {
  TestRwf rwf;
  for (const CpCase& c : {CpCase{"water", scffix::CisWat, 0}, CpCase{"NH2 doublet", scffix::CisNH2, 1}}) {
    SCOPED_TRACE(c.name);
    const scffix::Scf w = scf631(c.mol);
    const int n = w.N;
    const auto r = scffix::dipints(w.PurD, w.PurF, n);
    std::vector<double> fa(3 * n * n), fb(3 * n * n);
    for (int k = 0; k < 3; ++k) {
      Eigen::Map<Mat>(fa.data() + k * n * n, n, n) = w.CA.transpose() * r[k] * w.CA;
      Eigen::Map<Mat>(fb.data() + k * n * n, n, n) = w.CB.transpose() * r[k] * w.CB;
    }
    CpMoIn in = input(w, c.ispin, 3);
    in.FxA = fa.data(), in.FxB = fb.data();
    std::vector<double> ua(3 * n * n), ub(3 * n * n);
    const CpRes res = cpmo(in, ua.data(), ub.data());
    EXPECT_TRUE(res.Conv);
    int pd = 1, pf = 1;
    intfix::basis(c.mol, "6-31G*", 1, pd, pf);
    const Mat s0 = intfix::unpack(intfix::onee(pd, pf, n, c.mol).S, n);
    for (int k = 0; k < 3; ++k) {
      const auto fd = dufd(w, s0, 1.0e-4, [&](double H) {
        double f[3] = {0, 0, 0};
        f[k] = H;
        return scf631(c.mol, f);
      });
      EXPECT_LT(relerr(Eigen::Map<const Mat>(ua.data() + k * n * n, n, n), fd.first), 1e-5) << k;
      if (c.ispin == 1) {
        EXPECT_LT(relerr(Eigen::Map<const Mat>(ub.data() + k * n * n, n, n), fd.second), 1e-5) << k;
      }
    }
  }
}

TEST(CpMo, NuclearResponseAgainstOrbitalDifferences) {
  TestRwf rwf;
  for (const CpCase& c : {CpCase{"water", scffix::CisWat, 0}, CpCase{"NH2 doublet", scffix::CisNH2, 1}}) {
    SCOPED_TRACE(c.name);
    const scffix::Scf w = scf631(c.mol);
    const int n = w.N;
    const Mat pa = w.CA.leftCols(w.NA) * w.CA.leftCols(w.NA).transpose();
    const Mat pb = w.CB.leftCols(w.NB) * w.CB.leftCols(w.NB).transpose();
    // Two coordinates the molecule's symmetry leaves free and one it fixes.
    const std::pair<int, int> co[3] = {{0, 2}, {1, 1}, {1, 0}};
    std::vector<double> fa(3 * n * n), fb(3 * n * n), sa(3 * n * n), sb(3 * n * n);
    const double h = 1.0e-4;
    for (int x = 0; x < 3; ++x) {
      // Differences at h and 2h combined: near-degenerate pairs divide the
      // error of the derivative matrices by their small energy gap.
      SF at[4];
      const double st[4] = {h, -h, 2 * h, -2 * h};
      for (int k = 0; k < 4; ++k) at[k] = sfmat(moved(c.mol, co[x].first, co[x].second, st[k]), pa, pb);
      const auto der = [&](Mat SF::*Mem) {
        return Mat((8.0 * (at[0].*Mem - at[1].*Mem) - (at[2].*Mem - at[3].*Mem)) / (12 * h));
      };
      const Mat sx = der(&SF::S), fxa = der(&SF::FA), fxb = der(&SF::FB);
      Eigen::Map<Mat>(sa.data() + x * n * n, n, n) = w.CA.transpose() * sx * w.CA;
      Eigen::Map<Mat>(sb.data() + x * n * n, n, n) = w.CB.transpose() * sx * w.CB;
      Eigen::Map<Mat>(fa.data() + x * n * n, n, n) = w.CA.transpose() * fxa * w.CA;
      Eigen::Map<Mat>(fb.data() + x * n * n, n, n) = w.CB.transpose() * fxb * w.CB;
    }
    int pd = 1, pf = 1;
    intfix::basis(c.mol, "6-31G*", 1, pd, pf);
    CpMoIn in = input(w, c.ispin, 3);
    in.FxA = fa.data(), in.FxB = fb.data(), in.SxA = sa.data(), in.SxB = sb.data();
    std::vector<double> ua(3 * n * n), ub(3 * n * n), u1(3 * n * n), u1b(3 * n * n);
    EXPECT_TRUE(cpmo(in, ua.data(), ub.data()).Conv);
    in.IOrbTp = 1;
    cpmo(in, u1.data(), u1b.data());
    const Mat s0 = intfix::unpack(intfix::onee(pd, pf, n, c.mol).S, n);
    for (int x = 0; x < 3; ++x) {
      const auto fd = dufd(w, s0, 1.0e-4, [&](double H) { return scf631(moved(c.mol, co[x].first, co[x].second, H)); });
      const Mat u = Eigen::Map<const Mat>(ua.data() + x * n * n, n, n);
      EXPECT_LT(relerr(u, fd.first), 1e-5) << x;
      // Orthonormality, U + U^T = -Sx, whatever the formalism.
      const Mat sx = Eigen::Map<const Mat>(sa.data() + x * n * n, n, n);
      const Mat un = Eigen::Map<const Mat>(u1.data() + x * n * n, n, n);
      EXPECT_LT((u + u.transpose() + sx).cwiseAbs().maxCoeff(), 1e-12);
      EXPECT_LT((un + un.transpose() + sx).cwiseAbs().maxCoeff(), 1e-12);
      // The non-canonical formalism differs only within the blocks: the
      // occupied-virtual rotations, and so the density, are the same.
      EXPECT_LT((un - u).bottomLeftCorner(n - w.NA, w.NA).cwiseAbs().maxCoeff(), 1e-12);
      if (c.ispin == 1) {
        const Mat ubm = Eigen::Map<const Mat>(ub.data() + x * n * n, n, n);
        EXPECT_LT(relerr(ubm, fd.second), 1e-5) << x;
      }
    }
    intfix::basis(c.mol, "6-31G*", 1, pd, pf);
  }
}

// The records of link 1014's phase 0: the field response of 591 gives the
// SCF's polarizability (against differences of its dipole in a field), the
// derivative coefficients (IFCx) of the nuclear degrees give the derivative
// of the SCF density (against its differences), closed shell and
// unrestricted.
TEST(CpMo, RecordsOfPhaseZero) {
  TestRwf rwf;
  for (const CpCase& c : {CpCase{"water", scffix::CisWat, 0}, CpCase{"NH2 doublet", scffix::CisNH2, 1}}) {
    SCOPED_TRACE(c.name);
    const scffix::Scf w = scf631(c.mol);
    const int n = w.N;
    const long ntt = long(n) * (n + 1) / 2;
    const Mat pa = w.CA.leftCols(w.NA) * w.CA.leftCols(w.NA).transpose();
    const Mat pb = w.CB.leftCols(w.NB) * w.CB.leftCols(w.NB).transpose();
    std::vector<double> e(2 * n), d(3 * ntt), sx(9 * ntt), fx(18 * ntt);
    for (int k = 0; k < n; ++k) e[k] = w.EA(k), e[n + k] = w.EB(k);
    const double h = 1.0e-4;
    for (int x = 0; x < 9; ++x) {
      const SF p = sfmat(moved(c.mol, x / 3, x % 3, h), pa, pb), m = sfmat(moved(c.mol, x / 3, x % 3, -h), pa, pb);
      intfix::pack((p.S - m.S) / (2 * h), sx.data() + x * ntt);
      intfix::pack((p.FA - m.FA) / (2 * h), fx.data() + x * ntt);
      intfix::pack((p.FB - m.FB) / (2 * h), fx.data() + (9 + x) * ntt);
    }
    int pd = 1, pf = 1;
    intfix::basis(c.mol, "6-31G*", 1, pd, pf);
    intdip(pd, pf, d.data());
    xwrite(IRwEig, e.data(), 2 * n);
    xwrite(IRwCA, w.CA.data(), long(n) * n);
    xwrite(IRwCB, w.CB.data(), long(n) * n);
    xwrite(IRwDip, d.data(), 3 * ntt);
    xwrite(IRwSx, sx.data(), 9 * ntt);
    xwrite(IRwFx, fx.data(), (c.ispin == 1 ? 18 : 9) * ntt);
    const int nsp = c.ispin == 1 ? 2 : 1;
    CmoArgs a;
    a.IUnres = c.ispin;
    a.NFld = 3, a.NNuc = 9;
    a.NAE = w.NA, a.NBE = w.NB, a.NBasis = n, a.NBsUse = n;
    a.IFCx = igetrw(long(nsp) * 12 * n * n, 0);
    a.Conv = 1.0e-10;
    a.Jk.IPurD = pd, a.Jk.IPurF = pf, a.Jk.Thr = 1.0e-16;
    cmodrv(a);
    // Field: d mu_k / dF_l = -sum over spins of 2 sum_ai r^k_ai U^l_ai.
    std::vector<double> u(itqry(IRwUai));
    ASSERT_EQ(long(u.size()), 12L * (long(w.NA) * (n - w.NA) + (nsp == 2 ? long(w.NB) * (n - w.NB) : 0)));
    fileio(2, -IRwUai, long(u.size()), u.data(), 0);
    const auto r = scffix::dipints(pd, pf, n);
    const auto mu = [&](const double* F) {
      const scffix::Scf s = scf631(c.mol, F);
      const Mat p =
          s.CA.leftCols(s.NA) * s.CA.leftCols(s.NA).transpose() + s.CB.leftCols(s.NB) * s.CB.leftCols(s.NB).transpose();
      return std::vector<double>{-p.cwiseProduct(r[0]).sum(), -p.cwiseProduct(r[1]).sum(), -p.cwiseProduct(r[2]).sum()};
    };
    for (int l = 0; l < 3; ++l) {
      double fp[3] = {0, 0, 0}, fm[3] = {0, 0, 0};
      fp[l] = 1.0e-4, fm[l] = -1.0e-4;
      const auto mp = mu(fp), mm = mu(fm);
      for (int k = 0; k < 3; ++k) {
        double an = 0.0;
        for (int s = 0; s < 2; ++s) {
          const Mat& cs = s == 0 || nsp == 1 ? w.CA : w.CB;
          const int o = s == 0 || nsp == 1 ? w.NA : w.NB, v = n - o;
          const Mat rk = cs.rightCols(v).transpose() * r[k] * cs.leftCols(o);
          const long so = s == 0 || nsp == 1 ? 0 : 12L * w.NA * (n - w.NA);
          for (int i = 0; i < o; ++i)
            for (int b = 0; b < v; ++b) an -= 2.0 * rk(b, i) * u[so + l * long(o) * v + b + long(v) * i];
        }
        EXPECT_NEAR(an, (mp[k] - mm[k]) / 2.0e-4, 1e-6) << k << " " << l;
      }
    }
    // Nuclear: dP/dx = sum over spins of Cx_o Co^T + Co Cx_o^T.
    std::vector<double> cx(long(nsp) * 12 * n * n);
    fileio(2, -a.IFCx, long(cx.size()), cx.data(), 0);
    for (int x : {2, 4, 3}) {
      Mat an = Mat::Zero(n, n);
      for (int s = 0; s < 2; ++s) {
        const Mat& cs = s == 0 || nsp == 1 ? w.CA : w.CB;
        const int o = s == 0 || nsp == 1 ? w.NA : w.NB;
        const Mat cxo =
            Eigen::Map<const Mat>(cx.data() + ((nsp == 2 ? s : 0) * 12 + 3 + x) * long(n) * n, n, n).leftCols(o);
        an += cxo * cs.leftCols(o).transpose() + cs.leftCols(o) * cxo.transpose();
      }
      const auto den = [&](double H) {
        const scffix::Scf s = scf631(moved(c.mol, x / 3, x % 3, H));
        return Mat(s.CA.leftCols(s.NA) * s.CA.leftCols(s.NA).transpose() +
                   s.CB.leftCols(s.NB) * s.CB.leftCols(s.NB).transpose());
      };
      EXPECT_LT((an - (den(h) - den(-h)) / (2 * h)).cwiseAbs().maxCoeff(), 1e-6) << x;
    }
    // 592 and 593: the derivatives of each spin's SCF density and
    // energy-weighted density (a closed shell's totals) against their
    // differences, in a field and along nuclear coordinates.
    std::vector<double> dp(long(nsp) * 12 * ntt), dw(dp.size());
    ASSERT_EQ(itqry(IRwDPx), long(dp.size()));
    ASSERT_EQ(itqry(IRwDWx), long(dw.size()));
    fileio(2, -IRwDPx, long(dp.size()), dp.data(), 0);
    fileio(2, -IRwDWx, long(dw.size()), dw.data(), 0);
    const auto pw = [&](const scffix::Scf& S, int Sp) {
      const Mat& cs = Sp == 0 ? S.CA : S.CB;
      const Eigen::VectorXd& es = Sp == 0 ? S.EA : S.EB;
      const int o = Sp == 0 ? S.NA : S.NB;
      const double f = nsp == 1 ? 2.0 : 1.0;
      return std::pair<Mat, Mat>{f * cs.leftCols(o) * cs.leftCols(o).transpose(),
                                 f * cs.leftCols(o) * es.head(o).asDiagonal() * cs.leftCols(o).transpose()};
    };
    for (int d : {0, 2, 5, 7, 6}) {
      const auto at = [&](double H) {
        if (d < 3) {
          double f[3] = {0, 0, 0};
          f[d] = H;
          return scf631(c.mol, f);
        }
        return scf631(moved(c.mol, (d - 3) / 3, (d - 3) % 3, H));
      };
      const scffix::Scf p = at(h), m = at(-h);
      for (int s = 0; s < nsp; ++s) {
        const auto [pp, wp] = pw(p, s);
        const auto [pm, wm] = pw(m, s);
        const long k = (long(s) * 12 + d) * ntt;
        EXPECT_LT((intfix::unpack(std::vector<double>(dp.data() + k, dp.data() + k + ntt), n) - (pp - pm) / (2 * h)).cwiseAbs().maxCoeff(), 1e-6) << d << s;
        EXPECT_LT((intfix::unpack(std::vector<double>(dw.data() + k, dw.data() + k + ntt), n) - (wp - wm) / (2 * h)).cwiseAbs().maxCoeff(), 1e-6) << d << s;
      }
    }
    intfix::basis(c.mol, "6-31G*", 1, pd, pf);
  }
}

}  // namespace
}  // namespace mrv
