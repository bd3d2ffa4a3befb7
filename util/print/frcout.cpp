/*
 * Adds a step's force and force-constant contributions into the caller's totals and, at print
 * level 2 or more, prints them on standard output.
 */
#include "util/print/frcout.h"

#include <cstdio>
#include <string>

#include "util/print/fmtnum.h"
#include "util/print/matout.h"

namespace mrv {

void dmpfrc(std::string_view Label, int4 NAtoms, const real8* F) {
  std::printf(" %s\n", std::string(Label).c_str());
  // Atom a's line: its number as I6, then words 3a to 3a+2 as F20.12.
  for (int4 a = 0; a < NAtoms; ++a)
    std::printf("%s%s%s%s\n", fmtI(a + 1, 6).c_str(), fmtF(F[3 * a], 20, 12).c_str(),
                fmtF(F[3 * a + 1], 20, 12).c_str(), fmtF(F[3 * a + 2], 20, 12).c_str());
}

void prsumf(int4 IPrint, bool DoF, bool DoFC, std::string_view Label, int4 N, real8* FTot, real8* FCTot,
            const real8* FAdd, const real8* FCAdd, long NAt3TT) {
  if (DoF) {
    for (long i = 0; i < 3L * N; ++i) FTot[i] += FAdd[i];
    if (IPrint >= 2) dmpfrc(std::string(Label) + " contribution to the forces:", N, FAdd);
  }
  if (DoFC) {
    for (long i = 0; i < NAt3TT; ++i) FCTot[i] += FCAdd[i];
    if (IPrint >= 2) {
      // Triangle order n3: the smallest with n3(n3+1)/2 >= NAt3TT, so 45 words give 9.
      long n3 = 0;
      while (n3 * (n3 + 1) / 2 < NAt3TT) ++n3;
      ltouts(6, std::string(Label) + " contribution to the force constants:", 0, static_cast<int4>(n3), FCAdd, 0);
    }
  }
}

}  // namespace mrv
