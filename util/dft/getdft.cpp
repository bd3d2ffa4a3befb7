/*
 * Decodes the SCF's option values into functional settings, and maps a cycle's stage to its grid
 * level and quadrature word. getdft pairs V with its own fixed list of option numbers, so V must
 * come in that order.
 */
#include "util/dft/getdft.h"

#include <iterator>

#include "util/base/digit.h"

namespace mrv {

DFTSet getdft(const int4 (&V)[7]) {
  static constexpr int4 iops[7] = {51, 42, 44, 45, 46, 47, 25};
  DFTSet d;
  // Only the first refusal is kept; later ones return early.
  auto refuse = [&d](int4 K, const std::string& Msg) {
    if (d.ErrIOp != 0) return;
    d.ErrIOp = K;
    d.Err = Msg;
  };
  for (int i = 0; i < 7; ++i) {
    const int4 k = iops[i], v = V[i];
    if (k == 44) {
      if (v >= 1 && v <= static_cast<int4>(std::size(DFTNames)))
        d.Fun = xcfun(DFTNames[v - 1]);
      else if (v != 0)
        refuse(k, "Unrecognized density functional IOp(44)=" + std::to_string(v) + ".");
    } else if (k == 42) {
      // Grid is set before the check, so a refused code still lands in it: 75302 passes (75
      // shells, 302 points), 500 fails.
      d.Grid = v == 0 ? DefGrid : v;
      if (v < 0 || (v > 0 && (v / 1000 < 1 || v % 1000 < 6)))
        refuse(k, "Illegal integration grid IOp(42)=" + std::to_string(v) + ".");
    } else if (v != 0) {
      refuse(k, "IOp(" + std::to_string(k) + ")=" + std::to_string(v) +
                    " is no density-functional setting of this build.");
    }
  }
  return d;
}

int4 dftlvl(int4 GFlag, int4 Stage) {
  if (Stage == 0) return GFlag == 1 || GFlag == 2 ? 3 : 1;
  return GFlag;
}

int4 lvlgrd(int4, int4 Code) { return Code; }

// 20000 relaxed becomes 20000 - 20000 + 10000 = 10000.
int4 dftqwd(int4 IOp48, bool Relax) { return Relax ? IOp48 - digit(IOp48, 4) * 10000 + 10000 : IOp48; }

DFTQW dftqw(int4 Word) {
  DFTQW q;
  if (Word < 0 || Word - digit(Word, 4) * 10000 != 0 || digit(Word, 4) > 1) {
    q.Err = "IOp(48)=" + std::to_string(Word) + " is no density-functional setting of this build.";
    return q;
  }
  q.Relaxed = digit(Word, 4) == 1;
  return q;
}

}  // namespace mrv
