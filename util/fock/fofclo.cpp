/*
 * Closed-shell two-electron Fock matrices and the Coulomb matrix from the stored integral file,
 * the closed-shell build from in-memory Raffenetti forms, and the loading of the file into those
 * forms. fofclo and jandk split the total density into two equal spin halves and contract them
 * with i2fock, and fofclm multiplies the forms by the density through supmv. For a skeleton file,
 * whole runs each build inside fskel so that F covers the whole integrals, and FB is copied from
 * the finished F.
 */
#include "util/fock/fofclo.h"

#include <algorithm>
#include <vector>

#include "util/base/errend.h"
#include "util/fock/fofmem.h"
#include "util/fock/regraf.h"
#include "util/intfile/intfile.h"

namespace mrv {

namespace {

// Runs Build(P, F) as the whole integrals' build when Sym says the
// integrals are the skeleton under symmetry (fskel), else as it stands.
template <class FB>
void whole(const SkelSym* Sym, int4 N, const real8* P, real8* F, FB&& Build) {
  if (Sym == nullptr) {
    Build(P, F);
    return;
  }
  fskel(*Sym, N, P, nullptr, F, nullptr, false,
        [&](const real8* PA, const real8*, real8* GA, real8*) { Build(PA, GA); });
}

}  // namespace

void fofclo(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* F, real8* FB, const SkelSym* Sym) {
  const long ntt = long(N) * (N + 1) / 2;
  // The check passes only for a file whose /IBF/ word 30 is zero, or for one whose word 30 is 1
  // when a symmetry of at least two operations is given.
  if (Ibf(30) != 0 && (Ibf(30) != 1 || Sym == nullptr || Sym->Fill.NOp < 2))
    mrverr("Logic error in fofclo: the integral file holds the skeleton of the integrals under symmetry, and no "
           "symmetry was given.");
  std::vector<real8> d1(ntt), d2(ntt), g2(ntt);
  I2Opt o;
  o.Skel = Ibf(30) != 0;
  whole(o.Skel ? Sym : nullptr, N, P, F, [&](const real8* Pt, real8* G) {
    // Each spin holds half the total density.
    for (long p = 0; p < ntt; ++p) d1[p] = d2[p] = 0.5 * Pt[p];
    std::fill(G, G + ntt, 0.0);
    std::fill(g2.begin(), g2.end(), 0.0);
    // rafcmb rewrites d1 and d2 in place, which is why they are refilled from Pt on every call
    // instead of pointing at it.
    if (Ibf(1) > 0) rafcmb(ntt, d1.data(), d2.data(), N);
    i2fock(Ibf, Buf, IRMode, N, d1.data(), d2.data(), G, g2.data(), false, o);
    if (Ibf(1) > 0) rafrec(ntt, G, g2.data());
  });
  if (FB != nullptr) std::copy(F, F + ntt, FB);
}

void fofclm(int IForm, int4 N, const real8* R1, const real8* P, real8* F, real8* FB, const SkelSym* Sym) {
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> d(ntt), z(ntt);
  whole(Sym, N, P, F, [&](const real8* Pt, real8* G) {
    std::copy(Pt, Pt + ntt, d.begin());
    std::fill(z.begin(), z.end(), 0.0);
    rafcmb(ntt, d.data(), z.data(), N);  // the total density, doubled off the diagonal
    // supmv writes y with a zero beta, so G needs no clearing first.
    supmv(IForm, ntt, R1, 1.0, d.data(), G);
  });
  if (FB != nullptr) std::copy(F, F + ntt, FB);
}

void lodraf(int IForm, int NForm, IBFRec& Ibf, int4* Buf, int4 N, real8* R1, real8* R2) {
  const long tt = long(N) * (N + 1) / 2;
  // i2each writes only the stored integrals, so every other element must already be zero; pr is
  // 1-based, for example pr(3, 2) = 3*2/2 + 2 = 5.
  std::fill(R1, R1 + tt * (tt + 1) / 2, 0.0);
  auto pr = [](long i, long j) { return i * (i - 1) / 2 + j; };
  i2each(
      Ibf, Buf, N, [&](int4 i, int4 j, int4 k, int4 l, real8 v) { R1[pr(pr(i, j), pr(k, l)) - 1] = v; }, true);
  regraf(IForm, NForm, N, R1, R2);
}

void jandk(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* P, real8* J) {
  const long ntt = long(N) * (N + 1) / 2;
  std::vector<real8> d(ntt), g2(ntt, 0.0);
  for (long p = 0; p < ntt; ++p) d[p] = 0.5 * P[p];
  std::fill(J, J + ntt, 0.0);
  i2fock(Ibf, Buf, IRMode, N, d.data(), d.data(), J, g2.data(), true);
}

}  // namespace mrv
