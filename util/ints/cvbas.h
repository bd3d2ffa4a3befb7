// The basis of /B/ as the integral layer computes over it, and the way back
// to the basis as used.
//
// The kernels (libint2 through lbint.h, the suite's own erios.h) work on
// Cartesian shells only, in libint2's component order (xx, xy, xz, yy, yz,
// zz, ...) with every component normalised like x^l.  Each shell of the
// suite's basis is a fixed combination of those components: function n of
// shell s is sum over c of Cv(c, n) L(c), with Cv holding the permutation to
// the suite's order, the factor that normalises each Cartesian component on
// its own and, for pure shells, the pure-function coefficients.  Matrices go
// over with Cv shell block by shell block: results out as Cv^T M Cv,
// densities in as Cv P Cv^T, which is exact for what is linear in them
// (cvout and cvin below).
#pragma once

#include <array>
#include <vector>

namespace mrv {

struct BRec;

// Cartesian components of a shell at most (g): a block of a pair of shells
// holds CvMax * CvMax reals at most.
constexpr int CvMax = 15;

struct CvBas {
  long Gen = 0;                         // number of this make of the basis: what is kept for a basis is kept against it
  int NSh = 0;                          // shells
  int N = 0, N6 = 0;                    // functions of the basis as used, Cartesian components
  int MaxNP = 0, MaxL = 0;              // most primitives of a shell, highest shell type
  std::vector<int> L;                   // type of each shell
  std::vector<int> Off;                 // first function of each shell, suite numbering (0-based)
  std::vector<int> Off6;                // first component of each shell, libint2's Cartesian numbering
  std::vector<int> NF;                  // functions of each shell, suite
  std::vector<int> NC;                  // Cartesian components of each shell
  std::vector<std::vector<double>> Cv;  // NC x NF per shell, row-major: Cv[c*NF + n]
  // The shells themselves, so that nothing made from a CvBas reads a basis
  // record again: the centre (bohr), and per primitive the exponent and the
  // coefficient CN of the record (the factor of x^l exp(-a r^2)).
  std::vector<std::array<double, 3>> O;
  std::vector<std::vector<double>> Alpha, Coef;
};

// The basis of the record Bs with d and f pure (0) or Cartesian (non-zero)
// as IPurD and IPurF say (switches 2 and 16).  The last few bases made are
// kept (each against its contents and the pure choice, so that a build over
// two bases finds both); a reference stays valid while at most three other
// bases are made after it.  An empty basis, a shell above g or functions
// numbered for another pure choice end the link; g shells are pure as
// IPurF says.
const CvBas& cvbas(const BRec& Bs, int IPurD, int IPurF);
// The same of /B/, the job's basis.
const CvBas& cvbas(int IPurD, int IPurF);

// The conversion block Cv of a shell of type L (NC x NF, row-major).
std::vector<double> cvblk(int L, bool Pure);

// The block of shells S1 and S2 of a matrix taken across with their
// conversion blocks Cv1 = Cv[S1] and Cv2 = Cv[S2]:
//   cvout  Y = Cv1^T X Cv2, components to functions (X NC1 x NC2, Y NF1 x NF2):
//          one-electron blocks, Coulomb and exchange results, integrals;
//   cvin   Y = Cv1 X Cv2^T, functions to components (X NF1 x NF2, Y NC1 x NC2):
//          densities.
// Element (i, j) of X is X[i*RS + j*CS]: a block read in place from a matrix
// stored row by row (RS its row length, CS 1), column by column (RS 1, CS
// its column length) or from a kernel's block.  Y comes back dense, row by
// row.  Either multiplies by the factor of S2 first, then by that of S1,
// each sum in ascending order from +0.0; zero terms are skipped, which
// changes no bit of a finite result.
void cvout(const CvBas& C, int S1, int S2, const double* X, long RS, long CS, double* Y);
void cvin(const CvBas& C, int S1, int S2, const double* X, long RS, long CS, double* Y);

// A conversion block Cv (NC components x NF functions) by its non-zero
// elements: function f is the sum over k from Beg[f] to Beg[f + 1] - 1 of
// W[k] times component At[k] (ascending).  One: Cv is the identity (s and
// p shells, and groups of them), and a block is taken across as it is.
struct CvSparse {
  int NC = 0, NF = 0;
  bool One = true;
  std::vector<int> Beg, At;
  std::vector<double> W;
};

// The non-zero elements of Cv (NC x NF, row-major), column by column.
CvSparse cvsparse(const std::vector<double>& Cv, int NC, int NF);

// A block Buf over the components of four shells or groups (the fourth
// fastest) taken to their functions with their conversion blocks X, one
// index after another in place of its components (an identity block
// skipped), in T1 or T2 (grown as needed); Buf itself where every block is
// the identity.  Each function's sum runs over its non-zero components in
// ascending order, so a block comes out with the bits of the dense sums
// that skip zero terms.
const double* tofun(const double* Buf, const CvSparse* const X[4], std::vector<double>& T1, std::vector<double>& T2);

}  // namespace mrv
