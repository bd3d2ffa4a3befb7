// Numerical quadrature of exchange-correlation functionals: the functional
// values come from libxc, the grid and the basis values from util/grid.
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// A functional as the libxc components it sums (LDA or GGA, weight 1 each)
// and the fraction of exact (Hartree-Fock) exchange the Fock matrix adds.
struct XCFun {
  std::string Name;      // route name, "" for none
  std::vector<int> Ids;  // libxc functional numbers
  double ExxFrac = 0.0;  // exact exchange, read from libxc for hybrids
  bool GGA = false;      // needs density gradients
};

// The functional of a route name: SVWN, BLYP, B3LYP, PBE, PBE0 (upper
// case).  Ids empty for a name that is none of them.
XCFun xcfun(const std::string& Name);

// Results of caldft.
struct DFTRes {
  double Exc = 0.0;        // exchange-correlation energy, Ex + Ec
  double Ex = 0.0;         // its exchange part (the exchange components of the functional)
  double Ec = 0.0;         // its correlation part
  double NElec = 0.0;      // integrated density (both spins)
  std::vector<double> Va;  // NB*NB potential matrix (alpha, or the closed shell's)
  std::vector<double> Vb;  // NB*NB beta potential (NSpin 2)
  double Tol = 1.0e-4;     // relative error of NElec the grid is trusted to
};

// Integrates the functional F over the grid of code Code (NRad*1000 + NAng)
// around the NAtoms atoms IAn at C (bohr) for the density matrices over the
// NB6 Cartesian components of /B/ (square, NB*NB, NB = getnb6()): NSpin 1
// with Pa the total density, NSpin 2 with Pa and Pb the alpha and beta ones.
// IDeriv 0 gives the energy and the integrated density, 1 also the
// potential matrices dExc/dP; higher orders (kernels) end the link.
// Basis functions below 1e-10 with their gradients over a batch and points
// of density below 1e-14 are skipped.  The grid's radial shells are dealt
// out to NPart parts in turn; part IPart (0 to NPart - 1) integrates its
// shells alone, so that the parts' results add up to the whole.
DFTRes caldft(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int IPart = 0, int NPart = 1);

// The quadrature driver: runs caldft's NPart parts (one after another in
// this process), sums their energies, matrices and integrated densities
// and, when NE > 0, checks the integrated density against the NE
// electrons: off by more than the relative tolerance, the two lines
// " Warning!  Spurious integrated density:" and its numbers, and the link
// ends ("Consistency failure #2 in CalDSu.").  A part that returns no
// integrated density ends it too ("Consistency failure #1 in CalDSu.").
DFTRes CalDSu(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int NE, int NPart = 1);

}  // namespace mrv
