/*
 * Reads numbers out of fixed columns of the job's input lines. The lines come from the cursor in
 * ffread.h. fxcard takes the next line; fxreal and fxint cut a field from it by column and width
 * and convert it, fxreal through fxnum. fxreals repeats this across several cards, and rdweof
 * skips to the end of a section. A bad field or a missing card ends the link. Line numbers in
 * messages come from inpcnt, so a message names the line read last.
 */
#include "util/input/fxread.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/base/errend.h"
#include "util/input/ffread.h"

namespace mrv {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Col counts from 1. A start past the card's end gives "" and substr clips a field that runs past
// the end, so a short card reads as if padded with blanks.
std::string field(const std::string& Card, int Col, int W) {
  if (Col - 1 >= static_cast<int>(Card.size())) return "";
  return Card.substr(Col - 1, W);
}

[[noreturn]] void notnum(const std::string& Card, int Col, int W, std::string_view What) {
  std::printf(" Input line %ld, columns %d-%d: \"%s\" is not a number (%.*s).\n", inpcnt(), Col, Col + W - 1,
              field(Card, Col, W).c_str(), static_cast<int>(What.size()), What.data());
  std::printf(" Input line %ld: %s\n", inpcnt(), Card.c_str());
  lnk1e(0);
}

}  // namespace

bool fxnum(std::string_view Fld, int D, real8& X) {
  std::string s;
  for (char c : Fld)
    if (c != ' ' && c != '\t') s += c;
  if (s.empty()) {
    X = 0.0;
    return true;
  }
  std::size_t i = 0;
  std::string mant;
  if (s[i] == '+' || s[i] == '-') mant += s[i++];
  bool point = false;
  int ndig = 0;
  // The loop stops at a second point. That point then fails the exponent test below, so "1.2.3" is
  // refused.
  for (; i < s.size() && (digit(s[i]) || (s[i] == '.' && !point)); ++i) {
    if (s[i] == '.')
      point = true;
    else
      ++ndig;
    mant += s[i];
  }
  if (ndig == 0) return false;
  long exp = 0;
  if (i < s.size()) {
    if (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')
      ++i;
    else if (s[i] != '+' && s[i] != '-')
      return false;
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j == s.size()) return false;
    for (std::size_t k = j; k < s.size(); ++k)
      if (!digit(s[k])) return false;
    // Exponents longer than four digits are refused before strtol can overflow.
    if (s.size() - j > 4) return false;
    exp = std::strtol(s.c_str() + i, nullptr, 10);
  }
  // Without a point, D implied decimals lower the exponent: "-25" with D 2 gives "-25e-2", that is
  // -0.25. "15E1" with D 1 gives exponent 0, that is 15.
  if (!point) exp -= D;
  errno = 0;
  const real8 v = std::strtod((mant + "e" + std::to_string(exp)).c_str(), nullptr);
  // An overflow is refused; a result that strtod rounds to zero is kept.
  if (errno == ERANGE && v != 0.0) return false;
  X = v;
  return true;
}

std::string fxcard(std::string_view What) {
  std::string card;
  const int rc = inprd(card);
  if (rc == 1) mrverr("The input ended where " + std::string(What) + " was expected.");
  if (rc != 0) mrverr("The input could not be read where " + std::string(What) + " was expected.");
  return card;
}

real8 fxreal(const std::string& Card, int Col, int W, int D, std::string_view What) {
  real8 x = 0.0;
  if (!fxnum(field(Card, Col, W), D, x)) notnum(Card, Col, W, What);
  return x;
}

int4 fxint(const std::string& Card, int Col, int W, std::string_view What) {
  std::string s;
  for (char c : field(Card, Col, W))
    if (c != ' ' && c != '\t') s += c;
  if (s.empty()) return 0;
  std::size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
  // More than ten digits are refused before strtol; the range check below catches the rest, such
  // as 2147483648.
  if (i == s.size() || s.size() - i > 10) notnum(Card, Col, W, What);
  for (std::size_t k = i; k < s.size(); ++k)
    if (!digit(s[k])) notnum(Card, Col, W, What);
  const long v = std::strtol(s.c_str(), nullptr, 10);
  if (v > INT_MAX || v < INT_MIN) notnum(Card, Col, W, What);
  return static_cast<int4>(v);
}

void fxreals(long N, int PerLine, int W, int D, real8* X, std::string_view What) {
  std::string card;
  for (long k = 0; k < N; ++k) {
    // A new card is read at every PerLine-th value. With PerLine 3 and W 5, value k=4 is read from
    // the second card at column 6.
    if (k % PerLine == 0) card = fxcard(What);
    X[k] = fxreal(card, static_cast<int>(k % PerLine) * W + 1, W, D, What);
  }
}

void rdweof() {
  std::string card;
  // The blank card that ends the section is consumed too; a read error stops the loop like the end
  // of the input.
  while (inprd(card) == 0)
    if (card.find_first_not_of(" \t") == std::string::npos) return;
}

}  // namespace mrv
