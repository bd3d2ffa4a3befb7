// The options of link 914, the excited-state link, decoded from /IOp/, and
// the set-up arithmetic that follows from them: the blocks solved, the file
// numbers shared by the phases and the state and root counts.
#pragma once

#include <array>
#include <string>

#include "morvane/recnums.h"
#include "morvane/records.h"

namespace mrv {

struct ExcOpt {
  int4 MaxSubspace = 200;  // IOp(6): largest subspace of the iteration (0 means 200)
  int4 IRoot = 1;      // IOp(8): the requested root (0 means 1); negative: stability analysis
  bool DoStab = false;  // IOp(8) < 0
  int4 StabFlag = 0;   // IOp(8) = -2 or -3: the instability is stored (-3 also stops the iteration)
  real8 Thresh = 1e-4;  // 10**-IOp(9); default 1e-6 with IOp(15), else 1e-4
  real8 PrtThr = 1e-4;  // the threshold handed to printing: min(Thresh, 1e-4)
  int4 IWind = 0;      // IOp(10): orbital window (iniorb), above 1 the full MO files
  int4 IGrad = 0;      // IOp(15): densities and gradient terms of the requested root
  bool GrdFlg = false;  // IOp(10) > 0 or IOp(15) = 2
  int4 IRelax = 0;     // IOp(18): the relaxed density of the requested root (CISRel), 1 with the
                       // two-particle density for link 703, 2 without it (the polarizability)
  int4 IDir = 0;       // IOp(16): AO integrals (0 automatic, -6 in memory demanded, -3 forbidden, other
                       // values recomputed directly)
  // On several processes the in-memory forms are filled and kept by the job's
  // processes, which make the products too; false fills them in this process
  // and the JK service forks its parts for each product (the path before,
  // kept selectable in the code; no route option sets it; docs/excite.md).
  bool FormsOnPool = true;
  int4 DiagFunc = -5;  // IOp(17), 0 means -5: handed to the functional's diagonal step
  int4 IMP2 = 0;       // IOp(23)
  int4 IPrint = 0;     // IOp(33)
  int4 RestartVecs = 0;  // IOp(39), restart: vectors added (>= 0) or chosen from input (< 0)
  real8 CoefThr = 0.1;  // 10**-IOp(40), 0 means 0.1: coefficients printed above it
  int4 NStates = 0;    // IOp(41)
  int4 IBlk = 3;       // SetBlk of IOp(42)
  int4 NAABB = 3, NAB = 0, NBA = 0;  // its digits: <AA,BB>, <AB>, <BA> modes
  int4 ReduceIter = 0;  // IOp(43): the iteration from which the roots above the states wanted are expanded
                        // only within their margin (completed by setmsk)
  int4 TransProps = 2;  // IOp(44): transition properties, 0 means -1 for stability, else 2
  int4 StateMap = 0;   // IOp(46): state mapping, number of start vectors
  int4 GuessMode = 0;  // IOp(47): 1 guesses kept, 2 one iteration only
  int4 SpinSel = 1;    // IOp(48): closed-shell spin selection, 0 means 2 for stability, else 1
  int4 IRest = 0;      // IOp(49) units digit: restart mode
  int4 IVO = 2;        // IOp(49) tens digit, 0 means 2: improved virtual orbitals
  int4 ResponseForm = 0;  // IOp(70): 1 RPA without a functional, 2 scaled RPA, -1 Tamm-Dancoff with a functional
  bool FinalIt = false;  // IOp(71) = 1
  // Method flags, in the order of their rules.
  bool DFT = false, Mixed = false, DoRPA = false, DoScal = false, NonHer = false;
  std::string Err;  // the message of a refused value, "" when none
};

// The block selection from IOp(42): |v| for a negative value, the value
// itself when positive, 3 when 0.
int4 SetBlk(int4 IOpCl, int4 IOp42);

// Decodes /IOp/ of link 914.  DFT is the functional flag of the reference
// and FacHFX its share of exact exchange (0 for Hartree-Fock it is 1).
ExcOpt excopt(const IOpRec& IOp, bool DFT, real8 FacHFX);

// The file numbers the phases share, for a closed (IOpCl 0) or open shell
// and DoStab, and /BuckNr/ (words 1-31 their own number, 32 zero, 41-43
// 2981, 2980, 2979; the others as given).  The numbers are named in
// morvane/recnums.h (IRwSs...).
struct CISFiles {
  int4 AA = IRwSsAA, AB = IRwSsAB, BA = IRwSsAB, BB = IRwSsAA, MatA = 2, MatB = 2;
  int4 Vec1 = IRwSsV1, Vec2 = IRwSsV2, Eig = IRwSsEig;
  int4 VecAB = IRwSsVAB, EigAB = IRwSsEAB, VecBA = IRwSsVBA, EigBA = IRwSsEBA;
  int4 DiagAABB = IRwSsDg, DiagAB = IRwSsDAB, DiagBA = IRwSsDBA;
  int4 GuesAABB = IRwSsGs, GuesAB = IRwSsGAB, GuesBA = IRwSsGBA;
  int4 PrevAABB = IRwSsPv, PrevAB = IRwSsPAB, PrevBA = IRwSsPBA;
};
CISFiles CISFNr(int4 IOpCl, bool DoStab, std::array<int4, 50>& BuckNr);

// The state and root counts of a run.  N (NStates in and out) is the
// number of states asked for (negative: guesses from input), NOV the size
// of the excitation space, IRoot the requested root, NOp the symmetry
// operations; a restart seeks the roots a fresh run does.  Completes IOp43 and IOp6 and gives
// MaxDav, NRoots, UseDav (Davidson iterations rather than the whole
// matrix) and NFac (the factor of extra roots sought at first).
void setmsk(bool DoStab, int4& NStates, int4 IRoot, int4& IOp43, int4 NOp, long NOV, bool TakeAll,
            int4& MaxDav, int4& IOp6, bool NonHer, int4& NRoots, bool& UseDav, int4& NFac);

// The subspace of the Davidson iteration for NRoots roots: IOp6 (its
// largest dimension, MaxMI) raised to what the roots need, MaxDav (the
// bound of MaxMI) to at least IOp6 and 4 NRoots.  A root takes one
// vector at a restart and one to expand by in the Hermitian problem (2
// NRoots); in the non-Hermitian one it takes two of each, its right and
// left vectors and the residuals of both sets (4 NRoots), so that a
// restart never fills the subspace and leaves every root room to expand.
void davsiz(int4 NRoots, bool NonHer, int4& IOp6, int4& MaxDav);

}  // namespace mrv
