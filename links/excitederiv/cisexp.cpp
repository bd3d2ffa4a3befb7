/*
 * Copies N singles vectors from file IFIn to file IFOut, reshaping each from NOccIn x NVirIn to
 * NOccOut x NVirOut with the virtual index fastest. The vectors are streamed in batches, each
 * batch's inputs and outputs side by side in V.
 */
#include "cisexp.h"

#include <algorithm>

#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void CISExp(int4 N, int4 NOccIn, int4 NVirIn, int4 NOccOut, int4 NVirOut, int4 NFC, int4 /*NFV*/, int IFIn,
            int IFOut, real8* V, long LenV) {
  const long nin = long(NOccIn) * NVirIn, nout = long(NOccOut) * NVirOut;
  if (N < 1) return;
  // Each vector needs nin + nout words of V. For example, nin = 20, nout = 54 and LenV = 100 give
  // nb = 1.
  const long nb = nin + nout > 0 ? std::min<long>(N, LenV / (nin + nout)) : N;
  if (nb <= 0) mrverr("No memory in CISExp.");
  fileio(2, -IFIn, 0, V, 0);
  fileio(1, -IFOut, 0, V, 0);
  for (long done = 0; done < N;) {
    const long m = std::min<long>(nb, N - done);
    real8* in = V;
    real8* out = V + m * nin;
    fileio(2, IFIn, m * nin, in, 0);
    for (long k = 0; k < m; ++k) {
      const real8* a = in + k * nin;
      real8* b = out + k * nout;
      if (nout < nin) {
        for (int4 i = 0; i < NOccOut; ++i)
          for (int4 v = 0; v < NVirOut; ++v) b[v + long(NVirOut) * i] = a[v + long(NVirIn) * (NFC + i)];
      } else {
        // The zero fill is needed because the first NFC occupied columns and the trailing virtual
        // rows of b receive no copy.
        std::fill(b, b + nout, 0.0);
        for (int4 i = 0; i < NOccIn; ++i)
          for (int4 v = 0; v < NVirIn; ++v) b[v + long(NVirOut) * (NFC + i)] = a[v + long(NVirIn) * i];
      }
    }
    fileio(1, IFOut, m * nout, out, 0);
    done += m;
  }
}

}  // namespace mrv
