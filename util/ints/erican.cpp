// The unique two-electron integrals over the Cartesian components (erican)
// for the SCF's in-memory integrals.
#include "util/ints/erican.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "util/base/errend.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"

namespace mrv {

namespace {

inline long pr(long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; }

// Where the kernels' components go: component r of libint2's order of
// shell s is component Idx[s][r] (1-based, suite numbering over the NB6)
// scaled by Fc[s][r]; the same per group of shells (the shells' components
// one after another, as erios gives them).
// Over the functions of the basis as used (Pure): a kernel's block is first
// taken across to the functions with the conversion blocks of its four
// shells or groups (X, GX: a group's the block-diagonal of its shells'),
// and Idx and GIdx number the functions (suite numbering over the N, every
// Fc 1).  GOff and GN are the first index (0-based) and the indices of
// each group in the store's numbering.

struct CanMap {
  std::vector<std::vector<long>> Idx, GIdx;
  std::vector<std::vector<double>> Fc, GFc;
  bool Pure = false;
  std::vector<CvSparse> X, GX;
  std::vector<int> GOff, GN;
};

CanMap canmap(const CvBas& cb, const EriSet& es, bool Pure) {
  CanMap m;
  m.Pure = Pure;
  const int nsh = cb.NSh;
  m.Idx.resize(nsh);
  m.Fc.resize(nsh);
  for (int s = 0; s < nsh; ++s) {
    const int nc = cb.NC[s];
    if (Pure) {
      for (int f = 0; f < cb.NF[s]; ++f) m.Idx[s].push_back(cb.Off[s] + f + 1);
      m.Fc[s].assign(cb.NF[s], 1.0);
      continue;
    }
    const std::vector<double> cv = cvblk(cb.L[s], false);
    m.Idx[s].resize(nc);
    m.Fc[s].resize(nc);
    for (int r = 0; r < nc; ++r)
      for (int c = 0; c < nc; ++c)
        if (cv[r * nc + c] != 0.0) {
          m.Idx[s][r] = cb.Off6[s] + c + 1;
          m.Fc[s][r] = cv[r * nc + c];
        }
  }
  const int ng = static_cast<int>(es.Grp.size());
  m.GIdx.resize(ng);
  m.GFc.resize(ng);
  for (int g = 0; g < ng; ++g)
    for (int k = 0; k < es.Grp[g].NSub; ++k) {
      const int s = es.Grp[g].First + k;
      m.GIdx[g].insert(m.GIdx[g].end(), m.Idx[s].begin(), m.Idx[s].end());
      m.GFc[g].insert(m.GFc[g].end(), m.Fc[s].begin(), m.Fc[s].end());
    }
  if (!Pure) {
    m.GOff = es.GOff6;
    m.GN = es.GNC;
    return m;
  }
  for (int s = 0; s < nsh; ++s) m.X.push_back(cvsparse(cb.Cv[s], cb.NC[s], cb.NF[s]));
  m.GX.resize(ng);
  m.GOff.resize(ng);
  m.GN.resize(ng);
  for (int g = 0; g < ng; ++g) {
    const OSGrp& gr = es.Grp[g];
    int nf = 0;
    for (int k = 0; k < gr.NSub; ++k) nf += cb.NF[gr.First + k];
    m.GOff[g] = cb.Off[gr.First];
    m.GN[g] = nf;
    // The store's rows of a unit are those of its group's functions: the
    // groups' functions must follow one another as their components do.
    if (m.GOff[g] != (g == 0 ? 0 : m.GOff[g - 1] + m.GN[g - 1]))
      mrverr("erican: the functions of the basis do not follow its groups of shells in order.");
    std::vector<double> w(static_cast<std::size_t>(es.GNC[g]) * nf, 0.0);
    for (int k = 0, c0 = 0; k < gr.NSub; ++k) {
      const int s = gr.First + k, f0 = cb.Off[s] - m.GOff[g];
      if (f0 < 0 || f0 + cb.NF[s] > nf)
        mrverr("erican: the functions of the basis do not follow its groups of shells in order.");
      for (int c = 0; c < cb.NC[s]; ++c)
        for (int f = 0; f < cb.NF[s]; ++f) w[static_cast<std::size_t>(c0 + c) * nf + f0 + f] = cb.Cv[s][c * cb.NF[s] + f];
      c0 += cb.NC[s];
    }
    m.GX[g] = cvsparse(w, es.GNC[g], nf);
  }
  return m;
}

// Where the store's element E (0-based) is written: ericun's R, First, T
// and Split.
struct Dest {
  real8* R;
  long First;
  real8* T;
  long Split;
  real8* at(long E) const { return T != nullptr && E >= Split ? T + (E - Split) : R + (E - First); }
};

// Writes a block of four index lists (the kernel's order, the fourth
// fastest; Buf null: zeros) into the store, each element once: within a
// group (or shell) paired with itself only i >= j, and within a quartet of
// one pair with itself only ij >= kl.
void put(const Dest& R, const std::vector<long>& I1, const std::vector<double>& F1, const std::vector<long>& I2,
         const std::vector<double>& F2, const std::vector<long>& I3, const std::vector<double>& F3,
         const std::vector<long>& I4, const std::vector<double>& F4, bool Same12, bool Same34, bool Same,
         const double* Buf) {
  const int n1 = static_cast<int>(I1.size()), n2 = static_cast<int>(I2.size());
  const int n3 = static_cast<int>(I3.size()), n4 = static_cast<int>(I4.size());
  for (int a = 0; a < n1; ++a) {
    const long i = I1[a];
    for (int b = 0; b < n2; ++b) {
      const long j = I2[b];
      if (Same12 && i < j) continue;
      const long ij = pr(i, j), row = ij * (ij - 1) / 2 - 1;  // (kl > ij only between two pairs of the same first group)
      const double fab = F1[a] * F2[b];
      const double* bb = Buf != nullptr ? Buf + static_cast<long>(a * n2 + b) * n3 * n4 : nullptr;
      for (int c = 0; c < n3; ++c) {
        const long k = I3[c];
        const double fabc = fab * F3[c];
        for (int d = 0; d < n4; ++d) {
          const long l = I4[d];
          if (Same34 && k < l) continue;
          const long kl = pr(k, l);
          if (Same && kl > ij) continue;
          *R.at(kl <= ij ? row + kl : kl * (kl - 1) / 2 + ij - 1) = bb != nullptr ? bb[c * n4 + d] * fabc * F4[d] : 0.0;
        }
      }
    }
  }
}

// put into a tile of whole rows instead of the store: the element of
// (i j|k l) (i > j or both of one group, k >= l) at T[((i - I0) N2 + j - J0)
// Len + kl] (T already offset by the tile's first column).
void tput(double* T, long Len, long I0, long J0, long N2, const std::vector<long>& I1, const std::vector<double>& F1,
          const std::vector<long>& I2, const std::vector<double>& F2, const std::vector<long>& I3,
          const std::vector<double>& F3, const std::vector<long>& I4, const std::vector<double>& F4, bool Same12,
          bool Same34, const double* Buf) {
  const int n1 = static_cast<int>(I1.size()), n2 = static_cast<int>(I2.size());
  const int n3 = static_cast<int>(I3.size()), n4 = static_cast<int>(I4.size());
  // Where each element of the ket goes within a row, and its factor.
  long col[CvMax * CvMax];
  double f3[CvMax * CvMax], f4[CvMax * CvMax];
  const bool small = n3 * n4 <= CvMax * CvMax;
  for (int c = 0; c < n3 && small; ++c)
    for (int d = 0; d < n4; ++d) {
      const long k = I3[c], l = I4[d];
      col[c * n4 + d] = Same34 && k < l ? -1 : k * (k - 1) / 2 + l;
      f3[c * n4 + d] = F3[c], f4[c * n4 + d] = F4[d];
    }
  for (int a = 0; a < n1; ++a) {
    const long i = I1[a];
    for (int b = 0; b < n2; ++b) {
      const long j = I2[b];
      if (Same12 && i < j) continue;
      double* const row = T + ((i - I0) * N2 + (j - J0)) * Len;
      const double fab = F1[a] * F2[b];
      const double* bb = Buf + static_cast<long>(a * n2 + b) * n3 * n4;
      if (small) {
        for (int x = 0; x < n3 * n4; ++x)
          if (col[x] >= 0) row[col[x]] = bb[x] * (fab * f3[x]) * f4[x];
        continue;
      }
      for (int c = 0; c < n3; ++c) {
        const long k = I3[c];
        for (int d = 0; d < n4; ++d) {
          const long l = I4[d];
          if (Same34 && k < l) continue;
          row[k * (k - 1) / 2 + l] = bb[c * n4 + d] * (fab * F3[c]) * F4[d];
        }
      }
    }
  }
}

// Copies N reals to Dst with stores that bypass the cache (the store is
// written once and read much later).
inline void ntcopy(double* Dst, const double* Src, long N) {
  long k = 0;
  auto one = [](double* D, double V) { _mm_stream_si64(reinterpret_cast<long long*>(D), std::bit_cast<long long>(V)); };
  if (N > 0 && (reinterpret_cast<std::uintptr_t>(Dst) & 15) != 0) one(Dst, Src[k++]);
  for (; k + 2 <= N; k += 2) _mm_stream_pd(Dst + k, _mm_loadu_pd(Src + k));
  if (k < N) one(Dst + k, Src[k]);
}

template <class T>
T* scratch(std::vector<T>& V, std::size_t N) {
  if (V.size() < N) V.resize(N);
  return V.data();
}

struct CanSet {
  const CvBas* Cb = nullptr;
  EriSet* Es = nullptr;
  CanMap Map;
  long Gen = -1;
};

CanSet& canset(int IPurD, int IPurF, bool Pure) {
  static CanSet made[2];
  CanSet& s = made[Pure ? 1 : 0];
  const CvBas& cb = cvbas(IPurD, IPurF);
  EriSet& es = eriset(cb);
  if (s.Gen != cb.Gen || s.Es != &es) {
    s.Cb = &cb;
    s.Es = &es;
    s.Map = canmap(cb, es, Pure);
    s.Gen = cb.Gen;
  }
  return s;
}

}  // namespace

int ericnu(int IPurD, int IPurF) { return static_cast<int>(canset(IPurD, IPurF, false).Es->Grp.size()); }

std::vector<int> ericof(int IPurD, int IPurF, bool Pure) {
  const CanSet& s = canset(IPurD, IPurF, Pure);
  std::vector<int> off(s.Map.GOff);
  off.push_back(Pure ? s.Cb->N : s.Cb->N6);
  return off;
}

void ericun(int IPurD, int IPurF, real8 Cutoff, real8* R, int G, long First, real8* T, long Split, bool Pure,
            const EriSym* Sym, bool Zeroed) {
  const Dest out{R, First, T, Split};
  CanSet& cs = canset(IPurD, IPurF, Pure);
  const CvBas& cb = *cs.Cb;
  EriSet& es = *cs.Es;
  const CanMap& m = cs.Map;
  const int nsh = cb.NSh, ng = static_cast<int>(es.Grp.size());
  const double thr = Cutoff > 0.0 ? Cutoff : 1.0e-14;
  LbEng& e = *es.Coul;
  e.setprec(std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * thr));
  const double prec = e.prec();
  std::vector<double> blk(es.MaxBlk);
  // Scratch of the blocks taken to the functions (Pure).
  thread_local std::vector<double> f1, f2, fw;
  const int g1 = G;
  if (Sym != nullptr && Sym->NOp > 0 && Sym->NG != ng) mrverr("erican: the symmetry maps are of another basis.");
  const bool sym = Sym != nullptr && Sym->NOp > 1;
  // A block times the skeleton's factor W of its quartet (N reals).
  auto times = [&](const double* B, long N, int W) -> const double* {
    if (W == 1 || B == nullptr) return B;
    double* o = scratch(fw, static_cast<std::size_t>(N));
    for (long x = 0; x < N; ++x) o[x] = W * B[x];
    return o;
  };
  // The block of the quartet of groups (g1 g2|g3 g4) handed to Sink as put
  // takes it: Sink(I1, F1, ..., Same12, Same34, Same, Buf), Buf null for
  // zeros; once for the whole block from the suite's kernel, or once per
  // unique shell quartet from libint2.
  auto quartet = [&](int g2, int g3, int g4, auto&& Sink) {
    const bool same = g1 == g3 && g2 == g4;
    const double q = es.GQ[g1 * ng + g2] * es.GQ[g3 * ng + g4];
    // Under symmetry only the quartets of one set of four groups of each
    // set of images are made (times their number); the others are zeros.
    const int w = sym && q > 0.0 && q >= thr ? eriswt(*Sym, g1, g2, g3, g4) : 1;
    if (w == 0) {
      Sink(m.GIdx[g1], m.GFc[g1], m.GIdx[g2], m.GFc[g2], m.GIdx[g3], m.GFc[g3], m.GIdx[g4], m.GFc[g4], g1 == g2,
           g3 == g4, same, nullptr);
      return;
    }
    if (osown(es.GSp[g1 * (g1 + 1) / 2 + g2], es.GSp[g3 * (g3 + 1) / 2 + g4])) {
      // Two pairs of the suite's kernel: the whole block of the four groups at once.
      const bool on = q > 0.0 && q >= thr;
      const double* b = nullptr;
      if (on) {
        erios(es.GSp[g1 * (g1 + 1) / 2 + g2], es.GSp[g3 * (g3 + 1) / 2 + g4], prec, blk.data());
        b = blk.data();
        if (m.Pure) {
          const CvSparse* x[4] = {&m.GX[g1], &m.GX[g2], &m.GX[g3], &m.GX[g4]};
          b = tofun(b, x, f1, f2);
        }
        b = times(b, static_cast<long>(m.GIdx[g1].size() * m.GIdx[g2].size() * m.GIdx[g3].size() * m.GIdx[g4].size()),
                  w);
      }
      Sink(m.GIdx[g1], m.GFc[g1], m.GIdx[g2], m.GFc[g2], m.GIdx[g3], m.GFc[g3], m.GIdx[g4], m.GFc[g4], g1 == g2,
           g3 == g4, same, b);
      return;
    }
    // Shell by shell through libint2: each unique shell quartet of the
    // groups once, screened on its own.
    eachsq(es, g1, g2, g3, g4, [&](int s1, int s2, int s3, int s4) {
      const double qs = es.Q[s1 * nsh + s2], q34 = es.Q[s3 * nsh + s4];
      const double* buf = qs == 0.0 || q34 == 0.0 || qs * q34 < thr ? nullptr : e.two(s1, s2, s3, s4);
      if (m.Pure && buf != nullptr) {
        const CvSparse* x[4] = {&m.X[s1], &m.X[s2], &m.X[s3], &m.X[s4]};
        buf = tofun(buf, x, f1, f2);
      }
      buf = times(buf, static_cast<long>(m.Idx[s1].size() * m.Idx[s2].size() * m.Idx[s3].size() * m.Idx[s4].size()), w);
      Sink(m.Idx[s1], m.Fc[s1], m.Idx[s2], m.Fc[s2], m.Idx[s3], m.Fc[s3], m.Idx[s4], m.Fc[s4], s1 == s2, s3 == s4,
           s1 == s3 && s2 == s4, buf);
    });
  };
  auto direct = [&](const std::vector<long>& I1, const std::vector<double>& F1, const std::vector<long>& I2,
                    const std::vector<double>& F2, const std::vector<long>& I3, const std::vector<double>& F3,
                    const std::vector<long>& I4, const std::vector<double>& F4, bool Same12, bool Same34, bool Same,
                    const double* Buf) {
    if (Buf != nullptr || !Zeroed) put(out, I1, F1, I2, F2, I3, F3, I4, F4, Same12, Same34, Same, Buf);
  };
  // With G3 below G1, the quartets (G1 G2|G3 G4) of every G4 <= G3 fill the
  // columns kl of the components k of G3 (every l <= k) in the rows of
  // the pairs ij of G1 and G2: one contiguous run of each such row, made
  // whole in a tile that stays in the cache and then streamed to the
  // store (stores that do not fetch the lines first).
  const long i0 = m.GOff[g1] + 1, n1 = m.GN[g1];
  thread_local std::vector<double> tile;
  for (int g2 = 0; g2 <= g1; ++g2) {
    const long j0 = m.GOff[g2] + 1, n2 = m.GN[g2];
    for (int g3 = 0; g3 < g1; ++g3) {
      const long k0 = m.GOff[g3] + 1, k1 = k0 + m.GN[g3];
      const long c0 = pr(k0, 1), len = pr(k1 - 1, k1 - 1) - c0 + 1;
      double* const t = scratch(tile, static_cast<std::size_t>(n1 * n2 * len));
      std::fill(t, t + n1 * n2 * len, 0.0);
      bool any = false;  // whether a quartet gave the tile anything
      for (int g4 = 0; g4 <= g3; ++g4)
        quartet(g2, g3, g4,
                [&](const std::vector<long>& I1, const std::vector<double>& F1, const std::vector<long>& I2,
                    const std::vector<double>& F2, const std::vector<long>& I3, const std::vector<double>& F3,
                    const std::vector<long>& I4, const std::vector<double>& F4, bool Same12, bool Same34, bool,
                    const double* Buf) {
                  if (Buf == nullptr) return;
                  any = true;
                  tput(t - c0, len, i0, j0, n2, I1, F1, I2, F2, I3, F3, I4, F4, Same12, Same34, Buf);
                });
      if (Zeroed && !any) continue;
      for (long a = 0; a < n1; ++a)
        for (long b = 0; b < n2 && (g1 != g2 || b <= a); ++b) {
          const long ij = pr(i0 + a, j0 + b), e = ij * (ij - 1) / 2 - 1 + c0;
          const double* from = t + (a * n2 + b) * len;
          if (T != nullptr && e < Split && e + len > Split) {
            ntcopy(out.at(e), from, Split - e);
            ntcopy(out.at(Split), from + (Split - e), e + len - Split);
          } else {
            ntcopy(out.at(e), from, len);
          }
        }
    }
    for (int g4 = 0; g4 <= g2; ++g4) quartet(g2, g1, g4, direct);
  }
  // The streamed stores are seen by every process before the unit counts
  // as done.
  _mm_sfence();
}

