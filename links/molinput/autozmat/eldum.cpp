// eldum: the dummy centres removed.
#include "eldum.h"

#include <cstdio>
#include <vector>

#include "util/base/errend.h"
#include "util/print/fmtnum.h"

namespace mrv {

int eldum(int4 IPrint, int NCen, const int4* Keep, int4* IAnZ, real8* C, int4* IZ1, int4* Map, bool DoConn, int MxBond,
          int4* NBond, int4* IBond) {
  // The new numbers first, so that a reference to a later centre finds
  // its centre's.
  int nkeep = 0;
  // Keep -1 has its low bit set and 0 does not; kept centres are numbered from 1 in order, so {-1,
  // 0, -1, -1} gives Map {1, 0, 2, 3}.
  for (int i = 0; i < NCen; ++i) Map[i] = (Keep[i] & 1) ? ++nkeep : 0;

  for (int i = 0; i < NCen; ++i) {
    if (Map[i] == 0) {
      if (IPrint > 1) std::printf(" Atom number%s deleted.\n", fmtI(i + 1, 3).c_str());
      continue;
    }
    const int j = Map[i] - 1;
    const int4 ref = IZ1[i];
    int4 nref = 0;
    if (j == 0) {
      nref = 1;
    } else if (ref >= 1 && ref <= NCen) {
      nref = Map[ref - 1];
      if (nref == 0) {
        std::printf(" Non-terminal atom number%s deleted.\n", fmtI(ref, 3).c_str());
        lnk1e(0);
      }
    }
    // The move is done in place: j never exceeds i, so every write lands on a centre already read.
    IAnZ[j] = IAnZ[i];
    for (int x = 0; x < 3; ++x) C[3 * j + x] = C[3 * i + x];
    IZ1[j] = nref;
  }

  if (DoConn) {
    // Row i is gathered here before row j is written, because j can equal i.
    std::vector<int4> row(MxBond);
    for (int i = 0; i < NCen; ++i) {
      if (Map[i] == 0) continue;
      const int j = Map[i] - 1;
      int n = 0;
      for (int k = 0; k < NBond[i]; ++k) {
        const int4 p = IBond[i * MxBond + k];
        if (p >= 1 && p <= NCen && Map[p - 1] > 0) row[n++] = Map[p - 1];
      }
      for (int k = 0; k < n; ++k) IBond[j * MxBond + k] = row[k];
      NBond[j] = n;
    }
  }
  return nkeep;
}

}  // namespace mrv
