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
// atom: s; px, py, pz (Z >= 3); dz2, dxz, dyz, dx2-y2, dxy (where ndonbf
// gives 9).
struct NDOMap {
  std::vector<int4> First, Last, Type;
  int4 NBZDO = 0;
};

// Maps the atoms IAn (NAtoms) onto the basis of method IXNDO.  False when
// an atom's element has no parameters in the method (Why: a message naming
// the element and the method).
bool zdomap(int4 IXNDO, int4 NAtoms, const int4* IAn, NDOMap& Map, std::string& Why);

// The gamma matrices over atom pairs, coordinates C (3 per atom, bohr),
// hartree.  GammaSS (packed NAtoms(NAtoms+1)/2) between the s and p
// functions, its diagonal F0 of each atom.  CNDO/2 and INDO/2: the Coulomb
// integral of the valence s functions (stogam).  ZINDO/S: the
// Mataga-Nishimoto form
//   gamma_AB = f / (R_AB + 2f / (F0_A + F0_B)),  f = 1.2,
// with F0 of table 1 of zdogtb in eV divided by EvHar (gamma_AA = F0_A).
// ZINDO/S with d functions also GammaSD (NAtoms x NAtoms, column by column;
// element (A, B) between the s/p functions of A and the d functions of B:
// the same form with F0_A and F0dd_B of table 3, diagonal F0sd of table 2)
// and GammaDD (packed; F0dd_A and F0dd_B, diagonal F0dd); both 0 where B
// (or A for GammaDD) has no d functions.  GammaSD and GammaDD may be null.
void ndogam(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, real8 EvHar, real8* GammaSS,
            real8* GammaSD = nullptr, real8* GammaDD = nullptr);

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

// The core Hamiltonian H (packed, NBZDO) of ZINDO/S over the map's basis:
//   H(mu,mu) = U(mu,mu) - sum_{B != A} V_B(mu),
//   H(mu,nu) = 1/2 (beta_A(mu) + beta_B(nu)) S'(mu,nu) (mu on A, nu on B != A),
//   0 between different functions of one atom,
// with beta_A the element's s-p or d bonding parameter and S' the overlap
// of the Slater functions whose p-p part is weighted in the frame of the
// bond: sigma-sigma by SigW, pi-pi by PiW (1.267 and 0.585 in ZINDO/S);
// s-s, s-p and every overlap with d are not weighted.
//
// U of shell l (s, p, d) for an atom in the configuration s^Ns p^Np d^Nd
// is the energy of the electron in the field of the others,
//   U_l = -I_l - sum_l' (N_l' - delta_ll') A(l, l'),
// with the averages A(l, l') = J - K/2 over the orbitals of two shells:
//   A(s,s) = F0,  A(s,p) = F0 - G1sp/6,  A(p,p) = F0 - 2 F2pp/25,
//   A(s,d) = F0sd - G2sd/10,  A(p,d) = F0sd - G1pd/15 - 3 G3pd/70,
//   A(d,d) = F0dd - 2 (F2dd + F4dd)/63
// (F0, F0sd, F0dd the diagonals of GammaSS, GammaSD, GammaDD).  Main-group
// atoms: s^Ns p^Np, Ns = min(Z_A, 2), Np = Z_A - Ns.  Atoms with d
// functions: the average, with the element's weights W1, W2, W3, of
// d^(Z_A-2) s^2, d^(Z_A-1) s^1 and d^Z_A s^0, each with its own ionisation
// potentials; U_s and U_p average the first two alone (weights W1 and W2
// over W1 + W2), the third having no s electron.  I_p of an atom without
// p electrons (s^1 of Li, Na, K; s^2 of Be, Mg, Zn; the metals) is that of
// the configuration with one s electron promoted to p.
//
// V_B(mu) = Z_B gamma(mu, s of B) for a main-group atom B; the core of an
// atom with d functions sits in its s and d shells as in the averaged
// configuration: N_s gamma(mu, s of B) + (Z_B - N_s) gamma(mu, d of B),
// N_s = 2 W1 + W2.  The gammas come from GammaSS, GammaSD and GammaDD (the last two
// may be null without d functions).  eV parameters divided by EvHar.
void filzcr(int4 IXNDO, int4 NAtoms, const int4* IAn, const real8* C, const NDOMap& Map, const real8* GammaSS,
            const real8* GammaSD, const real8* GammaDD, real8 EvHar, real8 SigW, real8 PiW, real8* H);

// The core-core repulsion: the sum over pairs of Z_A Z_B / R_AB (hartree).
real8 zdonr(int4 NAtoms, const int4* IAn, const real8* C);

}  // namespace mrv
