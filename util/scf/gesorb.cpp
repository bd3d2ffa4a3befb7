/*
 * Builds and stores the starting orbitals of an SCF. GesOvX loads the overlap and an
 * orthogonalising basis. CoreGs diagonalizes a packed operator in that basis and forms both spin
 * densities from one set of orbitals. PutGes writes the energies, orbitals and densities. SadOrb
 * runs this chain for a superposed-atom density, first turning it into a Fock matrix.
 */
#include "util/scf/gesorb.h"

#include <algorithm>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void CoreGs(int4 N, int4 M, int4 NAE, int4 NBE, const real8* H, const real8* X, real8* C, real8* E, real8* PA,
            real8* PB, real8* W) {
  if (NAE > M || NBE > M) mrverr("Too few basis functions for the electrons in the guess.");
  // Scratch layout: M*M words of eigenvectors, then the packed transformed operator of order M.
  real8* v = W;                             // M x M eigenvectors
  real8* f = W + static_cast<long>(M) * M;  // X^T H X, packed
  vfvmul(0, 0, 0, 0, N, M, N, H, X, f, f, nullptr);
  diagd(f, v, E, M, nullptr, nullptr, M, 0);
  matmpy(N, M, M, X, v, C);
  const real8 hist[3] = {0.0, 0.0, 0.0};
  // The same orbitals and energies serve both spins; only the number of occupied orbitals differs.
  formpsa(0, true, 0, N, M, NAE, 0.0, nullptr, 0.0, hist, E, C, PA, nullptr);
  formpsa(0, true, 0, N, M, NBE, 0.0, nullptr, 0.0, hist, E, C, PB, nullptr);
}

void GesOvX(int4 N, int4 M, real8* S, real8* X) {
  gettri(IRwS, N, S);
  if (itqry(IRwX) > 0) {
    // A stored record must hold all N*M coefficients; without one, formv must find M vectors from
    // S.
    if (itqry(IRwX) < wlen(N) * M)
      mrverr("File " + std::to_string(IRwX) + " holds fewer orthogonalising vectors than NBsUse.");
    getblk(IRwX, N, M, X);
  } else if (formv(N, M, 0.0, S, X) < M) {
    mrverr("The overlap matrix has fewer than " + std::to_string(M) +
           " positive eigenvalues: no orthogonal basis for the guess.");
  }
}

void PutGes(int4 N, int4 M, bool Open, const real8* E, const real8* CA, const real8* CB, const real8* PA,
            const real8* PB) {
  const wlen ntt = ntri(N), nm = wlen(N) * M;
  const wlen ne = Open ? 2 * wlen(M) : wlen(M);
  conddf(IRwEig, ne);
  putblk(IRwEig, ne, 1, E);
  conddf(IRwCA, nm);
  putblk(IRwCA, N, M, CA);
  conddf(IRwCB, nm);
  putblk(IRwCB, N, M, CB);
  conddf(IRwPA, ntt);
  if (Open) {
    puttri(IRwPA, N, PA);
    conddf(IRwPB, ntt);
    puttri(IRwPB, N, PB);
  } else {
    std::vector<real8> p(ntt);
    // A closed shell stores the total density; with NAE equal to NBE this is twice PA.
    for (wlen q = 0; q < ntt; ++q) p[q] = PA[q] + PB[q];
    puttri(IRwPA, N, p.data());
  }
}

void SadOrb(int4 N, int4 M, int4 NAE, int4 NBE, bool Open, const real8* P, JkReq Q) {
  using Vec = std::vector<real8>;
  const wlen ntt = ntri(N), nm = wlen(N) * M;
  if (NAE > M || NBE > M) mrverr("Too few basis functions for the electrons in the guess.");
  Vec s(ntt), h(ntt), x(nm), g(ntt), c(nm), e(2 * wlen(M)), pa(ntt), pb(ntt), w(wlen(M) * M + wlen(M) * (M + 1) / 2);
  gettri(IRwH, N, h.data());
  GesOvX(N, M, s.data(), x.data());
  // The closed-shell builder takes half of the density, the alpha density.
  for (wlen k = 0; k < ntt; ++k) pa[k] = 0.5 * P[k];
  Q.Form = JkForm::Fock;
  Q.N = N;
  Q.ISpin = 0;
  Q.PA = pa.data();
  Q.PB = nullptr;
  Q.Coul = false;
  Q.ExFac = 1.0;
  jkserve(Q, g.data(), nullptr);
  // Adding H makes g the full Fock matrix that CoreGs diagonalizes.
  for (wlen k = 0; k < ntt; ++k) g[k] += h[k];
  CoreGs(N, M, NAE, NBE, g.data(), x.data(), c.data(), e.data(), pa.data(), pb.data(), w.data());
  // Copies the alpha energies into the beta half so that an open-shell store finds 2M values; c is
  // passed as both CA and CB.
  std::copy(e.begin(), e.begin() + M, e.begin() + M);
  PutGes(N, M, Open, e.data(), c.data(), c.data(), pa.data(), pb.data());
}

}  // namespace mrv
