/*
 * Builds orthogonalising vectors of a packed overlap, either over the whole matrix or, for several
 * symmetry classes, over each class's sub-block. Each block goes to formv, and its vectors are
 * scattered into full-length columns of X.
 */
#include "util/linalg/osymvc.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"

namespace mrv {

void osymvc(int4 NIrrep, const int4* NBF, int4* NBFU, int4 NW2, int4 N, int4, const int4* IrrLab, real8 Thresh,
            const real8* S, real8* X, real8*, real8* EMin) {
  if (NIrrep < 1) mrverr("osymvc: no symmetry class for the basis functions.");
  long tot = 0;
  for (int4 k = 0; k < NIrrep; ++k) tot += NBF[k];
  if (tot != N)
    mrverr("osymvc: the symmetry classes hold " + std::to_string(tot) + " functions, the basis " + std::to_string(N) +
           ".");
  // One class hands S straight to formv, and IrrLab is never read.
  if (NIrrep == 1) {
    NBFU[0] = formv(N, N, Thresh, S, X, EMin);
    return;
  }
  if (NW2 < 1) mrverr("osymvc: no class labels of the basis functions (file " + std::to_string(IRwCls) + ").");
  // Starts at infinity so that the first non-empty class sets it; empty classes are skipped.
  if (EMin) *EMin = std::numeric_limits<real8>::infinity();
  std::vector<real8> sk, xk;  // the class block of S (packed) and its vectors
  long col = 0;
  std::vector<int4> idx;
  for (int4 k = 1; k <= NIrrep; ++k) {
    idx.clear();
    for (int4 i = 0; i < N; ++i)
      if (IrrLab[i] == k) idx.push_back(i);
    if (static_cast<int4>(idx.size()) != NBF[k - 1])
      mrverr("osymvc: " + std::to_string(idx.size()) + " functions are labelled class " + std::to_string(k) +
             ", which should hold " + std::to_string(NBF[k - 1]) + ".");
    const int4 nk = static_cast<int4>(idx.size());
    sk.resize(static_cast<long>(nk) * (nk + 1) / 2);
    xk.resize(static_cast<long>(nk) * nk);
    for (int4 a = 0; a < nk; ++a)
      for (int4 b = 0; b <= a; ++b) {
        const long i = idx[a], j = idx[b];
        // idx is ascending, so for b <= a idx[a] >= idx[b] and the read stays in the packed lower
        // triangle. For idx {1, 3}, element (1, 0) reads S[3 * 4 / 2 + 1] = S[7].
        sk[static_cast<long>(a) * (a + 1) / 2 + b] = S[i * (i + 1) / 2 + j];
      }
    real8 ek = 0.0;
    const int4 mk = formv(nk, nk, Thresh, sk.data(), xk.data(), &ek);
    if (EMin && nk > 0 && ek < *EMin) *EMin = ek;
    NBFU[k - 1] = mk;
    // col runs on across classes, so each class's columns follow those of the earlier classes.
    for (int4 m = 0; m < mk; ++m, ++col) {
      real8* x = X + col * N;
      std::fill(x, x + N, 0.0);
      for (int4 a = 0; a < nk; ++a) x[idx[a]] = xk[static_cast<long>(m) * nk + a];
    }
  }
}

}  // namespace mrv
