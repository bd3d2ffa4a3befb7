// The numerics of the path step: the constrained step on the hypersphere
// against a brute-force minimum of its quadratic model, the arc's
// curvature, the linear search along the arc on an analytic surface, the
// second-derivative updates, the IRCMax fit and the path summary.
#include "conopt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hupd.h"
#include "irctab.h"
#include "mwgmat.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

// Standard output from its construction to the first text().
class CaptureStdout {
 public:
  CaptureStdout() { testing::internal::CaptureStdout(); }
  ~CaptureStdout() { text(); }
  const std::string& text() {
    if (!done_) {
      s_ = testing::internal::GetCapturedStdout();
      done_ = true;
    }
    return s_;
  }

 private:
  bool done_ = false;
  std::string s_;
};

Vec mv(long n, const Vec& A, const Vec& x) {
  Vec y(n, 0.0);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) y[i] += A[i + n * j] * x[j];
  return y;
}
real8 nrm(const Vec& a) {
  real8 s = 0.0;
  for (real8 v : a) s += v * v;
  return std::sqrt(s);
}
// The packed lower triangle of the square symmetric n x n A.
Vec pack(long n, const Vec& A) {
  Vec p;
  for (long i = 0; i < n; ++i)
    for (long j = 0; j <= i; ++j) p.push_back(A[i + n * j]);
  return p;
}

// The point of least energy of the quadratic model E(y) = -F.(y - X) +
// 1/2 (y - X) H (y - X) (H, G two by two, by columns) on the sphere of
// radius S/2 about Pivot in the metric of G: y = Pivot + G^1/2 (S/2) (cos
// t, sin t), by a scan of t refined by golden sections.  Independent of
// the multiplier and its secular function.
Vec brute(const MwMet& W, const Vec& H, const Vec& Pivot, const Vec& X, const Vec& F, real8 S) {
  const long n = 2;
  auto at = [&](real8 t) {
    const Vec v = mv(n, W.GH, Vec{0.5 * S * std::cos(t), 0.5 * S * std::sin(t)});
    return Vec{Pivot[0] + v[0], Pivot[1] + v[1]};
  };
  auto e = [&](real8 t) {
    const Vec y = at(t);
    const Vec d = {y[0] - X[0], y[1] - X[1]};
    const Vec hd = mv(n, H, d);
    return -(F[0] * d[0] + F[1] * d[1]) + 0.5 * (d[0] * hd[0] + d[1] * hd[1]);
  };
  real8 best = 0.0, eb = 1e300;
  for (int k = 0; k < 100000; ++k) {
    const real8 t = 2.0 * M_PI * k / 100000.0;
    if (e(t) < eb) {
      eb = e(t);
      best = t;
    }
  }
  real8 a = best - 1e-4, b = best + 1e-4;
  for (int it = 0; it < 100; ++it) {
    const real8 m1 = a + 0.382 * (b - a), m2 = a + 0.618 * (b - a);
    (e(m1) < e(m2) ? b : a) = e(m1) < e(m2) ? m2 : m1;
  }
  return at(0.5 * (a + b));
}

// A metric of two variables with unequal masses and a coupling, and a
// quadratic model with a negative curvature (a saddle's neighbourhood).
const Vec G2 = {0.8, 0.3, 0.3, 0.5};
const Vec H2 = {-0.4, 0.25, 0.25, 1.3};

