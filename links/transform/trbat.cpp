// The transformation by orbital batches (TrClos, TrOpen): one pass over the
// AO integrals serves a batch of first-index orbitals, whose half-
// transformed integrals stay in memory.  With the AO integrals held in
// memory (TrnArg::Tri) the file is read once into them and each batch's
// first quarter is a matrix product per AO pair (trntri.cpp).
//
// Within a batch of NB orbitals the element (P, nu) of orbital m is kept at
// word ((nu-1)*NTT + P-1)*NB + m-first: the batch's orbitals run fastest, so
// that each contribution of an integral is one contiguous update over the
// batch, and the second quarter of all the batch's orbitals is one matrix
// product per AO pair P.  After it, record (ij|P) of orbital m lies at
// ((j-jlo)*NB + m-first)*NTT + P-1, jlo the first j of the batch: each
// record is contiguous.
#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "trntrn.h"
#include "util/base/errend.h"
#include "util/base/pgscr.h"
#include "util/base/prfrm.h"
#include "util/base/prpool.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

int quart2(TrnArg& A, int Spin, int B0, long nb);

// One pass for the batch b0..b1 of spin Spin: the first and second quarters.
// Returns jlo.
int batch(TrnArg& A, int Spin, int B0, int B1, bool Line) {
  const long n = A.N, ntt = A.NTT, nb = B1 - B0 + 1;
  real8* x = A.X;
  std::vector<real8> ct(n * nb);
  for (long m = 0; m < nb; ++m) {
    const real8* c = A.col(Spin, B0 + int(m));
    for (long mu = 0; mu < n; ++mu) ct[mu * nb + m] = c[mu];
  }
  if (A.Tri != nullptr) {
    q1tri(A, nb, ct.data(), x);
    if (Line) aoline(A);
    return quart2(A, Spin, B0, nb);
  }
  std::fill(x, x + nb * A.NTTT, 0.0);
  // The contributions are gathered and applied in runs, in file order.
  constexpr long run = 1 << 15;
  std::vector<long> off(run);
  std::vector<int4> mu(run);
  std::vector<real8> val(run);
  long nc = 0;
  auto apply = [&] {
    q1acc(nc, off.data(), mu.data(), val.data(), nb, ct.data(), x);
    nc = 0;
  };
  aopass(A, [&](long Nu, long P, long Mu, real8 V) {
    off[nc] = ((Nu - 1) * ntt + P - 1) * nb;
    mu[nc] = int4(Mu - 1);
    val[nc] = V;
    if (++nc == run) apply();
  });
  apply();
  if (Line) aoline(A);
  return quart2(A, Spin, B0, nb);
}

// The second quarter of the batch b0.. of nb orbitals of spin Spin, whose
// first quarter is in A.X.  Returns jlo.
int quart2(TrnArg& A, int Spin, int B0, long nb) {
  const long n = A.N, ntt = A.NTT;
  real8* x = A.X;
  // Second quarter: for each pair P, S(m, j) = sum over nu of X(P, nu, m) C(nu, j).
  const int jlo = jrange(A.ITrLev, A.D, SpCase{Spin, Spin}, B0).f;
  const int nj = A.D.NA - jlo + 1;
  if (nj <= 0) return jlo;
  // The sums run over nu in order, one term at a time, as multmv forms them
  // in the O(N**2) routines: every form gives the same bits.  The rows of a
  // block of pairs (one per nu, NTT*NB words apart) are first packed side
  // by side, so that the kernel reads them from cache.
  const long ld = ntt * nb, mp = (nb + 7) / 8 * 8, njp = (nj + 7) / 8 * 8;
  constexpr long PB = 4;
  std::vector<real8> cp(n * njp, 0.0), xp(PB * n * mp, 0.0);
  for (long j = 0; j < nj; ++j) {
    const real8* c = A.col(Spin, jlo + int(j));
    for (long nu = 0; nu < n; ++nu) cp[nu * njp + j] = c[nu];
  }
  for (long p0 = 0; p0 < ntt; p0 += PB) {
    const long np = std::min(PB, ntt - p0);
    for (long nu = 0; nu < n; ++nu)
      for (long p = 0; p < np; ++p) {
        const real8* r = x + nu * ld + (p0 + p) * nb;
        std::copy(r, r + nb, xp.data() + (p * n + nu) * mp);
      }
    q2blk(np, n, nb, mp, xp.data(), nj, njp, cp.data(), ld, x + p0 * nb);
  }
  // Each j's records turned from (P, m) to (m, P), so that the third
  // quarter reads every record (ij|P) as one contiguous run.
  std::vector<real8> t(ld);
  constexpr long TB = 64;
  for (long j = 0; j < nj; ++j) {
    real8* xj = x + j * ld;
    for (long p0 = 0; p0 < ntt; p0 += TB)
      for (long m = 0; m < nb; ++m) {
        const long p1 = std::min(ntt, p0 + TB);
        for (long p = p0; p < p1; ++p) t[m * ntt + p] = xj[p * nb + m];
      }
    std::copy(t.begin(), t.end(), xj);
  }
  return jlo;
}

