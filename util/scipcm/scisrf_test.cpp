#include "util/scipcm/scisrf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "util/scipcm/srfker.h"

namespace mrv {
namespace {

const real8 SrfPi = std::acos(-1.0);

// /B/ with one normalised s Gaussian of exponent Alpha on each of the N
// centres C; the density matrix P = Occ times the unit matrix (packed)
// makes the density sum_a Occ (2 Alpha/pi)^(3/2) exp(-2 Alpha |r - C_a|^2).
std::vector<real8> gauss(int N, const real8* C, real8 Alpha, real8 Occ) {
  std::memset(&B, 0, sizeof B);
  B.NShell = N;
  for (int s = 1; s <= N; ++s) {
    B.ShellT(s) = 0;
    B.ShellN(s) = 1;
    B.ShellA(s) = s;
    B.JAn(s) = s;
    B.EXX(s) = Alpha;
    B.CC(s) = 1.0;
    B.CN(s) = std::pow(2.0 * Alpha / SrfPi, 0.75);
    B.ShellX(s) = C[3 * s - 3], B.ShellY(s) = C[3 * s - 2], B.ShellZ(s) = C[3 * s - 1];
    B.AOS(s) = B.AOS(MaxShl + s) = s;
  }
  std::vector<real8> p(N * (N + 1) / 2, 0.0);
  for (int s = 1; s <= N; ++s) p[s * (s + 1) / 2 - 1] = Occ;
  return p;
}

class SciSrfTest : public DataDirs {};

constexpr real8 Alpha = 0.5, Occ = 2.0;
// The radius where Occ (2 Alpha/pi)^(3/2) exp(-2 Alpha r^2) = Rho0.
real8 radius(real8 Rho0) { return std::sqrt(std::log(Occ * std::pow(2 * Alpha / SrfPi, 1.5) / Rho0) / (2 * Alpha)); }

// A spherical density (one atom): with one origin at the centre of charge
// and with the nucleus as origin, every point lies at the radius r0 where
// the density is RhoIso (the search leaves it at most its last step,
// 0.1/2^17 bohr, outside), the normals are radial, the area is 4 pi r0^2
// and the volume (4/3) pi r0^3; every point belongs to origin 1.
TEST_F(SciSrfTest, SphericalDensityGivesTheSphereOfItsIsodensityRadius) {
  const real8 c[3] = {0.3, -0.2, 0.5}, z = 2.0;
  const std::vector<real8> p = gauss(1, c, Alpha, Occ);
  const real8 r0 = radius(0.0004);
  for (int isurf : {2, 3}) {
    SCOPED_TRACE(isurf);
    SciPar par;
    par.epsi = 78.39;
    par.ISurf = isurf;
    par.IOrig = {1};
    testing::internal::CaptureStdout();
    const SciSrf s = SCISrf(0, true, 1, c, &z, 1, p.data(), par, 1e-10, 1000000);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(s.NPts, 302);
    const real8 step = 0.1 / std::pow(2.0, 17);
    for (int k = 0; k < s.NPts; ++k) {
      real8 v[3], r = 0.0;
      for (int d = 0; d < 3; ++d) v[d] = s.XSrf[d * 302 + k] - c[d], r += v[d] * v[d];
      r = std::sqrt(r);
      EXPECT_GE(r, r0 - 1e-12);
      EXPECT_LE(r, r0 + step);
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(s.NrmSrf[d * 302 + k], v[d] / r, 1e-12);
      EXPECT_EQ(s.IOrgP[k], 1);
      EXPECT_GT(s.DSelf[k], 0.0);
      EXPECT_LT(s.DSelf[k], 0.5);
    }
    EXPECT_NEAR(s.Area / (4 * SrfPi * r0 * r0), 1.0, 1e-6);
    EXPECT_NEAR(s.Vol / (4.0 / 3.0 * SrfPi * r0 * r0 * r0), 1.0, 1e-6);
    EXPECT_NE(out.find(" Total number of cavity surface points =    302"), std::string::npos) << out;
    EXPECT_NE(out.find(isurf == 2 ? " All intersections with cavity surface found"
                                  : " Intersections with cavity surface found from nucleus    1"),
              std::string::npos)
        << out;
  }
}

// Two atoms far apart: two spheres, each origin keeping its own side; two
// atoms close together: one surface, the same from the centre of charge
// as from the two nuclei with Becke's partition, and the flux of the
// nuclear field through it is 4 pi times the nuclear charge (Gauss).
TEST_F(SciSrfTest, TwoCentres) {
  const real8 r0 = radius(0.0004);
  {
    const real8 c[6] = {0, 0, 0, 0, 0, 40.0}, z[2] = {1.0, 1.0};
    const std::vector<real8> p = gauss(2, c, Alpha, Occ);
    SciPar par;
    par.IOrig = {1, 2};
    const SciSrf s = SCISrf(0, false, 2, c, z, 2, p.data(), par, 1e-10, 1000000);
    EXPECT_EQ(s.NPts, 2 * 302);
    EXPECT_NEAR(s.Area / (8 * SrfPi * r0 * r0), 1.0, 1e-5);
    EXPECT_NEAR(s.Vol / (8.0 / 3.0 * SrfPi * r0 * r0 * r0), 1.0, 1e-5);
    for (int k = 0; k < s.NPts; ++k) EXPECT_EQ(s.IOrgP[k], s.XSrf[2 * s.NPts + k] < 20.0 ? 1 : 2);
  }
  const real8 c[6] = {0, 0, -0.8, 0, 0, 0.8}, z[2] = {1.0, 1.0};
  const std::vector<real8> p = gauss(2, c, Alpha, Occ);
  SciPar one, two;
  one.ISurf = 2;
  two.IOrig = {1, 2};
  const SciSrf s1 = SCISrf(0, false, 2, c, z, 2, p.data(), one, 1e-10, 1000000);
  const SciSrf s2 = SCISrf(0, false, 2, c, z, 2, p.data(), two, 1e-10, 1000000);
  EXPECT_EQ(s1.NPts, 302);
  EXPECT_LT(s2.NPts, 2 * 302);
  EXPECT_NEAR(s2.Area / s1.Area, 1.0, 1e-6);
  EXPECT_NEAR(s2.Vol / s1.Vol, 1.0, 2e-6);
  for (const SciSrf* s : {&s1, &s2}) {
    const int n = s->NPts;
    std::vector<real8> f(10 * n, 0.0);
    NucFld(n, s->XSrf.data(), 2, c, z, f.data());
    real8 flux = 0.0;
    for (int k = 0; k < n; ++k) {
      const real8 en = s->NrmSrf[k] * f[3 * n + k] + s->NrmSrf[n + k] * f[2 * n + k] + s->NrmSrf[2 * n + k] * f[n + k];
      flux += s->WSrf[k] * en;
    }
    EXPECT_NEAR(flux / (4 * SrfPi), 2.0, 1e-5);
  }
}

TEST_F(SciSrfTest, FailuresEndTheLink) {
  const real8 c[3] = {0, 0, 0}, z = 1.0;
  const std::vector<real8> p = gauss(1, c, Alpha, Occ);
  SciPar par;
  par.IOrig = {1};
  par.RhoIso = 1.0;  // above the density at the nucleus
  EXPECT_NE(errcapt([&] { SCISrf(0, false, 1, c, &z, 1, p.data(), par, 1e-10, 1000000); })
                .find(" A solvent integration origin lies outside the cavity!"),
            std::string::npos);
  // A gradient tangent to the ray, or none, leaves no area element.
  const real8 f[3] = {1.0, 0.0, 0.0}, aw = 0.1;
  for (const std::vector<real8>& g : {std::vector<real8>{0, 1, 0}, std::vector<real8>{0, 0, 0}}) {
    SciSrf s;
    EXPECT_NE(errcapt([&] { SrfSto(1, c, 1, f, &aw, g.data(), s); }).find("Surface Problems in SciFoc"),
              std::string::npos);
  }
  // Not one point beside the kernel's reserve.
  real8 rho = 0.0;
  const std::string out = errcapt([&] { DoRhGr(0, 3, 1, 1, 1, 1e-10, c, p.data(), &rho, 1, nullptr, 1, nullptr, 100009); });
  EXPECT_NE(out.find(" MDV=      100009 ISafe=  100000 Len1=      10 NBasis=    1 L12= 1 1 NTot=     1"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Out of space in DoRhGr."), std::string::npos);
}

// Batches of a few points give what one batch gives, each at its rows.
TEST_F(SciSrfTest, DensityInBatches) {
  const real8 c[6] = {0, 0, -0.8, 0.3, 0, 0.8};
  const std::vector<real8> p = gauss(2, c, 0.7, 1.0);
  const int n = 7, ld = 9;
  std::vector<real8> x(3 * ld);
  for (int k = 0; k < n; ++k) x[k] = 0.1 * k, x[ld + k] = -0.2 * k + 0.3, x[2 * ld + k] = 0.05 * k * k - 0.4;
  std::vector<real8> r1(n), g1(3 * ld), h1(6 * ld), r2(n), g2(3 * ld), h2(6 * ld);
  DoRhGr(0, 3, n, ld, 2, 1e-10, x.data(), p.data(), r1.data(), ld, g1.data(), ld, h1.data(), 1000000);
  DoRhGr(0, 3, n, ld, 2, 1e-10, x.data(), p.data(), r2.data(), ld, g2.data(), ld, h2.data(), 100000 + 3 * 29);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(g1, g2);
  EXPECT_EQ(h1, h2);
}

// The bound of the Becke weight on a segment of a ray from its origin lies
// above the weight at every point of the segment, for segments near and
// far from the origin in many directions among seven origins (two of
// them close together), and falls below the cut of 1e-4 on the segments
// deep in another origin's cell.
TEST_F(SciSrfTest, BeckeWeightBoundOnARaySegment) {
  const int no = 7;
  const real8 xo[3 * no] = {0.0, 0.0, 0.0,  2.6, 0.0, 0.1,  1.3, 2.2, -0.2, -1.3, 2.3, 0.0,
                            -2.6, 0.1, 0.3, 0.2, -2.0, 1.5, 0.5, -2.1, 1.0};
  std::vector<real8> rab(no * no);
  for (int a = 0; a < no; ++a)
    for (int b = 0; b < no; ++b)
      rab[a * no + b] = std::sqrt(std::pow(xo[3 * a] - xo[3 * b], 2) + std::pow(xo[3 * a + 1] - xo[3 * b + 1], 2) +
                                  std::pow(xo[3 * a + 2] - xo[3 * b + 2], 2));
  int below = 0;
  for (int io = 1; io <= no; ++io)
    for (int k = 0; k < 40; ++k) {
      const real8 th = 0.37 + 2.9 * k / 40.0, ph = 1.7 * k;
      const real8 u[3] = {std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
      for (real8 r1 = 0.1; r1 < 8.0; r1 += 0.45) {
        const real8 r2 = r1 + 0.2, bnd = bckbnd(io, no, xo, rab.data(), u, r1, r2);
        std::vector<real8> f(3 * 41), w(41);
        for (int j = 0; j <= 40; ++j)
          for (int d = 0; d < 3; ++d) f[3 * j + d] = xo[3 * (io - 1) + d] + (r1 + (r2 - r1) * j / 40.0) * u[d];
        BckWgt(io, no, xo, 41, f.data(), w.data());
        // s near 0 is 1 - f(f(f(mu))) in rounding: the weights hold the
        // bound to rounding of the order of 1e-16.
        for (int j = 0; j <= 40; ++j) EXPECT_LE(w[j], bnd + 1e-15) << io << " " << k << " " << r1 << " " << j;
        below += bnd < 1e-4;
      }
    }
  EXPECT_GT(below, 200);
}

}  // namespace
}  // namespace mrv
