// For one set of charges, W = q . V with M q = -E_n and M^T omega = V
// changes with the surface as
//   dW = q . dV - omega . dE_n - omega . (dM) q,
// dV = -E . dr, dE_n = dn . E + n . G dr.  With s_a = omega_a q_a / a_a,
//   omega . (dM) q = sum over a != b of c_ab dK_ab - sum_a e_a da_a,
//   c_ab = omega_a q_b - s_b a_a,  e_a = sum over b != a of s_b K_ab + s_a M_aa,
// K_ab = n_a . (r_a - r_b) / r^3 the coupling, whose self-term sum DSelf_a
// = 2 pi - sum over j != a of a_j K_ja also moves.  A point moves along
// its ray (r = O + R u) and its weight a = w B(r) R^2 / (u . n) with it.
#include "util/scipcm/surder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "util/grid/molgrd.h"
#include "util/grid/rhgrrh.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {
using Vec = std::vector<real8>;
}  // namespace

namespace {

// d ln B / dR of bckdlr at the N points of the distances D and their rates
// DU along the rays (NOrig x N, origin by origin), the pair distances Rab
// (NOrig x NOrig), in the vector units.
__attribute__((target_clones("avx512f", "avx2", "default"))) void bckdlv(
    int4 NOrig, const real8* Rab, wlen N, const int4* IO, const real8* D, const real8* DU, real8* P, real8* DP,
    real8* Sum, real8* DSum, real8* PIO, real8* DPIO) {
  for (wlen j = 0; j < N; ++j) Sum[j] = DSum[j] = 0.0;
  for (int4 a = 0; a < NOrig; ++a) {
    for (wlen j = 0; j < N; ++j) P[j] = 1.0, DP[j] = 0.0;
    const real8 *da = D + a * N, *ua = DU + a * N;
    for (int4 b = 0; b < NOrig; ++b) {
      const real8 rab = Rab[a * wlen(NOrig) + b];
      if (b == a || rab == 0.0) continue;
      const real8 *db = D + b * N, *ub = DU + b * N;
      for (wlen j = 0; j < N; ++j) {
        const real8 mu = (da[j] - db[j]) / rab;
        const real8 s = bckcel(mu), ds = bckder(mu) * (ua[j] - ub[j]) / rab;
        DP[j] = DP[j] * s + P[j] * ds;
        P[j] *= s;
      }
    }
    for (wlen j = 0; j < N; ++j) {
      Sum[j] += P[j], DSum[j] += DP[j];
      if (IO[j] == a + 1) PIO[j] = P[j], DPIO[j] = DP[j];
    }
  }
}

}  // namespace

void bckdlr(int4 NOrig, const real8* XOrg, wlen N, const int4* IO, const real8* X, const real8* U, real8* DLnB) {
  if (N <= 0) return;
  const wlen no = NOrig;
  const Vec rab = orgrab(NOrig, XOrg);
  Vec d(no * N), du(no * N), p(N), dp(N), sum(N), dsum(N), pio(N), dpio(N);
  for (wlen a = 0; a < no; ++a)
    for (wlen j = 0; j < N; ++j) {
      real8 v[3], r2 = 0.0;
      for (int k = 0; k < 3; ++k) v[k] = X[3 * j + k] - XOrg[3 * a + k], r2 += v[k] * v[k];
      d[a * N + j] = std::sqrt(r2);
      du[a * N + j] = (U[3 * j] * v[0] + U[3 * j + 1] * v[1] + U[3 * j + 2] * v[2]) / d[a * N + j];
    }
  bckdlv(NOrig, rab.data(), N, IO, d.data(), du.data(), p.data(), dp.data(), sum.data(), dsum.data(), pio.data(),
         dpio.data());
  for (wlen j = 0; j < N; ++j) DLnB[j] = dpio[j] / pio[j] - dsum[j] / sum[j];
}