// The third and fourth quarters of the orbitals Lo..Hi of a batch b0.. of
// spin Spin whose second quarter (from jlo) is in A.X, sent to Out.
void quart34(const TrnArg& A, int Spin, int B0, int Lo, int Hi, int Jlo, Q34Work& W, BkSink& Out) {
  const SpCase same{Spin, Spin};
  const SpCase cases[2] = {same, SpCase{Spin, 1 - Spin}};
  const long nb = Hi - B0 + 1;
  for (int i = Lo; i <= Hi; ++i) {
    if (jrange(A.ITrLev, A.D, same, i).n() == 0) continue;
    for (int c = 0; c < (A.Open ? 2 : 1); ++c) {
      const Range jc = jrange(A.ITrLev, A.D, cases[c], i);
      for (int j = jc.f; j <= jc.l; ++j)
        q34(A, cases[c], i, j, A.X + (long(j - Jlo) * nb + (i - B0)) * A.NTT, 1, W, Out);
    }
  }
}

// Memory of a process of its own for a part of a batch: a private mapping
// in huge pages where the system gives them, made present in one call
// (each process clears its own pages, side by side).
class OwnMem {
 public:
  explicit OwnMem(long N) : bytes_(std::size_t(std::max(N, 1L)) * sizeof(real8)) {
    void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
      mrverr("Link 802 could not map " + std::to_string(bytes_ >> 20) +
             " MB for a process's part of a batch of orbitals.");
    p_ = static_cast<real8*>(p);
    pgfill(p_, long(bytes_ / sizeof(real8)), true);
  }
  ~OwnMem() { ::munmap(p_, bytes_); }
  OwnMem(const OwnMem&) = delete;
  OwnMem& operator=(const OwnMem&) = delete;
  real8* data() { return p_; }

 private:
  std::size_t bytes_;
  real8* p_ = nullptr;
};

}  // namespace

std::vector<int> trsplit(const TrnArg& A, int Spin, int B0, int B1, int NProc) {
  const int nb = B1 - B0 + 1, np = std::max(1, std::min(NProc, nb));
  const long n = A.N, ntt = A.NTT;
  const int jlo = jrange(A.ITrLev, A.D, SpCase{Spin, Spin}, B0).f;
  const long nj = std::max(0, A.D.NA - jlo + 1);
  // The cost of an orbital in multiplications: its first quarter (one
  // symmetric N x N matrix a pair) and second quarter (N x NJ a pair), and
  // the third and fourth quarters of its records.
  std::vector<double> cum(nb + 1, 0.0);
  const SpCase same{Spin, Spin};
  const SpCase cases[2] = {same, SpCase{Spin, 1 - Spin}};
  for (int k = 0; k < nb; ++k) {
    const int i = B0 + k;
    double c = double(ntt) * double(n) * double(n + nj);
    if (jrange(A.ITrLev, A.D, same, i).n() > 0)
      for (int cs = 0; cs < (A.Open ? 2 : 1); ++cs) {
        const Range jc = jrange(A.ITrLev, A.D, cases[cs], i);
        for (int j = jc.f; j <= jc.l; ++j) c += double(krange(A.ITrLev, A.D, cases[cs], i, j).n()) * n * (n + A.D.NA);
      }
    cum[k + 1] = cum[k] + c;
  }
  std::vector<int> first(np + 1);
  first[0] = B0;
  first[np] = B1 + 1;
  for (int p = 1; p < np; ++p) {
    const double want = cum[nb] * p / np;
    int k = int(std::lower_bound(cum.begin(), cum.end(), want) - cum.begin());
    // The orbital whose cost the boundary cuts goes where the cut is nearer.
    if (k > 0 && want - cum[k - 1] < cum[k] - want) --k;
    first[p] = std::clamp(B0 + k, first[p - 1] + 1, B1 + 1 - (np - p));
  }
  return first;
}

BkSink::Lens trcount(const TrnArg& A, int Spin, int Lo, int Hi) {
  BkSink::Lens c{};
  const SpCase same{Spin, Spin};
  const SpCase cases[2] = {same, SpCase{Spin, 1 - Spin}};
  std::vector<Run> r;
  for (int i = Lo; i <= Hi; ++i) {
    if (jrange(A.ITrLev, A.D, same, i).n() == 0) continue;
    for (int cs = 0; cs < (A.Open ? 2 : 1); ++cs) {
      const Range jc = jrange(A.ITrLev, A.D, cases[cs], i);
      for (int j = jc.f; j <= jc.l; ++j) {
        const Range kr = krange(A.ITrLev, A.D, cases[cs], i, j);
        for (int k = kr.f; k <= kr.l; ++k) {
          r.clear();
          runs(A.ITrLev, A.D, cases[cs], i, j, k, r);
          for (const Run& u : r) c[u.Bk] += u.L1 - u.L0 + 1;
        }
      }
    }
  }
  return c;
}

