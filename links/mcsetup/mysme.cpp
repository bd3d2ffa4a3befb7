/*
 * Sets up the strings route: from the multiplicity, the active electrons and the active orbitals
 * it derives the alpha and beta electron counts, checks the requested CSF basis and counts the
 * configurations. Working memory W is laid out by Carve from word 0 and requested with take, and
 * each phase starts a new Carve, so it reuses and clears the words of the phase before. The
 * configuration list is optional. When the tens digit asks for coupling lists, GenStr runs twice:
 * a counting pass sizes record IRwMCE, its header is written, and a writing pass then fills it.
 */
#include "mysme.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "strcpl.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/ci/choind.h"
#include "util/ci/meij.h"
#include "util/ci/pack.h"
#include "util/ci/strings.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Arrays laid out one after the other in the working memory from word 0.
struct Carve {
  real8* W;
  wlen at = 0;
  // Advances by intowp(n) words, the space n int4 values take, so the next array starts on a word
  // boundary.
  int4* ints(wlen n) {
    auto* p = reinterpret_cast<int4*>(W + at);
    at += intowp(n);
    return p;
  }
  real8* reals(wlen n) {
    real8* p = W + at;
    at += n;
    return p;
  }
  // Requests the words laid out so far (a smaller grant is allowed by the
  // request, not by the strings route: it ends the link) and clears them.
  void take(const char* What) {
    long got = 0;
    // Asks for exactly the words laid out so far; any smaller grant reaches the error below.
    GetSCM(at, W, got, "MySME ", 1);
    std::printf("%s%10ld%10ld\n", What, static_cast<long>(at), got);
    if (got < at)
      mrverr("The working memory holds " + std::to_string(got) + " of the " + std::to_string(at) +
             " words the strings route needs.");
    // Zeroes every carved array. Tables laid out before this call hold no data until build refills
    // them.
    std::fill(W, W + at, 0.0);
  }
};

// The tables of one spin.
struct Tables {
  int4* IIZ = nullptr;
  int4* IOcc = nullptr;
  int4* IStr = nullptr;
  int4* Slot = nullptr;
};

Tables carve(Carve& C, int NEl, int n, long NStr, bool Slots) {
  Tables t;
  t.IIZ = C.ints(wlen(NEl) * n);
  // At least one entry, so that zero electrons still reserve a word.
  t.IOcc = C.ints(NEl > 0 ? NEl : 1);
  t.IStr = C.ints(NStr);
  // Ten slots per string, cleared by GenStr before each use.
  if (Slots) t.Slot = C.ints(10 * NStr);
  return t;
}

void build(Tables& t, int NEl, int n, long NStr) {
  bldiiz(NEl, n, t.IIZ);
  genlis(NEl, n, NStr, t.IStr, t.IOcc, t.IIZ);
}

// The configuration list, printed and, with IWrLst, stored in record 615
// from word L0 on.
void lislis(int NA, int NB, int n, long NStrA, long NStrB, const int4* StrA, const int4* StrB, int ITyp, int4 IWrLst,
            wlen L0) {
  static const char* const head[] = {" Hartree-Waller basis set for Singlet", " Hartree-Waller basis set for Triplet",
                                     " Slater Determinants"};
  std::puts(head[ITyp - 1]);
  // Hartree-Waller functions pair two alpha strings, so the second occupation uses NA electrons;
  // only determinants use the beta strings.
  const int n2 = ITyp == 3 ? NB : NA;
  std::vector<int4> occ(NA + n2 + 1);
  const wlen len = intowp(NA + n2);
  std::vector<real8> entry(len > 0 ? len : 1);
  bool first = true;
  auto list = [&](const int4* o, int m) {
    if (m == 0) return;
    std::fputs(fmt("(25X,10I3)", fmtlist(o, m)).c_str(), stdout);
  };
  for (long I = ITyp == 2 ? 2 : 1; I <= NStrA; ++I) {
    const long top = ITyp == 1 ? I : ITyp == 2 ? I - 1 : NStrB;
    for (long J = 1; J <= top; ++J) {
      const long k = ITyp == 1 ? I * (I - 1) / 2 + J : ITyp == 2 ? (I - 1) * (I - 2) / 2 + J : (I - 1) * NStrB + J;
      std::printf("\n%20ld\n", k);
      formst(NA, n, occ.data(), StrA[I - 1]);
      formst(n2, n, occ.data() + NA, ITyp == 3 ? StrB[J - 1] : StrA[J - 1]);
      list(occ.data(), NA);
      list(occ.data() + NA, n2);
      if (IWrLst == 0) continue;
      std::fill(entry.begin(), entry.end(), 0.0);
      std::copy(occ.begin(), occ.begin() + NA + n2, reinterpret_cast<int4*>(entry.data()));
      // The first write goes to word L0 of the record, and later entries follow it, each taking
      // len words.
      fileio(1, first ? -IRwMCL : IRwMCL, len, entry.data(), first ? L0 : 0);
      first = false;
    }
  }
}

