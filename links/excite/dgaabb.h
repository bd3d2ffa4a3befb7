// The solver of the same-spin block <AA,BB> of the excitation problem: the
// guesses and the Davidson iteration on disk with products of the singles
// matrix formed through the AO basis.
#pragma once

#include <array>
#include <vector>

#include "cisax.h"
#include "excopt.h"
#include "morvane/records.h"
#include "ssdiag.h"

namespace mrv {

struct MatArgs;

// The Davidson settings the same-spin and spin-flip solvers share, set
// once by the driver.
struct DavSet {
  int4 GuessMode = 0;     // IOp(47): 1 guesses kept, 2 one iteration only
  int4 IRest = 0;         // the restart digit (a state that moves is followed when not 0)
  real8 Thresh = 1e-4, PrtThr = 1e-4;
  real8 EFac = 27.211386;  // hartree to eV
  int4 MaxDav = 0;
  int4 MaxSubspace = 200;  // IOp(6): largest subspace of the iteration
  int4 ReduceIter = 0;     // IOp(43): from then on the roots above the states wanted expand within their margin
  int4 NFac = 1;
  bool UseDav = false, MapOn = true, EnergyOn = true;
  int4 IPrint = 0;  // IOp(33): the guesses above 0, the in-core matrices above 5
};

struct AABBArgs : DavSet {
  int4 IUHF = 0;          // 0 closed shell, 1 open shell
  int4 ISpin = 1;         // 1 singlets (any state of an open shell), 3 triplets
  int4 IRoot = 1;         // the followed state, IOp(8)
  bool FinalIt = false, StabStop = false;
  bool NonHer = false;     // TDHF: the products of A+B and A-B, right and left vectors
  bool DoStab = false;     // stability analysis: the products of A+B
  CISFiles F;
  const CISOrb* Orb = nullptr;  // the orbitals of the window
  JkReq Jk;                     // way and processes of the JK requests (the work area is set here)
  int4 NAABB = 3;               // the block's mode: 2 in core, else the Davidson iteration
  int4 IntMod = 1;              // 1 products through the AO basis, 0 from the stored MO-integral blocks
  const MatArgs* Mat = nullptr; // those blocks (cismat.h)
  // DoScal (a pure functional, IOp(70) = 2): the Hermitian problem of
  // D^1/2 (A+B) D^1/2 for the squared energies, D the orbital-energy
  // differences.
  bool DoScal = false;
  // The guess pairs read from the input (a fresh run with IOp(41) < 0):
  // (spin, occupied, virtual) counted inside the window; null: the lowest
  // orbital-energy differences.
  const std::vector<std::array<int4, 3>>* Pairs = nullptr;
};

// The start of a Davidson run of either solver: false (after the warning
// line) when the guesses are to stand as the result (IOp(47) = 1), else
// the threshold line and true; then the settings both solvers share.
bool DavGo(int4 GuessMode, real8 Thresh);
struct DavArgs;
void DavCom(DavArgs& D, const DavSet& S);

// AX = M X for NVec vectors of the block, M the matrix of CISAX's Kind (0
// A, 1 A+B, -1 A-B): through the AO basis, or from the stored MO-integral
// blocks when A.IntMod <= 0 (A alone, or A+B of the stability analysis).
// V/LenV the work area.
void AABBAX(const AABBArgs& A, int Kind, int NVec, const real8* X, real8* AX, real8* V, wlen LenV);

// Solves the block (from the stored vectors after a restart, which put
// them and the previous vectors in place): on return the vector sub-file F.Vec1 (and F.Vec2)
// holds the NRoots roots found, F.Eig their excitation energies, header
// word 1 their number (NRoots as well).  NWant: the states that decide
// convergence.
// RestCnt: after a restart, the vectors of the second set (F.Vec2) the
// iteration takes as extra start vectors.
void DgAABB(const AABBArgs& A, int4& NRoots, int4 NWant, int4 RestCnt, CISHead& H, real8* W, wlen LenW);

}  // namespace mrv
