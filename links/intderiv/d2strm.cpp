// The external two-particle density of the Rys passes: the stream of
// record 602 (650 for density derivatives) that holds a block for every
// canonical shell quartet in the order of the quartet loop, its bra pairs'
// segments, and the quartet's blocks brought to the order of the reordered
// quartet (shl2pd) and to the Cartesian components (PurCar).
#include <algorithm>
#include <string>

#include "intderiv.h"
#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Words of the stored pair of shells Sa, Sb (Sa >= Sb in the loop).
inline long pairlen(int Sa, int Sb, int IPurD, int IPurF) {
  const long na = shlfun(B.ShellT(Sa), IPurD, IPurF), nb = shlfun(B.ShellT(Sb), IPurD, IPurF);
  return Sa == Sb ? na * (na + 1) / 2 : na * nb;
}

// The position of element E (function positions within the shells) in the
// canonical block of a quartet with counts N and the sameness IJ (shells 1
// and 2 one shell), KL, PR (the pairs the same), E already canonical.
inline long canpos(const int (&E)[4], const int (&N)[4], bool IJ, bool KL, bool PR) {
  const long ij = IJ ? static_cast<long>(E[0]) * (E[0] + 1) / 2 + E[1] : static_cast<long>(E[0]) * N[1] + E[1];
  const long kl = KL ? static_cast<long>(E[2]) * (E[2] + 1) / 2 + E[3] : static_cast<long>(E[2]) * N[3] + E[3];
  if (PR) return ij * (ij + 1) / 2 + kl;
  const long nkl = KL ? static_cast<long>(N[2]) * (N[2] + 1) / 2 : static_cast<long>(N[2]) * N[3];
  return ij * nkl + kl;
}

}  // namespace

long d2qlen(int I, int J, int K, int L, int IPurD, int IPurF) {
  const long nij = pairlen(I, J, IPurD, IPurF);
  return I == K && J == L ? nij * (nij + 1) / 2 : nij * pairlen(K, L, IPurD, IPurF);
}

D2Strm d2strm(int4 File, int NC, int IPurD, int IPurF) {
  D2Strm s;
  s.File = File;
  s.NC = NC;
  s.IPurD = IPurD;
  s.IPurF = IPurF;
  const int nsh = B.NShell;
  // Kets before bra pair (I, J): every pair (K, L) of K < I, then (I, L) of
  // L < J, then the pair (I, J) itself, whose block is triangular.
  long below = 0, at = 0;
  s.Off.reserve(static_cast<size_t>(nsh) * (nsh + 1) / 2 + 1);
  for (int I = 1; I <= nsh; ++I) {
    long row = 0;
    for (int J = 1; J <= I; ++J) {
      const long nij = pairlen(I, J, IPurD, IPurF);
      s.Off.push_back(at);
      at += NC * (nij * (below + row) + nij * (nij + 1) / 2);
      row += nij;
    }
    below += row;
  }
  s.Off.push_back(at);
  return s;
}

void mskgen(int Nb, uint32_t* Mask) {
  for (int k = 0; k < Nb; ++k) Mask[k] = uint32_t{1} << k;
}

void shl2pd(int I, int J, int K, int L, int (&N)[4], real8* Blk, const uint32_t* Mask, std::vector<uint32_t>& Bits) {
  int S[4], A[4], slot[4];
  reordq(I, J, K, L, S, A, slot);
  const int n0[4] = {N[0], N[1], N[2], N[3]};
  int n[4];
  for (int s = 0; s < 4; ++s) n[s] = n0[slot[s]];
  const bool ij0 = I == J, kl0 = K == L, pr0 = I == K && J == L;
  const bool ij = S[0] == S[1], kl = S[2] == S[3], pr = S[0] == S[2] && S[1] == S[3];
  // Where each stored element goes: its functions in the slots of the
  // reordered quartet, made canonical by the quartet's symmetries.
  std::vector<long> to;
  for (int a = 0; a < n0[0]; ++a)
    for (int b = 0; b < (ij0 ? a + 1 : n0[1]); ++b)
      for (int c = 0; c < (pr0 ? a + 1 : n0[2]); ++c) {
        int le = kl0 ? c + 1 : n0[3];
        if (pr0 && c == a) le = b + 1;
        for (int d = 0; d < le; ++d) {
          const int x[4] = {a, b, c, d};
          int e[4] = {x[slot[0]], x[slot[1]], x[slot[2]], x[slot[3]]};
          if (ij && e[0] < e[1]) std::swap(e[0], e[1]);
          if (kl && e[2] < e[3]) std::swap(e[2], e[3]);
          if (pr && (e[0] < e[2] || (e[0] == e[2] && e[1] < e[3]))) std::swap(e[0], e[2]), std::swap(e[1], e[3]);
          to.push_back(canpos(e, n, ij, kl, pr));
        }
      }
  // The permutation in place, cycle by cycle; a bit marks an element
  // that stands where it belongs.
  const long len = static_cast<long>(to.size());
  Bits.assign(static_cast<size_t>(len / 32 + 1), 0u);
  auto done = [&](long p) { return (Bits[p / 32] & Mask[p % 32]) != 0; };
  auto mark = [&](long p) { Bits[p / 32] |= Mask[p % 32]; };
  for (long p = 0; p < len; ++p) {
    if (done(p)) continue;
    mark(p);
    real8 carry = Blk[p];
    for (long q = to[p]; !done(q); q = to[q]) {
      std::swap(carry, Blk[q]);
      mark(q);
    }
    Blk[p] = carry;
  }
  for (int s = 0; s < 4; ++s) N[s] = n[s];
}

const real8* strseg(const D2Strm& St, int I, int J, D2Work& W) {
  const size_t ij = static_cast<size_t>(I) * (I - 1) / 2 + J - 1;
  const long off = St.Off[ij], len = St.Off[ij + 1] - off;
  W.Buf.resize(static_cast<size_t>(std::max(len, 1L)));
  if (len > 0) fileio(2, -St.File, len, W.Buf.data(), off);
  return W.Buf.data();
}

void strblk(const D2Strm& St, int I, int J, int K, int L, const int (&S)[4], const real8* Wq, int LenD, real8* DQ,
            D2Work& W) {
  const long nq = d2qlen(I, J, K, L, St.IPurD, St.IPurF);
  if (W.Mask[1] == 0) mskgen(32, W.Mask);
  const int n0[4] = {shlfun(B.ShellT(I), St.IPurD, St.IPurF), shlfun(B.ShellT(J), St.IPurD, St.IPurF),
                     shlfun(B.ShellT(K), St.IPurD, St.IPurF), shlfun(B.ShellT(L), St.IPurD, St.IPurF)};
  int m[4];
  for (int s = 0; s < 4; ++s) m[s] = cmplst(B.ShellT(S[s])) - cmpfst(B.ShellT(S[s])) + 1;
  W.Scr.resize(static_cast<size_t>(LenD));
  for (int d = 0; d < St.NC; ++d) {
    real8* col = DQ + static_cast<long>(d) * LenD;
    std::copy(Wq + d * nq, Wq + (d + 1) * nq, col);
    int n[4] = {n0[0], n0[1], n0[2], n0[3]};
    shl2pd(I, J, K, L, n, col, W.Mask, W.Bits);
    if (n[0] != m[0] || n[1] != m[1] || n[2] != m[2] || n[3] != m[3]) PurCar(S, n, m, col, W.Scr.data());
  }
}

}  // namespace mrv