namespace {

constexpr int Lanes = 8;     // partial sums kept side by side
constexpr wlen Chunk = 512;  // partners of a point taken at a time

// The sums over the partners j of one point p (rp, np_) for the NJ
// partners of a chunk: their positions XJ (x, y, z columns of stride
// LD), normals NJv, and the coefficients of the pair, Cf(j) = {cpj (the
// rows of the p-th coupling), cjp (the p-th column), cr (the Coulomb
// terms)}, es (s_j of the self terms): Acc gets, lane by lane, tr (3), tn
// (3) and the self-term sum e.
template <class Coef>
[[gnu::always_inline]] inline void pairacc(wlen NJ, wlen LD, const real8* __restrict XJ,
                                           const real8* __restrict NJv, const real8* rp, const real8* np_,
                                           const real8* __restrict es, Coef Cf, real8 (*Acc)[Lanes]) {
  const real8 *xj = XJ, *yj = XJ + LD, *zj = XJ + 2 * LD, *nxj = NJv, *nyj = NJv + LD, *nzj = NJv + 2 * LD;
  const real8 px = rp[0], py = rp[1], pz = rp[2], nx = np_[0], ny = np_[1], nz = np_[2];
  real8 a[7][Lanes];
  for (int c = 0; c < 7; ++c)
    for (int k = 0; k < Lanes; ++k) a[c][k] = 0.0;
  // One partner j into lane k.
  auto one = [&](wlen j, int k) {
    const auto [cpj, cjp, cr] = Cf(j);
    const real8 d0 = px - xj[j], d1 = py - yj[j], d2 = pz - zj[j];
    const real8 r2 = d0 * d0 + d1 * d1 + d2 * d2, ir = 1.0 / std::sqrt(r2), ir3 = ir * ir * ir, ir5 = ir3 * ir * ir;
    const real8 npd = nx * d0 + ny * d1 + nz * d2;
    const real8 njd = nxj[j] * d0 + nyj[j] * d1 + nzj[j] * d2;
    const real8 a3 = (cpj * npd - cjp * njd) * 3.0 * ir5;
    a[0][k] += (cpj * nx - cjp * nxj[j] + cr * d0) * ir3 - a3 * d0;
    a[1][k] += (cpj * ny - cjp * nyj[j] + cr * d1) * ir3 - a3 * d1;
    a[2][k] += (cpj * nz - cjp * nzj[j] + cr * d2) * ir3 - a3 * d2;
    a[3][k] += cpj * d0 * ir3;
    a[4][k] += cpj * d1 * ir3;
    a[5][k] += cpj * d2 * ir3;
    a[6][k] += es[j] * npd * ir3;
  };
  wlen j0 = 0;
  for (; j0 + Lanes <= NJ; j0 += Lanes)
    for (int k = 0; k < Lanes; ++k) one(j0 + k, k);
  for (int k = 0; j0 + k < NJ; ++k) one(j0 + k, k);
  for (int c = 0; c < 7; ++c)
    for (int k = 0; k < Lanes; ++k) Acc[c][k] += a[c][k];
}

// pairacc with the coefficients of the pairs in arrays.
__attribute__((target_clones("avx512f", "avx2", "default"))) void pairsum(
    wlen NJ, wlen LD, const real8* __restrict XJ, const real8* __restrict NJv, const real8* rp, const real8* np_,
    const real8* __restrict cpj, const real8* __restrict cjp, const real8* __restrict es,
    const real8* __restrict cr, real8 (*Acc)[Lanes]) {
  pairacc(NJ, LD, XJ, NJv, rp, np_, es, [&](wlen j) { return std::array<real8, 3>{cpj[j], cjp[j], cr[j]}; }, Acc);
}

// pairacc for one matrix term and no Coulomb terms (the unscaled charges):
// cpj = Al s_j + Op q_j, cjp = Be a_j + Qp om_j, made as the pair is
// taken (the same numbers as the arrays of the general case).
__attribute__((target_clones("avx512f", "avx2", "default"))) void pairone(
    wlen NJ, wlen LD, const real8* __restrict XJ, const real8* __restrict NJv, const real8* rp, const real8* np_,
    const real8* __restrict es, const real8* __restrict Aj, const real8* __restrict Qj, const real8* __restrict Oj,
    real8 Al, real8 Be, real8 Op, real8 Qp, real8 (*Acc)[Lanes]) {
  pairacc(NJ, LD, XJ, NJv, rp, np_, es,
          [&](wlen j) { return std::array<real8, 3>{Al * es[j] + Op * Qj[j], Be * Aj[j] + Qp * Oj[j], 0.0}; }, Acc);
}

}  // namespace

