/*
 * Puts variable values into the Z-matrix cards and writes the names of Cartesian variables as
 * delimited text. Any failure ends the link with a message.
 */
#include "util/molecule/subvar.h"

#include <cstdlib>
#include <string>

#include "util/base/errend.h"
#include "util/print/text.h"

namespace mrv {

void subvar(int NZ, const int4* LBl, const int4* LAlpha, const int4* LBeta, int NVar, const real8* Vals, real8* BL,
            real8* Alpha, real8* Beta) {
  // N is the 1-based card number used in the message. For example, L -3 gives -Vals[2].
  auto put = [&](int N, int4 L, real8& V) {
    if (L == 0) return;
    // The message names the variable without its sign.
    if (L < -NVar || L > NVar)
      mrverr("Z-matrix card " + std::to_string(N) + " names variable " +
             std::to_string(L < 0 ? -static_cast<long>(L) : L) + " of only " + std::to_string(NVar) + ".");
    V = L > 0 ? Vals[L - 1] : -Vals[-L - 1];
  };
  for (int i = 0; i < NZ; ++i) {
    put(i + 1, LBl[i], BL[i]);
    put(i + 1, LAlpha[i], Alpha[i]);
    put(i + 1, LBeta[i], Beta[i]);
  }
}

void cartvn(int NVar, char* Names, int LNames) {
  int pos = 0;
  // Each put runs only while the one before it succeeded, so the first overflow stops the writing.
  bool ok = putdel(Names, LNames, pos, DelEnd);
  for (int k = 0; ok && k < NVar; ++k) {
    // Letter from k mod 3 and card from k / 3 + 1; for example, k 4 gives "Y2".
    std::string name(1, "XYZ"[k % 3]);
    name += std::to_string(k / 3 + 1);
    ok = putitm(Names, LNames, pos, name);
  }
  if (ok) ok = putdel(Names, LNames, pos, DelEnd);
  if (!ok) mrverr("The names of " + std::to_string(NVar) + " Cartesian variables do not fit.");
}

}  // namespace mrv
