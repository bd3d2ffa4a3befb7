// Densities of free atoms in the basis of a molecule, and their sum: the
// superposition of atomic densities that an SCF can start from.
#pragma once

#include <array>
#include <vector>

#include "morvane/records.h"
#include "util/basis/ecp.h"

namespace mrv {

// Electrons in the s, p, d and f shells of the ground configuration of a
// neutral atom of NEl electrons (0 to 118): the aufbau order 1s 2s 2p 3s
// 3p 4s 3d 4p 5s 4d 5p 6s 4f 5d 6p 7s 5f 6d 7p, each shell filled before
// the next, except for the atoms up to 104 whose ground configuration is
// another (Cr 3d5 4s1, Cu 3d10 4s1, Pd 4d10, La 5d1 6s2, Th 6d2 7s2, Lr
// 7s2 7p1, ...).
std::array<int4, 4> atmcfg(int4 NEl);

// Electrons in the s, p, d and f shells of the core of NCore electrons that
// a core potential replaces: the shells 1s; 2s 2p; 3s 3p 3d; 4s 4p 4d 4f;
// ... filled in that order (28: 1s to 3d; 46: to 4d; 60: to 4f).
std::array<int4, 4> corecfg(int4 NCore);

// The spherically averaged density of an atom.
struct AtmDen {
  int4 NEl = 0;          // electrons placed: the atom's, or fewer when its basis cannot hold them
  real8 E = 0.0;         // energy of the averaged atom
  int4 Cycles = 0;       // SCF cycles
  bool Conv = false;     // the density changed by less than 1.0D-5 in the last cycle
  int4 N = 0;            // functions of the atom's shells
  std::vector<real8> P;  // the density, packed, over those functions in the order of the shells
};

// SCF of one atom over the NShl shells Shl (1-based) of /B/, d and f pure or
// Cartesian as IPurD and IPurF say (switches 2 and 16), centred at a
// nucleus of charge Z, holding NEl electrons (0 to 118): spin-restricted,
// the electrons of each angular momentum (atmcfg) filling the lowest
// orbitals of that momentum, an orbital held partly spread evenly over its
// 2l+1 components (so the density is spherical).  The functions are taken
// by angular momentum: a pure shell is of its own type; the six functions
// of a Cartesian d shell are five d and one s (x^2 + y^2 + z^2), the ten of
// a Cartesian f shell seven f and three p.  Electrons beyond what the
// functions of one momentum can hold go to the next momenta with room (s
// first); those the whole basis cannot hold are left out.  Functions of a
// momentum without electrons take no part: a spherical density has none of
// them, and they do not change the Fock matrix of the others.  /B/ is as
// it was on return (the atom's integrals are computed over a /B/ of its
// own in between).  With a core potential Ecp (its centre the nucleus) the
// nucleus holds Z, the charge outside the core, and NEl electrons outside
// it: the potential joins the core Hamiltonian, and the electrons of each
// momentum are those of the neutral atom's configuration less the core's
// (corecfg).
AtmDen atmscf(int IPurD, int IPurF, int4 NShl, const int4* Shl, real8 Z, int4 NEl, const AtmEcp* Ecp = nullptr);

// One kind of atom of a superposition: its first atom (1-based), atomic
// number, and the atomic SCF made for it.
struct SadAtm {
  int4 Atom = 0, IAn = 0;
  AtmDen Den;
};

// The superposition of atomic densities of the molecule of /Mol/ over the
// basis of /B/ (N functions, d and f pure or Cartesian as IPurD and IPurF
// say): P (packed, N(N+1)/2) holds, in the block of each atom's functions,
// the density of the neutral atom (atmscf, NEl its nuclear charge AtmChg
// rounded, with the core potential of file 512 that the atom has) and zero
// elsewhere.  Atoms of the same element with the same charge and the same
// basis share one atomic SCF; an atom without basis functions or without
// electrons has none.  The kinds of atom come back in the order of their
// first atom.
std::vector<SadAtm> sadden(int IPurD, int IPurF, int4 N, real8* P);

}  // namespace mrv
