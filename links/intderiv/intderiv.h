// Link 703: the two-electron integral derivatives (first derivatives in
// this build), added to the forces of record 584 (docs/gradient.md).
#pragma once

#include <array>
#include <vector>

#include "morvane/records.h"
#include "util/ints/rysd.h"

namespace mrv {

// The driver: drum, options, densities, the contribution steps, records
// 584 and 585, chainx.
void D2ESPD(real8* X);

// ---- The quartet two-particle densities --------------------------------

// The densities a quartet block is built from: lower triangles of order NB6
// over the Cartesian components (element (p, q), p >= q, at p(p-1)/2 + q,
// 1-based), D1 Dens, D2 DensB, D3 ZDens, D4 ZDensB.
struct QDenIn {
  int ISCF = 0;  // ISCF' (MCSCF given as 0): 0 closed shell, 1 UHF, 2 complex RHF
  const real8 *D1 = nullptr, *D2 = nullptr, *D3 = nullptr, *D4 = nullptr;
  int IDenTy = 1;
  // The exchange terms carry XFac: 1 for Hartree-Fock, the exact-exchange
  // share of a hybrid functional, 0 for a pure one.
  real8 XFac = 1.0;
  const int4* IFnFlg = nullptr;  // odd: the function stands for its atom's charge (null: none)
  const real8* AtmChg = nullptr;
};

// QDen: column 1 of DQ for the reordered quartet S1..S4 (1-based shells of
// /B/) whose component bounds and sameness words stand in R.Limit, in the
// canonical element order; Limit words 11-13 are lowered as the loop goes.
void QDen(RysCom& R, const int (&S)[4], const QDenIn& In, real8* DQ);

// ---- Assembly ----------------------------------------------------------

// DAsmPrep: the component quartets of the shell quartet in R.Limit walked
// in the canonical order (Limit words 11-13 lowered as it goes), their
// positions in the 2D sets and their weights: the NC columns of the
// density block DQ (LenD = Limit word 18 rows) times the components'
// normalisation factors.  Once per shell quartet, before its primitives.
void DAsmPrep(RysCom& R, int NC, const real8* DQ);
// DAsm1 and DAsmN: the 2D integral sets of R.Xyzip1 (NRoots roots, the
// primitives' coefficients in their prefactor) contracted with the weights
// of DAsmPrep into the nine derivative words of each density set:
// FXYZ(s + 3(d - 1), f) the derivative along d of the centre of shell s (s =
// 1, 2, 3) by the slots of IPatt.
void DAsm1(RysCom& R, int IPatt, int NRoots, real8* FXYZ);
void DAsmN(RysCom& R, int NC, int IPatt, int NRoots, real8* FXYZ);

// The lengths of the 30 work arrays of the second-derivative pass and their
// total (MaxTyp 0 to 4), and their starts from Next + 1.
int DDLen(int MaxTyp, int& LenW1, int& LenW2, int& LenW3);
void DDPtr(int& Next, int LenW1, int LenW2, int LenW3, int (&IPtr)[30], int Len);

// ---- The Rys first-derivative pass -------------------------------------

// What the Rys step hands the first-derivative pass (the arguments of the
// dispatcher that this build uses).
struct D1Pass {
  int NC = 1;
  int ICutMd = 0;
  int LoTyp = 0, HiTyp = 3;
  int ISCF = 0;
  QDenIn Den;      // the densities, over NB6 Cartesian components
  int NAtoms = 0;
  int IPrint = 0, IDebug = 0;
  const int4* IFrzAt = nullptr;  // odd: the atom is frozen (null: none)
  int NB6 = 0;
  int IPurD = 1, IPurF = 1;       // the basis as used (for the screening set-up)
  int IOp40 = 0;
  // Quartets whose Schwarz bound times the largest density product they
  // meet is below Thr are left out (0: none).
  real8 Thr = 0.0;
  // Working memory shared with forked children (null: serial), its words.
  real8* X = nullptr;
  long MDV = 0;
};

// The dispatcher: constants, the vector variant refused, the pass; FStep
// (3 x NAtoms x NC) cleared and filled; EVee the energy word.
void DPhnxn(const D1Pass& P, real8& EVee, real8* FStep);

// The first-derivative pass over every canonical shell quartet.
void DPhnix(const D1Pass& P, real8& EVee, real8* FStep);

// The quartets of the bra shell pairs Units (1-based (I, J), J <= I) with
// every canonical ket pair (K, L), added into FStep: the work of one part
// of the pass.  Dm holds the shell-block maxima of the densities
// (NShell x NShell, 0-based) and Q the Schwarz bounds (the same layout).
void dphqrt(const D1Pass& P, const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
            const std::vector<double>& Q, real8* FStep, long& NQuart);

// The shell-block maxima of the pass's densities, times the largest
// normalisation factor of each shell's components (NShell x NShell,
// 0-based): what dphqrt's screening multiplies the Schwarz bounds with.
std::vector<double> d1dmax(const D1Pass& P);

// The bra pairs of the pass by the units of the Fock build's split (group
// pairs in the order of its loop, util/ints/eriset.h): the parts of the
// parallel pass are sets of these units.
struct EriSet;
std::vector<std::vector<std::array<int, 2>>> d1units(const EriSet& Es);

}  // namespace mrv
