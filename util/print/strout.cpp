/*
 * Prints text after cutting trailing blanks and NULs, split into lines of at most LinLen
 * characters, a length kept between calls and set through setlnl.
 */
#include "util/print/strout.h"

namespace mrv {

namespace {
int LinLen = 72;
}

int setlnl(int N) {
  int old = LinLen;
  LinLen = N < 1 ? 1 : N;
  return old;
}

int linend(std::string_view Text) {
  int n = static_cast<int>(Text.size());
  while (n > 0 && (Text[n - 1] == ' ' || Text[n - 1] == '\0')) --n;
  return n;
}

void strout(std::FILE* Out, const void* Text, int N, int Lead) {
  // A negative N prints nothing.
  std::string_view t(static_cast<const char*>(Text), N < 0 ? 0 : N);
  t = t.substr(0, linend(t));
  while (!t.empty()) {
    std::string_view piece = t.substr(0, LinLen);
    std::fprintf(Out, "%s%.*s\n", Lead ? " " : "", static_cast<int>(piece.size()), piece.data());
    t.remove_prefix(piece.size());
  }
}

}  // namespace mrv
