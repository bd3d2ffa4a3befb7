// The NDO methods' molecule-dependent pieces: the atoms on the minimal
// valence basis, the two-centre Coulomb (gamma) matrices, the core
// Hamiltonian and the nuclear (core-core) repulsion.
#pragma once

#include <string>
#include <vector>

#include "morvane/types.h"

namespace mrv {

// The minimal valence basis of the atoms: per atom its first and last
// function (1-based) and per function its type (1 s or p, 2 d).  Order on an
// atom: s; px, py, pz (Z >= 3); dz2, dxz, dyz, dx2-y2, dxy (Z >= 19).
struct NDOMap {
  std::vector<int4> First, Last, Type;
  int4 NBZDO = 0;
};

// Maps the atoms IAn (NAtoms) onto the basis of method IXNDO.  False when
// an atom's element has no parameters in the method (Why: a message naming
// the element and the method).
bool zdomap(int4 IXNDO, int4 NAtoms, const int4* IAn, NDOMap& Map, std::string& Why);

// The gamma matrix over atom pairs (GammaSS, packed NAtoms(NAtoms+1)/2,
// hartree), coordinates C (3 per atom, bohr): the Coulomb integral of the
// valence s functions (stogam); its diagonal is F0 of each atom.
void ndogam(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, real8* GammaSS);

// The core Hamiltonian H (packed, NBZDO) of CNDO/2 or INDO/2 over the
// map's basis:
//   H(mu,mu) = U(mu,mu) - sum_{B != A} Z_B gamma_AB,
//   H(mu,nu) = 1/2 (beta0_A + beta0_B) S(mu,nu) (mu on A, nu on B != A),
//   0 between different functions of one atom;
//   U(mu,mu) = -1/2(I+A)_mu - (Z_A - 1/2) gamma_AA             (CNDO/2),
//   U(s,s)   = -1/2(I+A)_s - (Z_A - 1/2) F0 + (Z_A - 3/2) G1/6 (INDO/2),
//   U(p,p)   = -1/2(I+A)_p - (Z_A - 1/2) F0 + G1/3 + 2(Z_A - 5/2) F2/25,
// with S the overlap of the Slater functions, Z_A the core charges and the
// parameters in eV divided by EvHar.  Hydrogen (no G1): U = -1/2(I+A) - F0/2;
// lithium (configuration s1, Z_A = 1): U(s,s) = -1/2(I+A)_s - F0/2,
// U(p,p) = -1/2(I+A)_p - F0/2 + G1/12.
void zdocor(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, const NDOMap& Map, const real8* GammaSS,
            real8 EvHar, real8* H);

// The core-core repulsion: the sum over pairs of Z_A Z_B / R_AB (hartree).
real8 zdonr(int4 NAtoms, const int4* IAn, const real8* C);

}  // namespace mrv
