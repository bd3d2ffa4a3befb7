// The SCF cycle.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "scfopt.h"
#include "sciscf.h"
#include "util/dft/caldft.h"
#include "util/fock/fsymm.h"

namespace mrv {

// Everything one pass of the cycle is given and returns.  The driver owns
// all of it; the work areas point into its work array.
struct CycArg {
  // Sizes.
  int4 N = 0, M = 0, NAE = 0, NBE = 0;
  int4 IPurD = 1, IPurF = 1;  // pure (0) or Cartesian d and f (switches 2, 16)
  // The options are not here: the cycle reads the link's SCFOpt, as the
  // driver adjusted it to the molecule and the memory.
  // Integral storage: 1 recomputed in every cycle, 3 (canonical) or 4
  // (square) Raffenetti forms R1 and R2 in memory (regraf); with SCFOpt::NSave > 0
  // the Fock build recomputes the integrals all the same.
  int4 ISto = 1;
  const real8 *R1 = nullptr, *R2 = nullptr;
  // The share of exchange R1 holds (regraf.h): 1 the Hartree-Fock form; a
  // closed-shell Kohn-Sham SCF's one form holds its functional's share.
  real8 RXFac = 1.0;
  // The forms are over the Cartesian components, computed (memint), not
  // over the functions from the file: always for a direct SCF, and for a
  // conventional one that chose to keep its integrals in memory itself.
  bool CartMem = false;
  // Conventional SCF (Direct false): /IBF/ of the integral file, the two
  // buffers (2 intowp(/IBF/ word 29) words) and the read mode (0 the file
  // read in every cycle; 1 read in the first and kept in the buffers,
  // storage method 2).
  IBFRec* Ibf = nullptr;
  int4* Buf2E = nullptr;
  int4 IRMode = 0;
  // The symmetry under which the file holds the skeleton of the integrals
  // (/IBF/ word 30 = 1), null for a file of them all.
  const SkelSym* I2Sym = nullptr;
  // Records: the three extrapolation scratch files, the orthogonalising
  // vectors (0 when not used).
  int4 IRwExP = 0, IRwExA = 0, IRwExB = 0, IRwX = 0;
  // Orbital symmetry in use (getsoc): the working orbitals by blocks of
  // the representations (alpha, then beta at word N M for an unrestricted
  // wavefunction), 0 when not used; the orbitals of each block and the
  // occupied ones of each spin.  A Fock matrix that breaks the blocks
  // leaves one block.
  int4 IRwSOC = 0;
  std::vector<int4> NOrbBk, NOccA, NOccB;
  // Work areas: densities and Fock matrices (NTT each; with RComp the beta
  // ones are not used), the core Hamiltonian (2 NTT), and the free memory
  // from Free on (LFree words).
  real8 *PA = nullptr, *PB = nullptr, *FA = nullptr, *FB = nullptr, *H = nullptr, *Free = nullptr;
  long LFree = 0;
  // Results.
  // The SCI-PCM step of every cycle (null: no reaction field).
  SciStep* Sci = nullptr;
  real8 RMS = 0.0;     // the last RMS density change
  real8 E = 0.0;       // electronic energy
  real8 E2 = 0.0;      // two-electron energy of the last cycle
  real8 NElec = 0.0;   // the density integrated over the grid in the last Kohn-Sham cycle
  real8 E1 = 0.0;      // one-electron energy
  real8 EFirst = 0.0;  // energy of the first cycle
  // Cycles: those completed after convergence; after a failure the
  // iteration that failed counts too.
  int4 NCyc = 0;
  int4 VShLast = 0;  // level shift of the last diagonalisation, millihartree (0 in the first cycle)
  // After convergence, the orbitals against the Fock matrix of the last
  // density (before extrapolation): the spin (0 alpha or closed shell, 1
  // beta) whose highest occupied orbital lies more than CrossTol above its
  // lowest virtual one, -1 when none does (or after a failure, or for a
  // restricted open shell), and those two energies.
  int4 CrossSpin = -1;
  real8 CrossOcc = 0.0, CrossVir = 0.0;
  // The occupied orbitals of each block at the end, when orbital symmetry
  // chose them anew and they are not the guess's (empty otherwise).
  std::vector<int4> EndOccA, EndOccB;
};

// Energies within TieTol hartree tie (the highest occupied and the lowest
// virtual orbital of a closed shell, cycopn.cpp); a highest occupied
// orbital more than CrossTol above the lowest virtual one makes the
// occupation of the converged SCF not the lowest.
constexpr real8 TieTol = 1.0e-6;
constexpr real8 CrossTol = 1.0e-5;

// One pass of the SCF cycle on the records 514, 515, 522, 524, 526, 528,
// 530 (read) and 522-538 (written): iterates until the density change meets
// the criteria (job switch 5 = 0) or the cycle limit is exceeded (switch 5
// = 1).  The last orbitals, densities and Fock matrices stay in their
// records in every case.
void CycOpn(const SCFOpt& O, CycArg& A);

// Words of work the cycle takes from its free memory (CycArg::Free) for N
// basis functions, M orbitals and the spin count ISpin (0 or 1).
long cycwrk(int4 N, int4 M, int4 ISpin);

}  // namespace mrv