TEST(ConOpt, TheMinimumOfTheQuadraticModelOnTheSphere) {
  const long n = 2;
  const real8 S = 0.3;
  const MwMet w = mwmet(n, G2.data(), H2.data());
  const Vec pivot = {0.1, -0.2};
  // The current point on the sphere of radius S/2 about the pivot, and
  // forces there.
  const Vec u = {std::cos(0.7) * 0.5 * S, std::sin(0.7) * 0.5 * S};
  const Vec du = mv(n, w.GH, u);
  const Vec x = {pivot[0] + du[0], pivot[1] + du[1]};
  const Vec f = {0.05, -0.12}, dir = {1.0, 0.4};
  CaptureStdout out;
  const ConStep c = conopt(n, f.data(), x.data(), pivot.data(), dir.data(), S, w);
  const std::string log = out.text();
  EXPECT_NE(log.find(" ANGLE THETA="), std::string::npos);
  EXPECT_NE(log.find(" BRACKET FOR LAMBDA OBTAINED IN CYCLES="), std::string::npos);
  const Vec y = brute(w, H2, pivot, x, f, S);
  EXPECT_NEAR(c.X[0], y[0], 1e-8);
  EXPECT_NEAR(c.X[1], y[1], 1e-8);
  EXPECT_NEAR(nrm(c.P), 0.5 * S, 1e-14);
  EXPECT_LT(c.Lam, w.h[0]);
  EXPECT_NEAR(c.DX[0], c.X[0] - x[0], 1e-15);
  EXPECT_NEAR(c.Max, std::max(std::fabs(c.DX[0]), std::fabs(c.DX[1])), 1e-15);
}

TEST(ConOpt, BracketAndTheRadiusOffTheSphere) {
  // A point off the sphere is taken to it: the new radius vector has length
  // S/2 whatever the multiplier; a bracket that holds at once counts 1.
  const long n = 2;
  const Vec g = {1.0, 0.0, 0.0, 1.0}, h = {2.0, 0.0, 0.0, 3.0};
  const MwMet w = mwmet(n, g.data(), h.data());
  const Vec pivot = {0.0, 0.0}, x = {0.4, 0.1}, f = {-0.17, -0.07}, dir = {1.0, 0.0};
  CaptureStdout out;
  const ConStep c = conopt(n, f.data(), x.data(), pivot.data(), dir.data(), 0.2, w);
  EXPECT_NEAR(nrm(c.P), 0.1, 1e-14);
  EXPECT_EQ(c.NCyc, 1);
  EXPECT_NE(out.text().find(" BRACKET FOR LAMBDA OBTAINED IN CYCLES=    1\n"), std::string::npos);
}

TEST(ConOpt, TheStepStaysOnTheSphereWhereTheBracketSearchFails) {
  // Spheres and forces for which the bracket's 5 per cent moves find no
  // sign change in 120 cycles: a small sphere or a large force puts the
  // multiplier far below the lowest eigenvalue h1 (the lower end is too
  // slow to reach it); a large sphere about a pivot near the model's own
  // minimum puts it just below h1 (the upper end jumps past the pole at h1
  // and over the next).  Either way the step is the minimum of the model on
  // the sphere of radius S/2, and its multiplier lies below h1.  The
  // current point lies on the sphere at the angle t0; its forces are Fc
  // plus, with Pull, those of the model about the pivot, -H (x - pivot).
  struct Case {
    const char* what;
    Vec g, h, pivot;
    real8 t0;
    Vec fc;
    bool pull;
    real8 S;
  };
  const Case cases[] = {
      {"tiny sphere, large force", {0.8, 0.3, 0.3, 0.5}, {0.01, 0.0, 0.0, 1.0}, {0.0, 0.0}, 1.0, {0.05, -0.02}, false,
       0.002},
      {"tiny sphere, negative curvature", {0.8, 0.3, 0.3, 0.5}, {-0.004, 0.002, 0.002, 0.6}, {0.1, 0.1}, 2.0,
       {-0.09, 0.03}, false, 0.0015},
      {"large sphere about the model's minimum", {1.0, 0.0, 0.0, 1.0}, {0.5, 0.0, 0.0, 0.52}, {0.0, 0.0}, -0.9,
       {0.001, 0.001}, true, 2.0},
  };
  for (const Case& k : cases) {
    const long n = 2;
    const MwMet w = mwmet(n, k.g.data(), k.h.data());
    const Vec u = mv(n, w.GH, Vec{0.5 * k.S * std::cos(k.t0), 0.5 * k.S * std::sin(k.t0)});
    const Vec x = {k.pivot[0] + u[0], k.pivot[1] + u[1]};
    Vec f = k.fc;
    if (k.pull) {
      const Vec hu = mv(n, k.h, u);
      f = {f[0] - hu[0], f[1] - hu[1]};
    }
    const Vec dir = {1.0, 0.0};
    CaptureStdout out;
    const ConStep c = conopt(n, f.data(), x.data(), k.pivot.data(), dir.data(), k.S, w);
    out.text();
    const Vec y = brute(w, k.h, k.pivot, x, f, k.S);
    // The new point's own radius vector, not the rescaled one of the result.
    const Vec d = {c.X[0] - k.pivot[0], c.X[1] - k.pivot[1]};
    EXPECT_NEAR(nrm(mv(n, w.GMH, d)), 0.5 * k.S, 1e-8 * k.S) << k.what;
    EXPECT_NEAR(c.X[0], y[0], 1e-6 * k.S) << k.what;
    EXPECT_NEAR(c.X[1], y[1], 1e-6 * k.S) << k.what;
    EXPECT_LT(c.Lam, w.h[0]) << k.what;
  }
}

