// Two-electron integrals over s, p and d shells for the Coulomb and
// exchange builds of the integral layer (util/ints/fockjs.cpp).
//
// A shell here may hold s and p functions with the same exponents: the s and
// p shells that /B/ stores for a shared-exponent sp shell of a basis file
// come back together (osgrps, eriset.h), so that one pass over the
// primitives gives all the s/p combinations of a quartet of such shells (one
// Boys function evaluation per primitive quartet instead of up to sixteen).
//
// The functions of a shell are s (when LMin is 0), then x, y, z (when LMax
// is at least 1 and LMin at most 1), then xx, xy, xz, yy, yz, zz (d shells,
// alone), each the unnormalised x^a y^b z^c exp(-alpha r^2) times the
// coefficient given for its angular momentum: the components, their order
// and normalisation of the libint2 kernels the layer uses for f shells, so
// the blocks of both digest alike.
#pragma once

#include <vector>

namespace mrv {

struct OSShl {
  double O[3] = {0.0, 0.0, 0.0};  // centre, bohr
  int LMin = 0, LMax = 0;         // 0,0 s; 1,1 p; 0,1 s and p; 2,2 d
  std::vector<double> Alpha;      // exponents
  std::vector<double> C[3];       // coefficients of the s, p and d functions (empty when absent)
};

// Functions of the shell: 1, 3, 4 or 6.
int osnf(const OSShl& S);

// The primitive pairs of two shells that survive the screening (the
// product's prefactor below the machine epsilon), with what the quartet
// loop needs of them.
struct OSPair {
  int LMin1 = 0, LMax1 = 0, LMin2 = 0, LMax2 = 0;
  double AB[3] = {0.0, 0.0, 0.0};   // A - B
  int NP = 0;                       // primitive pairs kept
  std::vector<double> Zeta, P, PA;  // P and PA as x, y, z per pair
  std::vector<double> K;            // sqrt(2) pi^(5/4) exp(-a b / zeta AB^2) / zeta
  std::vector<double> KW;           // |K| times the largest weight of the pair (screening)
  // Coefficient products per combination (la, lb) of the two shells'
  // angular momenta, combination (la - LMin1) * (LMax2 - LMin2 + 1) + lb - LMin2.
  std::vector<double> W[4];
};

void ospair(const OSShl& S1, const OSShl& S2, OSPair& Out);

// The block (S1 S2|S3 S4) of the pairs Bra = (S1, S2) and Ket = (S3, S4),
// function of S1 slowest, of S4 fastest, into Out (osnf(S1) ... osnf(S4)
// reals, at most 1296).  Primitive quartets whose prefactor is below Prec
// are skipped.
void erios(const OSPair& Bra, const OSPair& Ket, double Prec, double* Out);

// The Boys function F_m(T) for m = 0 .. MMax (MMax <= 8) into F.
void boysf(int MMax, double T, double* F);

}  // namespace mrv
