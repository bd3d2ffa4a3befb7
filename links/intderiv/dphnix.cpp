// The Rys first-derivative pass: the dispatcher (DPhnxn) and the loop over
// the canonical shell quartets (DPhnix), whose bra pairs are the units of
// the parallel split (dphqrt).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "intderiv.h"
#include "qloop.h"
#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/prfrm.h"
#include "util/basis/purtab.h"
#include "util/fock/prsmsu.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"
#include "util/ints/fockjs.h"
#include "util/ints/fstd.h"
#include "util/ints/rpolx.h"
#include "util/print/fmtnum.h"

namespace mrv {

// The constants of the blocks at the entry of a pass.
void rysini(RysCom& R, int ICutMd, bool Print) {
  // Pure flags for both slots are set before setord, which may read them.
  R.IPure = {1, 1};
  setord(R);
  R.IntCon[2] = 100.0;
  // Int holds the integers 0 to 12 as doubles, so the square roots below are of plain integers.
  for (int k = 0; k < 13; ++k) R.Int[k] = k;
  R.CFact[0] = R.Int[1] / R.Int[2];
  // cfact: from the integers of /Int/ as the values say.
  const double* in = R.Int.data();
  // With Int[k] = k, r3, r5 and r15 are sqrt 3, sqrt 5 and sqrt 15. For example, the sixth entry
  // of CFact is 0.5*sqrt(5/2) and the seventh is 3/(2*sqrt 5).
  const double r3 = std::sqrt(in[3]), r5 = std::sqrt(in[5]), r15 = std::sqrt(in[3] * in[5]);
  R.CFact = {0.5,
             0.5 * r3,
             r3,
             r5,
             r15,
             0.5 * std::sqrt(in[5] / in[2]),
             in[3] / (in[2] * r5),
             0.5 * std::sqrt(in[3] / in[2]),
             in[4] / r5,
             1.0 / r5,
             in[3] / r5};
  R.IntCon[0] = 1.0 / 6.0;
  R.IntCon[1] = 1.0 / 20.0;
  R.A.fill(0.0);
  for (auto& b : R.Ccpq) b.fill(0.0);
  // Cutoffs.
  double c1 = 0, c2 = 0, c3 = 0, c4 = 0;
  const char* msg = nullptr;
  // Only modes 0, 1 and 2 are handled. Mode 0 gives 1e-20 for cuts 1, 2 and 4, mode 1 gives 0.1
  // multiplied in a hundred times (about 1e-100), and mode 2 gives 1e-10. The third cut is 100,
  // 600 or 60.
  switch (ICutMd) {
    case 0:
      msg = " Standard cutoffs used.";
      c1 = c2 = c4 = 1.0e-10 * 1.0e-10;
      c3 = 100;
      break;
    case 1: {
      msg = " Test cutoffs used.";
      double t = 1.0;
      for (int k = 0; k < 100; ++k) t *= 0.1;
      c1 = c2 = c4 = t;
      c3 = 600;
      break;
    }
    case 2:
      msg = " Sleazy cutoffs used.";
      c1 = c2 = c4 = 1.0e-10;
      c3 = 60;
      break;
    default:
      lnk1e(0);
  }
  if (Print) {
    std::printf("%s\n", msg);
    // Both arguments are 1 only for the test cutoffs. The cut values are printed only when
    // ipsave(0) is 0.
    rysset(ICutMd == 1 ? 1 : 0, ICutMd == 1 ? 1 : 0);
    if (ipsave(0) == 0)
      std::printf(" PQCut1=%s PQCut2=%s PQCut3=%s PQCut4=%s\n", fmtD(c1, 9, 2, 1).c_str(), fmtD(c2, 9, 2, 1).c_str(),
                  fmtD(c3, 9, 2, 1).c_str(), fmtD(c4, 9, 2, 1).c_str());
  }
  // The fifth cut is always zero.
  R.DfCuts = {c1, c2, c3, c4, 0.0};
}

// Returns true as soon as an operation maps the quartet's atoms to a smaller key. Otherwise it
// returns false, with JOp holding the operations (from 1, the identity 0 being skipped) whose
// images are distinct from the quartet and from each other. NOp counts them, and at most eight
// fit.
bool symshl(int NAtoms, int NOp1, const std::vector<int>& IAtMap, const int (&A)[4], int (&JOp)[8], int& NOp) {
  // The quartet of atom pairs as one number: the larger atom of each pair
  // first, the larger pair first.
  auto key = [NAtoms](int a, int b, int c, int d) {
    // A pair's key is larger*(NAtoms+1)+smaller. With NAtoms 4, pair (2,3) gives 17 and (1,1)
    // gives 6, so the quartet key is 17*25+6 = 431. Equal atom sets give equal keys in any order.
    long p = a > b ? static_cast<long>(a) * (NAtoms + 1) + b : static_cast<long>(b) * (NAtoms + 1) + a;
    long q = c > d ? static_cast<long>(c) * (NAtoms + 1) + d : static_cast<long>(d) * (NAtoms + 1) + c;
    if (q > p) std::swap(p, q);
    return p * (static_cast<long>(NAtoms + 1) * (NAtoms + 1)) + q;
  };
  const long k0 = key(A[0], A[1], A[2], A[3]);
  long seen[8];
  NOp = 0;
  for (int g = 1; g < NOp1; ++g) {
    // IAtMap has one row of NAtoms entries per operation, indexed by 1-based atom, so it is read
    // at A[s]-1.
    const int* m = &IAtMap[static_cast<size_t>(g) * NAtoms];
    const long k = key(m[A[0] - 1], m[A[1] - 1], m[A[2] - 1], m[A[3] - 1]);
    if (k < k0) return true;
    if (k == k0 || std::find(seen, seen + NOp, k) != seen + NOp) continue;
    seen[NOp] = k;
    JOp[NOp++] = g;
  }
  return false;
}

// Reorders the shells so that equal atoms fall in fixed slots. Slot[k] receives the original
// position of the shell now at k. The result (1 to 8) encodes which atoms coincide: four distinct
// atoms give 1, (ab|cc) gives 4, and one atom gives 4+2+1+1 = 8.
int reordq(int I, int J, int K, int L, int (&S)[4], int (&A)[4], int* Slot) {
  int sl[4] = {0, 1, 2, 3};
  S[0] = I, S[1] = J, S[2] = K, S[3] = L;
  // When the bra's two shells share an atom, bra and ket are exchanged, so that a one-atom pair
  // lands in the ket.
  if (B.JAn(I) == B.JAn(J)) S[0] = K, S[1] = L, S[2] = I, S[3] = J, sl[0] = 2, sl[1] = 3, sl[2] = 0, sl[3] = 1;
  for (int s = 0; s < 4; ++s) A[s] = B.JAn(S[s]);
  // These swaps keep shared atoms in slots 1 and 3, or 0 and 2, which are the only coincidences
  // the pattern counts below test.
  if (A[0] == A[2] || A[0] == A[3]) std::swap(S[0], S[1]), std::swap(A[0], A[1]), std::swap(sl[0], sl[1]);
  if (A[1] == A[2]) std::swap(S[2], S[3]), std::swap(A[2], A[3]), std::swap(sl[2], sl[3]);
  if (Slot) std::copy(sl, sl + 4, Slot);
  int ipatt = 1;
  if (A[2] == A[3]) ipatt = 4;
  if (A[0] == A[1]) ipatt += 2;
  if (A[1] == A[3]) ipatt += 1;
  if (A[0] == A[2]) ipatt += 1;
  return ipatt;
}

// Shell set-up of the reordered quartet into the blocks.
void shlset(RysCom& R, const int (&S)[4]) {
  for (int s = 0; s < 4; ++s) {
    const int sh = S[s], t = B.ShellT(sh);
    const double c[3] = {B.ShellX(sh), B.ShellY(sh), B.ShellZ(sh)};
    // Slots 0 and 1 take Coordi[0..5] and slots 2 and 3 take Coordi[7..12]. This leaves 6 and 13
    // for the squared AB and CD distances set below.
    const int o = s < 2 ? 3 * s : 3 * s + 1;
    for (int d = 0; d < 3; ++d) R.Coordi[o + d] = c[d];
    R.GcLoop[4 * s] = B.ShellA(sh);
    R.GcLoop[4 * s + 1] = B.ShellA(sh);
    // GcLoop per slot holds the first primitive twice, then the last primitive (first plus count
    // minus one), then ShellC.
    R.GcLoop[4 * s + 2] = B.ShellA(sh) + B.ShellN(sh) - 1;
    R.GcLoop[4 * s + 3] = B.ShellC(sh);
    R.STypes[s] = t;
    R.Max[s] = t + 1;
    R.Limit[5 + s] = R.Order[56 + 4 * B.ShlSub(sh) + t];
    R.Limit[9 + s] = R.Order[68 + t];
    // The component count is last minus first plus one. shlmax needs it for all four slots, so it
    // is called only after the loop.
    R.Limit[13 + s] = R.Limit[9 + s] - R.Limit[5 + s] + 1;
    R.SPMrg[s] = 0;
  }
  shlmax(R);
  // Shell-index differences: a zero marks equal shells. For S = 5,5,3,3 the entries are 0, 2, 2, 0
  // and the sum is 4.
  R.Limit[0] = std::abs(S[0] - S[1]);
  R.Limit[1] = std::abs(S[0] - S[2]);
  R.Limit[2] = std::abs(S[1] - S[3]);
  R.Limit[3] = std::abs(S[2] - S[3]);
  R.Limit[4] = R.Limit[1] + R.Limit[2];
  double ab2 = 0.0, cd2 = 0.0;
  for (int d = 0; d < 3; ++d) {
    const double ab = R.Coordi[d] - R.Coordi[3 + d], cd = R.Coordi[7 + d] - R.Coordi[10 + d];
    ab2 += ab * ab;
    cd2 += cd * cd;
  }
  R.Coordi[6] = ab2;
  R.Coordi[13] = cd2;
}

void shlmax(RysCom& R) {
  R.Max[4] = R.STypes[0] + R.STypes[1] + 1;
  R.Max[5] = R.STypes[2] + R.STypes[3] + 1;
  R.Max[6] = R.STypes[0] + R.STypes[1] + R.STypes[2] + R.STypes[3] + 1;
  // Limit[17] is the product of the four slots' component counts. For example (pp|ss) with three p
  // components gives 9.
  R.Limit[17] = R.Limit[13] * R.Limit[14] * R.Limit[15] * R.Limit[16];
}

// Each set bit s of Mask makes slot s a merged s-and-p slot of type 1, spanning components
// cmpfst(0) to cmplst(1). Mask 5 merges slots 0 and 2. Limit[17] is then recomputed.
void shlsp(RysCom& R, int Mask) {
  for (int s = 0; s < 4; ++s) {
    if (!(Mask & (1 << s))) continue;
    R.STypes[s] = 1;
    R.Max[s] = 2;
    R.Limit[5 + s] = cmpfst(0);
    R.Limit[9 + s] = cmplst(1);
    R.Limit[13 + s] = cmplst(1) - cmpfst(0) + 1;
    R.SPMrg[s] = 1;
  }
  shlmax(R);
}

void dphqrt(const D1Pass& P, const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
            const std::vector<double>& Q, real8* FStep, long& NQuart, real8* Counts) {
  // Each call has its own blocks, set without printing, so concurrent workers share no Rys state.
  RysCom R;
  FstCom F;
  long nfast = 0;
  rysini(R, P.ICutMd, false);
  F.Fuse = P.Fused;
  const int nc = P.NC;
  // dq holds one quartet of the largest type (f components to the fourth power) for each density.
  // fxyz holds nine words per density.
  std::vector<double> dq(static_cast<size_t>(std::pow(cmplst(3) - cmpfst(3) + 1, 4)) * nc);
  std::vector<double> fxyz(9 * static_cast<size_t>(nc), 0.0);
  // The fast path for every quartet that f0init admits.
  auto begin = [&](int IPatt) { return P.Fast && f0init(R, F, IPatt, nfast); };
  auto primf = [&](int IPatt, int NRoots, const double* U, const double* W, double Rho, double PreF) {
    const double* pq = &R.IpDrv[6];
    if (nc == 1)
      FstDr1(R, F, IPatt, pq[0], pq[1], pq[2], Rho, PreF, NRoots, U, W, dq.data(), fxyz.data());
    else
      FstDrN(R, F, IPatt, pq[0], pq[1], pq[2], Rho, PreF, NRoots, U, W, R.Limit[17], nc, dq.data(), fxyz.data());
  };
  auto prim = [&](int IPatt, int NRoots, const double* U, const double* W, double Rho, double PreF) {
    // A single density with Fused set bypasses d2zer and the assembly step.
    if (nc == 1 && P.Fused) {
      DFuse1(R, IPatt, NRoots, W, PreF, fxyz.data());
      return;
    }
    int cnt = 0;
    d2zer(R, IPatt, NRoots, cnt, U, W, 2.0 * Rho, PreF);
    if (nc == 1)
      DAsm1(R, IPatt, cnt, fxyz.data());
    else
      DAsmN(R, nc, IPatt, cnt, fxyz.data());
  };
  // fxyz per density holds w[3*d+s] for direction d and centre slot s 0 to 2. The fourth centre
  // gets minus their sum, so each direction's four credits sum to zero.
  auto done = [&](const int (&S)[4], const int (&A)[4], int, const int* JOp, int NOp) {
    // Crediting: the fourth centre by translational invariance; then the
    // images of the quartet under the operations that stand for them.
    for (int f = 0; f < nc; ++f) {
      const double* w = &fxyz[9 * f];
      // FStep has 3*NAtoms words per density, and atom a, direction d sits at 3*(a-1)+d.
      real8* fs = FStep + 3 * static_cast<size_t>(P.NAtoms) * f;
      // g = -1 credits the quartet's own atoms with unit signs. Each JOp entry credits the mapped
      // atoms, multiplied by that operation's per-direction signs in ISgn.
      for (int g = -1; g < NOp; ++g) {
        int at[4] = {A[0], A[1], A[2], A[3]};
        double sg[3] = {1.0, 1.0, 1.0};
        if (g >= 0) {
          const int op = JOp[g];
          for (int s = 0; s < 4; ++s) at[s] = P.Sym.IAtMap[static_cast<size_t>(op) * P.NAtoms + A[s] - 1];
          for (int d = 0; d < 3; ++d) sg[d] = P.Sym.ISgn[3 * op + d];
        }
        for (int d = 0; d < 3; ++d) {
          const double w1 = w[3 * d], w2 = w[3 * d + 1], w3 = w[3 * d + 2], w4 = -(w1 + w2 + w3);
          fs[3 * (at[0] - 1) + d] += sg[d] * w1;
          fs[3 * (at[1] - 1) + d] += sg[d] * w2;
          fs[3 * (at[2] - 1) + d] += sg[d] * w3;
          fs[3 * (at[3] - 1) + d] += sg[d] * w4;
        }
      }
      if (P.IDebug >= 2) {
        std::printf(" %4d%4d%4d%4d%4d", S[0], S[1], S[2], S[3], f + 1);
        for (int d = 0; d < 3; ++d)
          for (int s = 0; s < 4; ++s)
            std::printf("%s", fmtF(s < 3 ? w[3 * d + s] : -(w[3 * d] + w[3 * d + 1] + w[3 * d + 2]), 10, 6).c_str());
        std::printf("\n");
      }
    }
    // Clearing fxyz here means the next quartet's assembly starts from zero.
    std::fill(fxyz.begin(), fxyz.end(), 0.0);
  };
  qloop(P, Units, Dm, Q, 1, R, dq.data(), NQuart, begin, prim, done, &F, primf);
  // Counts[0] gets the fast-quartet count and Counts[1..30] the 30 kernel-call counters of F.
  if (Counts) {
    Counts[0] += static_cast<real8>(nfast);
    for (int k = 0; k < 30; ++k) Counts[1 + k] += F.Zzaazz[k];
  }
}

// Gives, for each shell pair, the largest element in absolute value of any of the four densities
// over the pair's block. Null densities are skipped. The value is scaled by cmpmax of both types
// and stored symmetrically in an NShell by NShell array.
std::vector<double> d1dmax(const D1Pass& P) {
  const int nsh = B.NShell;
  std::vector<double> dm(static_cast<size_t>(nsh) * nsh, 0.0);
  const real8* d[4] = {P.Den.D1, P.Den.D2, P.Den.D3, P.Den.D4};
  for (int a = 1; a <= nsh; ++a)
    for (int b = 1; b <= a; ++b) {
      const int fa = B.AOS(MaxShl + a), na = cmplst(B.ShellT(a)) - cmpfst(B.ShellT(a)) + 1;
      const int fb = B.AOS(MaxShl + b), nb = cmplst(B.ShellT(b)) - cmpfst(B.ShellT(b)) + 1;
      double m = 0.0;
      for (int i = fa; i < fa + na; ++i)
        for (int j = fb; j < fb + nb; ++j) {
          // The lower triangle is packed with 1-based i and j. For example, i=3, j=2 gives ij =
          // 3+2 = 5, read at x[4].
          const long ij = i >= j ? static_cast<long>(i) * (i - 1) / 2 + j : static_cast<long>(j) * (j - 1) / 2 + i;
          for (const real8* x : d)
            if (x) m = std::max(m, std::abs(x[ij - 1]));
        }
      m *= cmpmax(B.ShellT(a)) * cmpmax(B.ShellT(b));
      dm[static_cast<size_t>(a - 1) * nsh + (b - 1)] = dm[static_cast<size_t>(b - 1) * nsh + (a - 1)] = m;
    }
  return dm;
}

// Gives one unit per group pair of GKL, listing 1-based shell pairs with s1 >= s2. A unit can be
// empty when every shell of g2 lies above those of g1.
std::vector<std::vector<std::array<int, 2>>> d1units(const EriSet& Es) {
  // The shells of a group are consecutive: each group pair of the Fock
  // build's loop gives the bra pairs of its shells.
  const int ng = static_cast<int>(Es.Grp.size());
  std::vector<std::vector<std::array<int, 2>>> uns;
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 : Es.GKL[g1]) {
      std::vector<std::array<int, 2>> u;
      const OSGrp &G1 = Es.Grp[g1], &G2 = Es.Grp[g2];
      for (int s1 = G1.First; s1 < G1.First + G1.NSub; ++s1)
        for (int s2 = G2.First; s2 < G2.First + G2.NSub && s2 <= s1; ++s2) u.push_back({s1 + 1, s2 + 1});
      uns.push_back(std::move(u));
    }
  return uns;
}

