/*
 * Lays out the buckets of MO integrals. bucket maps an integral class and a spin case to bucket 1
 * to 21, or 0 for none; bklens gives each bucket's length; irange, jrange and krange bound the
 * indices i, j and k; and runs cuts the l range of each (ij|k) into runs by bucket. BkSink stages
 * values per bucket and writes each stage at that bucket's position. Built from lengths, it
 * defines the buckets; built from a From and To pair, it writes a stretch of them. at, skip and
 * close keep each position within its bucket's length.
 */
#include "trnbuc.h"

#include <algorithm>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Rows follow the ICls order. A 0 marks a class that has no bucket in that spin case.
int bucket(ICls C, SpCase S) {
  // Columns: AA, BB, AB, BA.
  static const int tab[6][4] = {{5, 10, 2, 0},    {1, 3, 7, 8},     {4, 9, 6, 0},
                                {11, 14, 12, 13}, {15, 18, 16, 17}, {19, 21, 20, 0}};
  // Equal spins give column 0 (AA) or 1 (BB). Otherwise ij alpha gives 2 (AB) and ij beta gives 3
  // (BA).
  const int col = S.ij == S.kl ? S.ij : (S.ij == 0 ? 2 : 3);
  return tab[static_cast<int>(C)][col];
}

// With noa 2 and na 5, nva is 3, ntoa 3 and ntva 6, so bucket 1 holds 3*6 = 18 words.
std::array<wlen, 22> bklens(int ITrLev, bool Open, const TrDims& D) {
  // A closed shell uses the alpha counts for beta as well.
  const wlen na = D.NA, noa = D.NO[0], nob = Open ? D.NO[1] : D.NO[0];
  const wlen nva = na - noa, nvb = na - nob;
  const wlen nova = noa * nva, novb = nob * nvb;
  const wlen ntoa = noa * (noa + 1) / 2, ntob = nob * (nob + 1) / 2;
  const wlen ntva = nva * (nva + 1) / 2, ntvb = nvb * (nvb + 1) / 2;
  std::array<wlen, 22> all{};
  all[1] = ntoa * ntva;
  all[2] = nova * novb;
  all[3] = ntob * ntvb;
  all[4] = ntoa * (ntoa + 1) / 2;
  all[5] = nova * (nova + 1) / 2;
  all[6] = ntoa * ntob;
  all[7] = ntoa * ntvb;
  all[8] = ntob * ntva;
  all[9] = ntob * (ntob + 1) / 2;
  all[10] = novb * (novb + 1) / 2;
  all[11] = ntoa * nova;
  all[12] = ntoa * novb;
  all[13] = ntob * nova;
  all[14] = ntob * novb;
  all[15] = nova * ntva;
  all[16] = nova * ntvb;
  all[17] = novb * ntva;
  all[18] = novb * ntvb;
  all[19] = ntva * (ntva + 1) / 2;
  all[20] = ntva * ntvb;
  all[21] = ntvb * (ntvb + 1) / 2;
  std::array<wlen, 22> len{};
  const SpCase cases[4] = {CaseAA, CaseBB, CaseAB, CaseBA};
  // Only the buckets that classes 0 to min(ITrLev,6)-1 reach get a length, and only through AA
  // when closed; every other bucket keeps length 0 and is never defined.
  for (int c = 0; c < std::min(ITrLev, 6); ++c)
    for (int s = 0; s < (Open ? 4 : 1); ++s) {
      const int b = bucket(static_cast<ICls>(c), cases[s]);
      if (b > 0) len[b] = all[b];
    }
  return len;
}

// Below level 6, i runs over the occupied orbitals of its spin only.
Range irange(int ITrLev, const TrDims& D, int Spin) { return {1, ITrLev >= 6 ? D.NA : D.NO[Spin]}; }

Range jrange(int ITrLev, const TrDims& D, SpCase S, int I) {
  const int nos = D.NO[S.ij];
  // At level 1, j runs over the virtuals only.
  Range r{ITrLev == 1 ? nos + 1 : I, D.NA};
  // The first pair beta and the second alpha: below level 5 only
  // (ij|ab) and (ij|ka) exist, j occupied.
  if (S.ij == 1 && S.kl == 0) {
    if (ITrLev < 5) r.l = D.NO[1];
    // A beta virtual first index (level 6) has no mixed case.
    if (I > D.NO[1]) r.l = r.f - 1;
  }
  return r;
}

Range krange(int ITrLev, const TrDims& D, SpCase S, int I, int J) {
  const int na = D.NA, nos = D.NO[S.ij], nokl = D.NO[S.kl];
  const bool jocc = J <= nos;
  if (S.ij == S.kl) {
    if (jocc) {
      // Level 1 has no k for an occupied j; {1, 0} is empty.
      if (ITrLev <= 1) return {1, 0};
      if (ITrLev == 2) return {nokl + 1, na};
      if (ITrLev == 3) return {I, na};
      return {1, na};
    }
    return {I, ITrLev >= 5 ? na : nokl};
  }
  if (S.ij == 0) {  // AB
    if (jocc) return {ITrLev == 2 ? nokl + 1 : 1, ITrLev <= 1 ? 0 : na};
    if (I > nos) return {nokl + 1, na};  // an alpha virtual i (level 6)
    return {1, ITrLev >= 5 ? na : nokl};
  }
  // BA
  if (jocc) {
    if (ITrLev <= 1) return {1, 0};
    return {ITrLev <= 3 ? nokl + 1 : 1, na};
  }
  return {nokl + 1, ITrLev >= 5 ? na : nokl};
}

