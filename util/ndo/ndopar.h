// Parameters of the NDO semi-empirical methods (docs/ndo.md names the
// publications they come from).
#pragma once

#include "morvane/types.h"

namespace mrv {

// Method codes.
constexpr int4 NDOCndo2 = 1, NDOIndo2 = 2, NDOZin1 = 3, NDOZinS = 4;

// Electronvolts per hartree of the parameter tables.
constexpr real8 NDOEv = 27.21;

// Hartree per wavenumber (cm^-1), for the Slater-Condon parameters that
// the ZINDO/S tables give in cm^-1.
constexpr real8 NDOCm = 1.0 / 219474.6313632;

// One element of one method.  Zeta: the Slater exponent of the valence s
// and p functions (bohr^-1); EnS, EnP: the electronegativities 1/2(I + A)
// of s and p (eV; for ZINDO/S the valence-state ionisation potentials
// I_s, I_p); Beta0: the bonding parameter (eV); G1sp, F2pp: the one-centre
// Slater-Condon parameters (hartree; INDO/2 and ZINDO/S, 0 for CNDO/2).
struct NDOPar {
  real8 Zeta = 0.0, EnS = 0.0, EnP = 0.0, Beta0 = 0.0, G1sp = 0.0, F2pp = 0.0;
};

// The method's name ("CNDO/2", "INDO/2", "ZINDO/1", "ZINDO/S"); "" for a
// code outside 1 to 4.
const char* ndoname(int4 IXNDO);

// The parameters of element Z in method IXNDO; nullptr when the method has
// none for it.
const NDOPar* ndopar(int4 IXNDO, int4 Z);

// The element table of the ZINDO/S gamma step: table K (1 to 3) of element
// Z (eV; 0 outside 1 to 48 and where the table has no value).  Table 1 is
// the one-centre Coulomb integral F0 (gamma_AA) of the s and p functions,
// tables 2 and 3 those between s/p and d (F0sd) and among d (F0dd).
real8 zdogtb(int4 Z, int4 K);

// Principal quantum number of the valence shell, the valence functions
// (1 s; 4 s, p; 9 s, p, d) and the core charge (valence electrons of the
// neutral atom) of element Z (1 to 48).
int4 ndonq(int4 Z);
int4 ndonbf(int4 Z);
int4 ndocrq(int4 Z);

}  // namespace mrv
