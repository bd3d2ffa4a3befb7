// Two-electron integrals over shells up to f for the Coulomb and exchange
// builds of the integral layer (util/ints/fockjs.cpp).
//
// A shell here is a group of sub-shells on one centre that share their
// exponents: the s and p shells that /B/ stores for a shared-exponent sp
// shell of a basis file, or the shells of one angular momentum of a general
// contraction (the two 1s-2s contractions of carbon in cc-pVTZ, the five s
// contractions of a transition metal), which /B/ stores as separate shells
// that repeat the primitives.  They come back together (osgrps, eriset.h),
// so that one pass over the primitives gives every combination of the
// sub-shells of a quartet: one Boys function evaluation and one vertical
// recurrence per primitive quartet instead of one per primitive quartet of
// every quartet of sub-shells.
//
// The functions of a shell are those of its sub-shells one after another;
// those of a sub-shell are s, or x, y, z, or xx, xy, xz, yy, yz, zz, or the
// ten f components (xxx, xxy, xxz, xyy, xyz, xzz, yyy, yyz, yzz, zzz), each the
// unnormalised x^a y^b z^c exp(-alpha r^2) times the sub-shell's
// coefficient: the components, their order and normalisation of the libint2
// kernels the layer uses for the other quartets, so the blocks of both
// digest alike.
#pragma once

#include <vector>

namespace mrv {

// Sub-shells of a shell at most (their combinations in a pair at most
// OSMaxSub squared).
constexpr int OSMaxSub = 8;

struct OSShl {
  double O[3] = {0.0, 0.0, 0.0};    // centre, bohr
  std::vector<double> Alpha;        // exponents
  std::vector<int> L;               // angular momentum of each sub-shell: 0 to 3
  std::vector<std::vector<double>> C;  // coefficients of each sub-shell, one per exponent
};

// Functions of the shell (its sub-shells' together).
int osnf(const OSShl& S);

// The primitive pairs of two shells that survive the screening (the
// product's prefactor below the machine epsilon), with what the quartet
// loop needs of them.
struct OSPair {
  int LMax1 = 0, LMax2 = 0;         // highest angular momentum of either shell
  int NF1 = 0, NF2 = 0;             // functions of either shell
  // The combinations (sub-shell i of S1, sub-shell j of S2), combination
  // i * (sub-shells of S2) + j: their angular momenta and first functions
  // within either shell.
  std::vector<int> La, Lb, Oa, Ob;
  bool Made = false;                // made by ospair: erios can compute the pair
  double AB[3] = {0.0, 0.0, 0.0};   // A - B
  int NP = 0;                       // primitive pairs kept
  std::vector<double> Zeta, P, PA;  // P and PA as x, y, z per pair
  std::vector<double> K;            // sqrt(2) pi^(5/4) exp(-a b / zeta AB^2) / zeta
  std::vector<double> KW;           // |K| times the largest weight of the pair (screening)
  // Coefficient products per combination and primitive pair: W[c][p].
  std::vector<std::vector<double>> W;
};

// The pair data of two shells (groups of shells up to f).
void ospair(const OSShl& S1, const OSShl& S2, OSPair& Out);

// Whether erios computes the quartet of two pairs where libint2 could
// (both made by ospair): where it is the faster, measured class by class
// (bench/README.md, "Benzene RHF/cc-pVTZ: f pairs in the suite's kernel,
// the kept blocks").  That depends on the work a pass over the primitives
// shares, not on the angular momenta: with a group of several shells in
// either pair, from 3 primitive quartets on; otherwise from 17.  Below,
// libint2's code for a single quartet is the faster (up to 2.5 times for
// uncontracted shells).
bool osown(const OSPair& Bra, const OSPair& Ket);
// The same from the keys of the two pairs (oskey), for a loop over many
// quartets: a key is -1 for a pair not made, else twice its primitive
// pairs, plus one for a group of several shells.
int oskey(const OSPair& P);
inline bool osown(int Key12, int Key34) {
  if (Key12 < 0 || Key34 < 0) return false;
  const long k = static_cast<long>(Key12 >> 1) * (Key34 >> 1);
  return ((Key12 | Key34) & 1) != 0 ? k >= 3 : k >= 17;
}

// The block (S1 S2|S3 S4) of the pairs Bra = (S1, S2) and Ket = (S3, S4),
// function of S1 slowest, of S4 fastest, into Out (osnf(S1) ... osnf(S4)
// reals).  Primitive quartets whose prefactor is below Prec
// are skipped.
void erios(const OSPair& Bra, const OSPair& Ket, double Prec, double* Out);

// The Boys function F_m(T) for m = 0 .. MMax (MMax <= 12) into F.
void boysf(int MMax, double T, double* F);

// The table behind boysf: row g holds F_0 .. F_(BoysNJ - 1) at T = g
// BoysStep (g < BoysNGrid); F_m(T) = sum over i <= BoysNTay of F_(m+i)(T_g)
// (T_g - T)^i / i! for the nearest T_g, to 1e-17 of F_m.
constexpr int BoysNJ = 21, BoysNTay = 8, BoysNGrid = 801;
constexpr double BoysStep = 0.1;
const double* boysrow(int g);
// That table made from the series (BoysNGrid rows of BoysNJ values): the
// suite is built with it (rysgen), so that no link makes it at its start.
std::vector<double> boysmake();

}  // namespace mrv
