#include "util/symm/irrmul.h"

namespace mrv {

void getmt(int4* MulTab) {
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) MulTab[i + 8 * j] = (i ^ j) + 1;
}

void unpcki(int, int4&, int4* A, int LdA, int, int MP, int NP) {
  // From the last entry back: every entry moves up, none is overwritten
  // before it has moved.
  for (int j = NP - 1; j >= 0; --j)
    for (int i = MP - 1; i >= 0; --i) A[i + LdA * j] = A[i + MP * j];
}

}  // namespace mrv
