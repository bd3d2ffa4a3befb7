#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "oneints.h"
#include "util/base/errend.h"
#include "util/print/fmtnum.h"
#include "util/sparse/sparse.h"

namespace mrv {

namespace {

const char* prefix(int4 IOrd) { return IOrd == 1 ? "Min. Deg. " : IOrd == 2 ? "Nest. Dis. " : ""; }

}  // namespace

int4 choord(long N0, long N1, long N2) {
  if (N0 < N2 && N0 < N1) return 0;
  if (N1 < N0 && N1 < N2) return 1;
  return 2;
}

void sprprt(int4 IOut, const std::string& Title, int4 N, long NNZ, bool Sym) {
  (void)IOut;
  const double n = N, all = Sym ? n * (n + 1) / 2 : n * n;
  std::fputs(fmt("(1X,A,':  order',I7,',',I11,' nonzero elements,',F7.2,' per cent.')",
                 {Title, N, NNZ, all > 0 ? 100.0 * NNZ / all : 0.0})
                 .c_str(),
             stdout);
}

void sprprt(int4 IOut, const std::string& Title, const SpMat& M) { sprprt(IOut, Title, M.N, M.nnz(), M.Sym); }

long DoChol(const SpMat& S, int4 IOrd, real8 ZThr2, int4 IOut, int4 IPrint, bool Check, SpMat& U, SpMat& UInv,
            bool& Permuted) {
  (void)IOut;
  checkf("Overlap matrix", S);
  std::vector<int4> perm;
  long nnz = 0;
  const ChoOrd o = IOrd == 1 ? ChoOrd::MinDeg : IOrd == 2 ? ChoOrd::NestDis : ChoOrd::None;
  Permuted = o != ChoOrd::None;
  // A factor that cannot be formed is an error whether or not the overlap
  // was to be checked: nothing sound could be stored.
  (void)Check;
  if (!spchol(S, o, ZThr2, U, UInv, perm, nnz)) mrverr("Aborting job:  overlap is not positive definite.");
  // The ordering is a permutation of the functions.
  if (Permuted) {
    std::vector<char> seen(S.N, 0);
    bool ok = static_cast<int4>(perm.size()) == S.N;
    for (int4 k = 0; ok && k < S.N; ++k) ok = perm[k] >= 0 && perm[k] < S.N && !seen[perm[k]]++;
    if (!ok) mrverr("The ordering IPerm of the Cholesky factor is no permutation of the basis functions.");
  }
  if (IPrint > 3) spdisp("Chol", U);
  return nnz;
}

void ChoOvl(int4 IOut, int4 IPrint, int4 IFS, int4 NBasis, real8 ZThr2, bool Check, int4 IOp58) {
  const int4 iord = IOp58 % 10;
  const SpMat s = spretr(IRwSpr + IFS);
  if (s.N != NBasis || !s.Sym)
    mrverr("File " + std::to_string(IRwSpr + IFS) + " does not hold the sparse overlap of " + std::to_string(NBasis) +
           " functions.");
  SpMat u, ui;
  bool permuted = false;
  int4 use = iord;
  if (iord == 0) {
    // Automatic: the fill of the factor under each ordering decides; the
    // nested-dissection factor is used unless another is strictly smallest.
    // The fill comes from the symbolic analysis alone (the same count as
    // the factor's), so only the chosen factor is computed.
    long n[3];
    for (int4 k = 0; k < 3; ++k) {
      n[k] = spcnt(s, k == 1 ? ChoOrd::MinDeg : k == 2 ? ChoOrd::NestDis : ChoOrd::None);
      sprprt(IOut, std::string(prefix(k)) + "U matrix", s.N, n[k], false);
    }
    use = choord(n[0], n[1], n[2]);
    if (use == 0) std::printf(" Using unpermuted Cholesky matrix.\n");
    if (use == 1) std::printf(" Using Minimum Degree Cholesky matrix.\n");
    if (use == 2) std::printf(" Using Nested Disection Cholesky matrix.\n");
    DoChol(s, use, ZThr2, IOut, IPrint, Check, u, ui, permuted);
  } else {
    DoChol(s, iord > 2 ? 0 : iord, ZThr2, IOut, IPrint, Check, u, ui, permuted);
  }
  // The factor and its inverse come back with the ordering undone: each is
  // checked, printed at print level 4 and above, and its fill reported
  // under the name it has as stored.
  const std::string pre = prefix(use > 2 ? 0 : use);
  const std::string un = pre + (permuted ? "unpermuted U matrix" : "U matrix"),
                    ui1 = pre + (permuted ? "unpermuted U**(-1) matrix" : "U**(-1) matrix");
  checkf(un, u);
  if (IPrint > 3) spdisp(un, u);
  sprprt(IOut, un, u);
  spstor(IRwSpr + IRwX, u);
  checkf(ui1, ui);
  if (IPrint > 3) spdisp(ui1, ui);
  sprprt(IOut, ui1, ui);
  spstor(IRwSpr + IRwXSp, ui);
}

}  // namespace mrv
