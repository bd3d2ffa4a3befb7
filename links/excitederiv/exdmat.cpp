/*
 * Packs and unpacks lower triangles, reads column-major squares at a word position, and builds
 * per-spin two-electron matrices from one Coulomb and exchange request.
 */
#include "exdmat.h"

#include "util/rwf/rwfile.h"

namespace mrv::exd {

Mat unpack(const real8* T, long N) {
  Mat m(N, N);
  for (long i = 0, k = 0; i < N; ++i)
    for (long j = 0; j <= i; ++j, ++k) m(i, j) = m(j, i) = T[k];
  return m;
}

void pack(const Mat& M, real8* T) {
  for (long i = 0, k = 0; i < M.rows(); ++i)
    for (long j = 0; j <= i; ++j, ++k) T[k] = M(i, j);
}

Mat rdmat(int F, long Rows, long Cols, long Pos) {
  Mat m(Rows, Cols);
  // An empty shape skips the read and returns an empty matrix.
  if (Rows * Cols > 0) fileio(2, -F, Rows * Cols, m.data(), Pos);
  return m;
}

std::vector<Mat> gspin(const JkReq& Base, int4 IUnres, bool Trip, int NDen, long N, const std::vector<real8>& P,
                       int Herm) {
  const int nsp = IUnres + 1;
  const long n2 = N * N;
  std::vector<real8> j(nsp * NDen * n2), k(j.size());
  JkReq q = Base;
  q.Form = JkForm::JK;
  // Every spin's densities go into one request, alpha first, then beta.
  q.NDen = nsp * NDen;
  q.P = P.data();
  q.Herm = Herm;
  q.Packed = false;
  jkserve(q, j.data(), k.data());
  std::vector<Mat> g(nsp * NDen);
  for (int s = 0; s < nsp; ++s)
    for (int d = 0; d < NDen; ++d) {
      const long o = (long(s) * NDen + d) * n2;
      const CMap ks(k.data() + o, N, N);
      if (IUnres == 1)
        g[s * NDen + d] = CMap(j.data() + d * n2, N, N) + CMap(j.data() + (NDen + d) * n2, N, N) - ks;
      else if (Trip)
        g[s * NDen + d] = -ks;
      else
        g[s * NDen + d] = 2.0 * CMap(j.data() + o, N, N) - ks;
    }
  return g;
}

}  // namespace mrv::exd
