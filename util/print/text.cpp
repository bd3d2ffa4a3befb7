#include "util/print/text.h"

#include "util/print/fmtnum.h"

#include <cmath>
#include <cstdlib>

namespace mrv {

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool steqhc(std::string_view Fld, std::string_view Key, int N) {
  if (N < 1 || Fld.size() < static_cast<std::size_t>(N) || Key.size() < static_cast<std::size_t>(N)) return false;
  for (int i = 0; i < N; ++i)
    if (lower(Fld[i]) != lower(Key[i])) return false;
  return true;
}

std::string decchr(int4 I) { return std::to_string(I); }

std::string fmtfp(real8 X, int Code) {
  if (std::isfinite(X) && std::fabs(X) >= 1.0e5) {
    std::string s = fmtD(X, Code + 7, Code, 1);
    return s.substr(s.find_first_not_of(' '));
  }
  std::string s = fmtF(X, 40, Code);
  return s.substr(s.find_first_not_of(' '));
}

bool putb(char* Text, int LText, int& Pos, std::string_view S) {
  bool all = true;
  for (char c : S) {
    if (Pos < 0 || Pos >= LText) {
      all = false;
      break;
    }
    Text[Pos++] = c;
  }
  return all;
}

bool puti(char* Text, int LText, int& Pos, int4 I) { return putb(Text, LText, Pos, decchr(I)); }

bool putfp(char* Text, int LText, int& Pos, real8 X, int Code) { return putb(Text, LText, Pos, fmtfp(X, Code)); }

bool putdel(char* Text, int LText, int& Pos, int Kind) {
  if (Pos < 0 || Pos >= LText) return false;
  Text[Pos++] = static_cast<char>(Kind);
  return true;
}

bool putitm(char* Text, int LText, int& Pos, std::string_view S) {
  if (Pos < 0 || static_cast<long>(Pos) + static_cast<long>(S.size()) + 1 > LText) return false;
  putb(Text, LText, Pos, S);
  return putdel(Text, LText, Pos, DelItm);
}

int getb(const char* Text, int LText, int& Pos, std::string& Item) {
  Item.clear();
  if (Pos == 0 && LText > 0 && Text[0] == static_cast<char>(DelEnd)) Pos = 1;
  int p = Pos;
  while (p < LText) {
    auto c = static_cast<unsigned char>(Text[p]);
    if (c >= 1 && c <= 7) {
      if (c == DelEnd) {
        Item.clear();
        return DelEnd;
      }
      Pos = p + 1;
      return c;
    }
    Item.push_back(Text[p]);
    ++p;
  }
  Pos = p;
  return 0;
}

}  // namespace mrv
