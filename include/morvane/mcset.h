// Records of the MCSCF set-up (link 405) and the blocks they are copied
// from.  The layouts are the stored ones: record 630 starts with the
// set-up parameters, record 612 holds the Gelfand route's shared blocks one
// after the other (docs/records.md, "MCSCF set-up").
#pragma once

#include <cstddef>

#include "morvane/records.h"

namespace mrv {

// The set-up parameters: words 1-5 of record 630 (ten 4-byte integers).
struct SetParRec {
  int4 NBas;     // basis functions (/Mol/ NBasis)
  int4 NCore;    // inactive doubly occupied orbitals
  int4 NActO;    // active orbitals, GVB pair orbitals included
  int4 NActTT;   // NActO(NActO+1)/2
  int4 NActInt;  // NActTT(NActTT+1)/2
  int4 IDirCI;   // direct CI matrix elements (0: on disk)
  int4 NGVBAd;   // GVB pairs added to the active space
  int4 ICSFTy;   // IOp(46) or its default: units digit the CSF basis of the strings route, tens digit the lists
  int4 NActA;    // active alpha electrons (strings route)
  int4 NActB;    // active beta electrons (strings route)
};
static_assert(sizeof(SetParRec) == 40);

// The option block of link 405.  Record 612 copies two pieces of it
// verbatim: the 40 bytes from IWrMC0 and the ten integers from IDetBs.
struct MCOptRec {
  int4 ITapCd[8];  // tape codes 4, 2, 3, 11, 13, 1, 4, 2
  int4 IFlag[10];  // option flags of the Gelfand configuration generation
  int4 IDirCI;
  int4 W20;     // not set
  int4 IWrMC0;  // write the formatted file "MC000"
  int4 IHolDl;  // 1: non-diagonal hole-line interactions deleted
  real8 R0;     // 0.0
  int4 NCorW;   // core orbitals of the weight generation
  int4 IPass;   // pass counter of the matrix-element generation (pair files)
  int4 NWt;     // weights (from record 612)
  int4 NDiagW;  // diagonal weights (0 = all)
  int4 NRowW;   // row weights (0 = all)
  int4 W30;     // not set
  int4 IDetBs;  // Slater-determinant basis
  int4 IGenOn;  // elementary generators only
  int4 Z1[3];   // 0
  int4 IDetB2;  // first default of flag 5
  int4 Z2[2];   // 0
  int4 IWrNDa;  // write the unformatted file "NDATA"
  int4 IRdRes;  // configuration restrictions read from the input
  int4 NCnfMx;  // estimated maximum number of configurations
};
static_assert(offsetof(MCOptRec, IWrMC0) == 80);
static_assert(offsetof(MCOptRec, R0) == 88);
static_assert(offsetof(MCOptRec, IDetBs) == 120);
static_assert(offsetof(MCOptRec, IRdRes) == 156);
static_assert(sizeof(MCOptRec) == 168);

// GelWt: the weights and generator counts of the Gelfand configuration
// generation (7410 4-byte integers, words 1-3705 of record 612).
struct GelWtRec {
  int4 NInBuf;       // entries in the generator buffer
  int4 NCfWt[1000];  // tableaux (kept and deleted) of each weight
  int4 W1002;        // not used
  int4 ITrnLv;       // truncation level
  int4 IPalA, IPalB, IPalC;
  int4 NGenTot;         // generator entries written to item 1201
  int4 NOrbA;           // active orbitals
  int4 NPrGen[80][80];  // entries by orbital pair: NPrGen[j-1][i-1] is the pair (i,j), first index fastest
  int4 IPrtL;           // print level
  int4 NWtGen;          // weights
  int4& prgen(int i, int j) { return NPrGen[j - 1][i - 1]; }
};
static_assert(sizeof(GelWtRec) == 7410 * 4);
static_assert(offsetof(GelWtRec, NPrGen) == 1008 * 4);

// GelRef: the reference space (54 4-byte integers, words 3706-3732).
struct GelRefRec {
  int4 NRef;        // reference configurations
  int4 NSec;        // kept configurations that are not references
  int4 NDel;        // deleted tableaux (the tertiary space)
  int4 NElA;        // active electrons
  int4 IRefCf[50];  // configuration numbers of the references
};
static_assert(sizeof(GelRefRec) == 54 * 4);

// GelScr: the bookkeeping of the block streams 1-10 (44 4-byte integers,
// words 3733-3754).  Stream k: LeftSc[k-1] words free, ISgnSc[k-1] its
// position flag (-1 from the start, 1 continue), NLstSc[k-1] the count of the
// block last read, LenSc[k-1] the item's defined length.
struct GelScrRec {
  int4 LeftSc[10];
  int4 W11;
  int4 ISgnSc[10];
  int4 W22;
  int4 NLstSc[10];
  int4 W33;
  int4 LenSc[10];
  int4 W44;
};
static_assert(sizeof(GelScrRec) == 44 * 4);

// /MSMEIJ/: the block shared with the matrix-element writer (util/ci/meij.h).
using MsmeijRec = IntBlock<4>;

}  // namespace mrv
