/*
 * Prints a Z-matrix card by card, then its variables. A value that names a variable is shown by
 * its signed name, otherwise as a number, with lengths scaled by ToAng and angles converted to
 * degrees. vdist decides which scale each printed variable takes.
 */
#include "util/molecule/zprint.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "util/molecule/elements.h"
#include "util/print/fmtnum.h"
#include "util/print/text.h"

namespace mrv {

namespace {

// The symbol of a card, "X" for a dummy centre.
std::string elname(int4 Z) { return Z < 0 ? std::string("X") : std::string(elsym(Z)); }

}  // namespace

bool vdist(int K, const ZMatRec& Z) {
  // K and -K both name variable K.
  auto names = [K](int4 L) { return L == K || L == -K; };
  for (int i = 1; i <= Z.NZ; ++i) {
    if (names(Z.LBl[i - 1])) return true;
    // On a Cartesian card, the alpha and beta slots hold coordinates, so they count as distances.
    if (Z.IZ(i, 1) <= 0 && (names(Z.LAlpha[i - 1]) || names(Z.LBeta[i - 1]))) return true;
  }
  return false;
}

void zprint(const ZMatRec& Z, const ZSubstRec& S, real8 ToAng) {
  // 45 / atan(1) = 180 / pi, degrees per radian.
  const real8 deg = 45.0 / std::atan(1.0);
  std::vector<std::string> names;
  std::string item;
  int pos = 0;
  // Stops at NVar names or at the first delimiter that is not an item.
  for (int k = 0; k < Z.NVar && getb(S.ZNames, LenNam, pos, item) == DelItm; ++k) names.push_back(item);
  auto value = [&](int4 L, real8 V, real8 F) {
    const int n = static_cast<int>(names.size());
    // A reference past the names read falls back to the numeric value.
    if (L != 0 && L >= -n && L <= n) return fmtA(std::string(1, L < 0 ? '-' : ' ').append(names[std::abs(L) - 1]), 13);
    return fmtF(V * F, 13, 6);
  };
  std::printf(" Z-matrix:\n");
  for (int n = 1; n <= Z.NZ; ++n) {
    const int i = n - 1;
    std::string line(" ");
    line += fmtA(elname(Z.IAnZ[i]), 3);
    if (Z.IZ(n, 1) <= 0) {
      // A Cartesian card prints all three coordinates scaled as lengths.
      line += fmtI(Z.IZ(n, 1), 5) + value(Z.LBl[i], Z.BL[i], ToAng) + value(Z.LAlpha[i], Z.Alpha[i], ToAng) +
              value(Z.LBeta[i], Z.Beta[i], ToAng);
    } else if (n >= 2) {
      line += fmtI(Z.IZ(n, 1), 5) + value(Z.LBl[i], Z.BL[i], ToAng);
      if (n >= 3) line += fmtI(Z.IZ(n, 2), 5) + value(Z.LAlpha[i], Z.Alpha[i], deg);
      if (n >= 4) line += fmtI(Z.IZ(n, 3), 5) + value(Z.LBeta[i], Z.Beta[i], deg) + fmtI(Z.IZ(n, 4), 3);
    }
    std::printf("%s\n", line.c_str());
  }
  if (Z.NVar > 0) {
    std::printf("       Variables:\n");
    // Each value is scaled as a length when vdist finds a distance, otherwise to degrees.
    for (int k = 1; k <= static_cast<int>(names.size()); ++k)
      std::printf(" %s%s\n", fmtA(names[k - 1], 13).c_str(),
                  fmtF(S.ZVals[k - 1] * (vdist(k, Z) ? ToAng : deg), 13, 6).c_str());
  }
}

}  // namespace mrv
