// The Coulomb and exchange service (jk.h).  The JK form: the direct way is
// the batch build of the integral layer (fockjsx) over the request's basis,
// on one process, on the frame's queued chunks for local processes, or on
// its fixed parts for network parts and the sub-process (work type 5); the
// in-memory and stored ways contract every unique integral (ij|kl), from
// the Raffenetti forms (R1 + R2/4) or from the file (i2each), with the
// symmetric and antisymmetric parts of the densities as the direct build's
// kernel does (jkdig.h), in fixed parts of the integrals for local
// processes.  The Fock form: the builders of the SCF, each on the
// arithmetic it has always had (the job logs do not change).
#include "util/fock/jk.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/base/pgscr.h"
#include "util/base/prfrm.h"
#include "util/base/prpool.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/fock/fofclo.h"
#include "util/fock/fofdir.h"
#include "util/fock/fofmem.h"
#include "util/fock/fofopn.h"
#include "util/fock/prmraf.h"
#include "util/fock/prrfsu.h"
#include "util/fock/prsmsu.h"
#include "util/fock/rfmem.h"
#include "util/intfile/intfile.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {

const BRec& basof(const JkReq& R) { return R.Bas != nullptr ? *R.Bas : B; }

bool issq(const real8* P, long N, double Sign) {
  for (long j = 0; j < N; ++j)
    for (long i = j + 1; i < N; ++i)
      if (P[j * N + i] != Sign * P[i * N + j]) return false;
  return true;
}

// The local processes of a request: none beyond one without shared memory.
int nprocs(const JkReq& R) {
  if (R.X == nullptr || R.MDV <= 0) return 1;
  return R.NProc > 0 ? R.NProc : shmproc(R.X);
}

// ---- The contraction of the unique integrals (in-memory and stored ways).

// The densities over the basis of the integrals (M functions): the
// symmetric parts of all (none of an antisymmetric batch), then the
// antisymmetric parts of those that have one, M x M squares row by row.
struct Parts {
  int M = 0, NDen = 0, NS = 0, NA = 0;
  std::vector<int> Anti;  // the density of each antisymmetric part
  std::vector<double> D;
};

Parts mkparts(const JkReq& R, int N, const real8* Psq, bool Cart, bool WantK) {
  Parts p;
  const BRec& bs = basof(R);
  const long nsq = static_cast<long>(N) * N;
  p.NDen = R.NDen;
  p.NS = R.Herm == JkAnti ? 0 : R.NDen;
  if (WantK)
    for (int d = 0; d < R.NDen; ++d)
      if (R.Herm == JkAnti || (R.Herm == JkNon && !issq(Psq + d * nsq, N, 1.0))) p.Anti.push_back(d);
  p.NA = static_cast<int>(p.Anti.size());
  const int nt = p.NS + p.NA;
  // The parts over the basis as used, column by column (which for a
  // symmetric or antisymmetric matrix is row by row up to the sign the
  // antisymmetric results take back at the end).
  std::vector<double> q(nt * nsq);
  for (int t = 0; t < nt; ++t) {
    const real8* s = Psq + (t < p.NS ? t : p.Anti[t - p.NS]) * nsq;
    const double sg = t < p.NS ? 1.0 : -1.0;
    double* o = q.data() + t * nsq;
    for (long j = 0; j < N; ++j)
      for (long i = 0; i < N; ++i) o[j * N + i] = 0.5 * (s[j * N + i] + sg * s[i * N + j]);
  }
  if (Cart) {
    int n6 = 0;
    for (int s = 1; s <= bs.NShell; ++s) n6 += shlfun(bs.ShellT(s), 1, 1);
    p.M = n6;
    p.D.assign(static_cast<size_t>(nt) * n6 * n6, 0.0);
    if (nt > 0) p2carts(bs, R.IPurD, R.IPurF, nt, q.data(), p.D.data());
  } else {
    p.M = N;
    p.D = std::move(q);
  }
  return p;
}

// The contributions of the unique integrals that Each hands over (0-based
// i >= j, k >= l, ij >= kl) to the accumulators of the parts, as jkdig adds
// those of a block.
using Each = std::function<void(const std::function<void(long, long, long, long, double)>&)>;

// Contracts the integrals of Each with the parts and writes J and K (NDen
// N x N squares each, either may be null) over the basis as used.
void contract(const JkReq& R, const Parts& P, int N, bool Cart, const Each& Ev, real8* J, real8* K) {
  const long M = P.M, m2 = M * M, nsq = static_cast<long>(N) * N;
  const int ns = P.NS, na = P.NA, nt = ns + na;
  const bool doj = J != nullptr && ns > 0, dok = K != nullptr;
  std::vector<double> ja(doj ? ns * m2 : 0, 0.0), ka(dok ? nt * m2 : 0, 0.0);
  const double* D = P.D.data();
  if (doj || dok)
    Ev([&](long i, long j, long k, long l, double v) {
      const double w = v * (i == j ? 1.0 : 2.0) * (k == l ? 1.0 : 2.0) * (i == k && j == l ? 1.0 : 2.0);
      const long ij = i * M + j, kl = k * M + l, ik = i * M + k, jl = j * M + l, jk = j * M + k, il = i * M + l;
      for (int t = 0; t < nt; ++t) {
        const double* d = D + t * m2;
        if (doj && t < ns) {
          double* a = ja.data() + t * m2;
          a[ij] += w * d[kl];
          a[kl] += w * d[ij];
        }
        if (dok) {
          double* a = ka.data() + t * m2;
          a[ik] += w * d[jl];
          a[jl] += w * d[ik];
          a[jk] += w * d[il];
          a[il] += w * d[jk];
        }
      }
    });
  // Symmetrise (antisymmetrise) and back to the basis as used.
  auto finish = [&](double* A, int Cnt, double Scale, double Sign, real8* Out) {
    for (int t = 0; t < Cnt; ++t) {
      double* a = A + t * m2;
      for (long x = 0; x < M; ++x)
        for (long y = 0; y <= x; ++y) {
          const double v = Scale * (a[x * M + y] + Sign * a[y * M + x]);
          a[x * M + y] = v;
          a[y * M + x] = Sign * v;
        }
    }
    // The parts were filled column by column and are read row by row: the
    // kernel saw their transposes (for an antisymmetric part, minus it),
    // and its results, written row by row and read column by column, come
    // back transposed once more, which is the result of the part itself.
    if (Cart)
      f2pures(basof(R), R.IPurD, R.IPurF, Cnt, A, Out);
    else
      std::copy(A, A + Cnt * m2, Out);
  };
  if (J != nullptr) {
    if (doj)
      finish(ja.data(), ns, 0.25, 1.0, J);
    else
      std::fill(J, J + P.NDen * nsq, 0.0);
  }
  if (dok) {
    if (ns > 0) finish(ka.data(), ns, 0.125, 1.0, K);
    std::vector<real8> t(na > 0 ? na * nsq : 0);
    if (na > 0) finish(ka.data() + ns * m2, na, 0.125, -1.0, t.data());
    for (int a = 0; a < na; ++a) {
      real8* k = K + P.Anti[a] * nsq;
      const real8* x = t.data() + a * nsq;
      if (ns == 0)
        std::copy(x, x + nsq, k);
      else
        for (long e = 0; e < nsq; ++e) k[e] += x[e];
    }
  }
}

