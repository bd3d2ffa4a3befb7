// Bits of an option word.
#pragma once

namespace mrv {

// True when the bit of value 2**N is set in I (N counted from 0).
bool lbit(int I, int N);

}  // namespace mrv
