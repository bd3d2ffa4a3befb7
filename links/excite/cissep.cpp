#include "cissep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "lassw.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/bucket/bucket.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Position (from 0) of the largest magnitude among the N values of A, the
// first one on a tie.
long armax(const real8* A, long N) {
  long p = 0;
  for (long k = 1; k < N; ++k)
    if (std::abs(A[k]) > std::abs(A[p])) p = k;
  return p;
}

// The beta half made the alpha half (Sym) or its negative.
void setbeta(real8* V, long Half, bool Sym) {
  for (long k = 0; k < Half; ++k) V[Half + k] = Sym ? V[k] : -V[k];
}

}  // namespace

void FixSSV(int, real8 Thr, long L, long NVec, int IFile, real8* V, long LV) {
  tstcor(L, LV, "FixSSV");
  const long half = L / 2;
  for (long k = 1; k <= NVec; ++k) {
    const wlen pos = (k - 1) * L;
    fileio(2, -IFile, wlen(L), V, pos);
    ipopvc(L, V, Thr, V);
    const long pa = armax(V, half), pb = armax(V + half, half);
    const long p = std::abs(V[pa]) >= std::abs(V[half + pb]) ? pa : pb;
    const real8 a = V[p], b = V[half + p];
    const real8 s = std::abs(a + b), d = std::abs(a - b);
    const bool sym = ((s > d || (s == d && k % 2 == 1)) && s >= Thr) || d < Thr;
    if (a == 0.0 && b == 0.0)
      std::fill(V, V + L, 0.0);
    else
      setbeta(V, half, sym);
    fileio(1, -IFile, wlen(L), V, pos);
  }
}

void sortss(int, real8 Thr, int4 NOcc, int4 NVir, int IFile, long Offset, long NVec, long& Target, long& NSing,
            long& NSing2, long& NTrip, real8* V, long LV) {
  const long nova = long(NOcc) * NVir, L = 2 * nova;
  tstcor(L, LV, "sortss");
  NSing = NTrip = 0;
  if (NVec <= 0) {
    NSing2 = 0;
    Target = 0;
    return;
  }
  ScrFile sing(NVec * L), trip(NVec * L);
  bool tsing = false;
  long tpos = 0;
  for (long i = 1; i <= NVec; ++i) {
    fileio(2, -IFile, wlen(L), V, (Offset + i - 1) * L);
    const long p = armax(V, nova);
    const real8 a = V[p], b = V[nova + p];
    const real8 sdiff = std::abs(a - b), tdiff = std::abs(a + b);
    bool issing;
    if (sdiff < Thr) {
      issing = true;
    } else if (tdiff < Thr) {
      issing = false;
    } else {
      issing = tdiff > sdiff || (tdiff == sdiff && i % 2 == 1);
      std::fputs(fmt("(' Vector',I4,' SDiff=',D8.2,' TDiff=',D8.2,' assumed to be ',A,'.')",
                     {i, sdiff, tdiff, issing ? "singlet" : "triplet"})
                     .c_str(),
                 stdout);
    }
    setbeta(V, nova, issing);
    long& n = issing ? NSing : NTrip;
    fileio(1, -(issing ? sing : trip).num(), wlen(L), V, n * L);
    ++n;
    if (i == Target) {
      tsing = issing;
      tpos = n;
    }
  }
  for (long k = 0; k < NSing; ++k) {
    fileio(2, -sing.num(), wlen(L), V, k * L);
    fileio(1, -IFile, wlen(L), V, (Offset + k) * L);
  }
  for (long k = 0; k < NTrip; ++k) {
    fileio(2, -trip.num(), wlen(L), V, k * L);
    fileio(1, -IFile, wlen(L), V, (Offset + NSing + k) * L);
  }
  NSing2 = NSing;
  Target = tsing ? tpos : NSing + tpos;
}

