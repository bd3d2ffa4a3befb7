// The semi-local terms of a core potential by quadrature.
//
// With the potential at the origin, a Cartesian component of shell A at a
// (distance Ra, direction u) is, on the sphere of radius r,
//   (r n - a)^e exp(-alpha (r^2 + Ra^2)) exp(2 alpha Ra r u.n),
// and exp(x u.n) = sum over lambda of (2 lambda + 1) i_lambda(x)
// P_lambda(u.n).  Its projection on the real spherical harmonic S_lm is
// therefore, per primitive,
//   F(r) = exp(-alpha (r - Ra)^2) sum over lambda of I_lambda(2 alpha Ra r)
//          sum over s of W(lambda, s) r^s,
// I_lambda(x) = exp(-x) i_lambda(x), with the angular factors
//   W(lambda, s) = (2 lambda + 1) sum over the monomials n^(i j k) of
//   degree s of the binomial expansion of (r n - a)^e of their
//   coefficient times the integral of n^(i j k) P_lambda(u.n) S_lm(n),
// exact on a product grid (Gauss-Legendre in cos theta, even in phi) for
// the degrees that occur.  The radial integral of r^N exp(-eta r^2) F_A F_B
// is, for each pair of primitives and each term, a Gaussian
// exp(-P (r - r0)^2) times a smooth factor: by the Gauss-Hermite rule in
// t = sqrt(P) (r - r0) when the Gaussian lies well inside r > 0, else by
// Gauss-Legendre panels in t from r = 0; in closed form when both shells
// sit at the centre.
#include "util/ints/ecpsl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "util/base/errend.h"
#include "util/ints/rpolx.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {

constexpr double SlPi = 3.14159265358979323846;

// The product grid on the unit sphere: NZ Gauss-Legendre points in cos
// theta by NF in phi; exact for polynomials in n of degree below 2 NZ and
// below NF (the degrees here stay below 20).
constexpr int SlNZ = 12, SlNF = 24;

struct SlGrid {
  std::vector<std::array<double, 3>> n;
  std::vector<double> w;
};

const SlGrid& slgrid() {
  static const SlGrid g = [] {
    SlGrid s;
    double z[SlNZ], wz[SlNZ];
    gauleg(SlNZ, z, wz);
    for (int i = 0; i < SlNZ; ++i)
      for (int j = 0; j < SlNF; ++j) {
        const double f = 2.0 * SlPi * j / SlNF, st = std::sqrt(std::max(0.0, 1.0 - z[i] * z[i]));
        s.n.push_back({st * std::cos(f), st * std::sin(f), z[i]});
        s.w.push_back(wz[i] * 2.0 * SlPi / SlNF);
      }
    return s;
  }();
  return g;
}

// The real spherical harmonics S_lm of n (m = -l .. l at Y[l + m]),
// orthonormal on the sphere.
void slrsh(int L, const std::array<double, 3>& N, double* Y) {
  const double z = std::clamp(N[2], -1.0, 1.0), st = std::sqrt(std::max(0.0, 1.0 - z * z));
  const double phi = std::atan2(N[1], N[0]);
  for (int m = 0; m <= L; ++m) {
    // The associated Legendre function P_L^m(z) by its recurrence in l.
    double pmm = 1.0;
    for (int k = 1; k <= m; ++k) pmm *= (2 * k - 1) * st;
    double p = pmm;
    if (L > m) {
      double p1 = (2 * m + 1) * z * pmm, p0 = pmm;
      for (int l = m + 2; l <= L; ++l) {
        const double p2 = ((2 * l - 1) * z * p1 - (l + m - 1) * p0) / (l - m);
        p0 = p1;
        p1 = p2;
      }
      p = p1;
    }
    double fr = 1.0;  // (L - m)! / (L + m)!
    for (int k = 1; k <= 2 * m; ++k) fr /= L - m + k;
    const double nrm = std::sqrt((2 * L + 1) / (4.0 * SlPi) * fr);
    if (m == 0) {
      Y[L] = nrm * p;
    } else {
      Y[L + m] = std::sqrt(2.0) * nrm * p * std::cos(m * phi);
      Y[L - m] = std::sqrt(2.0) * nrm * p * std::sin(m * phi);
    }
  }
}

