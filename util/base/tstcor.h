// Memory check of a step.
#pragma once

#include <string_view>

namespace mrv {

// Ends the link when the Need words a step asks for exceed the Have words at
// hand, with the lines
//   " Out of memory in <Label>:"
//   " Need=<Need> words, Have=<Have> words."
// Nothing happens when Need <= Have.
void tstcor(long Need, long Have, std::string_view Label);

}  // namespace mrv
