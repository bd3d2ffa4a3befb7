/*
 * Implements the shipping steps that the work types share. PrMove::list and movearr copy integer
 * lists and arrays between a work type's fields and the transfers, choosing by the action. prbship
 * and prbread carry the control values, the packed /B/ and the densities, with prlin1 before
 * prlin2 on both sides. prwrun runs a worker's share through the frame and sends the results and
 * the status with PrLin3.
 */
#include "parallel/prship.h"

#include <algorithm>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/glin.h"
#include "parallel/prnet.h"
#include "util/base/errend.h"
#include "sys/stop.h"
#include "util/basis/bpack.h"

namespace mrv {

void PrMove::list(int4& Count, int4* First, int Max, std::vector<int>& Field) const {
  if (Put) {
    Count = static_cast<int4>(Field.size());
    std::copy(Field.begin(), Field.end(), First);
  } else {
    // A count outside the room is clamped: Count 9 with Max 4 reads four entries, and -1 reads
    // none.
    Field.assign(First, First + std::clamp<int4>(Count, 0, Max));
  }
}

namespace {

// PrArr's move of one array of T through Xfer (GLinRe or GLinIn).
template <class T, class Xfer>
void movearr(const PrArr& A, const char* Name, const T*& Field, int N, std::vector<T>& Keep, Xfer X) {
  // Removal names the tuple only, so one element of T is passed.
  T one{};
  if (A.Action == 4) {
    X(4, IO.IOut, A.Debug, A.IPart, A.Unit, Name, &one, 1);
  } else if (A.Action == 1) {
    // Put and written only: the array is read, never changed.
    X(1, IO.IOut, A.Debug, A.IPart, A.Unit, Name, const_cast<T*>(Field), N);
  } else {
    // Keep owns the received words and Field points into it, so Keep must outlive every use of
    // Field.
    Keep.assign(N, T{});
    X(A.Action, IO.IOut, A.Debug, A.IPart, A.Unit, Name, Keep.data(), N);
    Field = N > 0 ? Keep.data() : nullptr;
  }
}

}  // namespace

void PrArr::re(const char* Name, const real8*& Field, int N, std::vector<real8>& Keep) const {
  movearr(*this, Name, Field, N, Keep, GLinRe);
}

void PrArr::in(const char* Name, const int4*& Field, int N, std::vector<int4>& Keep) const {
  movearr(*this, Name, Field, N, Keep, GLinIn);
}

int prcount(long N, const char* Too) {
  // 0x7fffffff is the largest int, so a larger count cannot travel in one transfer.
  if (N > 0x7fffffffL) mrverr(Too);
  return static_cast<int>(N);
}

void prbship(int Action, int Debug, int Unit, PrLinVals& V, int N, const real8* PA, const real8* PB) {
  std::vector<int4> bi(1);
  std::vector<real8> br(1), pa(1), pb(1);
  if (Action == 1) {
    // The lower triangle: N 19 gives 19*20/2 = 190 words per density.
    const long ntt = static_cast<long>(N) * (N + 1) / 2;
    V.I[8] = B.NShell;
    V.I[9] = bnprim();
    V.L[43] = PB != nullptr ? -1 : 0;
    bpack(bi, br);
    pa.assign(PA, PA + ntt);
    if (PB != nullptr) {
      pb.assign(PB, PB + ntt);
    } else {
      pb.clear();
    }
  }
  prlin1(Action, Debug, 0, Unit, V);
  prlin2(Action, Debug, 0, Unit, bi, br, pa, pb);
}

void prbread(int Debug, int Unit, int IPart, PrBasRd& R) {
  // Action 2 reads from the tuple space without removing; action 3 takes from the unit in order.
  const int act = Unit == 0 ? 2 : 3;
  PrLinVals& V = R.V;
  prlin1(act, Debug, IPart, Unit, V);
  // Integer 7 sizes the densities, and integers 8 and 9 size the packed basis arrays.
  const long n = V.I[7], ntt = n * (n + 1) / 2;
  std::vector<int4> bi(bnint(V.I[8]));
  std::vector<real8> br(bnreal(V.I[8], V.I[9]));
  R.PA.assign(ntt, 0.0);
  R.PB.assign((V.L[43] & 1) ? ntt : 0, 0.0);
  prlin2(act, Debug, IPart, Unit, bi, br, R.PA, R.PB);
  // /B/ is rebuilt only here, so anything sized from /B/ (such as rflen) must be called after
  // prbread.
  bunpack(bi, br);
}

void prwrun(int Debug, int Unit, int IPart, const PrFrame& F, real8* X, long LenMem, PrWRes& R, bool Clear,
            const PartFn& Part) {
  const int nfoc = static_cast<int>(R.NFoc);
  // The status stays -1 unless the frame completes.
  real8 st = -1.0;
  if (Unit != 0)  // the result template
    PrLin3(3, IO.IOut, Debug, IPart, Unit, R.DoBeta, nfoc, 0, 0, 0, 0, st, R.Ex, R.Ec, R.EcTol, R.FA, R.FB, nullptr,
           nullptr, nullptr, nullptr, nullptr);
  auto zero = [&] {
    std::fill(R.FA, R.FA + R.NFoc, 0.0);
    if (R.FB != nullptr) std::fill(R.FB, R.FB + R.NFoc, 0.0);
  };
  try {
    if (Clear) zero();
    prfrm(F, X, LenMem, R.FA, R.FB, Part);
    st = F.Integral != nullptr ? *F.Integral : DidDone;
  } catch (const ErrorEnd&) {
    // The part failed (its message is out): the master reports it.
    st = -1.0;
    // Zero arrays keep a failed part out of the master's sums.
    zero();
  }
  // The unit has been read in full by now, so it can be reopened empty for the results.
  if (Unit != 0) subpturn(Unit);
  PrLin3(1, IO.IOut, Debug, IPart, Unit, R.DoBeta, nfoc, 0, 0, 0, 0, st, R.Ex, R.Ec, R.EcTol, R.FA, R.FB, nullptr,
         nullptr, nullptr, nullptr, nullptr);
}

}  // namespace mrv
