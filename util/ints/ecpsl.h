// The semi-local terms of a core potential between two shells: the
// suite's own quadrature (docs/oneints.md, "Core potentials", says why
// these are not libecpint's).
#pragma once

#include <array>
#include <vector>

#include "util/basis/ecp.h"

namespace mrv {

// A contracted Cartesian shell: centre (bohr), type, and per primitive its
// exponent and its coefficient (the factor of x^L exp(-a r^2) in the
// component x^L: every component carries the same, as libint2's do).
struct SlShell {
  double O[3] = {0.0, 0.0, 0.0};
  int L = 0;
  std::vector<double> A, C;
};

// The angular factors of a shell's components for the projector of one
// momentum about a potential's centre (ecpsl.cpp says what they are):
// at(c, m, lambda, s), c the component, m the projector's function,
// lambda the order of the expansion, s the power of r.  They depend on the
// shell's type and centre alone.
struct SlAng {
  int nc = 0, nm = 0, nlam = 0, ns = 0;
  std::vector<double> W;
  double at(int C, int M, int Lam, int S) const { return W[((C * nm + M) * nlam + Lam) * ns + S]; }
};
// Those of shell S about XYZ for the momenta 0 .. LMax-1.
std::vector<SlAng> ecpang(const SlShell& S, const double* XYZ, int LMax);

// Adds to V (the Cartesian components of A by those of B, libint2's order,
// row by row) sum over the terms T of momentum L below LMax of
// <a| sum over m |L m> D r^(N-2) exp(-A r^2) <L m| |b>, the projectors
// about the potential's centre XYZ.  Terms of momentum LMax (the local
// term) are left out.
void ecpsl(const SlShell& A, const SlShell& B, const double* XYZ, const std::vector<EcpTerm>& T, int LMax, double* V);
// The same with the angular factors of the two shells (ecpang) made once.
void ecpsl(const SlShell& A, const std::vector<SlAng>& GA, const SlShell& B, const std::vector<SlAng>& GB,
           const double* XYZ, const std::vector<EcpTerm>& T, int LMax, double* V);

// The Cartesian components of type L in libint2's order: the exponents of
// x, y and z of each.
std::vector<std::array<int, 3>> ecpcmps(int L);

// The modified spherical Bessel functions of the first kind scaled by
// exp(-x): I(l) = exp(-x) i_l(x) for l = 0 .. LMax (x >= 0).
void besscl(int LMax, double X, double* I);

}  // namespace mrv
