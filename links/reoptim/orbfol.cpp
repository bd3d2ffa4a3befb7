/*
 * Computes one point of the orbital-following search. jmat builds a spin space's packed J. rotate
 * scales the virtual-occupied block of J by lambda, diagonalises it and has orbfol2 match the
 * eigenvectors to the previous U. orbfol3 then rebuilds U from those matches and forms C0 U.
 * orbfol1 resets U beforehand; expkap and ptener give an exact rotation and the energy of given
 * orbitals.
 */
#include "orbfol.h"

#include <algorithm>
#include <cmath>

#include "util/fock/formf.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {

// Packed position (0-based) of element (r, c), r >= c, 0-based.
inline wlen pk(wlen R, wlen C) { return R * (R + 1) / 2 + C; }

}  // namespace

std::vector<real8> jmat(int4 N, int4 NOcc, int4 NFC, int4 NOc, int4 NVi, const real8* Eps, const real8* V) {
  std::vector<real8> j(wlen(N) * (N + 1) / 2, 0.0);
  for (int4 k = 0; k < N; ++k) j[pk(k, k)] = Eps[k];
  for (int4 i = 0; i < NOc; ++i)
    for (int4 a = 0; a < NVi; ++a) {
      // Element (NOcc + a, NFC + i) lies below the diagonal, as pk needs, when NFC + i < NOcc;
      // e.g. NOcc = 3, NFC = 1, i = a = 0 writes packed position 3*4/2 + 1 = 7.
      const int4 r = NOcc + a, q = NFC + i;
      j[pk(r, q)] = (Eps[r] - Eps[q]) * V[wlen(i) * NVi + a];
    }
  return j;
}

void orbfol1(Rotor& R) {
  const wlen n = R.N;
  for (int4 s = 0; s < R.KSM; ++s) {
    R.U[s].assign(n * n, 0.0);
    for (wlen k = 0; k < n; ++k) R.U[s][k * n + k] = 1.0;
  }
}

bool orbfol2(int4 N, int4 NOcc, const real8* U, const real8* V, int4* IMap, real8* Sgn, int4 NTry, real8& Tau,
             real8& AMin) {
  // The clamp keeps the occupied count within 0..N, so an out-of-range NOcc treats every column as
  // one kind.
  const wlen n = N, no = std::clamp<wlen>(NOcc, 0, n);
  // Each column's weight on the eigenvectors of its own kind (the NOcc
  // lowest for an occupied one, the others for a virtual one).
  std::vector<real8> d(n * n);
  for (wlen r = 0; r < n; ++r)
    for (wlen q = 0; q < n; ++q) d[r * n + q] = sprod(N, U + r * n, V + q * n);
  // With N = 0, low stays at 1e16, AMin is unchanged and no retry is asked for.
  real8 low = 1.0e16;
  for (wlen r = 0; r < n; ++r) {
    const wlen lo = r < no ? 0 : no, hi = r < no ? no : n;
    real8 w = 0.0;
    for (wlen q = lo; q < hi; ++q) w += d[r * n + q] * d[r * n + q];
    low = std::min(low, w);
  }
  AMin = std::min(AMin, low);
  // Past MaxTry tries a low weight no longer causes a retry; the matching below runs anyway.
  if (low < FolThr && NTry <= MaxTry) {
    Tau *= TryFac;
    return true;
  }
  // Within its kind each column takes the eigenvector of largest overlap
  // not yet taken (the first of equal ones), or the first left.
  std::vector<bool> taken(n, false);
  for (wlen r = 0; r < n; ++r) {
    const wlen lo = r < no ? 0 : no, hi = r < no ? no : n;
    wlen best = hi;
    // big starts at -1, so even at zero overlap the first untaken eigenvector of the kind wins.
    real8 big = -1.0;
    for (wlen q = lo; q < hi; ++q)
      if (!taken[q] && d[r * n + q] * d[r * n + q] > big) big = d[r * n + q] * d[r * n + q], best = q;
    taken[best] = true;
    IMap[r] = int4(best);
    Sgn[r] = d[r * n + best] < 0.0 ? -1.0 : 1.0;
  }
  return false;
}