void DivMsk(int, long NIn, long NOut, int IVec, real8 Thr, int4 NOcc, int4 NVir, long LSub, int ICoef, real8* V,
            long LV, real8* Eig, bool Rest) {
  const long L = 2 * long(NOcc) * NVir;
  tstcor(L + LSub, LV, "DivMsk");
  real8* c = V + L;
  long nsing = 0, ntrip = 0, nunk = 0, kept = 0, nrest = 0;
  ScrFile rest(Rest ? NIn * L : 1), restc(Rest ? NIn * LSub : 1);
  std::vector<real8> reste, cls;
  for (long k = 0; k < NIn && (Rest || nsing + ntrip + nunk < NOut); ++k) {
    fileio(2, -IVec, wlen(L), V, k * L);
    fileio(2, -ICoef, wlen(LSub), c, k * LSub);
    bool keep = nsing + ntrip + nunk < NOut;
    if (keep) {
      int4 io = 0, iv = 0, kind = SpinNone;
      // The kind from a copy: LASSW zeroes the small elements.
      cls.assign(V, V + L);
      LASSW(6, Thr, 1, io, iv, kind, NOcc, NVir, cls.data());
      if (kind == SpinSing || kind == SpinTrip) {
        long& n = kind == SpinSing ? nsing : ntrip;
        keep = n < (NOut - nunk + 1) / 2;
        if (keep) ++n;
      } else {
        ++nunk;
      }
    }
    if (!keep) {
      if (Rest) {
        fileio(1, -rest.num(), wlen(L), V, nrest * L);
        fileio(1, -restc.num(), wlen(LSub), c, nrest * LSub);
        if (Eig != nullptr) reste.push_back(Eig[k]);
        ++nrest;
      }
      continue;
    }
    fileio(1, -IVec, wlen(L), V, kept * L);
    fileio(1, -ICoef, wlen(LSub), c, kept * LSub);
    if (Eig != nullptr) Eig[kept] = Eig[k];
    ++kept;
  }
  if (nsing + ntrip + nunk != NOut) {
    std::fputs(fmt("(' DivMsk: NUnk=',I4,' NSing=',I4,' NTrip=',I4,' NNew=',I4,'.')", {nunk, nsing, ntrip, NOut})
                   .c_str(),
               stdout);
    lnk1e();
  }
  for (long k = 0; k < nrest; ++k) {
    fileio(2, -rest.num(), wlen(L), V, k * L);
    fileio(2, -restc.num(), wlen(LSub), c, k * LSub);
    fileio(1, -IVec, wlen(L), V, (kept + k) * L);
    fileio(1, -ICoef, wlen(LSub), c, (kept + k) * LSub);
    if (Eig != nullptr) Eig[kept + k] = reste[std::size_t(k)];
  }
}

namespace {

// The singlet and the triplet part of the vector V (alpha half, beta half
// of Half words each), squared norms.
void ssparts(const real8* V, long Half, real8& S, real8& T) {
  S = T = 0.0;
  for (long p = 0; p < Half; ++p) {
    const real8 s = V[p] + V[Half + p], t = V[p] - V[Half + p];
    S += s * s;
    T += t * t;
  }
  S *= 0.5;
  T *= 0.5;
}

// The vector made exactly a singlet (Sing) or a triplet: each half the
// mean of the half and the other half, or of the other half negated.
void ssproj(real8* V, long Half, bool Sing) {
  for (long p = 0; p < Half; ++p) {
    const real8 m = 0.5 * (V[p] + (Sing ? V[Half + p] : -V[Half + p]));
    V[p] = m;
    V[Half + p] = Sing ? m : -m;
  }
}

// M^(-1/2) of the symmetric K x K matrix M (column by column) into R, or
// false when M is not positive definite to the relative Floor.
bool invsqrt(int4 K, const std::vector<real8>& M, std::vector<real8>& R, real8 Floor) {
  std::vector<real8> z(M), e(K);
  syevd(K, z.data(), K, e.data());
  if (K == 0 || e[0] <= Floor * std::abs(e[K - 1])) return false;
  R.assign(wlen(K) * K, 0.0);
  for (int4 k = 0; k < K; ++k) {
    const real8 f = 1.0 / std::sqrt(e[k]);
    for (int4 i = 0; i < K; ++i)
      for (int4 j = 0; j < K; ++j) R[wlen(j) * K + i] += z[wlen(k) * K + i] * f * z[wlen(k) * K + j];
  }
  return true;
}

}  // namespace

