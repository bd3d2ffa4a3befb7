/*
 * Derives the array sizes of the reaction path from the variable and card counts, then lays the
 * arrays end to end in one word-addressed working memory. rxsize must run first, and rxlay takes
 * its result. rxlay only computes start words, moving a single cursor so that each array begins
 * where the previous one ends. It records three block ends: L1 ends the saved state, E ends the
 * per-pass arrays and E3 ends the step scratch.
 */
#include "rxlay.h"

#include <algorithm>

#include "util/rwf/rwfile.h"

namespace mrv {

RxSize rxsize(long NVar, long NZ, long MaxPt, long NIRCMx, long NExtra) {
  RxSize s;
  s.NVar = NVar;
  s.NZ = NZ;
  s.NTT = NVar * (NVar + 1) / 2;
  s.NC = 3 * NZ;
  s.NPar = std::max({NVar, 3 * NZ - 6, 1L});
  s.MaxStp = std::max(100L, 2 * NVar);
  s.NHs = s.MaxStp + 1;
  s.MaxPt = MaxPt;
  s.NIRCMx = NIRCMx;
  s.NExtra = NExtra;
  s.NPer = 3;
  s.NCol = s.NPer * NVar + NExtra;
  s.LTab = (2 * MaxPt + 1 + NIRCMx) * s.NCol;
  s.LSide = 2 * s.NTT + 6 * NVar + 2;
  s.NSum = std::max(NVar, 2 * MaxPt + 1) + 1;
  s.NW6 = std::max(6 * NVar, s.MaxStp);
  return s;
}

RxLay rxlay(const RxSize& S) {
  RxLay l{};
  long w = 0;
  // put gives an array the current cursor as its start and moves the cursor past it, so the call
  // order below is the memory order; reordering moves every later start word and changes what
  // record 575 holds.
  auto put = [&](long& At, long Len) {
    At = w;
    w += Len;
  };
  const long nv = S.NVar, nc = S.NC, ntt = S.NTT;
  // intowp turns an integer count into words: the 101 entries of IStep for 3 variables take 51
  // words.
  put(l.IStep, intowp(S.NHs));
  put(l.X, S.NHs);
  put(l.VarNam, S.NHs);
  put(l.EHist, 1);
  put(l.NDScr, S.NHs);
  put(l.Hess, ntt);
  put(l.HessSv, ntt);
  put(l.XHist, nv * S.NHs);
  put(l.FHist, nv * S.NHs);
  put(l.XTS, nv);
  put(l.HessTS, ntt);
  put(l.PathDir, nv);
  put(l.Pivot, nv);
  put(l.PathTb, S.LTab + 1);
  put(l.TVec, nv);
  put(l.HScr, ntt);
  put(l.SumTab, S.NSum * S.NSum);
  put(l.SumRLb, S.NSum);
  put(l.SideBk, S.LSide);
  put(l.SumCLb, S.NSum);
  l.L1 = w;
  put(l.Frc, nv);
  put(l.FCVar, ntt);
  put(l.BComp, 12 * nc);
  put(l.IB, intowp(4 * nc));
  put(l.GIntQ, nc * nc);
  put(l.XM, 2 * nc);
  put(l.CZCrd, nc);
  put(l.CAtCrd, nc);
  put(l.WkVA, nc);
  put(l.WkVB, nc);
  put(l.WkMA, nc * nc);
  put(l.GEVec, nc * nc);
  put(l.GEVal, nc * nc);
  put(l.GSq, nv * nv);
  put(l.GPk, nc * (nc + 1) / 2);
  put(l.UPk, ntt);
  put(l.WkVC, nc);
  put(l.XP, nv);
  put(l.WkMB, nv * nc);
  put(l.HPk, ntt);
  put(l.MEVec, nv * nv);
  put(l.MEVal, nv);
  put(l.WkVD, nv);
  put(l.WkVE, nv);
  put(l.SqLam, nv * nv);
  put(l.GHalf, nv * nv);
  put(l.HSq, nv * nv);
  put(l.FGHalf, nv * nv);
  put(l.GMHalf, nv * nv);
  put(l.GFG, nv * nv);
  put(l.GUMod, nv * nv);
  put(l.CartG, nc);
  put(l.BFull, nc * nc);
  put(l.BInv, nc * nc);
  put(l.ZMass, S.NZ);
  put(l.StepSz, 1);
  put(l.IP, intowp(nc));
  l.E = w;
  put(l.DXQ, nv);
  put(l.DXL, nv);
  put(l.FMsk, nv);
  // NStep is 0 until the set-up fills it, so a layout made before then sizes HFull as NVar by
  // NVar.
  put(l.HFull, nv * std::max(nv, S.NStep));
  put(l.UpdW1, nv * nv);
  put(l.UpdW2, S.NPar * S.NPar);
  for (long& v : l.VecW) put(v, nv);
  put(l.Work4, 4 * S.NW6);
  put(l.VarRow, 6 * nv);
  put(l.HTri, ntt);
  l.E3 = w;
  l.L575 = 24 + l.L1 + 4 * nv + ntt + S.LTab + S.NZ + 1 + S.LSide;
  return l;
}

}  // namespace mrv
