// Shared records of the link runtime.
//
// Every link program holds one instance of each record (defined in the system
// layer, sys/records.cpp).  The layouts are the ones stored on the
// read-write file: 4-byte integers, 8-byte reals, fixed-length blank- or
// NUL-padded text.  The static_asserts pin the stored sizes so that a change
// of a field cannot silently shift what another link reads back.
//
// Integer options and words are numbered from 1 as in every message and
// table of the suite: IOp(34), Info(2), MUnit(9).
#pragma once

#include <cstddef>
#include <cstdint>

#include "morvane/types.h"

namespace mrv {

// A block of N 4-byte integers addressed from 1.
template <int N>
struct IntBlock {
  int4 v[N];
  int4& operator()(int i) { return v[i - 1]; }
  const int4& operator()(int i) const { return v[i - 1]; }
  int4* data() { return v; }
  static constexpr int size = N;
};

// A block of N 8-byte reals addressed from 1.
template <int N>
struct RealBlock {
  real8 v[N];
  real8& operator()(int i) { return v[i - 1]; }
  const real8& operator()(int i) const { return v[i - 1]; }
  real8* data() { return v; }
  static constexpr int size = N;
};

// Words of the read-write file (8 bytes) that hold n 4-byte integers.
constexpr long intowp_c(long n) { return (n + 1) / 2; }

// /IO/: input, output and punch unit numbers (5, 6, 7).
struct IORec {
  int4 In;
  int4 IOut;
  int4 IPunch;
};
static_assert(sizeof(IORec) == 12);

// /IOp/: the 100 options of the current link (internal file 996).
using IOpRec = IntBlock<100>;
static_assert(sizeof(IOpRec) == 400);

// /Info/: job-step information (internal file 993).  Word 2 counts the input
// lines already consumed by earlier links of the job step; words 10-200 hold
// text, four characters per word.
using InfoRec = IntBlock<200>;
static_assert(sizeof(InfoRec) == 800);

// /Kjob/: job control (internal file 992, intowp(8) + 1 words).
struct KjobRec {
  int4 KjLink;  // link whose runs are counted
  int4 KjMax;   // runs of KjLink after which the job step stops
  int4 KjCnt;   // run counter
  int4 KjStop;  // 1: stop at the next link end
  int4 KjW5;    // kept as its absolute value by chain
  int4 KjW6;    // cleared by drum at every link start
  int4 KjNPrc;  // processors requested
  int4 KjMem;   // memory in words granted to GetSCM(-3)
  real8 KjCPU;  // CPU time at the start of the job step, seconds
};
static_assert(sizeof(KjobRec) == 40);
static_assert(offsetof(KjobRec, KjCPU) == 32);

// /Substn/: per-link executable directories (internal file 991).
constexpr int MaxSubst = 40;
constexpr int LenDirSub = 320;
struct SubstnRec {
  int4 NSubst;
  int4 SubW2;
  int4 LnkSub[MaxSubst];
  int4 LenSub[MaxSubst];
  char DirSub[MaxSubst][LenDirSub];
};
static_assert(sizeof(SubstnRec) == 3282 * 4);

// /TmpRte/: word 1 the next link number, word 2 always 0 when written.
using TmpRteRec = IntBlock<2>;

// /SavUnx/: keep flags of the seven job files.  0 delete at the end of the
// job, 1 keep, 2 delete unless the job ends in error.
struct SavUnxRec {
  int4 SavChk;
  int4 SavInt;
  int4 SavRWF;
  int4 SavD2E;
  int4 SavScr;
  int4 SavInp;
  int4 SavOut;
};
static_assert(sizeof(SavUnxRec) == 28);

// /MaxMem/: working-memory size of this link and the size handed to the next
// (negative: no next link is started).
struct MaxMemRec {
  int4 MaxMem;
  int4 MemNxt;
};

// /Clcks/: word 1 the CPU time at link start; the rest the library's.
using ClcksRec = RealBlock<9>;

// File-name records and /LnkNmC/: 1024 characters, NUL-ended inside.
constexpr int LenName = 1024;
struct NameRec {
  char s[LenName];
};
static_assert(sizeof(NameRec) == 1024);

// /Munit/: unit numbers under which the job's files are addressed.
using MunitRec = IntBlock<20>;

// /PhyCon/: 30 physical constants (the table is in util/molecule/phycon.cpp and
// docs/records.md).
using PhyConRec = RealBlock<30>;

// /Mol/: the molecule, for up to MaxAtoms atoms (internal file 997,
// intowp(40008) + 100000 words).  Field order as the molecule-input link
// lays it out.
constexpr int MaxAtoms = 20000;
struct MolRec {
  int4 NAtoms;
  int4 ICharg;
  int4 Multip;
  int4 NAE;
  int4 NBE;
  int4 NE;
  int4 NBasis;
  int4 IAn[MaxAtoms];
  int4 NBsUse;
  real8 AtmChg[MaxAtoms];
  real8 C[MaxAtoms][3];  // Cartesian coordinates in bohr, C[i][0..2] = x, y, z
  int4 IAtTyp[MaxAtoms];
  real8 AtmPCh[MaxAtoms];
};
constexpr long MolWords = intowp_c(40008) + 100000;
// The atom type of a point charge: an atom outside the system of a layered
// model's layer (link 120), which keeps its place in /Mol/ with the charge
// AtmChg and has neither basis functions nor electrons.
constexpr int4 PtChg = -1;
static_assert(sizeof(MolRec) == MolWords * 8);
static_assert(offsetof(MolRec, NBsUse) == (7 + MaxAtoms) * 4);
static_assert(offsetof(MolRec, AtmChg) == (8 + MaxAtoms) * 4);
static_assert(offsetof(MolRec, IAtTyp) == (8 + MaxAtoms) * 4 + 4 * MaxAtoms * 8);

// /Sym1/: the symmetry classes of the basis functions (internal file 577,
// intowp(50) words; docs/records.md).  Sym1(1) the number of classes
// NIrrep (at most 8), Sym1(2) the integers per basis function of internal
// file 581, Sym1(3..10) the functions of each class (NBF), Sym1(11..18)
// the functions kept in each class (NBFU) once the near linear dependences
// are removed.
using Sym1Rec = IntBlock<50>;
static_assert(sizeof(Sym1Rec) == 200);

// /IBF/: the description and read position of the two-electron integral
// file (internal file 508, intowp(30) words; the words in docs/records.md,
// "The two-electron integral file").
using IBFRec = IntBlock<30>;
static_assert(sizeof(IBFRec) == 120);

// /Orb/: the orbital window of the correlated links (internal file 545,
// intowp(28) words; the words in docs/records.md, "The orbital window").
using OrbRec = IntBlock<28>;
static_assert(sizeof(OrbRec) == 112);

// /OptGrd/: the head of internal file 575, the saved points of an
// optimisation or path run (24 words): 14 reals, then 20 integers; integer
// word 3 (I[2]) is the number of the last step, integer word 12 (I[11])
// the length of 575 that its layout gives (util/molecule/svstep.h,
// docs/records.md).
struct OptGrdRec {
  real8 R[14];
  int4 I[20];
};
static_assert(sizeof(OptGrdRec) == 24 * 8);

// The instances every routine of a program sees.
extern IORec IO;
extern IOpRec IOp;
extern InfoRec Info;
extern KjobRec Kjob;
extern SubstnRec Substn;
extern TmpRteRec TmpRte;
extern SavUnxRec SavUnx;
extern MaxMemRec MaxMem;
extern ClcksRec Clcks;
extern NameRec LnkNmC;
extern NameRec ChkName, IntName, RWFName, D2EName, ScrName, InpName, OutName;
extern MunitRec Munit;
extern PhyConRec PhyCon;
extern MolRec Mol;
extern Sym1Rec Sym1;
extern int4 ineofc;

// Clears every shared record (program-start state; used by tests).
void clear_records();

}  // namespace mrv
