#include "util/input/getcrd.h"

namespace mrv {

bool getlin(std::FILE* In, std::string& Line) {
  Line.clear();
  int c;
  bool any = false;
  while ((c = std::getc(In)) != EOF) {
    any = true;
    if (c == '\n') break;
    Line.push_back(static_cast<char>(c));
  }
  return any;
}

int getcrd(std::FILE* In, std::string& Card, int MaxLen) {
  if (!getlin(In, Card)) return 0;
  std::size_t last = Card.find_last_not_of(' ');
  Card.resize(last == std::string::npos ? 0 : last + 1);
  return Card.size() > static_cast<std::size_t>(MaxLen) ? -1 : 1;
}

}  // namespace mrv
