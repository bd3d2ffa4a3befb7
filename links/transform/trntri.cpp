// The first quarter of the batch routines from the AO integrals held in
// memory: the integral file read once into the packed triangle of the
// unique integrals, and then, for every batch, each AO pair's symmetric
// matrix (mu nu|P) times the batch's coefficients in one BLAS product.
// The sums are BLAS's (not formed one term at a time as in the pass over
// the file), so these buckets agree with the other forms to rounding.
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "trntrn.h"
#include "util/base/prfrm.h"
#include "util/base/prpool.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

long trilen(long NTT) { return NTT * (NTT + 1) / 2; }

namespace {

// Position of (ij|kl) in the triangle (1-based canonical indices).
inline long tripos(long I, long J, long K, long L) {
  const long ij = aopair(I, J) - 1, kl = aopair(K, L) - 1;
  return ij * (ij + 1) / 2 + kl;
}

// The fill on several processes (aotri): the file's buffers in runs of
// Run buffers that the processes take as they free up.  A process adds the
// entries of each buffer, in the order of a pass, into a zeroed copy of
// the stretch of the triangle from the first position the buffer touches
// to the last, and puts that stretch, and the zeros between it and the
// buffer before it in the run, into the parent's triangle (its own pages,
// or through the kernel from a child).  The integral file of an SCF from
// its memory, in canonical order, has the buffers' stretches one after
// the other; each run's first and last positions go to the pool's shared
// words and the parent checks that the runs follow each other and zeroes
// what lies between them.  Any other file (overlapping stretches, the
// same label in two buffers, a stretch wider than MaxWin words), a damaged
// one, or a put the kernel refuses sends the parent back to the pass on
// one process, which overwrites every word and reports what it finds.
constexpr long Run = 16, MaxWin = 1L << 22;

int aotripar(TrnArg& A) {
  const IBFRec ibf = A.Ibf;
  const long nbuf = ibf(24), perseg = ibf(11), words = ibf(29) / 2, nrun = (nbuf + Run - 1) / Run;
  if (A.NProc <= 1 || ibf(1) != 0 || ibf(2) != I2Reg || nbuf < 2 || perseg < 1 || nrun > (1L << 20)) return 0;
  real8* const tri = A.Tri;
  const long len = trilen(A.NTT);
  const pid_t parent = ::getpid();
  // A run's words: entries, first and last position, 1 when it was made.
  PrPool pool(A.NProc, 4 * nrun, [&](PrPool& P, int, int Proc) {
    real8* const sh = P.mem();
    std::vector<int4> buf(2 * words);
    std::vector<real8> win, zero;
    std::vector<long> pos;
    std::vector<real8> val;
    IBFRec b = ibf;
    // Words Lo to Hi - 1 of the triangle from From (zeros when null).
    auto put = [&](long Lo, long Hi, const real8* From) {
      while (Lo < Hi) {
        const long n = std::min(Hi - Lo, MaxWin);
        const real8* src = From;
        if (src == nullptr) {
          if (long(zero.size()) < n) zero.assign(n, 0.0);
          src = zero.data();
        }
        if (Proc == 0) {
          std::memcpy(tri + Lo, src, std::size_t(n) * sizeof(real8));
        } else {
          iovec loc{const_cast<real8*>(src), std::size_t(n) * sizeof(real8)}, rem{tri + Lo, loc.iov_len};
          if (::process_vm_writev(parent, &loc, 1, &rem, 1, 0) != ssize_t(loc.iov_len)) return false;
        }
        Lo += n;
        if (From != nullptr) From += n;
      }
      return true;
    };
    // One run: false where the fill cannot be made this way.
    auto run = [&](long R) {
      long cnt = 0, first = -1, last = -1;
      for (long k = R * Run; k < std::min(nbuf, (R + 1) * Run); ++k) {
        const long seg = k / perseg, at = (k % perseg) * words;
        if (seg >= 4) return false;
        const int4 unit = ibf(7 + int4(seg));
        if (unit == 0 || itqry(unit) - at < words) return false;
        fileio(2, -unit, words, buf.data(), at);
        int4 lastbuf = 0;
        labscf(buf[0], lastbuf, b);
        if ((lastbuf != 0) != (k == nbuf - 1)) return false;
        pos.clear();
        val.clear();
        auto add = [&](long I, long J, long K, long L, real8 V) {
          pos.push_back(tripos(I, J, K, L));
          val.push_back(V);
        };
        const bool ok = i2regs(
            b, buf.data(), A.N, add, [&](long I, long J, long K, int4 Code, real8 V) {
              int4 i, j, k2, l;
              i2can(false, int4(I), int4(J), int4(K), Code, i, j, k2, l);
              add(i, j, k2, l, V);
            });
        if (!ok) return false;
        cnt += long(pos.size());
        if (pos.empty()) continue;
        const auto [lo, hi] = std::minmax_element(pos.begin(), pos.end());
        if (*lo <= last || *hi - *lo >= MaxWin) return false;
        if (first < 0) first = *lo;
        if (last >= 0 && !put(last + 1, *lo, nullptr)) return false;
        win.assign(*hi - *lo + 1, 0.0);
        for (std::size_t e = 0; e < pos.size(); ++e) win[pos[e] - *lo] += val[e];
        if (!put(*lo, *hi + 1, win.data())) return false;
        last = *hi;
      }
      real8* w = sh + 4 * R;
      w[0] = real8(cnt), w[1] = real8(first), w[2] = real8(last), w[3] = 1.0;
      return true;
    };
    for (long r = P.take(); r < nrun; r = P.take())
      if (!run(r)) return;
  });
  pool.run(0);
  const real8* sh = pool.mem();
  long cnt = 0, next = 0;
  for (long r = 0; r < nrun; ++r) {
    const real8* w = sh + 4 * r;
    if (w[3] != 1.0) return 0;
    cnt += long(w[0]);
    if (w[0] == 0.0) continue;
    if (long(w[1]) < next) return 0;
    next = long(w[2]) + 1;
  }
  if (cnt != ibf(26)) return 0;
  // The words no run touched.
  next = 0;
  for (long r = 0; r < nrun; ++r) {
    const real8* w = sh + 4 * r;
    if (w[0] == 0.0) continue;
    std::fill(tri + next, tri + long(w[1]), 0.0);
    next = long(w[2]) + 1;
  }
  std::fill(tri + next, tri + len, 0.0);
  A.Ibf(24) = int4(nbuf);
  A.Ibf(25) = int4(cnt);
  prcount("AOTri", "AO integrals into memory", pool.nproc());
  return pool.nproc();
}

}  // namespace