double slbin(int n, int k) {
  double b = 1.0;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

SlAng slang1(const SlShell& Sh, const double* XYZ, int L) {
  const SlGrid& g = slgrid();
  const int ls = Sh.L, lam = L + ls;
  SlAng a;
  const auto cmp = ecpcmps(ls);
  a.nc = static_cast<int>(cmp.size());
  a.nm = 2 * L + 1;
  a.nlam = lam + 1;
  a.ns = ls + 1;
  a.W.assign(static_cast<std::size_t>(a.nc) * a.nm * a.nlam * a.ns, 0.0);
  const double ax = Sh.O[0] - XYZ[0], ay = Sh.O[1] - XYZ[1], az = Sh.O[2] - XYZ[2];
  const double ra = std::sqrt(ax * ax + ay * ay + az * az);
  const std::array<double, 3> u = ra > 0.0 ? std::array<double, 3>{ax / ra, ay / ra, az / ra}
                                           : std::array<double, 3>{0.0, 0.0, 1.0};
  // G(i, j, k; m, lambda): the integral of n^(i j k) P_lambda(u.n) S_Lm(n),
  // for i + j + k <= ls.
  const int ne = ls + 1;
  std::vector<double> gg(static_cast<std::size_t>(ne) * ne * ne * a.nm * a.nlam, 0.0);
  auto gi = [&](int i, int j, int k, int m, int l) {
    return ((((i * ne + j) * ne + k) * a.nm + m) * a.nlam) + l;
  };
  std::vector<double> y(a.nm), pl(a.nlam), px(ne), py(ne), pz(ne);
  for (std::size_t q = 0; q < g.w.size(); ++q) {
    const auto& n = g.n[q];
    slrsh(L, n, y.data());
    const double c = u[0] * n[0] + u[1] * n[1] + u[2] * n[2];
    pl[0] = 1.0;
    if (lam >= 1) pl[1] = c;
    for (int l = 2; l <= lam; ++l) pl[l] = ((2 * l - 1) * c * pl[l - 1] - (l - 1) * pl[l - 2]) / l;
    px[0] = py[0] = pz[0] = 1.0;
    for (int e = 1; e < ne; ++e) px[e] = px[e - 1] * n[0], py[e] = py[e - 1] * n[1], pz[e] = pz[e - 1] * n[2];
    for (int i = 0; i <= ls; ++i)
      for (int j = 0; i + j <= ls; ++j)
        for (int k = 0; i + j + k <= ls; ++k) {
          const double mono = g.w[q] * px[i] * py[j] * pz[k];
          for (int m = 0; m < a.nm; ++m)
            for (int l = 0; l <= lam; ++l) gg[gi(i, j, k, m, l)] += mono * y[m] * pl[l];
        }
  }
  for (int c = 0; c < a.nc; ++c) {
    const auto& e = cmp[c];
    for (int i = 0; i <= e[0]; ++i)
      for (int j = 0; j <= e[1]; ++j)
        for (int k = 0; k <= e[2]; ++k) {
          const double b = slbin(e[0], i) * slbin(e[1], j) * slbin(e[2], k) * std::pow(-ax, e[0] - i) *
                           std::pow(-ay, e[1] - j) * std::pow(-az, e[2] - k);
          if (b == 0.0) continue;
          const int s = i + j + k;
          for (int m = 0; m < a.nm; ++m)
            for (int l = 0; l <= lam; ++l)
              a.W[((c * a.nm + m) * a.nlam + l) * a.ns + s] += (2 * l + 1) * b * gg[gi(i, j, k, m, l)];
        }
  }
  return a;
}

// The radial quadrature of a primitive pair and a term: points r and
// weights (exp(-P (r - r0)^2) included).
void slnodes(double P, double R0, std::vector<double>& R, std::vector<double>& W) {
  R.clear();
  W.clear();
  const double sp = std::sqrt(P), t0 = R0 * sp;
  if (t0 > 7.0) {
    const double *x, *w;
    gauher(HerMax, x, w);
    for (int k = 0; k < HerMax; ++k) {
      R.push_back(R0 + x[k] / sp);
      W.push_back(w[k] / sp);
    }
    return;
  }
  // Panels of width at most 1.5 in t from r = 0 (or t = -6.5) to t = 6.5:
  // exp(-t^2) is below 1e-18 outside.
  static const std::array<std::array<double, 10>, 2> gl = [] {
    std::array<std::array<double, 10>, 2> r{};
    gauleg(10, r[0].data(), r[1].data());
    return r;
  }();
  const double lo = std::max(-t0, -6.5), hi = 6.5;
  const int np = static_cast<int>(std::ceil((hi - lo) / 1.5));
  const double h = (hi - lo) / np;
  for (int p = 0; p < np; ++p) {
    const double c = lo + (p + 0.5) * h;
    for (int k = 0; k < 10; ++k) {
      const double t = c + 0.5 * h * gl[0][k];
      R.push_back(R0 + t / sp);
      W.push_back(0.5 * h * gl[1][k] * std::exp(-t * t) / sp);
    }
  }
}

}  // namespace

