// Quasi-Newton descent of the orbitals: the way out of a stalled DIIS on an
// unrestricted open shell (cycopn.cpp, docs/scfconv.md).
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// The orbitals are turned by exp(K), K antisymmetric with its
// virtual-occupied elements K(a,i) = Kap and nothing else, within each
// symmetry block: C (N x M, the blocks one after the other, in each block
// its NOccBk occupied orbitals first) becomes C exp(K).  Kap holds, block
// by block, for each occupied orbital i the rotations to the block's
// virtual ones (virtual index fastest); ndesc gives its length.
// exp(K) is formed in closed form from the eigenvectors V and values s^2
// of X^T X (X the block's virtual x occupied rotations):
//   occupied-occupied  V cos(s) V^T,            virtual-occupied X V sin(s)/s V^T,
//   occupied-virtual  -V sin(s)/s V^T X^T,      virtual-virtual  1 + X V (cos(s) - 1)/s^2 V^T X^T.
wlen ndesc(int4 NSym, const int4* NOrbBk, const int4* NOccBk);
void rotblk(int4 N, int4 NSym, const int4* NOrbBk, const int4* NOccBk, const real8* Kap, real8* C);

// Limited-memory BFGS on the rotations.  The gradient of the energy with
// respect to Kap, element (a,i), is the Fock matrix in the orbital basis
// F(a,i) (to a factor common to gradient and Hessian); the starting
// inverse Hessian is the diagonal 1 / H0 (H0 the orbital-energy differences
// with a floor).  The gradients of successive steps are taken in the
// orbitals of their own step, which turn by the step: near the identity,
// as the steps here are, the pairs keep their meaning.
class OrbQN {
 public:
  explicit OrbQN(int MaxPair = 10) : max_(MaxPair) {}
  void clear() {
    s_.clear();
    y_.clear();
  }
  std::size_t pairs() const { return s_.size(); }
  // Adds the pair (S, Y), the step and the change of the gradient over
  // it; a pair without positive curvature (S.Y <= 0) is left out.
  void add(const std::vector<real8>& S, const std::vector<real8>& Y);
  // The step -H G (two-loop recursion about the diagonal 1 / H0).
  std::vector<real8> step(const std::vector<real8>& G, const std::vector<real8>& H0) const;

 private:
  int max_;
  std::deque<std::vector<real8>> s_, y_;
};

// The lowest curvature of the energy over the rotations: the lowest
// eigenvalue of the symmetric Hessian Q, known by its products Prod(x, Qx),
// by Davidson's method about its diagonal estimate Diag.  The subspace
// starts from one vector spread over all elements, plus Start (when it has
// the length of Diag: the direction found at the last check) with the
// spread vector at CurvSpread of its length, and grows by one product a step until the residual's norm is
// below CurvTol or CurvMaxProd products are made.  Val is the lowest Ritz
// value, an upper bound of the lowest eigenvalue whether converged or not,
// Vec its unit vector.
struct LowCurv {
  real8 Val = 0.0;
  std::vector<real8> Vec;
  bool Conv = false;
  int NProd = 0;
};
using HessProd = std::function<void(const std::vector<real8>&, std::vector<real8>&)>;
LowCurv lowcurv(const std::vector<real8>& Diag, const HessProd& Prod, const std::vector<real8>& Start);
inline constexpr real8 CurvSpread = 0.1;
inline constexpr real8 CurvTol = 1.0e-5;
inline constexpr int CurvMaxProd = 40;

// Newton's step X = -Q^-1 G by conjugate gradients preconditioned by the
// diagonal H0, from X = 0 until the residual is below NewtTol times the
// gradient or NewtMaxProd products are made (the iterate is then the step:
// each one lowers the quadratic model).  False where a direction of the
// iteration has no positive curvature: there is no Newton step.
bool newtcg(const std::vector<real8>& G, const std::vector<real8>& H0, const HessProd& Prod, std::vector<real8>& X,
            int& NProd);
inline constexpr real8 NewtTol = 1.0e-2;
inline constexpr int NewtMaxProd = 40;

// The largest rotation of one quasi-Newton step (radians); a longer step
// is scaled down to it.
inline constexpr real8 DesMaxRot = 0.5;
// The floor of the orbital-energy differences of the starting Hessian
// (hartree): a step never turns a pair by more than its gradient over it.
inline constexpr real8 DesGapMin = 0.05;
// A step that raises the energy by more than DesRise (hartree) is taken
// back and tried again at half its length.
inline constexpr real8 DesRise = 1.0e-8;
// Once the largest element of the error vector is below DesNewt, the
// lowest curvature (lowcurv, in the units of the starting Hessian: E = E0 +
// 2 g.K + K.Q.K) says what the stationary point ahead is.  Below -DesNeg it
// is a saddle point: the descent turns the orbitals by DesMaxRot along its
// direction (downhill on the gradient) and goes on, at most DesMaxNeg times
// in one SCF.  Otherwise it is a minimum, which Newton's steps (newtcg)
// reach in a few cycles where the flat directions hold the quasi-Newton
// steps and DIIS to tens, at most DesMaxNewt of them.
inline constexpr real8 DesNewt = 1.0e-4;
inline constexpr real8 DesNeg = 1.0e-6;
inline constexpr int DesMaxNeg = 3;
inline constexpr int DesMaxNewt = 16;
// The descent hands the SCF back to DIIS once the largest element of the
// error vector has fallen below DesEnd: so near a minimum DIIS converges
// on it.
inline constexpr real8 DesEnd = 1.0e-5;

}  // namespace mrv
