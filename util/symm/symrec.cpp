/*
 * Stores a SymRec and its int4 atom maps in internal file IRwSym as real8 words: the record fills
 * the first SymWords words and the maps follow, two to a word.
 */
#include "util/symm/symrec.h"

#include <cstring>

#include "util/rwf/rwfile.h"

namespace mrv {

void wrsym(const SymRec& R, const std::vector<int4>& IEqv) {
  // Rounded up so an odd count still fits: 5 maps take 3 words.
  const wlen lmap = (static_cast<wlen>(IEqv.size()) + 1) / 2;
  std::vector<real8> buf(SymWords + lmap, 0.0);
  std::memcpy(buf.data(), &R, sizeof R);
  std::memcpy(buf.data() + SymWords, IEqv.data(), IEqv.size() * sizeof(int4));
  xwrite(IRwSym, buf.data(), static_cast<wlen>(buf.size()));
}

bool rdsym(SymRec& R, std::vector<int4>& IEqv) {
  const wlen len = itqry(IRwSym);
  if (len < SymWords) return false;
  std::vector<real8> buf(len);
  xread(IRwSym, buf.data(), len);
  std::memcpy(&R, buf.data(), sizeof R);
  const wlen nmap = static_cast<wlen>(R.NAtoms) * R.NOp;
  // The stored map words must equal what NAtoms times NOp needs, else the record is refused as
  // another layout.
  if (R.NAtoms < 0 || R.NOp < 1 || R.NOp > 120 || (nmap + 1) / 2 != len - SymWords) return false;
  IEqv.assign(nmap, 0);
  std::memcpy(IEqv.data(), buf.data() + SymWords, nmap * sizeof(int4));
  return true;
}

}  // namespace mrv