void runs(int ITrLev, const TrDims& D, SpCase S, int I, int J, int K, std::vector<Run>& Out) {
  const int na = D.NA, nos = D.NO[S.ij], nokl = D.NO[S.kl];
  const bool same = S.ij == S.kl, jv = J > nos, kv = K > nokl;
  auto add = [&](ICls C, int L0, int L1) {
    if (L1 >= L0) Out.push_back({bucket(C, S), L0, L1});
  };
  // (ij|kl) and its continuation (ij|ka) beyond the occupied orbitals.
  auto split = [&](int L0, int L1) {
    // With nokl 3 and l from 2 to 5, IJKL takes 2..3 and IJKA takes 4..5; an empty half is dropped
    // by add.
    add(ICls::IJKL, L0, std::min(L1, nokl));
    add(ICls::IJKA, std::max(L0, nokl + 1), L1);
  };
  // Whether j and k are virtual chooses the class; i virtual chooses between ABCD and IABC.
  if (jv && kv) {
    if (I > nos)
      add(ICls::ABCD, same && K == I ? J : K, na);
    else
      add(ICls::IABC, K, na);
  } else if (jv) {
    add(ICls::IAJB, same && K == I ? J : nokl + 1, na);
  } else if (kv) {
    add(ICls::IJAB, K, na);
  } else if (same) {
    if (K < I)
      add(ICls::IJKA, nokl + 1, na);
    else
      split(K == I ? J : K, ITrLev >= 4 ? na : nokl);
  } else if (S.ij == 0) {  // AB
    split(K, ITrLev >= 4 ? na : nokl);
  } else {  // BA
    add(ICls::IJKA, nokl + 1, na);
  }
}

// The stage is at least 1, so put flushes after each value at worst. Only buckets of nonzero
// length are defined.
BkSink::BkSink(const Lens& Len, wlen Stage) : end_(Len), stage_(std::max<wlen>(Stage, 1)) {
  for (int b = 1; b <= 21; ++b)
    if (end_[b] > 0) defbuc(IRwSBar + b, end_[b]);
}

// This form defines nothing. It writes the stretch From to To of buckets that are already defined.
BkSink::BkSink(const Lens& From, const Lens& To, wlen Stage) : end_(To), pos_(From), stage_(std::max<wlen>(Stage, 1)) {}

void BkSink::flush(int Bk) {
  std::vector<real8>& v = buf_[Bk];
  if (v.empty()) return;
  fileio(1, -(IRwSBar + Bk), wlen(v.size()), v.data(), pos_[Bk]);
  pos_[Bk] += wlen(v.size());
  v.clear();
}

void BkSink::put(int Bk, const real8* V, int N, long Stride) {
  if (N <= 0) return;
  // Staged values count toward the limit as well. A bucket number out of range reports a length of
  // 0.
  if (Bk < 1 || Bk > 21 || pos_[Bk] + wlen(buf_[Bk].size()) + N > end_[Bk])
    mrverr("Bucket " + std::to_string(Bk) + " of the MO integrals would exceed its length of " +
           std::to_string(Bk >= 1 && Bk <= 21 ? end_[Bk] : 0) + " words.");
  std::vector<real8>& v = buf_[Bk];
  if (v.capacity() == 0) v.reserve(stage_);
  for (int n = 0; n < N; ++n) {
    v.push_back(V[n * Stride]);
    if (wlen(v.size()) == stage_) flush(Bk);
  }
}

// The position includes staged values that are not yet written.
BkSink::Lens BkSink::at() const {
  Lens a{};
  for (int b = 1; b <= 21; ++b) a[b] = pos_[b] + wlen(buf_[b].size());
  return a;
}

// Flushes first. A position may only move forward and up to the bucket's end; trbat uses this to
// pass stretches that other processes write.
void BkSink::skip(const Lens& At) {
  for (int b = 1; b <= 21; ++b) {
    flush(b);
    if (At[b] < pos_[b] || At[b] > end_[b])
      mrverr("Bucket " + std::to_string(b) + " of the MO integrals cannot continue at word " + std::to_string(At[b]) +
             ": it is at word " + std::to_string(pos_[b]) + " of " + std::to_string(end_[b]) + ".");
    pos_[b] = At[b];
  }
}

// Every bucket must end exactly at its length. A bucket of length 0 passes only when nothing was
// put in it.
void BkSink::close() {
  for (int b = 1; b <= 21; ++b) {
    flush(b);
    if (pos_[b] != end_[b])
      mrverr("Bucket " + std::to_string(b) + " of the MO integrals holds " + std::to_string(pos_[b]) +
             " values, not its length of " + std::to_string(end_[b]) + ".");
  }
}

}  // namespace mrv
