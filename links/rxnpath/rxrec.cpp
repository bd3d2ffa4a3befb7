#include "rxrec.h"

#include "morvane/recnums.h"
#include "util/rwf/rwfile.h"

#include <vector>

namespace mrv {

namespace {

// The pieces after /OptGrd/: start word in the working memory and length.
struct Piece {
  long at, len;
};

std::vector<Piece> pieces(const RxMem& M) {
  const RxSize& s = M.S;
  const RxLay& l = M.L;
  return {{l.IStep, l.L1},   {l.XTS, s.NVar},    {l.HessTS, s.NTT}, {l.TVec, s.NVar}, {l.PathDir, s.NVar},
          {l.Pivot, s.NVar}, {l.PathTb, s.LTab}, {l.ZMass, s.NZ},   {l.StepSz, 1},    {l.SideBk, s.LSide}};
}

}  // namespace

void wrirc(const OptGrdRec& OG, const RxMem& M) {
  if (itqry(IRwOpt) != M.L.L575) conddf(IRwOpt, M.L.L575);
  fileio(1, -IRwOpt, 24, const_cast<OptGrdRec*>(&OG), 0);
  for (const Piece& p : pieces(M)) fileio(1, IRwOpt, p.len, M.r(p.at), 0);
}

void rdirc(OptGrdRec& OG, const RxMem& M) {
  fileio(2, -IRwOpt, 24, &OG, 0);
  for (const Piece& p : pieces(M)) fileio(2, IRwOpt, p.len, M.r(p.at), 0);
}

real8 rdircw(const RxMem& M, long Word) {
  real8 x = 0.0;
  fileio(2, -IRwOpt, 1, &x, 24 + M.L.L1 + 4 * M.S.NVar + M.S.NTT + Word - 1);
  return x;
}

void wrgrd(const GrdntRec& Gr, const RxMem& M, long NVar, long NTT) {
  const wlen len = 2 + NVar + NTT;
  if (itqry(IRwGrd) != len) conddf(IRwGrd, len);
  fileio(1, -IRwGrd, 2, const_cast<GrdntRec*>(&Gr), 0);
  fileio(1, IRwGrd, NVar, M.r(M.L.Frc), 0);
  fileio(1, IRwGrd, NTT, M.r(M.L.FCVar), 0);
}

void rdgrd(GrdntRec& Gr, const RxMem& M, long NVar, long NTT) {
  fileio(2, -IRwGrd, 2, &Gr, 0);
  fileio(2, IRwGrd, NVar, M.r(M.L.Frc), 0);
  fileio(2, IRwGrd, NTT, M.r(M.L.FCVar), 0);
}

}  // namespace mrv
