/*
 * Moves record 575 (the path) and record 511 (/Grdnt/ with forces and force constants) between the
 * file and the working memory. pieces gives the record layout after the 24-word /OptGrd/ header,
 * and wrirc and rdirc walk that same list, so any change to it changes the write and the read
 * layout together.
 */
#include "rxrec.h"

#include "morvane/recnums.h"
#include "util/rwf/rwfile.h"

#include <vector>

namespace mrv {

namespace {

// The pieces after /OptGrd/: start word in the working memory, length,
// and the words of the record passed over before it.
struct Piece {
  long at, len, skip;
};

// The first piece stops where the idle words begin and the second resumes past them with skip Len,
// so the file position jumps over the idle words while memory does not read or write them.
std::vector<Piece> pieces(const RxMem& M) {
  const RxSize& s = M.S;
  const RxLay& l = M.L;
  const Idle i = idle575(M);
  const long past = i.At + i.Len;
  return {{l.IStep, i.At - l.IStep, 0}, {past, l.L1 - past, i.Len}, {l.XTS, s.NVar, 0},  {l.HessTS, s.NTT, 0},
          {l.TVec, s.NVar, 0},          {l.PathDir, s.NVar, 0},     {l.Pivot, s.NVar, 0}, {l.PathTb, s.LTab, 0},
          {l.ZMass, s.NZ, 0},           {l.StepSz, 1, 0},           {l.SideBk, s.LSide, 0}};
}

}  // namespace

Idle idle575(const RxMem& M) { return {M.L.SumTab, M.L.SideBk - M.L.SumTab}; }

void clridl(const RxMem& M) {
  const Idle i = idle575(M);
  const int w = igetsf(IRwOpt, i.Len, 24 + i.At);
  inibuc(w, i.Len, 0.0, nullptr, 0);
  freerw(w);
}

void wrirc(const OptGrdRec& OG, const RxMem& M) {
  // The record is redefined only when its queried length is not L575.
  if (itqry(IRwOpt) != M.L.L575) conddf(IRwOpt, M.L.L575);
  fileio(1, -IRwOpt, 24, const_cast<OptGrdRec*>(&OG), 0);
  for (const Piece& p : pieces(M)) fileio(1, IRwOpt, p.len, M.r(p.at), p.skip);
}

void rdirc(OptGrdRec& OG, const RxMem& M) {
  fileio(2, -IRwOpt, 24, &OG, 0);
  for (const Piece& p : pieces(M)) fileio(2, IRwOpt, p.len, M.r(p.at), p.skip);
}

real8 rdircw(const RxMem& M, long Word) {
  real8 x = 0.0;
  // The offset counts the header, L1 words for block 1, and the XTS, HessTS, TVec, PathDir and
  // Pivot pieces (4 NVar + NTT) that come before the path table copy.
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