std::vector<std::array<int, 3>> ecpcmps(int L) {
  std::vector<std::array<int, 3>> c;
  for (int i = L; i >= 0; --i)
    for (int j = L - i; j >= 0; --j) c.push_back({i, j, L - i - j});
  return c;
}

void besscl(int LMax, double X, double* I) {
  if (X < 12.0) {
    // The series i_l(x) = x^l / (2l+1)!! sum over k of (x^2/2)^k /
    // (k! (2l+3)(2l+5)...(2l+2k+1)), terms of one sign, for the two
    // highest orders; the lower ones by the recurrence i_(l-1) = i_(l+1) +
    // (2l+1) i_l / x downwards, which is stable.
    const double e = std::exp(-X), h = 0.5 * X * X;
    auto series = [&](int l) {
      double xl = 1.0;  // x^l / (2l+1)!!
      for (int k = 0; k < l; ++k) xl *= X / (2 * k + 3);
      double t = 1.0, s = 1.0;
      for (int k = 1; k < 200; ++k) {
        t *= h / (k * (2.0 * l + 2 * k + 1));
        s += t;
        if (t < 1e-17 * s) break;
      }
      return e * xl * s;
    };
    I[LMax] = series(LMax);
    if (LMax == 0) return;
    I[LMax - 1] = series(LMax - 1);
    if (X < 1e-3) {
      for (int l = LMax - 2; l >= 0; --l) I[l] = series(l);
      return;
    }
    for (int l = LMax - 1; l >= 1; --l) I[l - 1] = I[l + 1] + (2 * l + 1) * I[l] / X;
    return;
  }
  // exp(-x) i_0 = (1 - exp(-2x)) / 2x, exp(-x) i_1 = (1 + exp(-2x)) / 2x -
  // I_0 / x, then I_(l+1) = I_(l-1) - (2l+1) I_l / x, stable for x above l.
  const double e2 = std::exp(-2.0 * X);
  I[0] = (1.0 - e2) / (2.0 * X);
  if (LMax >= 1) I[1] = (1.0 + e2) / (2.0 * X) - I[0] / X;
  for (int l = 1; l < LMax; ++l) I[l + 1] = I[l - 1] - (2 * l + 1) * I[l] / X;
}

std::vector<SlAng> ecpang(const SlShell& S, const double* XYZ, int LMax) {
  std::vector<SlAng> g;
  for (int l = 0; l < LMax; ++l) g.push_back(slang1(S, XYZ, l));
  return g;
}

void ecpsl(const SlShell& A, const SlShell& B, const double* XYZ, const std::vector<EcpTerm>& T, int LMax, double* V) {
  ecpsl(A, ecpang(A, XYZ, LMax), B, ecpang(B, XYZ, LMax), XYZ, T, LMax, V);
}

