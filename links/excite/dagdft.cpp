#include "dagdft.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/dft/getdft.h"
#include "util/grid/molgrd.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// c^T F c for a packed symmetric F.
real8 mdiag(const real8* F, const real8* C, int4 N) {
  real8 s = 0.0;
  for (int4 i = 0, k = 0; i < N; ++i) {
    for (int4 j = 0; j < i; ++j, ++k) s += 2.0 * C[i] * C[j] * F[k];
    s += C[i] * C[i] * F[k++];
  }
  return s;
}

// The molecular-orbital number (from 0) of the window's occupied i and
// virtual a (from 1): the core below the window counts when nothing is
// frozen inside it.
struct DagIdx {
  int4 Core;
  int4 occ(int4 I) const { return I - 1 + Core; }
  int4 vir(int4 NOcc, int4 A) const { return NOcc + A - 1 + Core; }
};
DagIdx dagidx(int4 NEl, int4 NOcc, int4 NFrzO) { return {NFrzO == 0 ? NEl - NOcc : 0}; }

}  // namespace

void DagD1E(int4 NEl, int4 NElO, int4 NFrzO, int4 NFrzV, int4 NOcc, int4 NVir, int4 NBasis, const real8* C,
            const real8* CO, const real8* H, const real8* HO, real8 E0, real8& ERef, real8* Diag) {
  const long n = NBasis;
  real8 es = 0.0, et = 0.0;
  for (int4 k = 0; k < NEl; ++k) es += mdiag(H, C + k * n, NBasis);
  for (int4 k = 0; k < NElO; ++k) et += mdiag(HO, CO + k * n, NBasis);
  ERef = es + et + E0;
  const DagIdx x = dagidx(NEl, NOcc, NFrzO);
  for (int4 i = NFrzO + 1; i <= NOcc; ++i) {
    const real8 hi = mdiag(H, C + x.occ(i) * n, NBasis);
    for (int4 a = 1; a <= NVir - NFrzV; ++a)
      Diag[long(i - 1) * NVir + a - 1] = ERef - hi + mdiag(H, C + x.vir(NOcc, a) * n, NBasis);
  }
}

