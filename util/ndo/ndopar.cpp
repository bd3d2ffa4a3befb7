#include "ndopar.h"

namespace mrv {

namespace {

// CNDO/2 (H, Li-F): Slater exponents by Slater's rules (1.2 for H),
// electronegativities and bonding parameters of Pople and Segal (1966).
constexpr NDOPar Cndo2[10] = {
    {},
    {1.200, 7.176, 0.0, -9.0},      // H
    {},                             // He
    {0.650, 3.106, 1.258, -9.0},    // Li
    {0.975, 5.946, 2.563, -13.0},   // Be
    {1.300, 9.594, 4.001, -17.0},   // B
    {1.625, 14.051, 5.572, -21.0},  // C
    {1.950, 19.316, 7.275, -25.0},  // N
    {2.275, 25.390, 9.111, -31.0},  // O
    {2.600, 32.272, 11.080, -39.0}  // F
};

// INDO/2 (H, Li-F): as CNDO/2, with the Slater-Condon parameters G1 and F2
// of Pople, Beveridge and Dobosh (1967), in hartree.
constexpr NDOPar Indo2[10] = {{},
                              {1.200, 7.176, 0.0, -9.0, 0.0, 0.0},
                              {},
                              {0.650, 3.106, 1.258, -9.0, 0.092012, 0.049865},
                              {0.975, 5.946, 2.563, -13.0, 0.140700, 0.089125},
                              {1.300, 9.594, 4.001, -17.0, 0.199265, 0.130410},
                              {1.625, 14.051, 5.572, -21.0, 0.267708, 0.173720},
                              {1.950, 19.316, 7.275, -25.0, 0.346029, 0.219055},
                              {2.275, 25.390, 9.111, -31.0, 0.434230, 0.266415},
                              {2.600, 32.272, 11.080, -39.0, 0.532305, 0.315800}};

}  // namespace

const char* ndoname(int4 IXNDO) {
  switch (IXNDO) {
    case NDOCndo2:
      return "CNDO/2";
    case NDOIndo2:
      return "INDO/2";
    case NDOZin1:
      return "ZINDO/1";
    case NDOZinS:
      return "ZINDO/S";
    default:
      return "";
  }
}

const NDOPar* ndopar(int4 IXNDO, int4 Z) {
  const NDOPar* t = IXNDO == NDOCndo2 ? Cndo2 : IXNDO == NDOIndo2 ? Indo2 : nullptr;
  if (!t || Z < 1 || Z > 9 || t[Z].Zeta == 0.0) return nullptr;
  return &t[Z];
}

int4 ndonq(int4 Z) { return Z <= 2 ? 1 : Z <= 10 ? 2 : Z <= 18 ? 3 : Z <= 36 ? 4 : 5; }

int4 ndonbf(int4 Z) { return Z <= 2 ? 1 : Z <= 18 ? 4 : 9; }

int4 ndocrq(int4 Z) {
  if (Z <= 2) return Z;
  if (Z <= 10) return Z - 2;
  if (Z <= 18) return Z - 10;
  if (Z <= 36) return Z <= 30 ? Z - 18 : Z - 28;
  return Z <= 48 ? Z - 36 : Z - 46;
}

}  // namespace mrv
