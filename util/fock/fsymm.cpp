#include "util/fock/fsymm.h"

#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/base/ipsave.h"

namespace mrv {

void fsymm(int4 N, const real8* G, int4 NOp, const SkelSym& S, real8* Out) {
  if (NOp < 1 || NOp > S.Fill.NOp || !S.Img)
    mrverr("fsymm: " + std::to_string(NOp) + " operations of a symmetry of " + std::to_string(S.Fill.NOp) + ".");
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> acc(ntt, 0.0), t(ntt);
  for (int4 k = 0; k < NOp; ++k) {
    S.Img(k, true, G, t.data());
    for (long i = 0; i < ntt; ++i) acc[i] += t[i];
  }
  for (long i = 0; i < ntt; ++i) Out[i] = acc[i] / NOp;
}

void fskel(const SkelSym& S, int4 N, const real8* PA, const real8* PB, real8* FA, real8* FB, bool Two,
           const SkelBuild& Build) {
  const int4 h = S.Fill.NOp;
  if (S.Inv(PA, PB)) {
    Build(PA, PB, FA, FB);
    fsymm(N, FA, h, S, FA);
    if (Two) fsymm(N, FB, h, S, FB);
    return;
  }
  // A density without the molecule's symmetry: the whole integrals' Fock
  // matrices are the mean over the operations k of D_k^T G(D_k P D_k^T)
  // D_k, G the build from the skeleton, a build for each image.
  if (!S.Said && ipsave(0) <= 1)
    std::printf(" The density does not have the molecule's symmetry: its Fock matrices are built from its images"
                " under the %d operations.\n", h);
  S.Said = true;
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> pa(ntt), pb(PB != nullptr ? ntt : 0), ga(ntt), gb(ntt), t(ntt), sa(ntt, 0.0), sb(ntt, 0.0);
  for (int4 k = 0; k < h; ++k) {
    S.Img(k, false, PA, pa.data());
    if (PB != nullptr) S.Img(k, false, PB, pb.data());
    Build(pa.data(), PB != nullptr ? pb.data() : nullptr, ga.data(), gb.data());
    S.Img(k, true, ga.data(), t.data());
    for (long i = 0; i < ntt; ++i) sa[i] += t[i];
    if (Two) {
      S.Img(k, true, gb.data(), t.data());
      for (long i = 0; i < ntt; ++i) sb[i] += t[i];
    }
  }
  for (long i = 0; i < ntt; ++i) FA[i] = sa[i] / h;
  if (Two)
    for (long i = 0; i < ntt; ++i) FB[i] = sb[i] / h;
}

}  // namespace mrv
