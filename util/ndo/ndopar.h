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
// I_s, I_p); Beta0: the bonding parameter (eV; ZINDO/S: of the s and p
// functions); G1sp, F2pp: the one-centre Slater-Condon parameters
// (hartree; INDO/2 and the ZINDO/S elements H, C, N, O, S, 0 for CNDO/2).
//
// ZINDO/S elements whose table is in electronvolts (all but H, C, N, O, S)
// carry instead:
//   Sc: the Slater-Condon parameters F2pp, G1sp, F2pd, F2dd, F4dd, G1pd,
//       G2sd, G3pd (eV; the F^k and G^k of atomic spectra, which the
//       one-centre integrals divide by 25, 3, 35, 49, 441, 15, 5, 245);
//   ZetaD, CD: the d function, CD[0] chi(d, ZetaD[0]) + CD[1] chi(d,
//       ZetaD[1]) of two normalised Slater functions (0 without d);
//   BetaD: the bonding parameter of the d functions (eV);
//   EnD: I_d; EnS, EnP, EnD belong to the configuration d^(n-2) s^2
//       (main group s^2 p^(n-2)), EnS2, EnP2, EnD2 to d^(n-1) s^1 and EnD3
//       to d^n s^0, n the core charge; W1, W2, W3 are the weights of the
//       three configurations in the averaged core integrals (as tabulated:
//       they need not add up to 1 exactly).
struct NDOPar {
  real8 Zeta = 0.0, EnS = 0.0, EnP = 0.0, Beta0 = 0.0, G1sp = 0.0, F2pp = 0.0;
  real8 Sc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  real8 ZetaD[2] = {0, 0}, CD[2] = {0, 0};
  real8 BetaD = 0.0, EnD = 0.0, W1 = 0.0, W2 = 0.0, EnS2 = 0.0, EnP2 = 0.0, EnD2 = 0.0, W3 = 0.0, EnD3 = 0.0;
};

// The method's name ("CNDO/2", "INDO/2", "ZINDO/1", "ZINDO/S"); "" for a
// code outside 1 to 4.
const char* ndoname(int4 IXNDO);

// The parameters of element Z in method IXNDO; nullptr when the method has
// none for it.
const NDOPar* ndopar(int4 IXNDO, int4 Z);

// The element table of the ZINDO/S gamma step: table K (1 to 3) of element
// Z (eV; 0 where the table has no value).  Table 1 is
// the one-centre Coulomb integral F0 (gamma_AA) of the s and p functions,
// tables 2 and 3 those between s/p and d (F0sd) and among d (F0dd).
real8 zdogtb(int4 Z, int4 K);

// The eight Slater-Condon parameters of ZINDO/S element P in hartree, in
// the order of zdo1c: F2pp, G1sp, F2pd, F2dd, F4dd, G1pd, G2sd, G3pd (the
// electronvolt ones divided by EvHar).
void zdosc(const NDOPar& P, real8 EvHar, real8 SC[8]);

// Principal quantum number of the valence s and p shell (that of the d
// shell is one less), the valence functions (1 s; 4 s, p; 9 s, p, d) and
// the core charge (valence electrons of the neutral atom) of element Z (1
// to 86).  d functions belong to the elements of groups 2 to 11 from K on
// (Ca to Cu, Sr to Ag, Ba to Au); K, Rb and Cs, and zinc to krypton and
// their heavier kin, carry s and p only, the filled d shell of the last in
// the core (zinc: 4 functions, core charge 2).
int4 ndonq(int4 Z);
int4 ndonbf(int4 Z);
int4 ndocrq(int4 Z);

}  // namespace mrv
