/*
 * Computes the length of record 575 from the variable count and the room for points, and recovers
 * that room from a length. It writes the record from a head, a step list and the variables, with
 * every other piece left as zeros.
 */
#include "util/molecule/svstep.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace mrv {

namespace {
long ntt(long NVar) { return NVar * (NVar + 1) / 2; }
}  // namespace

// Each term is one piece of the header's layout, in order.
wlen len575(long NVar, long MaxSV) { return 24 + intowp(MaxSV) + 1 + 3 * MaxSV + 2 * ntt(NVar) + 2 * NVar * MaxSV; }

// Inverts len575; for example, Len 132 and NVar 3 give Left 95, then 190 / 19 = 10.
long maxsv(wlen Len, long NVar) {
  const long left = Len - 24 - 2 * ntt(NVar) - 1;
  if (left <= 0) return 0;
  return (2 * left) / (2 * (2 * NVar + 3) + 1);
}

// OG is taken by value, so setting its length word leaves the caller's copy unchanged.
void wr575(int F, OptGrdRec OG, long NVar, long MaxSV, const std::vector<int4>& Steps, const real8* Vars) {
  const wlen len = len575(NVar, MaxSV);
  OG.I[11] = static_cast<int4>(len);
  std::vector<real8> w(len, 0.0);
  std::memcpy(w.data(), &OG, sizeof OG);
  // Zero padding past the last step stores 0, and 0 less 1 is negative, which ends the list.
  std::vector<int4> list(2 * intowp(MaxSV), 0);
  const long n = std::min<long>(MaxSV, static_cast<long>(Steps.size()));
  for (long k = 0; k < n; ++k) list[k] = Steps[k] + 1;
  std::memcpy(w.data() + 24, list.data(), 8 * intowp(MaxSV));
  // Word offset of the first point's variables: the head, the list, 1 word, 3 MaxSV words and 2
  // NTT words.
  const wlen vars = 24 + intowp(MaxSV) + 1 + 3 * MaxSV + 2 * ntt(NVar);
  std::copy_n(Vars, NVar * n, w.begin() + vars);
  conddf(F, len);
  fileio(1, -F, len, w.data(), 0);
}

}  // namespace mrv