// The unique integrals of part IPart of NPart from the Raffenetti forms:
// (ij|kl) = R1 + R2/4, rows of the supermatrix shared out as rfrows does.
Each memeach(const JkReq& R, int M, int IPart, int NPart) {
  return [&R, M, IPart, NPart](const std::function<void(long, long, long, long, double)>& Put) {
    const long T = static_cast<long>(M) * (M + 1) / 2;
    std::vector<int> pi(T), pj(T);
    for (long i = 0, p = 0; i < M; ++i)
      for (long j = 0; j <= i; ++j, ++p) pi[p] = static_cast<int>(i), pj[p] = static_cast<int>(j);
    const RowBlk b = rfrows(R.IForm, T, IPart, NPart);
    for (long ij = b.First; ij < b.Last; ++ij) {
      const long row = R.IForm == 2 ? ij * T : ij * (ij + 1) / 2;
      for (long kl = 0; kl <= ij; ++kl) {
        const double v = R.R1[row + kl] + 0.25 * R.R2[row + kl];
        if (v != 0.0) Put(pi[ij], pj[ij], pi[kl], pj[kl], v);
      }
    }
  };
}

// The integrals of part IPart of NPart from the file: every NPart-th.
Each fileach(const JkReq& R, int N, int IPart, int NPart) {
  return [&R, N, IPart, NPart](const std::function<void(long, long, long, long, double)>& Put) {
    IBFRec ibf = *R.Ibf;  // a pass counts in it
    std::vector<int4> buf(2 * static_cast<size_t>(std::max(ibf(29), 1)));
    long c = 0;
    i2each(ibf, buf.data(), N, [&](int4 i, int4 j, int4 k, int4 l, real8 v) {
      if (c++ % NPart == IPart && v != 0.0) Put(i - 1, j - 1, k - 1, l - 1, v);
    });
  };
}

// ---- The JK and G forms from the forms R1, R2 and R3 (regraf.h).

// The batch as vectors over the pairs k >= l of the M functions of the
// forms (T = M(M+1)/2 each, column by column of T x NDen): S the symmetric
// parts, the off-diagonal elements twice (each pair stands for both
// orders), A the antisymmetric parts below the diagonal.
struct PairVecs {
  long M = 0, T = 0;
  bool AnyS = false, AnyA = false;
  std::vector<real8> S, A;
};

PairVecs mkpairs(const JkReq& R, int N, const real8* P, bool WantA) {
  const Parts pp = mkparts(R, N, P, R.Cart, WantA);
  PairVecs v;
  const int nd = R.NDen;
  const long M = pp.M, m2 = M * M, T = M * (M + 1) / 2;
  v.M = M;
  v.T = T;
  v.S.assign(T * nd, 0.0);
  v.A.assign(T * nd, 0.0);
  for (int t = 0; t < pp.NS + pp.NA; ++t) {
    const bool sym = t < pp.NS;
    const real8* q = pp.D.data() + t * m2;
    real8* o = (sym ? v.S.data() : v.A.data()) + (sym ? t : pp.Anti[t - pp.NS]) * T;
    bool& any = sym ? v.AnyS : v.AnyA;
    for (long k = 0, p = 0; k < M; ++k)
      for (long l = 0; l <= k; ++l, ++p) {
        o[p] = k == l ? (sym ? q[l * M + k] : 0.0) : (sym ? 2.0 : 1.0) * q[l * M + k];
        any = any || o[p] != 0.0;
      }
  }
  return v;
}