int aotri(TrnArg& A) {
  if (const int np = aotripar(A); np > 0) return np;
  real8* t = A.Tri;
  std::fill(t, t + trilen(A.NTT), 0.0);
  auto at = [t](long I, long J, long K, long L) -> real8& { return t[tripos(I, J, K, L)]; };
  int4 mode = 0;
  // An entry of the general list holds its canonical indices as they are.
  i2pass(
      A.Ibf, A.Buf, mode, A.N, [&](long I, long J, long K, long L, real8 V) { at(I, J, K, L) += V; },
      [&](long I, long J, long K, int4 Code, real8 V) {
        int4 i, j, k, l;
        i2can(false, int4(I), int4(J), int4(K), Code, i, j, k, l);
        at(i, j, k, l) += V;
      },
      [](long, long, real8, real8) {});
  return 1;
}

namespace {
// The pairs of a block of q1tri.
constexpr long Q1PB = 64;
}  // namespace

long q1work(const TrnArg& A, long NB) { return Q1PB * A.NTT + A.N * A.N + A.N * NB; }

void q1tri(const TrnArg& A, long NB, const real8* Ct, real8* X, long P0, long P1, real8* W) {
  const long n = A.N, ntt = A.NTT;
  if (P1 < 0) P1 = ntt;
  const long ld = (P1 - P0) * NB;
  const real8* t = A.Tri;
  // The whole rows of a block of pairs: (P|Q) for Q <= P lies in row P,
  // for Q > P in row Q, where the block's pairs are one contiguous run.
  // Each such run lies in a row of its own, far from the last: it is
  // asked of memory a few rows ahead.
  constexpr long PB = Q1PB, Ahead = 8;
  std::vector<real8> own(W == nullptr ? q1work(A, NB) : 0);
  real8* const w = W != nullptr ? W : own.data();
  real8* const s = w + PB * ntt;
  real8* const c = s + n * n;
  for (long p0 = P0; p0 < P1; p0 += PB) {
    const long p1 = std::min(P1, p0 + PB);
    for (long p = p0; p < p1; ++p) {
      const real8* r = t + p * (p + 1) / 2;
      std::copy(r, r + p + 1, w + (p - p0) * ntt);
    }
    for (long q = p0 + 1; q < ntt; ++q) {
      if (q + Ahead < ntt) {
        const char* a = reinterpret_cast<const char*>(t + (q + Ahead) * (q + Ahead + 1) / 2 + p0);
        for (long b = 0; b < PB * long(sizeof(real8)); b += 64) __builtin_prefetch(a + b);
      }
      const real8* r = t + q * (q + 1) / 2;
      const long pe = std::min(p1, q);
      for (long p = p0; p < pe; ++p) w[(p - p0) * ntt + q] = r[p];
    }
    for (long p = p0; p < p1; ++p) {
      // Column nu of S holds (mu nu|P) for mu <= nu (its upper triangle).
      const real8* wp = w + (p - p0) * ntt;
      for (long nu = 0; nu < n; ++nu) std::copy(wp + nu * (nu + 1) / 2, wp + nu * (nu + 1) / 2 + nu + 1, s + nu * n);
      // Element (P, nu) of orbital m: sum over mu of Ct(mu, m) S(mu, nu),
      // formed in a block of its own and then put in place, the columns nu
      // (P1 - P0)*NB words apart: written there by the product itself,
      // each column on a page of its own was cleared and then written
      // again, a miss of the address cache each time where the pages are
      // small.  The sums are the same either way.
      symm('R', 'U', int4(NB), int4(n), 1.0, s, int4(n), Ct, int4(NB), 0.0, c, int4(NB));
      real8* const xp = X + (p - P0) * NB;
      for (long nu = 0; nu < n; ++nu) std::copy_n(c + nu * NB, NB, xp + nu * ld);
    }
  }
}

}  // namespace mrv
