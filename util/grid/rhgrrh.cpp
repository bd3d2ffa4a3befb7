/*
 * Evaluates the electron density rho = phi^T P phi and its derivatives at points from the basis
 * values of /B/. rhgrrh does it in one pass, forming Phi P in full. RhoFac first factorises P into
 * eigenvectors and eigenvalues. Its eval then gets rho as a weighted sum of squares of Phi V,
 * block by block. Constructing a RhoFac must precede eval, which reads V, L, LVt and Sh and reuses
 * its scratch buffers across calls.
 */
#include "util/grid/rhgrrh.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "morvane/basis.h"
#include "util/grid/molgrd.h"
#include "util/linalg/linalg.h"

namespace mrv {

// IOrder 1 gives Rho, 2 adds Grad (x, y, z rows of NP), 3 adds Hess in the order xx, yy, zz, xy,
// xz, yz; XYZ is coordinate by coordinate with leading dimension LDP.
void rhgrrh(int4, int4 NP, int4 LDP, int4 IOrder, int4 NB6, const real8* XYZ, const real8* P, real8, real8* Rho,
            real8* Grad, real8* Hess, real8* Phi, real8* DPhi, real8* D2Phi) {
  if (NP <= 0) return;
  const long np = NP, nb = NB6;
  // aogrds takes the points as x, y, z of each point in turn, so the columns of XYZ are transposed
  // here.
  std::vector<real8> xyz(3 * np);
  for (long k = 0; k < np; ++k)
    for (int d = 0; d < 3; ++d) xyz[3 * k + d] = XYZ[d * static_cast<long>(LDP) + k];
  std::vector<int> sh(B.NShell);
  std::iota(sh.begin(), sh.end(), 1);
  // The gradients are always formed (aogrds makes them with the values).
  std::vector<real8> gown;
  real8* g = DPhi;
  // aogrds is always given a gradient buffer; DPhi is written only for IOrder >= 2 and when it is
  // not null.
  if (IOrder < 2 || !g) {
    gown.resize(3 * np * nb);
    g = gown.data();
  }
  aogrds(NP, xyz.data(), B.NShell, sh.data(), Phi, g, IOrder >= 3 ? D2Phi : nullptr);
  std::vector<real8> ps(nb * nb), t(np * nb);
  square(P, ps.data(), NB6, NB6, 0);
  matmpy(NP, NB6, NB6, Phi, ps.data(), t.data());  // T = Phi P
  for (long k = 0; k < np; ++k) {
    real8 s = 0.0;
    // Phi and T are both function-major (m * np + k), so each point's rho is the dot product of
    // its column of Phi with that of Phi P.
    for (long m = 0; m < nb; ++m) s += Phi[m * np + k] * t[m * np + k];
    Rho[k] = s;
  }
  if (IOrder < 2) return;
  for (int d = 0; d < 3; ++d)
    for (long k = 0; k < np; ++k) {
      real8 s = 0.0;
      for (long m = 0; m < nb; ++m) s += g[(d * nb + m) * np + k] * t[m * np + k];
      // With P symmetric, the two terms of the product rule are equal, hence the factor 2.
      Grad[d * np + k] = 2.0 * s;
    }
  if (IOrder < 3) return;
  // U_b = (d_b Phi) P; rho_ab = 2 sum (d_ab phi T + d_a phi U_b).
  std::vector<real8> u(3 * np * nb);
  for (int d = 0; d < 3; ++d) matmpy(NP, NB6, NB6, g + d * np * nb, ps.data(), u.data() + d * np * nb);
  static const int pa[6] = {0, 1, 2, 0, 0, 1}, pb[6] = {0, 1, 2, 1, 2, 2};
  for (int q = 0; q < 6; ++q)
    for (long k = 0; k < np; ++k) {
      real8 s = 0.0;
      for (long m = 0; m < nb; ++m)
        s += D2Phi[(q * nb + m) * np + k] * t[m * np + k] + g[(pa[q] * nb + m) * np + k] * u[(pb[q] * nb + m) * np + k];
      Hess[q * np + k] = 2.0 * s;
    }
}

}  // namespace mrv