// The coupling lists of every block; returns the element count and the
// number of non-empty one-electron blocks.  IWr 1 also writes them to
// record 2800 (opened by the caller).
long GenStr(int n, int ITyp, StrSet& A, Tables& TA, StrSet& B, Tables& TB, int4* ILab, real8* Val, int IWr, long NBuf,
            long& NBlk1) {
  const int NA = A.NEl, NB = B.NEl;
  build(TA, NA, n, A.NStr);
  // Slot is reset here because both passes of MySME reuse tables that the carve before them has
  // zeroed and that build has rebuilt.
  std::fill(TA.Slot, TA.Slot + 10 * A.NStr, 0);
  if (ITyp == 3) {
    build(TB, NB, n, B.NStr);
    std::fill(TB.Slot, TB.Slot + 10 * B.NStr, 0);
  }
  std::printf(" There are %10ld Alpha strings\n", A.NStr);
  std::printf(" There are %10ld Beta  strings\n", B.NStr);
  std::printf(" In GenStr before Do-loop. NEAAct,NEBAct,Norb%10d%10d%10d\n", NA, NB, n);
  long nsme = 0;
  NBlk1 = 0;
  SmeBlk blk{.ILab = ILab, .Val = Val, .IWr = IWr, .NBuf = NBuf};
  auto flush = [&](int4 Label) {
    if (IWr == 1) wrmeij(IRwMCE, Label, 0.0, static_cast<int4>(blk.Count), ILab, Val);
  };
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j) {
      blk.Count = 0;
      just1e(i, j, n, A, B, blk, ITyp);
      nsme += blk.Count;
      // Empty one-electron blocks are neither written nor counted in NBlk1.
      if (blk.Count == 0) continue;
      ++NBlk1;
      int4 lab = 0;
      pk4(0, i, 0, j, lab);
      flush(lab);
    }
  int4 isgn[MaxChoQ], q1[MaxChoQ], q2[MaxChoQ], q3[MaxChoQ], q4[MaxChoQ];
  real8 fac[MaxChoQ];
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j)
      for (int k = 1; k <= i; ++k)
        for (int l = 1; l <= k; ++l) {
          // Keeps the quadruples canonical: once k reaches i, l may not pass j.
          if (k == i && l > j) break;
          blk.Count = 0;
          int nq = 0;
          if (ITyp == 3)
            choins(nq, i, j, k, l, isgn, fac, q1, q2, q3, q4);
          else
            choind(nq, i, j, k, l, isgn, fac, q1, q2, q3, q4);
          for (int q = 0; q < nq; ++q) {
            if (ITyp == 3)
              gensd(q1[q], q2[q], q3[q], q4[q], isgn[q], fac[q], n, A, B, blk);
            else
              gencli(q1[q], q2[q], q3[q], q4[q], isgn[q], fac[q], n, A, blk, ITyp);
            // Clears the sign of each term after use, so the next quadruple starts from zeros.
            isgn[q] = 0;
          }
          nsme += blk.Count;
          int4 lab = 0;
          pk4(i, j, k, l, lab);
          // Two-electron blocks are flushed even when empty, one for each canonical quadruple;
          // MySME counts on this when it sizes the record.
          flush(lab);
        }
  // A zero label with no elements closes the stream.
  if (IWr == 1) wrmeij(IRwMCE, 0, 0.0, 0, nullptr, nullptr);
  std::fflush(stdout);
  return nsme;
}

}  // namespace