namespace {

// The batch b0..b1 of spin Spin, its buckets' values sent to Out.  On
// several processes the batch's orbitals are split into contiguous parts of
// about equal cost (trsplit); each process forms its part's first and
// second quarters in memory of its own (the parent in A.X) and writes the
// values of its orbitals into their stretches of the buckets, which follow
// each other in the buckets' order as the orbitals do (trcount).  Every
// value is the one a single process makes (each orbital's sums do not
// depend on the others of its batch).
void runbatch(TrnArg& A, int Spin, int B0, int B1, Q34Work& W, BkSink& Out) {
  const std::vector<int> first = trsplit(A, Spin, B0, B1, A.NProc);
  const int np = int(first.size()) - 1;
  if (np <= 1) {
    const int jlo = batch(A, Spin, B0, B1, B0 == 1 && Spin == 0 && A.IPrint > 0);
    quart34(A, Spin, B0, B0, B1, jlo, W, Out);
    return;
  }
  std::vector<BkSink::Lens> from(np + 1);
  from[0] = Out.at();
  for (int p = 0; p < np; ++p) {
    const BkSink::Lens c = trcount(A, Spin, first[p], first[p + 1] - 1);
    for (int b = 1; b <= 21; ++b) from[p + 1][b] = from[p][b] + c[b];
  }
  Out.skip(from[0]);  // what is staged goes to the file before the fork
  PrPool pool(np, 1, [&](PrPool&, int, int Proc) {
    TrnArg a = A;
    const int lo = first[Proc], hi = first[Proc + 1] - 1;
    std::unique_ptr<OwnMem> own;
    if (Proc > 0) {
      own = std::make_unique<OwnMem>(long(hi - lo + 1) * A.NTTT);
      a.X = own->data();
      a.MDV = long(hi - lo + 1) * A.NTTT;
    }
    Q34Work w;
    BkSink out(from[Proc], from[Proc + 1]);
    const int jlo = batch(a, Spin, lo, hi, false);
    quart34(a, Spin, lo, lo, hi, jlo, w, out);
    out.close();
  });
  pool.run(0);
  prcount("TrBat", "integral transformation", pool.nproc());
  if (B0 == 1 && Spin == 0 && A.IPrint > 0) aoline(A);
  Out.skip(from[np]);
}

void trbat(TrnArg& A, const char* Name) {
  if (!A.Open) std::printf(" RHF INTEGRAL TRANSFORMATION:\n");
  if (A.ITrLev > 6) lnk1e();
  chkmod(A, false);
  if (A.Tri != nullptr) aotri(A);
  BkSink out(bklens(A.ITrLev, A.Open, A.D));
  int nper = A.NMat;
  if (A.Open) {
    // The mixed-spin case reads each orbital's second-quarter records
    // again: a slice is reserved for them when that costs no extra pass
    // over the occupied orbitals of either spin, else they go to disk.
    // The third and fourth quarters here leave the records in place, so
    // the place decides the batch size alone.
    const long m = A.NMat, noa = A.D.NO[0], nob = A.D.NO[1];
    const bool mem =
        m > 1 && (nob + m - 1) / m == (nob + m - 2) / (m - 1) && (noa + m - 1) / m == (noa + m - 2) / (m - 1);
    nper = mem ? A.NMat - 1 : A.NMat;
    std::printf(" (IK/LS) integrals will be saved %s.\n", mem ? "in memory" : "on disk");
  }
  Q34Work w;
  int npass = 0;
  for (int s = 0; s < (A.Open ? 2 : 1); ++s) {
    const Range ir = irange(A.ITrLev, A.D, s);
    int b1 = 0;
    for (int i = ir.f; i <= ir.l; ++i) {
      if (i <= b1 || jrange(A.ITrLev, A.D, SpCase{s, s}, i).n() == 0) continue;
      const int b0 = b1 + 1;
      b1 = std::min(ir.l, b1 + nper);
      ++npass;
      runbatch(A, s, b0, b1, w, out);
    }
  }
  out.close();
  std::printf(" %s made%4d passes through the AO integrals.\n", Name, npass);
}

}  // namespace

void TrClos(TrnArg& A) { trbat(A, "TrClos"); }
void TrOpen(TrnArg& A) { trbat(A, "TrOpen"); }

}  // namespace mrv
