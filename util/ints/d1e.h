// First derivatives of the one-electron energy terms with respect to the
// nuclear coordinates, contracted with densities as they are computed:
// the overlap, kinetic-energy and nuclear-attraction integrals of /B/
// differentiated by the centres of their functions and, for the
// attraction, by the nucleus (the Hellmann-Feynman term), and the
// repulsion of the nuclei.  The kernels stop at f: a basis with g shells
// ends the link with the message of nogshl (util/basis/basisset.h).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The one-electron parts of the gradient dE/dX (hartree/bohr, 3 words an
// atom: x, y, z) of E = sum over mu, nu of P (T - V) - W S, V the
// attraction to the NAtoms nuclei of charges Z at C (x, y, z per atom,
// bohr) with a positive sign, so that H = T - V; P and W are packed lower
// triangles over the NB6 Cartesian components of /B/ (numbering AOS(MaxShl
// + s)).  The terms go to their own arrays, each overwritten (null: not
// computed): GS the overlap term -W S^x, GT the kinetic term P T^x, GV the
// attraction term -P V^x (functions and nuclei).
void d1eint(const real8* P, const real8* W, int NAtoms, const real8* Z, const real8* C, real8* GS, real8* GT,
            real8* GV);

// The derivative matrices themselves, one per nuclear coordinate (3
// NAtoms of them, atom by atom x, y, z): SX the overlap S^x and HX the
// core Hamiltonian H^x = T^x - V^x, each a packed lower triangle over the
// NB6 Cartesian components (null: not computed), overwritten.  The
// contracted terms of d1eint are sums of these with the densities.
void d1emat(int NAtoms, const real8* Z, const real8* C, real8* SX, real8* HX);

// The repulsion of the nuclei, dVnn/dX, over G (overwritten).
void d1enuc(int NAtoms, const real8* Z, const real8* C, real8* G);

// The derivatives of the dipole integrals <mu| r_k |nu> about the origin
// by the nuclear coordinates, contracted with the density P (packed lower
// triangle over the NB6 Cartesian components, as d1eint takes it): DD
// (9 NAtoms words, overwritten) holds at 3 (3 A + d) + k the sum over mu,
// nu of P d<mu| r_k |nu>/dX(A, d), field component k fastest.  The
// functions move with their atoms; a pair on one atom keeps the term the
// moving operator origin would cancel (d/dA + d/dB = delta(d, k) S).
void d1edip(const real8* P, int NAtoms, real8* DD);

}  // namespace mrv

namespace mrv {

// The one-electron parts of the force constants d2E/dXdY (hartree/bohr**2)
// of the same E = sum P (T - V) - W S over /B/ (P, W, Z, C as d1eint
// takes them) plus the repulsion of the nuclei, added into FC: the lower
// triangle by rows over the 3 NAtoms coordinates (record 585's layout).
// The second derivatives of the integrals by the centres of their
// functions and, for the attraction, by the nuclei (d1e2.cpp).
void d1e2nd(const real8* P, const real8* W, int NAtoms, const real8* Z, const real8* C, real8* FC);

// The repulsion of the nuclei alone, d2Vnn/dXdY, added into FC (as
// d1e2nd lays it out).
void d2enuc(int NAtoms, const real8* Z, const real8* C, real8* FC);

}  // namespace mrv