void ecpsl(const SlShell& A, const std::vector<SlAng>& GA, const SlShell& B, const std::vector<SlAng>& GB,
           const double* XYZ, const std::vector<EcpTerm>& T, int LMax, double* V) {
  const int na = (A.L + 1) * (A.L + 2) / 2, nb = (B.L + 1) * (B.L + 2) / 2;
  double ra2 = 0.0, rb2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    ra2 += (A.O[k] - XYZ[k]) * (A.O[k] - XYZ[k]);
    rb2 += (B.O[k] - XYZ[k]) * (B.O[k] - XYZ[k]);
  }
  const double ra = std::sqrt(ra2), rb = std::sqrt(rb2);
  std::vector<double> r, w, ia(A.L + LMax + 1), ib(B.L + LMax + 1), fa, fb;
  if (static_cast<int>(GA.size()) < LMax || static_cast<int>(GB.size()) < LMax)
    mrverr("ecpsl: angular factors for " + std::to_string(LMax) + " momenta wanted.");
  for (int l = 0; l < LMax; ++l) {
    bool any = false;
    for (const EcpTerm& t : T) any = any || t.L == l;
    if (!any) continue;
    const SlAng &ga = GA[l], &gb = GB[l];
    const int nm = 2 * l + 1;
    fa.assign(static_cast<std::size_t>(na) * nm, 0.0);
    fb.assign(static_cast<std::size_t>(nb) * nm, 0.0);
    for (std::size_t p = 0; p < A.A.size(); ++p)
      for (std::size_t q = 0; q < B.A.size(); ++q)
        for (const EcpTerm& t : T) {
          if (t.L != l) continue;
          const double al = A.A[p], be = B.A[q], pp = al + be + t.A;
          const double r0 = (al * ra + be * rb) / pp;
          const double e0 = -al * ra2 - be * rb2 + pp * r0 * r0;
          const double cf = A.C[p] * B.C[q] * t.D;
          if (cf == 0.0) continue;
          // A pair and term whose Gaussian factor is far below anything
          // that counts (the polynomial factors bounded generously).
          const double big = 1.0 + r0 + 8.0 / std::sqrt(pp) + ra + rb;
          if (e0 + std::log(std::abs(cf)) + (t.N + A.L + B.L) * std::log(big) < -60.0) continue;
          const double pre = cf * std::exp(e0);
          if (ra == 0.0 && rb == 0.0) {
            // Both at the centre: the projections are r^L times the
            // factors of lambda 0 and s = L, and the radial integral of
            // r^(N + LA + LB) exp(-P r^2) is Gamma((k+1)/2) / (2 P^((k+1)/2)).
            const double k1 = 0.5 * (t.N + A.L + B.L + 1);
            const double rad = pre * std::tgamma(k1) / (2.0 * std::pow(pp, k1));
            for (int i = 0; i < na; ++i)
              for (int j = 0; j < nb; ++j) {
                double sm = 0.0;
                for (int m = 0; m < nm; ++m) sm += ga.at(i, m, 0, A.L) * gb.at(j, m, 0, B.L);
                V[i * nb + j] += rad * sm;
              }
            continue;
          }
          slnodes(pp, r0, r, w);
          for (std::size_t k = 0; k < r.size(); ++k) {
            const double x = r[k];
            if (x <= 0.0) continue;
            besscl(ga.nlam - 1, 2.0 * al * ra * x, ia.data());
            besscl(gb.nlam - 1, 2.0 * be * rb * x, ib.data());
            double xs[8];
            xs[0] = 1.0;
            for (int s = 1; s < 8; ++s) xs[s] = xs[s - 1] * x;
            auto proj = [&](const SlAng& g, const double* I, std::vector<double>& F) {
              const double* wv = g.W.data();
              for (int c = 0; c < g.nc; ++c)
                for (int m = 0; m < nm; ++m) {
                  double f = 0.0;
                  for (int lam = 0; lam < g.nlam; ++lam, wv += g.ns) {
                    double poly = 0.0;
                    for (int s = 0; s < g.ns; ++s) poly += wv[s] * xs[s];
                    f += I[lam] * poly;
                  }
                  F[c * nm + m] = f;
                }
            };
            proj(ga, ia.data(), fa);
            proj(gb, ib.data(), fb);
            const double wk = pre * w[k] * std::pow(x, t.N);
            for (int i = 0; i < na; ++i)
              for (int j = 0; j < nb; ++j) {
                double s = 0.0;
                for (int m = 0; m < nm; ++m) s += fa[i * nm + m] * fb[j * nm + m];
                V[i * nb + j] += wk * s;
              }
          }
        }
  }
}

}  // namespace mrv