TEST(RcRcca, ArcOfACircleAndAStraightContinuation) {
  // The previous point at -P1 from the pivot, the new point at P on a circle
  // of radius R through both, tangent to P1 at the previous point.
  const real8 S = 0.2, r = 0.1;
  const Vec u = {1.0, 0.0};
  const real8 t = 0.3;  // P turned by t from P1
  const Vec p = {r * std::cos(t), r * std::sin(t)};
  real8 rad = 0.0;
  const real8 arc = rcrcca(2, p.data(), u.data(), S, rad);
  // Chord between (-r, 0) and P; the tangent-chord angle gives R and the arc.
  const real8 cx = p[0] + r, cy = p[1];
  const real8 chord = std::hypot(cx, cy), half = std::atan2(cy, cx);
  const real8 R = chord / (2.0 * std::sin(half));
  EXPECT_NEAR(rad, R, 1e-12);
  EXPECT_NEAR(arc, R * 2.0 * half, 1e-12);
  const Vec q = {r, 0.0};
  EXPECT_NEAR(rcrcca(2, q.data(), u.data(), S, rad), S, 1e-15);
  EXPECT_EQ(rad, 1.0e30);
}

TEST(LinArc, TheZeroOfTheTangentialForceOnAnAnalyticSurface) {
  // E = -k cos(phi) on the circle of radius S/2 about the origin (unit
  // metric): the tangential force is -k sin(phi) (S/2)-scaled, linear near
  // 0; two points at phi = 0.3 and -0.1 find its zero near 0.
  const long n = 2;
  const real8 S = 0.4, r = 0.2, k = 1.5;
  const Vec g = {1.0, 0.0, 0.0, 1.0}, h = {1.0, 0.0, 0.0, 1.0};
  const MwMet w = mwmet(n, g.data(), h.data());
  // Forces -dE/dx of E = -k x / r (so E = -k cos phi on the circle).
  const Vec force = {k / r, 0.0};
  auto pt = [&](real8 phi) { return Vec{r * std::cos(phi), r * std::sin(phi)}; };
  const Vec pivot = {0.0, 0.0};
  const Vec x1 = pt(0.06), x2 = pt(-0.04);
  CaptureStdout out;
  const ArcStep a = linarc(n, S, force.data(), x1.data(), x2.data(), force.data(), pivot.data(), w);
  EXPECT_TRUE(a.Moved);
  EXPECT_NE(out.text().find(" LINEAR SEARCH ALONG THE ARC HAS BEEN TURNED ON "), std::string::npos);
  // Tangential force k sin(phi) is linear in phi to O(phi^3): the zero at
  // phi = 0 within the interpolation error.
  EXPECT_NEAR(std::atan2(a.X[1], a.X[0]), 0.0, 2e-4);
  EXPECT_NEAR(nrm(a.X), r, 1e-14);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(a.DX[i], a.X[i] - x1[i], 1e-15);
  // Equal tangential forces (a point and itself mirrored by a force along
  // the bisector): the point stays and its forces are those passed in.
  const Vec fb = {0.0, 0.0};
  const ArcStep b = linarc(n, S, fb.data(), x1.data(), x2.data(), fb.data(), pivot.data(), w);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(b.X[i], x1[i], 1e-15);
    EXPECT_NEAR(b.F[i], 0.0, 1e-15);
  }
  // Parallel radius vectors: no search, the forces as they were.
  const ArcStep c = linarc(n, S, force.data(), x1.data(), x1.data(), force.data(), pivot.data(), w);
  EXPECT_FALSE(c.Moved);
  EXPECT_EQ(c.F, force);
}

