// One-electron integrals of a pair of shells: overlap and kinetic energy by
// Gauss-Hermite quadrature, attraction to point charges in the Hermite
// (McMurchie-Davidson) form, over the contracted shells of /B/ in the suite's
// conventions (docs/conventions.md: component order, every Cartesian
// component normalised on its own, pure d, f and g as purtab gives them).
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// Functions of a shell of type g at most, and Cartesian components.
constexpr int ShpMax = 15;

// Exponents (ab/p) R^2 of a primitive pair at or above this make its
// prefactor exp(-(ab/p) R^2) zero: the pair costs no exponential.
constexpr double ShpExpCut = 600.0;

// The S, T and V blocks of shells I and J of /B/ (1-based), over the
// functions as used (d pure when IPurD is 0, f and g when IPurF is 0), row by row:
// element (i, j) of function i of I and j of J at i*NF(J) + j.  V is the
// attraction with a positive sign to the NCen centres, charge Q(c) at
// XYZ(3c .. 3c+2): V(i,j) = sum over c of Q(c) <i| 1/|r - R(c)| |j>.
// A null S, T or V is not computed (T needs S).  Returns the number of
// functions of I times those of J.  Shells above g end the link.
int stvshp(int I, int J, int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* S, real8* T,
           real8* V);

// The point charges of an attraction (zero charges dropped), sorted into
// cubic cells so that the charges near a point are found without going over
// all of them.  One object serves one thread: vshp marks the charges it
// takes exactly in Qf (zero) and restores them.
class VCen {
 public:
  VCen(int NCen, const real8* Q, const real8* XYZ);
  int n() const { return static_cast<int>(Q.size()); }

  std::vector<double> X, Y, Z, Q;  // the charges, cell by cell
  double QAbs = 0.0, QMax = 0.0;   // sum and largest of |Q|
  double Lo[3] = {0, 0, 0}, H = 1.0;
  int NX = 1, NY = 1, NZ = 1;
  std::vector<int> Start;  // charges of cell (ix, iy, iz) from Start[c] to Start[c + 1], c = (ix NY + iy) NZ + iz
  mutable std::vector<double> Qf;
  mutable std::vector<int> List;
};

// The attraction block of shells I and J to the charges of C, as stvshp
// leaves V (same sign, order and functions).  Each primitive pair takes the
// charges within reach of its product exactly (Boys function) and the
// others as point multipoles (the derivatives of 1/r at the product
// centre), where the two agree to rounding or, given Cutoff > 0, to well
// below it; with Cutoff > 0 primitive pairs whose bound on the attraction
// to all the charges together is below a hundredth of Cutoff over their
// number are left out.  Returns the size of the block.
int vshp(int I, int J, int IPurD, int IPurF, const VCen& C, real8 Cutoff, real8* V);

// An upper bound of |<a| 1/|r - C| |b>| over every point C and every pair
// of unnormalised Cartesian components (x - A)^i .. of a primitive pair:
// exponents a and b, coefficient product Cf, centres R apart, L the sum of
// the two shell types.
double vpbnd(double a, double b, double R, int L, double Cf);

// Adds the block of shells I and J (as stvshp leaves it) into the packed
// lower triangle M over the basis as used: element (mu, nu) with mu >= nu;
// for I = J only the lower half of the block.  IPurD and IPurF as above.
void scatr(int I, int J, int IPurD, int IPurF, const real8* Blk, real8* M);

}  // namespace mrv