void MySME(int4 M, int4 N, int4 n, int4 ICSFTy, int4 IGenOn, int4 IWrLst, SetParRec& SetPar, real8* W) {
  // For example, ICSFTy 12 gives ITyp 2 (triplets) and IWrit 1 (write the coupling lists).
  const int ITyp = ICSFTy % 10, IWrit = (ICSFTy % 100) / 10;
  for (int t = 0; t < 2; ++t) std::printf(" In MySME. ITyp,IWrit%5d%5d\n", ITyp, IWrit);
  const int u = M - 1;
  // For example, N 4 and M 3 give u 2, NActB 1 and NActA 3.
  int NActB = (N - u) / 2, NActA = u + NActB;
  std::printf("\n Total number of active electrons%5d\n", N);
  std::printf(" Total number of active orbitals %5d\n", n);
  std::printf(" Number of Alpha electrons       %5d\n", NActA);
  std::printf(" Number of Beta electrons        %5d\n", NActB);
  if (ITyp == 1) {
    if (NActA != NActB) mrverr("Hartree-Waller Singlet CSFs requested for non-singlet.");
  } else if (ITyp == 2) {
    // A triplet with NActA = NActB + 2 is moved to equal counts (3,1 becomes 2,2), because the
    // triplet functions are built from the Ms = 0 alpha strings.
    if (NActA == NActB + 2)
      --NActA, ++NActB;
    else if (NActA != NActB)
      mrverr("Hartree-Waller Triplet CSFs requested for non-triplet.");
  } else if (ITyp != 3) {
    // The option as the user gave it, and the values it takes.
    std::printf(
        " IOp(405/46=%d) asks for CSF basis %d: the units digit of IOp(405/46) chooses the CSF basis of the "
        "strings route, 1 Hartree-Waller singlets, 2 Hartree-Waller triplets, 3 determinants (and the tens "
        "digit 1 writes the coupling lists); leave the option out for the Gelfand route.\n",
        ICSFTy, ITyp);
    mrverr("Illegal CSF basis in L405.");
  }
  if (n > MaxStrOrb)
    mrverr("The strings route takes at most " + std::to_string(MaxStrOrb) + " active orbitals (CAS(" +
           std::to_string(N) + "," + std::to_string(n) + ") asked for).");
  SetPar.NActA = NActA;
  SetPar.NActB = NActB;

  Carve ie{W};
  // Requests a vector the size of the larger spin's electron count only to check that the memory
  // is there; nothing is stored in it.
  ie.ints(std::max(NActA, NActB));
  ie.take(" IEnd,MeIgot for IE vector");

  const long NStrA = coustr(NActA, n), NStrB = coustr(NActB, n);
  std::printf("  Number of Alpha strings%10ld\n", NStrA);
  std::printf("  Number of Beta  strings%10ld\n", NStrB);
  // The count is computed in long long so that the INT_MAX check below sees products that would
  // overflow int4. For example, NStrA 6 gives 21 singlets, 15 triplets or, with NStrB 6, 36
  // determinants.
  const long long nconf = ITyp == 1   ? static_cast<long long>(NStrA) * (NStrA + 1) / 2
                          : ITyp == 2 ? static_cast<long long>(NStrA) * (NStrA - 1) / 2
                                      : static_cast<long long>(NStrA) * NStrB;
  std::printf(" Number of configurations%10lld\n", nconf);
  if (nconf > INT_MAX)
    mrverr("The active space has " + std::to_string(nconf) + " configurations, more than the set-up numbers (" +
           std::to_string(INT_MAX) + ").");
  const int4 NConf = static_cast<int4>(nconf);

  // The configuration list.
  if (IGenOn != 0 || IWrLst != 0) {
    Carve c{W};
    Tables ta = carve(c, NActA, n, NStrA, false), tb;
    if (ITyp == 3) tb = carve(c, NActB, n, NStrB, false);
    c.take(" IEnd,MeIgot for the list");
    build(ta, NActA, n, NStrA);
    if (ITyp == 3) build(tb, NActB, n, NStrB);
    // The list starts at least 10005 words into record 615.
    const wlen L0 = 5 + std::max<wlen>(NConf, 10000);
    if (NConf > 10000) std::puts(" Warning: NConf>10000");
    if (IWrLst != 0) conddf(IRwMCL, 2 * wlen(NActA + NActB) * NConf + L0);
    lislis(NActA, NActB, n, NStrA, NStrB, ta.IStr, tb.IStr, ITyp, IWrLst, L0);
  }

  // The coupling lists: a counting pass, then the writing pass below.
  StrSet A{.NEl = NActA, .NStr = NStrA}, B{.NEl = NActB, .NStr = ITyp == 3 ? NStrB : 0};
  Tables ta, tb;
  Carve c{W};
  long nsme = 0, nblk1 = 0;
  // With no coupling lists the record holds only the 3-word header and the terminator written
  // below, 8 words in all.
  wlen len = 8;
  if (IWrit != 0) {
    std::puts(" I' write SME on disk");
    ta = carve(c, NActA, n, NStrA, true);
    if (ITyp == 3) tb = carve(c, NActB, n, NStrB, true);
    c.ints(8);  // the index quadruples of an integral
    c.take(" IEnd,MeIgot for writing");
    A.IStr = ta.IStr, A.IIZ = ta.IIZ, A.Slot = ta.Slot;
    B.IStr = tb.IStr, B.IIZ = tb.IIZ, B.Slot = tb.Slot;
    // The counting pass: IWr 0 with null buffers, so nothing is written and no buffer limit
    // applies.
    nsme = GenStr(n, ITyp, A, ta, B, tb, nullptr, nullptr, 0, 0, nblk1);
    // The block count is nblk1 plus one block per canonical quadruple, ntt(ntt+1)/2 of them. For
    // example, n 4 gives ntt 10 and nint 55.
    const wlen ntt = wlen(n) * (n + 1) / 2, nint = ntt * (ntt + 1) / 2;
    len = 3 + lnmeij(nblk1 + nint, nsme);
  } else {
    std::puts(" SME calculated on fly");
  }
  std::printf(" RWF file will be%10ld          Words long\n", static_cast<long>(len));
  conddf(IRwMCE, len);
  // The last entry tells whether any string tables or lists were produced.
  const int4 head[6] = {static_cast<int4>(NStrA),
                        static_cast<int4>(NStrB),
                        0,
                        0,
                        NConf,
                        (IGenOn != 0 || IWrLst != 0 || IWrit != 0) ? 1 : 0};
  fileio(1, -IRwMCE, wlen(3), const_cast<int4*>(head), 0);
  Msmeij(4) += 3;
  opmeij(IRwMCE, NConf, n);
  if (IWrit == 0) {
    wrmeij(IRwMCE, 0, 0.0, 0, nullptr, nullptr);
    return;
  }
  constexpr long NBuf = 100000;
  // The buffers follow the tables in the same layout, so ta and tb stay in place; the take below
  // zeroes them, and GenStr rebuilds them before use.
  int4* ilab = c.ints(NBuf);
  real8* val = c.reals(NBuf);
  c.take(" IEnd,MeIgot");
  nsme = GenStr(n, ITyp, A, ta, B, tb, ilab, val, 1, NBuf, nblk1);
}

}  // namespace mrv
