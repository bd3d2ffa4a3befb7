/*
 * Builds the log text for a dipole moment and a polarizability: a heading naming Whose, then the
 * values formatted by snprintf into a fixed buffer and appended as lines.
 */
#include "util/print/elprop.h"

#include <cmath>
#include <cstdio>

namespace mrv {

std::string diplin(std::string_view Whose, const real8* D) {
  char v[128];
  // Tot is the length of D[0..2], computed here.
  std::snprintf(v, sizeof v, "   X=%15.8f   Y=%15.8f   Z=%15.8f   Tot=%15.8f\n", D[0], D[1], D[2],
                std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]));
  return " Dipole moment of the " + std::string(Whose) + " (atomic units, e*bohr), in the input orientation:\n" + v;
}

std::string pollin(std::string_view Whose, const real8* A) {
  char v[160];
  std::snprintf(v, sizeof v, "   xx=%15.8f yx=%15.8f yy=%15.8f\n   zx=%15.8f zy=%15.8f zz=%15.8f\n", A[0], A[1], A[2],
                A[3], A[4], A[5]);
  return " Polarizability of the " + std::string(Whose) + " (bohr**3), in the input orientation:\n" + v;
}

}  // namespace mrv
