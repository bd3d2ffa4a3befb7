#include "util/fock/fsymm.h"

#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/base/ipsave.h"

namespace mrv {

namespace {

// Out := the mean over the operations k = 0 .. NOp - 1 of the images of X,
// D_k^T X D_k with Back, D_k X D_k^T without (packed, N functions; Out may
// be X).
void opmean(const SkelSym& S, int4 NOp, bool Back, int4 N, const real8* X, real8* Out) {
  if (NOp < 1 || NOp > S.Fill.NOp || !S.Img)
    mrverr("fsymm: " + std::to_string(NOp) + " operations of a symmetry of " + std::to_string(S.Fill.NOp) + ".");
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> acc(ntt, 0.0), t(ntt);
  for (int4 k = 0; k < NOp; ++k) {
    S.Img(k, Back, X, t.data());
    for (long i = 0; i < ntt; ++i) acc[i] += t[i];
  }
  for (long i = 0; i < ntt; ++i) Out[i] = acc[i] / NOp;
}

}  // namespace

void fsymm(int4 N, const real8* G, int4 NOp, const SkelSym& S, real8* Out) { opmean(S, NOp, true, N, G, Out); }

void pmean(const SkelSym& S, int4 N, const real8* P, real8* Out) { opmean(S, S.Fill.NOp, false, N, P, Out); }

void fskel(const SkelSym& S, int4 N, const real8* PA, const real8* PB, real8* FA, real8* FB, bool Two,
           const SkelBuild& Build) {
  const int4 h = S.Fill.NOp;
  const long ntt = long(N) * (N + 1) / 2;
  if (S.Inv(PA, PB)) {
    // A density that passes the test has the symmetry to the test's
    // threshold, not exactly, and the skeleton's build is the whole
    // integrals' only for a density of the symmetry: its error is of the
    // first order in what is left (1e-8 to 1e-7 hartree on benzene's
    // first cycle after the images).  The density's mean over the operations is
    // exactly symmetric, and its Fock matrix gives the energy of the
    // density itself to the second order in that rest (the rest is
    // orthogonal to every matrix of the symmetry).
    std::vector<real8> pa(ntt), pb(PB != nullptr ? ntt : 0);
    pmean(S, N, PA, pa.data());
    if (PB != nullptr) pmean(S, N, PB, pb.data());
    Build(pa.data(), PB != nullptr ? pb.data() : nullptr, FA, FB);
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