void d1run(const D1Pass& P, const char* Name, const char* What, long NF, real8* Out, const D1Work& Work) {
  // The screening data and the split of the Fock build: its Schwarz bounds
  // (by shell) and the units of its parallel split (bra pairs of groups),
  // with their estimated costs.
  const CvBas& cb = cvbas(P.IPurD, P.IPurF);
  EriSet& es = eriset(cb);
  const std::vector<double> dm = d1dmax(P);
  const std::vector<double>& gq = es.Q;
  const std::vector<std::vector<std::array<int, 2>>> uns = d1units(es);
  double dmx = 0.0;
  for (double x : dm) dmx = std::max(dmx, x);
  // With one process, all units go, concatenated, to a single Work call writing Out directly.
  const int np = P.X ? shmproc(P.X) : 1;
  if (np <= 1) {
    prcount(Name, What, 1);
    std::vector<std::array<int, 2>> all;
    for (auto& u : uns) all.insert(all.end(), u.begin(), u.end());
    Work(all, dm, gq, Out);
    return;
  }
  // The queued frame of the Fock build: chunks of units of decreasing
  // cost, taken by the processes as they free up, added in chunk order.
  const std::vector<double> cost = jkcost(es, P.Thr > 0.0 ? P.Thr / std::max(dmx * dmx, 1.0e-300) : 0.0);
  const int nchunk = prchunks(np);
  const std::vector<int> ch = jkchunks(cost, nchunk);
  std::vector<std::vector<std::array<int, 2>>> sets(nchunk);
  // ch[u] is unit u's chunk, and a chunk's pairs are the union of its units in unit order.
  for (size_t u = 0; u < uns.size(); ++u) sets[ch[u]].insert(sets[ch[u]].end(), uns[u].begin(), uns[u].end());
  PrFrame f;
  f.Name = Name;
  f.What = What;
  f.MainFail = "Main derivative process failed !";
  f.NProc = np;
  f.NFoc = NF;
  f.Chunks = nchunk;
  f.Queue = [&](const PrQueue& q, real8* st) {
    // A process takes chunks until Take returns a negative number. It zeroes each chunk's output
    // before Work adds into it, then marks that chunk done.
    for (int c = q.Take(); c >= 0; c = q.Take()) {
      real8 *fa = nullptr, *fb = nullptr, *cs = nullptr;
      q.Out(c, fa, fb, cs);
      std::fill(fa, fa + NF, 0.0);
      Work(sets[c], dm, gq, fa);
      *cs = DidDone;
    }
    *st = DidDone;
  };
  // In this split each process p takes the units whose index modulo n equals p.
  prfrm(f, P.X, P.MDV, Out, nullptr, [&](int p, int n, real8* fa, real8*, real8* st) {
    std::fill(fa, fa + NF, 0.0);
    std::vector<std::array<int, 2>> mine;
    for (size_t u = 0; u < uns.size(); ++u)
      if (static_cast<int>(u % n) == p) mine.insert(mine.end(), uns[u].begin(), uns[u].end());
    Work(mine, dm, gq, fa);
    *st = DidDone;
  });
}