TEST(HessUpdate, SecantConditionSymmetryAndSkips) {
  const long n = 3;
  const Vec H = {2.0, 0.3, -0.1, 0.3, 1.5, 0.2, -0.1, 0.2, 0.9};
  const Vec xo = {0.1, 0.2, -0.3}, x = {0.15, 0.12, -0.25};
  const Vec fo = {0.01, -0.02, 0.03}, f = {-0.05, 0.04, 0.01};
  const Vec s = {x[0] - xo[0], x[1] - xo[1], x[2] - xo[2]};
  const Vec y = {-(f[0] - fo[0]), -(f[1] - fo[1]), -(f[2] - fo[2])};
  CaptureStdout out;
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind);
    Vec hp = pack(n, H);
    (kind == 0 ? bfgs : powell)(n, f.data(), x.data(), xo.data(), fo.data(), hp.data());
    Vec hs(n, 0.0);
    for (long i = 0; i < n; ++i)
      for (long j = 0; j < n; ++j) hs[i] += hp[i >= j ? i * (i + 1) / 2 + j : j * (j + 1) / 2 + i] * s[j];
    for (long i = 0; i < n; ++i) EXPECT_NEAR(hs[i], y[i], 1e-13);
  }
  // The model exact along s (y = H s): both leave H as it was.
  const Vec hsv = mv(n, H, s);
  const Vec fe = {fo[0] - hsv[0], fo[1] - hsv[1], fo[2] - hsv[2]};
  for (int kind = 0; kind < 2; ++kind) {
    Vec hp = pack(n, H);
    (kind == 0 ? bfgs : powell)(n, fe.data(), x.data(), xo.data(), fo.data(), hp.data());
    const Vec h0 = pack(n, H);
    for (std::size_t k = 0; k < hp.size(); ++k) EXPECT_NEAR(hp[k], h0[k], 1e-13) << kind;
  }
  // BFGS with |y.s| below 1e-6 and Powell with no step: unchanged.
  const Vec xs = {xo[0] + 1e-4, xo[1], xo[2]}, fs = {fo[0] - 4e-3, fo[1], fo[2]};  // y.s = 4e-7
  Vec hp = pack(n, H);
  bfgs(n, fs.data(), xs.data(), xo.data(), fo.data(), hp.data());
  EXPECT_EQ(hp, pack(n, H));
  powell(n, f.data(), xo.data(), xo.data(), fo.data(), hp.data());
  EXPECT_EQ(hp, pack(n, H));
  EXPECT_NE(out.text().find(" Update the second derivative matrix by bfgs method:\n"), std::string::npos);
  EXPECT_NE(out.text().find("   UPDATE THE SECOND DERIVATIVE MATRIX BY POWELL METHOD \n"), std::string::npos);
}

