// Geometry records: savezm, TetVar and the optimisation-flags card.
#include <cstdio>
#include <string>

#include "links/molinput/rdgeom.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/subvar.h"
#include "util/molecule/tetrnd.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Reads N T/F flags, 50 columns to a card. T gives -1, whose low bit marks a kept variable, and F
// gives 0. Any other character, or a card too short for its share, ends the link and names the
// column.
void rdflag(int N, int4* Keep) {
  constexpr int PerCard = 50;
  std::string line;
  for (int first = 0; first < N; first += PerCard) {
    const int n = N - first < PerCard ? N - first : PerCard;
    if (inprd(line) != 0) mrverr("End of file reading the optimization flags.");
    for (int k = 0; k < n; ++k) {
      char c = k < static_cast<int>(line.size()) ? line[k] : ' ';
      if (c == 'T' || c == 't' || c == 'F' || c == 'f') {
        Keep[first + k] = (c == 'T' || c == 't') ? -1 : 0;
        continue;
      }
      std::printf(" Optimization flags: column %d of input line %ld holds \"%c\": T or F expected for variable %d.\n",
                  k + 1, inpcnt(), c, first + k + 1);
      mrverr("Bad optimization flags card.");
    }
    std::string echo;
    for (int k = 0; k < n; ++k) echo += (Keep[first + k] & 1) ? 'T' : 'F';
    std::printf(" OptVar=%s\n", echo.c_str());
  }
  ffread();  // the card after the flags is not used
}

// Counts the variables that are not distances and whose values tetrnd accepts; the call below
// discards the count.
int TetVar() {
  int n = 0;
  for (int k = 1; k <= ZMat.NVar; ++k)
    if (!vdist(k, ZMat) && tetrnd(ZSubst.ZVals[k - 1])) ++n;
  return n;
}

void savezm(bool ReadFrz, bool Unfrz, bool TetChk, bool Save, int IFZ, int IFS, int ISlot, int4* Keep) {
  const int nvar = ZMat.NVar;
  if (Save) {
    conddf(IFZ, LenZ + ISlot * LenS);
    if (IFS != IFZ) conddf(IFS, LenS);
  }
  if (ReadFrz && nvar > 0) {
    rdflag(nvar, Keep);
    for (int k = 0; k < nvar; ++k)
      if (!(Keep[k] & 1)) ZSubst.ZFlags[k] = -1;
  }
  if (Unfrz && nvar > 0) {
    std::printf(" Any frozen variables have been unfrozen.\n");
    // This runs after the flags card, so it also unfreezes what that card froze.
    for (int k = 0; k < nvar; ++k)
      if (ZSubst.ZFlags[k] == -1) ZSubst.ZFlags[k] = 0;
  }
  if (nvar > 0) {
    // /Grdnt/: the energy, the number of variables and a flag, with room
    // for the forces and the force constants of the later links.
    struct {
      real8 E;
      int4 NVar, Flag;
    } grd{0.0, nvar, 0};
    static_assert(sizeof grd == 16);
    // Two words of header, nvar forces and a lower triangle of force constants: nvar 3 gives 2 + 3
    // + 6 = 11. The casts keep nvar*(nvar+1) out of int arithmetic.
    conddf(IRwGrd, 2 + static_cast<wlen>(nvar) + static_cast<wlen>(nvar) * (nvar + 1) / 2);
    fileio(1, -IRwGrd, 2, &grd, 0);
    if (TetChk) TetVar();
    if (Save) fileio(1, -IFS, LenS, &ZSubst, LenZ * ISlot);
    // ZSubst is saved before the variables are substituted into BL, Alpha and Beta; ZMat is
    // written only at the end, with those values in place.
    subvar(ZMat.NZ, ZMat.LBl, ZMat.LAlpha, ZMat.LBeta, nvar, ZSubst.ZVals, ZMat.BL, ZMat.Alpha, ZMat.Beta);
  }
  if (TetChk) {
    int n = 0;
    // Starts at card 3 and skips cards whose first centre is 0 or negative, which are Cartesian
    // cards.
    for (int i = 3; i <= ZMat.NZ; ++i) {
      if (ZMat.IZ(i, 1) <= 0) continue;
      if (tetrnd(ZMat.Alpha[i - 1])) ++n;
      if (tetrnd(ZMat.Beta[i - 1])) ++n;
    }
    if (n > 0) std::printf(" %s tetrahedral angles replaced.\n", fmtI(n, 4).c_str());
  }
  if (Save) fileio(1, -IFZ, LenZ, &ZMat, 0);
}

}  // namespace mrv
