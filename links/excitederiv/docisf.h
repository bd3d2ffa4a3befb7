// The forces of the CIS state (phase 18 of link 1014): the gradient of the
// state's energy into record 584 from the derivative matrices of the SCF
// (588, 589, 590), the state's densities (571, density 6 of 603, the SCF
// densities 528/530) and the derivative two-electron matrices of its
// transition density (668).  docs/excitederiv.md, "Forces of the state".
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// CISTAO of one degree: the singles vector V (NVir x NOcc, virtual
// fastest) as the virtual-occupied block of an MO matrix, X1(NOcc+a, i) =
// -V(a, i), carried to the AO basis, Out = C X1 C^T (NBasis square by
// columns), C the NBasis x (NOcc + NVir) orbitals.
void CISTAO(int4 NBasis, int4 NOcc, int4 NVir, const real8* V, const real8* C, real8* Out);

// One spin's term of the transition density: Term(n) = -s (IU . 668_n^T)
// over the 3N nuclear coordinates, IU the state's amplitudes (file IAmp)
// through CISTAO with the spin's orbitals (IMO), 668_n the spin's matrices
// from word IOff 3N; s = 2 for a closed shell (both spins in one), 1 per
// spin when unrestricted.
std::vector<real8> DoGnsI(int4 IUnres, int4 N3, int4 NOcc, int4 NVir, int4 NBasis, int I668, int IAmp, int IMO,
                          long IOff);

// CISTAO of one degree in its derivative form: Out = C X1 C^T with X1 the
// virtual-occupied block -V (V the degree's vector), plus TScl ((Cx Tm)
// C^T + (C Tm) Cx^T), Tm the amplitudes T (NVir x NOcc) in the
// virtual-occupied block and Cx the degree's derivative coefficients
// (NBasis x (NOcc + NVir)).  With V = -d(TScl T)/dx, Out is TScl times the
// derivative of the transition density Cv T Co^T.
void CISTAO5(int4 NBasis, int4 NOcc, int4 NVir, const real8* V, const real8* C, const real8* T, const real8* Cx,
             real8 TScl, real8* Out);

// One spin's part of the NNuc x NDOF matrix Ty.Gx(T) (NNuc = NDOF - NFld;
// by columns, element (n, d) the product of degree d with nuclear
// coordinate n) on file IOut, written (ISpin 0) or added (ISpin 1):
// M(n, d) = (U_d . 668_n^T) / TScl, U_d = CISTAO5 of the degree's response
// vector (file ITx, NVir x NOcc per degree: -d(TScl T)/dx) with the
// amplitudes T of link 914 (IAmp), the orbitals (IMO) and the degree's
// derivative coefficients (ICx: NBasis x (NOcc + NVir) per degree, the
// alpha degrees then the beta ones), 668_n the spin's matrices from word
// IOff NNuc: M(n, d) = D^d . 668_n^T, D^d the derivative of the spin's
// transition density.  X, MDV: the work area of the products (NNuc NDOF +
// NNuc + NDOF words at least).
void TyGxT(int4 IUnres, int4 NDOF, int4 NFld, int4 NOcc, int4 NVir, int4 NBasis, int I668, int ITx, int IMO, int IOut,
           int IAmp, int ICx, int4 ISpin, long IOff, real8 TScl, real8* X, long MDV);

// The whole gradient into 584 (3 NAtoms words, dE/dX), printed as "Final
// Forces in DoCISF:" when IPrint >= 1 and term by term when IPrint >= 2.
// The relaxed density (code 6 of 603) must be there, else the link ends
// with " DoCISF: the CIS density (code 6 of file 603) is not there.".
void DoCISF(int4 IPrint, int4 IUnres, int4 NBasis, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int AmpA, int AmpB);

}  // namespace mrv
