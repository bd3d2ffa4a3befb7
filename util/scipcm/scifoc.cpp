/*
 * Builds one SCF cycle's reaction field and its Fock term. The nuclear and electronic potentials
 * and fields are evaluated at the surface points. GetCGX turns their normal fields and potentials
 * into the surface charges, which give EPol and a Gauss-law check on the fluxes. The Fock term
 * sums two contributions: the surface's motion with the density (SrfGrd, then SurDer) and the
 * matrix of point charges and normal dipoles (denbas 220). With WrSrf, the result is written to
 * record IRwSrf.
 */
#include "util/scipcm/scifoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/ints/denbas.h"
#include "util/print/fmtnum.h"
#include "util/print/tstamp.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"
#include "util/scipcm/getrfa.h"
#include "util/scipcm/srfker.h"
#include "util/scipcm/surder.h"

namespace mrv {

namespace {
using Vec = std::vector<real8>;
std::string f168(real8 X) { return fmtF(X, 16, 8); }
}  // namespace

// Two header words plus 12 words a point (XSrf 3, NrmSrf 3, QSrf, AdjA, DerSrf 1 each, DnSrf 3),
// and 7 more a point with scaling; for 100 points, 1202 or 1902 words.
wlen lenSrf(int4 Iscal, int4 NPts) { return (Iscal == 2 ? 19 : 12) * wlen(NPts) + 2; }

SciFocOut SciFoc(int4 IPrint, bool PrtSw, int4 Iscal, real8 epsi, int4 NAtoms, const real8* AtmChg, const real8* C,
                 int4 NB6, const real8* P, const SciSrf& S, SciPar& Par, int4 IMem, real8 Thr, bool SamePts,
                 int4 IRec, wlen IPos, bool WrSrf, real8* FockRF, wlen MDV, SciFocWork* Keep) {
  if (Iscal != 0 && Iscal != 2) mrverr("Terms missing for scaled charges.");
  SciFocOut O;
  const wlen n = S.NPts, ntt = wlen(NB6) * (NB6 + 1) / 2;
  const int4 nsets = Iscal == 2 ? 2 : 1;
  const real8 pi = 4.0 * std::atan(1.0);
  // cpol rescales the printed charges; for epsi 78.39 it is about -1.0129.
  const real8 cdiel = 2.0 * pi * (epsi + 1.0) / (epsi - 1.0), ccond = 2.0 * pi, cpol = -1.0 / (1.0 - 1.0 / epsi);
  // The points one by one, as the point passes take them.
  Vec xt(3 * n);
  // XSrf holds all x, then all y, then all z; the point passes want x, y, z of each point in turn.
  auto fillxt = [&] {
    for (wlen i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) xt[3 * i + k] = S.XSrf[k * n + i];
  };
  fillxt();
  O.FldSrf.assign(10 * nsets * n, 0.0);
  real8* f1 = O.FldSrf.data();
  // With one set, fn is f1 itself, so the nuclear values fill the block the electronic ones then
  // go into. With two sets the nuclear values get their own last block, added to the potential
  // only below.
  real8* fn = f1 + 10 * (nsets - 1) * n;
  NucFld(static_cast<int4>(n), S.XSrf.data(), NAtoms, C, AtmChg, fn);
  Vec en(2 * n);
  // Column 3 pairs with the x normal, column 2 with y and column 1 with z. A normal (0, 0, 1)
  // gives E = F[n + i].
  auto nfield = [&](const real8* F, real8* E) {
    for (wlen i = 0; i < n; ++i)
      E[i] = S.NrmSrf[i] * F[3 * n + i] + S.NrmSrf[n + i] * F[2 * n + i] + S.NrmSrf[2 * n + i] * F[n + i];
  };
  // en holds the solute's normal field in its first n entries and the nuclear one in its last n.
  nfield(fn, en.data() + n);
  tstamp(1, "Before DenBas No. 1");
  denbas(6, 202, NB6, P, static_cast<int4>(n), xt.data(), nullptr, f1, Thr);
  tstamp(1, "After DenBas No. 1");
  O.VSrf.assign(f1, f1 + n);
  if (Iscal == 2)
    for (wlen i = 0; i < n; ++i) O.VSrf[i] += fn[i];
  nfield(f1, en.data());

  // The charges.
  SciFocWork own;
  SciFocWork& wk = Keep ? *Keep : own;
  // At least one word for the coupling matrices, and at least 2,000,000 words or 40 a point for
  // the solver.
  const wlen lena = std::max<wlen>(1, lenrfa(IMem, static_cast<int4>(n)));
  const wlen lenv = std::max<wlen>(2000000, 40 * n);
  // Neither is read before it is written (the coupling matrices by GetRFA,
  // the solver's regions by LinEqS), so neither is cleared.
  GetCGX(6, IPrint, S, en.data(), f1, O.VSrf.data(), cdiel, ccond, Iscal, IMem, wk.A.take(lena), 10.0 * Thr, Par,
         SamePts, IRec, IPos, 1.0e-7, xt.data(), wk.V.take(lenv), lenv, O.Sol);
  // GetCGX took the point array as work (the pruned grid).
  fillxt();
  const SciSol& X = O.Sol;
  real8 qv = 0.0;
  for (wlen i = 0; i < n; ++i) qv += X.QSrf[i] * O.VSrf[i];
  O.EPol = 0.5 * qv;

  // The flux of the fields through the cavity and the charges.
  real8 fnuc = 0.0, fsol = 0.0, qs = 0.0, zsum = 0.0;
  for (wlen i = 0; i < n; ++i) {
    fnuc += S.WSrf[i] * en[n + i];
    fsol += S.WSrf[i] * en[i];
    qs += X.QSrf[i];
  }
  for (int4 a = 0; a < NAtoms; ++a) zsum += AtmChg[a];
  // By Gauss's law each flux over 4 pi is the enclosed charge; for water's nuclei, 10.
  O.Fnuc = fnuc / (4.0 * pi);
  O.Fsol = fsol / (4.0 * pi);
  O.Qscl = cpol * qs;
  if (Iscal == 2) {
    O.Fsol += O.Fnuc;
    real8 q12 = 0.0;
    // The first 2n entries of Q are q1 and q2.
    for (wlen i = 0; i < 2 * n; ++i) q12 += X.Q[i];
    O.Qraw = cpol * q12;
  } else {
    O.Qraw = O.Qscl;
  }
  if (PrtSw) {
    std::printf(" (1/(4*pi)) * flux of nuclear E-field thru cavity surface = %s\n", f168(O.Fnuc).c_str());
    std::printf(" (1/(4*pi)) * flux of solute E-field thru cavity surface = %s\n", f168(O.Fsol).c_str());
    if (Iscal == 2) {
      std::printf(" (1/(1-1/epsi)) * unscaled total surface polarization charge = %s\n", f168(O.Qraw).c_str());
      std::printf(" (1/(1-1/epsi)) * scaled total surface polarization charge = %s\n", f168(O.Qscl).c_str());
    } else {
      std::printf(" (1/(1-1/epsi)) * total surface polarization charge = %s\n", f168(O.Qscl).c_str());
    }
    std::printf(" (1/2) * solvent-solute interaction energy = %s\n", f168(O.EPol).c_str());
  }
  // The negated tests also reject NaN fluxes.
  if (!(std::abs(O.Fnuc - zsum) <= 1.0) || !(std::abs(O.Qraw - O.Fsol) <= 0.01)) srfbad();

  // The Fock term: the motion of the surface, then the charges and dipoles.
  std::fill(FockRF, FockRF + ntt, 0.0);
  O.DerSrf.assign(n, 0.0);
  O.DnSrf.assign(3 * n, 0.0);
  tstamp(1, "Before SurDer");
  {
    Vec g(5 * n), cv1(n), ce1(n), cv2, ce2, t, q3w;
    std::vector<GrdSet> sets;
    std::vector<GrdM> ms;
    std::vector<GrdR> rs;
    if (Iscal == 0) {
      // W = q . V: the charges and the adjoint omega.
      for (wlen i = 0; i < n; ++i) cv1[i] = X.QSrf[i], ce1[i] = -X.AdjA[i];
      sets = {{f1, cv1.data(), ce1.data()}};
      ms = {{X.AdjA.data(), X.QSrf.data(), cdiel, 1.0}};
    } else {
      // W = (q2 + q1 o omega) . V with the conductor scaling: the
      // Lagrangian of the four charge sets (adjoints beta1, beta2, -gamma1,
      // gamma2), of the scale factors (alpha) and of the self-potential
      // factors (-t, t = alpha q3 omega / q4), the points unmerged.
      const real8 *q1 = X.Q.data(), *q2 = q1 + n, *q3 = q1 + 2 * n, *q4 = q1 + 3 * n;
      const real8 *b1 = X.AdjA.data(), *b2 = b1 + n, *g1 = X.AdjB.data(), *g2 = g1 + n;
      const real8 *om = X.OmX.data(), *al = X.AlX.data();
      cv2.resize(n), ce2.resize(n), t.resize(n), q3w.resize(n);
      for (wlen i = 0; i < n; ++i) {
        t[i] = al[i] * q3[i] * om[i] / q4[i];
        q3w[i] = q3[i] * om[i];
        cv1[i] = X.QSrf[i] - al[i], ce1[i] = g1[i] - b1[i];
        cv2[i] = X.QSrf[i] + t[i], ce2[i] = -b2[i] - g2[i];
      }
      sets = {{f1, cv1.data(), ce1.data()}, {fn, cv2.data(), ce2.data()}};
      // The conductor sets carry ccond, and gamma1 enters with the sign -1.
      ms = {{b1, q1, cdiel, 1.0}, {b2, q2, cdiel, 1.0}, {g1, q3, ccond, -1.0}, {g2, q4, ccond, 1.0}};
      rs = {{al, q3w.data(), -1.0}, {t.data(), q4, 1.0}};
    }
    SrfGrd(S, sets, ms, rs, g.data());
    // wk.D keeps the basis values between calls when Keep is given.
    SurDer(S, g.data(), NB6, P, FockRF, O.DerSrf.data(), O.DnSrf.data(), MDV, &wk.D);
  }
  Vec qd(4 * n);
  for (wlen i = 0; i < n; ++i) {
    // The first column holds the charges (less alpha when scaled); the next three hold the dipole
    // strength times the normal.
    qd[i] = X.QSrf[i] - (Iscal == 2 ? X.AlX[i] : 0.0);
    const real8 m = Iscal == 2 ? X.AdjA[i] - X.AdjB[i] : X.AdjA[i];
    for (int k = 0; k < 3; ++k) qd[(k + 1) * n + i] = m * S.NrmSrf[k * n + i];
  }
  tstamp(1, "Before DenBas No. 2");
  denbas(6, 220, NB6, nullptr, static_cast<int4>(n), xt.data(), qd.data(), FockRF, Thr);
  tstamp(1, "After DenBas No. 2");

  if (WrSrf) {
    const int4 np = static_cast<int4>(n);
    // The record is sized first, and the two header words are written at its start. The arrays are
    // then appended in the order lenSrf counts them.
    conddf(IRwSrf, lenSrf(Iscal, np));
    real8 w[2];
    bnpack(np, Par.ISurf, &w[0]);
    bnpack(Iscal, 0, &w[1]);
    fileio(1, -IRwSrf, wlen(2), w, 0);
    auto put = [&](const real8* v, wlen len) { fileio(1, IRwSrf, len, const_cast<real8*>(v), 0); };
    put(S.XSrf.data(), 3 * n);
    put(S.NrmSrf.data(), 3 * n);
    put(X.QSrf.data(), n);
    put(X.AdjA.data(), n);
    put(O.DerSrf.data(), n);
    put(O.DnSrf.data(), 3 * n);
    if (Iscal == 2) {
      put(X.AlX.data(), n);
      put(X.AdjB.data(), n);
      // The second half of AdjB holds gamma2.
      put(X.AdjB.data() + n, n);
      put(X.OmX.data(), n);
      put(X.Q.data() + 3 * n, n);
      put(X.Q.data() + 2 * n, n);
      put(X.AdjA.data() + n, n);
    }
  }
  return O;
}

}  // namespace mrv
