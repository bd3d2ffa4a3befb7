#include "cpystp.h"

#include <string>

#include "util/input/ffread.h"
#include "util/input/getcrd.h"
#include "util/print/upcase.h"

namespace mrv {

int cpystp(std::FILE* In, std::FILE* Copy, std::FILE* Out, bool& First, bool& More, long& NLine) {
  More = false;
  std::string card;
  for (;;) {
    int r = getcrd(In, card, LenCrd);
    if (r == 0) return 0;
    ++NLine;
    // An editor's UTF-8 byte-order mark before the first card.
    if (NLine == 1 && card.starts_with("\xEF\xBB\xBF")) {
      card.erase(0, 3);
      if (card.size() <= static_cast<std::size_t>(LenCrd)) r = 1;
    }
    if (r < 0) {
      std::fprintf(Out, " Input line %ld is longer than %d characters:\n %s\n", NLine, LenCrd, card.c_str());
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
    // Written whole: a NUL inside the card reaches the links, which refuse
    // it, rather than cutting the card short where it stands.
    std::fwrite(card.data(), 1, card.size(), Copy);
    std::fputc('\n', Copy);
    First = false;
  }
}

}  // namespace mrv
