// Packed labels of the CI set-up.
//
// pk2 packs two numbers of 0 to 65535 (configuration numbers, running
// indices of tableaux) into one 4-byte integer: the first in the high 16
// bits, the second in the low 16.  Compared as unsigned 32-bit values, the
// labels sort by the first number and then by the second (lablt).  pk4 packs
// four orbital indices of 0 to 63 one per byte, the first highest, so that
// pk4(0, i, 0, j) = pk2(i, j): a one-electron block's label is the same by
// either packing.
#pragma once

#include <cstdint>

#include "morvane/types.h"

namespace mrv {

// Largest number a pk2 label holds.
constexpr int4 MaxPk2 = 65535;

// W = the label of (I, J).  A number outside 0..MaxPk2 ends the link.
void pk2(int4& W, long I, long J);
// The two numbers of label W.
void upk2(int4 W, int4& I, int4& J);
// The second number of label W (the configuration number of a tableau label).
inline int4 pk2lo(int4 W) { return static_cast<int4>(static_cast<std::uint32_t>(W) & 0xffffu); }
inline int4 pk2hi(int4 W) { return static_cast<int4>(static_cast<std::uint32_t>(W) >> 16); }
// Label order: A before B.
inline bool lablt(int4 A, int4 B) { return static_cast<std::uint32_t>(A) < static_cast<std::uint32_t>(B); }

// W = the label of the four indices (0..63; another value ends the link).
void pk4(int I, int J, int K, int L, int4& W);
void unpk4(int4 W, int& I, int& J, int& K, int& L);

}  // namespace mrv