// Part IPart of NPart of J and K (either null when not wanted; NDen squares
// over the basis as used each, overwritten) from the rows of the forms that rfrows gives
// the part:
//   R1 s + R2 s / 4 = J(S),  R2 s / 2 = K(S),  R3 a = K(A) below the
//   diagonal (its negative above it), J(A) = 0.
// With Clo (a closed shell's G form) J receives 2 J(D) - a K(D) (K not
// written), from R1 holding the share a = ExFac of exchange, R1 s = J(S) -
// a K(S) / 2, and R3 for the antisymmetric part:
//   2 J(D) - a K(D) = 2 R1 s - a R3 a below the diagonal (+ above it).
// The parts' results add up to the whole.
void formjk(const JkReq& R, const PairVecs& V, int IPart, int NPart, real8* J, real8* K, bool Clo = false) {
  const int nd = R.NDen;
  const long T = V.T, M = V.M, m2 = M * M;
  if (Clo) K = nullptr;
  const bool y1 = J != nullptr && V.AnyS, y2 = !Clo && V.AnyS,
             y3 = (Clo ? J != nullptr && R.ExFac != 0.0 : K != nullptr) && V.AnyA;
  std::vector<real8> g1(y1 ? T * nd : 0, 0.0), g2(y2 ? T * nd : 0, 0.0), g3(y3 ? T * nd : 0, 0.0);
  // Forms over the first Held components alone: the products of their Th
  // leading pairs, the vectors' leading elements taken apart and the
  // results put back in place (zero beyond, which the rest of the
  // integrals' direct build fills).
  const long th = R.Held > 0 && R.Held < M ? static_cast<long>(R.Held) * (R.Held + 1) / 2 : T;
  std::vector<real8> sh, ah, h1, h2, h3;
  const real8 *vs = V.S.data(), *va = V.A.data();
  real8 *o1 = g1.data(), *o2 = g2.data(), *o3 = g3.data();
  if (th < T) {
    auto lead = [&](const std::vector<real8>& X, bool Y, std::vector<real8>& H) {
      if (!Y) return H.data();
      H.resize(th * nd);
      for (int d = 0; d < nd; ++d) std::copy(X.data() + d * T, X.data() + d * T + th, H.data() + d * th);
      return H.data();
    };
    vs = lead(V.S, y1 || y2, sh);
    va = lead(V.A, y3, ah);
    h1.assign(y1 ? th * nd : 0, 0.0), h2.assign(y2 ? th * nd : 0, 0.0), h3.assign(y3 ? th * nd : 0, 0.0);
    o1 = h1.data(), o2 = h2.data(), o3 = h3.data();
  }
  if (rfxhas(R.R1)) {
    // The forms' rows lie apart in the processes that made them: the
    // products are made there, whatever part this is.
    rfxprod(nd, vs, va, y1, y2, y3, o1, o2, o3);
  } else {
    const RowBlk b = rfrows(R.IForm, th, IPart, NPart);
    if (y1) supmmr(R.IForm, th, R.R1, 1.0, nd, vs, o1, b.First, b.Last);
    if (y2) supmmr(R.IForm, th, R.R2, 1.0, nd, vs, o2, b.First, b.Last);
    if (y3) supmmr(R.IForm, th, R.R3, 1.0, nd, va, o3, b.First, b.Last);
  }
  if (th < T)
    for (int d = 0; d < nd; ++d) {
      if (y1) std::copy(h1.data() + d * th, h1.data() + (d + 1) * th, g1.data() + d * T);
      if (y2) std::copy(h2.data() + d * th, h2.data() + (d + 1) * th, g2.data() + d * T);
      if (y3) std::copy(h3.data() + d * th, h3.data() + (d + 1) * th, g3.data() + d * T);
    }
  std::vector<real8> sq(nd * m2);
  auto back = [&](real8* Out) {
    if (R.Cart)
      f2pures(basof(R), R.IPurD, R.IPurF, nd, sq.data(), Out);
    else
      std::copy(sq.begin(), sq.end(), Out);
  };
  if (J != nullptr && Clo) {
    const real8 a = R.ExFac;
    for (int d = 0; d < nd; ++d) {
      real8* o = sq.data() + d * m2;
      for (long k = 0, p = d * T; k < M; ++k)
        for (long l = 0; l <= k; ++l, ++p) {
          const real8 s = y1 ? 2.0 * g1[p] : 0.0, x = y3 && k != l ? a * g3[p] : 0.0;
          o[l * M + k] = s - x;
          o[k * M + l] = s + x;
        }
    }
    back(J);
  } else if (J != nullptr) {
    for (int d = 0; d < nd; ++d) {
      real8* o = sq.data() + d * m2;
      for (long k = 0, p = d * T; k < M; ++k)
        for (long l = 0; l <= k; ++l, ++p) {
          const real8 v = (y1 ? g1[p] : 0.0) + (y2 ? 0.25 * g2[p] : 0.0);
          o[l * M + k] = v;
          o[k * M + l] = v;
        }
    }
    back(J);
  }
  if (K != nullptr) {
    for (int d = 0; d < nd; ++d) {
      real8* o = sq.data() + d * m2;
      for (long k = 0, p = d * T; k < M; ++k)
        for (long l = 0; l <= k; ++l, ++p) {
          const real8 s = y2 ? 0.5 * g2[p] : 0.0, a = y3 && k != l ? g3[p] : 0.0;
          o[l * M + k] = s + a;
          o[k * M + l] = s - a;
        }
    }
    back(K);
  }
}

// ---- The direct way's processes kept over requests (JkKeep).

// What a run of the pool builds: the request's batch, laid out by the
// parent in the shared working memory, where the children see it at the
// same addresses.
struct PoolJob {
  int NDen = 0, Herm = JkNon, DoJ = 0, DoK = 0, NChunk = 0, From6 = 0;
  real8 Thr = 0.0;
  real8* P = nullptr;  // the densities (NDen squares)
  real8* J = nullptr;  // the results (NDen squares each; null when not formed)
  real8* K = nullptr;
  real8* Reg = nullptr;  // chunk c's status word at Reg + c Step, its accumulators after it (Raw
  long Step = 0;         // words), then the leading extent they were made over (JkSets::Lead)
  long Raw = 0;
  real8* D = nullptr;  // the prepared parts (fockjsprep), and interleaved (fockjsweave)
  real8* DI = nullptr;
  real8* DM = nullptr;  // each process's shell-block maxima, NSh x NSh words apart
};
// Runs of the pool: each process's share of the parts prepared, then of
// their elements interleaved; the chunks as the processes free up; each
// process's share of the densities summed over the chunks and taken back.
enum PoolRun { RunPrep = 1, RunWeave = 2, RunChunks = 3, RunSums = 4 };

struct JkPool {
  std::unique_ptr<PrPool> Pool;
  const BRec* Bas = nullptr;
  int IPurD = 0, IPurF = 0, N = 0, NProc = 0;
  int Keep = 0;  // the JkKeep objects alive
};
JkPool& pool() {
  static JkPool p;
  return p;
}