void DagDF3(const DagSet& S, real8 Cx, const JkReq& Base, real8& ERef, real8* DiagA, real8* DiagB) {
  const long n = S.NBasis, ntt = n * (n + 1) / 2;
  const int4 norb = S.NOccA + S.NVirA, k1 = norb + 1, nspin = S.IOpCl + 1;
  const int4 off = S.NFrzO != 0 ? S.NFrzO : S.NAE - S.NOccA;
  // The density sets: P of the occupied orbitals, then Q(r) = c_r c_r^T
  // of each list orbital r (molecular orbital Off + r) there is.
  const int4 nlist = std::min(norb, S.NMO - off);
  std::vector<real8> d(long(nspin) * k1 * ntt, 0.0);
  for (int4 s = 0; s < nspin; ++s) {
    const real8* c = s == 0 ? S.CA : S.CB;
    real8* ds = d.data() + long(s) * k1 * ntt;
    const int4 nel = s == 0 ? S.NAE : S.NBE;
    for (long i = 0, k = 0; i < n; ++i)
      for (long j = 0; j <= i; ++j, ++k) {
        for (int4 m = 0; m < nel; ++m) ds[k] += c[m * n + i] * c[m * n + j];
        for (int4 r = 1; r <= nlist; ++r) {
          const real8* cr = c + long(off + r - 1) * n;
          ds[long(r) * ntt + k] = cr[i] * cr[j];
        }
      }
  }
  // One build: J and K of every density (K only when exchange counts).
  const bool spinf = S.IOpCl == 1 || Cx != 0.0 || S.IntMod == 1;
  std::vector<real8> j(d.size()), k(d.size(), 0.0);
  JkReq r = Base;
  r.Form = JkForm::JK;
  r.NDen = nspin * k1;
  r.P = d.data();
  r.Herm = JkSym;
  r.Packed = true;
  r.ExFac = spinf ? 1.0 : 0.0;
  jkserve(r, j.data(), k.data());
  auto jm = [&](int4 s, int4 m) { return j.data() + (long(s % nspin) * k1 + m) * ntt; };
  auto km = [&](int4 s, int4 m) { return k.data() + (long(s % nspin) * k1 + m) * ntt; };
  auto dm = [&](int4 s, int4 m) { return d.data() + (long(s % nspin) * k1 + m) * ntt; };
  auto tr = [&](const real8* a, const real8* b) {
    real8 t = 0.0;
    for (long i = 0, q = 0; i < n; ++i) {
      for (long jj = 0; jj < i; ++jj, ++q) t += 2.0 * a[q] * b[q];
      t += a[q] * b[q];
      ++q;
    }
    return t;
  };
  const real8 e2 = 0.5 * tr(dm(1, 0), jm(1, 0)) + 0.5 * tr(dm(0, 0), jm(0, 0)) + tr(dm(0, 0), jm(1, 0)) -
                   0.5 * Cx * (tr(dm(1, 0), km(1, 0)) + tr(dm(0, 0), km(0, 0)));
  ERef += e2;
  std::vector<real8> f(ntt);
  for (int4 s = 0; s < nspin; ++s) {
    const real8* c = s == 0 ? S.CA : S.CB;
    const int4 nocc = s == 0 ? S.NOccA : S.NOccB, nvir = s == 0 ? S.NVirA : S.NVirB;
    real8* diag = s == 0 ? DiagA : DiagB;
    auto col = [&](int4 r) { return c + long(off + r - 1) * n; };
    // G(r, m) = c_r^T [J - Cx K](M(m)) c_r; H(r) = c_r^T J(P of the other spin) c_r.
    auto g = [&](int4 rr, int4 m) {
      for (long q = 0; q < ntt; ++q) f[q] = jm(s, m)[q] - Cx * km(s, m)[q];
      return mdiag(f.data(), col(rr), S.NBasis);
    };
    auto h = [&](int4 rr) { return mdiag(jm(1 - s, 0), col(rr), S.NBasis); };
    if (S.IPrint >= 6) {
      // G(r, m) over the list orbitals r and the density sets m (the
      // reference, then each orbital's), and H(r) of the other spin.
      std::vector<real8> gt(long(nlist) * k1), ht(nlist);
      for (int4 m = 0; m < k1; ++m)
        for (int4 rr = 1; rr <= nlist; ++rr) gt[long(m) * nlist + rr - 1] = g(rr, m);
      for (int4 rr = 1; rr <= nlist; ++rr) ht[rr - 1] = h(rr);
      outmts(6, s == 0 ? "J-K AA:" : "J-K BB:", gt.data(), nlist, k1, nlist);
      outmts(6, s == 0 ? "J   BA:" : "J   AB:", ht.data(), nlist, 1, nlist);
    }
    const int4 nh = nocc - S.NFrzO;
    for (int4 hh = 1; hh <= nh; ++hh) {
      const real8 gh0 = g(hh, 0), hh0 = h(hh), ghh = g(hh, hh);
      // The AO route: (aa|hh) - (ah|ha) for every virtual.
      if (S.IntMod == 1)
        for (int4 a = 1; a <= nvir && nh + a <= nlist; ++a) {
          for (long q = 0; q < ntt; ++q) f[q] = jm(s, hh)[q] - km(s, hh)[q];
          diag[long(S.NFrzO + hh - 1) * nvir + a - 1] += mdiag(f.data(), col(nh + a), S.NBasis);
        }
      for (int4 a = 1; a <= nvir - S.NFrzV && nh + a <= nlist; ++a) {
        const int4 v = nh + a;
        diag[long(S.NFrzO + hh - 1) * nvir + a - 1] +=
            e2 + g(v, 0) + h(v) - gh0 - hh0 + 0.5 * g(v, v) - g(v, hh) + 0.5 * ghh;
      }
    }
  }
  if (S.IOpCl == 0)
    for (long p = 0; p < long(S.NOccA) * S.NVirA; ++p) DiagB[p] = DiagA[p];
}

