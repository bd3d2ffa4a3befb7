// Upper case of ASCII text.
#pragma once

#include <string>

namespace mrv {

// Turns the letters a-z of the N characters at Str into A-Z in place.
void upcase(char* Str, std::size_t N);
inline void upcase(std::string& Str) { upcase(Str.data(), Str.size()); }

}  // namespace mrv