void poolwork(PrPool& Pl, int Run, int Me) {
  // The parent wrote the job's bytes to the pool's shared words; PoolJob is
  // trivially copyable, so a byte copy gives back the same object.
  static_assert(std::is_trivially_copyable_v<PoolJob>);
  PoolJob jb;
  std::memcpy(static_cast<void*>(&jb), Pl.mem(), sizeof jb);
  const JkPool& kp = pool();  // the key as it was when this process was forked
  const CvBas& cb = cvbas(*kp.Bas, kp.IPurD, kp.IPurF);
  real8* const wj = jb.DoJ ? jb.Reg : nullptr;
  real8* const wk = jb.DoK ? jb.Reg : nullptr;
  const int n = Pl.nproc();
  const long nsh2 = static_cast<long>(cb.NSh) * cb.NSh;
  const JkPre pre = fockjspre(cb, jb.NDen, jb.P, jb.Herm, jb.DoJ != 0, jb.DoK != 0);
  // Share Me of n of Count things: its first and its count.
  auto share = [&](long Count, long& First) {
    First = Count * Me / n;
    return Count * (Me + 1) / n - First;
  };
  long first = 0;
  if (Run == RunPrep) {
    real8* dm = jb.DM + Me * nsh2;
    std::fill(dm, dm + nsh2, 0.0);
    const long cnt = share(pre.NPart, first);
    fockjsprep(cb, jb.NDen, jb.P, jb.Herm, jb.DoJ != 0, jb.DoK != 0, static_cast<int>(first), static_cast<int>(cnt),
               jb.D, dm);
    return;
  }
  if (Run == RunWeave) {
    const long cnt = share(pre.Words / std::max(pre.NPart, 1), first);
    fockjsweave(cb, pre, first, cnt, jb.D, jb.DI);
    return;
  }
  if (Run == RunChunks) {
    std::vector<double> dm(jb.DM, jb.DM + nsh2);
    for (int p = 1; p < n; ++p)
      for (long i = 0; i < nsh2; ++i) dm[i] = std::max(dm[i], jb.DM[p * nsh2 + i]);
    const int k = jb.NChunk;
    JkSets s = jkqueue(k, [&Pl, k]() {
      const long c = Pl.take(0);
      return c < k ? static_cast<int>(c) : -1;
    });
    s.Raw = true;
    s.From6 = jb.From6;
    s.Into = [&jb](int c) { return jb.Reg + c * jb.Step + 1; };
    s.Lead = [&jb](int c, int Ext) { jb.Reg[c * jb.Step + 1 + jb.Raw] = Ext; };
    fockjsx(
        cb, jb.NDen, jb.P, jb.Herm, jb.Thr, wj, wk, s, [&jb](int c, real8*, real8*) { jb.Reg[c * jb.Step] = DidDone; },
        pre.Inter ? jb.DI : jb.D, dm.data());
    return;
  }
  const long cnt = share(jb.NDen, first);
  std::vector<const real8*> raw(jb.NChunk);
  std::vector<int> ext(jb.NChunk);
  for (int c = 0; c < jb.NChunk; ++c) {
    raw[c] = jb.Reg + c * jb.Step + 1;
    ext[c] = static_cast<int>(raw[c][jb.Raw]);
  }
  fockjssum(cb, jb.NDen, jb.P, jb.Herm, raw.data(), jb.NChunk, static_cast<int>(first), static_cast<int>(cnt), jb.J,
            jb.K, ext.data());
}

void poolend() {
  JkPool& p = pool();
  p.Pool.reset();
  p.Bas = nullptr;
  p.NProc = 0;
}

// The direct build of NDen densities P on NProc local processes of the
// pool, the chunks and the work areas in the MDV words at X (shared
// memory): false, having done nothing, when fewer than two chunks a
// process fit.
bool poolrun(const JkReq& R, const CvBas& Cb, int NProc, int NChunk, const real8* P, real8* J, real8* K, int From6) {
  const long nsq = static_cast<long>(Cb.N) * Cb.N, nd = R.NDen;
  const long raw = fockjsraw(Cb, R.NDen, P, R.Herm, J != nullptr, K != nullptr);
  const JkPre pre = fockjspre(Cb, R.NDen, P, R.Herm, J != nullptr, K != nullptr);
  const long nsh2 = static_cast<long>(Cb.NSh) * Cb.NSh;
  auto up8 = [](long W) { return (W + 7) / 8 * 8; };
  const long nout = nd * nsq * (1 + (J != nullptr ? 1 : 0) + (K != nullptr ? 1 : 0));
  const long nd6 = up8(pre.Words), ndi = pre.Inter ? nd6 : 0;
  const long head = up8(nout) + nd6 + ndi + up8(NProc * nsh2);
  const long step = up8(1 + raw + 16);
  const long fit = (R.MDV - head) / step;
  if (fit < 2L * NProc) return false;
  JkPool& kp = pool();
  const BRec* bas = &basof(R);
  if (!kp.Pool || kp.Bas != bas || kp.IPurD != R.IPurD || kp.IPurF != R.IPurF || kp.N != Cb.N || kp.NProc != NProc) {
    poolend();
    // What every request needs of the basis is made before the fork, so
    // that the children inherit it.
    eriset(Cb);
    kp.Bas = bas;
    kp.IPurD = R.IPurD;
    kp.IPurF = R.IPurF;
    kp.N = Cb.N;
    kp.NProc = NProc;
    kp.Pool = std::make_unique<PrPool>(NProc, (sizeof(PoolJob) + 7) / 8, poolwork);
  }
  PoolJob jb;
  jb.NDen = R.NDen;
  jb.Herm = R.Herm;
  jb.DoJ = J != nullptr;
  jb.DoK = K != nullptr;
  jb.NChunk = static_cast<int>(std::min<long>(NChunk, fit));
  jb.From6 = From6;
  jb.Thr = R.Thr;
  jb.P = R.X;
  jb.J = J != nullptr ? R.X + nd * nsq : nullptr;
  jb.K = K != nullptr ? R.X + nd * nsq * (J != nullptr ? 2 : 1) : nullptr;
  jb.D = R.X + up8(nout);
  jb.DI = jb.D + nd6;
  jb.DM = jb.DI + ndi;
  jb.Reg = R.X + head;
  jb.Step = step;
  jb.Raw = raw;
  std::copy(P, P + nd * nsq, jb.P);
  for (int c = 0; c < jb.NChunk; ++c) jb.Reg[c * step] = -1.0;
  std::memcpy(kp.Pool->mem(), &jb, sizeof jb);
  prcount("JkServ", "direct Coulomb and exchange build", kp.Pool->nproc());
  kp.Pool->run(RunPrep);
  if (pre.Inter) kp.Pool->run(RunWeave);
  kp.Pool->run(RunChunks);
  for (int c = 0; c < jb.NChunk; ++c)
    if (jb.Reg[c * step] != DidDone) mrverr("Logic error in JkServ.");
  kp.Pool->run(RunSums);
  if (J != nullptr) std::copy(jb.J, jb.J + nd * nsq, J);
  if (K != nullptr) std::copy(jb.K, jb.K + nd * nsq, K);
  if (kp.Keep == 0) poolend();
  return true;
}

