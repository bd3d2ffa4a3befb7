#include "util/ints/stvshp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/ints/erios.h"
#include "util/ints/rpolx.h"

namespace mrv {

namespace {

constexpr int LMax = MaxL;          // highest shell type taken (g)
constexpr int NDim = LMax + 3;      // 1-D indices 0 .. LMax + 2 (kinetic raises A by 2)

// The components of one shell: their x, y, z exponents and the factor that
// normalises each on its own relative to x^L.
struct Comp {
  int n = 0;
  int e[ShpMax][3]{};
  double f[ShpMax]{};
};
Comp fillc(int L) {
  Comp c;
  for (int k = cmpfst(L); k <= cmplst(L); ++k, ++c.n) {
    c.e[c.n][0] = ipowx(k), c.e[c.n][1] = ipowy(k), c.e[c.n][2] = ipowz(k);
    c.f[c.n] = std::sqrt(dfact(2 * L - 1) /
                         (dfact(2 * c.e[c.n][0] - 1) * dfact(2 * c.e[c.n][1] - 1) * dfact(2 * c.e[c.n][2] - 1)));
  }
  return c;
}

bool pure(int L, int IPurD, int IPurF) { return shlpur(L, IPurD, IPurF); }

// Takes the Cartesian block C (NA x NB components, row by row) to the
// functions as used: Y = TA^T C TB with the pure tables of pure shells.
int topure(int LA, int LB, int IPurD, int IPurF, const double* C, double* Y) {
  const int ca = (LA + 1) * (LA + 2) / 2, cb = (LB + 1) * (LB + 2) / 2;
  const bool pa = pure(LA, IPurD, IPurF), pb = pure(LB, IPurD, IPurF);
  const int fa = pa ? 2 * LA + 1 : ca, fb = pb ? 2 * LB + 1 : cb;
  double h[ShpMax * ShpMax];
  // h = C TB (ca x fb)
  for (int i = 0; i < ca; ++i)
    for (int n = 0; n < fb; ++n) {
      if (!pb) {
        h[i * fb + n] = C[i * cb + n];
        continue;
      }
      const double* t = purtab(LB);
      double s = 0.0;
      for (int m = 0; m < cb; ++m) s += C[i * cb + m] * t[m + cb * n];
      h[i * fb + n] = s;
    }
  for (int k = 0; k < fa; ++k)
    for (int n = 0; n < fb; ++n) {
      if (!pa) {
        Y[k * fb + n] = h[k * fb + n];
        continue;
      }
      const double* t = purtab(LA);
      double s = 0.0;
      for (int m = 0; m < ca; ++m) s += t[m + ca * k] * h[m * fb + n];
      Y[k * fb + n] = s;
    }
  return fa * fb;
}


// The attraction kernel (vshp) in the Hermite form of a primitive pair of
// exponent p at P: V(a, b) = K sum over t, u, v of Ex(a, b, t) Ey Ez R(t, u, v)
// with the Hermite expansions E of the Cartesian product and, for a charge
// Q at C, R(t, u, v) = Q (2 pi / p) d^t/dPx^t d^u/dPy^u d^v/dPz^v F0(p |P - C|^2).
// Far from the product (T = p |P - C|^2 large) F_m(T) is its asymptotic
// form (2m - 1)!! sqrt(pi) / (2^(m+1) T^(m + 1/2)) to rounding, and R is
// Q (pi / p)^(3/2) times the derivatives of 1 / |P - C|: the attraction of
// a point multipole, which costs no Boys function.
constexpr int LSum = 2 * LMax;  // highest t + u + v
constexpr int NCube = (LSum + 1) * (LSum + 1) * (LSum + 1);

// Adds R(t, u, v) for t + u + v <= N into D (a cube of side N + 1, index
// (t (N + 1) + u) (N + 1) + v) by the recurrence
// R^m(t + 1, u, v) = t R^(m+1)(t - 1, u, v) + X R^(m+1)(t, u, v) from the
// values R^m(0, 0, 0) = Base(m), m = 0 .. N, at X, Y, Z = P - C.
void addr(int N, double X, double Y, double Z, const double* Base, double* D) {
  if (N == 0) {
    D[0] += Base[0];
    return;
  }
  double r[LSum + 1][LSum + 1][LSum + 1][LSum + 1];
  for (int m = 0; m <= N; ++m) r[m][0][0][0] = Base[m];
  for (int s = 1; s <= N; ++s)
    for (int m = 0; m <= N - s; ++m)
      for (int t = s; t >= 0; --t)
        for (int u = s - t; u >= 0; --u) {
          const int v = s - t - u;
          double x;
          if (t > 0)
            x = X * r[m + 1][t - 1][u][v] + (t > 1 ? (t - 1) * r[m + 1][t - 2][u][v] : 0.0);
          else if (u > 0)
            x = Y * r[m + 1][t][u - 1][v] + (u > 1 ? (u - 1) * r[m + 1][t][u - 2][v] : 0.0);
          else
            x = Z * r[m + 1][t][u][v - 1] + (v > 1 ? (v - 1) * r[m + 1][t][u][v - 2] : 0.0);
          r[m][t][u][v] = x;
        }
  const int n1 = N + 1;
  for (int t = 0; t <= N; ++t)
    for (int u = 0; u <= N - t; ++u)
      for (int v = 0; v <= N - t - u; ++v) D[(t * n1 + u) * n1 + v] += r[0][t][u][v];
}

// The sum of Qf(c) / |P - C(c)| over the N charges, in eight partial sums
// that the vector units take side by side.  A zero Qf (a charge taken
// exactly) adds zero even where P is on the charge.
__attribute__((target_clones("avx512f", "avx2", "default"))) double farsum(int N, const double* __restrict X,
                                                                            const double* __restrict Y,
                                                                            const double* __restrict Z,
                                                                            const double* __restrict Qf, double Px,
                                                                            double Py, double Pz) {
  double acc[8] = {};
  int c = 0;
  for (; c + 8 <= N; c += 8)
    for (int k = 0; k < 8; ++k) {
      const double x = Px - X[c + k], y = Py - Y[c + k], z = Pz - Z[c + k];
      acc[k] += Qf[c + k] / std::sqrt(std::max(x * x + y * y + z * z, 1e-300));
    }
  for (int k = 0; c < N; ++c, ++k) {
    const double x = Px - X[c], y = Py - Y[c], z = Pz - Z[c];
    acc[k] += Qf[c] / std::sqrt(std::max(x * x + y * y + z * z, 1e-300));
  }
  return ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
}

// The Hermite expansion of one direction: E(i, j, t) for i <= LA, j <= LB.
struct Herm {
  double e[LMax + 1][LMax + 1][LSum + 2] = {};
};
void herm(int LA, int LB, double p, double PA, double PB, Herm& H) {
  const double o2p = 0.5 / p;
  H.e[0][0][0] = 1.0;
  for (int i = 0; i < LA; ++i)
    for (int t = 0; t <= i + 1; ++t)
      H.e[i + 1][0][t] = (t > 0 ? o2p * H.e[i][0][t - 1] : 0.0) + PA * H.e[i][0][t] + (t + 1) * H.e[i][0][t + 1];
  for (int j = 0; j < LB; ++j)
    for (int i = 0; i <= LA; ++i)
      for (int t = 0; t <= i + j + 1; ++t)
        H.e[i][j + 1][t] = (t > 0 ? o2p * H.e[i][j][t - 1] : 0.0) + PB * H.e[i][j][t] + (t + 1) * H.e[i][j][t + 1];
}

// The most one function of a shell of type L takes of the Cartesian
// components' normalising factors (through the pure table when pure).
double fsum(int L, bool Pure) {
  const Comp c = fillc(L);
  double m = 0.0;
  if (!Pure) {
    for (int k = 0; k < c.n; ++k) m = std::max(m, c.f[k]);
    return m;
  }
  const double* t = purtab(L);
  for (int n = 0; n < 2 * L + 1; ++n) {
    double s = 0.0;
    for (int k = 0; k < c.n; ++k) s += c.f[k] * std::abs(t[k + c.n * n]);
    m = std::max(m, s);
  }
  return m;
}

// The reach of a primitive pair: charges at T = p |P - C|^2 below it are
// taken exactly.  The point-multipole form of F_m is off by
// Gamma(m + 1/2, T) / Gamma(m + 1/2), about exp(-T) T^(m - 1/2) /
// Gamma(m + 1/2), relative; Ratio is what that error is scaled by (the
// bound on the pair's attraction over the tolerance).  Never below 12 + 2N
// (near the product the multipole form is far off, at the product's centre
// infinite) nor above 36 + 4N (the multipole form equal to rounding).
double reach(int N, double Ratio) {
  const double hi = 36.0 + 4.0 * N, lo = 12.0 + 2.0 * N;
  if (!(Ratio < 1e300)) return hi;
  const double lg = std::lgamma(N + 0.5), lr = std::log(std::max(Ratio, 1.0));
  double t = hi;
  for (int k = 0; k < 4; ++k) t = std::clamp(lr + (N - 0.5) * std::log(t) - lg, lo, hi);
  return t;
}

}  // namespace

int stvshp(int I, int J, int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* S, real8* T,
           real8* V) {
  const int LA = B.ShellT(I), LB = B.ShellT(J);
  if (LA > LMax || LB > LMax) mrverr("stvshp: shell type " + std::to_string(std::max(LA, LB)) + " is above g.");
  const Comp ca = fillc(LA), cb = fillc(LB);
  const double A[3] = {B.ShellX(I), B.ShellY(I), B.ShellZ(I)}, Bc[3] = {B.ShellX(J), B.ShellY(J), B.ShellZ(J)};
  const double AB[3] = {A[0] - Bc[0], A[1] - Bc[1], A[2] - Bc[2]};
  const double r2 = AB[0] * AB[0] + AB[1] * AB[1] + AB[2] * AB[2];
  double cs[ShpMax * ShpMax] = {}, ct[ShpMax * ShpMax] = {};

  for (int pa = B.ShellA(I); pa < B.ShellA(I) + B.ShellN(I) && S; ++pa)
    for (int pb = B.ShellA(J); pb < B.ShellA(J) + B.ShellN(J); ++pb) {
      const double a = B.EXX(pa), b = B.EXX(pb), p = a + b, arg = a * b / p * r2;
      if (arg >= ShpExpCut) continue;
      const double K = std::exp(-arg) * B.CN(pa) * B.CN(pb);
      double P[3], PA[3], PB[3];
      for (int d = 0; d < 3; ++d) {
        P[d] = (a * A[d] + b * Bc[d]) / p;
        PA[d] = P[d] - A[d];
        PB[d] = P[d] - Bc[d];
      }
      {
        double O[3][NDim][NDim];
        for (int d = 0; d < 3; ++d) ovl1d(LA + 2, LB, p, PA[d], PB[d], &O[d][0][0], NDim);
        for (int i = 0; i < ca.n; ++i) {
          const int* ei = ca.e[i];
          const int li = ei[0] + ei[1] + ei[2];
          for (int j = 0; j < cb.n; ++j) {
            const int* ej = cb.e[j];
            const double ox = O[0][ei[0]][ej[0]], oy = O[1][ei[1]][ej[1]], oz = O[2][ei[2]][ej[2]];
            cs[i * cb.n + j] += K * ox * oy * oz;
            if (!T) continue;
            // The kinetic energy on the A side: a(2Li+3) S(i,j) - 2a^2 sum
            // S(i+2x,j) - 1/2 sum lx(lx-1) S(i-2x,j).
            double t = a * (2 * li + 3) * ox * oy * oz;
            t -= 2.0 * a * a *
                 (O[0][ei[0] + 2][ej[0]] * oy * oz + ox * O[1][ei[1] + 2][ej[1]] * oz +
                  ox * oy * O[2][ei[2] + 2][ej[2]]);
            if (ei[0] >= 2) t -= 0.5 * ei[0] * (ei[0] - 1) * O[0][ei[0] - 2][ej[0]] * oy * oz;
            if (ei[1] >= 2) t -= 0.5 * ei[1] * (ei[1] - 1) * ox * O[1][ei[1] - 2][ej[1]] * oz;
            if (ei[2] >= 2) t -= 0.5 * ei[2] * (ei[2] - 1) * ox * oy * O[2][ei[2] - 2][ej[2]];
            ct[i * cb.n + j] += K * t;
          }
        }
      }
    }
  // The factors that normalise each component on its own, once per pair.
  for (int i = 0; i < ca.n; ++i)
    for (int j = 0; j < cb.n; ++j) {
      const double f = ca.f[i] * cb.f[j];
      cs[i * cb.n + j] *= f;
      ct[i * cb.n + j] *= f;
    }
  int n = 0;
  if (S) n = topure(LA, LB, IPurD, IPurF, cs, S);
  if (T) topure(LA, LB, IPurD, IPurF, ct, T);
  if (V) n = vshp(I, J, IPurD, IPurF, VCen(NCen, Q, XYZ), 0.0, V);
  return n;
}

VCen::VCen(int NCen, const real8* Qc, const real8* XYZ) {
  std::vector<int> keep;
  for (int c = 0; c < NCen; ++c)
    if (Qc[c] != 0.0) keep.push_back(c);
  const int n = static_cast<int>(keep.size());
  if (n == 0) {
    Start.assign(2, 0);
    return;
  }
  double hi[3];
  for (int d = 0; d < 3; ++d) {
    Lo[d] = hi[d] = XYZ[3 * keep[0] + d];
    for (int c : keep) Lo[d] = std::min(Lo[d], XYZ[3 * c + d]), hi[d] = std::max(hi[d], XYZ[3 * c + d]);
  }
  // Cells of 4 bohr, larger where the charges spread so far that the cells
  // would outnumber them many times.
  H = 4.0;
  for (;;) {
    NX = static_cast<int>((hi[0] - Lo[0]) / H) + 1;
    NY = static_cast<int>((hi[1] - Lo[1]) / H) + 1;
    NZ = static_cast<int>((hi[2] - Lo[2]) / H) + 1;
    if (static_cast<double>(NX) * NY * NZ <= 8.0 * n + 64.0) break;
    H *= 2.0;
  }
  auto cell = [&](int c) {
    const int ix = std::min(NX - 1, static_cast<int>((XYZ[3 * c] - Lo[0]) / H));
    const int iy = std::min(NY - 1, static_cast<int>((XYZ[3 * c + 1] - Lo[1]) / H));
    const int iz = std::min(NZ - 1, static_cast<int>((XYZ[3 * c + 2] - Lo[2]) / H));
    return (ix * NY + iy) * NZ + iz;
  };
  Start.assign(static_cast<size_t>(NX) * NY * NZ + 1, 0);
  for (int c : keep) ++Start[cell(c) + 1];
  for (size_t k = 1; k < Start.size(); ++k) Start[k] += Start[k - 1];
  std::vector<int> pos(Start.begin(), Start.end() - 1);
  X.resize(n), Y.resize(n), Z.resize(n), Q.resize(n);
  for (int c : keep) {
    const int k = pos[cell(c)]++;
    X[k] = XYZ[3 * c], Y[k] = XYZ[3 * c + 1], Z[k] = XYZ[3 * c + 2], Q[k] = Qc[c];
    QAbs += std::abs(Qc[c]);
    QMax = std::max(QMax, std::abs(Qc[c]));
  }
  Qf = Q;
}

double vpbnd(double a, double b, double R, int L, double Cf) {
  // The product of the two primitives is at most |Cf| exp(-a b R^2 / z)
  // (s + R)^L exp(-z s^2), z = a + b, s = |r - P| (each Cartesian factor is
  // at most s + R); a spherical charge has its largest potential at its
  // centre, 4 pi times the integral of s (s + R)^L exp(-z s^2) over s > 0.
  const double z = a + b, pi = std::acos(-1.0);
  double rad = 0.0, binom = 1.0;
  for (int k = 0; k <= L; ++k) {
    // Integral of s^(k+1) exp(-z s^2) over s > 0: Gamma(k/2 + 1) / (2 z^(k/2 + 1)).
    rad += binom * std::pow(R, L - k) * std::tgamma(0.5 * k + 1.0) / (2.0 * std::pow(z, 0.5 * k + 1.0));
    binom = binom * (L - k) / (k + 1);
  }
  return std::abs(Cf) * std::exp(-a * b / z * R * R) * 4.0 * pi * rad;
}

int vshp(int I, int J, int IPurD, int IPurF, const VCen& C, real8 Cutoff, real8* V) {
  const int LA = B.ShellT(I), LB = B.ShellT(J);
  if (LA > LMax || LB > LMax) mrverr("stvshp: shell type " + std::to_string(std::max(LA, LB)) + " is above g.");
  const Comp ca = fillc(LA), cb = fillc(LB);
  const double A[3] = {B.ShellX(I), B.ShellY(I), B.ShellZ(I)}, Bc[3] = {B.ShellX(J), B.ShellY(J), B.ShellZ(J)};
  const double AB[3] = {A[0] - Bc[0], A[1] - Bc[1], A[2] - Bc[2]};
  const double r2 = AB[0] * AB[0] + AB[1] * AB[1] + AB[2] * AB[2], rab = std::sqrt(r2);
  const double pi = std::acos(-1.0);
  const int L = LA + LB, n1 = L + 1, nc = C.n();
  double cv[ShpMax * ShpMax] = {};
  // Bounds of the screening: functions, not components, and a hundredth of
  // Cutoff over the primitive pairs for those left out.
  const double fs = fsum(LA, pure(LA, IPurD, IPurF)) * fsum(LB, pure(LB, IPurD, IPurF));
  const double tol = 0.01 * Cutoff / (B.ShellN(I) * B.ShellN(J));
  for (int pa = B.ShellA(I); pa < B.ShellA(I) + B.ShellN(I) && nc > 0; ++pa)
    for (int pb = B.ShellA(J); pb < B.ShellA(J) + B.ShellN(J); ++pb) {
      const double a = B.EXX(pa), b = B.EXX(pb), p = a + b, arg = a * b / p * r2;
      if (arg >= ShpExpCut) continue;
      const double cf = B.CN(pa) * B.CN(pb);
      double treach = 36.0 + 4.0 * L;
      if (Cutoff > 0.0) {
        const double bnd = fs * vpbnd(a, b, rab, L, cf);
        if (bnd * C.QAbs < tol) continue;
        // The error of the multipole form, summed over every charge, a
        // thousandth of the tolerance.
        treach = reach(L, 1e3 * bnd * C.QMax * nc / tol);
      }
      const double K = std::exp(-arg) * cf;
      double P[3], PA[3], PB[3];
      for (int d = 0; d < 3; ++d) {
        P[d] = (a * A[d] + b * Bc[d]) / p;
        PA[d] = P[d] - A[d];
        PB[d] = P[d] - Bc[d];
      }
      double D[NCube] = {};
      double base[LSum + 1];
      // Near charges: the cells within reach, each charge exactly.
      const double rr = std::sqrt(treach / p) * (1.0 + 1e-12) + 1e-12;
      int lo[3], hi[3];
      const int nd[3] = {C.NX, C.NY, C.NZ};
      for (int d = 0; d < 3; ++d) {
        lo[d] = std::max(0, static_cast<int>(std::floor((P[d] - rr - C.Lo[d]) / C.H)));
        hi[d] = std::min(nd[d] - 1, static_cast<int>(std::floor((P[d] + rr - C.Lo[d]) / C.H)));
      }
      C.List.clear();
      const double pre = 2.0 * pi / p;
      for (int ix = lo[0]; ix <= hi[0]; ++ix)
        for (int iy = lo[1]; iy <= hi[1]; ++iy)
          for (int iz = lo[2]; iz <= hi[2]; ++iz) {
            const int cell = (ix * C.NY + iy) * C.NZ + iz;
            for (int c = C.Start[cell]; c < C.Start[cell + 1]; ++c) {
              const double x = P[0] - C.X[c], y = P[1] - C.Y[c], z = P[2] - C.Z[c];
              const double t = p * (x * x + y * y + z * z);
              if (t >= treach) continue;
              C.Qf[c] = 0.0;
              C.List.push_back(c);
              double F[LSum + 1];
              boysf(L, t, F);
              double f = C.Q[c] * pre;
              for (int m = 0; m <= L; ++m, f *= -2.0 * p) base[m] = f * F[m];
              addr(L, x, y, z, base, D);
            }
          }
      // Far charges: point multipoles, every charge not marked near.
      const double pm = pre * 0.5 * std::sqrt(pi / p);  // (pi / p)^(3/2)
      if (L == 0) {
        D[0] += pm * farsum(nc, C.X.data(), C.Y.data(), C.Z.data(), C.Qf.data(), P[0], P[1], P[2]);
      } else {
        for (int c = 0; c < nc; ++c) {
          if (C.Qf[c] == 0.0) continue;
          const double x = P[0] - C.X[c], y = P[1] - C.Y[c], z = P[2] - C.Z[c];
          const double ir2 = 1.0 / (x * x + y * y + z * z);
          double f = C.Q[c] * pm * std::sqrt(ir2);
          for (int m = 0; m <= L; ++m) {
            base[m] = f;
            f *= -(2 * m + 1) * ir2;
          }
          addr(L, x, y, z, base, D);
        }
      }
      for (int c : C.List) C.Qf[c] = C.Q[c];
      // Contract with the Hermite expansions of each component pair.
      Herm hx, hy, hz;
      herm(LA, LB, p, PA[0], PB[0], hx);
      herm(LA, LB, p, PA[1], PB[1], hy);
      herm(LA, LB, p, PA[2], PB[2], hz);
      for (int i = 0; i < ca.n; ++i) {
        const int* ei = ca.e[i];
        for (int j = 0; j < cb.n; ++j) {
          const int* ej = cb.e[j];
          const double* ex = hx.e[ei[0]][ej[0]];
          const double* ey = hy.e[ei[1]][ej[1]];
          const double* ez = hz.e[ei[2]][ej[2]];
          double s = 0.0;
          for (int t = 0; t <= ei[0] + ej[0]; ++t)
            for (int u = 0; u <= ei[1] + ej[1]; ++u) {
              const double* d = D + (t * n1 + u) * n1;
              double w = 0.0;
              for (int v = 0; v <= ei[2] + ej[2]; ++v) w += ez[v] * d[v];
              s += ex[t] * ey[u] * w;
            }
          cv[i * cb.n + j] += K * s;
        }
      }
    }
  for (int i = 0; i < ca.n; ++i)
    for (int j = 0; j < cb.n; ++j) cv[i * cb.n + j] *= ca.f[i] * cb.f[j];
  return topure(LA, LB, IPurD, IPurF, cv, V);
}

void scatr(int I, int J, int IPurD, int IPurF, const real8* Blk, real8* M) {
  const int fa = shlfun(B.ShellT(I), IPurD, IPurF), fb = shlfun(B.ShellT(J), IPurD, IPurF);
  const long oa = B.AOS(I) - 1, ob = B.AOS(J) - 1;
  for (int i = 0; i < fa; ++i)
    for (int j = 0; j < fb; ++j) {
      long mu = oa + i, nu = ob + j;
      if (I == J && nu > mu) continue;
      if (nu > mu) std::swap(mu, nu);
      M[mu * (mu + 1) / 2 + nu] += Blk[i * fb + j];
    }
}

}  // namespace mrv
