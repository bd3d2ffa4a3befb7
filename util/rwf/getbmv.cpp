/*
 * Reads a 1-based word range of an internal file only when its record is long enough.
 */
#include "util/rwf/getbmv.h"

#include "util/rwf/rwfile.h"

namespace mrv {

bool getbmv(int IFile, long IFirst, long N, real8* V) {
  if (IFirst < 1 || N <= 0 || itqry(IFile) < IFirst - 1 + N) return false;
  fileio(2, -IFile, static_cast<wlen>(N), V, IFirst - 1);
  return true;
}

}  // namespace mrv
