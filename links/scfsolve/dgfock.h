// Fock diagonalisation with level shift: new orbitals, orbital energies and
// the density of one spin from its Fock matrix.
#pragma once

#include <string_view>

#include "morvane/records.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Forms new orbitals of one spin from the atomic-orbital Fock matrix of
// record IRwF, stores them (IRwC at word IPosC, and IRwCF when it differs),
// stores the M orbital energies (IRwE at word IPosE) and the density (IRwP).
//
// Routes, the first that applies:
//   full matrix   VShift = 0, LFull and IDiag = 1: the Fock matrix itself is
//                 diagonalised (valid for an orthonormal basis only);
//   occupied space IDiag = 2: the NOcc lowest orbitals in the basis of the
//                 orthogonalising vectors of record IRwV (N x N); virtual
//                 energies 1000 and virtual columns zero;
//   symmetry      RComp false: the Fock matrix in the basis of the current
//                 orbitals (MOFock, with the level shift), diagonalised block
//                 by block (IDiag = 1) or pseudo-diagonalised (other IDiag)
//                 when Rotate, and the current orbitals rotated;
//   in place      RComp true: as the symmetry route with the orbital-basis
//                 matrix at V2 + NTT.
// A Fock matrix that couples different symmetry blocks by more than SymThr
// turns symmetry off: NSym becomes 1 and NOrbBk(1), NOccBk(1) (and IBlk3(1)
// when LBlk3) the sums over the blocks.
//
// I8 = 1 with more than one block, IDiag = 1 and Rotate: the occupied
// orbitals of the blocks are chosen anew from the new orbital energies, the
// lowest over all blocks (aufblk, NOccBk changed); any other value keeps
// NOccBk as given.
//
// Occupation settings: IOcc > 0 switches Fermi smearing on at the temperature
// T (kelvin); EFermi and Occ (M words) receive the Fermi level and the
// occupation numbers (efermi); T0 and Hist (3 words) pass through.
// Work arrays: V1 (N*N words), V2 (N*N, or N*N + N with RComp), Coef (N*N),
// E (N), Scr (2N).  I3, I8, I9 and I23 pass through to unpers and KyDiag;
// ICtl is the diagonaliser control value (less one for the full matrix).
void DgFock(int4 IOut, int4 IPrint, int4 I3, bool LFull, bool RComp, int4 VShift, int4 IDiag, int4 I8, int4 I9,
            bool Rotate, int4& NSym, int4 N, int4 M, int4 NOcc, int4 IRwV, int4 IRwF, int4 IRwCF, int4 IRwC, wlen IPosC,
            int4 IRwE, wlen IPosE, int4 IRwP, int4 I23, int4* NOrbBk, int4* NOccBk, bool LBlk3, int4* IBlk3,
            real8 SymThr, std::string_view Label, int4 ICyc, int4 IOcc, bool Alpha, real8 T0, real8 T, real8& EFermi,
            real8* Occ, const real8* Hist, real8* V1, real8* V2, real8* Coef, real8* E, int4 ICtl, real8* Scr);

// Aufbau across the symmetry blocks.  E holds the orbital energies block
// by block, ascending within each block (NOrbBk(k) orbitals in block k, of
// which the first NOccBk(k) are occupied).  Starting from the occupation
// given, the highest occupied orbital and the lowest virtual one change
// places while the first lies more than Tol above the second, so that the
// occupied orbitals become the lowest over all blocks and orbitals that
// tie keep their occupation.  NOccBk is changed in place (its sum stays);
// returns whether anything changed.
constexpr real8 AufTol = 1.0e-6;
bool aufblk(int4 NSym, const int4* NOrbBk, int4* NOccBk, const real8* E, real8 Tol);

// The Fock matrix of record IRwF in the basis of the M orbitals of record IRwC
// (word IPosC, N x M): on return F holds C^T F C (packed, order M) with
// VShift/1000 hartree added to the diagonal of every virtual orbital (those
// after the NOccBk(k) occupied ones of each block k), and Coef the orbitals.
// W is work of at least M(M+1)/2 words; Scr is not used.
void MOFock(int4 N, int4 M, int4 NSym, const int4* NOccBk, const int4* NOrbBk, int4 VShift, int4 IRwF, int4 IRwC,
            wlen IPosC, real8* F, real8* W, real8* Coef, real8* Scr);

}  // namespace mrv
