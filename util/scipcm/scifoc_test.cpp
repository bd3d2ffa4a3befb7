#include "util/scipcm/scifoc.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdio>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/datadirs.h"
#include "testing/molbas.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/ints/intst.h"
#include "util/rwf/bnpack.h"
#include "util/ints/denbas.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

const int4 Z[3] = {8, 1, 1};
const real8 Chg[3] = {8.0, 1.0, 1.0};
const real8 C[9] = {0.0, 0.0, 0.222593, 0.0, 1.427624, -0.890370, 0.0, -1.427624, -0.890370};

// Water 6-31G* (Cartesian d) and the density of the five lowest orbitals
// of H = T - V: a molecular density that decays as a real one does.
std::vector<real8> coreden(int& NB) {
  NB = molbas(3, Z, C, "6-31G*");
  const long ntt = long(NB) * (NB + 1) / 2;
  std::vector<real8> s(ntt), t(ntt), v(ntt);
  intst(1, 1, s.data(), t.data());
  intv(1, 1, 3, Chg, C, v.data());
  Eigen::MatrixXd S(NB, NB), H(NB, NB);
  for (int i = 0, k = 0; i < NB; ++i)
    for (int j = 0; j <= i; ++j, ++k) {
      S(i, j) = S(j, i) = s[k];
      H(i, j) = H(j, i) = t[k] - v[k];
    }
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(H, S);
  const Eigen::MatrixXd Co = es.eigenvectors().leftCols(5);
  const Eigen::MatrixXd P = 2.0 * Co * Co.transpose();
  std::vector<real8> p;
  for (int i = 0; i < NB; ++i)
    for (int j = 0; j <= i; ++j) p.push_back(P(i, j));
  return p;
}

class SciFocTest : public DataDirs {
 protected:
  TestRwf rwf;
  int nb = 0;
  std::vector<real8> P0 = coreden(nb);

  SciPar par(int4 ISurf, int4 Iscal) {
    SciPar p;
    p.epsi = 78.39;
    p.ISurf = ISurf;
    p.Iscal = Iscal;
    if (ISurf == 3) p.IOrig = {1, 2, 3};
    return p;
  }
  // The reaction field of density P: the surface rebuilt, the charges and
  // the Fock term.
  SciFocOut rf(const std::vector<real8>& P, int4 ISurf, int4 Iscal, int4 IMem, std::vector<real8>& F,
               int4* NPts = nullptr, real8 Thr = 1e-14, const SciSrf* Fixed = nullptr, bool Warm = false) {
    SciPar p = par(ISurf, Iscal);
    p.Merge = !Warm;
    const SciSrf s = Fixed ? *Fixed : SCISrf(0, false, 3, C, Chg, nb, P.data(), p, 1e-12, 4000000);
    if (NPts) *NPts = s.NPts;
    if (!Warm) conddf(IRwPCM, lendat(p.NOrig()) + lencgx(Iscal, s.NPts));
    F.assign(long(nb) * (nb + 1) / 2, 0.0);
    testing::internal::CaptureStdout();
    SciFocOut o = SciFoc(0, false, Iscal, p.epsi, 3, Chg, C, nb, P.data(), s, p, IMem, Thr, Warm, IRwPCM,
                         lendat(p.NOrig()), true, F.data(), 4000000);
    testing::internal::GetCapturedStdout();
    return o;
  }
};

