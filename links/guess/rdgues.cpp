#include "rdgues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "coregs.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/cmpbas.h"
#include "util/basis/rdwrb.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/scf/orbsiz.h"

namespace mrv {

namespace {

using Vec = std::vector<real8>;

// Smallest eigenvalue of an orbital block's overlap below which the block is
// taken as dependent.
constexpr real8 DepThr = 1.0e-6;

// Symmetric orthonormalisation of the K orbitals B (N x K) over the packed
// overlap S: B := B G^(-1/2), G = B^T S B.  Returns the smallest eigenvalue
// of G; B is left as it is when that is not above DepThr.
real8 lowdin(int4 N, int4 K, const real8* S, real8* B) {
  Vec g(ntri(K)), u(wlen(K) * K), e(K), r(wlen(N) * K);
  vfvmul(0, 0, 0, 0, N, K, N, S, B, nullptr, g.data(), nullptr);
  diagd(g.data(), u.data(), e.data(), K, nullptr, nullptr, K, 0);
  if (!(e[0] > DepThr)) return e[0];
  Vec t(u);
  for (int4 k = 0; k < K; ++k)
    for (int4 i = 0; i < K; ++i) t[wlen(k) * K + i] /= std::sqrt(e[k]);
  matrec(t.data(), u.data(), nullptr, K, K, K, K, 3);  // U e^(-1/2) U^T
  matmpy(N, K, K, B, t.data(), r.data());
  std::copy(r.begin(), r.end(), B);
  return e[0];
}

// Below this smallest eigenvalue of C^T C the orbitals C themselves are
// dependent: orbitals orthonormal over an overlap S have C^T C at least
// 1 / (largest eigenvalue of S), above 1/N, so only a damaged record
// (an orbital repeated or zeroed) comes near it, whatever the geometry.
constexpr real8 DamThr = 1.0e-8;

// The smallest eigenvalue of C^T C of the N x M orbitals C.
real8 plnmin(int4 N, int4 M, const real8* C) {
  Vec one(ntri(N), 0.0), g(ntri(M)), u(wlen(M) * M), e(M);
  for (int4 i = 0; i < N; ++i) one[ntri(i + 1) - 1] = 1.0;
  vfvmul(0, 0, 0, 0, N, M, N, one.data(), C, nullptr, g.data(), nullptr);
  diagd(g.data(), u.data(), e.data(), M, nullptr, nullptr, M, 0);
  return e[0];
}

}  // namespace

real8 OrtGes(int4 N, int4 M, int4 NOcc1, int4 NOcc2, const real8* S, const real8* X, real8* C) {
  const wlen nm = wlen(N) * M;
  Vec g(ntri(M));
  vfvmul(0, 0, 0, 0, N, M, N, S, C, nullptr, g.data(), nullptr);
  real8 dev = 0.0;
  for (int4 i = 0, q = 0; i < M; ++i)
    for (int4 j = 0; j <= i; ++j, ++q) dev = std::max(dev, std::fabs(g[q] - (i == j ? 1.0 : 0.0)));

  // Onto the space of the functions in use: C := X (X^T S C).
  Vec sq(wlen(N) * N), sc(nm);
  square(S, sq.data(), N, N, 0);
  matmpy(N, N, M, sq.data(), C, sc.data());
  real8* x = const_cast<real8*>(X);
  matrec(x, sc.data(), nullptr, N, M, N, M, 5);
  matrec(x, sc.data(), nullptr, N, N, M, M, 4);
  std::copy(sc.begin(), sc.end(), C);

  // Block by block: each block S-orthogonal to the ones before, then
  // orthonormal in itself.
  const int4 b[4] = {0, std::clamp(std::min(NOcc1, NOcc2), 0, M), std::clamp(std::max(NOcc1, NOcc2), 0, M), M};
  for (int k = 0; k < 3; ++k) {
    const int4 lo = b[k], nb = b[k + 1] - b[k];
    if (nb == 0) continue;
    real8* cb = C + wlen(N) * lo;
    if (lo > 0) {
      Vec t(wlen(N) * nb);
      matmpy(N, N, nb, sq.data(), cb, t.data());
      matrec(C, t.data(), nullptr, N, lo, N, nb, 5);  // C_o^T S C_b
      matrec(C, t.data(), nullptr, N, N, lo, nb, 4);  // C_o C_o^T S C_b
      for (wlen q = 0; q < wlen(N) * nb; ++q) cb[q] -= t[q];
    }
    const real8 emin = lowdin(N, nb, S, cb);
    if (!(emin > DepThr))
      mrverr("The orbitals read are not independent over the current basis (overlap eigenvalue " +
             fmtD(emin, 10, 2, 1) + " in orbitals " + std::to_string(lo + 1) + " to " + std::to_string(lo + nb) +
             "): the molecule has changed too much for them.");
  }
  return dev;
}

void RdGues(int4 N, int4 M, int4 NAE, int4 NBE, bool Open, bool Restricted) {
  const int4 ichk = Munit(9);
  if (ichk < 2 || !jobisopen(ichk)) mrverr("Guess=Read: no checkpoint file is open.");
  const std::string path = jobpath(ichk);
  const int fe = filnum(IRwEig, ichk), fa = filnum(IRwCA, ichk), fb = filnum(IRwCB, ichk), fp = filnum(IRwPA, ichk);
  const wlen le = itqry(fe), la = itqry(fa), lp = itqry(fp);
  if (le <= 0 || la <= 0 || lp <= 0) mrverr("Guess=Read: the checkpoint file " + path + " holds no orbitals.");

  // The size of the stored orbitals, from their records: IRwPA is a packed
  // matrix over the basis, IRwCA the N x M orbitals, IRwEig their energies.
  int4 n0 = 0, m0 = 0;
  if (!orbsiz(lp, la, le, n0, m0))
    mrverr("Guess=Read: the orbital records of the checkpoint file " + path + " (files " + std::to_string(IRwEig) +
           ", " + std::to_string(IRwCA) + ", " + std::to_string(IRwPA) + ") do not fit together.");
  if (n0 != N || m0 != M)
    mrverr("Guess=Read: the orbitals of the checkpoint file are over " + std::to_string(n0) + " basis functions (" +
           std::to_string(m0) + " in use); this job has " + std::to_string(N) + " (" + std::to_string(M) +
           " in use).  Guess=Read takes the orbitals of the same basis set and molecule: leave it out for the default "
           "guess.");
  const int fbas = filnum(IRwB, ichk);
  if (itqry(fbas) == BWords) {
    auto old = std::make_unique<BRec>();
    xread(fbas, old.get(), BWords);
    if (!shlok(*old))
      mrverr("Guess=Read: the basis set of the checkpoint file " + path + " (file " + std::to_string(IRwB) +
             ") is damaged.");
    rdwrb(3, 0);
    if (const int4 k = CmpBas(*old, B); k != 0)
      mrverr("Guess=Read: the orbitals of the checkpoint file are over another basis set (shell " + std::to_string(k) +
             " differs).  Guess=Read takes the orbitals of the same basis set and molecule: leave it out for the "
             "default guess.");
  } else {
    std::printf(" The checkpoint file holds no basis set: only the numbers of functions are compared.\n");
  }
  if (NAE > M || NBE > M) mrverr("Too few basis functions for the electrons in the guess.");
  if (itqry(IRwS) < ntri(N)) mrverr("The guess needs the overlap (file " + std::to_string(IRwS) + ").");

  const wlen nm = wlen(N) * M;
  Vec s(ntri(N)), x(nm), ca(nm), cb, e(2 * wlen(M)), e0(le), pa(ntri(N)), pb(ntri(N));
  GesOvX(N, M, s.data(), x.data());
  getblk(fa, N, M, ca.data());
  xread(fe, e0.data(), le);
  // A second set only for an unrestricted open shell, and only when the
  // checkpoint's beta orbitals differ from its alpha ones.
  bool two = Open && !Restricted && itqry(fb) >= nm;
  if (two) {
    cb.resize(nm);
    getblk(fb, N, M, cb.data());
    two = cb != ca;
  }
  const wlen eb = two && le >= 2 * wlen(M) ? M : 0;  // the beta energies
  std::copy(e0.begin(), e0.begin() + M, e.begin());
  std::copy(e0.begin() + eb, e0.begin() + eb + M, e.begin() + M);
  auto finite = [](const Vec& v) { return std::all_of(v.begin(), v.end(), [](real8 a) { return std::isfinite(a); }); };
  if (!finite(ca) || !finite(cb) || !finite(e))
    mrverr("Guess=Read: the orbitals of the checkpoint file " + path + " are not finite numbers.");
  // Orbitals that depend on one another in any metric are a damaged record,
  // not a molecule that has moved too far (OrtGes says that).
  for (const Vec* c : {&ca, two ? &cb : nullptr})
    if (c && !(plnmin(N, M, c->data()) > DamThr))
      mrverr("Guess=Read: the orbital record of the checkpoint file " + path + " (file " +
             std::to_string(c == &ca ? IRwCA : IRwCB) + ") is damaged: its orbitals are not independent.");

  real8 dev = 0.0;
  if (two) {
    dev = std::max(OrtGes(N, M, NAE, NAE, s.data(), x.data(), ca.data()),
                   OrtGes(N, M, NBE, NBE, s.data(), x.data(), cb.data()));
  } else {
    dev = OrtGes(N, M, NAE, NBE, s.data(), x.data(), ca.data());
  }
  const real8* cbeta = two ? cb.data() : ca.data();
  const real8 hist[3] = {0.0, 0.0, 0.0};
  formpsa(0, true, 0, N, M, NAE, 0.0, nullptr, 0.0, hist, e.data(), ca.data(), pa.data(), nullptr);
  formpsa(0, true, 0, N, M, NBE, 0.0, nullptr, 0.0, hist, e.data() + M, cbeta, pb.data(), nullptr);
  PutGes(N, M, Open, e.data(), ca.data(), cbeta, pa.data(), pb.data());
  std::printf(" Orbitals read from the checkpoint file %s.\n", path.c_str());
  if (Open && !two) std::printf(" One set of orbitals for both spins.\n");
  std::printf(" Largest deviation from orthonormality over the current overlap:%s; orbitals re-orthonormalised.\n",
              fmtD(dev, 10, 2, 1).c_str());
}

}  // namespace mrv
