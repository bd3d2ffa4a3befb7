// The exchange-correlation part of the TDDFT products: the functional's
// kernel on the SCF's grid contracted with the trial vectors' transition
// densities (CalDFx, util/dft), and its occupied-virtual blocks.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/dft/caldft.h"

namespace mrv {

struct CISOrb;

// What the products need of the Kohn-Sham reference: the functional and
// its grid, the window's orbitals over the NB6 Cartesian components, the
// ground-state alpha and beta densities there (square), the electron
// count of the density check.
struct TDXC {
  XCFun F;
  int4 Grid = 0;
  int NB6 = 0;
  std::vector<real8> CA6, CB6;  // NB6 x (NOcc + NVir) of each spin, occupied first
  std::vector<real8> Pa, Pb;    // NB6 x NB6
  int4 NE = 0;
};

// The reference of the window O: the orbitals CA and CB (NBasis x NOrb
// each, all the SCF's orbitals, occupied first: 524 and 526) give the
// ground-state densities of the NAE and NBE occupied ones; the window's
// orbitals O.CA, O.CB go to the Cartesian components (IPurD, IPurF: the
// pure choices of d and f).  F without a kernel in libxc ends the link
// (" The functional F has no exchange-correlation kernel ...").
TDXC tdxcset(const XCFun& F, int4 Grid, int4 IPurD, int4 IPurF, const CISOrb& O, int4 NAE, int4 NBE,
             const real8* CA, const real8* CB);

// Adds Fac times the kernel's part of the products of the NVec vectors X
// (alpha part, then beta part, as CISAX takes them) to AX: for each
// vector the transition densities D = Co X Cv^T of the two spins
// (symmetrised) go through one CalDFx run, and the occupied-virtual blocks
// Co^T V1 Cv of the responses are added, spin by spin.  X and MDV: the
// working memory shared with the quadrature's forked parts (none: the
// parts run in this process).
void tdxcax(const TDXC& T, const CISOrb& O, int NVec, const real8* X, real8 Fac, real8* AX, real8* W, long MDV);

}  // namespace mrv
