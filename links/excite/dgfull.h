// The <AA,BB> block diagonalised whole, for a run whose states are a large
// share of the excitation space (docs/excite.md, "The whole matrix"): the
// matrix of each kind of state over its spin-adapted basis, from the MO
// integrals of a direct transformation (a Hartree-Fock kernel on the AO
// route) or from the products of the basis vectors (any kernel, either
// route), and LAPACK's eigenpairs of it.
#pragma once

#include <functional>
#include <vector>

#include "dgaabb.h"

namespace mrv {

// The road of the block by its estimated cost, counted in products of the
// block's matrix with one vector, which make most of either road's time
// whatever the method (with a functional each product also takes the
// kernel's quadrature; TDHF and full TDDFT make two, of A+B and A-B, on
// both roads alike).  The whole matrix takes one product of every basis
// vector of each kind solved, Space in all (from the MO integrals, a
// Hartree-Fock kernel's, it costs less: one pass over the integrals and
// their transformation); the Davidson iteration takes one of each of the
// NRoots roots it iterates (its first subspace), then those of the roots
// not yet converged in each later iteration.  DavProds is what a root
// sought is taken to cost the iteration, by road, measured where the two
// roads' CPU times cross (bench/README.md, "TDDFT, TDA, CIS and TDHF: the
// road by its measured cost"): the Hermitian iteration (CI singles, TDA)
// and the non-Hermitian one (TDHF, TDDFT) from products, and either from
// the MO integrals.  FulCheap: the whole matrix is expected to cost no
// more.
constexpr double DavProdsMO = 5.5, DavProdsHer = 3.0, DavProdsNonHer = 2.25;
bool FulCheap(long Space, long NRoots, bool MOWay, bool NonHer);

// The basis of a kind, over vectors of NOVA + NOVB words (alpha part, then
// beta): Sgn +1 a closed shell's singlets (e_k, e_k)/sqrt2 and -1 its
// triplets (e_k, -e_k)/sqrt2, k = 1..NOVA; 0 an open shell's unit vectors.

// Products of the block's matrix with NVec vectors (the work area V/LenV).
using FulProd = std::function<void(int NVec, const real8* X, real8* AX, real8* V, wlen LenV)>;

// M (N x N, by columns, N the kind's dimension) = B^T A B over the basis B
// of kind Sgn, from the products Prod of batches of at most NBat basis
// vectors.
void FulPM(int4 Sgn, wlen NOVA, wlen NOVB, int NBat, const FulProd& Prod, real8* M, real8* V, wlen LenV);

// The MO integrals of the window O (no pairs excluded; NS spins, 1 a
// closed shell's alpha orbitals alone) over the basis as used (pure d and
// f as IPurD and IPurF say): (ia|jb) of every pair of spins and (ij|ab) of
// each spin, from one pass over the AO integrals and two half
// transformations.
struct FulInt {
  int4 NS = 1;  // spins: 1 closed shell, 2 open shell
  int4 NO[2] = {0, 0}, NV[2] = {0, 0};
  std::vector<real8> OVOV[3];  // spins (a,a), (a,b), (b,b): (ia|jb) at p NOV_t + q, p = i NV_s + a, q = j NV_t + b
  std::vector<real8> OOVV[2];  // (ij|ab) of spin s at ((i NO + j) NV + a) NV + b
};
FulInt FulMOI(const CISOrb& O, int NS, int IPurD, int IPurF);

// Words FulMOI needs while it runs (the half-transformed integrals and the
// integrals themselves), for the window O of NS spins over N6 Cartesian
// components.
wlen FulMOW(const CISOrb& O, int NS, wlen N6);

// M (N x N, by columns) of kind Sgn from the integrals I: Kind 0 the
// singles matrix A, 1 A+B, -1 A-B (B(ia,jb) = (ia|jb) - delta(spin)
// (ib|ja)), the orbital-energy differences of O on the diagonal.
void FulMat(const FulInt& I, const CISOrb& O, int Kind, int4 Sgn, real8* M);

// The whole solution of the block: for each kind solved apart (a closed
// shell's singlets and triplets; an open shell's block) the lowest NPer
// roots, those of the kinds merged in the order of their energies; their
// vectors (the right ones X+Y of TDHF, with the left ones X-Y in F.Vec2;
// twice the same for a Hermitian problem) to A.F.Vec1 and A.F.Vec2, their
// energies to A.F.Eig, their number to NRoots and header word 1.  MOWay:
// the matrices from FulMOI (a Hartree-Fock kernel), else from products.
// W/LenW the work area, at least FulNeed words.
void DgFull(const AABBArgs& A, bool MOWay, int4 NPer, int4& NRoots, CISHead& H, real8* W, wlen LenW);

// Words DgFull needs for a run of IUHF, ISpin and NonHer as in AABBArgs,
// the window O (its counts) over N6 Cartesian components, besides the
// products' own work when not MOWay.
wlen FulNeed(int4 IUHF, int4 ISpin, bool NonHer, const CISOrb& O, bool MOWay, int4 NPer, wlen N6);

}  // namespace mrv
