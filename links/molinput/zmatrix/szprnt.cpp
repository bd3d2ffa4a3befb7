// SZPrnt: the echo line with which link 101 lists each card it reads.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "molinput.h"
#include "util/base/errend.h"
#include "util/print/text.h"

namespace mrv {

namespace {

constexpr int LenLin = 80;
char Line[LenLin];
int Pos = 0;    // position after the last field
int Col = 0;    // where the next field starts
int NItem = 0;  // fields appended since the line was cleared

void clear() {
  std::memset(Line, ' ', sizeof Line);
  Pos = 0;
  Col = 0;
  NItem = 0;
}

// Appends Txt as a field of the given type; a field that does not fit in
// the line is cut at its end.
void addtxt(std::string_view Txt, int Type) {
  int least;
  if (Type == 0 || Type == 1)
    least = 5;
  else if (Type == 2)
    least = 10;
  else if (Type == 3 || Type == -3)
    least = 9;
  else if (Type >= 4)
    least = Type;
  else {
    std::printf(" Unrecognized value of Type in SZPrnt:%7d\n", Type);
    lnk1e(0);
  }
  int start = Col;
  int p = std::min(start, LenLin);
  putb(Line, LenLin, p, Txt);
  int after = start + static_cast<int>(Txt.size());
  Pos = std::min(after, LenLin);
  if (Type >= 4)
    Col = std::max(after, start + Type) + 1;
  else
    Col = std::max(after + 1, start + least);
  ++NItem;
}

[[noreturn]] void badop(int Op) {
  std::printf(" Bad op-code in SZPrnt:%5d\n", Op);
  lnk1e(0);
}

struct Init {
  Init() { clear(); }
} init;

}  // namespace

void SZPrnt(int Op) {
  if (Op == 0) {
    clear();
  } else if (Op == 2) {
    if (NItem == 0)
      std::printf(" SZPrnt outputs null string.\n");
    else
      std::printf(" %.*s\n", Pos, Line);
    clear();
  } else {
    badop(Op);
  }
}

void SZPrnt(int Op, int4 I, int Type) {
  if (Op != 1) badop(Op);
  addtxt(decchr(I), Type);
}

void SZPrnt(int Op, real8 X, int Type) {
  if (Op != 1) badop(Op);
  std::string t(X >= 0.0 ? 1 : 0, ' ');
  t.append(fmtfp(X, 5));
  addtxt(t, Type);
}

void SZPrnt(int Op, std::string_view S, int Type) {
  if (Op != 1) badop(Op);
  if (Type == -3) {
    std::string t(1, '-');
    t.append(S);
    addtxt(t, Type);
  } else {
    addtxt(S, Type);
  }
}

}  // namespace mrv
