// The second-order (CIS-MP2) correction of a CI-singles state: the doubles
// and triples that the state reaches through the Hamiltonian, with
// Moller-Plesset denominators shifted by the state's excitation energy,
// over spin orbitals from integrals transformed here.
#pragma once

#include <array>

#include "morvane/records.h"

namespace mrv {

struct CISOrb;

// The parts of the correction of the state X (alpha part, then beta part,
// as the solver leaves it, normalised) with excitation energy Omega over
// the window's orbitals O:
//   E2D = -sum over doubles u of |<u|H|X>|^2 / (D(u) - Omega),
//   E2T the same over triples, D(u) the orbital-energy difference of u,
// and the ground state's second-order energy E2G = -sum over doubles of
// |<u|H|0>|^2 / D(u).  Eri: every AO two-electron integral (N^4, interi).
struct CISMP2 {
  real8 E2D = 0.0, E2T = 0.0, E2G = 0.0;
};
CISMP2 cismp2e(const CISOrb& O, const real8* X, real8 Omega, const real8* Eri);

// The link's step after the report of the <AA,BB> block: the banner, the
// checks, the correction of the requested root (its vector Vec, spin code
// StSpin, E501 words 25 and 32 its total and the reference energy) and
// the report lines; E501 word 22 and 43 get E(CIS-MP2).  IOp23 is the
// link's option (-1 refused for a closed shell), IRoot the root, IOpCl
// the reference, ConvA and ConvB the eV and nm conversions, MaxW the words
// the integrals may take.
void cismp2(int4 IOp23, int4 IRoot, int4 IOpCl, int4 StSpin, const CISOrb& O, const real8* Vec, real8 ConvA,
            real8 ConvB, std::array<real8, 47>& E501, long MaxW);

}  // namespace mrv
