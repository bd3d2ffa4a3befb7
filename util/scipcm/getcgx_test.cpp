#include "util/scipcm/getcgx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "testing/pcmsph.h"
#include "testing/testrwf.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"
#include "util/scipcm/getrfa.h"
#include "util/scipcm/srfker.h"

namespace mrv {
namespace {

const real8 Pi = std::acos(-1.0);

// Point charges inside a cavity: the "nuclei" and the "electrons".
struct Charges {
  std::vector<real8> cn, zn, ce, ze;  // positions (x, y, z each) and charges
};

class GetCGXTest : public DataDirs {
 protected:
  void SetUp() override {
    DataDirs::SetUp();
    conddf(573, lendat(1) + lencgx(2, 302));
  }
  // The solute's fields on the surface: FldSrf (set 1, and set 2 for Iscal
  // 2), EnSrf and VSrf, as the Fock step forms them.
  void fields(const SciSrf& S, const Charges& Q, int Iscal) {
    const int n = S.NPts;
    std::vector<real8> fn(10 * n, 0.0), fe(10 * n, 0.0);
    NucFld(n, S.XSrf.data(), static_cast<int4>(Q.zn.size()), Q.cn.data(), Q.zn.data(), fn.data());
    NucFld(n, S.XSrf.data(), static_cast<int4>(Q.ze.size()), Q.ce.data(), Q.ze.data(), fe.data());
    auto en = [&](const std::vector<real8>& f, int i) {
      return S.NrmSrf[i] * f[3 * n + i] + S.NrmSrf[n + i] * f[2 * n + i] + S.NrmSrf[2 * n + i] * f[n + i];
    };
    fld.assign(20 * n, 0.0), ens.assign(2 * n, 0.0), vs.assign(n, 0.0);
    for (int k = 0; k < 10 * n; ++k) {
      if (Iscal == 2)
        fld[k] = fe[k], fld[10 * n + k] = fn[k];
      else
        fld[k] = fe[k] + fn[k];
    }
    for (int i = 0; i < n; ++i) {
      ens[i] = Iscal == 2 ? en(fe, i) : en(fe, i) + en(fn, i);
      ens[n + i] = en(fn, i);
      vs[i] = fe[i] + fn[i];
    }
  }
  // GetCGX on S with the fields of Q; returns the solutions, with EPol =
  // 1/2 sum q V and the printed lines.
  SciSol run(const SciSrf& S, const Charges& Q, int Iscal, int IMem, real8 Eps, SciPar& Par, bool Same,
             int IPrint = 0) {
    fields(S, Q, Iscal);
    const int n = S.NPts;
    const wlen pos = lendat(1);
    std::vector<real8> a(std::max<wlen>(lenrfa(IMem, n), 1)), xt(3 * n), v(200000);
    SciSol sol;
    const real8 cdiel = 2 * Pi * (Eps + 1) / (Eps - 1), ccond = 2 * Pi;
    testing::internal::CaptureStdout();
    GetCGX(6, IPrint, S, ens.data(), fld.data(), vs.data(), cdiel, ccond, Iscal, IMem, a.data(), 1e-11, Par, Same, 573,
           pos, 1e-7, xt.data(), v.data(), v.size(), sol);
    out = testing::internal::GetCapturedStdout();
    epol = 0.0;
    for (int i = 0; i < n; ++i) epol += 0.5 * sol.QSrf[i] * vs[i];
    return sol;
  }
  TestRwf rwf;
  std::vector<real8> fld, ens, vs;
  real8 epol = 0.0;
  std::string out;
};

// The Born limit: a charge Q at the centre of a sphere of radius R gives
// the total surface charge -(1 - 1/eps) Q and the polarisation energy
// -(1/2)(1 - 1/eps) Q^2 / R, in every memory mode, and the charges are
// stored in record 573.
TEST_F(GetCGXTest, BornLimit) {
  const real8 cen[3] = {0.4, -0.3, 0.2}, r = 3.0, q = 1.7, eps = 78.39;
  const SciSrf s = pcmsph(302, r, cen);
  const Charges c{{cen[0], cen[1], cen[2]}, {q}, {}, {}};
  for (int imem = 0; imem <= 3; ++imem) {
    SCOPED_TRACE(imem);
    SciPar par;
    const wlen before = nfiles();
    const SciSol sol = run(s, c, 0, imem, eps, par, false);
    EXPECT_EQ(nfiles(), before);
    real8 sum = 0.0;
    for (real8 x : sol.QSrf) sum += x;
    EXPECT_NEAR(sum, -(1 - 1 / eps) * q, 1e-10);
    EXPECT_NEAR(epol, -0.5 * (1 - 1 / eps) * q * q / r, 1e-10);
    std::vector<real8> st(302);
    fileio(2, -573, 302, st.data(), lendat(1));
    EXPECT_EQ(st, sol.QSrf);
  }
}

// A charge off the centre: the energy approaches the series of the
// dielectric sphere, -(1/2) Q^2 sum_l (l+1)(eps-1)/((l+1)eps + l)
// d^(2l)/R^(2l+1), which the self terms of the surface decide.  The
// second step on the same surface starts from the stored solution, which
// it then needs only to confirm.
TEST_F(GetCGXTest, OffCentreChargeAndWarmStart) {
  const real8 cen[3] = {0, 0, 0}, r = 3.0, dd = 1.2, q = 1.0, eps = 4.0;
  const SciSrf s = pcmsph(302, r, cen);
  const Charges c{{0.3 * dd, -0.4 * dd, std::sqrt(0.75) * dd}, {q}, {}, {}};
  SciPar par;
  const SciSol a = run(s, c, 0, 1, eps, par, false, 1);
  real8 ref = 0.0;
  for (int l = 0; l < 200; ++l)
    ref -= 0.5 * q * q * (l + 1) * (eps - 1) / ((l + 1) * eps + l) * std::pow(dd, 2 * l) / std::pow(r, 2 * l + 1);
  EXPECT_NEAR(epol / ref, 1.0, 5e-5);
  const std::string first = out;
  const SciSol b = run(s, c, 0, 1, eps, par, true, 1);
  EXPECT_NE(out.find(" Using previous values as initial guesses in getcgx."), std::string::npos) << out;
  EXPECT_NE(out.find(" Subspace  1    1 passes.\n Subspace  2    1 passes.\n Solved q, omega"), std::string::npos)
      << out;
  EXPECT_EQ(first.find("Using previous"), std::string::npos);
  for (int i = 0; i < 302; ++i) {
    EXPECT_NEAR(b.QSrf[i], a.QSrf[i], 1e-12);
    EXPECT_NEAR(b.AdjA[i], a.AdjA[i], 1e-12);
  }
}

// Conductor-scaled charges in the conductor limit (eps very large), merging
// off: a nucleus at the centre and an electron off it, inside a sphere.
// The charges are those of a grounded sphere: the total is minus the
// enclosed charge, the energy is that of the image charges,
// (1/2) sum_ij q_i phi_j(r_i) with phi_j the potential of the image of
// charge j (-q_j R/d_j at R^2/d_j along its direction), and the charges
// cancel the potential of the solute on the surface.  Every memory mode
// gives the same; the warm start repeats it.
TEST_F(GetCGXTest, ConductorScaledChargesOfAGroundedSphere) {
  const real8 cen[3] = {0, 0, 0}, r = 3.0;
  const SciSrf s = pcmsph(302, r, cen);
  const Charges c{{0, 0, 0}, {3.0}, {0.8, 0.3, -0.5}, {-1.0}};
  // The image energy.
  real8 ref = 0.0;
  {
    const real8 pos[2][3] = {{0, 0, 0}, {0.8, 0.3, -0.5}}, qq[2] = {3.0, -1.0};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const real8 dj = std::sqrt(pos[j][0] * pos[j][0] + pos[j][1] * pos[j][1] + pos[j][2] * pos[j][2]);
        real8 phi;
        if (dj == 0.0) {
          phi = -qq[j] / r;
        } else {
          real8 d2 = 0.0;
          for (int k = 0; k < 3; ++k) {
            const real8 im = pos[j][k] * r * r / (dj * dj);
            d2 += (pos[i][k] - im) * (pos[i][k] - im);
          }
          phi = -qq[j] * r / dj / std::sqrt(d2);
        }
        ref += 0.5 * qq[i] * phi;
      }
  }
  std::vector<real8> q0;
  for (int imem = 0; imem <= 3; ++imem) {
    SCOPED_TRACE(imem);
    SciPar par;
    par.Merge = false;
    const wlen before = nfiles();
    const SciSol sol = run(s, c, 2, imem, 1e12, par, false);
    EXPECT_EQ(nfiles(), before);
    EXPECT_EQ(sol.NRed, 302);
    real8 sum = 0.0;
    for (real8 x : sol.QSrf) sum += x;
    EXPECT_NEAR(sum, -2.0, 1e-6);
    EXPECT_NEAR(epol / ref, 1.0, 5e-5);
    if (q0.empty()) q0 = sol.QSrf;
    for (int i = 0; i < 302; ++i) EXPECT_NEAR(sol.QSrf[i], q0[i], 1e-9);
  }
  // The first step solves for the scale factors to a looser criterion
  // (1e-6); a step that starts from the stored solutions solves to the
  // full one, and the next repeats it.
  SciPar par;
  par.Merge = false;
  const SciSol w1 = run(s, c, 2, 0, 1e12, par, true);
  const SciSol w2 = run(s, c, 2, 0, 1e12, par, true);
  for (int i = 0; i < 302; ++i) {
    EXPECT_NEAR(w1.QSrf[i], q0[i], 5e-6);
    EXPECT_NEAR(w2.QSrf[i], w1.QSrf[i], 1e-10);
  }
}

// Merging on a small sphere, whose points lie closer than the distance
// threshold: the pruned grid is smaller, every point is represented, and
// the grounded-sphere energy of a central charge, -Z^2/(2R), is kept.
TEST_F(GetCGXTest, MergedPoints) {
  const real8 cen[3] = {0, 0, 0}, r = 0.6, z = 1.0;
  const SciSrf s = pcmsph(302, r, cen);
  const Charges c{{0, 0, 0}, {z}, {0.1, 0, 0}, {-1e-3}};
  SciPar par;
  const SciSol sol = run(s, c, 2, 0, 1e12, par, false, 1);
  EXPECT_GT(sol.NRed, 100);
  EXPECT_LT(sol.NRed, 302);
  EXPECT_NE(out.find("      302 points reduced to " + fmtI(sol.NRed, 8) + ", PhiThr=0.030 PtThr=0.150"),
            std::string::npos)
      << out;
  // The solver's criteria from Thresh = 1e-11: LDim Thresh^2 / NRHS and
  // 10 Thresh / NRHS, for the scale factors of a first step at least 1e-6.
  EXPECT_NE(out.find(" Convergence criteria for subspace  1 =  1.51D-20 5.00D-11\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Convergence criteria for subspace  2 = " + fmtD(sol.NRed * 1e-22, 9, 2, 1) + " 1.00D-06\n"),
            std::string::npos)
      << out;
  real8 sum = 0.0;
  for (real8 x : sol.QSrf) sum += x;
  EXPECT_NEAR(sum, -(z - 1e-3), 1e-3);
  EXPECT_NEAR(epol / (-0.5 * z * z / r), 1.0, 3e-3);
}

// The failures of the charge solution, each with its scratch files gone:
// no nuclear field leaves the conductor factors without a value, and a
// self-potential factor that stays negative raises the pruning thresholds
// until they give up.
TEST_F(GetCGXTest, FailuresReleaseTheScratchFiles) {
  const real8 cen[3] = {0, 0, 0};
  const SciSrf s = pcmsph(50, 2.0, cen);
  SciPar par;
  const wlen before = nfiles();
  std::string o = errcapt([&] {
    const Charges c{{0, 0, 0}, {0.0}, {0.3, 0, 0}, {-1.0}};
    fields(s, c, 2);
    std::vector<real8> xt(150), v(50000);
    SciSol sol;
    GetCGX(6, 0, s, ens.data(), fld.data(), vs.data(), 2 * Pi * 79.39 / 77.39, 2 * Pi, 2, 0, nullptr, 1e-11, par,
           false, 573, 9, 1e-7, xt.data(), v.data(), v.size(), sol);
  });
  EXPECT_NE(o.find("Surface Problems in SciFoc"), std::string::npos) << o;
  EXPECT_EQ(nfiles(), before);
  o = errcapt([&] {
    const Charges c{{0, 0, 0}, {2.0}, {0.3, 0, 0}, {-1.0}};
    fields(s, c, 2);
    for (int i = 0; i < 50; ++i) fld[500 + i] = -fld[500 + i];  // the nuclear potential of the wrong sign
    std::vector<real8> xt(150), v(50000);
    SciSol sol;
    GetCGX(6, 1, s, ens.data(), fld.data(), vs.data(), 2 * Pi * 79.39 / 77.39, 2 * Pi, 2, 0, nullptr, 1e-11, par,
           false, 573, 9, 1e-7, xt.data(), v.data(), v.size(), sol);
  });
  EXPECT_NE(o.find(" Found negative SFact. Re-pruning solvent surface grid."), std::string::npos);
  EXPECT_NE(o.find(" Could not find pruning parameters that gave all +ve SFacts.\n PtThr: *****  PhiThr: "),
            std::string::npos)
      << o.substr(o.size() > 400 ? o.size() - 400 : 0);
  EXPECT_NE(o.find("Something wrong with solvent grid."), std::string::npos);
  EXPECT_GT(par.PtThr, 30.0);
  EXPECT_EQ(nfiles(), before);
  SciSol sol;
  EXPECT_NE(errcapt([&] {
              GetCGX(6, 0, s, nullptr, nullptr, nullptr, 1.0, 1.0, 1, 0, nullptr, 1e-11, par, false, 573, 9, 1e-7,
                     nullptr, nullptr, 0, sol);
            }).find("Illegal Iscal in GetCGX"),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
