// The integral layer over libint2.  This is the only translation unit that
// sees libint2 (it is slow to compile); everything else uses integrals.h.
//
// libint2 works here on Cartesian shells only, in its own component order
// (xx, xy, xz, yy, yz, zz, ...) with every component normalised like x^l.
// Each shell of the suite's basis is a fixed combination of those
// components: function n of shell s is sum over c of Cv(c, n) L(c), with
// Cv holding the permutation to the suite's order, the factor that
// normalises each Cartesian component on its own and, for pure shells, the
// pure-function coefficients.  One-electron blocks are transformed with Cv
// shell pair by shell pair; the Coulomb and exchange builds run entirely in
// libint2's basis, with the densities taken in (Cv P Cv^T) and the results
// taken out (Cv^T J Cv), which is exact because both are linear.
#include "util/ints/integrals.h"

// GCC 12 reports a spurious out-of-bounds read inside the small-vector
// moves of libint2's shells (boost::container); the code is correct.
#pragma GCC diagnostic ignored "-Wstringop-overread"
#include <libint2.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "util/basis/basisset.h"
#include "util/ints/erios.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "morvane/basis.h"
#include "util/basis/purtab.h"

namespace mrv {

namespace {

using libint2::BraKet;
using libint2::Engine;
using libint2::Operator;
using libint2::Shell;
using libint2::ShellPair;

void lbinit() {
  static bool done = false;
  if (!done) {
    libint2::initialize();
    done = true;
  }
}

double dfact(int n) {
  double f = 1.0;
  for (int k = n; k > 1; k -= 2) f *= k;
  return f;
}

// Position of the component with exponents (a, b, c) in libint2's order.
int lbidx(int l, int a, int c) { return (l - a) * (l - a + 1) / 2 + c; }

struct LBasis {
  std::vector<double> key;  // /B/ contents and the pure choice this was built from
  std::vector<Shell> sh;
  std::vector<int> off;    // first function of each shell, suite numbering (0-based)
  std::vector<int> off6;   // first function of each shell, libint2's Cartesian numbering
  std::vector<int> nf;     // functions per shell, suite
  std::vector<int> nc;     // Cartesian components per shell
  std::vector<std::vector<double>> cv;  // nc x nf per shell, row-major: cv[c*nf + n]
  int nsh = 0, n = 0, n6 = 0, maxnp = 0, maxl = 0;
  // Two-electron data, made on first need.
  bool eri = false;
  std::vector<double> q;  // Schwarz bounds sqrt(max |(ab|ab)|), nsh x nsh
  double qmax = 0.0;
  std::vector<ShellPair> sp;       // pair data for (s1, s2), s2 <= s1, at s1(s1+1)/2 + s2
  std::vector<std::vector<int>> kl;  // for each s3: the s4 <= s3 with a non-zero bound, ascending
  // Coulomb engine of the J and K builds; held by pointer because libint2's
  // move assignment of an engine does not release the engine it replaces.
  std::unique_ptr<Engine> coul;
  // The shells grouped for the J and K builds (osgrps): the s and p shells of
  // an sp shell of the basis file together, their quartets from erios.
  std::vector<OSGrp> grp;
  std::vector<int> goff6, gnc;         // first Cartesian function and Cartesian functions of each group
  std::vector<double> gq;              // Schwarz bound of each pair of groups, ng x ng
  std::vector<std::vector<int>> gkl;   // for each group: the groups <= it with a non-zero bound, ascending
  std::vector<OSPair> gsp;             // pair data of two s/p groups G >= H at G(G+1)/2 + H
};

std::vector<double> bkey(int IPurD, int IPurF) {
  std::vector<double> k;
  k.reserve(8 + 6 * B.NShell);
  k.push_back(B.NShell);
  k.push_back(IPurD != 0);
  k.push_back(IPurF != 0);
  for (int s = 1; s <= B.NShell; ++s) {
    k.push_back(B.ShellT(s));
    k.push_back(B.ShellN(s));
    k.push_back(B.ShellX(s));
    k.push_back(B.ShellY(s));
    k.push_back(B.ShellZ(s));
    k.push_back(B.AOS(s));
    for (int p = B.ShellA(s); p < B.ShellA(s) + B.ShellN(s); ++p) {
      k.push_back(B.EXX(p));
      k.push_back(B.CN(p));
    }
  }
  return k;
}

// The conversion block of a shell of type l (see the top of the file).
std::vector<double> cvblk(int l, bool pure) {
  int nc = (l + 1) * (l + 2) / 2;
  int nf = pure ? 2 * l + 1 : nc;
  std::vector<double> cv(nc * nf, 0.0);
  const double* t = pure ? purtab(l) : nullptr;
  for (int m = 0; m < nc; ++m) {
    int c = cmpfst(l) + m;
    int a = ipowx(c), b = ipowy(c), z = ipowz(c);
    double nu = std::sqrt(dfact(2 * a - 1) * dfact(2 * b - 1) * dfact(2 * z - 1) / dfact(2 * l - 1));
    int r = lbidx(l, a, z);
    (void)b;
    if (pure)
      for (int n = 0; n < nf; ++n) cv[r * nf + n] = t[m + nc * n] / nu;
    else
      cv[r * nf + m] = 1.0 / nu;
  }
  return cv;
}

LBasis& lbasis(int IPurD, int IPurF) {
  static LBasis lb;
  std::vector<double> key = bkey(IPurD, IPurF);
  if (key == lb.key && !lb.sh.empty()) return lb;
  lbinit();
  lb = LBasis{};
  lb.key = std::move(key);
  lb.nsh = B.NShell;
  if (lb.nsh < 1) mrverr("No basis functions: the basis record is empty.");
  for (int s = 1; s <= B.NShell; ++s) {
    int l = B.ShellT(s);
    if (l < 0 || l > 3) mrverr("Shell type " + std::to_string(l) + " in the basis record; only s to f are handled.");
    libint2::svector<double> a, c;
    for (int p = B.ShellA(s); p < B.ShellA(s) + B.ShellN(s); ++p) {
      a.push_back(B.EXX(p));
      c.push_back(B.CN(p));
    }
    // The coefficients already carry the x^l normalisation: libint2 uses them as they are.
    Shell::Contraction ct;
    ct.l = l;
    ct.pure = false;
    ct.coeff = std::move(c);
    libint2::svector<Shell::Contraction> cs;
    cs.push_back(std::move(ct));
    lb.sh.emplace_back(std::move(a), std::move(cs), std::array<double, 3>{B.ShellX(s), B.ShellY(s), B.ShellZ(s)},
                       false);
    bool pure = (l == 2 && IPurD == 0) || (l == 3 && IPurF == 0);
    lb.off.push_back(lb.n);
    lb.off6.push_back(lb.n6);
    lb.nf.push_back(shlfun(l, IPurD, IPurF));
    lb.nc.push_back((l + 1) * (l + 2) / 2);
    lb.cv.push_back(cvblk(l, pure));
    if (B.AOS(s) != lb.n + 1)
      mrverr("The basis record numbers its functions for another choice of pure and Cartesian functions.");
    lb.n += lb.nf.back();
    lb.n6 += lb.nc.back();
    lb.maxnp = std::max(lb.maxnp, B.ShellN(s));
    lb.maxl = std::max(lb.maxl, l);
  }
  return lb;
}

// One-electron matrix of the operator the engine is set up for, packed, in
// the suite's basis; Sign multiplies every element.
void onemat(const LBasis& lb, Engine& e, double Sign, real8* M) {
  std::memset(M, 0, sizeof(real8) * lb.n * (lb.n + 1) / 2);
  const auto& res = e.results();
  std::vector<double> t, u;
  for (int s1 = 0; s1 < lb.nsh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      e.compute(lb.sh[s1], lb.sh[s2]);
      const double* buf = res[0];
      if (buf == nullptr) continue;
      int c1 = lb.nc[s1], c2 = lb.nc[s2], f1 = lb.nf[s1], f2 = lb.nf[s2];
      const double* a = lb.cv[s1].data();
      const double* b = lb.cv[s2].data();
      // t = buf * Cv2 (c1 x f2), u = Cv1^T t (f1 x f2)
      t.assign(c1 * f2, 0.0);
      for (int i = 0; i < c1; ++i)
        for (int k = 0; k < c2; ++k) {
          double x = buf[i * c2 + k];
          if (x == 0.0) continue;
          for (int j = 0; j < f2; ++j) t[i * f2 + j] += x * b[k * f2 + j];
        }
      u.assign(f1 * f2, 0.0);
      for (int k = 0; k < c1; ++k)
        for (int i = 0; i < f1; ++i) {
          double y = a[k * f1 + i];
          if (y == 0.0) continue;
          for (int j = 0; j < f2; ++j) u[i * f2 + j] += y * t[k * f2 + j];
        }
      for (int i = 0; i < f1; ++i) {
        long gi = lb.off[s1] + i;
        for (int j = 0; j < f2; ++j) {
          long gj = lb.off[s2] + j;
          if (gj > gi) continue;
          M[gi * (gi + 1) / 2 + gj] = Sign * u[i * f2 + j];
        }
      }
    }
}

// Transforms the middle index of src (A x Q x Bn, first index fastest... here
// row-major with the last index fastest: src[(g*Q + q)*A + a]) with Cv (Q x R,
// row-major) into dst[(g*R + r)*A + a].
void tr1(int A, int Q, int R, int Bn, const double* cv, const double* src, double* dst) {
  for (int g = 0; g < Bn; ++g)
    for (int r = 0; r < R; ++r) {
      double* d = dst + (static_cast<long>(g) * R + r) * A;
      std::fill(d, d + A, 0.0);
      for (int q = 0; q < Q; ++q) {
        double c = cv[q * R + r];
        if (c == 0.0) continue;
        const double* s = src + (static_cast<long>(g) * Q + q) * A;
        for (int a = 0; a < A; ++a) d[a] += c * s[a];
      }
    }
}

// Schwarz bounds, pair data and pair lists, once per basis.
void erisetup(LBasis& lb) {
  if (lb.eri) return;
  const double eps = std::numeric_limits<double>::epsilon();
  Engine e(Operator::coulomb, lb.maxnp, lb.maxl, 0);
  e.set_precision(0.0);
  const auto& res = e.results();
  int nsh = lb.nsh;
  lb.q.assign(static_cast<size_t>(nsh) * nsh, 0.0);
  for (int s1 = 0; s1 < nsh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      e.compute2<Operator::coulomb, BraKet::xx_xx, 0>(lb.sh[s1], lb.sh[s2], lb.sh[s1], lb.sh[s2]);
      double m = 0.0;
      if (res[0] != nullptr) {
        int n12 = lb.nc[s1] * lb.nc[s2];
        for (int i = 0; i < n12; ++i) m = std::max(m, std::abs(res[0][i * n12 + i]));
      }
      lb.q[s1 * nsh + s2] = lb.q[s2 * nsh + s1] = std::sqrt(m);
      lb.qmax = std::max(lb.qmax, std::sqrt(m));
    }
  lb.sp.resize(static_cast<size_t>(nsh) * (nsh + 1) / 2);
  lb.kl.assign(nsh, {});
  const double ln_prec = std::log(eps);
  for (int s1 = 0; s1 < nsh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2)
      if (lb.q[s1 * nsh + s2] > 0.0) {
        lb.sp[s1 * (s1 + 1) / 2 + s2].init(lb.sh[s1], lb.sh[s2], ln_prec);
        lb.kl[s1].push_back(s2);
      }
  lb.coul = std::make_unique<Engine>(Operator::coulomb, lb.maxnp, lb.maxl, 0);
  lb.grp = osgrps();
  const int ng = static_cast<int>(lb.grp.size());
  lb.goff6.resize(ng);
  lb.gnc.assign(ng, 0);
  for (int g = 0; g < ng; ++g) {
    lb.goff6[g] = lb.off6[lb.grp[g].First];
    for (int k = 0; k < lb.grp[g].NSub; ++k) lb.gnc[g] += lb.nc[lb.grp[g].First + k];
  }
  lb.gq.assign(static_cast<size_t>(ng) * ng, 0.0);
  for (int g = 0; g < ng; ++g)
    for (int h = 0; h < ng; ++h) {
      double m = 0.0;
      for (int a = 0; a < lb.grp[g].NSub; ++a)
        for (int b = 0; b < lb.grp[h].NSub; ++b)
          m = std::max(m, lb.q[(lb.grp[g].First + a) * nsh + lb.grp[h].First + b]);
      lb.gq[g * ng + h] = m;
    }
  lb.gkl.assign(ng, {});
  lb.gsp.resize(static_cast<size_t>(ng) * (ng + 1) / 2);
  for (int g = 0; g < ng; ++g)
    for (int h = 0; h <= g; ++h)
      if (lb.gq[g * ng + h] > 0.0) {
        lb.gkl[g].push_back(h);
        if (lb.grp[g].Own && lb.grp[h].Own) ospair(lb.grp[g].Shl, lb.grp[h].Shl, lb.gsp[g * (g + 1) / 2 + h]);
      }
  lb.eri = true;
}

// Adds the contributions of one shell quartet to the accumulators of every
// density.  The quartet stands for all its index permutations through Fac;
// the accumulators are symmetrised afterwards.
template <bool DoJ, bool DoK>
void digest(int nd, int n6, const double* buf, double fac, int o1, int n1, int o2, int n2, int o3, int n3, int o4,
            int n4, const double* D, double* J, double* K) {
  const long nsq = static_cast<long>(n6) * n6;
  for (int d = 0; d < nd; ++d) {
    const double* P = D + d * nsq;
    double* Jd = DoJ ? J + d * nsq : nullptr;
    double* Kd = DoK ? K + d * nsq : nullptr;
    const double* b = buf;
    for (int f1 = 0; f1 < n1; ++f1) {
      const long r1 = static_cast<long>(o1 + f1) * n6;
      for (int f2 = 0; f2 < n2; ++f2) {
        const int bf2 = o2 + f2;
        const long r2 = static_cast<long>(bf2) * n6;
        const double d12 = P[r1 + bf2];
        double j12 = 0.0;
        for (int f3 = 0; f3 < n3; ++f3, b += n4) {
          const int bf3 = o3 + f3;
          const long r3 = static_cast<long>(bf3) * n6;
          const double d13 = P[r1 + bf3], d23 = P[r2 + bf3];
          const double* p34 = P + r3 + o4;
          const double* p24 = P + r2 + o4;
          const double* p14 = P + r1 + o4;
          double k13 = 0.0, k23 = 0.0;
          if (DoJ) {
            double* j34 = Jd + r3 + o4;
            for (int f4 = 0; f4 < n4; ++f4) {
              const double v = b[f4] * fac;
              j12 += p34[f4] * v;
              j34[f4] += d12 * v;
            }
          }
          if (DoK) {
            double* k24 = Kd + r2 + o4;
            double* k14 = Kd + r1 + o4;
            for (int f4 = 0; f4 < n4; ++f4) {
              const double v = b[f4] * fac;
              k13 += p24[f4] * v;
              k24[f4] += d13 * v;
              k23 += p14[f4] * v;
              k14[f4] += d23 * v;
            }
            Kd[r1 + bf3] += k13;
            Kd[r2 + bf3] += k23;
          }
        }
        if (DoJ) Jd[r1 + bf2] += j12;
      }
    }
  }
}

}  // namespace

void intst(int IPurD, int IPurF, real8* S, real8* T) {
  LBasis& lb = lbasis(IPurD, IPurF);
  Engine es(Operator::overlap, lb.maxnp, lb.maxl, 0);
  onemat(lb, es, 1.0, S);
  Engine et(Operator::kinetic, lb.maxnp, lb.maxl, 0);
  onemat(lb, et, 1.0, T);
}

void intv(int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* V) {
  LBasis& lb = lbasis(IPurD, IPurF);
  std::vector<std::pair<double, std::array<double, 3>>> q;
  for (int c = 0; c < NCen; ++c) q.push_back({Q[c], {XYZ[3 * c], XYZ[3 * c + 1], XYZ[3 * c + 2]}});
  if (q.empty()) {
    std::memset(V, 0, sizeof(real8) * lb.n * (lb.n + 1) / 2);
    return;
  }
  Engine ev(Operator::nuclear, lb.maxnp, lb.maxl, 0);
  ev.set_params(q);
  // libint2 gives the attraction with its negative sign.
  onemat(lb, ev, -1.0, V);
}

void interi(int IPurD, int IPurF, real8* ERI) {
  LBasis& lb = lbasis(IPurD, IPurF);
  Engine e(Operator::coulomb, lb.maxnp, lb.maxl, 0);
  e.set_precision(0.0);
  const auto& res = e.results();
  const long n = lb.n;
  std::vector<double> a, b;
  for (int s1 = 0; s1 < lb.nsh; ++s1)
    for (int s2 = 0; s2 < lb.nsh; ++s2)
      for (int s3 = 0; s3 < lb.nsh; ++s3)
        for (int s4 = 0; s4 < lb.nsh; ++s4) {
          e.compute2<Operator::coulomb, BraKet::xx_xx, 0>(lb.sh[s1], lb.sh[s2], lb.sh[s3], lb.sh[s4]);
          int c1 = lb.nc[s1], c2 = lb.nc[s2], c3 = lb.nc[s3], c4 = lb.nc[s4];
          int f1 = lb.nf[s1], f2 = lb.nf[s2], f3 = lb.nf[s3], f4 = lb.nf[s4];
          a.assign(static_cast<size_t>(c1) * c2 * c3 * c4, 0.0);
          if (res[0] != nullptr) std::copy(res[0], res[0] + a.size(), a.begin());
          // index 4 (fastest), then 3, 2, 1
          b.resize(static_cast<size_t>(c1) * c2 * c3 * f4);
          tr1(1, c4, f4, c1 * c2 * c3, lb.cv[s4].data(), a.data(), b.data());
          a.resize(static_cast<size_t>(c1) * c2 * f3 * f4);
          tr1(f4, c3, f3, c1 * c2, lb.cv[s3].data(), b.data(), a.data());
          b.resize(static_cast<size_t>(c1) * f2 * f3 * f4);
          tr1(f3 * f4, c2, f2, c1, lb.cv[s2].data(), a.data(), b.data());
          a.resize(static_cast<size_t>(f1) * f2 * f3 * f4);
          tr1(f2 * f3 * f4, c1, f1, 1, lb.cv[s1].data(), b.data(), a.data());
          const double* v = a.data();
          for (int i = 0; i < f1; ++i)
            for (int j = 0; j < f2; ++j)
              for (int k = 0; k < f3; ++k)
                for (int l = 0; l < f4; ++l)
                  ERI[(((lb.off[s1] + i) * n + lb.off[s2] + j) * n + lb.off[s3] + k) * n + lb.off[s4] + l] = *v++;
        }
}

void erican(int IPurD, int IPurF, real8 Cutoff, real8* R) {
  LBasis& lb = lbasis(IPurD, IPurF);
  erisetup(lb);
  const int nsh = lb.nsh;
  const long n6 = lb.n6, tt = n6 * (n6 + 1) / 2;
  std::fill(R, R + tt * (tt + 1) / 2, 0.0);
  const double thr = Cutoff > 0.0 ? Cutoff : 1.0e-14;
  // Cartesian blocks: component r of libint2's order is component prm[r] of
  // the suite's, scaled by fc[r].
  std::vector<std::vector<int>> prm(nsh);
  std::vector<std::vector<double>> fc(nsh);
  for (int s = 0; s < nsh; ++s) {
    const int l = lb.sh[s].contr[0].l, nc = lb.nc[s];
    const std::vector<double> cv = cvblk(l, false);
    prm[s].resize(nc);
    fc[s].resize(nc);
    for (int r = 0; r < nc; ++r)
      for (int m = 0; m < nc; ++m)
        if (cv[r * nc + m] != 0.0) {
          prm[s][r] = m;
          fc[s][r] = cv[r * nc + m];
        }
  }
  Engine& e = *lb.coul;
  e.set_precision(std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * thr));
  const auto& res = e.results();
  auto pr = [](long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; };
  for (int s1 = 0; s1 < nsh; ++s1)
    for (int s2 : lb.kl[s1]) {
      const double q12 = lb.q[s1 * nsh + s2];
      for (int s3 = 0; s3 <= s1; ++s3) {
        const int s4max = s3 == s1 ? s2 : s3;
        for (int s4 : lb.kl[s3]) {
          if (s4 > s4max) break;
          if (q12 * lb.q[s3 * nsh + s4] < thr) continue;
          e.compute2<Operator::coulomb, BraKet::xx_xx, 0>(lb.sh[s1], lb.sh[s2], lb.sh[s3], lb.sh[s4],
                                                          &lb.sp[s1 * (s1 + 1) / 2 + s2],
                                                          &lb.sp[s3 * (s3 + 1) / 2 + s4]);
          const double* buf = res[0];
          if (buf == nullptr) continue;
          const int n1 = lb.nc[s1], n2 = lb.nc[s2], n3 = lb.nc[s3], n4 = lb.nc[s4];
          for (int a = 0; a < n1; ++a) {
            const long i = lb.off6[s1] + prm[s1][a] + 1;
            for (int b = 0; b < n2; ++b) {
              const long j = lb.off6[s2] + prm[s2][b] + 1;
              const long ij = pr(i, j);
              const double fab = fc[s1][a] * fc[s2][b];
              for (int c = 0; c < n3; ++c) {
                const long k = lb.off6[s3] + prm[s3][c] + 1;
                const double fabc = fab * fc[s3][c];
                for (int d = 0; d < n4; ++d, ++buf) {
                  const long l = lb.off6[s4] + prm[s4][d] + 1;
                  const long kl = pr(k, l);
                  R[pr(ij, kl) - 1] = *buf * fabc * fc[s4][d];
                }
              }
            }
          }
        }
      }
    }
}

