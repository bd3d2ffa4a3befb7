/*
 * Removes from the current density change, one earlier change at a time, its projection on that
 * change. The coefficients are kept in C, and the size of what remains is printed on request.
 */
#include "inccof.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void inccof(int4, int4 IPrint, int4 ISpin, int4 N, int4 NTT, int4 NPrev, int4 IRwD, real8* W, real8* C, real8* PA,
            real8* PB) {
  const wlen ntt = NTT;
  real8* a = W;
  real8* b = W + ntt;
  // A zero-word access with the negative record number starts the record again, so the loop's
  // reads take the stored changes in order.
  if (NPrev > 0) fileio(2, -IRwD, wlen(0), W, 0);
  for (int4 k = 0; k < NPrev; ++k) {
    fileio(2, IRwD, ntt, a, 0);
    real8 num = scftrc(a, PA, N, 1), den = scftrc(a, a, N, 1);
    if (ISpin == 1) {
      fileio(2, IRwD, ntt, b, 0);
      num += scftrc(b, PB, N, 1);
      den += scftrc(b, b, N, 1);
    }
    const real8 c = den == 0.0 ? 0.0 : std::clamp(num / den, -3.0, 3.0);
    C[k] = c;
    for (wlen i = 0; i < ntt; ++i) PA[i] -= c * a[i];
    if (ISpin == 1)
      for (wlen i = 0; i < ntt; ++i) PB[i] -= c * b[i];
  }
  if (ISpin == 0 && PB != PA) std::copy(PA, PA + ntt, PB);
  // Full traces count each off-diagonal element twice; the root mean square is then divided by N.
  const real8 rmsu = std::sqrt((scftrc(PB, PB, N, 1) + scftrc(PA, PA, N, 1)) / 2.0) / N;
  if (IPrint > 0 && NPrev > 0) {
    std::string line = " RMSU=" + fmtD(rmsu, 10, 2, 1) + "    CP:";
    for (int4 k = 0; k < NPrev; ++k) {
      // Five coefficients per line; continuation lines start with 16 blanks in place of the RMSU
      // field.
      if (k > 0 && k % 5 == 0) {
        std::printf("%s\n", line.c_str());
        line = std::string(16, ' ') + "    CP:";
      }
      line += fmtD(C[k], 10, 2, 1);
    }
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace mrv