// ---- The JK form.

// How the in-memory way serves a batch: Plain as the JK form says (the
// supermatrix products with R3, else every unique integral in turn); Sym a
// symmetric batch by the products of R1 and R2 (R3 not needed); CloR1 a
// closed shell's G form, J receiving 2 R1 s - ExFac R3 a (K null; R3 not
// needed for a symmetric batch or no exchange).
enum class JkHow { Plain, Sym, CloR1 };

// From6 (the direct way): only the quartets beyond the first From6
// components (JkSets::From6), the rest of the integrals of forms that hold
// only those.
void jkform(const JkReq& R, real8* J, real8* K, JkHow How = JkHow::Plain, int From6 = 0) {
  if (R.NDen < 1 || R.P == nullptr) mrverr("jkserve: no densities in the request.");
  if (R.Herm != JkNon && R.Herm != JkSym && R.Herm != JkAnti)
    mrverr("jkserve: illegal density symmetry " + std::to_string(R.Herm) + ".");
  if (R.Packed && R.Herm != JkSym) mrverr("jkserve: packed densities must be symmetric.");
  const CvBas& cb = cvbas(basof(R), R.IPurD, R.IPurF);
  const int n = cb.N;
  const long nsq = static_cast<long>(n) * n, ntt = static_cast<long>(n) * (n + 1) / 2;
  const int nd = R.NDen;
  const bool clo = How == JkHow::CloR1;
  if (clo) K = nullptr;
  if (K != nullptr && R.ExFac == 0.0) {
    std::fill(K, K + nd * (R.Packed ? ntt : nsq), 0.0);
    K = nullptr;
  }
  if (J == nullptr && K == nullptr) return;

  // Squares in, squares out: packed requests go through squares of their own.
  std::vector<real8> psq, jsq, ksq;
  const real8* P = R.P;
  real8 *Jq = J, *Kq = K;
  if (R.Packed) {
    psq.resize(nd * nsq);
    for (int d = 0; d < nd; ++d) square(R.P + d * ntt, psq.data() + d * nsq, n, n, 0);
    P = psq.data();
    if (J != nullptr) jsq.resize(nd * nsq), Jq = jsq.data();
    if (K != nullptr) ksq.resize(nd * nsq), Kq = ksq.data();
  }

  const int np = nprocs(R);
  const bool net = R.Net && R.X != nullptr && prnetget() != nullptr;
  if (R.Way == JkWay::Direct) {
    const JkIn in{&basof(R), R.IPurD, R.IPurF, n, nd, R.Herm, J != nullptr, K != nullptr, R.Thr, P, From6};
    const bool parts = net && prnetuse();  // the frame runs fixed parts
    if (parts && From6 > 0) mrverr("Logic error in jkserve: a part of the integrals on network parts.");
    auto from = [From6](JkSets S) {
      S.From6 = From6;
      return S;
    };
    // Local processes take chunks as they free up (as PrsmSu's do); a
    // quarter as many when they hand on accumulators, which hold both
    // parts of a non-symmetric density's exchange, every chunk's zeroed and
    // added up (on the pool over the leading square it writes alone; the
    // last chunk still about 1/100 of the build).
    const int chunks = parts ? prchunks(np) : std::max(prchunks(np) / 4, 2 * np);
    if (np <= 1 && !net) {
      if (R.X != nullptr) prcount("JkServ", "direct Coulomb and exchange build", 1);
      fockjsx(cb, nd, P, R.Herm, R.Thr, Jq, Kq, from(jkonce(0, 1)), nullptr);
    } else if (!parts && np > 1 && poolrun(R, cb, np, chunks, P, Jq, Kq, From6)) {
      // On the pool's processes: the chunks' accumulators added up and
      // taken back to the basis by every process for its share of the
      // densities.
    } else {
      const long nj = J != nullptr ? nd * nsq : 0, len = jklen(in);
      // Local chunks hand on their accumulators over the Cartesian
      // components, added up in chunk order and taken back to the basis
      // once (fockjsraw, fockjsfin); the fixed parts of network workers and
      // the sub-process hand on J and K.
      const long raw = parts ? 0 : fockjsraw(cb, nd, P, R.Herm, in.DoJ, in.DoK);
      const long reg = std::max(len, raw);
      PgScr res(reg);
      PrFrame f = jkfrm(np, reg);
      f.IType = net ? 5 : 0;
      f.In = &in;
      f.Chunks = chunks;
      bool queued = false;  // set in this process when it took its share of the chunks
      f.Queue = [&](const PrQueue& q, real8* st) {
        JkSets s = from(jkqueue(q.NChunk, q.Take));
        s.Raw = !parts;
        queued = true;
        PgScr w(s.Raw ? 0 : len);
        real8* wj = in.DoJ ? w.data() : nullptr;
        real8* wk = in.DoK ? w.data() + nj : nullptr;
        if (s.Raw) {
          // Each chunk's accumulators made in its region; J and K only say
          // what is formed (not written).
          wj = in.DoJ ? res.data() : nullptr;
          wk = in.DoK ? res.data() : nullptr;
          s.Into = [&q, raw, reg](int Set) {
            real8 *fa, *fb, *sst;
            q.Out(Set, fa, fb, sst);
            std::fill(fa + raw, fa + reg, 0.0);  // the words a fixed part would use beyond
            return fa;
          };
        }
        fockjsx(cb, nd, P, R.Herm, R.Thr, wj, wk, s, [&](int Set, real8*, real8*) {
          real8 *fa, *fb, *sst;
          q.Out(Set, fa, fb, sst);
          if (!s.Raw) std::copy(w.data(), w.data() + len, fa);
          *sst = DidDone;
        });
        *st = DidDone;
      };
      prfrm(f, R.X, R.MDV, res.data(), nullptr,
            [&](int p, int k, real8* a, real8*, real8* st) { jkpart(in, a, st, p, k); });
      if (queued && !parts) {
        fockjsfin(cb, nd, P, R.Herm, res.data(), Jq, Kq);
      } else {
        if (Jq != nullptr) std::copy(res.data(), res.data() + nj, Jq);
        if (Kq != nullptr) std::copy(res.data() + nj, res.data() + len, Kq);
      }
    }
  } else {
    bool cart = false;
    if (R.Way == JkWay::InMem) {
      if (R.R1 == nullptr || (R.R2 == nullptr && !clo))
        mrverr("jkserve: Coulomb and exchange apart from the integrals in memory need both Raffenetti forms.");
      if (clo && R.Herm != JkSym && R.R3 == nullptr && R.ExFac != 0.0)
        mrverr("jkserve: 2J-K from the integrals in memory needs the antisymmetric exchange form.");
      if (R.IForm != 2 && R.IForm != -2) mrverr("jkserve: illegal integral form " + std::to_string(R.IForm) + ".");
      cart = R.Cart;
    } else {
      if (R.Ibf == nullptr) mrverr("jkserve: no integral file in the request.");
      if ((*R.Ibf)(1) > 0) mrverr("jkserve: Coulomb and exchange apart need regular integrals on the integral file.");
    }
    // With the antisymmetric exchange form, the batch's supermatrix
    // products; otherwise every unique integral contracted in turn.
    const bool forms =
        R.Way == JkWay::InMem && (R.R3 != nullptr || clo || (How != JkHow::Plain && R.Herm == JkSym));
    if (forms && !clo && R.RXFac != 1.0)
      mrverr("jkserve: the Raffenetti forms hold another share of exchange.");
    const PairVecs pv = forms ? mkpairs(R, n, P, !clo || R.ExFac != 0.0) : PairVecs{};
    const Parts pp = forms ? Parts{} : mkparts(R, n, P, cart, K != nullptr);
    const long nj = J != nullptr ? nd * nsq : 0, nk = K != nullptr ? nd * nsq : 0;
    auto part = [&](int p, int k, real8* Out) {
      if (forms) {
        formjk(R, pv, p, k, J != nullptr ? Out : nullptr, K != nullptr ? Out + nj : nullptr, clo);
        return;
      }
      const Each ev = R.Way == JkWay::InMem ? memeach(R, pp.M, p, k) : fileach(R, n, p, k);
      contract(R, pp, n, cart, ev, J != nullptr ? Out : nullptr, K != nullptr ? Out + nj : nullptr);
    };
    const char* what = R.Way == JkWay::InMem ? "Coulomb and exchange from the integrals in memory"
                                             : "Coulomb and exchange from the integral file";
    // The forms of rfxmake are multiplied on the processes that hold them:
    // one part here.
    const bool kept = forms && rfxhas(R.R1);
    if (kept || np <= 1) {
      if (kept)
        prcount("JkServ", "Coulomb and exchange from the forms on the processes that made them", rfxnproc());
      else if (R.X != nullptr)
        prcount("JkServ", what, 1);
      std::vector<real8> out(nj + nk);
      part(0, 1, out.data());
      if (Jq != nullptr) std::copy(out.begin(), out.begin() + nj, Jq);
      if (Kq != nullptr) std::copy(out.begin() + nj, out.end(), Kq);
    } else {
      PrFrame f = jkfrm(np, nj + nk, what);
      PgScr res(nj + nk);
      prfrm(f, R.X, R.MDV, res.data(), nullptr, [&](int p, int k, real8* a, real8*, real8* st) {
        part(p, k, a);
        *st = DidDone;
      });
      if (Jq != nullptr) std::copy(res.data(), res.data() + nj, Jq);
      if (Kq != nullptr) std::copy(res.data() + nj, res.data() + nj + nk, Kq);
    }
    const int held = R.Way == JkWay::InMem ? R.Held : 0;
    if (held > 0 && held < cb.N6) {
      // The forms hold the integrals of the first Held components alone:
      // J and K of the others, recomputed, added (to 2J - aK for a closed
      // shell's G form).
      if (!forms) mrverr("Logic error in jkserve: the forms of a part of the integrals serve supermatrix products alone.");
      JkReq q = R;
      q.Way = JkWay::Direct;
      q.Net = false;
      q.Packed = false;
      q.P = P;
      q.Form = JkForm::JK;
      q.ExFac = 1.0;
      q.Held = 0;
      const bool wj = Jq != nullptr, wk = clo ? R.ExFac != 0.0 : Kq != nullptr;
      std::vector<real8> jr(wj ? nd * nsq : 0), kr(wk ? nd * nsq : 0);
      jkform(q, wj ? jr.data() : nullptr, wk ? kr.data() : nullptr, JkHow::Plain, held);
      if (clo) {
        for (long e = 0; e < nd * nsq; ++e) Jq[e] += 2.0 * jr[e] - (wk ? R.ExFac * kr[e] : 0.0);
      } else {
        if (wj)
          for (long e = 0; e < nd * nsq; ++e) Jq[e] += jr[e];
        if (wk)
          for (long e = 0; e < nd * nsq; ++e) Kq[e] += kr[e];
      }
    }
  }

  if (Kq != nullptr && R.ExFac != 1.0)
    for (long e = 0; e < nd * nsq; ++e) Kq[e] *= R.ExFac;
  if (R.Packed) {
    for (int d = 0; d < nd; ++d) {
      if (J != nullptr) linear(jsq.data() + d * nsq, J + d * ntt, n, n);
      if (K != nullptr) linear(ksq.data() + d * nsq, K + d * ntt, n, n);
    }
  }
}