void SrfGrd(const SciSrf& S, const std::vector<GrdSet>& Sets, const std::vector<GrdM>& Ms,
            const std::vector<GrdR>& Rs, real8* G) {
  const wlen n = S.NPts;
  const real8 *X = S.XSrf.data(), *N = S.NrmSrf.data(), *A = S.WSrf.data();
  const size_t nm = Ms.size();
  // s_a = omega_a q_a / a_a of each matrix term, and their signed sum.
  std::vector<Vec> s(nm, Vec(n));
  Vec ssum(n, 0.0);
  for (size_t t = 0; t < nm; ++t)
    for (wlen a = 0; a < n; ++a) {
      s[t][a] = Ms[t].Om[a] * Ms[t].Q[a] / A[a];
      ssum[a] += Ms[t].Sgn * s[t][a];
    }
  const bool one = S.XOrg.size() == 3;
  const int4 norig = static_cast<int4>(S.XOrg.size() / 3);
  // The rays of the points (x, y, z of each in turn), their radii and the
  // rates of the Becke weights along them.
  Vec xr(3 * n), ur(3 * n), rr(n), dlnb(n, 0.0);
  for (wlen p = 0; p < n; ++p) {
    const real8* o = &S.XOrg[3 * wlen(S.IOrgP[p] - 1)];
    real8 R = 0.0;
    for (int k = 0; k < 3; ++k) xr[3 * p + k] = X[k * n + p], ur[3 * p + k] = X[k * n + p] - o[k];
    for (int k = 0; k < 3; ++k) R += ur[3 * p + k] * ur[3 * p + k];
    rr[p] = R = std::sqrt(R);
    for (int k = 0; k < 3; ++k) ur[3 * p + k] /= R;
  }
  if (!one) bckdlr(norig, S.XOrg.data(), n, S.IOrgP.data(), xr.data(), ur.data(), dlnb.data());
  Vec cpj(Chunk), cjp(Chunk), cr(Chunk);
  for (wlen p = 0; p < n; ++p) {
    const real8 rp[3] = {X[p], X[n + p], X[2 * n + p]}, np_[3] = {N[p], N[n + p], N[2 * n + p]};
    // T = sum of Sgn omega . (dM) q: its derivatives by r_p and n_p, and
    // e_p = -dT/da_p.  For the pair (p, j): K = n_p . d / r^3, dK/dr_p =
    // n_p / r^3 - 3 (n_p . d) d / r^5, dK/dn_p = d / r^3; for (j, p): K =
    // n_j . (-d) / r^3, dK/dr_p = -(n_j / r^3 - 3 (n_j . d) d / r^5); the
    // Coulomb terms d(1/r_pj)/dr_p = -d / r^3 (d = r_p - r_j).  The
    // coefficients, with s_j summed over the terms:
    //   cpj = sum Sgn (omega_p q_j - s_j a_p), cjp = sum Sgn (omega_j q_p -
    //   s_p a_j), es = sum Sgn s_j, cr = sum Sgn (A_p B_j + A_j B_p).
    real8 e = 0.0;
    for (size_t t = 0; t < nm; ++t) e += Ms[t].Sgn * s[t][p] * (S.DSelf[p] + Ms[t].Cst) / A[p];
    real8 acc[7][Lanes] = {};
    // The partners j != p: those before p, then those after it.
    for (const auto& [lo, hi] : {std::pair<wlen, wlen>{0, p}, std::pair<wlen, wlen>{p + 1, n}})
      for (wlen j0 = lo; j0 < hi; j0 += Chunk) {
        if (nm == 1 && Rs.empty()) {
          const GrdM& g = Ms[0];
          pairone(std::min(Chunk, hi - j0), n, X + j0, N + j0, rp, np_, ssum.data() + j0, A + j0, g.Q + j0,
                  g.Om + j0, -A[p], -ssum[p], g.Sgn * g.Om[p], g.Sgn * g.Q[p], acc);
          continue;
        }
        const wlen m = std::min(Chunk, hi - j0);
        for (wlen k = 0; k < m; ++k) cpj[k] = -A[p] * ssum[j0 + k], cjp[k] = -ssum[p] * A[j0 + k], cr[k] = 0.0;
        for (const GrdM& g : Ms) {
          const real8 op = g.Sgn * g.Om[p], qp = g.Sgn * g.Q[p];
          const real8 *q = g.Q + j0, *o = g.Om + j0;
          for (wlen k = 0; k < m; ++k) cpj[k] += op * q[k], cjp[k] += qp * o[k];
        }
        for (const GrdR& g : Rs) {
          const real8 ap = g.Sgn * g.A[p], bp = g.Sgn * g.B[p];
          const real8 *a = g.A + j0, *b = g.B + j0;
          for (wlen k = 0; k < m; ++k) cr[k] += ap * b[k] + bp * a[k];
        }
        pairsum(m, n, X + j0, N + j0, rp, np_, cpj.data(), cjp.data(), ssum.data() + j0, cr.data(), acc);
      }
    real8 tr[3], tn[3], es = 0.0;
    for (int c = 0; c < 3; ++c) {
      tr[c] = tn[c] = 0.0;
      for (int k = 0; k < Lanes; ++k) tr[c] += acc[c][k], tn[c] += acc[3 + c][k];
    }
    for (int k = 0; k < Lanes; ++k) es += acc[6][k];
    e += es;
    real8 gr[3], gn[3];
    for (int k = 0; k < 3; ++k) gr[k] = -tr[k], gn[k] = -tn[k];
    for (const GrdSet& f : Sets) {
      const real8* F = f.Fld;
      const real8 E[3] = {F[3 * n + p], F[2 * n + p], F[n + p]};
      const real8 xx = F[9 * n + p], xy = F[8 * n + p], xz = F[7 * n + p], yy = F[6 * n + p], yz = F[5 * n + p],
                  zz = F[4 * n + p];
      const real8 Gn[3] = {xx * np_[0] + xy * np_[1] + xz * np_[2], xy * np_[0] + yy * np_[1] + yz * np_[2],
                           xz * np_[0] + yz * np_[1] + zz * np_[2]};
      for (int k = 0; k < 3; ++k) {
        gr[k] += -f.CV[p] * E[k] + f.CE[p] * Gn[k];
        gn[k] += f.CE[p] * E[k];
      }
    }
    // The ray of the point and its weight a = w B R^2 / (u . n).
    const real8 R = rr[p], *u = &ur[3 * p];
    const real8 un = u[0] * np_[0] + u[1] * np_[1] + u[2] * np_[2];
    const real8 dadr = A[p] * (2.0 / R + dlnb[p]);
    G[p] = u[0] * gr[0] + u[1] * gr[1] + u[2] * gr[2] + e * dadr;
    for (int k = 0; k < 3; ++k) G[(k + 1) * n + p] = gn[k] - e * A[p] * u[k] / un;
    G[4 * n + p] = e;
  }
}

