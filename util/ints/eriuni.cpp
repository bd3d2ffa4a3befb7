// The unique two-electron integrals over the functions of the basis as used
// (eriuni), group of shells by group of shells.
#include "util/ints/eriuni.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"

namespace mrv {

namespace {

// Y(b, c, d, a') = sum over a of X(a, b, c, d) Cv(a, a'): the first index
// of X (NA components) taken to NF functions and moved last, so that four
// calls take all four indices across in turn.
void cvstep(const std::vector<double>& Cv, int NA, int NF, long Rest, const double* X, double* Y) {
  for (long r = 0; r < Rest; ++r)
    for (int f = 0; f < NF; ++f) {
      double s = 0.0;
      for (int a = 0; a < NA; ++a) {
        const double c = Cv[a * NF + f];
        if (c != 0.0) s += X[a * Rest + r] * c;
      }
      Y[r * NF + f] = s;
    }
}

inline long pr(long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; }

// Shells whose functions are single components (s, p, Cartesian d and f):
// function n of shell s is component Cmp[s][n] times Fac[s][n]; Mono[s]
// false for a shell that mixes components (pure d and f).
struct MonoMap {
  std::vector<char> Mono;
  std::vector<std::vector<int>> Cmp;
  std::vector<std::vector<double>> Fac;
};

MonoMap monomap(const CvBas& Cb) {
  MonoMap m;
  m.Mono.assign(Cb.NSh, 0);
  m.Cmp.resize(Cb.NSh);
  m.Fac.resize(Cb.NSh);
  for (int s = 0; s < Cb.NSh; ++s) {
    const int nc = Cb.NC[s], nf = Cb.NF[s];
    bool mono = nc == nf;
    m.Cmp[s].assign(nf, -1);
    m.Fac[s].assign(nf, 0.0);
    for (int f = 0; f < nf && mono; ++f)
      for (int c = 0; c < nc; ++c) {
        const double v = Cb.Cv[s][c * nf + f];
        if (v == 0.0) continue;
        if (m.Cmp[s][f] >= 0) mono = false;
        m.Cmp[s][f] = c;
        m.Fac[s][f] = v;
      }
    m.Mono[s] = mono ? 1 : 0;
  }
  return m;
}

// The integrals of one unique shell quartet (Buf: its Cartesian components,
// libint2's order, s4 fastest) taken to the functions and handed to Put,
// each unique integral once and in canonical order.
template <class P>
void shlput(const CvBas& Cb, const MonoMap& Mm, int S1, int S2, int S3, int S4, const double* Buf, double Thr,
            std::vector<double>& T1, std::vector<double>& T2, P&& Put) {
  const int s[4] = {S1, S2, S3, S4};
  const bool mono = Mm.Mono[S1] && Mm.Mono[S2] && Mm.Mono[S3] && Mm.Mono[S4];
  long nc = 1;
  for (int q : s) nc *= Cb.NC[q];
  if (mono) {
    // One component a function: each value picked from the block and
    // scaled (the products in the order the four steps below take them).
    const int n2 = Cb.NC[S2], n3 = Cb.NC[S3], n4 = Cb.NC[S4];
    double* o = T1.data();
    for (int a = 0; a < Cb.NF[S1]; ++a)
      for (int b = 0; b < Cb.NF[S2]; ++b) {
        const double fab = Mm.Fac[S1][a];
        const long ab = (long(Mm.Cmp[S1][a]) * n2 + Mm.Cmp[S2][b]) * n3;
        for (int c = 0; c < Cb.NF[S3]; ++c) {
          const double* x = Buf + (ab + Mm.Cmp[S3][c]) * n4;
          for (int d = 0; d < Cb.NF[S4]; ++d)
            *o++ = x[Mm.Cmp[S4][d]] * fab * Mm.Fac[S2][b] * Mm.Fac[S3][c] * Mm.Fac[S4][d];
        }
      }
  } else {
    std::copy(Buf, Buf + nc, T1.begin());
    // Components to functions, one index at a time (each step moves the
    // index it takes across to the end, so after four the order is the
    // original one).
    long rest = nc;
    for (int q : s) {
      rest /= Cb.NC[q];
      cvstep(Cb.Cv[q], Cb.NC[q], Cb.NF[q], rest, T1.data(), T2.data());
      rest *= Cb.NF[q];
      std::swap(T1, T2);
    }
  }
  const bool same12 = S1 == S2, same34 = S3 == S4, samep = S1 == S3 && S2 == S4;
  const double* v = T1.data();
  for (int a = 0; a < Cb.NF[S1]; ++a) {
    const long i = Cb.Off[S1] + a + 1;
    for (int b = 0; b < Cb.NF[S2]; ++b) {
      const long j = Cb.Off[S2] + b + 1;
      if (same12 && i < j) {
        v += Cb.NF[S3] * Cb.NF[S4];
        continue;
      }
      for (int c = 0; c < Cb.NF[S3]; ++c) {
        const long k = Cb.Off[S3] + c + 1;
        for (int d = 0; d < Cb.NF[S4]; ++d, ++v) {
          const long l = Cb.Off[S4] + d + 1;
          if ((same34 && k < l) || (samep && pr(i, j) < pr(k, l))) continue;
          if (std::abs(*v) < Thr) continue;
          long p = std::max(i, j), q = std::min(i, j), r = std::max(k, l), t = std::min(k, l);
          if (pr(p, q) < pr(r, t)) {
            std::swap(p, r);
            std::swap(q, t);
          }
          Put(static_cast<int>(p), static_cast<int>(q), static_cast<int>(r), static_cast<int>(t), *v);
        }
      }
    }
  }
}

}  // namespace

void eriuni(int IPurD, int IPurF, real8 Cutoff, const std::function<void(int, int, int, int, real8)>& Put) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  EriSet& es = eriset(cb);
  const int nsh = cb.NSh, ng = static_cast<int>(es.Grp.size());
  const double thr = Cutoff > 0.0 ? Cutoff : 1.0e-14;
  LbEng& e = *es.Coul;
  e.setprec(std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * thr));
  const double prec = e.prec();
  const MonoMap mm = monomap(cb);
  std::vector<double> t1(CvMax * CvMax * CvMax * CvMax), t2(t1.size()), blk(es.MaxBlk), sub(t1.size());
  // Each unique quartet of groups (as erican takes them); within it each
  // unique shell quartet whose Schwarz bound reaches Thr.  The quartets osown
  // gives the suite's own kernel come from it as one block, the rest from
  // libint2 shell quartet by shell quartet.
  for (int g1 = 0; g1 < ng; ++g1) {
    eachgq(g1, [&](int g2, int g3, int g4) {
      if (es.GQ[g1 * ng + g2] * es.GQ[g3 * ng + g4] < thr) return;
      const bool own = osown(es.GSp[g1 * (g1 + 1) / 2 + g2], es.GSp[g3 * (g3 + 1) / 2 + g4]);
      const int n2 = es.GNC[g2], n3 = es.GNC[g3], n4 = es.GNC[g4];
      bool done = false;  // the group block computed (on the first shell quartet that needs it)
      eachsq(es, g1, g2, g3, g4, [&](int s1, int s2, int s3, int s4) {
        const double qs = es.Q[s1 * nsh + s2], q34 = es.Q[s3 * nsh + s4];
        if (qs == 0.0 || q34 == 0.0 || qs * q34 < thr) return;
        if (!own) {
          const double* buf = e.two(s1, s2, s3, s4);
          if (buf != nullptr) shlput(cb, mm, s1, s2, s3, s4, buf, thr, t1, t2, Put);
          return;
        }
        if (!done) {
          erios(es.GSp[g1 * (g1 + 1) / 2 + g2], es.GSp[g3 * (g3 + 1) / 2 + g4], prec, blk.data());
          done = true;
        }
        // The shells' block out of the groups' (the components of a group's
        // shells one after another).
        const int o1 = cb.Off6[s1] - es.GOff6[g1], o2 = cb.Off6[s2] - es.GOff6[g2];
        const int o3 = cb.Off6[s3] - es.GOff6[g3], o4 = cb.Off6[s4] - es.GOff6[g4];
        const int c1 = cb.NC[s1], c2 = cb.NC[s2], c3 = cb.NC[s3], c4 = cb.NC[s4];
        double* o = sub.data();
        for (int a = 0; a < c1; ++a)
          for (int b = 0; b < c2; ++b)
            for (int c = 0; c < c3; ++c) {
              const double* x = blk.data() + ((long(o1 + a) * n2 + o2 + b) * n3 + o3 + c) * n4 + o4;
              o = std::copy(x, x + c4, o);
            }
        shlput(cb, mm, s1, s2, s3, s4, sub.data(), thr, t1, t2, Put);
      });
    });
  }
}

}  // namespace mrv
