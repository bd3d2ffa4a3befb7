#include "coregs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "errend.h"
#include "linalg.h"
#include "rwfile.h"

namespace mrv {

void CoreGs(int4 N, int4 M, int4 NAE, int4 NBE, const real8* H, const real8* X, real8* C,
            real8* E, real8* PA, real8* PB, real8* W) {
  if (NAE > M || NBE > M) mrverr("Too few basis functions for the electrons in the guess.");
  real8* v = W;                                          // M x M eigenvectors
  real8* f = W + static_cast<long>(M) * M;               // X^T H X, packed
  vfvmul(0, 0, 0, 0, N, M, N, H, X, f, f, nullptr);
  diagd(f, v, E, M, nullptr, nullptr, M, 0);
  matmpy(N, M, M, X, v, C);
  const real8 hist[3] = {0.0, 0.0, 0.0};
  formpsa(0, true, 0, N, M, NAE, 0.0, nullptr, 0.0, hist, E, C, PA, nullptr);
  formpsa(0, true, 0, N, M, NBE, 0.0, nullptr, 0.0, hist, E, C, PB, nullptr);
}

void WrGues(int4 N, int4 M, int4 NAE, int4 NBE, bool Open) {
  const wlen ntt = wlen(N) * (N + 1) / 2, nm = wlen(N) * M;
  if (itqry(514) < ntt || itqry(515) < ntt)
    mrverr("The guess needs the overlap and the core Hamiltonian (files 514 and 515).");
  std::vector<real8> s(ntt), h(ntt), x(nm), c(nm), e(2 * wlen(M)), pa(ntt), pb(ntt),
      w(wlen(M) * M + wlen(M) * (M + 1) / 2);
  fileio(2, -514, ntt, s.data(), 0);
  fileio(2, -515, ntt, h.data(), 0);
  if (itqry(685) > 0) {
    if (itqry(685) < nm) mrverr("File 685 holds fewer orthogonalising vectors than NBsUse.");
    fileio(2, -685, nm, x.data(), 0);
  } else if (formv(N, M, 0.0, s.data(), x.data()) < M) {
    mrverr("The overlap matrix has fewer than " + std::to_string(M) +
           " positive eigenvalues: no orthogonal basis for the guess.");
  }
  CoreGs(N, M, NAE, NBE, h.data(), x.data(), c.data(), e.data(), pa.data(), pb.data(), w.data());
  std::copy(e.begin(), e.begin() + M, e.begin() + M);
  const wlen ne = Open ? 2 * wlen(M) : wlen(M);
  conddf(522, ne);
  fileio(1, -522, ne, e.data(), 0);
  conddf(524, nm);
  fileio(1, -524, nm, c.data(), 0);
  conddf(526, nm);
  fileio(1, -526, nm, c.data(), 0);
  conddf(528, ntt);
  if (Open) {
    fileio(1, -528, ntt, pa.data(), 0);
    conddf(530, ntt);
    fileio(1, -530, ntt, pb.data(), 0);
  } else {
    for (wlen q = 0; q < ntt; ++q) pa[q] += pb[q];
    fileio(1, -528, ntt, pa.data(), 0);
  }
}

}  // namespace mrv
