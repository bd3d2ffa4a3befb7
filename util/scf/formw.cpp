/*
 * Expands the packed P and F to square matrices and forms P F P with two products. It then packs
 * the result, scales it by Fac and writes NTT words to record IRwW.
 */
#include "util/scf/formw.h"

#include <cstddef>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void formw(int4 IOper, int4 IRwP, int4 IRwF, int4 IRwW, int4 N, real8 Fac) {
  if (IOper != -1 && IOper != 0) mrverr("formw: illegal operation.");
  const std::size_t ntt = static_cast<std::size_t>(N) * (N + 1) / 2, nn = static_cast<std::size_t>(N) * N;
  std::vector<real8> p(nn), f(nn), a(nn), w(ntt);
  fileio(2, -IRwP, wlen(ntt), w.data(), 0);
  square(w.data(), p.data(), N, N, 0);
  fileio(2, -IRwF, wlen(ntt), w.data(), 0);
  square(w.data(), f.data(), N, N, 0);
  matmpy(N, N, N, p.data(), f.data(), a.data());  // P F
  matmpy(N, N, N, a.data(), p.data(), f.data());  // P F P
  // The product is packed into the first NTT words of f, which the loops below read.
  linear(f.data(), f.data(), N, N);
  if (IOper == 0) {
    fileio(2, -IRwW, wlen(ntt), w.data(), 0);
    for (std::size_t i = 0; i < ntt; ++i) w[i] += Fac * f[i];
  } else {
    for (std::size_t i = 0; i < ntt; ++i) w[i] = Fac * f[i];
  }
  conddf(IRwW, wlen(ntt));
  fileio(1, -IRwW, wlen(ntt), w.data(), 0);
}

}  // namespace mrv
