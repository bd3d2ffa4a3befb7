/*
 * Writes and reads the per-layer charges and multiplicities and the per-atom layer columns of a
 * layered model as one record. The header is two counts followed by the charge and multiplicity
 * arrays. Then come four integer columns and two real columns, taken in the same order on write
 * and read. On read, the length and the two counts are checked before any caller array is filled.
 */
#include "util/molecule/rdwron.h"

#include <algorithm>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {
// Ten integers for MaxLay 4: NAtoms, MaxLay, then the MaxLay charges and the MaxLay
// multiplicities.
constexpr int NHead = 2 + 2 * MaxLay;  // integers of the header
}

// Header words, four integer columns and two real columns; for 3 atoms 5 + 4 * 2 + 2 * 3 = 19
// words.
long lenlay(int NAtoms) { return intowp(NHead) + 4 * intowp(NAtoms) + 2L * NAtoms; }

void rdwron(int IOper, int IFile, int NAtoms, int4* IChgL, int4* MulL, int4* Layer, int4* IAnMod, int4* IAtMod,
            int4* LiAtom, real8* ACMod, real8* Distan) {
  // Checked first, since the buffer below and every column length are sized from NAtoms.
  if (NAtoms < 0 || NAtoms > MaxAtoms) mrverr("rdwron: bad number of atoms " + std::to_string(NAtoms) + ".");
  const wlen ni = intowp(NAtoms), nr = NAtoms;
  // Integer arrays go through a buffer of whole words, so that an odd count
  // never touches the integer after the caller's last entry.
  std::vector<int4> buf(2 * ni);
  auto wri = [&](const int4* A) {
    std::copy(A, A + NAtoms, buf.begin());
    fileio(1, IFile, ni, buf.data(), 0);
  };
  auto rdi = [&](int4* A) {
    fileio(2, IFile, ni, buf.data(), 0);
    std::copy(buf.begin(), buf.begin() + NAtoms, A);
  };
  // Zeroed so that a record too short for the header still fails the count test below.
  int4 head[NHead + 1] = {};  // one spare integer: intowp(NHead) words
  if (IOper == 1) {
    head[0] = NAtoms;
    head[1] = MaxLay;
    for (int k = 0; k < MaxLay; ++k) {
      head[2 + k] = IChgL[k];
      head[2 + MaxLay + k] = MulL[k];
    }
    // Called with the full record length before the header is written.
    conddf(IFile, lenlay(NAtoms));
    fileio(1, -IFile, intowp(NHead), head, 0);
    wri(Layer);
    wri(IAnMod);
    wri(IAtMod);
    wri(LiAtom);
    fileio(1, IFile, nr, ACMod, 0);
    fileio(1, IFile, nr, Distan, 0);
    return;
  }
  if (IOper != 2) mrverr("rdwron: bad operation " + std::to_string(IOper) + ".");
  // The header is read only when the record is long enough to hold it.
  const wlen len = itqry(IFile);
  if (len >= intowp(NHead)) fileio(2, -IFile, intowp(NHead), head, 0);
  if (len != lenlay(NAtoms) || head[0] != NAtoms || head[1] != MaxLay)
    mrverr("The layer data (file " + std::to_string(IRwLay) + ") do not belong to a molecule of " +
           std::to_string(NAtoms) + " atoms.");
  for (int k = 0; k < MaxLay; ++k) {
    IChgL[k] = head[2 + k];
    MulL[k] = head[2 + MaxLay + k];
  }
  // Same order as the writes above; rdi copies only NAtoms entries out of the word buffer, so the
  // caller's entry past the last atom is left alone.
  rdi(Layer);
  rdi(IAnMod);
  rdi(IAtMod);
  rdi(LiAtom);
  fileio(2, IFile, nr, ACMod, 0);
  fileio(2, IFile, nr, Distan, 0);
}

}  // namespace mrv
