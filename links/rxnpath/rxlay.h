// The path arrays of link 115: their sizes and where each starts in the
// working memory.
//
// The working memory is carved, from word 0, into three blocks.  Block 1 is
// the saved state of the path (stored whole in record 575), block 2 is
// rebuilt at every pass, block 3 is the scratch of a step.  Every array is
// a run of words; integer arrays hold two 4-byte integers a word; matrices
// are stored by columns, symmetric ones as packed lower triangles.
#pragma once

#include "morvane/records.h"

namespace mrv {

struct RxSize {
  long NVar = 0;    // variables of the Z-matrix
  long NZ = 0;      // Z-matrix cards
  long NTT = 0;     // NVar (NVar + 1) / 2
  long NC = 0;      // 3 NZ
  long NPar = 0;    // max(NVar, 3 NZ - 6, 1)
  long MaxStp = 0;  // max(100, 2 NVar)
  long NHs = 0;     // MaxStp + 1
  long MaxPt = 0;   // rows reserved per side
  long NIRCMx = 0;  // IRCMax rows
  long NExtra = 2;  // header words of a row of the path table
  long NPer = 3;    // vectors of NVar per row
  long NCol = 0;    // NPer NVar + NExtra
  long LTab = 0;    // (2 MaxPt + 1 + NIRCMx) NCol
  long LSide = 0;   // 2 NTT + 6 NVar + 2
  long NSum = 0;    // max(NVar, 2 MaxPt + 1) + 1
  long NW6 = 0;     // max(6 NVar, MaxStp)
  long NStep = 0;   // steps per point, for the size of block 3 (0 before the set-up)
};

// Start words (from 0) of the arrays.
struct RxLay {
  // Block 1.
  long IStep, X, VarNam, EHist, NDScr, Hess, HessSv, XHist, FHist, XTS, HessTS, PathDir, Pivot, PathTb, TVec, HScr,
      SumTab, SumRLb, SideBk, SumCLb;
  long L1;  // length of block 1
  // Block 2.
  long Frc, FCVar, BComp, IB, GIntQ, XM, CZCrd, CAtCrd, WkVA, WkVB, WkMA, GEVec, GEVal, GSq, GPk, UPk, WkVC, XP, WkMB,
      HPk, MEVec, MEVal, WkVD, WkVE, SqLam, GHalf, HSq, FGHalf, GMHalf, GFG, GUMod, CartG, BFull, BInv, ZMass, StepSz,
      IP;
  long E;  // the first free word after block 2
  // Block 3, from E.
  long DXQ, DXL, FMsk, HFull, UpdW1, UpdW2, VecW[10], Work4, VarRow, HTri;
  long E3;  // the first free word after block 3
  // Length of record 575: 24 + L1 + LP, LP = 4 NVar + NTT + LTab + NZ + 1 + LSide.
  long L575;
};

// The sizes for NVar variables, NZ cards, MaxPt rows per side, NIRCMx
// IRCMax rows and rows of NExtra header words.
RxSize rxsize(long NVar, long NZ, long MaxPt, long NIRCMx, long NExtra);

// The layout of the sizes S (nothing is allocated).
RxLay rxlay(const RxSize& S);

}  // namespace mrv