long SplitSS(real8 Tol, real8 Mix, long L, long NVec, int Vec1, int Vec2, real8* Eig) {
  const long half = L / 2;
  long changed = 0;
  std::vector<real8> v(L);
  // The vectors of neither kind, by position.
  std::vector<long> mixed;
  for (long k = 0; k < NVec; ++k) {
    fileio(2, -Vec1, wlen(L), v.data(), wlen(k) * L);
    real8 s = 0.0, t = 0.0;
    ssparts(v.data(), half, s, t);
    if (std::min(s, t) > Mix * (s + t)) mixed.push_back(k);
  }
  for (std::size_t r0 = 0; r0 < mixed.size();) {
    // A run: mixed vectors whose energies lie within Tol of the next one's
    // (every vector between two of them in the order of the energies lies
    // within Tol as well).
    std::size_t r1 = r0 + 1;
    while (r1 < mixed.size() && std::abs(Eig[mixed[r1]] - Eig[mixed[r1 - 1]]) <= Tol) ++r1;
    const int4 g = int4(r1 - r0);
    std::vector<real8> p(wlen(g) * L), q(wlen(g) * L), e(g);
    for (int4 k = 0; k < g; ++k) {
      fileio(2, -Vec1, wlen(L), p.data() + wlen(k) * L, wlen(mixed[r0 + k]) * L);
      fileio(2, -Vec2, wlen(L), q.data() + wlen(k) * L, wlen(mixed[r0 + k]) * L);
      e[k] = Eig[mixed[r0 + k]];
    }
    // U: the combinations of the run's vectors, orthonormal in their own
    // overlap, that diagonalise the overlap of their singlet parts, with
    // each one's singlet share.
    std::vector<real8> ov(wlen(g) * g), so(wlen(g) * g), x, u(wlen(g) * g, 0.0), share(g);
    {
      std::vector<real8> sp(wlen(g) * half);
      for (int4 k = 0; k < g; ++k)
        for (long i = 0; i < half; ++i) sp[wlen(k) * half + i] = p[wlen(k) * L + i] + p[wlen(k) * L + half + i];
      gemm('T', 'N', g, g, int4(L), 1.0, p.data(), int4(L), p.data(), int4(L), 0.0, ov.data(), g);
      gemm('T', 'N', g, g, int4(half), 0.5, sp.data(), int4(half), sp.data(), int4(half), 0.0, so.data(), g);
    }
    if (!invsqrt(g, ov, x, 1e-10)) {
      r0 = r1;
      continue;
    }
    {
      std::vector<real8> t(wlen(g) * g);
      gemm('N', 'N', g, g, g, 1.0, so.data(), g, x.data(), g, 0.0, t.data(), g);
      gemm('T', 'N', g, g, g, 1.0, x.data(), g, t.data(), g, 0.0, so.data(), g);
      syevd(g, so.data(), g, share.data());
      gemm('N', 'N', g, g, g, 1.0, x.data(), g, so.data(), g, 0.0, u.data(), g);
    }
    // The new vectors of each kind, singlets (share above one half) first,
    // made exactly of their kind and then biorthonormal among themselves.
    std::vector<real8> np, nq, ne;
    for (const bool sing : {true, false}) {
      std::vector<int4> cols;
      for (int4 k = g - 1; k >= 0; --k)
        if ((share[k] > 0.5) == sing) cols.push_back(k);
      const int4 m = int4(cols.size());
      if (m == 0) continue;
      std::vector<real8> uc(wlen(g) * m), pc(wlen(m) * L), qc(wlen(m) * L);
      for (int4 c = 0; c < m; ++c) std::copy_n(u.data() + wlen(cols[c]) * g, g, uc.data() + wlen(c) * g);
      gemm('N', 'N', int4(L), m, g, 1.0, p.data(), int4(L), uc.data(), g, 0.0, pc.data(), int4(L));
      gemm('N', 'N', int4(L), m, g, 1.0, q.data(), int4(L), uc.data(), g, 0.0, qc.data(), int4(L));
      for (int4 c = 0; c < m; ++c) {
        ssproj(pc.data() + wlen(c) * L, half, sing);
        ssproj(qc.data() + wlen(c) * L, half, sing);
      }
      std::vector<real8> b(wlen(m) * m), bi;
      gemm('T', 'N', m, m, int4(L), 1.0, pc.data(), int4(L), qc.data(), int4(L), 0.0, b.data(), m);
      for (int4 i = 0; i < m; ++i)
        for (int4 j = 0; j < i; ++j)
          b[wlen(j) * m + i] = b[wlen(i) * m + j] = 0.5 * (b[wlen(j) * m + i] + b[wlen(i) * m + j]);
      if (!invsqrt(m, b, bi, 1e-10)) {
        np.clear();
        break;
      }
      std::vector<real8> t(wlen(m) * L), c(wlen(g) * m);
      gemm('N', 'N', int4(L), m, m, 1.0, pc.data(), int4(L), bi.data(), m, 0.0, t.data(), int4(L));
      np.insert(np.end(), t.begin(), t.end());
      gemm('N', 'N', int4(L), m, m, 1.0, qc.data(), int4(L), bi.data(), m, 0.0, t.data(), int4(L));
      nq.insert(nq.end(), t.begin(), t.end());
      // The energy of each: the run's energies weighted by its squared
      // coefficients over the old vectors.
      gemm('N', 'N', g, m, m, 1.0, uc.data(), g, bi.data(), m, 0.0, c.data(), g);
      for (int4 k = 0; k < m; ++k) {
        real8 w = 0.0, we = 0.0;
        for (int4 i = 0; i < g; ++i) {
          const real8 c2 = c[wlen(k) * g + i] * c[wlen(k) * g + i];
          w += c2;
          we += c2 * e[i];
        }
        ne.push_back(w > 0.0 ? we / w : e[0]);
      }
    }
    if (wlen(np.size()) != wlen(g) * L) {
      r0 = r1;
      continue;
    }
    for (int4 k = 0; k < g; ++k) {
      const long pos = mixed[r0 + k];
      fileio(1, -Vec1, wlen(L), np.data() + wlen(k) * L, wlen(pos) * L);
      fileio(1, -Vec2, wlen(L), nq.data() + wlen(k) * L, wlen(pos) * L);
      Eig[pos] = ne[k];
    }
    changed += g;
    r0 = r1;
  }
  return changed;
}

std::vector<int4> DegSel(int4 Cut, const std::vector<real8>& E, const std::vector<int4>& Kinds, real8 Tol) {
  const int4 n = int4(E.size());
  Cut = std::clamp(Cut, 0, n);
  std::vector<int4> sel;
  // The highest wanted energy of each kind (indexed by the kind code).
  real8 top[4];
  bool has[4] = {false, false, false, false};
  for (int4 k = 0; k < Cut; ++k) {
    const int4 q = Kinds[k] & 3;
    top[q] = has[q] ? std::max(top[q], E[k]) : E[k];
    has[q] = true;
    sel.push_back(k);
  }
  for (int4 k = Cut; k < n; ++k) {
    const int4 q = Kinds[k] & 3;
    if (!has[q] || std::abs(E[k] - top[q]) > Tol) continue;
    top[q] = std::max(top[q], E[k]);
    sel.push_back(k);
  }
  std::stable_sort(sel.begin(), sel.end(), [&E](int4 a, int4 b) { return E[a] < E[b]; });
  return sel;
}

}  // namespace mrv
