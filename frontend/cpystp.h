// The job steps of the front end: one step of input to the copy.
#pragma once

#include <cstdio>

namespace mrv {

// Copies the cards of one job step from In to Copy.  A card whose first ten
// columns read "--LINK1-- " in any case separates job steps: while First is
// set (nothing of the whole input copied yet) it is skipped, otherwise it
// ends the step (More set) and is not copied.  An empty card is written as
// one blank.  A UTF-8 byte-order mark that starts the input is dropped.
// NLine counts the cards read from In.  Returns 0, or 1 after printing on
// Out that card NLine is longer than LenCrd characters, the longest card the
// links read (util/input/ffread.h).
int cpystp(std::FILE* In, std::FILE* Copy, std::FILE* Out, bool& First, bool& More, long& NLine);

}  // namespace mrv