namespace mrv {

RhoFac::RhoFac(int4 NB6, const real8* P) : NB(NB6) {
  const long nb = NB6;
  std::vector<real8> a(nb * nb), w(nb);
  square(P, a.data(), NB6, NB6, 0);
  syevd(NB6, a.data(), NB6, w.data());
  real8 big = 0.0;
  for (real8 x : w) big = std::max(big, std::abs(x));
  std::vector<long> keep;
  for (long r = 0; r < nb; ++r)
    if (std::abs(w[r]) > 1.0e-14 * big) keep.push_back(r);
  R = static_cast<int4>(keep.size());
  V.resize(nb * R), L.resize(R), LVt.resize(nb * R);
  for (long r = 0; r < R; ++r) {
    L[r] = w[keep[r]];
    for (long mu = 0; mu < nb; ++mu) {
      V[r * nb + mu] = a[keep[r] * nb + mu];
      // LVt, read as an R x NB matrix with leading dimension R, is L V^T, so Y LVt = Phi V L V^T =
      // Phi P.
      LVt[mu * R + r] = L[r] * V[r * nb + mu];
    }
  }
  for (int s = 1; s <= B.NShell; ++s) Sh.push_back(s);
}

void RhoFac::eval(int4 IOrder, int4 NP, const real8* XYZ, const real8* U, real8* Rho, int4 LDG, real8* Grad,
                  real8* HU) {
  const long nb = NB, r = R;
  auto grow = [](std::vector<real8>& x, long n) {
    if (static_cast<long>(x.size()) < n) x.resize(n);
  };
  // grow only enlarges, so buffers persist between calls; the max with 1 keeps them and the gemm
  // leading dimensions valid when R is 0.
  grow(F, Blk * nb), grow(Y, Blk * std::max(r, 1L));
  if (IOrder >= 2) grow(G, 3 * Blk * nb), grow(T, Blk * nb);
  if (IOrder >= 3) grow(H, 6 * Blk * nb), grow(Z, Blk * std::max(r, 1L)), grow(W, Blk * nb);
  // The second derivative d2/dx_a dx_b among xx, yy, zz, xy, xz, yz.
  static const int ab[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
  for (long p0 = 0; p0 < NP; p0 += Blk) {
    const long m = std::min<long>(Blk, NP - p0);
    const int4 mi = static_cast<int4>(m);
    aogrds(mi, XYZ + 3 * p0, static_cast<int>(Sh.size()), Sh.data(), F.data(), IOrder >= 2 ? G.data() : nullptr,
           IOrder >= 3 ? H.data() : nullptr);
    gemm('N', 'N', mi, R, NB, 1.0, F.data(), mi, V.data(), NB, 0.0, Y.data(), mi);
    real8* rho = Rho + p0;
    for (long k = 0; k < m; ++k) rho[k] = 0.0;
    for (long j = 0; j < r; ++j) {
      const real8 lj = L[j], *y = &Y[j * m];
      // Y = F V, so sum_j L_j Y_j^2 equals phi^T P phi.
      for (long k = 0; k < m; ++k) rho[k] += lj * y[k] * y[k];
    }
    if (IOrder < 2) continue;
    gemm('N', 'N', mi, NB, R, 1.0, Y.data(), mi, LVt.data(), std::max(R, 1), 0.0, T.data(), mi);
    for (int d = 0; d < 3; ++d) {
      real8* g = Grad + d * long(LDG) + p0;
      for (long k = 0; k < m; ++k) g[k] = 0.0;
      for (long mu = 0; mu < nb; ++mu) {
        const real8 *dp = &G[(d * nb + mu) * m], *t = &T[mu * m];
        for (long k = 0; k < m; ++k) g[k] += dp[k] * t[k];
      }
      for (long k = 0; k < m; ++k) g[k] *= 2.0;
    }
    if (IOrder < 3) continue;
    // Psi = sum_b U_b d_b Phi, Z = Psi V, W = (Z L) V^T = Psi P; then
    // (H U)_a = 2 sum_mu (sum_b d_ab phi_mu U_b) T_mu + d_a phi_mu W_mu.
    const real8* u = U + 3 * p0;
    // W first holds Psi; the gemm at 680 overwrites it with Z L V^T = Psi P once Z no longer needs
    // Psi.
    for (long mu = 0; mu < nb; ++mu)
      for (long k = 0; k < m; ++k)
        W[mu * m + k] = u[3 * k] * G[mu * m + k] + u[3 * k + 1] * G[(nb + mu) * m + k] +
                        u[3 * k + 2] * G[(2 * nb + mu) * m + k];
    gemm('N', 'N', mi, R, NB, 1.0, W.data(), mi, V.data(), NB, 0.0, Z.data(), mi);
    gemm('N', 'N', mi, NB, R, 1.0, Z.data(), mi, LVt.data(), std::max(R, 1), 0.0, W.data(), mi);
    for (int a = 0; a < 3; ++a) {
      real8* h = HU + a * long(LDG) + p0;
      for (long k = 0; k < m; ++k) h[k] = 0.0;
      for (long mu = 0; mu < nb; ++mu) {
        const real8 *h0 = &H[(ab[a][0] * nb + mu) * m], *h1 = &H[(ab[a][1] * nb + mu) * m],
                    *h2 = &H[(ab[a][2] * nb + mu) * m], *da = &G[(a * nb + mu) * m], *t = &T[mu * m],
                    *w = &W[mu * m];
        for (long k = 0; k < m; ++k)
          h[k] += (h0[k] * u[3 * k] + h1[k] * u[3 * k + 1] + h2[k] * u[3 * k + 2]) * t[k] + da[k] * w[k];
      }
      for (long k = 0; k < m; ++k) h[k] *= 2.0;
    }
  }
}

}  // namespace mrv
