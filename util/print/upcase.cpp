/*
 * Turns ASCII a-z into A-Z in place and leaves every other byte as it is.
 */
#include "util/print/upcase.h"

namespace mrv {

void upcase(char* Str, std::size_t N) {
  for (std::size_t i = 0; i < N; ++i)
    if (Str[i] >= 'a' && Str[i] <= 'z') Str[i] = static_cast<char>(Str[i] - 'a' + 'A');
}

}  // namespace mrv
