/*
 * Compares keywords without regard to case, writes integers and reals as compact text, appends
 * text and delimiter bytes into a fixed buffer at a moving position Pos, reads items back up to
 * the next delimiter, and measures a case-blind edit distance.
 */
#include "util/print/text.h"

#include "util/print/fmtnum.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace mrv {

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool steqhc(std::string_view Fld, std::string_view Key, int N) {
  // Only full N-character prefixes can match: N below 1 or a shorter text gives false.
  if (N < 1 || Fld.size() < static_cast<std::size_t>(N) || Key.size() < static_cast<std::size_t>(N)) return false;
  for (int i = 0; i < N; ++i)
    if (lower(Fld[i]) != lower(Key[i])) return false;
  return true;
}

std::string decchr(int4 I) { return std::to_string(I); }

std::string fmtfp(real8 X, int Code) {
  // Finite magnitudes of 1e5 or more take 1P D of width Code+7; the rest take F, and both lose
  // their leading blanks.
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
    // Stops at the first character that does not fit, leaving those before it written.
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
  // Room for the whole item and its delimiter is checked first, so an item is never cut.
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
    // DelEnd returns an empty Item and leaves Pos alone, so later calls meet it again; other
    // delimiters move Pos past them.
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

int strdst(std::string_view A, std::string_view B) {
  auto up = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  const std::size_t n = A.size(), m = B.size();
  // d[i][j]: the distance of the first i characters of A and j of B.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      const int same = up(A[i - 1]) == up(B[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + same});
      // An adjacent swap costs one edit: "AB" against "ba" gives 1.
      if (i > 1 && j > 1 && up(A[i - 1]) == up(B[j - 2]) && up(A[i - 2]) == up(B[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

}  // namespace mrv
