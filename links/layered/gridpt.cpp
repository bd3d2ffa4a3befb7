/*
 * Saves the records listed in IRwGrdL into one internal file per grid point and copies them back
 * on a restore. GridPt mode 1 writes a header of record lengths, then each record that exists, in
 * list order. Mode 2 reads those lengths through gplens, copies each saved record back and deletes
 * any listed record the save lacked. Switches are stored before a save and reloaded after a
 * restore, and the step's SCF non-convergence flag survives the reload.
 */
#include "gridpt.h"

#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"

namespace mrv {

void gplens(int K, int4* Lengths) {
  std::vector<int4> head(2 * intowp(NGrdRec), 0);
  const int f = IRwLay + K;
  // An absent or short file leaves the zero-filled header in place, so every length reads as 0.
  if (itqry(f) >= intowp(NGrdRec)) fileio(2, -f, intowp(NGrdRec), head.data(), 0);
  for (int i = 0; i < NGrdRec; ++i) Lengths[i] = head[i];
}

void GridPt(int Mode, int K, int4* Lengths) {
  if (K < 1 || K > 9) mrverr("Grid point " + std::to_string(K) + " does not exist (1 to 9).");
  const int f = IRwLay + K;
  const wlen nhead = intowp(NGrdRec);
  std::vector<real8> buf;
  if (Mode == 1) {
    ilsw(5, IRwSw, 0);
    std::vector<int4> head(2 * nhead, 0);
    wlen total = nhead;
    for (int i = 0; i < NGrdRec; ++i) {
      const wlen len = IRwGrdL[i] == 0 ? 0 : itqry(IRwGrdL[i]);
      // Lengths are kept as int4, so a longer record could not be stored.
      if (len > 0x7fffffff) mrverr("Record " + std::to_string(IRwGrdL[i]) + " is too long for a grid point.");
      head[i] = static_cast<int4>(len);
      total += len;
    }
    // The total is the header plus every record, in words.
    conddf(f, total);
    fileio(1, -f, nhead, head.data(), 0);
    for (int i = 0; i < NGrdRec; ++i) {
      Lengths[i] = head[i];
      // A record that is absent or empty at the save takes no space after the header.
      if (head[i] <= 0) continue;
      buf.resize(head[i]);
      xread(IRwGrdL[i], buf.data(), head[i]);
      fileio(1, f, static_cast<wlen>(head[i]), buf.data(), 0);
    }
    return;
  }
  if (Mode != 2) mrverr("GridPt: bad mode " + std::to_string(Mode) + ".");
  if (itqry(f) < nhead)
    mrverr("Grid point " + std::to_string(K) + " (file " + std::to_string(f) + ") was never saved.");
  gplens(K, Lengths);
  fileio(2, -f, 0, buf.data(), nhead);
  for (int i = 0; i < NGrdRec; ++i) {
    const int r = IRwGrdL[i];
    if (r == 0) continue;
    if (Lengths[i] > 0) {
      buf.resize(Lengths[i]);
      fileio(2, f, static_cast<wlen>(Lengths[i]), buf.data(), 0);
      xwrite(r, buf.data(), Lengths[i]);
    } else if (itqry(r) > 0) {
      fileio(5, r, 0, nullptr, 0);
    }
  }
  // Switch 9 (an SCF of the job step did not converge, util/rwf/scfunc.h)
  // belongs to the step, not to the grid point: it outlives the reload.
  const bool unc = stepunc();
  ilsw(6, IRwSw, 0);
  if (unc) setunc();
}

}  // namespace mrv
