// One point of the searches of link 918: the orbitals rotated by lambda
// along the instability, followed from the previous point by maximum
// overlap, and their Hartree-Fock energy.
//
// Each spin space s has its J matrix (packed, order N): the starting
// orbital energies on the diagonal and, in the virtual-occupied block, the
// instability vector times the orbital-energy differences.  H(lambda) is J
// with that block times lambda; its eigenvectors, in the basis of the
// starting orbitals, become the transformation U of the point once each
// column of the previous point's U has found the eigenvector that follows
// it; the new orbitals are C0 U.  At lambda = 0, H is diagonal and U the
// unit matrix: the starting orbitals come back unchanged.
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// The squared overlap below which an orbital is not followed, the tries of
// one point and the factor of the step at each retry.
constexpr real8 FolThr = 0.75;
constexpr int4 MaxTry = 20;
constexpr real8 TryFac = 0.5;

// The J matrix of one spin space: Eps the N orbital energies of the spin,
// NOcc its occupied orbitals, NFC the frozen core, V the spin's block of the
// instability vector (NVi x NOc, virtual fastest; active occupied i is
// orbital NFC + i, active virtual a orbital NOcc + a).
std::vector<real8> jmat(int4 N, int4 NOcc, int4 NFC, int4 NOc, int4 NVi, const real8* Eps, const real8* V);

// The rotation state of the link: per spin space its J, U, the starting
// orbitals C0 (N x N), the last eigenvectors and the matching IMap with
// the sign that keeps each followed orbital's phase.
struct Rotor {
  int4 N = 0, KSM = 1;
  int4 NOcc[2] = {0, 0};
  bool Skip[2] = {false, false};
  std::vector<real8> J[2], U[2], C0[2], V[2];
  std::vector<int4> IMap[2];
  std::vector<real8> Sgn[2];
  std::vector<real8> EOrb;  // 2N: the eigenvalues of the last H(lambda), alpha then beta
};

// Mode 1: U = 1 for every spin space.
void orbfol1(Rotor& R);

// Mode 2 for one spin space: column R of U (N x N) is followed by an
// eigenvector of V of its own kind: the NOcc lowest for an occupied
// column (R < NOcc), the others for a virtual one.  The eigenvalues of
// H(lambda) keep the NOcc occupied ones below the virtual ones at every
// lambda, so the occupied space is the span of the NOcc lowest
// eigenvectors, and orbitals that cross within their kind leave the
// wavefunction as it is.  The step is too large when a column's weight on
// its kind (the sum of its squared overlaps with those eigenvectors) is
// below FolThr: at try NTry <= MaxTry, Tau is halved and true returned (a
// retry); AMin takes the smallest weight.  Otherwise each column, in
// order, takes the eigenvector of its kind with the largest squared
// overlap not yet taken (the first of equal ones), so that IMap is a
// permutation; Sgn(R) is the sign of U_R . V_Q.  V is not changed.
bool orbfol2(int4 N, int4 NOcc, const real8* U, const real8* V, int4* IMap, real8* Sgn, int4 NTry, real8& Tau, real8& AMin);

// H(lambda) of every spin space not skipped, diagonalised and matched
// (orbfol2).  True: a retry was asked for (Tau halved), the point is to be
// redone.
bool rotate(Rotor& R, real8 Lambda, int4 NTry, real8& Tau, real8& AMin);

// Mode 3 and the new orbitals of spin space s: U reordered from the last
// eigenvectors (not for a skipped space), Cf = C0 U (C0 for a skipped one).
void orbfol3(Rotor& R, int4 S, real8* Cf);

// The rotation exp(Theta K) (N x N, column by column) of one spin space
// along the block V of an instability vector (NVi x NOc, virtual fastest,
// as jmat takes it): K(NOcc + a, NFC + i) = -V(a, i) and K(NFC + i, NOcc
// + a) = V(a, i), the direction in which H(lambda) turns the orbitals for
// lambda > 0.  For V of one element 1 it turns occupied orbital i and
// virtual a by the angle Theta into each other; the orbitals C0 exp(Theta
// K) are those of a rotation by Theta along a unit vector.  Made from the
// eigenvectors Q and eigenvalues s^2 of K^T K: Q cos(Theta s) Q^T + K Q
// (sin(Theta s) / s) Q^T.
std::vector<real8> expkap(int4 N, int4 NOcc, int4 NFC, int4 NOc, int4 NVi, const real8* V, real8 Theta);

// The Hartree-Fock electronic energy 0.5 sum_s tr P_s (H + F_s) of the
// orbitals Cf (KSM matrices N x N, Cf[s]) with NOcc[s] occupied: P
// receives the densities (KSM packed blocks NTT apart; one space holds the
// total density of a closed shell), F the Fock matrices in the same
// places; H the packed core Hamiltonian; IPurD, IPurF the basis's pure
// choice.
real8 ptener(int4 N, int4 KSM, const int4* NOcc, const real8* const* Cf, const real8* H, real8* P, real8* F, int IPurD,
             int IPurF);

}  // namespace mrv
