// Memory check of a step.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// Ends the link when the Need words a step asks for exceed the Have words at
// hand, with the lines
//   " Out of memory in <Label>:"
//   " Need=<Need> words, Have=<Have> words."
// and the line of memadv for the job's working memory (/MaxMem/).
// Nothing happens when Need <= Have.
void tstcor(long Need, long Have, std::string_view Label);

// The line that says, in megabytes, how much a step that needs Need words
// lacks of the Have it has, and the Memory= that gives it (the working
// memory of Total words grown by the shortfall and a tenth, rounded up to
// whole megabytes): " The step needs 0.2 MB more than the 1.0 MB left to
// it (the working memory is 1.0 MB): give Memory=2MB or more on the
// route."  Empty when nothing lacks or Total is unknown (not positive).
std::string memadv(long Need, long Have, long Total);

// Words as megabytes with one decimal, or, below a tenth of a megabyte, in
// the largest of KB and bytes that does not print as zero: a shortfall of a
// few hundred words is not "0.0 MB".  Whole: in whole units, the
// megabytes from one up, else the kilobytes from one up ("35 MB", "288
// KB"), so that a small store is no "0 MB".
std::string memsize(long Words, bool Whole = false);

// The Memory= of memadv in whole megabytes, rounded up: the working memory
// of Total words grown by the shortfall Need - Have (and a tenth more for
// the steps after, with Spare).
long memask(long Need, long Have, long Total, bool Spare = true);

}  // namespace mrv
