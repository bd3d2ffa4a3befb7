#include "pluck.h"

#include <string>

#include "util/input/getcrd.h"
#include "util/print/locc.h"
#include "util/print/strout.h"

namespace mrv {

namespace {

constexpr int LRec = 132;  // record length of the text files read

// Reads the next record into LINE, cut at LRec characters; false at the end
// of the file or on a read error.
bool rdrec(std::FILE* in, std::string& line) {
  const bool any = getlin(in, line);
  if (line.size() > LRec) line.resize(LRec);
  return any && !std::ferror(in);
}

}  // namespace

void pluck(std::FILE* in, std::FILE* out) {
  bool inblk = false;
  std::string line;
  while (rdrec(in, line)) {
    if (locc('\\', line, 1, 6) != 0) inblk = true;
    if (!inblk) continue;
    if (int lf = locc('\n', line, 1, LRec); lf != 0) line[lf - 1] = '@';
    int first = (!line.empty() && line[0] == ' ') ? 1 : 0;
    int last = linend(line);
    std::string_view put = first < last ? std::string_view(line).substr(first, last - first) : std::string_view();
    if (!put.empty()) std::fwrite(put.data(), 1, put.size(), out);
    std::fputc('\n', out);
    if (put.find('@') != std::string_view::npos) inblk = false;
  }
}

}  // namespace mrv