namespace {

// The functional's value at the grid points would come here; it is not
// available in this build.
[[noreturn]] void DoXCFE() { mrverr("DoXCFE not up to date."); }

// The exchange-correlation part: the grid of the functional's quadrature,
// the reference densities at the first batch's points, then DoXCFE.
void DagDF1(const DagSet& S, int4 Grid) {
  int4 ipd = 0, ipf = 0;
  ilsw(2, 2, ipd);
  ilsw(2, 16, ipf);
  const int nb6 = getnb6();
  const int4 nel[2] = {S.NAE, S.NBE};
  std::vector<real8> c6[2];
  for (int s = 0; s < 2; ++s) {
    c6[s].resize(long(nb6) * std::max(nel[s], 1));
    if (nel[s] > 0) v2cart(ipd, ipf, nel[s], s == 0 ? S.CA : S.CB, S.NBasis, c6[s].data());
  }
  const std::vector<int4> ian = grdian(Mol.NAtoms, Mol.IAn, Mol.IAtTyp);
  nin3su(Grid, Mol.NAtoms, ian.data(), &Mol.C[0][0], false, [&](int NFun, int M, const real8*, real8* F) {
    // The spin densities at the batch's points from the orbital values.
    std::vector<real8> rho(2L * M, 0.0);
    for (int s = 0; s < 2; ++s)
      for (int4 k = 0; k < nel[s]; ++k)
        for (int p = 0; p < M; ++p) {
          real8 v = 0.0;
          for (int mu = 0; mu < NFun; ++mu) v += c6[s][long(k) * nb6 + mu] * F[long(mu) * M + p];
          rho[s * M + p] += v * v;
        }
    DoXCFE();
  });
}

}  // namespace

void DagDFT(const DagSet& S, bool Removed, int4 IOp17, int4 Grid, const JkReq& Base, int4 DiagF) {
  tstamp(1, "Top of DagDFT");
  const int4 code = std::abs(IOp17);
  if (code < 1 || code > 5) mrverr("Unrecognized density functional IOp(17)=" + std::to_string(IOp17) + ".");
  const XCFun fun = xcfun(DFTNames[code - 1]);
  if (Removed) mrverr(S.IntMod == 1 ? "No AO/Direct with primitive DFT." : "EIADFT removed.");
  const long nova = long(S.NOccA) * S.NVirA, novb = long(S.NOccB) * S.NVirB, n = S.NBasis;
  const long ntt = n * (n + 1) / 2;
  std::vector<real8> da(nova), db(novb), h(2 * ntt);
  fileio(2, -DiagF, nova, da.data(), 0);
  fileio(2, -DiagF, novb, db.data(), nova);
  // The core Hamiltonian of the two spins (blocks 1 and 2 of 515).
  fileio(2, -IRwH, 2 * ntt, h.data(), 0);
  real8 e0 = 0.0, eref = 0.0;
  fileio(2, -IRwEn, 1, &e0, 40);
  // No functional of this build has the whole of exact exchange: never
  // the correlation-only increment.
  DagD1E(S.NAE, S.NBE, S.NFrzO, S.NFrzV, S.NOccA, S.NVirA, S.NBasis, S.CA, S.CB, h.data(), h.data() + ntt, e0, eref,
         da.data());
  if (S.IOpCl == 0)
    db = da;
  else
    DagD1E(S.NBE, S.NAE, S.NFrzO, S.NFrzV, S.NOccB, S.NVirB, S.NBasis, S.CB, S.CA, h.data() + ntt, h.data(), e0, eref,
           db.data());
  tstamp(1, "After 1e DagDFT");
  DagDF3(S, fun.ExxFrac, Base, eref, da.data(), db.data());
  tstamp(1, "After 2e DagDFT");
  DagDF1(S, Grid);
}

}  // namespace mrv