// ---- The G form: the two-electron parts of Fock-type matrices.

// In memory, a closed shell's batch from R1 (and R3 for the antisymmetric
// parts) where R1 holds the request's exchange share and either the batch
// is symmetric or R2 is not held (with all three forms a batch that is not
// symmetric takes J and K apart, as the JK form gives them).
void gform(const JkReq& R, real8* G) {
  if (G == nullptr) return;
  if (R.ISpin != 0 && R.ISpin != 1) mrverr("jkserve: illegal spin count " + std::to_string(R.ISpin) + ".");
  if (R.ISpin == 1 && R.Herm != JkSym) mrverr("jkserve: the G form of an open shell takes symmetric densities.");
  if (R.NDen < 1 || (R.ISpin == 1 && R.NDen % 2 != 0))
    mrverr("jkserve: the G form of an open shell takes pairs of alpha and beta densities.");
  if (R.Way == JkWay::InMem && R.ISpin == 0 && R.R1 != nullptr && R.RXFac == R.ExFac &&
      (R.Herm == JkSym || R.R2 == nullptr)) {
    jkform(R, G, nullptr, JkHow::CloR1);
    return;
  }
  const long n = cvbas(basof(R), R.IPurD, R.IPurF).N;
  const long one = R.Packed ? n * (n + 1) / 2 : n * n, len = R.NDen * one;
  std::vector<real8> j(len), k(len);
  jkform(R, j.data(), k.data(), R.Herm == JkSym ? JkHow::Sym : JkHow::Plain);
  if (R.ISpin == 0) {
    for (long e = 0; e < len; ++e) G[e] = 2.0 * j[e] - k[e];
    return;
  }
  const long half = len / 2;
  for (long e = 0; e < half; ++e) {
    const real8 jt = j[e] + j[half + e];
    G[e] = jt - k[e];
    G[half + e] = jt - k[half + e];
  }
}

