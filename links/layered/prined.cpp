/*
 * Prints the layered model's electric properties from its property record. Flags unpacked from P
 * choose the dipole, polarizability and hyperpolarizability blocks at their offsets. Then the
 * dipole words are scaled to Debye in place and printed once more with their length.
 */
#include "prined.h"

#include <cmath>
#include <cstdio>

#include "morvane/records.h"
#include "util/print/elprop.h"
#include "util/print/fmtnum.h"
#include "util/rwf/bnpack.h"

namespace mrv {

namespace {
// Label, then the values three to a line, 1PD15.8, continuation lines
// under the first value.
std::string vals(const char* Label, const real8* V, int N) {
  std::string s = Label;
  for (int k = 0; k < N; ++k) {
    if (k > 0 && k % 3 == 0) s += "\n" + std::string(23, ' ');
    s += fmtD(V[k], 15, 8, 1);
  }
  return s + "\n";
}
}  // namespace

std::string prined(real8* P, long N3) {
  int4 flags = 0, second = 0;
  bnupak(P, flags, second);
  // The flags are bit fields: 1 the dipole, 4 the polarizability, 32 the hyperpolarizability, so
  // 33 prints the dipole and the hyperpolarizability.
  const bool dip = flags % 2 >= 1, pol = flags % 8 >= 4, hyp = flags % 64 >= 32;
  std::string out;
  if (dip) out += diplin("layered model", P + 1);
  if (pol) out += pollin("layered model", P + 4 + 3 * N3);
  if (hyp) out += vals(" ONIOM: HyperPolar    =", P + 10 + 9 * N3, 10);
  const real8 f = 1.0e10 * PhyCon(3) * PhyCon(1);
  for (int a = 1; a <= 3; ++a) P[a] *= f;
  const real8 tot = std::sqrt(P[1] * P[1] + P[2] * P[2] + P[3] * P[3]);
  if (dip)
    out += " ONIOM: Dipole moment (Debye):\n    X=" + fmtF(P[1], 11, 4) + "    Y=" + fmtF(P[2], 11, 4) +
           "    Z=" + fmtF(P[3], 11, 4) + "  Tot=" + fmtF(tot, 11, 4) + "\n";
  std::fputs(out.c_str(), stdout);
  return out;
}

}  // namespace mrv
