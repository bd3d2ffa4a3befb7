/*
 * Checks a molecule record read back from a checkpoint. molbad returns the first fault it finds as
 * a sentence, testing in turn the atom count, atomic numbers, finite coordinates and nuclear
 * charges, atoms at one place (via closep), and the electron and basis-function counts. molchk
 * prints that sentence with the record number and ends the link through mrverr; an empty sentence
 * lets it return.
 */
#include "util/molecule/molchk.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "util/base/errend.h"
#include "util/molecule/elements.h"
#include "util/molecule/gencon.h"

namespace mrv {

namespace {

std::string atoms(int n) { return std::to_string(n) + " atoms."; }

}  // namespace

std::string molbad(const MolRec& M) {
  const int n = M.NAtoms;
  if (n < 1 || n > MaxAtoms) return atoms(n);
  for (int i = 0; i < n; ++i)
    if (M.IAn[i] < 0 || M.IAn[i] > MaxElem)
      return "atom " + std::to_string(i + 1) + " has atomic number " + std::to_string(M.IAn[i]) + ".";
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(M.C[i][k])) {
        // %g prints a non-finite value as its text (nan, inf and so on), so the sentence names the
        // value found.
        char v[40];
        std::snprintf(v, sizeof v, "%g", M.C[i][k]);
        return "atom " + std::to_string(i + 1) + " has the coordinate " + "xyz"[k] + " = " + v + ".";
      }
    if (!std::isfinite(M.AtmChg[i])) return "atom " + std::to_string(i + 1) + " has a nuclear charge that is no number.";
  }
  int a = 0, b = 0;
  // This runs only once every coordinate is finite, and it reports the first pair in closep's
  // order.
  if (closep(n, &M.C[0][0], SamePl, a, b))
    return "atoms " + std::to_string(a) + " and " + std::to_string(b) + " are at the same place.";
  // The counts the later links keep beside the atoms: the electrons by
  // spin (0 until the basis step sets them) and the basis functions in use.
  if (M.NAE < 0 || M.NBE < 0 || M.NE != M.NAE + M.NBE)
    return std::to_string(M.NE) + " electrons, " + std::to_string(M.NAE) + " alpha and " + std::to_string(M.NBE) +
           " beta.";
  if (M.NBasis < 0 || M.NBsUse < 0 || M.NBsUse > M.NBasis)
    return std::to_string(M.NBasis) + " basis functions, " + std::to_string(M.NBsUse) + " of them in use.";
  return {};
}

void molchk(const MolRec& M, int Rec) {
  // This repeats molbad's count check, so an out-of-range count ends with its own message and no
  // record line.
  if (M.NAtoms < 1 || M.NAtoms > MaxAtoms)
    mrverr("The molecule on the checkpoint file has " + std::to_string(M.NAtoms) + " atoms.");
  const std::string bad = molbad(M);
  if (bad.empty()) return;
  std::printf(" Checkpoint file %d (the molecule): %s\n", Rec, bad.c_str());
  mrverr("The molecule on the checkpoint file is damaged.");
}

}  // namespace mrv
