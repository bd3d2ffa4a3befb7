// Redundant internal coordinates: values, Wilson B and G matrices, the
// generator of a coordinate list from a geometry, and the back-
// transformation from internal coordinates to Cartesians.
//
// A coordinate list has NRed entries: NBond bonds first, then NAng angles
// and linear-bend components, then NDih dihedrals (NRed = NBond + NAng +
// NDih).  IRed holds 4 integers per entry, entry k (1-based) at
// IRed[4(k-1) .. 4(k-1)+3]:
//   bond          I, J, 0, 0
//   angle         I, J, K, 0          (J the vertex)
//   linear bend   I, J, K, -(10M + 1) and I, J, K, -(10M + 2): two
//                 consecutive entries, the two components; M is the atom
//                 that fixes the bending plane, 0 for the default plane
//   dihedral      I, J, K, L          (bond J-K the axis)
// Atom numbers are 1-based.  Cartesians C are 3*NAtoms reals in bohr (x, y,
// z of atom 1, then atom 2, ...); values are in bohr and radians.
// docs/redundant.md gives the definitions, the generator's rules and the
// thresholds.
#pragma once

#include <string>

#include "morvane/types.h"

namespace mrv {

// Default room for coordinates of one structure (IOp(47) = 0); a slot of
// Cartesians of the same size, so at most MaxRed/3 atoms per structure.
constexpr int4 MaxRed = 50000;

// An angle I-J-K above this many degrees is generated as a linear bend.
constexpr real8 LinBendDeg = 175.0;

// Convergence of the back-transformations (bohr, radians) and their
// iteration limit.
constexpr real8 RedConv = 1.0e-8;
constexpr int4 RedMaxIt = 100;

// Angle I-J-K in radians, [0, pi] (J the vertex).
real8 angtst(const real8* C, int4 I, int4 J, int4 K);

// Component of the linear bend I-J-K whose fourth IRed field is Code =
// -(10M + n), n = 1 or 2.  With the axis a = unit(C_K - C_I) and the
// reference r = C_M - C_J (M > 0), or for M = 0 (or M on the axis) the x
// axis, the y axis when |a_x| >= 0.8, u = unit(r - (r.a)a) and w = a x u
// span the plane normal to the axis; component 1 is -u.(e_JI + e_JK),
// component 2 is -w.(e_JI + e_JK), e the unit bond vectors from J.  Both are
// 0 for a straight I-J-K and smooth there; a bend by d within the plane of
// a component gives it 2 sin(d/2) when J-I and J-K are equal (d for small
// bends).
real8 linang(const real8* C, int4 I, int4 J, int4 K, int4 Code);

// Dihedral I-J-K-L in radians, range (-pi, pi]; positive when, looking
// along J->K, the bond K-L is turned clockwise from I-J.  0 when an angle
// I-J-K or J-K-L is straight (the dihedral is undefined).
real8 rtors(const real8* C, int4 I, int4 J, int4 K, int4 L);

// Values of the coordinates from the Cartesians C: all NRed entries into
// Val[0 .. NRed-1] when Which < 0, only entry Which (1-based) otherwise.
void redval(int4 Which, const real8* C, const int4* IRed, real8* Val, int4 NRed, int4 NBond, int4 NAng, int4 NDih);

// Wilson B matrix of the list.  Row k (1-based) has 12 reals,
// B[12(k-1) + 3(a-1) + x], the derivative of coordinate k by coordinate x
// (0, 1, 2) of its atom a = 1..4, whose atom numbers are IB[4(k-1) + a-1]
// (0 for an unused place: a bond uses 2, an angle 3, a linear bend with M
// and a dihedral 4).  Val receives the values (as redval).  IPrint > 1
// prints the rows on IOut.
void formb(int4 IOut, int4 IPrint, int4 NBond, int4 NAng, int4 NRed, const int4* IRed, const real8* C, real8* Val,
           int4* IB, real8* B);

// G = B B^T from formb's IB and B, as a lower triangle by rows: G(i, j),
// i >= j, at G[i(i-1)/2 + j - 1]; NRed(NRed+1)/2 reals.
void formg2(int4 IOut, int4 IPrint, int4 NRed, const int4* IB, const real8* B, real8* G);

// Generates the coordinate list of a structure from its Cartesians C and
// atomic numbers IAn (ToAng: angstrom per bohr, /PhyCon/ word 1): bonds by
// the covalent-radius criterion, bonds joining disconnected fragments,
// angles, linear bends and dihedrals, in the order above, into IRed,
// values into Val and the counts.  Returns 0, or 1 when the list would
// exceed MaxR entries (the counts are then 0).  IPrint > 0 prints the list.
//
// ITRead, when given, holds a code per atom: 2 (the atom's card holds it
// fixed) or 3 (its layer holds it fixed) for an atom held fixed, anything
// else for a free one.  Flg and Hold, when given, receive the flag code
// and the value to hold of each entry: a coordinate all of whose atoms
// are held fixed cannot change, and is generated frozen (-1, its value to
// hold its value); every other one active (0, 0.0).  The printed list
// marks the frozen entries.
int4 redcor(int4 IOut, int4 IPrint, real8 ToAng, int4 NAtoms, const int4* IAn, const real8* C, int4 MaxR, int4& NRed,
            int4& NBond, int4& NAng, int4& NDih, int4* IRed, real8* Val, const int4* ITRead = nullptr,
            int4* Flg = nullptr, real8* Hold = nullptr);

// Moves the Cartesians C (3*NAtoms, in and out) so that the coordinates
// whose requested value Val differs from their present value reach it,
// while every other coordinate keeps its present value as nearly as the
// list allows.  Each step reaches the requested changes exactly (dx_r =
// B_r^+ dq_r) and, among the displacements that leave the requested rows
// unchanged (the null space of B_r), takes the least-squares best for the
// others; repeated until every requested coordinate is within RedConv of
// its value and the step is below RedConv.  In a list of independent
// coordinates the others stay as they were; when they cannot (a redundant
// list), a line says how many moved beyond 1.0D-06 angstrom or 1.0D-04
// degrees and which moved most (ToAng: angstrom per bohr).  IErr = 0 on
// success; 1 when it did not converge in RedMaxIt steps (C is then left as
// it came).  Dihedral targets are compared modulo 2 pi.
void newred(int4 IOut, int4 IPrint, int4 NAtoms, int4 NRed, int4 NBond, int4 NAng, int4 NDih, const int4* IRed,
            const real8* Val, real8* C, int4& IErr, real8 ToAng);

// Back-transforms the step DQ from the values Q0 at the Cartesians X
// (3*NAtoms, bohr): XNew with values Q0 + DQ, or their least-squares best
// when the redundant targets are not consistent.  Steps dx = B^T G^- dq,
// G^- the generalised inverse of G = B B^T (eigenvalues below 1e-10 of the
// largest dropped), repeated until the largest Cartesian change is below
// RedConv.  IErr = 0 on success; 1 when it did not converge in RedMaxIt
// steps or the residual grew ten-fold (XNew is then X).
void redcar(int4 IOut, int4 IPrint, int4 NRed, int4 NBond, int4 NAng, int4 NDih, const int4* IRed, const real8* Q0,
            int4 NAtoms, const real8* X, const real8* DQ, real8* XNew, int4& IErr);

// Brings the dihedral part (entries NBond+NAng+1 .. NRed) of a difference
// of coordinate values DQ into (-pi, pi]; bonds, angles and linear bends
// are left as they are (their differences have no period).
void fixdq(int4 NBond, int4 NAng, int4 NDih, real8* DQ);

// Brings the NDih dihedral values Q into (-pi, pi].
void fixdih(int4 NDih, real8* Q);

// The name of entry K (1-based) of a list: R(I,J), A(I,J,K), L(I,J,K,M,n)
// (linear-bend component n = 0 or 1 in the plane of atom M), D(I,J,K,L).
std::string rednam(int4 K, int4 NBond, int4 NAng, const int4* IRed);

// Prints the list, one line per entry: its number, its name and NSet
// values from the arrays Val[0 .. NSet-1] (angstrom for bonds, ToAng
// angstrom per bohr, degrees for the rest).  With flag codes Flg, a frozen
// entry (-1) ends in "  F".
void prtred(int4 NRed, int4 NBond, int4 NAng, const int4* IRed, int4 NSet, const real8* const* Val, real8 ToAng,
            const int4* Flg = nullptr);

}  // namespace mrv