EriSym erisym(int IPurD, int IPurF, int NOp, const real8* Rot, const real8* Cen, real8 Tol) {
  const CanSet& cs = canset(IPurD, IPurF, false);
  const CvBas& cb = *cs.Cb;
  const EriSet& es = *cs.Es;
  const int nsh = cb.NSh, ng = static_cast<int>(es.Grp.size());
  EriSym out;
  if (NOp < 1) return out;
  // The centres of the shells in order of first appearance, each centre's
  // shells in order, and each shell's place among them.
  std::vector<std::array<double, 3>> cen;
  std::vector<std::vector<int>> shl;
  std::vector<int> at(nsh), pos(nsh);
  for (int s = 0; s < nsh; ++s) {
    int c = 0;
    while (c < static_cast<int>(cen.size()) && cen[c] != cb.O[s]) ++c;
    if (c == static_cast<int>(cen.size())) {
      cen.push_back(cb.O[s]);
      shl.emplace_back();
    }
    at[s] = c;
    pos[s] = static_cast<int>(shl[c].size());
    shl[c].push_back(s);
  }
  const int nc = static_cast<int>(cen.size());
  std::vector<int> gof(nsh, -1);
  for (int g = 0; g < ng; ++g)
    for (int k = 0; k < es.Grp[g].NSub; ++k) gof[es.Grp[g].First + k] = g;
  std::vector<int> img(static_cast<std::size_t>(NOp) * ng);
  for (int k = 0; k < NOp; ++k) {
    const real8* r = Rot + 9 * k;
    // The image centre of each centre.
    std::vector<int> cimg(nc, -1);
    for (int c = 0; c < nc; ++c) {
      double y[3];
      for (int i = 0; i < 3; ++i) {
        y[i] = Cen[i];
        for (int j = 0; j < 3; ++j) y[i] += r[i + 3 * j] * (cen[c][j] - Cen[j]);
      }
      for (int d = 0; d < nc && cimg[c] < 0; ++d)
        if (std::abs(cen[d][0] - y[0]) <= Tol && std::abs(cen[d][1] - y[1]) <= Tol && std::abs(cen[d][2] - y[2]) <= Tol)
          cimg[c] = d;
      if (cimg[c] < 0 || shl[cimg[c]].size() != shl[c].size()) return out;
    }
    // The image shell of each shell, the same shell in every respect.
    std::vector<int> simg(nsh);
    for (int s = 0; s < nsh; ++s) {
      const int t = shl[cimg[at[s]]][pos[s]];
      if (cb.L[t] != cb.L[s] || cb.NF[t] != cb.NF[s] || cb.Alpha[t] != cb.Alpha[s] || cb.Coef[t] != cb.Coef[s])
        return out;
      simg[s] = t;
    }
    for (int g = 0; g < ng; ++g) {
      const OSGrp& a = es.Grp[g];
      const int h = gof[simg[a.First]];
      if (h < 0 || es.Grp[h].First != simg[a.First] || es.Grp[h].NSub != a.NSub) return out;
      for (int j = 1; j < a.NSub; ++j)
        if (simg[a.First + j] != es.Grp[h].First + j) return out;
      img[static_cast<std::size_t>(k) * ng + g] = h;
    }
  }
  out.NOp = NOp;
  out.NG = ng;
  out.GImg = std::move(img);
  return out;
}

