#include "util/linalg/filvec.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda, double* s,
             double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* info,
             std::size_t, std::size_t);
}

namespace mrv {

namespace {

void rd(int4 IF, wlen N, real8* Buf, wlen Pos) { fileio(2, -IF, N, Buf, Pos); }
void wr(int4 IF, wlen N, const real8* Buf, wlen Pos) { fileio(1, -IF, N, const_cast<real8*>(Buf), Pos); }

void need(wlen Need, wlen Have, const char* Who) {
  if (Need > Have)
    mrverr(std::string("Out of memory in ") + Who + ": need " + std::to_string(Need) + " words, have " +
           std::to_string(Have) + ".");
}

// Rows per segment when Per words of V go to each row of a segment after
// Fixed words: at least one row, at most L.
wlen segment(wlen L, wlen Fixed, wlen Per, wlen LenV, const char* Who) {
  need(Fixed + Per, LenV, Who);
  return std::max<wlen>(1, std::min<wlen>(L, (LenV - Fixed) / Per));
}

}  // namespace

void nrmbuc(int4 N, wlen L, int4 IFV, real8* Norms, real8* V, wlen LenV) {
  if (N <= 0) return;
  const wlen seg = segment(L, 0, 1, LenV, "nrmbuc");
  for (int4 k = 0; k < N; ++k) {
    real8 s = 0.0;
    for (wlen i0 = 0; i0 < L; i0 += seg) {
      const wlen n = std::min(seg, L - i0);
      rd(IFV, n, V, k * L + i0);
      for (wlen i = 0; i < n; ++i) s += V[i] * V[i];
    }
    Norms[k] = std::sqrt(s);
  }
}

namespace {

// The dot product of the library.
real8 vdot(wlen L, const real8* A, const real8* B) {
  const int n = static_cast<int>(L), one = 1;
  return ddot_(&n, A, &one, B, &one);
}

// Whether what is left of a vector (|x|^2 = N2, max|x_i| = Mx; N0 = |x|^2
// before) is kept: not below the criteria and not lost in rounding.
bool keepit(real8 Thr1, real8 Thr2, real8 N0, real8 N2, real8 Mx) {
  return (N2 > Thr1 || Mx > Thr2) && N2 > 1e-20 * N0;
}

}  // namespace

void ortvec(real8 Thr1, real8 Thr2, wlen L, int4 Count, int4 First, int4 IFSrc, int4 IFV, int4 NDone, int4& NNew,
            real8* Norms, real8* V, wlen LenV) {
  if (Count <= 0 || L <= 0) return;
  need(2 * L, LenV, "ortvec");
  const int4 held0 = NDone + NNew;
  // With room for every vector the batch can hold, a panel of new vectors
  // and their coefficients, the work is done in memory in panels: each
  // panel is freed of the vectors held before it by two sweeps of matrix
  // products (classical Gram-Schmidt twice), then its vectors of each
  // other one by one (two sweeps of modified Gram-Schmidt), the kept ones
  // joining the held.  Otherwise each vector is taken one by one against
  // the vectors read from the file as they are used.
  constexpr int4 Panel = 32;
  const wlen nmax = wlen(held0) + Count, pan = std::min<int4>(Panel, Count);
  if ((nmax + pan) * L + nmax * pan <= LenV) {
    real8* held = V;                   // the held vectors, nmax at most
    real8* x = held + nmax * L;        // a panel of new vectors
    real8* c = x + pan * L;            // their coefficients on the held
    if (held0 > 0) rd(IFV, wlen(held0) * L, held, 0);
    std::vector<real8> n0(pan);
    for (int4 c0 = 0; c0 < Count; c0 += Panel) {
      const int4 np = std::min<int4>(Panel, Count - c0), nh = NDone + NNew;
      rd(IFSrc, wlen(np) * L, x, (First + c0) * L);
      for (int4 j = 0; j < np; ++j) n0[j] = vdot(L, x + j * L, x + j * L);
      if (nh > 0)
        for (int sweep = 0; sweep < 2; ++sweep) {
          gemm('T', 'N', nh, np, int4(L), 1.0, held, int4(L), x, int4(L), 0.0, c, nh);
          for (int4 j = 0; j < np; ++j)
            for (int4 k = 0; k < nh; ++k) c[k + wlen(j) * nh] *= Norms[k] > 0.0 ? 1.0 / (Norms[k] * Norms[k]) : 0.0;
          gemm('N', 'N', int4(L), np, nh, -1.0, held, int4(L), c, nh, 1.0, x, int4(L));
        }
      for (int4 j = 0; j < np; ++j) {
        real8* xj = x + j * L;
        const int4 now = NDone + NNew;
        for (int sweep = 0; sweep < 2; ++sweep)
          for (int4 k = nh; k < now; ++k) {
            if (Norms[k] <= 0.0) continue;
            const real8* v = held + wlen(k) * L;
            const real8 d = vdot(L, v, xj) / (Norms[k] * Norms[k]);
            for (wlen i = 0; i < L; ++i) xj[i] -= d * v[i];
          }
        real8 mx = 0.0;
        for (wlen i = 0; i < L; ++i) mx = std::max(mx, std::abs(xj[i]));
        const real8 n2 = vdot(L, xj, xj);
        if (!keepit(Thr1, Thr2, n0[j], n2, mx)) continue;
        wr(IFV, L, xj, now * L);
        std::copy(xj, xj + L, held + wlen(now) * L);
        Norms[now] = std::sqrt(n2);
        ++NNew;
      }
    }
    return;
  }
  real8* x = V;
  real8* v = V + L;
  for (int4 c = 0; c < Count; ++c) {
    rd(IFSrc, L, x, (First + c) * L);
    const real8 n0 = vdot(L, x, x);
    const int4 held = NDone + NNew;
    for (int sweep = 0; sweep < 2; ++sweep)
      for (int4 k = 0; k < held; ++k) {
        if (Norms[k] <= 0.0) continue;
        rd(IFV, L, v, k * L);
        const real8 d = vdot(L, v, x) / (Norms[k] * Norms[k]);
        for (wlen i = 0; i < L; ++i) x[i] -= d * v[i];
      }
    real8 mx = 0.0;
    for (wlen i = 0; i < L; ++i) mx = std::max(mx, std::abs(x[i]));
    const real8 n2 = vdot(L, x, x);
    if (!keepit(Thr1, Thr2, n0, n2, mx)) continue;
    wr(IFV, L, x, held * L);
    Norms[held] = std::sqrt(n2);
    ++NNew;
  }
}

namespace {

// The contraction of matca1 (Trans) and matcab: the result in memory, the
// factors read in chunks of the contracted index.
void contract(const char* Who, bool Trans, wlen K, wlen M1, wlen M2, int FA, int FB, int FC, real8 F, int4 Acc,
              real8* Work, wlen LWork) {
  const wlen mm = M1 * M2;
  if (mm == 0) return;
  need(mm + M1 + M2, LWork, Who);
  real8* c = Work;
  if (Acc != 0 && itqry(FC) >= mm)
    rd(FC, mm, c, 0);
  else
    std::fill(c, c + mm, 0.0);
  const wlen nk = std::min(K, (LWork - mm) / (M1 + M2));
  real8* a = Work + mm;
  real8* b = a + nk * M1;
  for (wlen k0 = 0; k0 < K; k0 += nk) {
    const wlen n = std::min(nk, K - k0);
    if (Trans) {
      // Columns of K words: n words of each, from word k0 of the column.
      if (n == K) {
        rd(FA, K * M1, a, 0);
        rd(FB, K * M2, b, 0);
      } else {
        for (wlen i = 0; i < M1; ++i) rd(FA, n, a + i * n, i * K + k0);
        for (wlen j = 0; j < M2; ++j) rd(FB, n, b + j * n, j * K + k0);
      }
      gemm('T', 'N', int4(M1), int4(M2), int4(n), F, a, int4(n), b, int4(n), 1.0, c, int4(M1));
    } else {
      rd(FA, n * M1, a, k0 * M1);
      rd(FB, n * M2, b, k0 * M2);
      gemm('N', 'T', int4(M1), int4(M2), int4(n), F, a, int4(M1), b, int4(M2), 1.0, c, int4(M1));
    }
  }
  if (itqry(FC) < mm) conddf(FC, mm);
  wr(FC, mm, c, 0);
}

}  // namespace

void matca1(int4, wlen K, wlen M1, wlen M2, int FA, int FB, int FC, real8 F, int4 Acc, real8* Work, wlen LWork) {
  contract("matca1", true, K, M1, M2, FA, FB, FC, F, Acc, Work, LWork);
}

void matcab(int4, wlen K, wlen M1, wlen M2, int FA, int FB, int FC, real8 F, int4 Acc, real8* Work, wlen LWork) {
  contract("matcab", false, K, M1, M2, FA, FB, FC, F, Acc, Work, LWork);
}

void matca1(wlen L, int4 Na, int4 Nb, int4 F1, int4 F2, int4 Fout, real8* V, wlen LenV) {
  matca1(0, L, Nb, Na, F2, F1, Fout, 1.0, 0, V, LenV);
}

void matdot(wlen L, int4 M1, int4 A1, int4 FA, int4 M2, int4 B1, int4 FB, real8* C, int4 LDC, real8* V, wlen LenV) {
  if (M1 <= 0 || M2 <= 0) return;
  const wlen seg = segment(L, 0, wlen(M1) + M2, LenV, "matdot");
  real8* a = V;
  real8* b = V + wlen(M1) * seg;
  for (wlen i0 = 0; i0 < L; i0 += seg) {
    const wlen n = std::min(seg, L - i0);
    if (n == L) {
      rd(FA, wlen(M1) * L, a, wlen(A1) * L);
      rd(FB, wlen(M2) * L, b, wlen(B1) * L);
    } else {
      for (int4 j = 0; j < M1; ++j) rd(FA, n, a + j * n, (A1 + j) * L + i0);
      for (int4 k = 0; k < M2; ++k) rd(FB, n, b + k * n, (B1 + k) * L + i0);
    }
    gemm('T', 'N', M1, M2, int4(n), 1.0, a, int4(n), b, int4(n), i0 == 0 ? 0.0 : 1.0, C, LDC);
  }
}

void matca2(int4 N, int4 NRHS, wlen L, int4 Fc, int4 Fv, int4 Fout, real8* V, wlen LenV) {
  if (NRHS <= 0 || L <= 0) return;
  const wlen ny = wlen(N) * NRHS;
  // Segments of the vectors' elements: the N vectors' pieces side by side
  // (N words a row) and the NRHS results' (NRHS words a row), one product
  // of the library a segment.
  const wlen seg = segment(L, ny, wlen(NRHS) + std::max<wlen>(N, 1), LenV, "matca2");
  real8* y = V;
  real8* acc = V + ny;
  real8* v = acc + NRHS * seg;
  if (ny > 0) rd(Fc, ny, y, 0);
  for (wlen i0 = 0; i0 < L; i0 += seg) {
    const wlen n = std::min(seg, L - i0);
    if (N > 0) {
      if (n == L)
        rd(Fv, wlen(N) * L, v, 0);
      else
        for (int4 i = 0; i < N; ++i) rd(Fv, n, v + i * n, i * L + i0);
      gemm('N', 'N', int4(n), NRHS, N, 1.0, v, int4(n), y, N, 0.0, acc, int4(n));
    } else {
      std::fill(acc, acc + NRHS * n, 0.0);
    }
    if (n == L)
      wr(Fout, wlen(NRHS) * L, acc, 0);
    else
      for (int4 k = 0; k < NRHS; ++k) wr(Fout, n, acc + k * n, k * L + i0);
  }
}

void transp(int4 NCol, int4 NRow, int4 Fin, int4 Fout, real8* V, wlen LenV) {
  const wlen n = wlen(NCol) * NRow;
  if (n <= 0) return;
  need(2 * n, LenV, "transp");
  rd(Fin, n, V, 0);
  real8* t = V + n;
  for (int4 j = 0; j < NCol; ++j)
    for (int4 i = 0; i < NRow; ++i) t[wlen(i) * NCol + j] = V[wlen(j) * NRow + i];
  wr(Fout, n, t, 0);
}

void rescal(int4 Code, int4 N, int4 M, const real8* Norms, int4 IFile, real8* V, wlen LenV) {
  const int4 nc = Code == 1 ? N : M;
  const wlen n = wlen(N) * nc;
  if (n <= 0) return;
  if (Code != 1 && Code != 3) mrverr("rescal: invalid code " + std::to_string(Code) + ".");
  need(n, LenV, "rescal");
  rd(IFile, n, V, 0);
  for (int4 j = 0; j < nc; ++j)
    for (int4 i = 0; i < N; ++i) V[wlen(j) * N + i] /= Code == 1 ? Norms[i] * Norms[j] : Norms[i];
  wr(IFile, n, V, 0);
}

void delvec(wlen L, int4 N, int4 IDrop, int4 IFile, real8* V, wlen LenV) {
  if (IDrop < 1 || IDrop > N) mrverr("delvec: vector " + std::to_string(IDrop) + " of " + std::to_string(N) + ".");
  const wlen seg = segment(L, 0, 1, LenV, "delvec");
  for (int4 k = IDrop; k < N; ++k)
    for (wlen i0 = 0; i0 < L; i0 += seg) {
      const wlen n = std::min(seg, L - i0);
      rd(IFile, n, V, k * L + i0);
      wr(IFile, n, V, (k - 1) * L + i0);
    }
}

void fixfil(int4 IFile, wlen Pos, wlen Len, real8*, wlen) {
  const wlen have = itqry(IFile);
  if (have < Pos + Len) fileio(20, IFile, Pos + Len - have, nullptr, 0);
}

bool inv2(int4 IOut, int4 IMode, int4 N, real8* A, real8* W, wlen LW, int4 IFA, real8& Det) {
  Det = 0.0;
  if (N <= 0) return false;
  const wlen nsq = wlen(N) * N;
  real8 amax = 0.0;
  for (wlen i = 0; i < nsq; ++i) amax = std::max(amax, std::abs(A[i]));
  std::vector<int> piv(N);
  int info = 0;
  dgetrf_(&N, &N, A, &N, piv.data(), &info);
  if (info < 0) mrverr("inv2: LAPACK dgetrf info=" + std::to_string(info) + ".");
  Det = 1.0;
  real8 pmin = amax;
  int4 ipmin = 0;
  for (int4 i = 0; i < N; ++i) {
    const real8 p = A[wlen(i) * N + i];
    Det *= piv[i] == i + 1 ? p : -p;
    if (std::abs(p) < pmin || i == 0) pmin = std::abs(p), ipmin = i;
  }
  if (info > 0 || !(pmin > 1e-12 * amax)) {
    if (IOut > 0) std::printf(" inv2: pivot %d is %s.\n", ipmin + 1, fmtD(pmin, 10, 3, 1).c_str());
    return false;
  }
  int lwork = std::max(1, N * 64);
  std::vector<real8> work(lwork);
  dgetri_(&N, A, &N, piv.data(), work.data(), &lwork, &info);
  if (info != 0) return false;
  if (IMode == 1 && LW >= 2 * nsq && IFA != 0) {
    // E = 1 - A X, then X += X E.
    real8* a = W;
    real8* e = W + nsq;
    rd(IFA, nsq, a, 0);
    for (int4 j = 0; j < N; ++j)
      for (int4 i = 0; i < N; ++i) {
        real8 s = i == j ? 1.0 : 0.0;
        for (int4 k = 0; k < N; ++k) s -= a[wlen(k) * N + i] * A[wlen(j) * N + k];
        e[wlen(j) * N + i] = s;
      }
    for (int4 j = 0; j < N; ++j) {
      for (int4 i = 0; i < N; ++i) {
        real8 s = 0.0;
        for (int4 k = 0; k < N; ++k) s += A[wlen(k) * N + i] * e[wlen(j) * N + k];
        a[i] = s;  // column j of X E (a is free now)
      }
      for (int4 i = 0; i < N; ++i) e[wlen(j) * N + i] = a[i];
    }
    for (wlen i = 0; i < nsq; ++i) A[i] += e[i];
  } else if (IMode == -1 && LW >= 2 * N && IFA != 0) {
    // Column by column: r = e_j - A x_j from the columns of A on the file,
    // then x_j += X r.
    real8* col = W;
    real8* r = W + N;
    for (int4 j = 0; j < N; ++j) {
      for (int4 i = 0; i < N; ++i) r[i] = i == j ? 1.0 : 0.0;
      for (int4 k = 0; k < N; ++k) {
        rd(IFA, N, col, wlen(k) * N);
        const real8 x = A[wlen(j) * N + k];
        for (int4 i = 0; i < N; ++i) r[i] -= col[i] * x;
      }
      for (int4 i = 0; i < N; ++i) {
        real8 s = 0.0;
        for (int4 k = 0; k < N; ++k) s += A[wlen(k) * N + i] * r[k];
        col[i] = s;
      }
      for (int4 i = 0; i < N; ++i) A[wlen(j) * N + i] += col[i];
    }
  }
  return true;
}

void reddim(int4 N, int4& IDrop, real8* Norms, real8* A) {
  IDrop = N;
  if (N <= 1) {
    IDrop = 1;
    return;
  }
  const wlen nsq = wlen(N) * N;
  std::vector<real8> a(A, A + nsq), s(N), u(1), vt(nsq);
  const char jn = 'N', ja = 'A';
  int lwork = -1, info = 0, one = 1;
  real8 q = 0.0;
  dgesvd_(&jn, &ja, &N, &N, a.data(), &N, s.data(), u.data(), &one, vt.data(), &N, &q, &lwork, &info, 1, 1);
  lwork = std::max(1, static_cast<int>(q));
  std::vector<real8> work(lwork);
  dgesvd_(&jn, &ja, &N, &N, a.data(), &N, s.data(), u.data(), &one, vt.data(), &N, work.data(), &lwork, &info, 1, 1);
  if (info == 0) {
    // The right singular vector of the smallest singular value is row N of
    // V^T.
    real8 best = -1.0;
    for (int4 i = 0; i < N; ++i) {
      const real8 w = std::abs(vt[wlen(i) * N + (N - 1)]);
      if (w >= best - 1e-12) best = std::max(best, w), IDrop = i + 1;
    }
  }
  // Row and column IDrop out; the rest packed at leading dimension N - 1.
  wlen k = 0;
  for (int4 j = 0; j < N; ++j) {
    if (j == IDrop - 1) continue;
    for (int4 i = 0; i < N; ++i)
      if (i != IDrop - 1) A[k++] = A[wlen(j) * N + i];
  }
  for (int4 i = IDrop; i < N; ++i) Norms[i - 1] = Norms[i];
}

void diis(int4 IPrint, int4 IFRT, int4 IFRB, int4 IFRX, int4 N, int4 NRHS, real8 Cut1, real8 Cut2, int4& IDiis,
          real8*, wlen) {
  IDiis = 0;
  if (N <= 0 || NRHS <= 0) return;
  const wlen nsq = wlen(N) * N;
  std::vector<real8> rt(nsq), b(wlen(N) * NRHS), y(wlen(N) * NRHS);
  rd(IFRT, nsq, rt.data(), 0);
  rd(IFRB, wlen(N) * NRHS, b.data(), 0);
  // R(i, j) = R^T(j, i), at rt[i * N + j].
  auto resid = [&](const real8* x, const real8* bk, real8* e) {
    for (int4 i = 0; i < N; ++i) {
      real8 s = bk[i] - x[i];
      for (int4 j = 0; j < N; ++j) s += rt[wlen(i) * N + j] * x[j];
      e[i] = s;
    }
  };
  auto amax = [N](const real8* e) {
    real8 m = 0.0;
    for (int4 i = 0; i < N; ++i) m = std::max(m, std::abs(e[i]));
    return m;
  };
  const int4 maxit = 4 * N + 20;
  auto dot = [N](const real8* u, const real8* v) {
    real8 s = 0.0;
    for (int4 i = 0; i < N; ++i) s += u[i] * v[i];
    return s;
  };
  for (int4 k = 0; k < NRHS; ++k) {
    const real8* bk = &b[wlen(k) * N];
    const real8 crit = Cut1 * std::max(1.0, amax(bk));
    // The affine combinations of the iterates are the newest one plus the
    // span of the differences of successive ones: their residual
    // differences de_j = e_(j+1) - e_j are held orthonormalised (q_j, with
    // the triangle r of the QR factors), so that each step adds one column
    // and the least-squares coefficients cost a projection and a back
    // substitution; g_j = (y + e)_(j+1) - (y + e)_j carries the same
    // combination to the next iterate.  A difference that is not
    // independent of those held (what is left after two Gram-Schmidt
    // sweeps at most Cut2 of its length) is left out, and the history
    // starts anew at the next step.
    std::vector<std::vector<real8>> q, g;
    std::vector<real8> rt;  // the triangle, column j at j (j + 1) / 2
    std::vector<real8> x(bk, bk + N), e(N), best = x, ep, yp, de(N), c;
    real8 bestr = -1.0;
    bool restart = false;
    int4 it = 0;
    for (;; ++it) {
      resid(x.data(), bk, e.data());
      const real8 r = amax(e.data());
      if (IPrint >= 1) std::printf(" DIIS step %3d: largest residual %s\n", it + 1, fmtD(r, 10, 3, 1).c_str());
      if (bestr < 0.0 || r < bestr) bestr = r, best = x;
      if (r <= crit || it + 1 >= maxit) break;
      // A full or dependent set of differences: the combination is as
      // good as rounding lets the coefficients make it, and the iteration
      // starts again from the best iterate with what is left.
      if (restart) {
        q.clear(), g.clear(), rt.clear(), ep.clear(), yp.clear();
        restart = false;
        if (bestr < r) {
          x = best;
          continue;
        }
      }
      if (!ep.empty()) {
        const int4 m = static_cast<int4>(q.size());
        std::vector<real8> gn(N), col(m + 1, 0.0);
        for (int4 i = 0; i < N; ++i) de[i] = e[i] - ep[i], gn[i] = (x[i] + e[i]) - (yp[i] + ep[i]);
        const real8 len = std::sqrt(dot(de.data(), de.data()));
        for (int sweep = 0; sweep < 2; ++sweep)
          for (int4 j = 0; j < m; ++j) {
            const real8 h = dot(q[j].data(), de.data());
            col[j] += h;
            for (int4 i = 0; i < N; ++i) de[i] -= h * q[j][i];
          }
        const real8 left = std::sqrt(dot(de.data(), de.data()));
        if (len > 0.0 && left > Cut2 * len) {
          for (int4 i = 0; i < N; ++i) de[i] /= left;
          col[m] = left;
          q.push_back(de);
          g.push_back(std::move(gn));
          rt.insert(rt.end(), col.begin(), col.end());
        } else {
          restart = true;
        }
        if (static_cast<int4>(q.size()) >= N) restart = true;
      }
      ep = e;
      yp = x;
      // Least squares: the coefficients c of min |e + sum_j c_j de_j|,
      // R c = -Q^T e.
      const int4 m = static_cast<int4>(q.size());
      c.assign(m, 0.0);
      for (int4 j = 0; j < m; ++j) c[j] = -dot(q[j].data(), e.data());
      for (int4 j = m - 1; j >= 0; --j) {
        const wlen cj = wlen(j) * (j + 1) / 2;
        c[j] /= rt[cj + j];
        for (int4 i = 0; i < j; ++i) c[i] -= rt[cj + i] * c[j];
      }
      for (int4 i = 0; i < N; ++i) {
        real8 s = yp[i] + ep[i];
        for (int4 j = 0; j < m; ++j) s += c[j] * g[j][i];
        x[i] = s;
      }
    }
    IDiis = std::max(IDiis, it + 1);
    std::copy(best.begin(), best.end(), &y[wlen(k) * N]);
  }
  wr(IFRX, wlen(N) * NRHS, y.data(), 0);
}

}  // namespace mrv
