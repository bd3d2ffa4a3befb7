/*
 * Builds the orbital-space blocks of a singles vector with plain loops, and its AO transforms with
 * two gemm calls each. Every block builder zeroes its whole output, then writes only the rows and
 * columns of active orbitals, so frozen ones stay zero. The A and B blocks accumulate their sums
 * and then double them; the C and E blocks assign each entry once.
 */
#include "util/scf/cisblk.h"

#include <algorithm>
#include <vector>

#include "util/linalg/linalg.h"

namespace mrv {

namespace {

void clear(real8* P, wlen N) { std::fill(P, P + N, 0.0); }
void scale2(real8* P, wlen N) {
  for (wlen k = 0; k < N; ++k) P[k] *= 2.0;
}

}  // namespace

void TFBlkA(int4 NOcc, int4 NVir, int4 NO, int4 NV, int4 LdF, const real8* T, const real8* F, real8* P) {
  // Offset of the first active occupied orbital: with NO = 5 and NOcc = 3, nfc = 2, so active i =
  // 0 fills column 2 and columns 0 and 1 stay zero.
  const wlen nfc = NO - NOcc;
  clear(P, wlen(NO) * NV);
  for (wlen i = 0; i < NOcc; ++i)
    for (wlen b = 0; b < NV; ++b) {
      real8 s = 0.0;
      const real8* f = F + (NO + b) * LdF + NO;  // F(NO+a, NO+b), a running
      for (wlen a = 0; a < NVir; ++a) s += f[a] * T[i * NVir + a];
      // P has NV rows per column, so this is P(b, nfc+i).
      P[(nfc + i) * NV + b] += s;
    }
  // The factor 2 is applied once to the finished sums rather than to each term.
  scale2(P, wlen(NO) * NV);
}

void TFBlkB(int4 NOcc, int4 NVir, int4 NO, int4 NV, int4 LdF, const real8* T, const real8* F, real8* P) {
  const wlen nfc = NO - NOcc;
  clear(P, wlen(NO) * NV);
  for (wlen j = 0; j < NO; ++j)
    for (wlen i = 0; i < NOcc; ++i) {
      // F(j, nfc+i); rows a at or beyond NVir, the frozen virtuals, are never touched.
      const real8 x = F[(nfc + i) * LdF + j];
      for (wlen a = 0; a < NVir; ++a) P[j * NV + a] += x * T[i * NVir + a];
    }
  scale2(P, wlen(NO) * NV);
}

void TFBlkC(int4 NOcc, int4 NVir, int4 NO, const real8* T, real8* P) {
  const wlen nfc = NO - NOcc;
  clear(P, wlen(NO) * NO);
  for (wlen j = 0; j < NOcc; ++j)
    for (wlen i = 0; i < NOcc; ++i) {
      real8 s = 0.0;
      for (wlen a = 0; a < NVir; ++a) s += T[i * NVir + a] * T[j * NVir + a];
      // Each (i, j) pair is visited once, so plain assignment suffices.
      P[(nfc + j) * NO + nfc + i] = s;
    }
}

void TFBlkD(int4 NOcc, int4 NVir, int4 NV, const real8* T, real8* P) {
  clear(P, wlen(NV) * NV);
  for (wlen b = 0; b < NVir; ++b)
    for (wlen i = 0; i < NOcc; ++i) {
      const real8 x = T[i * NVir + b];
      for (wlen a = 0; a < NVir; ++a) P[b * NV + a] += x * T[i * NVir + a];
    }
}

void TFBlkE(int4 NOcc, int4 NVir, int4 NO, int4 LdF, const real8* T, const real8* F, real8* P) {
  const wlen nfc = NO - NOcc;
  clear(P, wlen(NO) * NO);
  for (wlen j = 0; j < NO; ++j)
    for (wlen i = 0; i < NOcc; ++i) {
      real8 s = 0.0;
      const real8* f = F + j * LdF + NO;  // F(NO+a, j), a running
      for (wlen a = 0; a < NVir; ++a) s += f[a] * T[i * NVir + a];
      P[j * NO + nfc + i] = s;
    }
}

void TFBlkF(int4 NOcc, int4 NVir, int4 NO, int4 NV, int4 LdF, const real8* T, const real8* F, real8* P) {
  const wlen nfc = NO - NOcc;
  clear(P, wlen(NV) * NV);
  for (wlen b = 0; b < NV; ++b)
    for (wlen i = 0; i < NOcc; ++i) {
      const real8 x = F[(nfc + i) * LdF + NO + b];
      for (wlen a = 0; a < NVir; ++a) P[b * NV + a] += x * T[i * NVir + a];
    }
}

void CISXAO(int4 N, int4 NOcc, int4 NVir, const real8* C, const real8* X, real8* D) {
  std::vector<real8> w(long(N) * NVir);
  // The virtual columns start after the NOcc occupied ones.
  const real8* cv = C + long(N) * NOcc;
  // W(mu,a) = sum over i of Co(mu,i) X(i,a); D = W Cv^T.
  gemm('N', 'T', N, NVir, NOcc, 1.0, C, N, X, NVir, 0.0, w.data(), N);
  gemm('N', 'T', N, N, NVir, 1.0, w.data(), N, cv, N, 0.0, D, N);
}

void RdOVBk(int4 N, int4 NOcc, int4 NVir, const real8* C, const real8* F, real8* G) {
  std::vector<real8> u(long(N) * NVir);
  const real8* cv = C + long(N) * NOcc;
  // U = F Cv; G(a,i) = sum over mu of U(mu,a) Co(mu,i).
  gemm('N', 'N', N, NVir, N, 1.0, F, N, cv, N, 0.0, u.data(), N);
  // G gets leading dimension NVir, so the virtual index runs fastest.
  gemm('T', 'N', NVir, NOcc, N, 1.0, u.data(), N, C, N, 0.0, G, NVir);
}

}  // namespace mrv
