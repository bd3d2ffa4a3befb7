#include "util/input/getcrd.h"

#include <algorithm>
#include <cctype>

#include "util/print/text.h"
#include "util/print/upcase.h"

namespace mrv {

namespace {

// Reads the next line of In into Line, without its line end: 0 at the end
// of the input, 1 for a line, 2 when StopNul and the line holds a NUL byte
// (Line the text before it; the reading stops there).
int rdline(std::FILE* In, std::string& Line, bool StopNul) {
  Line.clear();
  int c;
  bool any = false;
  while ((c = std::getc(In)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c == '\0' && StopNul) return 2;
    Line.push_back(static_cast<char>(c));
  }
  return any ? 1 : 0;
}

}  // namespace

bool getlin(std::FILE* In, std::string& Line) { return rdline(In, Line, false) != 0; }

int getcrd(std::FILE* In, std::string& Card, int MaxLen) {
  const int r = rdline(In, Card, true);
  if (r == 0) return 0;
  if (r == 2) return -2;
  std::size_t last = Card.find_last_not_of(' ');
  Card.resize(last == std::string::npos ? 0 : last + 1);
  return Card.size() > static_cast<std::size_t>(MaxLen) ? -1 : 1;
}

bool islk1(const std::string& Card) {
  // White space at the end of the line is no text after the separator: the
  // carriage return of a line end written as CR LF, a tab, a form feed.
  std::size_t len = Card.size();
  while (len > 0 && std::isspace(static_cast<unsigned char>(Card[len - 1]))) --len;
  std::string key = Card.substr(0, std::min<std::size_t>(len, 10));
  key.resize(10, ' ');
  upcase(key);
  return key == "--LINK1-- ";
}

bool lk1near(const std::string& Card, bool Near) {
  if (islk1(Card)) return false;
  std::string alnum, text;
  for (char c : Card) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\t') continue;
    text += static_cast<char>(std::toupper(u));
    if (std::isalnum(u)) alnum += static_cast<char>(std::toupper(u));
  }
  if (alnum == "LINK1" && text != alnum) return true;
  return Near && text.starts_with("--") && strdst(text, "--LINK1--") <= 2;
}

}  // namespace mrv
