// Convergence control of the SCF cycle: the decisions taken at the top of
// every iteration (convergence, integral-accuracy stages, failure, the
// diagonaliser, DIIS use, the solvent-field update) and the occupation
// settings handed to the diagonalisation.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "scfopt.h"

namespace mrv {

struct CycCtl {
  // The settings of the pass: the link's options as the driver adjusted
  // them (the accuracy mode and its reduced criterion, the criteria, the
  // cycle limit, the diagonaliser, the final iteration, the solvent-field
  // update digit, DIIS, direct SCF, the single-point cutoffs, incremental
  // formation and its period).
  const SCFOpt& O;
  bool CG = false;

  // State.
  int4 Stage = 1;                // 0 reduced accuracy, 1 full accuracy, 2 final iteration
  real8 CurRMS = 0, CurMax = 0;  // criteria of the stage
  int4 StgBeg = 0;               // S: the cycle before the first cycle of the stage
  int4 NNonEx = 0;               // cycles whose density was not extrapolated
  int4 Mark = 0;                 // NNonEx at the last DIIS restart
  int4 NDIIS = 0;                // cycles since the DIIS restart; -1 asks for a restart
  real8 BestRMS = 1.0e10;
  int4 SinceBest = 0;
  bool Diag = false;  // a diagonalisation has happened
  real8 PrevE = 10000.0;
  bool FldUpd = false, PrevFldUpd = false;
  bool First = true;  // first cycle of the stage
  bool UseDIIS = false;
  int4 IDiag = 1;

  explicit CycCtl(const SCFOpt& Opt) : O(Opt) {}

  // Stage and criteria at the start of a pass.
  void start();
};

// What the decisions of one iteration lead to.
enum class CycOut { Go, Converged, Failed };

// The decisions at the top of iteration N (from 1), after the density test:
// Conv the verdict of the test (already and-ed with the diagonalised flag),
// Extrap whether the density was extrapolated, RMS the last RMS change, E the
// energy of the last cycle, DenPrb the density safeguard's verdict (modes 3
// and 4 only).  Prints the stage and failure messages; on failure sets job
// switch 5.  ICount is the density test's point counter (cleared at a stage
// change).
CycOut cycdec(CycCtl& C, int4 N, bool Conv, bool Extrap, real8 RMS, real8 E, bool DenPrb, int4& ICount);

// The diagonaliser of the iteration: DiagCh (IOp(16)), or 3 (pseudo-diagonalisation)
// for a negative DiagCh; 3 becomes 1 (standard) when the DIIS count NDIIS is
// below 2 or NDIIS mod |DiagCh| is 1.
int4 idiagc(int4 DiagCh, int4 NDIIS);

// Occupation scheme handed to the diagonalisation: OccSch (IOp(22) - 3) when
// it is not 0; else 2, or 1 when N > 1, NAE < M and the gaps between orbitals
// NAE and NAE + 1 of the previous energies EA and EB (alpha, beta) are both
// at least 0.03 hartree and one of them at most 0.15.
int4 occsch(int4 OccSch, int4 N, int4 NAE, int4 M, const real8* EA, const real8* EB);

// Temperature of cycle N: with L annealing cycles (doubled for scheme 1),
// min(T, T0 (L - N + 1)/L) when L > 0, never below 0.
real8 anneal(real8 T, real8 T0, int4 L, int4 N, int4 Scheme);

// DIIS that stalls on an unrestricted open shell.  From the superposed
// atoms the CN radical (6-31G) and, after the correction of its unstable
// UHF, C2H (STO-3G) reach a region where DIIS keeps its error near 1.0D-2
// for hundreds of cycles, with or without a level shift, while the energy
// wanders tens of millihartree above the solution.  Quasi-Newton steps of
// the orbitals (orbdes.h), which lower the energy at every step, leave that
// region; DIIS then starts again near the minimum they reach.
//
// Errs holds the largest error-vector element of each DIIS cycle since the
// subspace last started, oldest first.  The run has stalled when it is at
// least 2 StallWin long, no error of it has fallen below StallMin, and the
// smallest error of its last StallWin cycles is not below StallCut times
// the smallest before them.  A DIIS that converges halves its error in
// fewer cycles; one that has come below StallMin is near a solution, and
// where it goes from there (the SCF after a correction leaving the saddle
// point it was started beside: I2 in def2-SVP, errors down to 1.0D-4, then
// up to 1.4D-3) is left to it.
inline constexpr int4 StallWin = 6;
inline constexpr real8 StallCut = 0.5;
inline constexpr real8 StallMin = 1.0e-3;
bool diisstall(const std::vector<real8>& Errs);

}  // namespace mrv
