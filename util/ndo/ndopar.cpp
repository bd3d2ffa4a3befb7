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

// ZINDO/S.  H, C, N, O, S of Ridley and Zerner (1973): exponents as CNDO/2
// for H to O, 1.925 for S (not Slater's rule); valence-state ionisation
// potentials of s and p; one beta for s and p; G1sp and F2pp from atomic
// spectra, in cm^-1; each value confirmed by the energies of an
// independent program.  F, Mg, Cl and Sc to Zn: the electronvolt table of
// the transition-metal formalism of Bacon and Zerner (1979) as an open
// program carries it (s and p on one exponent, 4s and 4p of the metals;
// double-zeta 3d; ionisation potentials of the two configurations d^(n-2)
// s^2 and d^(n-1) s^1 with their weights; zinc on s and p only).  The
// choice per element and the checks are in docs/ndo.md.
constexpr NDOPar ZinS[31] = {
    {},
    {1.200, 13.06, 0.0, -12.0},                                                                              // H
    {},                                                                                                      // He
    {},                                                                                                      // Li
    {},                                                                                                      // Be
    {},                                                                                                      // B
    {1.625, 19.84, 10.93, -17.0, 55635 * NDOCm, 36375 * NDOCm},                                              // C
    {1.950, 25.69, 14.05, -26.0, 72255 * NDOCm, 52100 * NDOCm},                                              // N
    {2.275, 32.90, 17.28, -34.0, 95298 * NDOCm, 55675 * NDOCm},                                              // O
    {.Zeta = 2.6, .EnS = 40.14, .EnP = 18.61, .Beta0 = -44, .Sc = {8.593198, 14.484415, 0, 0, 0, 0, 0, 0}},  // F
    {},                                                                                                      // Ne
    {},                                                                                                      // Na
    {.Zeta = 1.103, .EnS = 8.11, .EnP = 4.55, .Beta0 = -6, .Sc = {3.273174, 2.476454, 0, 0, 0, 0, 0, 0}},    // Mg
    {},                                                                                                      // Al
    {},                                                                                                      // Si
    {},                                                                                                      // P
    {1.925, 21.11, 12.39, -15.0, 24807 * NDOCm, 36600 * NDOCm},                                              // S
    {.Zeta = 2.13, .EnS = 25.29, .EnP = 13.93, .Beta0 = -11, .Sc = {6.447161, 8.802854, 0, 0, 0, 0, 0, 0}},  // Cl
    {},                                                                                                      // Ar
    {},                                                                                                      // K
    {},                                                                                                      // Ca
    {.Zeta = 1.23,
     .EnS = 6.72,
     .EnP = 4.2,
     .Beta0 = -1,
     .Sc = {0.619919, 1.500205, 1.363822, 3.657524, 1.810164, 0.700509, 0.727785, 0.274004},
     .ZetaD = {4.2224, 1.7465},
     .CD = {0.35922, 0.76601},
     .BetaD = -18,
     .EnD = 8.16,
     .W2 = 0.0601,
     .EnS2 = 5.83,
     .EnP2 = 3.43,
     .EnD2 = 4.85},  // Sc
    {.Zeta = 1.3,
     .EnS = 7.28,
     .EnP = 4.48,
     .Beta0 = -1,
     .Sc = {0.681911, 1.624189, 1.698579, 5.566875, 3.682321, 0.907562, 0.7687, 1.277034},
     .ZetaD = {4.67, 1.986},
     .CD = {0.36461, 0.75561},
     .BetaD = -19,
     .EnD = 9.07,
     .W2 = 0.0931,
     .EnS2 = 6.34,
     .EnP2 = 3.75,
     .EnD2 = 5.93},  // Ti
    {.Zeta = 1.3,
     .EnS = 7.73,
     .EnP = 4.77,
     .Beta0 = -1,
     .Sc = {0.743903, 1.872156, 1.388619, 6.29838, 4.389029, 0.642236, 0.773659, 0.212012},
     .ZetaD = {5.052, 2.173},
     .CD = {0.37378, 0.74564},
     .BetaD = -20,
     .EnD = 9.89,
     .W2 = 0.1605,
     .EnS2 = 6.71,
     .EnP2 = 3.95,
     .EnD2 = 6.77},  // V
    {.Zeta = 1.32,
     .EnS = 8.07,
     .EnP = 5.04,
     .Beta0 = -1,
     .Sc = {0.805895, 1.785368, 1.413416, 7.872975, 4.562606, 0.69183, 0.647196, 0.036823},
     .ZetaD = {5.138, 2.077},
     .CD = {0.40714, 0.73242},
     .BetaD = -21,
     .EnD = 10.66,
     .W2 = 0.2948,
     .EnS2 = 6.97,
     .EnP2 = 4.06,
     .EnD2 = 7.43},  // Cr
    {.Zeta = 1.36,
     .EnS = 8.35,
     .EnP = 5.27,
     .Beta0 = -1,
     .Sc = {0.867887, 2.343295, 0.993111, 8.182935, 4.698988, 0.15374, 0.757541, 0.6162},
     .ZetaD = {5.767, 2.51},
     .CD = {0.38984, 0.72965},
     .BetaD = -22,
     .EnD = 11.45,
     .W2 = 0.3348,
     .EnS2 = 7.15,
     .EnP2 = 4.1,
     .EnD2 = 7.99},  // Mn
    {.Zeta = 1.37,
     .EnS = 8.57,
     .EnP = 5.42,
     .Beta0 = -1,
     .Sc = {0.929879, 2.020937, 0.622399, 7.563016, 4.76098, 0.30376, 0.823253, 0.436423},
     .ZetaD = {6.068, 2.618},
     .CD = {0.40379, 0.71984},
     .BetaD = -23,
     .EnD = 12.31,
     .W2 = 0.6857,
     .EnS2 = 7.27,
     .EnP2 = 4.08,
     .EnD2 = 8.53},  // Fe
    {.Zeta = 1.423,
     .EnS = 8.76,
     .EnP = 5.48,
     .Beta0 = -1,
     .Sc = {0.991871, 2.814434, 0.779859, 7.996959, 5.963624, 0.393029, 0.786058, 0.280204},
     .ZetaD = {6.386, 2.745},
     .CD = {0.41333, 0.71262},
     .BetaD = -31,
     .EnD = 13.3,
     .W2 = 0.7935,
     .EnS2 = 7.38,
     .EnP2 = 4.02,
     .EnD2 = 9.1},  // Co
    {.Zeta = 1.473,
     .EnS = 8.94,
     .EnP = 5.41,
     .Beta0 = -1,
     .Sc = {1.053863, 2.405287, 0.750102, 9.893912, 6.60834, 0.373191, 0.830692, 0.402948},
     .ZetaD = {6.706, 2.874},
     .CD = {0.4212, 0.70658},
     .BetaD = -35,
     .EnD = 14.46,
     .W2 = 0.8579,
     .EnS2 = 7.51,
     .EnP2 = 3.93,
     .EnD2 = 9.79},  // Ni
    {.Zeta = 1.482,
     .EnS = 9.13,
     .EnP = 5.18,
     .Beta0 = -1,
     .Sc = {1.115855, 2.566466, 1.326627, 10.660133, 7.186725, 0.696789, 0.552968, 0.859208},
     .ZetaD = {6.795, 2.765},
     .CD = {0.44729, 0.69683},
     .BetaD = -40,
     .EnD = 15.87,
     .W2 = 0.9044,
     .EnS2 = 7.69,
     .EnP2 = 3.84,
     .EnD2 = 10.67},                                                                                        // Cu
    {.Zeta = 1.509, .EnS = 9.36, .EnP = 4.77, .Beta0 = -10, .Sc = {1.177847, 2.529271, 0, 0, 0, 0, 0, 0}},  // Zn
};

