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
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "sys/wordio.h"
#include "trntrn.h"
#include "util/base/errend.h"
#include "util/base/pgscr.h"
#include "util/base/prfrm.h"
#include "util/base/prpool.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

int quart2(TrnArg& A, int Spin, int B0, long nb);

// The coefficients of the batch B0..B1 with its orbitals fastest.
std::vector<real8> batchct(const TrnArg& A, int Spin, int B0, int B1) {
  const long n = A.N, nb = B1 - B0 + 1;
  std::vector<real8> ct(n * nb);
  for (long m = 0; m < nb; ++m) {
    const real8* c = A.col(Spin, B0 + int(m));
    for (long mu = 0; mu < n; ++mu) ct[mu * nb + m] = c[mu];
  }
  return ct;
}

// One pass for the batch b0..b1 of spin Spin: the first and second quarters.
// Returns jlo.
int batch(TrnArg& A, int Spin, int B0, int B1, bool Line) {
  const long ntt = A.NTT, nb = B1 - B0 + 1;
  real8* x = A.X;
  const std::vector<real8> ct = batchct(A, Spin, B0, B1);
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
  const long ld = ntt * nb;
  if (A.Tri != nullptr && !A.Q2Kern) {
    // From the integrals in memory, whose first quarter is BLAS's already,
    // the whole second quarter is one matrix product: the rows (P, m) of
    // column nu lie NTT*NB words apart, and S(j) is written over the
    // first NJ columns.  It runs over blocks of rows, each block's columns
    // copied out first so that the product may write over them.  A
    // block's sums do not depend on the other blocks: the pieces of the
    // split by pairs give the same bits on any number of processes.
    constexpr long RB = 1024;
    const long rb = std::min(RB, ld);
    std::vector<real8> xb(rb * n);
    for (long r0 = 0; r0 < ld; r0 += rb) {
      const long nr = std::min(rb, ld - r0);
      for (long nu = 0; nu < n; ++nu) std::copy_n(x + nu * ld + r0, nr, xb.data() + nu * nr);
      gemm('N', 'N', int4(nr), int4(nj), int4(n), 1.0, xb.data(), int4(nr), A.col(Spin, jlo), int4(n), 0.0, x + r0,
           int4(ld));
    }
  } else {
    // The sums run over nu in order, one term at a time, as multmv forms
    // them in the O(N**2) routines: every form gives the same bits.  The
    // rows of a block of pairs (one per nu, NTT*NB words apart) are first
    // packed side by side, so that the kernel reads them from cache.
    const long mp = (nb + 7) / 8 * 8, njp = (nj + 7) / 8 * 8;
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

}  // namespace

std::vector<int> trsplit(const TrnArg& A, int Spin, int B0, int B1, int NProc, bool Whole) {
  const int nb = B1 - B0 + 1, np = std::max(1, std::min(NProc, nb));
  const long n = A.N, ntt = A.NTT;
  const int jlo = jrange(A.ITrLev, A.D, SpCase{Spin, Spin}, B0).f;
  const long nj = std::max(0, A.D.NA - jlo + 1);
  // The cost of an orbital in multiplications: its first quarter (one
  // symmetric N x N matrix a pair) and second quarter (N x NJ a pair), or,
  // when others made them, its NJ records gathered (about 64 multiplications
  // a word: read from the memory files and copied); and the third and
  // fourth quarters of its records, each record first unpacked to a square
  // and packed again for the product (about 48 N**2 whatever the number of
  // k).  Measured on C10H22's 41 occupied orbitals, the last orbital's
  // records cost 0.4 of the first's, not the 1/41 of their multiplications
  // alone.
  std::vector<double> cum(nb + 1, 0.0);
  const SpCase same{Spin, Spin};
  const SpCase cases[2] = {same, SpCase{Spin, 1 - Spin}};
  for (int k = 0; k < nb; ++k) {
    const int i = B0 + k;
    double c = Whole ? double(ntt) * double(n) * double(n + nj) : 64.0 * double(nj) * double(ntt);
    if (jrange(A.ITrLev, A.D, same, i).n() > 0)
      for (int cs = 0; cs < (A.Open ? 2 : 1); ++cs) {
        const Range jc = jrange(A.ITrLev, A.D, cases[cs], i);
        for (int j = jc.f; j <= jc.l; ++j) {
          const int nk = krange(A.ITrLev, A.D, cases[cs], i, j).n();
          if (nk > 0) c += 48.0 * n * n + double(nk) * n * (n + A.D.NA);
        }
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

// A memory file for a process's pieces of the records of a batch, closed
// when it goes; -1 when the system gives none.
struct MemFile {
  int Fd = -1;
  explicit MemFile(long Words) {
    Fd = ::memfd_create("mrv-trbat", MFD_CLOEXEC);
    if (Fd >= 0 && ::ftruncate(Fd, off_t(Words) * off_t(sizeof(real8))) != 0) {
      ::close(Fd);
      Fd = -1;
    }
  }
  ~MemFile() {
    if (Fd >= 0) ::close(Fd);
  }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;
};

// The batch B0..B1 from the AO integrals in memory on NP processes, split
// twice.  First by AO pairs: the processes take pieces of A.PairPiece
// pairs as they free up (the gathering of a piece's rows costs more for
// the first pairs, whose rows run across the whole triangle, and a process
// of a loaded machine may lag), form the first and second quarters of every
// orbital of the batch for the piece's pairs in memory of their own, and
// write the piece's part of each record (ij|P) to a memory file of their
// own (Fd[proc]; one file for all would let one process write at a time,
// the file's lock held for each write), at the piece's place in the
// orbital's stretch of the file, and the piece's process to the pool's
// shared words.  Then by orbitals (trsplit on the records' work): each
// process reads its orbitals' records piece by piece from the files that
// hold them and makes their third and fourth quarters into its stretches
// of the buckets (From).  Each pair's sums are the same whichever process
// forms them.
void pairsplit(TrnArg& A, int Spin, int B0, int B1, int NP, const std::vector<int>& Fd, long NJ,
               const std::vector<int>& First, const std::vector<BkSink::Lens>& From) {
  const long n = A.N, ntt = A.NTT, nb = B1 - B0 + 1, piece = A.PairPiece;
  const long npiece = (ntt + piece - 1) / piece, orbw = npiece * NJ * piece;
  const int jlo = A.D.NA - int(NJ) + 1;
  const int nparts = int(First.size()) - 1;
  PrPool pool(NP, npiece, [&](PrPool& Pl, int Job, int Proc) {
    const int nproc = Pl.nproc();  // fewer than NP when a fork was refused
    real8* owner = Pl.mem();
    // Each process's work arrays are a mapping of its own made present in
    // one call: arrays from the heap lie on pages that the fork left shared
    // (copy-on-write) between the parent and every child, and each first
    // write to one of them, in the parent too, cost a fault, a page copy
    // and a flush of the other processors' address caches.
    const long stlen = NJ * std::min(piece, ntt);
    if (Job == 0) {
      const long xlen = Proc > 0 ? nb * n * std::min(piece, ntt) : 0, q1w = q1work(A, nb);
      PgScr own(xlen + q1w + stlen, true);
      real8* x = Proc > 0 ? own.data() : A.X;
      real8* const q1 = own.data() + xlen;
      real8* const st = q1 + q1w;
      const std::vector<real8> ct = batchct(A, Spin, B0, B1);
      for (long k = Pl.take(); k < npiece; k = Pl.take()) {
        const long q0 = k * piece, q1e = std::min(ntt, q0 + piece), np = q1e - q0;
        q1tri(A, nb, ct.data(), x, q0, q1e, q1);
        TrnArg a = A;
        a.NTT = np;
        a.X = x;
        quart2(a, Spin, B0, nb);
        // Orbital m's piece: its records' parts one after another.
        for (long m = 0; m < nb; ++m) {
          for (long j = 0; j < NJ; ++j) std::copy_n(x + (j * nb + m) * np, np, st + j * np);
          writwa(Fd[Proc], m * orbw + k * NJ * piece, NJ * np, st);
        }
        owner[k] = real8(Proc);
      }
      return;
    }
    TrnArg a = A;
    PgScr own(NJ * ntt + stlen, true);
    real8* const rec = own.data();
    real8* const st = rec + NJ * ntt;
    a.X = rec;
    Q34Work w;
    for (int part = Proc; part < nparts; part += nproc) {
      BkSink out(From[part], From[part + 1]);
      for (int i = First[part]; i < First[part + 1]; ++i) {
        const long m = i - B0;
        for (long k = 0; k < npiece; ++k) {
          const long q0 = k * piece, np = std::min(ntt, q0 + piece) - q0;
          readwa(Fd[int(owner[k])], m * orbw + k * NJ * piece, NJ * np, st);
          for (long j = 0; j < NJ; ++j) std::copy_n(st + j * np, np, rec + j * ntt + q0);
        }
        // The records read go back to the system at once, each process
        // freeing its own, side by side (not all at the end in one).
        for (int f : Fd)
          ::fallocate(f, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(m * orbw) * off_t(sizeof(real8)),
                      off_t(orbw) * off_t(sizeof(real8)));
        quart34(a, Spin, i, i, i, jlo, w, out);
      }
      out.close();
    }
  });
  pool.run(0);
  pool.run(1);
  prcount("TrBat", "integral transformation", pool.nproc());
}

// The batch b0..b1 of spin Spin, its buckets' values sent to Out.  On
// several processes the batch's orbitals are split into contiguous parts of
// about equal cost (trsplit); each process forms its part's first and
// second quarters in memory of its own (the parent in A.X) and writes the
// values of its orbitals into their stretches of the buckets, which follow
// each other in the buckets' order as the orbitals do (trcount).  Every
// value is the one a single process makes (each orbital's sums do not
// depend on the others of its batch).
void runbatch(TrnArg& A, int Spin, int B0, int B1, Q34Work& W, BkSink& Out) {
  const int jlo = jrange(A.ITrLev, A.D, SpCase{Spin, Spin}, B0).f;
  const long nj = A.D.NA - jlo + 1, nb = B1 - B0 + 1;
  // From the integrals in memory the batch is split by pairs first (each
  // process gathers only its pieces' rows), when there are records and a
  // memory file for each process can be made.
  std::vector<std::unique_ptr<MemFile>> mf;
  std::vector<int> fd;
  if (A.Tri != nullptr && A.NProc > 1 && nj > 0) {
    const long words = nb * ((A.NTT + A.PairPiece - 1) / A.PairPiece) * nj * A.PairPiece;
    for (int p = 0; p < A.NProc; ++p) {
      mf.push_back(std::make_unique<MemFile>(words));
      if (mf.back()->Fd < 0) break;
      fd.push_back(mf.back()->Fd);
    }
    if (int(fd.size()) < A.NProc) mf.clear(), fd.clear();
  }
  const std::vector<int> first = trsplit(A, Spin, B0, B1, A.NProc, mf.empty());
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
  if (!mf.empty()) {
    pairsplit(A, Spin, B0, B1, A.NProc, fd, nj, first, from);
    if (B0 == 1 && Spin == 0 && A.IPrint > 0) aoline(A);
    Out.skip(from[np]);
    return;
  }
  PrPool pool(np, 1, [&](PrPool& Pl, int, int Proc) {
    // A process takes every nproc-th part: all of them are made when a
    // fork was refused too.
    for (int part = Proc; part < np; part += Pl.nproc()) {
      TrnArg a = A;
      const int lo = first[part], hi = first[part + 1] - 1;
      std::unique_ptr<PgScr> own;
      if (Proc > 0) {
        own = std::make_unique<PgScr>(long(hi - lo + 1) * A.NTTT, true);
        a.X = own->data();
        a.MDV = long(hi - lo + 1) * A.NTTT;
      }
      Q34Work w;
      BkSink out(from[part], from[part + 1]);
      const int jlo = batch(a, Spin, lo, hi, false);
      quart34(a, Spin, lo, lo, hi, jlo, w, out);
      out.close();
    }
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