// ---- The Fock form: the SCF's builders.

// Whether the request's integral file holds the skeleton under symmetry
// (/IBF/ word 30), which needs the symmetry it was made under.
bool skel(const JkReq& R) {
  if (R.Ibf == nullptr || (*R.Ibf)(30) == 0) return false;
  if (R.Sym == nullptr) mrverr("jkserve: the integral file holds the skeleton under symmetry, and no symmetry was given.");
  return true;
}

// FoFOpn's symmetry for the request: the file's, where it holds the skeleton.
FoFSym fofsym(const JkReq& R) {
  FoFSym s;
  if (skel(R)) {
    s.NOp = R.Sym->Fill.NOp;
    s.Sym = R.Sym;
  }
  return s;
}

void fockform(const JkReq& R, real8* FA, real8* FB) {
  if (R.Bas != nullptr && R.Bas != &B) mrverr("jkserve: the Fock form is built over the job's basis.");
  const int n = R.N;
  if (n < 1) mrverr("jkserve: the Fock form needs the order of its densities.");
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  if (R.ISpin != 0 && R.ISpin != 1) mrverr("jkserve: illegal spin count " + std::to_string(R.ISpin) + ".");
  if (R.PA == nullptr || (R.ISpin == 1 && R.PB == nullptr)) mrverr("jkserve: the Fock form needs its densities.");
  const int nset = FB != nullptr ? 2 : 1;
  // The total density of a closed shell or of the Coulomb matrix alone, in
  // scratch of its own.
  auto total = [&] {
    std::vector<real8> t(ntt);
    for (long i = 0; i < ntt; ++i) t[i] = R.ISpin == 0 ? 2.0 * R.PA[i] : R.PA[i] + R.PB[i];
    return t;
  };
  if (R.Way == JkWay::Stored && !R.Coul && R.ExFac != 1.0)
    mrverr("jkserve: the integral file serves Hartree-Fock exchange or the Coulomb matrix alone.");

  if (R.Way == JkWay::Stored) {
    if (R.Ibf == nullptr || R.Buf == nullptr || R.IRMode == nullptr)
      mrverr("jkserve: no integral file in the request.");
    if (R.Coul) {
      const std::vector<real8> t = total();
      jandk(*R.Ibf, R.Buf, *R.IRMode, n, t.data(), FA);
      if (FB != nullptr) std::copy(FA, FA + ntt, FB);
    } else if (R.ISpin == 0) {
      const std::vector<real8> t = total();
      fofclo(*R.Ibf, R.Buf, *R.IRMode, n, t.data(), FA, FB, R.Sym);
    } else {
      std::vector<real8> d1(R.PA, R.PA + ntt), d2(R.PB, R.PB + ntt);
      FoFOpn(6, n, *R.Ibf, d1.data(), d2.data(), FA, FB, R.Buf, 0, *R.IRMode, 0, nullptr, nullptr, fofsym(R));
    }
    return;
  }

  if (R.Way == JkWay::InMem) {
    if (R.R1 == nullptr || (R.ISpin == 1 && R.R2 == nullptr)) mrverr("jkserve: the Raffenetti forms are missing.");
    if (R.Held > 0 && R.Held < cvbas(B, R.IPurD, R.IPurF).N6)
      mrverr("jkserve: the Fock form is not built from the forms of a part of the integrals.");
    // A closed shell whose exchange share R1 holds: the product of R1 alone.
    const bool own = R.ISpin == 0 && R.RXFac == (R.Coul ? 0.0 : R.ExFac);
    if (!own && R.RXFac != 1.0) mrverr("jkserve: the Raffenetti form holds another share of exchange.");
    if (!own && (R.Coul || R.ExFac != 1.0)) {
      // Kohn-Sham: J of the total density and, with a share of exact
      // exchange, K of each spin density, apart, from both forms (JK form):
      // FA = J - a K(PA), FB = J - a K(PB).
      if (R.R2 == nullptr) mrverr("jkserve: Kohn-Sham from the integrals in memory needs both Raffenetti forms.");
      const std::vector<real8> p = total();
      JkReq q = R;
      q.Form = JkForm::JK;
      q.NDen = 1;
      q.P = p.data();
      q.Herm = JkSym;
      q.Packed = true;
      q.ExFac = 1.0;
      jkform(q, FA, nullptr);
      if (!R.Coul) {
        const int ns = R.ISpin + 1;
        std::vector<real8> sp(ns * ntt), k(ns * ntt);
        std::copy(R.PA, R.PA + ntt, sp.begin());
        if (ns == 2) std::copy(R.PB, R.PB + ntt, sp.begin() + ntt);
        q.NDen = ns;
        q.P = sp.data();
        jkform(q, nullptr, k.data());
        const real8* kb = k.data() + (ns - 1) * ntt;
        if (FB != nullptr)
          for (long i = 0; i < ntt; ++i) FB[i] = FA[i] - R.ExFac * kb[i];
        for (long i = 0; i < ntt; ++i) FA[i] -= R.ExFac * k[i];
      } else if (FB != nullptr) {
        std::copy(FA, FA + ntt, FB);
      }
      return;
    }
    if (!R.Cart) {
      // The forms over the functions, made from the file (lodraf).
      if (R.ISpin == 0) {
        const std::vector<real8> t = total();
        fofclm(R.IForm, n, R.R1, t.data(), FA, FB, skel(R) ? R.Sym : nullptr);
      } else {
        std::vector<real8> d1(R.PA, R.PA + ntt), d2(R.PB, R.PB + ntt);
        FoFOpn(6, n, *R.Ibf, d1.data(), d2.data(), FA, FB, R.Buf, 0, *R.IRMode, R.IForm == 2 ? 4 : 3, R.R1, R.R2,
               fofsym(R));
      }
      return;
    }
    // The forms the SCF made on its processes (rfmmake) are built from on them.
    if (rfmfock(R.IForm, R.ISpin, nset, R.IPurD, R.IPurF, n, R.R1, R.R2, R.PA, R.ISpin == 1 ? R.PB : nullptr, FA, FB))
      return;
    if (R.X == nullptr)  // no memory for processes: the serial build, uncounted
      fofmem(R.IForm, R.ISpin, nset, R.IPurD, R.IPurF, n, R.R1, R.R2, R.PA, R.ISpin == 1 ? R.PB : nullptr, FA, FB);
    else
      PrRfSu(R.IForm, R.ISpin, nset, R.IPurD, R.IPurF, n, R.R1, R.R2, R.PA, R.ISpin == 1 ? R.PB : nullptr, FA, FB, R.X,
             R.MDV, true, std::max(R.NProc, 0));
    return;
  }

  // Direct; without memory for processes the serial build, uncounted.
  if (R.X == nullptr) {
    if (R.Coul) {
      const std::vector<real8> t = total();
      fofdir(500, 0, 1, R.IPurD, R.IPurF, n, t.data(), nullptr, R.Thr, 0.0, FA, nullptr);
      if (FB != nullptr) std::copy(FA, FA + ntt, FB);
    } else {
      fofdir(0, R.ISpin, nset, R.IPurD, R.IPurF, n, R.PA, R.ISpin == 1 ? R.PB : nullptr, R.Thr, R.ExFac, FA, FB);
    }
    return;
  }
  if (R.Coul) {
    const std::vector<real8> t = total();
    PrsmSu(500, 0, 1, R.IPurD, R.IPurF, n, t.data(), nullptr, R.Thr, 0.0, FA, nullptr, R.X, R.MDV, R.NProc);
    if (FB != nullptr) std::copy(FA, FA + ntt, FB);
    return;
  }
  PrsmSu(0, R.ISpin, nset, R.IPurD, R.IPurF, n, R.PA, R.ISpin == 1 ? R.PB : nullptr, R.Thr, R.ExFac, FA, FB, R.X, R.MDV,
         R.NProc);
}

}  // namespace