void SurDer(const SciSrf& S, const real8* G, int4 NB6, const real8* P, real8* FockRF, real8* DerSrf, real8* DnSrf,
            [[maybe_unused]] wlen MDV, SciBuf* Keep) {
  const wlen n = S.NPts;
  if (n == 0) return;
  const real8 *X = S.XSrf.data(), *N = S.NrmSrf.data();
  RhoFac rf(NB6, P);
  const wlen nb = std::min<wlen>(n, RhoFac::Blk), nf = NB6;
  Vec xb(3 * nb), ub(3 * nb), rho(nb), gr(3 * nb), hu(3 * nb);
  // The Fock term's sum and the products' factors of a block, in the kept
  // array when there is one (written before they are read).
  SciBuf own;
  real8* c = (Keep ? *Keep : own).take(nf * nf + nb * nf);
  real8* bm = c + nf * nf;
  std::fill(c, c + nf * nf, 0.0);
  for (wlen p0 = 0; p0 < n; p0 += nb) {
    const wlen m = std::min(nb, n - p0);
    // The points and their rays.
    for (wlen i = 0; i < m; ++i) {
      const wlen p = p0 + i;
      const real8* o = &S.XOrg[3 * wlen(S.IOrgP[p] - 1)];
      real8 R = 0.0;
      for (int k = 0; k < 3; ++k) xb[3 * i + k] = X[k * n + p], ub[3 * i + k] = X[k * n + p] - o[k];
      for (int k = 0; k < 3; ++k) R += ub[3 * i + k] * ub[3 * i + k];
      R = std::sqrt(R);
      for (int k = 0; k < 3; ++k) ub[3 * i + k] /= R;
    }
    // The density's gradient g and its second derivatives along the ray, h.
    rf.eval(3, static_cast<int4>(m), xb.data(), ub.data(), rho.data(), static_cast<int4>(m), gr.data(), hu.data());
    const real8 *phi = rf.phi(), *dphi = rf.dphi();
    for (wlen i = 0; i < m; ++i) {
      const wlen p = p0 + i;
      const real8 g[3] = {gr[i], gr[m + i], gr[2 * m + i]}, *u = &ub[3 * i];
      const real8 g2 = g[0] * g[0] + g[1] * g[1] + g[2] * g[2], gl = std::sqrt(g2);
      real8 h[3], gh = 0.0, ug = 0.0;
      for (int k = 0; k < 3; ++k) {
        h[k] = hu[k * m + i];
        gh += g[k] * h[k];
        ug += u[k] * g[k];
      }
      // The turning of the normal as the point moves out along its ray.
      real8 dndr = 0.0, ngn = 0.0;
      for (int k = 0; k < 3; ++k) {
        dndr += G[(k + 1) * n + p] * (g[k] * gh / (g2 * gl) - h[k] / gl);
        ngn += N[k * n + p] * G[(k + 1) * n + p];
      }
      DerSrf[p] = (G[p] + dndr) / ug;
      for (int k = 0; k < 3; ++k) DnSrf[k * n + p] = -(G[(k + 1) * n + p] - N[k * n + p] * ngn) / gl;
    }
    // F += A B^T + B A^T with A = phi, B = -DerSrf phi / 2 + DnSrf . grad phi.
    for (wlen mu = 0; mu < nf; ++mu)
      for (wlen i = 0; i < m; ++i) {
        const wlen p = p0 + i;
        real8 b = -0.5 * DerSrf[p] * phi[mu * m + i];
        for (int k = 0; k < 3; ++k) b += DnSrf[k * n + p] * dphi[(k * nf + mu) * m + i];
        bm[mu * m + i] = b;
      }
    // C += A^T B over the block (C(mu, nu) at C[nu * NB6 + mu]).
    gemm('T', 'N', NB6, NB6, static_cast<int4>(m), 1.0, phi, static_cast<int4>(m), bm, static_cast<int4>(m), 1.0, c,
         NB6);
  }
  for (wlen mu = 0; mu < nf; ++mu)
    for (wlen nu = 0; nu <= mu; ++nu) FockRF[mu * (mu + 1) / 2 + nu] += c[nu * nf + mu] + c[mu * nf + nu];
}

}  // namespace mrv
