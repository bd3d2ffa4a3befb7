// Searching fixed-length text for a character.
#pragma once

#include <string_view>

namespace mrv {

// Position (from 1) of the first C in columns First to Last of S, 0 when
// absent; columns beyond the end of S are not searched.
int locc(char C, std::string_view S, int First, int Last);

}  // namespace mrv
