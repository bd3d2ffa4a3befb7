// The exchange-correlation step of the Kohn-Sham Fock formation.
#pragma once

#include <string>

#include "morvane/records.h"
#include "util/dft/caldft.h"

namespace mrv {

struct DFTStep {
  real8 Ex = 0.0, Ec = 0.0;
  real8 NElec = 0.0;  // the density integrated over the grid (electrons)
};

// The functional's make-up and the grid, for the SCF's settings in the
// log: the exact-exchange share and each libxc component with its weight,
// then the grid of code Code (NRad*1000 + NAng).
std::string dftset(const XCFun& F, int4 Code);

// Adds the exchange-correlation matrices of functional F to the packed
// Fock matrices FA (and FB unless RComp) of order N and returns the
// exchange and correlation energies.  The grid is the one of level Level
// for the job's grid Code (lvlgrd, util/dft/getdft.h); QWord is the
// cycle's quadrature word (dftqw: one with an unknown digit ends the link).  PA, PB are the packed alpha and
// beta densities (PA alone with RComp: half the total); a closed shell held
// twice (Closed, not RComp) gets the same matrix in both.  IPurD, IPurF as
// the basis: pure d or f functions (0) are taken to the Cartesian
// components of /B/ and back.  NE, the electron count, is checked against
// the integrated density.  X (MDV words) is free working memory: inside the
// shared segment of a job on several processes (NProc= or MORVA_NPROC, in /Kjob/), the
// quadrature runs in that many parts on forked children.
DFTStep fofdft(const XCFun& F, int4 Code, int4 Level, int4 QWord, bool Closed, bool RComp, int4 N, int4 IPurD,
               int4 IPurF, const real8* PA, const real8* PB, real8* FA, real8* FB, int4 NE, real8* X = nullptr,
               long MDV = 0);

}  // namespace mrv
