// Test helper: a molecule in /Mol/ and a basis set for it in /B/ (included
// by tests only).
#pragma once

#include <cstring>

#include "morvane/records.h"
#include "morvane/types.h"
#include "util/basis/basisset.h"

namespace mrv {

// /Mol/ cleared and set to the NAtoms atoms of atomic numbers Z at C (bohr,
// x, y, z of each atom in turn), then the basis set Name in /B/ with
// Cartesian d and f functions; returns NBasis.
inline int molbas(int NAtoms, const int4* Z, const double* C, const char* Name) {
  std::memset(&Mol, 0, sizeof Mol);
  Mol.NAtoms = NAtoms;
  for (int a = 0; a < NAtoms; ++a) {
    Mol.IAn[a] = Z[a];
    for (int k = 0; k < 3; ++k) Mol.C[a][k] = C[3 * a + k];
  }
  int pd = 1, pf = 1, n = 0;
  basisset(Name, 1, 1, pd, pf, n);
  return n;
}

}  // namespace mrv