// The Fock term is the derivative of W = 2 EPol = sum q V with the surface,
// its charges and the energy all rebuilt: at P +- h dP the slope of W is
// tr(FockRF dP) (off-diagonal elements twice).
TEST_F(SciFocTest, FockTermIsTheSlopeOfTheEnergy) {
  const long ntt = long(nb) * (nb + 1) / 2;
  std::vector<real8> dP(ntt);
  for (int i = 0, k = 0; i < nb; ++i)
    for (int j = 0; j <= i; ++j, ++k) dP[k] = 0.02 * std::cos(1.3 * i + 0.7 * j) * (i == j ? 1.0 : 0.5);
  for (auto [isurf, iscal] : {std::pair{2, 0}, std::pair{3, 0}, std::pair{2, 2}}) {
    SCOPED_TRACE(std::to_string(isurf) + " " + std::to_string(iscal));
    std::vector<real8> F, Fx;
    // The scaled charges unmerged and from the stored solutions (merging
    // jumps with the potentials; a first step solves the scale factors to
    // 1e-6 only).
    const bool warm = iscal == 2;
    rf(P0, isurf, iscal, 2, F);
    rf(P0, isurf, iscal, 2, F, nullptr, 1e-14, nullptr, warm);
    real8 slope = 0.0;
    for (int i = 0, k = 0; i < nb; ++i)
      for (int j = 0; j <= i; ++j, ++k) slope += (i == j ? 1.0 : 2.0) * F[k] * dP[k];
    int4 n0 = 0;
    rf(P0, isurf, iscal, 2, Fx, &n0, 1e-14, nullptr, warm);
    // Central differences at h and h/2, their h^2 error extrapolated away.
    auto cd = [&](real8 h) {
      std::vector<real8> Pp(P0), Pm(P0);
      for (long k = 0; k < ntt; ++k) Pp[k] += h * dP[k], Pm[k] -= h * dP[k];
      int4 np = 0, nm = 0;
      const real8 wp = 2.0 * rf(Pp, isurf, iscal, 2, Fx, &np, 1e-14, nullptr, warm).EPol;
      const real8 wm = 2.0 * rf(Pm, isurf, iscal, 2, Fx, &nm, 1e-14, nullptr, warm).EPol;
      EXPECT_EQ(np, n0);
      EXPECT_EQ(nm, n0);
      return (wp - wm) / (2 * h);
    };
    const real8 fd = (4.0 * cd(5e-5) - cd(1e-4)) / 3.0;
    EXPECT_NEAR(fd / slope, 1.0, 1e-6) << slope << " " << fd;
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// Every memory mode of the coupling matrices gives the same energy and
// Fock term; the flux check passes (the flux of the nuclear field is the
// nuclear charge within its margin, the charge the flux of the solute's
// field; the job test checks them closely on water's SCF density),
// and record 1562 holds 12 NPts + 2 words (19 NPts + 2 with scaling) that
// begin with NPts, ISurf and Iscal.
TEST_F(SciFocTest, MemoryModesFluxAndSurfaceRecord) {
  for (int4 iscal : {0, 2}) {
    SCOPED_TRACE(iscal);
    std::vector<real8> F0, F;
    int4 np = 0;
    // The scale factors of a first step are solved to 1e-6 only: the
    // modes are compared on steps that start from the stored solutions,
    // refined once before (a step from the 1e-6 start stops at its
    // criterion, and the ill-conditioned scaled system leaves 1e-8 of the
    // Fock term between that and a start already on it).
    const bool warm = iscal == 2;
    rf(P0, 2, iscal, 0, F0, &np, 1e-13);
    if (warm) rf(P0, 2, iscal, 0, F0, &np, 1e-13, nullptr, warm);
    const SciFocOut o0 = rf(P0, 2, iscal, 0, F0, &np, 1e-13, nullptr, warm);
    EXPECT_NEAR(o0.Fnuc, 10.0, 1.0);
    EXPECT_NEAR(o0.Qraw, o0.Fsol, 1e-2);
    EXPECT_LT(o0.EPol, 0.0);
    for (int4 imem : {1, 2, 3}) {
      const SciFocOut o = rf(P0, 2, iscal, imem, F, nullptr, 1e-13, nullptr, warm);
      EXPECT_NEAR(o.EPol, o0.EPol, 1e-9) << imem;
      real8 d = 0.0;
      for (size_t k = 0; k < F.size(); ++k) d = std::max(d, std::abs(F[k] - F0[k]));
      EXPECT_LT(d, 1e-8) << imem;
    }
    ASSERT_EQ(itqry(IRwSrf), lenSrf(iscal, np));
    EXPECT_EQ(lenSrf(iscal, np), (iscal == 2 ? 19 : 12) * np + 2);
    real8 w[2];
    fileio(2, -IRwSrf, wlen(2), w, 0);
    int4 a, b;
    bnupak(&w[0], a, b);
    EXPECT_EQ(a, np);
    EXPECT_EQ(b, 2);
    bnupak(&w[1], a, b);
    EXPECT_EQ(a, iscal);
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// On a surface held fixed the charges and dipoles alone are the slope of W
// (the adjoint vectors of the charge equations), with the unscaled charges
// and with the conductor-scaled ones (close points not merged: merging
// jumps with the potentials; the solutions started from the stored ones,
// which the solver then takes to its full accuracy).
TEST_F(SciFocTest, ChargesAndDipolesAreTheSlopeOnAFixedSurface) {
  const long ntt = long(nb) * (nb + 1) / 2;
  std::vector<real8> dP(ntt);
  for (int i = 0, k = 0; i < nb; ++i)
    for (int j = 0; j <= i; ++j, ++k) dP[k] = 0.02 * std::sin(0.9 * i + 1.7 * j) * (i == j ? 1.0 : 0.5);
  for (int4 iscal : {0, 2}) {
    SCOPED_TRACE(iscal);
    SciPar p = par(2, iscal);
    const SciSrf s = SCISrf(0, false, 3, C, Chg, nb, P0.data(), p, 1e-12, 4000000);
    std::vector<real8> F, Fx;
    rf(P0, 2, iscal, 2, F, nullptr, 1e-14, &s);
    const SciFocOut o = rf(P0, 2, iscal, 2, F, nullptr, 1e-14, &s, true);
    // The matrix of the charges and of the dipoles along the normals alone.
    const long n = s.NPts;
    std::vector<real8> xt(3 * n), qd(4 * n), M(ntt, 0.0);
    for (long k = 0; k < n; ++k) {
      for (int d = 0; d < 3; ++d) xt[3 * k + d] = s.XSrf[d * n + k];
      qd[k] = o.Sol.QSrf[k] - (iscal == 2 ? o.Sol.AlX[k] : 0.0);
      const real8 m = o.Sol.AdjA[k] - (iscal == 2 ? o.Sol.AdjB[k] : 0.0);
      for (int d = 0; d < 3; ++d) qd[(d + 1) * n + k] = m * s.NrmSrf[d * n + k];
    }
    denbas(6, 220, nb, nullptr, static_cast<int4>(n), xt.data(), qd.data(), M.data(), 0.0);
    real8 slope = 0.0;
    for (int i = 0, k = 0; i < nb; ++i)
      for (int j = 0; j <= i; ++j, ++k) slope += (i == j ? 1.0 : 2.0) * M[k] * dP[k];
    auto cd = [&](real8 h) {
      std::vector<real8> Pp(P0), Pm(P0);
      for (long k = 0; k < ntt; ++k) Pp[k] += h * dP[k], Pm[k] -= h * dP[k];
      return (rf(Pp, 2, iscal, 2, Fx, nullptr, 1e-14, &s, true).EPol -
              rf(Pm, 2, iscal, 2, Fx, nullptr, 1e-14, &s, true).EPol) /
             h;
    };
    // The charges come from an iterative solver, whose residual (about
    // 1e-12 of EPol, more for the ill-conditioned scaled system) enters a
    // difference divided by h: steps of 1e-4 leave noise of 1e-6 of the
    // slope, and which side of the tolerance it falls depends on rounding
    // (it moved with the order of the sums of the point passes).  On a
    // fixed surface W is quadratic in P for the unscaled charges (central
    // differences exact at any h) and smooth for the scaled ones: steps of
    // 4e-3 and 2e-3 keep the noise below 1e-8 and the h^4 error of the
    // extrapolation below 1e-7.
    const real8 fd = (4.0 * cd(2e-3) - cd(4e-3)) / 3.0;
    EXPECT_NEAR(fd / slope, 1.0, 1e-6) << slope << " " << fd;
  }
}

}  // namespace
}  // namespace mrv