// A path table of one variable (NExtra 3: energy, reaction coordinate, the
// higher energy), rows in order of Rho.
Vec table(const Vec& Rho, const Vec& E, const Vec& X, long NExtra = 3) {
  const long ncol = 3 + NExtra;
  Vec t(ncol * Rho.size(), 0.0);
  for (std::size_t k = 0; k < Rho.size(); ++k) {
    t[k * ncol] = -100.0 + E[k];
    t[k * ncol + 1] = Rho[k];
    if (NExtra >= 3) t[k * ncol + 2] = E[k];
    t[k * ncol + NExtra] = X[k];
    t[k * ncol + NExtra + 1] = 1.0;  // a usable point
  }
  return t;
}

TEST(IrcMax, TheParabolaOfThreePoints) {
  // E = -2 (rho - 0.13)^2 + 0.5, X = 1 + rho + rho^2: points at 0 (the
  // transition structure), -0.05, 0.1, 0.2, 0.3 (the table's order).
  auto en = [](real8 r) { return -2.0 * (r - 0.13) * (r - 0.13) + 0.5; };
  auto xv = [](real8 r) { return 1.0 + r + r * r; };
  const Vec rho = {0.0, -0.05, 0.1, 0.2, 0.3};
  Vec e, x;
  for (real8 r : rho) {
    e.push_back(en(r));
    x.push_back(xv(r));
  }
  const Vec t = table(rho, e, x);
  const IrcFit f = ircfit(t.data(), 1, 3, 3, 4, 0);
  EXPECT_EQ(f.b, 2);  // rho 0.1
  EXPECT_EQ(f.a, 0);  // rho 0
  EXPECT_EQ(f.e, 3);  // rho 0.2
  EXPECT_TRUE(f.Fit);
  EXPECT_NEAR(f.RStar, 0.13, 1e-12);
  EXPECT_NEAR(f.EStar, 0.5, 1e-12);
  EXPECT_NEAR(f.DMax, std::fabs(xv(0.13) - xv(0.1)), 1e-12);
  EXPECT_NEAR(f.TRms, 0.0006, 0.0);
  EXPECT_FALSE(f.Conv);
  // The restart: the usable point nearest below |rho*| (0.1), Delta 0.03.
  EXPECT_EQ(f.q, 2);
  EXPECT_NEAR(f.Delta, 0.03, 1e-12);
  // A point of the other side as near the transition structure, earlier
  // in the table, is no restart point.
  const Vec r2 = {0.0, -0.1, 0.1, 0.2};
  Vec e2, x2;
  for (real8 r : r2) {
    e2.push_back(en(r));
    x2.push_back(xv(r));
  }
  const IrcFit o = ircfit(table(r2, e2, x2).data(), 1, 3, 3, 3, 0);
  EXPECT_NEAR(o.RStar, 0.13, 1e-12);
  EXPECT_EQ(o.q, 2);
  EXPECT_NEAR(o.Delta, 0.03, 1e-12);
  // The maximum on the negative side within the first point: the restart
  // from the transition structure, Delta = |rho*|.
  const Vec r3 = {0.0, -0.1, -0.2, 0.1};
  Vec e3, x3;
  for (real8 r : r3) {
    e3.push_back(-2.0 * (r + 0.07) * (r + 0.07));
    x3.push_back(xv(r));
  }
  const IrcFit m = ircfit(table(r3, e3, x3).data(), 1, 3, 3, 3, 0);
  EXPECT_NEAR(m.RStar, -0.07, 1e-12);
  EXPECT_EQ(m.q, 0);
  EXPECT_NEAR(m.Delta, 0.07, 1e-12);
  // IOp(79) = 2: thresholds 0.0005 and 0.00075.
  const IrcFit g = ircfit(t.data(), 1, 3, 3, 4, 2);
  EXPECT_DOUBLE_EQ(g.TRms, 0.0005);
  EXPECT_DOUBLE_EQ(g.TMax, 0.00075);
  // The maximum at the transition structure with points on both sides.
  Vec e0;
  for (real8 r : rho) e0.push_back(-3.0 * r * r);
  const IrcFit h = ircfit(table(rho, e0, x).data(), 1, 3, 3, 4, 0);
  EXPECT_EQ(h.b, 0);
  EXPECT_EQ(h.a, 1);  // the nearest of negative reaction coordinate
  EXPECT_EQ(h.e, 2);  // and of positive
  EXPECT_NEAR(h.RStar, 0.0, 1e-12);
  EXPECT_TRUE(h.Conv);
  // All points on one side of b: the second-nearest of the other side.
  const Vec r1 = {0.0, 0.1, 0.2, 0.3};
  Vec e1, x1;
  for (real8 r : r1) {
    e1.push_back(-(r - 0.35) * (r - 0.35));
    x1.push_back(2.0);
  }
  const IrcFit k = ircfit(table(r1, e1, x1).data(), 1, 3, 3, 3, 0);
  EXPECT_EQ(k.b, 3);
  EXPECT_EQ(k.a, 2);
  EXPECT_EQ(k.e, 1);
  EXPECT_NEAR(k.RStar, 0.35, 1e-12);
}

