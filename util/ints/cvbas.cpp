/*
 * Turns a basis record into the per-shell Cartesian form the integral kernels use, and moves
 * matrix blocks between components and functions. cvbas walks the record's shells, filling
 * offsets, counts, centres, primitives and a conversion block from cvblk. It keeps the last four
 * results, newest first, keyed by bkey. cvout and cvin share cvtr, which multiplies X by the right
 * factor into a scratch block and then applies the left factor. cvsparse packs a block by columns,
 * and tofun applies four packed blocks to a four-index buffer one index at a time, alternating
 * between two scratch vectors.
 */
#include "util/ints/cvbas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"

namespace mrv {

namespace {

// Position of the component with exponents (a, b, c) in libint2's order.
int lbidx(int l, int a, int c) { return (l - a) * (l - a + 1) / 2 + c; }

// The record's contents and the pure choice a basis is made from.
std::vector<double> bkey(const BRec& B, int IPurD, int IPurF) {
  // Every field is stored as a double, so a key matches only when shell data, exponents and
  // coefficients agree exactly; the pure switches enter only as 0 or 1.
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

// Y = L^T X R over the shells S1 and S2: L = Cv1 and R = Cv2 out to the
// functions, L = Cv1^T and R = Cv2^T in to the components (see cvout).
template <bool In>
void cvtr(const CvBas& C, int S1, int S2, const double* X, long RS, long CS, double* Y) {
  const int nc1 = C.NC[S1], nc2 = C.NC[S2], nf1 = C.NF[S1], nf2 = C.NF[S2];
  // For cvout X is NC1 x NC2 and Y NF1 x NF2, and for cvin the roles swap, so m1 and m2 are read
  // from X and k1 and k2 are written to Y.
  const int m1 = In ? nf1 : nc1, m2 = In ? nf2 : nc2, k1 = In ? nc1 : nf1, k2 = In ? nc2 : nf2;
  const double* cv1 = C.Cv[S1].data();
  const double* cv2 = C.Cv[S2].data();
  // lf gives Cv1(i, r) going out and Cv1(r, i) going in, and rf likewise gives Cv2(j, k) or Cv2(k,
  // j).
  auto lf = [&](int i, int r) { return In ? cv1[r * nf1 + i] : cv1[i * nf1 + r]; };
  auto rf = [&](int j, int k) { return In ? cv2[k * nf2 + j] : cv2[j * nf2 + k]; };
  // m1 * k2 stays within CvMax * CvMax because cvbas refuses shell types above g.
  double t[CvMax * CvMax];  // X R, m1 x k2
  std::fill(t, t + m1 * k2, 0.0);
  for (int i = 0; i < m1; ++i)
    for (int j = 0; j < m2; ++j) {
      const double x = X[i * RS + j * CS];
      if (x == 0.0) continue;
      for (int k = 0; k < k2; ++k) t[i * k2 + k] += x * rf(j, k);
    }
  // Y is cleared here, so callers may pass an uninitialised block.
  std::fill(Y, Y + k1 * k2, 0.0);
  for (int i = 0; i < m1; ++i)
    for (int r = 0; r < k1; ++r) {
      const double y = lf(i, r);
      if (y == 0.0) continue;
      for (int k = 0; k < k2; ++k) Y[r * k2 + k] += y * t[i * k2 + k];
    }
}

}  // namespace

void cvout(const CvBas& C, int S1, int S2, const double* X, long RS, long CS, double* Y) {
  cvtr<false>(C, S1, S2, X, RS, CS, Y);
}

void cvin(const CvBas& C, int S1, int S2, const double* X, long RS, long CS, double* Y) {
  cvtr<true>(C, S1, S2, X, RS, CS, Y);
}

std::vector<double> cvblk(int L, bool Pure) {
  int nc = (L + 1) * (L + 2) / 2;
  int nf = Pure ? 2 * L + 1 : nc;
  std::vector<double> cv(nc * nf, 0.0);
  const double* t = Pure ? purtab(L) : nullptr;
  for (int m = 0; m < nc; ++m) {
    int c = cmpfst(L) + m;
    int a = ipowx(c), b = ipowy(c), z = ipowz(c);
    // 1/nu is sqrt((2L-1)!! / ((2a-1)!! (2b-1)!! (2z-1)!!)), the component's own factor relative
    // to x^L, folded into each entry of its row.
    double nu = std::sqrt(dfact(2 * a - 1) * dfact(2 * b - 1) * dfact(2 * z - 1) / dfact(2 * L - 1));
    // m is the component's place in the suite's order and r its place in libint2's; for L = 2, xz
    // (a = 1, z = 1) gives 1*2/2 + 1 = 2 and yy gives 3.
    int r = lbidx(L, a, z);
    if (Pure)
      for (int n = 0; n < nf; ++n) cv[r * nf + n] = t[m + nc * n] / nu;
    else
      cv[r * nf + m] = 1.0 / nu;
  }
  return cv;
}

const CvBas& cvbas(const BRec& B, int IPurD, int IPurF) {
  // The bases made last, the latest first.
  struct Made {
    std::vector<double> key;
    std::unique_ptr<CvBas> cb;
  };
  static std::vector<Made> made;
  static long gen = 0;
  constexpr std::size_t keep = 4;
  std::vector<double> key = bkey(B, IPurD, IPurF);
  for (std::size_t i = 0; i < made.size(); ++i)
    if (made[i].key == key) {
      // The hit moves to the front and the others keep their order; the CvBas itself stays where
      // it is behind its unique_ptr.
      std::rotate(made.begin(), made.begin() + i, made.begin() + i + 1);
      return *made.front().cb;
    }
  auto cbp = std::make_unique<CvBas>();
  CvBas& cb = *cbp;
  cb.NSh = B.NShell;
  if (cb.NSh < 1) mrverr("No basis functions: the basis record is empty.");
  for (int s = 1; s <= B.NShell; ++s) {
    int l = B.ShellT(s);
    if (l < 0 || l > MaxL) mrverr("Shell type " + std::to_string(l) + " in the basis record; only s to g are handled.");
    const bool pure = shlpur(l, IPurD, IPurF);
    cb.L.push_back(l);
    // Offsets are taken before N and N6 grow, so each is the shell's first index.
    cb.Off.push_back(cb.N);
    cb.Off6.push_back(cb.N6);
    cb.NF.push_back(shlfun(l, IPurD, IPurF));
    cb.NC.push_back((l + 1) * (l + 2) / 2);
    cb.Cv.push_back(cvblk(l, pure));
    // AOS is 1-based, so the shell must start right after the functions counted so far under this
    // pure choice.
    if (B.AOS(s) != cb.N + 1)
      mrverr("The basis record numbers its functions for another choice of pure and Cartesian functions.");
    cb.N += cb.NF.back();
    cb.N6 += cb.NC.back();
    cb.MaxNP = std::max(cb.MaxNP, B.ShellN(s));
    cb.MaxL = std::max(cb.MaxL, l);
    cb.O.push_back({B.ShellX(s), B.ShellY(s), B.ShellZ(s)});
    std::vector<double> a, c;
    for (int p = B.ShellA(s); p < B.ShellA(s) + B.ShellN(s); ++p) {
      a.push_back(B.EXX(p));
      c.push_back(B.CN(p));
    }
    cb.Alpha.push_back(std::move(a));
    cb.Coef.push_back(std::move(c));
  }
  // Gen counts only new builds; a cache hit leaves it unchanged.
  cb.Gen = ++gen;
  made.insert(made.begin(), Made{std::move(key), std::move(cbp)});
  // Dropping the fifth entry destroys that CvBas, ending any reference to it.
  if (made.size() > keep) made.pop_back();
  return *made.front().cb;
}

const CvBas& cvbas(int IPurD, int IPurF) { return cvbas(B, IPurD, IPurF); }

// The non-zero elements of Cv (NC x NF, row-major), column by column.
CvSparse cvsparse(const std::vector<double>& Cv, int NC, int NF) {
  CvSparse x;
  x.NC = NC, x.NF = NF;
  x.Beg.push_back(0);
  for (int f = 0; f < NF; ++f) {
    for (int c = 0; c < NC; ++c) {
      const double v = Cv[static_cast<std::size_t>(c) * NF + f];
      if (v == 0.0) continue;
      x.At.push_back(c);
      x.W.push_back(v);
      // One survives only if every non-zero sits on the diagonal with value exactly 1.
      if (c != f || v != 1.0) x.One = false;
    }
    x.Beg.push_back(static_cast<int>(x.At.size()));
    // A column with no non-zero, or with several, rules out the identity.
    if (x.Beg[f + 1] - x.Beg[f] != 1) x.One = false;
  }
  if (NC != NF) x.One = false;
  return x;
}

const double* tofun(const double* Buf, const CvSparse* const X[4], std::vector<double>& T1, std::vector<double>& T2) {
  long dim[4], most = 1;
  // most bounds every intermediate size, since each index holds at most max(NC, NF) while the
  // others are partly converted.
  for (int q = 0; q < 4; ++q) dim[q] = X[q]->NC, most *= std::max(X[q]->NC, X[q]->NF);
  // Both vectors are grown before their data() pointers are taken below, so no pointer goes stale
  // mid-loop.
  if (static_cast<long>(T1.size()) < most) T1.resize(static_cast<std::size_t>(most));
  if (static_cast<long>(T2.size()) < most) T2.resize(static_cast<std::size_t>(most));
  const double* src = Buf;
  for (int q = 0; q < 4; ++q) {
    const CvSparse& x = *X[q];
    if (x.One) continue;
    long pre = 1, post = 1;
    // Indices before q are already at NF, those after still at NC.
    for (int r = 0; r < q; ++r) pre *= dim[r];
    for (int r = q + 1; r < 4; ++r) post *= dim[r];
    // The first converted index writes T1 because src is still Buf; later ones alternate.
    double* dst = src == T1.data() ? T2.data() : T1.data();
    for (long p = 0; p < pre; ++p) {
      const double* in = src + p * x.NC * post;
      double* out = dst + p * x.NF * post;
      for (int f = 0; f < x.NF; ++f, out += post) {
        const int b = x.Beg[f], e = x.Beg[f + 1];
        if (b == e) {
          std::fill(out, out + post, 0.0);
          continue;
        }
        // Each function's sum starts from its first term, not from an explicit zero.
        const double w0 = x.W[b];
        const double* i0 = in + x.At[b] * post;
        for (long k = 0; k < post; ++k) out[k] = i0[k] * w0;
        for (int t = b + 1; t < e; ++t) {
          const double w = x.W[t];
          const double* it = in + x.At[t] * post;
          for (long k = 0; k < post; ++k) out[k] += it[k] * w;
        }
      }
    }
    dim[q] = x.NF;
    src = dst;
  }
  // src is Buf itself when every block was skipped.
  return src;
}

}  // namespace mrv
