#include "cpystp.h"

#include "util/input/ffread.h"
#include "util/input/getcrd.h"

namespace mrv {

int rdjob(std::FILE* In, std::FILE* Out, std::vector<std::string>& Cards) {
  Cards.clear();
  std::string card;
  for (long nline = 1;; ++nline) {
    int r = getcrd(In, card, LenCrd);
    if (r == 0) return 0;
    // An editor's UTF-8 byte-order mark before the first card.
    if (nline == 1 && card.starts_with("\xEF\xBB\xBF")) {
      card.erase(0, 3);
      if (card.size() <= static_cast<std::size_t>(LenCrd)) r = 1;
    }
    if (r < 0) {
      std::fprintf(Out, " Input line %ld is longer than %d characters:\n %s\n", nline, LenCrd, card.c_str());
      return 1;
    }
    if (lk1near(card)) {
      std::fprintf(Out, " Input line %ld, \"%s\", is no step separator: did you mean --Link1--?\n", nline,
                   card.c_str());
      return 1;
    }
    Cards.push_back(card);
  }
}

void cpystp(const std::vector<std::string>& Cards, std::size_t& Pos, std::FILE* Copy, bool& First, bool& More) {
  More = false;
  for (; Pos < Cards.size(); ++Pos) {
    const std::string& card = Cards[Pos];
    if (islk1(card)) {
      if (!First) {
        More = true;
        ++Pos;
        return;
      }
      continue;
    }
    // Written whole: a NUL inside the card reaches the links, which refuse
    // it, rather than cutting the card short where it stands.
    if (card.empty())
      std::fputc(' ', Copy);
    else
      std::fwrite(card.data(), 1, card.size(), Copy);
    std::fputc('\n', Copy);
    First = false;
  }
}

}  // namespace mrv