JkKeep::JkKeep() { ++pool().Keep; }
JkKeep::~JkKeep() {
  if (--pool().Keep == 0) poolend();
}

PrFrame jkfrm(int NProc, long Len, const char* What) {
  PrFrame f;
  f.Name = "JkServ";
  f.What = What;
  f.MainFail = "Main JkServ process failed!";
  f.NProc = NProc;
  f.NFoc = Len;
  return f;
}

long jklen(const JkIn& In) {
  const long nsq = static_cast<long>(In.N) * In.N;
  return In.NDen * nsq * ((In.DoJ ? 1 : 0) + (In.DoK ? 1 : 0));
}

void jkpart(const JkIn& In, real8* Out, real8* Status, int IPart, int NPart) {
  if (NPart < 1 || IPart < 0 || IPart >= NPart)
    mrverr("jkserve: illegal part " + std::to_string(IPart) + " of " + std::to_string(NPart) + ".");
  const CvBas& cb = cvbas(In.Bas != nullptr ? *In.Bas : B, In.IPurD, In.IPurF);
  const long nj = In.DoJ ? In.NDen * static_cast<long>(In.N) * In.N : 0;
  JkSets s = jkonce(IPart, NPart);
  s.From6 = In.From6;
  fockjsx(cb, In.NDen, In.P, In.Herm, In.Thr, In.DoJ ? Out : nullptr, In.DoK ? Out + nj : nullptr, s, nullptr);
  *Status = DidDone;
}

void jkserve(const JkReq& R, real8* J, real8* K) {
  if (R.Form == JkForm::Fock)
    fockform(R, J, K);
  else if (R.Form == JkForm::G)
    gform(R, J);
  else
    jkform(R, J, K);
}

}  // namespace mrv
