// Replacement values for the variables of a stored Z-matrix: newvar, vdist.
#include <cstdio>

#include "molinput.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/print/text.h"

namespace mrv {

// The printed heading comes first, before any card is read, so the listing starts even when no
// card follows.
bool newvar(int4 IOp20, real8 PhyCon1, ZSubstRec& S, const ZMatRec& Z) {
  SZPrnt(0);
  real8 Lf, Af;
  unitfc(IOp20, PhyCon1, Lf, Af);
  std::printf(" Replacement values for variables:\n");
  std::string name, item;
  bool haveVal = false, haveFlag = false, haveStep = false;
  real8 value = 0.0, step = 0.0;
  int4 code = 0;  // a card without a flag keeps the code of the card before
  bool moved = false;
  while (RdVCrd(false, name, haveVal, value, haveFlag, code, haveStep, step)) {
    SZPrnt(1, name, 4);
    if (haveVal) SZPrnt(1, value, 2);
    if (haveFlag) SZPrnt(1, code, 1);
    if (haveStep) SZPrnt(1, step, 2);
    SZPrnt(2);
    int iv = 0, pos = 0;
    // iv becomes the 1-based index of the first stored name equal to the card's name, and stays 0
    // if the names list ends first.
    for (int k = 1; k <= Z.NVar; ++k) {
      if (getb(S.ZNames, LenNam, pos, item) != DelItm) break;
      if (item == name) {
        iv = k;
        break;
      }
    }
    if (iv == 0) {
      std::printf(" Attempt to redefine unrecognized symbol \"%s\".\n", name.c_str());
      ffshow();
      lnk1e(0);
    }
    // Distances take the length factor and all other variables take the angle factor.
    real8 f = vdist(iv, Z) ? Lf : Af;
    if (haveVal) {
      // Only a value that differs after conversion counts as a change.
      moved = moved || S.ZVals[iv - 1] != value * f;
      S.ZVals[iv - 1] = value * f;
    }
    if (haveFlag) S.ZFlags[iv - 1] = code;
    // code may be carried over from an earlier card; under code 1 (flag H) the stored step is
    // kept.
    if (haveStep && code != 1) S.ZSteps[iv - 1] = step * f;
  }
  return moved;
}

}  // namespace mrv
