// The densities of the excited states of the <AA,BB> block and the
// ground-to-excited transition densities, onto the state and density file
// (record 633, layout in docs/records.md), with the transition dipoles and
// oscillator strengths that follow from them.
#pragma once

#include "morvane/records.h"

namespace mrv {

// D (NBasis x NBasis) = U M U^T, U the NBasis x (NOcc + NVir) coefficients
// on file IMO, M the matrix of the orbitals with the occupied-occupied block
// M(j,i) = -sum over a of X(a,j) Y(a,i) and the virtual-virtual block
// M(NOcc+b, NOcc+a) = sum over i of X(b,i) Y(a,i), from two singles blocks X
// and Y (NVir x NOcc).  X = Y = a state's block gives its difference density
// for that spin; two states, their transition density.  U and W are work
// arrays of NBasis^2 and NBasis words.
void RhoXY(int4 NBasis, int4 NOcc, int4 NVir, const real8* X, const real8* Y, int IMO, real8* D, real8* U,
           real8* W);

// D (NBasis x NBasis) = U G U^T with G the transition density of one spin
// between two states m and n whose singles blocks are X and Y (NVir x NOcc):
// G(p,q) = <m|a+_p a_q|n> over the orbitals, the occupied block G(i,j) =
// -sum over a of X(a,j) Y(a,i) and the virtual block G(NOcc+b, NOcc+a) =
// sum over i of X(b,i) Y(a,i).  Its symmetric part is that of RhoXY; its
// antisymmetric part, which the velocity and magnetic moments take, is
// that of the pair.  U and W are work arrays of NBasis^2 and NBasis words.
void RhoMN(int4 NBasis, int4 NOcc, int4 NVir, const real8* X, const real8* Y, int IMO, real8* D, real8* U,
           real8* W);

// Makes record IFile LenKeep + LenAdd words long, keeping its first LenKeep
// words (grown where it lies when the file allows, else made anew); Buf
// holds Have words and must take LenKeep ("RhoExt needs more memory" else).
void RhoExt(int IOut, int IFile, wlen LenKeep, wlen LenAdd, real8* Buf, long Have);

// Fills the state and density file IRho (633), whose header (content flags
// and the number N of states, set here from it) the report wrote:
//  - block 1, every level: for each state the alpha excited-state density,
//    packed (for a closed shell half the SCF density plus the alpha
//    difference density), and for an open shell the beta one after it;
//  - block 2, IDens >= 2: for each state the alpha ground-to-excited
//    transition density (square), and the beta one for an open shell.
// The states are the vectors of IVec (NOVA + NOVB words each, alpha part
// first), the SCF densities records IPA and IPB (528, 530), the
// coefficients of the window files IMOA and IMOB.  Eig gets the N
// excitation energies of IEig (2990); for the first NSt states Dip (9 per
// state, cleared by the caller) gets the electric transition dipole (the
// dipole integrals of record 518) and Osc the oscillator strength
// (2/3) dE |mu|^2; both are printed.  When the velocity-form and magnetic
// integrals (record 572) are there, slots 4 to 6 of each state get the
// velocity-form moment <0|grad|n> and slots 7 to 9 the magnetic one
// <0|r x grad|n>, printed in two further tables, the velocity one with the
// strength (2/3) |v|^2 / dE.  With DoRPA (TDHF) the vectors of IVec are
// X+Y and the companions of IVec2 (same layout) X-Y; the transition
// densities are formed from both.
//  - block 3, IDens >= 3 (CI singles only; TDHF is refused before anything
//    is written): for each pair of states (n, m), n = 2..N, m = 1..n-1, the
//    alpha transition density between them (RhoMN of the vectors of m and
//    n, square), and the beta one for an open shell; for the pairs among the
//    first NSt states Dip entry NSt + p (p counting the pairs in that order)
//    gets the electric moment <m|-r|n> = -tr((Ga + Gb) r), the velocity one
//    tr(G grad) and the magnetic one tr(G r x grad) (no factor), and Osc
//    entry NSt + p the strength (2/3) (E_n - E_m) |mu|^2; the tables are
//    printed.  Dip and Osc then hold NSt (NSt + 1)/2 entries.
// W holds LW words: 2 NOVA + 2 NOVB + 4 NBasis^2 + NBasis, and the
// file's head for RhoExt ("cisrho").  The options refuse block 3 of TDHF
// and TDDFT before any solve (RhoRPA, excopt); cisrho refuses it too.
inline constexpr const char* RhoRPA =
    "Transition densities among the excited states (IOp(44) >= 3) are formed for CI-singles states only, not for "
    "TDHF or TDDFT.";
void cisrho(int IOut, int4 IPrint, bool DoRPA, int4 IDens, int4 IUHF, int IMOA, int IMOB, int IPA, int IPB, int IVec,
            int IVec2, int IRho, long NOVA, long NOVB, int4 NBasis, int4 NOccA, int4 NVirA, int4 NOccB, int4 NVirB,
            real8* Osc, real8* Dip, real8* Eig, long& N, long NSt, int IEig, real8* W, long LW);

}  // namespace mrv
