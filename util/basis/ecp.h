// Effective core potentials: the potentials that replace the core
// electrons of heavy atoms in a basis set made for them (the def2 sets from
// Rb on), and internal file 512, which carries them from the basis step
// (link 301) to the links that compute their integrals.
#pragma once

#include <vector>

#include "morvane/types.h"

namespace mrv {

// One term of a core potential: D r^(N-2) exp(-A r^2) (N 2 for a plain
// Gaussian, as every term of the def2 potentials).  A term of angular
// momentum L below the potential's LMax acts through the projector on
// that momentum about the atom (a semi-local term); a term of LMax acts on
// every function alike (the local term).
struct EcpTerm {
  int4 L = 0;
  int4 N = 2;
  real8 A = 0.0;
  real8 D = 0.0;
};

// The core potential of one atom: the atom (1-based, in /Mol/), the core
// electrons it replaces, the momentum of its local term and its terms.
struct AtmEcp {
  int4 Atom = 0;
  int4 NCore = 0;
  int4 LMax = 0;
  std::vector<EcpTerm> T;
};

// The highest momentum of a potential's terms the integrals take.
constexpr int4 EcpMaxL = 4;

// Internal file 512, all reals: word 1 the number of potentials; then per
// potential its atom, core electrons, LMax and number of terms K, and K
// groups of four (L, N, A, D).  ecpwr writes it (with no potential an
// empty file, so that one of an earlier basis cannot be taken for this
// one's); ecprd reads it (nothing when the file is absent or empty) and
// ends the link on a file that does not describe potentials of the atoms
// of /Mol/.
void ecpwr(const std::vector<AtmEcp>& U);
std::vector<AtmEcp> ecprd();

// The centres of the potentials: x, y, z of each one's atom in /Mol/
// (bohr), three reals a potential.
std::vector<real8> ecpxyz(const std::vector<AtmEcp>& U);

// The core electrons of atom A (1-based) of /Mol/ that a potential
// replaces: its atomic number less its nuclear charge, which the basis
// step sets to that difference (0 for an atom without a potential, a point
// charge or a centre without charge).
int4 ecpcor(int4 A);

}  // namespace mrv
