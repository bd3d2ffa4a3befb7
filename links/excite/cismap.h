// State mapping and convergence of one Davidson iteration: the states of
// this iteration are matched to those of the previous one by overlap, their
// energies and energy changes printed, and the iteration declared converged
// on the vectors, on the energies or (one pass) by request.
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

struct CISMapArgs {
  real8 EFac = 1.0;       // eigenvalues to eV
  real8 Conv = 1e-4;      // vector threshold
  wlen N = 0;             // vector length
  int VecF = 0;           // the MSek current vectors
  int PrevF = 0;          // the previous vectors (rewritten)
  int EigF = 0;           // the previous eigenvalues (rewritten)
  bool OnePass = false;   // one pass only
  bool MapOn = true;      // map states and test vectors
  int4 NWant = 0;         // leading roots that decide vector convergence
  int4 Iter = 1;          // iteration number of the Davidson loop
  bool Follow = false;    // renumber the followed state when it moves
  bool SqrtE = false;     // eigenvalues are squared energies
  bool SkipCon = true;    // converged roots get the flag !SkipCon
  bool EnergyOn = true;   // energy convergence allowed
  real8 ConvE = 1e-6;     // energy threshold (eV)
};

// Eig holds this iteration's MSek eigenvalues (increasing).  Map gets the
// previous state each new state continues (0 none), Flags whether a root
// still needs a new vector; MSek may be lowered to NWant, Followed moved.
// Returns 1 when converged, else 0.  W/LenW: MSek^2 + 2N + MSek + 1 words
// ("CISMap" when short).
int4 CISMap(const CISMapArgs& A, int4& MSek, const real8* Eig, std::vector<int4>& Map, std::vector<char>& Flags,
            int4& Followed, real8* W, wlen LenW);

}  // namespace mrv
