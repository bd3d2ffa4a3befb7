// The title section: rdtitl.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "morvane/recnums.h"
#include "rdgeom.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/print/strout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// The text of a card with tabs and other control characters as blanks and
// leading and trailing blanks dropped.
std::string pakstr(std::string Card) {
  for (char& c : Card)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  std::size_t b = Card.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  std::size_t e = Card.find_last_not_of(' ');
  return Card.substr(b, e - b + 1);
}

TitlNt Note;

// Whether a title card reads as a charge-and-multiplicity card: two
// integers, the second above 0.
bool chglik(std::string_view Card) {
  const auto f = fffields(Card);
  int4 i = 0, m = 0;
  real8 x = 0.0;
  return f.size() == 2 && fftype(Card.substr(f[0].first, f[0].second), i, x) == FFInt &&
         fftype(Card.substr(f[1].first, f[1].second), m, x) == FFInt && m > 0;
}

}  // namespace

const TitlNt& titlnt() { return Note; }

std::string rdtitl(int IChk, bool FromChk, int4 IOp32) {
  char area[MxTitl];
  std::memset(area, ' ', sizeof area);
  std::string title;
  if (FromChk) {
    const int f = filnum(IRwLbl, IChk);
    if (itqry(f) < PosTtl + LenTtl) mrverr("The checkpoint file holds no title (file " + std::to_string(IRwLbl) + ").");
    fileio(2, -f, LenTtl, area, PosTtl);
    title = pakstr(std::string(area, MxTitl));
  } else {
    // Cards up to a blank card or the end of the input, joined by blanks.
    std::string line;
    Note = TitlNt{};
    while (inprd(line) == 0) {
      std::string t = pakstr(line);
      if (t.empty()) break;
      if (!title.empty()) title += ' ';
      title += t;
      Note.last = inpcnt();
      if (Note.first == 0) Note.first = Note.last;
      if (Note.chg == 0 && chglik(t)) {
        Note.chg = Note.last;
        Note.chgcard = t;
      }
    }
    Note.end = inpcnt();
    if (title.size() > static_cast<std::size_t>(MxTitl)) title.resize(MxTitl);
  }
  std::memset(area, ' ', sizeof area);
  std::memcpy(area, title.data(), title.size());
  if (itqry(IRwLbl) < LenLbl) conddf(IRwLbl, LenLbl);
  fileio(1, -IRwLbl, LenTtl, area, PosTtl);

  const int nchar = static_cast<int>(title.size());
  std::string dash(1 + (nchar < 70 ? nchar : 70), '-');
  dash[0] = ' ';
  dash += '\n';
  std::fputs(dash.c_str(), stdout);
  int old = setlnl(70);
  strout(stdout, area, nchar, 1);
  if (IOp32 != 0) {
    std::fflush(stdout);
    strout(stderr, area, nchar, 1);
  }
  setlnl(old);
  std::fputs(dash.c_str(), stdout);
  return title;
}

}  // namespace mrv
