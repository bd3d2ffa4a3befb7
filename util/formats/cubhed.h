// Cube files: the header of a grid of values over a molecule.
//
// On a formatted unit the header has the common text layout that chemistry
// programs exchange: two title lines; the number of atoms (negative for a
// file of orbital values) and the origin; for each axis the number of
// points and the step vector; one line per atom with its atomic number,
// nuclear charge and coordinates; for an orbital file the number of
// orbitals followed by their numbers.  Lengths are in bohr.  On an
// unformatted unit the same fields come as records, one per line of the
// text layout.  The grid values follow the header: for each point of axis 1
// and, inside, of axis 2, one record of the N3 * NVal values along axis 3.
#pragma once

#include <string>
#include <vector>

namespace mrv {

constexpr int LCubTt = 80;  // length of a title

struct CubHdr {
  std::string Title1, Title2;  // at most LCubTt characters each
  int NAtoms = 0;
  int N1 = 0, N2 = 0, N3 = 0;                 // grid points along the three axes
  double Org[3] = {};                         // the grid point (1, 1, 1)
  double T1[3] = {}, T2[3] = {}, T3[3] = {};  // step vectors
  std::vector<int> IAn;                       // atomic numbers
  std::vector<double> Chg;                    // nuclear charges
  std::vector<double> C;                      // coordinates, x, y, z per atom
  bool LMO = false;                           // the file holds orbital values
  int NVal = 1;                               // values per grid point (the orbitals of an orbital file)
  std::vector<int> MOs;                       // the orbitals of an orbital file
};

// Reads the header from unit |IUnit|: formatted when IUnit is negative,
// unformatted when positive.  A header that is malformed, holds more than
// the suite's 20000 atoms, or gives its lengths in angstrom (negative point
// counts) ends the program with a message.
void rdcubh(int IUnit, CubHdr& H);
// Writes the header to unit |IUnit| (the sign as for rdcubh).  For an
// orbital file the orbital list is H.MOs; H.NVal is not written separately.
void cubhed(int IUnit, const CubHdr& H);

}  // namespace mrv