void fockjk(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K) {
  if (NDen < 1 || (J == nullptr && K == nullptr)) return;
  LBasis& lb = lbasis(IPurD, IPurF);
  erisetup(lb);
  const int nsh = lb.nsh, n = lb.n, n6 = lb.n6;
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  const long nsq6 = static_cast<long>(n6) * n6;
  const double thr = Cutoff > 0.0 ? Cutoff : 1.0e-14;

  // Densities in libint2's basis, full square, and their shell-block maxima.
  std::vector<double> D(NDen * nsq6, 0.0);
  std::vector<double> dm(static_cast<size_t>(nsh) * nsh, 0.0);
  {
    std::vector<double> sq(static_cast<size_t>(n) * n), t;
    for (int d = 0; d < NDen; ++d) {
      const real8* p = P + d * ntt;
      square(p, sq.data(), n, n, 0);
      double* D6 = D.data() + d * nsq6;
      for (int s1 = 0; s1 < nsh; ++s1)
        for (int s2 = 0; s2 < nsh; ++s2) {
          int c1 = lb.nc[s1], c2 = lb.nc[s2], f1 = lb.nf[s1], f2 = lb.nf[s2];
          const double* a = lb.cv[s1].data();
          const double* b = lb.cv[s2].data();
          // D6 block = Cv1 Pblk Cv2^T: t = Pblk Cv2^T (f1 x c2)
          t.assign(f1 * c2, 0.0);
          for (int i = 0; i < f1; ++i)
            for (int j = 0; j < f2; ++j) {
              double x = sq[(lb.off[s1] + i) * static_cast<long>(n) + lb.off[s2] + j];
              if (x == 0.0) continue;
              for (int k = 0; k < c2; ++k) t[i * c2 + k] += x * b[k * f2 + j];
            }
          double m = 0.0;
          for (int r = 0; r < c1; ++r)
            for (int k = 0; k < c2; ++k) {
              double s = 0.0;
              for (int i = 0; i < f1; ++i) s += a[r * f1 + i] * t[i * c2 + k];
              D6[(lb.off6[s1] + r) * static_cast<long>(n6) + lb.off6[s2] + k] = s;
              m = std::max(m, std::abs(s));
            }
          dm[s1 * nsh + s2] = std::max(dm[s1 * nsh + s2], m);
        }
    }
  }
  double dmax = 0.0;
  for (double x : dm) dmax = std::max(dmax, x);

  std::vector<double> JA(J ? NDen * nsq6 : 0, 0.0), KA(K ? NDen * nsq6 : 0, 0.0);
  Engine& e = *lb.coul;
  // The primitive screening of the kernels: an error of precision p in an
  // integral is an error of p times the density in the result, so p may grow
  // as the density shrinks (a density change of incremental formation).
  e.set_precision(std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * thr / std::max(dmax, 1.0e-300)));
  const auto& res = e.results();
  const bool dj = J != nullptr, dk = K != nullptr;

  // Block maxima of the densities over the groups of shells.
  const int ng = static_cast<int>(lb.grp.size());
  std::vector<double> gdm(static_cast<size_t>(ng) * ng, 0.0);
  for (int g = 0; g < ng; ++g)
    for (int h = 0; h < ng; ++h) {
      double m = 0.0;
      for (int a = 0; a < lb.grp[g].NSub; ++a)
        for (int b = 0; b < lb.grp[h].NSub; ++b) m = std::max(m, dm[(lb.grp[g].First + a) * nsh + lb.grp[h].First + b]);
      gdm[g * ng + h] = m;
    }
  // The integrals of a quartet are needed when the bound times the largest
  // density element they meet reaches the cutoff: the Coulomb part meets the
  // blocks (12) and (34), the exchange part (13), (14), (23) and (24).
  auto dens = [&](const double* d, int n, int a, int b, int c, int f) {
    double x = 0.0;
    if (dj) x = std::max(d[a * n + b], d[c * n + f]);
    if (dk) x = std::max({x, d[a * n + c], d[a * n + f], d[b * n + c], d[b * n + f]});
    return x;
  };
  auto digall = [&](const double* buf, double fac, int o1, int n1, int o2, int n2, int o3, int n3, int o4, int n4) {
    if (dj && dk)
      digest<true, true>(NDen, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D.data(), JA.data(), KA.data());
    else if (dj)
      digest<true, false>(NDen, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D.data(), JA.data(), nullptr);
    else
      digest<false, true>(NDen, n6, buf, fac, o1, n1, o2, n2, o3, n3, o4, n4, D.data(), nullptr, KA.data());
  };
  const double prec = e.precision();
  std::vector<double> blk(1296);

  for (int g1 = 0; g1 < ng; ++g1) {
    const OSGrp& G1 = lb.grp[g1];
    for (int g2 : lb.gkl[g1]) {
      const OSGrp& G2 = lb.grp[g2];
      const double q12 = lb.gq[g1 * ng + g2];
      if (q12 * lb.qmax * dmax < thr) continue;
      for (int g3 = 0; g3 <= g1; ++g3) {
        const OSGrp& G3 = lb.grp[g3];
        const int g4max = g3 == g1 ? g2 : g3;
        for (int g4 : lb.gkl[g3]) {
          if (g4 > g4max) break;
          if (q12 * lb.gq[g3 * ng + g4] * dens(gdm.data(), ng, g1, g2, g3, g4) < thr) continue;
          const OSGrp& G4 = lb.grp[g4];
          if (G1.Own && G2.Own && G3.Own && G4.Own) {
            // s and p functions only: the whole block of the four groups at once.
            erios(lb.gsp[g1 * (g1 + 1) / 2 + g2], lb.gsp[g3 * (g3 + 1) / 2 + g4], prec, blk.data());
            const double fac = (g1 == g2 ? 1.0 : 2.0) * (g3 == g4 ? 1.0 : 2.0) * (g1 == g3 && g2 == g4 ? 1.0 : 2.0);
            digall(blk.data(), fac, lb.goff6[g1], lb.gnc[g1], lb.goff6[g2], lb.gnc[g2], lb.goff6[g3], lb.gnc[g3],
                   lb.goff6[g4], lb.gnc[g4]);
            continue;
          }
          // Shell by shell through libint2: each unique shell quartet of the
          // groups once (within one group, or one pair of groups, in
          // canonical order), screened on its own.
          const bool same = g1 == g3 && g2 == g4;
          for (int s1 = G1.First; s1 < G1.First + G1.NSub; ++s1)
            for (int s2 = G2.First; s2 < G2.First + G2.NSub && (g1 != g2 || s2 <= s1); ++s2) {
              const double q = lb.q[s1 * nsh + s2];
              if (q == 0.0) continue;
              const ShellPair& sp12 = lb.sp[s1 * (s1 + 1) / 2 + s2];
              for (int s3 = G3.First; s3 < G3.First + G3.NSub && (!same || s3 <= s1); ++s3)
                for (int s4 = G4.First; s4 < G4.First + G4.NSub && (g3 != g4 || s4 <= s3); ++s4) {
                  if (same && s3 == s1 && s4 > s2) break;
                  const double q34 = lb.q[s3 * nsh + s4];
                  if (q * q34 * dens(dm.data(), nsh, s1, s2, s3, s4) < thr) continue;
                  e.compute2<Operator::coulomb, BraKet::xx_xx, 0>(lb.sh[s1], lb.sh[s2], lb.sh[s3], lb.sh[s4], &sp12,
                                                                  &lb.sp[s3 * (s3 + 1) / 2 + s4]);
                  const double* buf = res[0];
                  if (buf == nullptr) continue;
                  const double fac =
                      (s1 == s2 ? 1.0 : 2.0) * (s3 == s4 ? 1.0 : 2.0) * (s1 == s3 && s2 == s4 ? 1.0 : 2.0);
                  digall(buf, fac, lb.off6[s1], lb.nc[s1], lb.off6[s2], lb.nc[s2], lb.off6[s3], lb.nc[s3],
                         lb.off6[s4], lb.nc[s4]);
                }
            }
        }
      }
    }
  }

  // Symmetrise, and take the results back to the suite's basis: M = Cv^T M6 Cv.
  auto back = [&](std::vector<double>& A, double scale, real8* out) {
    std::vector<double> t;
    for (int d = 0; d < NDen; ++d) {
      double* M6 = A.data() + d * nsq6;
      for (long i = 0; i < n6; ++i)
        for (long j = 0; j <= i; ++j) {
          double v = scale * (M6[i * n6 + j] + M6[j * n6 + i]);
          M6[i * n6 + j] = M6[j * n6 + i] = v;
        }
      real8* o = out + d * ntt;
      for (int s1 = 0; s1 < nsh; ++s1)
        for (int s2 = 0; s2 <= s1; ++s2) {
          int c1 = lb.nc[s1], c2 = lb.nc[s2], f1 = lb.nf[s1], f2 = lb.nf[s2];
          const double* a = lb.cv[s1].data();
          const double* b = lb.cv[s2].data();
          t.assign(c1 * f2, 0.0);
          for (int r = 0; r < c1; ++r)
            for (int k = 0; k < c2; ++k) {
              double x = M6[(lb.off6[s1] + r) * static_cast<long>(n6) + lb.off6[s2] + k];
              if (x == 0.0) continue;
              for (int j = 0; j < f2; ++j) t[r * f2 + j] += x * b[k * f2 + j];
            }
          for (int i = 0; i < f1; ++i) {
            long gi = lb.off[s1] + i;
            for (int j = 0; j < f2; ++j) {
              long gj = lb.off[s2] + j;
              if (gj > gi) continue;
              double s = 0.0;
              for (int r = 0; r < c1; ++r) s += a[r * f1 + i] * t[r * f2 + j];
              o[gi * (gi + 1) / 2 + gj] = s;
            }
          }
        }
    }
  };
  if (dj) back(JA, 0.25, J);
  if (dk) back(KA, 0.125, K);
}

}  // namespace mrv