int eriswt(const EriSym& S, int G1, int G2, int G3, int G4) {
  // The set of four groups, sorted in descending order (a network of five
  // exchanges: this is called for every quartet of groups of the fill).
  auto key = [](int A, int B, int C, int D) {
    if (A < B) std::swap(A, B);
    if (C < D) std::swap(C, D);
    if (A < C) std::swap(A, C);
    if (B < D) std::swap(B, D);
    if (B < C) std::swap(B, C);
    return std::array<int, 4>{A, B, C, D};
  };
  const std::array<int, 4> own = key(G1, G2, G3, G4);
  // The operations form a group, so the distinct images number the
  // operations over those that leave the set as it is.
  int fixed = 0;
  const int ng = S.NG;
  for (int k = 0; k < S.NOp; ++k) {
    const int* m = S.GImg.data() + static_cast<std::size_t>(k) * ng;
    const std::array<int, 4> im = key(m[G1], m[G2], m[G3], m[G4]);
    if (im > own) return 0;
    fixed += im == own;
  }
  return fixed > 0 ? S.NOp / fixed : 0;
}

std::vector<char> eriliv(const EriSym& S) {
  std::vector<char> live(S.NG, 1);
  for (int k = 1; k < S.NOp; ++k)
    for (int g = 0; g < S.NG; ++g)
      if (S.GImg[static_cast<std::size_t>(k) * S.NG + g] > g) live[g] = 0;
  return live;
}

void erican(int IPurD, int IPurF, real8 Cutoff, real8* R) {
  const int nu = ericnu(IPurD, IPurF);
  for (int g = 0; g < nu; ++g) ericun(IPurD, IPurF, Cutoff, R, g);
}

}  // namespace mrv