TEST(IrcTab, ReversalSortAndShift) {
  // Points as a two-sided path stores them: 0 the transition structure,
  // then the first side (negative), then the second.
  const Vec rho = {0.0, -0.1, -0.2, 0.1, 0.2};
  const Vec e = {-1234.56, -1234.6, -1234.7, -1234.58, -1234.65};
  Vec t;
  for (std::size_t k = 0; k < rho.size(); ++k) t.insert(t.end(), {e[k], rho[k], 1.0 + 0.1 * k, 0.0, 0.0});
  const SumTab s = sumtab(t.data(), 1, 2, 3, 4, 0, {true}, {"R"}, 0.5, false);
  ASSERT_EQ(s.Rows.size(), 5u);
  EXPECT_EQ(s.Shift, -1234);
  EXPECT_EQ(s.Cols, (std::vector<std::string>{"ENERGY", "RX.COORD", "R"}));
  const Vec want = {-0.2, -0.1, 0.0, 0.1, 0.2};
  for (int r = 0; r < 5; ++r) EXPECT_DOUBLE_EQ(s.Rows[r][1], want[r]);
  EXPECT_NEAR(s.Rows[2][0], -0.56, 1e-9);
  EXPECT_DOUBLE_EQ(s.Rows[0][2], 0.5 * 1.2);  // a length in angstrom
  // -999.9 is no shift (toward zero: -999); equal reaction coordinates keep
  // the order of the reversal; Dir 1 does not reverse.
  Vec u = {-999.9, 0.0, 1.0, 0, 0, -999.8, 0.0, 2.0, 0, 0, -999.7, -0.1, 3.0, 0, 0};
  const SumTab a = sumtab(u.data(), 1, 2, 3, 2, 0, {false}, {"A"}, 0.5, true);
  EXPECT_EQ(a.Shift, 0);
  EXPECT_EQ(a.Cols[0], "LowLevel");
  EXPECT_NEAR(a.Rows[0][2], 3.0 * 45.0 / std::atan(1.0), 1e-9);
  EXPECT_NEAR(a.Rows[1][2], 2.0 * 45.0 / std::atan(1.0), 1e-9);  // reversed: point 1 before point 0
  const SumTab b = sumtab(u.data(), 1, 2, 3, 2, 1, {false}, {"A"}, 0.5, false);
  EXPECT_NEAR(b.Rows[1][2], 1.0 * 45.0 / std::atan(1.0), 1e-9);
  CaptureStdout out;
  irctab(s, false, 24, 4);
  EXPECT_NE(out.text().find("Energy reported as Energy +  1234 a.u."), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("  TOTAL NUMBER OF GRADIENT CALCULATIONS:     24\n"), std::string::npos);
  EXPECT_NE(out.text().find("  AVERAGE NUMBER OF GRADIENT CALCULATIONS:     6.00000\n"), std::string::npos);
}

}  // namespace
}  // namespace mrv