// The gamma step's element table (eV): Z, F0, F0sd, F0dd.
struct GTab {
  int4 z;
  real8 t[3];
};
constexpr GTab ZdoGTab[] = {{1, {12.85, 0, 0}},        {6, {11.11, 0, 0}},        {7, {12.01, 0, 0}},
                            {8, {13.00, 0, 0}},        {9, {14.00, 0, 0}},        {12, {4.79, 0, 0}},
                            {16, {10.09, 0, 0}},       {17, {11.25, 0, 0}},       {21, {3.89, 4.71, 7.02}},
                            {22, {4.50, 5.38, 7.98}},  {23, {5.07, 6.01, 8.91}},  {24, {5.60, 6.60, 9.81}},
                            {25, {6.09, 7.16, 10.68}}, {26, {6.54, 7.68, 11.52}}, {27, {6.96, 8.16, 12.32}},
                            {28, {7.34, 8.61, 13.10}}, {29, {7.68, 9.01, 13.84}}, {30, {7.98, 0, 0}}};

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
  if (IXNDO == NDOZinS) t = ZinS, n = 31;
  if (!t || Z < 1 || Z >= n || t[Z].Zeta == 0.0) return nullptr;
  return &t[Z];
}

void zdosc(const NDOPar& P, real8 EvHar, real8 SC[8]) {
  for (int4 k = 0; k < 8; ++k) SC[k] = P.Sc[k] / EvHar;
  // The elements whose table is in cm^-1 hold G1sp and F2pp in hartree.
  SC[0] += P.F2pp;
  SC[1] += P.G1sp;
}

int4 ndonq(int4 Z) { return Z <= 2 ? 1 : Z <= 10 ? 2 : Z <= 18 ? 3 : Z <= 36 ? 4 : 5; }

int4 ndonbf(int4 Z) { return Z <= 2 ? 1 : Z <= 18 || Z == 30 || Z == 48 ? 4 : 9; }

int4 ndocrq(int4 Z) {
  if (Z <= 2) return Z;
  if (Z <= 10) return Z - 2;
  if (Z <= 18) return Z - 10;
  if (Z == 30 || Z == 48) return 2;
  if (Z <= 36) return Z <= 30 ? Z - 18 : Z - 28;
  return Z <= 48 ? Z - 36 : Z - 46;
}

}  // namespace mrv
