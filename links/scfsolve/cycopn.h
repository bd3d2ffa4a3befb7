// The SCF cycle.
#pragma once

#include "morvane/records.h"
#include "sciscf.h"
#include "util/dft/caldft.h"

namespace mrv {

// Everything one pass of the cycle is given and returns.  The driver owns
// all of it; the work areas point into its work array.
struct CycArg {
  // Sizes.
  int4 N = 0, M = 0, NAE = 0, NBE = 0;
  int4 IPurD = 1, IPurF = 1;  // pure (0) or Cartesian d and f (switches 2, 16)
  // Wavefunction.
  bool Closed = true;  // closed shell (one set of orbitals)
  bool RO = false;     // restricted open shell: one set of orbitals, two densities
  bool RComp = false;  // only the alpha set of densities and Fock matrices is held
  bool UnitS = false;  // the overlap is taken as unity
  // Options.
  int4 MaxCyc = 64;    // IOp(7)
  int4 Extrap = 2;     // extrapolation control (IOp(11))
  int4 VShift = 0;     // level shift, millihartree (IOp(10), as the molecule left it)
  int4 DiagCh = 1;     // diagonaliser (IOp(16))
  int4 Renorm = 0;     // renormalise the densities (IOp(17) hundreds digit)
  bool Final = false;  // IOp(20) = 1
  int4 OccSch = 0;     // IOp(22) - 3, the occupation scheme
  int4 IPrint = 0;     // IOp(33)
  bool ChkOrb = true;  // the orbital check
  int4 Period = 20;    // IOp(37) period
  int4 IAcc = 1;       // accuracy mode of the pass
  int4 DIISCtl = 0;     // handed to the DIIS step (IOp(39); variable accuracy makes 0 4)
  int4 MaxDIIS = 21;    // IOp(83) + 1
  real8 T0 = 0.0;       // starting temperature, K
  int4 AnnCyc = 10;     // annealing cycles (IOp(71))
  bool LSPCut = false;  // single-point cutoffs
  bool Direct = true;
  bool Incr = false;  // incremental Fock formation
  bool DIIS = true;
  int4 FldUp = 0;  // |IOp(40)|/10000
  bool StopJ = false;  // Kohn-Sham: stop after the first Coulomb matrix
  // Criteria: the RMS criterion (the last RMS change on return), maximum,
  // energy and reduced-accuracy criteria.
  real8 CrRMS = 1e-8, CrMax = 1e-6, CrE = 0.0, CrRed = 1e-10;
  // Integral storage: 1 recomputed in every cycle, 3 (canonical) or 4
  // (square) Raffenetti forms R1 and R2 in memory (regraf); with NSave > 0 (IOp(52))
  // the Fock build recomputes the integrals all the same.
  int4 ISto = 1;
  int4 NSave = 0;  // integrals to save in memory (IOp(52))
  const real8 *R1 = nullptr, *R2 = nullptr;
  // Conventional SCF (Direct false): /IBF/ of the integral file, the two
  // buffers (2 intowp(/IBF/ word 29) words) and the read mode (0 the file
  // read in every cycle; 1 read in the first and kept in the buffers,
  // storage method 2).
  IBFRec* Ibf = nullptr;
  int4* Buf2E = nullptr;
  int4 IRMode = 0;
  // Records: the three extrapolation scratch files, the orthogonalising
  // vectors (0 when not used).
  int4 IRwExP = 0, IRwExA = 0, IRwExB = 0, IRwX = 0;
  // Work areas: densities and Fock matrices (NTT each; with RComp the beta
  // ones are not used), the core Hamiltonian (2 NTT), and the free memory
  // from Free on (LFree words).
  real8 *PA = nullptr, *PB = nullptr, *FA = nullptr, *FB = nullptr, *H = nullptr, *Free = nullptr;
  long LFree = 0;
  // Kohn-Sham: the functional (null or no Ids for Hartree-Fock), its grid
  // code and the share of exact exchange of the direct Fock build.
  const XCFun* Fun = nullptr;
  int4 Grid = 0;
  real8 ExFac = 1.0;
  // Results.
  // The SCI-PCM step of every cycle (null: no reaction field).
  SciStep* Sci = nullptr;
  real8 E = 0.0;       // electronic energy
  real8 E2 = 0.0;      // two-electron energy of the last cycle
  real8 E1 = 0.0;      // one-electron energy
  real8 EFirst = 0.0;  // energy of the first cycle
  // Cycles: those completed after convergence; after a failure the
  // iteration that failed counts too.
  int4 NCyc = 0;
  int4 VShLast = 0;  // level shift of the last diagonalisation, millihartree (0 in the first cycle)
};

// One pass of the SCF cycle on the records 514, 515, 522, 524, 526, 528,
// 530 (read) and 522-538 (written): iterates until the density change meets
// the criteria (job switch 5 = 0) or the cycle limit is exceeded (switch 5
// = 1).  The last orbitals, densities and Fock matrices stay in their
// records in every case.
void CycOpn(CycArg& A);

// Words of work the cycle takes from its free memory (CycArg::Free) for N
// basis functions, M orbitals and the spin count ISpin (0 or 1).
long cycwrk(int4 N, int4 M, int4 ISpin);

}  // namespace mrv
