#include "cpystp.h"

#include <string>

#include "util/input/getcrd.h"
#include "util/print/upcase.h"

namespace mrv {

int cpystp(std::FILE* In, std::FILE* Copy, std::FILE* Out, bool& First, bool& More, long& NLine) {
  More = false;
  std::string card;
  for (;;) {
    int r = getcrd(In, card, MaxCard);
    if (r == 0) return 0;
    ++NLine;
    if (r < 0) {
      std::fprintf(Out, " Input line %ld is longer than %d characters:\n %s\n", NLine, MaxCard, card.c_str());
      return 1;
    }
    std::string key = card.substr(0, 10);
    key.resize(10, ' ');
    upcase(key);
    if (key == "--LINK1-- ") {
      if (!First) {
        More = true;
        return 0;
      }
      continue;
    }
    if (card.empty()) card.assign(1, ' ');
    std::fputs(card.c_str(), Copy);
    std::fputc('\n', Copy);
    First = false;
  }
}

}  // namespace mrv
