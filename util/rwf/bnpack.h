// Two 4-byte integers in one 8-byte word of a record.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Packs I1 (first four bytes) and I2 (last four) into the word W.
void bnpack(int4 I1, int4 I2, void* W);
// Unpacks the word W into I1 and I2.
void bnupak(const void* W, int4& I1, int4& I2);

}  // namespace mrv
