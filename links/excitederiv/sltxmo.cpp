// The solve of the CIS response equations and the orthogonality check.
#include "sltxmo.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cisexp.h"
#include "exdprt.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cphf.h"

namespace mrv {

// Dots each degree's NOVAw-word block of Tx with the state's vector, adding the beta product when
// unrestricted, and keeps the largest magnitude with its 1-based degree. If every product is 0,
// the returned value is 0 and the degree printed is 0.
real8 tsttxt(int4 IPrint, int4 IUnres, int4 NDOF, long NOVAw, long NOVBw, int AmpA, int AmpB, int TxA, int TxB,
             real8 Thresh) {
  const std::vector<real8> ta = rdneed(AmpA, NOVAw, "sltxmo", "alpha vector of the state");
  const std::vector<real8> xa = rdneed(TxA, NDOF * NOVAw, "sltxmo", "alpha Tx");
  std::vector<real8> tb, xb;
  if (IUnres == 1) {
    tb = rdneed(AmpB, NOVBw, "sltxmo", "beta vector of the state");
    xb = rdneed(TxB, NDOF * NOVBw, "sltxmo", "beta Tx");
  }
  real8 big = 0.0;
  int deg = 0;
  for (int d = 0; d < NDOF; ++d) {
    real8 s = 0.0;
    for (long k = 0; k < NOVAw; ++k) s += xa[d * NOVAw + k] * ta[k];
    if (IUnres == 1)
      for (long k = 0; k < NOVBw; ++k) s += xb[d * NOVBw + k] * tb[k];
    if (IPrint >= 4) std::printf(" Tx.T =%s for Degree =%s\n", fmtF(s, 20, 12).c_str(), fmtI(d + 1, 6).c_str());
    if (std::abs(s) > big) big = std::abs(s), deg = d + 1;
  }
  // The comparison is strict, so a value equal to Thresh passes. The line prints when above
  // Thresh, when ipsave(0) is 0, or at print level 1 and up.
  if (big > Thresh || ipsave(0) == 0 || IPrint >= 1)
    std::printf(" Max Tx.T =%s for Degree =%s\n", fmtF(big, 20, 12).c_str(), fmtI(deg, 6).c_str());
  if (big > Thresh) mrverr("Tx not orthogonal to T.");
  return big;
}

void sltxmo(const TxSolve& S, real8* V, long LenV) {
  const bool open = S.IUnres == 1;
  // A closed-shell triplet is solved with ISpin −1, and its beta file is kept as the negative of
  // the alpha one.
  const bool trip = !open && S.Code == 2;
  const long nova = static_cast<long>(S.NOccAw) * S.NVirAw, novb = static_cast<long>(S.NOccBw) * S.NVirBw;
  const int norbw = S.NOccAw + S.NVirAw;
  // Mode 4: the right-hand sides contracted to the window, the energies of
  // the window from 547.
  int wa = S.TxA, wb = S.TxB;
  std::vector<real8> e47;
  std::vector<ScrFile> scr;
  scr.reserve(2);
  // Each spin's window energies start NFC past its block of full-window energies; the beta block
  // follows the alpha NOccA + NVirA energies.
  const real8 *ea = S.E + S.NFC, *eb = S.E + (S.NOccA + S.NVirA) + S.NFC;
  // Mode 4 reads the window energies from IRwOrbE and contracts the right-hand sides into scratch
  // files that are freed with scr. A closed-shell singlet shares the alpha file.
  if (S.Mode == 4) {
    e47 = rdneed(IRwOrbE, static_cast<long>(norbw) * (S.IUnres + 1), "sltxmo", "orbital energies of the window");
    ea = e47.data();
    eb = e47.data() + (open ? norbw : 0);
    scr.emplace_back(S.NDOF * nova);
    wa = scr.back().num();
    CISExp(S.NDOF, S.NOccA, S.NVirA, S.NOccAw, S.NVirAw, S.NFC, S.NFV, S.TxA, wa, V, LenV);
    if (open || trip) {
      scr.emplace_back(S.NDOF * novb);
      wb = scr.back().num();
      CISExp(S.NDOF, S.NOccB, S.NVirB, S.NOccBw, S.NVirBw, S.NFC, S.NFV, S.TxB, wb, V, LenV);
    } else {
      wb = wa;
    }
  }
  // The state's vector and the right-hand sides over the window, at print
  // level 1 and up (the start vectors are the solver's own, no file).
  if (S.IPrint >= 1) {
    prblocks("IAS1", S.AmpA, S.NVirAw, S.NOccAw, 1, V, LenV);
    prblocks("IAS1xw", wa, S.NVirAw, S.NOccAw, S.NDOF, V, LenV);
    if (open) {
      prblocks("IAS2", S.AmpB, S.NVirBw, S.NOccBw, 1, V, LenV);
      prblocks("IAS2xw", wb, S.NVirBw, S.NOccBw, S.NDOF, V, LenV);
    }
  }
  // The equations over the window's orbitals (those after the frozen core).
  const long nb = S.NBasis;
  const std::vector<real8> ca = rdneed(IRwCA, nb * (S.NOccA + S.NVirA), "sltxmo", "alpha orbitals");
  const std::vector<real8> cb = open ? rdneed(IRwCB, nb * (S.NOccB + S.NVirB), "sltxmo", "beta orbitals") : ca;
  CpReq q;
  q.Kind = CpKind::A;
  q.ISpin = trip ? -1 : S.IUnres;
  q.NBasis = S.NBasis;
  q.NOA = S.NOccAw, q.NVA = S.NVirAw, q.NOB = S.NOccBw, q.NVB = S.NVirBw;
  // The coefficients skip NBasis × NFC words so that the equations cover only the orbitals after
  // the frozen core.
  q.CA = ca.data() + nb * S.NFC, q.CB = cb.data() + nb * S.NFC;
  q.EA = ea, q.EB = eb;
  q.Shift = S.Omega;
  q.Conv = S.Conv;
  q.IPrint = S.IPrint;
  q.Jk = S.Jk;
  const long len = cplen(q);
  std::vector<real8> r = rdneed(wa, S.NDOF * nova, "sltxmo", "alpha right-hand sides"),
                     t = rdneed(S.AmpA, nova, "sltxmo", "alpha vector");
  if (open) {
    const std::vector<real8> rb = rdneed(wb, S.NDOF * novb, "sltxmo", "beta right-hand sides");
    const std::vector<real8> tb = rdneed(S.AmpB, novb, "sltxmo", "beta vector");
    // When unrestricted, each degree's segment of len words holds the alpha nova values at d·len,
    // followed by the beta novb values; the state's vector is concatenated the same way.
    std::vector<real8> rr(S.NDOF * len);
    for (int d = 0; d < S.NDOF; ++d) {
      std::copy(r.begin() + d * nova, r.begin() + (d + 1) * nova, rr.begin() + d * len);
      std::copy(rb.begin() + d * novb, rb.begin() + (d + 1) * novb, rr.begin() + d * len + nova);
    }
    r.swap(rr);
    t.insert(t.end(), tb.begin(), tb.end());
  }
  std::vector<real8> u(S.NDOF * len);
  q.NRhs = S.NDOF;
  q.R = r.data();
  q.U = u.data();
  // The one projector vector keeps the solutions in the complement of the state.
  q.NProj = 1;
  q.Proj = t.data();
  const CpRes res = cphf(q);
  if (!res.Conv) mrverr("Response equations for Tx did not converge.");
  // Tx in place of the right-hand sides (the beta parts of an unrestricted
  // run to their own file; a closed-shell triplet's beta file, when it is
  // separate, takes the negative of the alpha one).
  std::vector<real8> xa(S.NDOF * nova), xb;
  for (int d = 0; d < S.NDOF; ++d) std::copy(u.begin() + d * len, u.begin() + d * len + nova, xa.begin() + d * nova);
  fileio(1, -wa, S.NDOF * nova, xa.data(), 0);
  if (open) {
    xb.resize(S.NDOF * novb);
    for (int d = 0; d < S.NDOF; ++d)
      std::copy(u.begin() + d * len + nova, u.begin() + (d + 1) * len, xb.begin() + d * novb);
    fileio(1, -wb, S.NDOF * novb, xb.data(), 0);
  } else if (wb != wa) {
    for (real8& x : xa) x = trip ? -x : x;
    fileio(1, -wb, S.NDOF * nova, xa.data(), 0);
  }
  // The check runs on the window files before mode 4 expands the solutions back to the full
  // layout.
  tsttxt(S.IPrint, S.IUnres, S.NDOF, nova, novb, S.AmpA, S.AmpB, wa, wb, 5.0e-6);
  if (S.Mode == 4) {
    CISExp(S.NDOF, S.NOccAw, S.NVirAw, S.NOccA, S.NVirA, S.NFC, S.NFV, wa, S.TxA, V, LenV);
    if (wb != wa) CISExp(S.NDOF, S.NOccBw, S.NVirBw, S.NOccB, S.NVirB, S.NFC, S.NFV, wb, S.TxB, V, LenV);
  }
}

}  // namespace mrv
