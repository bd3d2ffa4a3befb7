/*
 * Packs two configuration numbers into 16-bit halves and four orbital indices into single bytes,
 * ending the link on any out-of-range input; the unpackers only shift and mask.
 */
#include "util/ci/pack.h"

#include <string>

#include "util/base/errend.h"

namespace mrv {

void pk2(int4& W, long I, long J) {
  if (I < 0 || I > MaxPk2 || J < 0 || J > MaxPk2)
    mrverr("Configuration label out of range: " + std::to_string(I) + ", " + std::to_string(J) +
           " (configurations and tableaux are numbered up to " + std::to_string(MaxPk2) + ").");
  W = static_cast<int4>((static_cast<std::uint32_t>(I) << 16) | static_cast<std::uint32_t>(J));
}

void upk2(int4 W, int4& I, int4& J) {
  I = pk2hi(W);
  J = pk2lo(W);
}

void pk4(int I, int J, int K, int L, int4& W) {
  for (int x : {I, J, K, L})
    if (x < 0 || x > 63) mrverr("Orbital index " + std::to_string(x) + " out of range 0-63 in a packed label.");
  W = static_cast<int4>((I << 24) | (J << 16) | (K << 8) | L);
}

void unpk4(int4 W, int& I, int& J, int& K, int& L) {
  // The masks take a whole byte, although pk4 fills only 6 bits of it.
  I = (W >> 24) & 255;
  J = (W >> 16) & 255;
  K = (W >> 8) & 255;
  L = W & 255;
}

}  // namespace mrv