void DPhnix(const D1Pass& P, real8& EVee, real8* FStep) {
  // Only shell types up to 3 (f) are handled, matching the f-sized dq buffer in dphqrt.
  if (B.MaxTyp > 3) mrverr("MaxTyp>3 in DPhnix.");
  const int nc = P.NC, nat = P.NAtoms;
  const long nf = 3L * nat * nc;
  std::fill(FStep, FStep + nf, 0.0);
  EVee = 0.0;
  {
    RysCom r;
    rysini(r, P.ICutMd, true);
  }
  // The parts add their fast quartets and fast-kernel calls (NFstPs)
  // after their derivatives.
  std::vector<real8> buf(nf + 31, 0.0);
  d1run(P, "DPhnix", "two-electron derivatives", nf + 31, buf.data(),
        [&](const std::vector<std::array<int, 2>>& U, const std::vector<double>& Dm, const std::vector<double>& Q,
            real8* F) {
          long n = 0;
          dphqrt(P, U, Dm, Q, F, n, F + nf);
        });
  std::copy(buf.begin(), buf.begin() + nf, FStep);
  // The counts come back as doubles and are rounded to integers.
  const long nfast = std::lround(buf[nf]);
  int nfstps[30];
  for (int k = 0; k < 30; ++k) nfstps[k] = static_cast<int>(std::lround(buf[nf + 1 + k]));
  // End of the pass.
  if (P.IPrint >= 1) {
    std::printf(" TOTAL VEE%s\n", fmtF(EVee, 15, 10).c_str());
    std::printf("         D VEE / D X    D VEE / D Y    D VEE / D Z\n");
    for (int f = 0; f < nc; ++f)
      for (int a = 0; a < nat; ++a) {
        const real8* v = FStep + 3 * (static_cast<size_t>(nat) * f + a);
        std::printf("%5d%5d%s%s%s\n", f + 1, a + 1, fmtF(v[0], 15, 8).c_str(), fmtF(v[1], 15, 8).c_str(),
                    fmtF(v[2], 15, 8).c_str());
      }
  }
  std::printf(" DPHNIX:  FAST PASSES=%s\n", fmtI(static_cast<int>(nfast), 8).c_str());
  // Passes -1 and the print flag, which is 1 when printing is on or ipsave(0) is 0.
  rysset(-1, P.IPrint > 0 || ipsave(0) == 0 ? 1 : 0);
  if (P.IPrint + P.IDebug != 0)
    for (int k = 1; k <= 6; ++k) {
      std::printf("%s", fmtI(k, 3).c_str());
      // The 30 counters print as six rows of five, row k taking counters 5*(k-1) to 5*(k-1)+4.
      for (int m = 0; m < 5; ++m) std::printf("%s", fmtI(nfstps[5 * (k - 1) + m], 8).c_str());
      std::printf("\n");
    }
}

// Forwards directly to DPhnix, which sets EVee to zero and never changes it.
void DPhnxn(const D1Pass& P, real8& EVee, real8* FStep) {
  // The constants of the blocks are set by each pass (rysini); the vector
  // variant is refused by the driver before the Rys step.
  DPhnix(P, EVee, FStep);
}

}  // namespace mrv
