/*
 * Keeps the job switches in a static array and mirrors it to an internal file. Operations 3 to 6
 * choose the home file and then reset, load or store the array. Once a home is set, each changed
 * value under operation 1 is stored there. Reads never touch the file.
 */
#include "util/rwf/ilsw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

std::int32_t sw[NSwitch];
int home = 0;  // file the set belongs to once started or loaded; 0: none yet

// Two 4-byte switches fit in each 8-byte word, rounded up, so 64 switches take 32 words.
constexpr wlen SwWords = (NSwitch + 1) / 2;

void store(int file) {
  if (!jobisopen(UnitRWF) && file < UnitStride) return;  // no read-write file: the set stays in memory
  xwrite(file, sw, SwWords);
}

void load(int file) {
  // Zeroing first leaves the switches past a shorter record at 0, and min keeps a longer record
  // from overrunning sw.
  std::memset(sw, 0, sizeof sw);
  wlen n = std::min(itqry(file), SwWords);
  if (n > 0) xread(file, sw, n);
}

[[noreturn]] void bad(const char* what, int v) {
  char line[80];
  std::snprintf(line, sizeof line, "ilsw: %s %d.", what, v);
  mrverr(line);
}

}  // namespace

void ilsw(int IOper, int ISw, std::int32_t& IVal) {
  switch (IOper) {
    case 1:
    case 2:
      if (ISw < 1 || ISw > NSwitch) bad("no switch number", ISw);
      if (IOper == 2) {
        IVal = sw[ISw - 1];
      } else if (sw[ISw - 1] != IVal) {
        sw[ISw - 1] = IVal;
        if (home) store(home);
      }
      return;
    case 3:
      home = ISw ? ISw : IRwSw;
      std::memset(sw, 0, sizeof sw);
      store(home);
      return;
    case 4:
    case 6:
      home = ISw ? ISw : IRwSw;
      load(home);
      return;
    case 5:
      home = ISw ? ISw : IRwSw;
      store(home);
      return;
    default:
      bad("unknown operation", IOper);
  }
}

void ilsw(int IOper, int ISw, const std::int32_t& IVal) {
  std::int32_t v = IVal;
  ilsw(IOper, ISw, v);
}

}  // namespace mrv
