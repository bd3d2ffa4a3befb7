// Integrals over the basis in /B/, in the suite's conventions.
//
// All matrices are over the basis as used: d and f shells pure or Cartesian
// as IPurD and IPurF say (0 pure, non-zero Cartesian: the values of switches
// 2 and 16), functions numbered through /B/ AOS, components in the suite's
// order and normalisation (docs/conventions.md, "Basis functions and
// integrals").  Symmetric matrices are packed lower triangles (NTT =
// N(N+1)/2 reals); several matrices follow one another, NTT reals apart.
//
// The numerical work is done by libint2 behind this interface; the
// conversions to the suite's component order, pure functions and
// normalisation happen here and nowhere else.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Overlap S and kinetic energy T.
void intst(int IPurD, int IPurF, real8* S, real8* T);

// Attraction to NCen point charges with a positive sign:
// V(mu,nu) = sum over c of Q(c) <mu| 1/|r - R(c)| |nu>; XYZ holds x, y, z of
// each centre (bohr).  The core Hamiltonian is H = T - V.
void intv(int IPurD, int IPurF, int NCen, const real8* Q, const real8* XYZ, real8* V);

// Coulomb and exchange matrices of NDen symmetric densities P (NDen packed
// triangles):
//   J(mu,nu) = sum over la,si of (mu nu|la si) P(la,si)
//   K(mu,nu) = sum over la,si of (mu la|nu si) P(la,si)
// for each density, into NDen packed triangles each.  J or K may be null when
// not wanted.  Shell quartets whose integral bound (Schwarz) times the
// largest density element they meet is below Cutoff are skipped; Cutoff <= 0
// means 1.0D-14.
void fockjk(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K);

// The unique two-electron integrals over the NB6 Cartesian components of /B/
// (their numbering AOS(MaxShl + s), each component normalised on its own,
// whatever the pure choice IPurD, IPurF that numbers the basis as used), for
// the SCF's in-memory integrals.
// Pairs i >= j are numbered ij = i(i-1)/2 + j, NB6TT = NB6(NB6+1)/2 of them;
// (ij|kl) with ij >= kl is stored at ij(ij-1)/2 + kl (1-based), NB6TT(NB6TT+1)/2
// reals in all.  Shell quartets whose Schwarz bound is below Cutoff (<= 0:
// 1.0D-14) are stored as zeros.
void erican(int IPurD, int IPurF, real8 Cutoff, real8* R);

// All two-electron integrals (mu nu|la si) as an N**4 array, si fastest.
// For tests and small molecules only (N**4 reals).
void interi(int IPurD, int IPurF, real8* ERI);

}  // namespace mrv