bool rotate(Rotor& R, real8 Lambda, int4 NTry, real8& Tau, real8& AMin) {
  const wlen n = R.N;
  if (R.EOrb.size() < std::size_t(2 * n)) R.EOrb.assign(2 * n, 0.0);
  for (int4 s = 0; s < R.KSM; ++s) {
    if (R.Skip[s]) continue;
    // This is a copy, so J keeps the unscaled block for later lambdas.
    std::vector<real8> h = R.J[s];
    for (wlen r = R.NOcc[s]; r < n; ++r)
      for (wlen c = 0; c < wlen(R.NOcc[s]); ++c) h[pk(r, c)] *= Lambda;
    R.V[s].assign(n * n, 0.0);
    diagd(h.data(), R.V[s].data(), R.EOrb.data() + s * n, R.N, nullptr, nullptr, R.N, 0);
    R.IMap[s].assign(n, 0);
    R.Sgn[s].assign(n, 1.0);
    // A retry stops at the first spin space that asks for it, and the whole point is redone.
    if (orbfol2(R.N, R.NOcc[s], R.U[s].data(), R.V[s].data(), R.IMap[s].data(), R.Sgn[s].data(), NTry, Tau, AMin)) return true;
  }
  return false;
}

void orbfol3(Rotor& R, int4 S, real8* Cf) {
  const wlen n = R.N;
  if (R.Skip[S]) {
    std::copy(R.C0[S].begin(), R.C0[S].end(), Cf);
    return;
  }
  for (wlen r = 0; r < n; ++r) {
    const real8* v = R.V[S].data() + wlen(R.IMap[S][r]) * n;
    // Column r of U becomes eigenvector IMap[r] of V, times the sign that keeps its phase.
    for (wlen k = 0; k < n; ++k) R.U[S][r * n + k] = R.Sgn[S][r] * v[k];
  }
  gemm('N', 'N', R.N, R.N, R.N, 1.0, R.C0[S].data(), R.N, R.U[S].data(), R.N, 0.0, Cf, R.N);
}

std::vector<real8> expkap(int4 N, int4 NOcc, int4 NFC, int4 NOc, int4 NVi, const real8* V, real8 Theta) {
  const wlen n = N;
  std::vector<real8> k(n * n, 0.0), q(n * n), w(n), qc(n * n), qs(n * n), u(n * n), t(n * n);
  for (int4 i = 0; i < NOc; ++i)
    for (int4 a = 0; a < NVi; ++a) {
      const wlen r = NOcc + a, c = NFC + i;
      const real8 v = V[wlen(i) * NVi + a];
      k[c * n + r] = -v;
      k[r * n + c] = v;
    }
  gemm('T', 'N', N, N, N, 1.0, k.data(), N, k.data(), N, 0.0, q.data(), N);
  syevd(N, q.data(), N, w.data());
  for (wlen j = 0; j < n; ++j) {
    // max clears eigenvalues of K^T K that rounding made slightly negative.
    const real8 sg = std::sqrt(std::max(w[j], 0.0)), x = Theta * sg;
    // sin(x) / s, by its series where s is too small to divide by.
    const real8 c = std::cos(x), sn = std::abs(x) > 1.0e-4 ? std::sin(x) / sg : Theta * (1.0 - x * x / 6.0);
    for (wlen r = 0; r < n; ++r) qc[j * n + r] = c * q[j * n + r], qs[j * n + r] = sn * q[j * n + r];
  }
  // At Theta = 0 every cosine is 1 and every sn is 0, so u = Q Q^T, the unit matrix.
  gemm('N', 'T', N, N, N, 1.0, qc.data(), N, q.data(), N, 0.0, u.data(), N);
  gemm('N', 'T', N, N, N, 1.0, qs.data(), N, q.data(), N, 0.0, t.data(), N);
  gemm('N', 'N', N, N, N, 1.0, k.data(), N, t.data(), N, 1.0, u.data(), N);
  return u;
}

real8 ptener(int4 N, int4 KSM, const int4* NOcc, const real8* const* Cf, const real8* H, real8* P, real8* F, int IPurD,
             int IPurF) {
  const wlen ntt = wlen(N) * (N + 1) / 2;
  real8 sh = 0.0;
  for (int4 s = 0; s < KSM; ++s) {
    real8* p = P + s * ntt;
    formpsa(6, true, 0, N, N, NOcc[s], 0.0, nullptr, 0.0, nullptr, nullptr, Cf[s], p, nullptr);
    if (KSM == 1)
      for (wlen k = 0; k < ntt; ++k) p[k] *= 2.0;
    sh += scftrc(p, H, N, 1);
  }
  const real8 sf = formf(N, KSM, H, P, F, ntt, IPurD, IPurF, 1.0e-12, 1);
  return 0.5 * (sh + sf);
}

}  // namespace mrv
