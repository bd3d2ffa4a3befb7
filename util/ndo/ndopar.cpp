#include "ndopar.h"

namespace mrv {

namespace {

// CNDO/2: H and Li-F of Pople and Segal (1966), Na-Cl of Santry and Segal
// (1967) on the s, p basis (no 3d functions).  Slater exponents by Slater's
// rules (1.2 for H).
constexpr NDOPar Cndo2[18] = {
    {},
    {1.200, 7.176, 0.0, -9.0},                     // H
    {},                                            // He
    {0.650, 3.106, 1.258, -9.0},                   // Li
    {0.975, 5.946, 2.563, -13.0},                  // Be
    {1.300, 9.594, 4.001, -17.0},                  // B
    {1.625, 14.051, 5.572, -21.0},                 // C
    {1.950, 19.316, 7.275, -25.0},                 // N
    {2.275, 25.390, 9.111, -31.0},                 // O
    {2.600, 32.272, 11.080, -39.0},                // F
    {},                                            // Ne
    {(11.0 - 8.80) / 3, 2.804, 1.302, -7.720},     // Na
    {(12.0 - 9.15) / 3, 5.125, 2.052, -9.447},     // Mg
    {(13.0 - 9.50) / 3, 7.771, 2.995, -11.301},    // Al
    {(14.0 - 9.85) / 3, 10.033, 4.133, -13.065},   // Si
    {(15.0 - 10.20) / 3, 14.033, 5.464, -15.070},  // P
    {(16.0 - 10.55) / 3, 17.650, 6.989, -18.150},  // S
    {(17.0 - 10.90) / 3, 21.591, 8.708, -22.330},  // Cl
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

// ZINDO/S (H, C, N, O, S) of Ridley and Zerner (1973): exponents as CNDO/2
// for H to O, 1.925 for S (not Slater's rule);
// valence-state ionisation potentials of s and p; one beta for s and p;
// G1sp and F2pp from atomic spectra, in cm^-1.  Each value is confirmed by
// the energies of an independent program (docs/ndo.md).
constexpr NDOPar ZinS[17] = {{},
                             {1.200, 13.06, 0.0, -12.0},
                             {},
                             {},
                             {},
                             {},
                             {1.625, 19.84, 10.93, -17.0, 55635 * NDOCm, 36375 * NDOCm},
                             {1.950, 25.69, 14.05, -26.0, 72255 * NDOCm, 52100 * NDOCm},
                             {2.275, 32.90, 17.28, -34.0, 95298 * NDOCm, 55675 * NDOCm},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {},
                             {1.925, 21.11, 12.39, -15.0, 24807 * NDOCm, 36600 * NDOCm}};

// The gamma step's element table (eV): Z, F0, F0sd, F0dd.
struct GTab {
  int4 z;
  real8 t[3];
};
constexpr GTab ZdoGTab[] = {{1, {12.85, 0, 0}},        {6, {11.11, 0, 0}},        {7, {12.01, 0, 0}},
                            {8, {13.00, 0, 0}},        {9, {14.00, 0, 0}},        {12, {4.79, 0, 0}},
                            {16, {10.09, 0, 0}},       {21, {3.89, 4.71, 7.02}},  {22, {4.50, 5.38, 7.98}},
                            {23, {5.07, 6.01, 8.91}},  {24, {5.60, 6.60, 9.81}},  {25, {6.09, 7.16, 10.68}},
                            {26, {6.54, 7.68, 11.52}}, {27, {6.96, 8.16, 12.32}}, {28, {7.34, 8.61, 13.10}},
                            {29, {7.68, 9.01, 13.84}}, {30, {7.98, 0, 0}}};

}  // namespace

real8 zdogtb(int4 Z, int4 K) {
  if (K < 1 || K > 3) return 0.0;
  for (const GTab& g : ZdoGTab)
    if (g.z == Z) return g.t[K - 1];
  return 0.0;
}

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
  const NDOPar* t = nullptr;
  int4 n = 0;
  if (IXNDO == NDOCndo2) t = Cndo2, n = 18;
  if (IXNDO == NDOIndo2) t = Indo2, n = 10;
  if (IXNDO == NDOZinS) t = ZinS, n = 17;
  if (!t || Z < 1 || Z >= n || t[Z].Zeta == 0.0) return nullptr;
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
