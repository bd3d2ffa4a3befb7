/*
 * Finds a character in a 1-based column range, clamping the range to the text.
 */
#include "util/print/locc.h"

namespace mrv {

int locc(char C, std::string_view S, int First, int Last) {
  if (First < 1) First = 1;
  if (Last > static_cast<int>(S.size())) Last = static_cast<int>(S.size());
  for (int i = First; i <= Last; ++i)
    if (S[i - 1] == C) return i;
  return 0;
}

}  // namespace mrv
