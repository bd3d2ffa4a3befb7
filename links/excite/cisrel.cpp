// The forces of the requested state: the relaxed density, the state's
// energy-weighted density and its two-particle density for the gradient
// links 701 and 703.
#include "cisrel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/ints/d2walk.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cisrlx.h"
#include "util/scf/densto.h"

namespace mrv {

namespace {

// The lower triangle by rows of the symmetric part of an N x N square.
std::vector<real8> packs(int N, const real8* A) {
  std::vector<real8> p;
  p.reserve(static_cast<size_t>(N) * (N + 1) / 2);
  for (long i = 0; i < N; ++i)
    for (long j = 0; j <= i; ++j) p.push_back(0.5 * (A[j * N + i] + A[i * N + j]));
  return p;
}

}  // namespace

void cis2pd(int N, int IPurD, int IPurF, const real8* PA, const real8* PB, const real8* RA, const real8* RB,
            const real8* DA, const real8* DB, real8* Out) {
  const long n = N;
  auto at = [n](const real8* M, long i, long j) { return M[j * n + i]; };
  auto g = [&](long i, long j, long k, long l) {
    const real8 pij = at(PA, i, j) + at(PB, i, j), pkl = at(PA, k, l) + at(PB, k, l);
    const real8 rij = at(RA, i, j) + at(RB, i, j);
    const real8 dij = at(DA, i, j) + at(DB, i, j), dlk = at(DA, l, k) + at(DB, l, k);
    return 0.5 * (pij * pkl - at(PA, i, k) * at(PA, j, l) - at(PB, i, k) * at(PB, j, l)) + rij * pkl -
           at(RA, i, k) * at(PA, j, l) - at(RB, i, k) * at(PB, j, l) + dij * dlk - at(DA, i, l) * at(DA, j, k) -
           at(DB, i, l) * at(DB, j, k);
  };
  // The average over the eight index orders an integral stands for.
  auto gs = [&](long i, long j, long k, long l) {
    return 0.125 * (g(i, j, k, l) + g(j, i, k, l) + g(i, j, l, k) + g(j, i, l, k) + g(k, l, i, j) + g(l, k, i, j) +
                    g(k, l, j, i) + g(l, k, j, i));
  };
  long w = 0;
  d2walk(IPurD, IPurF, [&](long i, long j, long k, long l, double m) { Out[w++] = m * gs(i, j, k, l); });
}

void CISRel(const RelArgs& A, real8* W, wlen LenW) {
  const int n = A.NBasis, m = A.NBsUse;
  const int nva = m - A.NAE, nvb = m - A.NBE;
  // The window leaves out the lowest occupied and the highest virtual
  // orbitals, as many of each spin.
  const int nfc = A.NAE - A.NOccA, nfv = nva - A.NVirA;
  if (nfc < 0 || nfv < 0 || A.NBE - A.NOccB != nfc || nvb - A.NVirB != nfv)
    mrverr("CISRel: the window of the state (" + std::to_string(A.NOccA) + " and " + std::to_string(A.NOccB) +
           " occupied, " + std::to_string(A.NVirA) + " and " + std::to_string(A.NVirB) +
           " virtual orbitals) does not leave out as many orbitals of each spin.");
  const bool open = A.IUHF != 0;
  // The two-particle density is formed in the free memory at the end: one
  // that does not fit ends the link before the Z vector is sought.
  const long need = A.TwoPD ? d2count(A.Jk.IPurD, A.Jk.IPurF) : 0;
  if (need > LenW)
    mrverr("CISRel: the two-particle density of the state needs " + std::to_string(need) + " words, more than the " +
           std::to_string(LenW) + " words of memory left: the job needs more memory (Memory=).");
  const std::vector<real8> e = rdneed(IRwEig, 2L * m, "CISRel", "orbital energies");
  const std::vector<real8> ca = rdneed(IRwCA, static_cast<wlen>(n) * m, "CISRel", "alpha orbitals");
  const std::vector<real8> cb = open ? rdneed(IRwCB, static_cast<wlen>(n) * m, "CISRel", "beta orbitals") : ca;
  const long ova = static_cast<long>(A.NOccA) * A.NVirA, ovb = static_cast<long>(A.NOccB) * A.NVirB;
  const std::vector<real8> xa = rdneed(IRwCISA, ova, "CISRel", "alpha part of the state's vector");
  const std::vector<real8> xb = rdneed(IRwCISB, ovb, "CISRel", "beta part of the state's vector");
  CisRlxIn in;
  in.NBasis = n;
  in.NOA = A.NAE, in.NVA = nva, in.NOB = A.NBE, in.NVB = nvb;
  in.NFC = nfc, in.NFV = nfv;
  in.CA = ca.data(), in.EA = e.data();
  in.CB = cb.data(), in.EB = e.data() + (open ? m : 0);
  in.XA = xa.data(), in.XB = xb.data();
  if (open) {
    in.ISpin = 1;
  } else {
    // A closed-shell singlet has equal halves, a triplet opposite ones.
    real8 sum = 0.0, dif = 0.0;
    for (long k = 0; k < ova; ++k)
      sum = std::max(sum, std::abs(xa[k] + xb[k])), dif = std::max(dif, std::abs(xa[k] - xb[k]));
    if (std::min(sum, dif) > 1.0e-8)
      mrverr("CISRel: the state is neither a singlet nor a triplet of the closed shell.");
    in.ISpin = dif <= sum ? 0 : -1;
  }
  in.Conv = 1.0e-9;
  in.IPrint = A.IPrint;
  in.Jk = A.Jk;
  // The forms of a closed shell's singlets (no R2) give 2J - K alone: any
  // other state takes its J and K apart from the direct build.
  if (in.Jk.Way == JkWay::InMem && in.Jk.R2 == nullptr && in.ISpin != 0) {
    in.Jk.Way = JkWay::Direct;
    in.Jk.R1 = in.Jk.R3 = nullptr;
    in.Jk.Held = 0;
  }
  const CisRlx r = cisrlx(in);
  std::printf(" Relaxed density of the state: Z-vector equations converged in %d iterations, largest residual %s.\n",
              r.Res.NIt, fmtD(r.Res.Resid, 10, 3).c_str());
  if (!r.Res.Conv) mrverr("CISRel: the Z-vector equations of the state did not converge.");
  // The SCF densities of the spins.
  const long nsq = static_cast<long>(n) * n;
  std::vector<real8> pa(nsq, 0.0), pb(nsq, 0.0);
  for (int s = 0; s < 2; ++s) {
    const std::vector<real8>& c = s == 0 ? ca : cb;
    std::vector<real8>& p = s == 0 ? pa : pb;
    const int no = s == 0 ? A.NAE : A.NBE;
    for (int i = 0; i < no; ++i)
      for (long nu = 0; nu < n; ++nu)
        for (long mu = 0; mu < n; ++mu)
          p[nu * n + mu] += c[i * static_cast<long>(n) + mu] * c[i * static_cast<long>(n) + nu];
  }
  // Density 6: the relaxed density, the SCF part included.
  std::vector<real8> ta(nsq), tb(nsq);
  for (long k = 0; k < nsq; ++k) ta[k] = pa[k] + r.PRA[k], tb[k] = pb[k] + r.PRB[k];
  std::vector<real8> d6;
  if (open) {
    d6 = packs(n, ta.data());
    const std::vector<real8> b6 = packs(n, tb.data());
    d6.insert(d6.end(), b6.begin(), b6.end());
  } else {
    for (long k = 0; k < nsq; ++k) ta[k] += tb[k];
    d6 = packs(n, ta.data());
  }
  densto(6, IRwGDn, 6, 0, static_cast<wlen>(d6.size()), d6.data(), nullptr, 0);
  // The state's energy-weighted density in place of the SCF's.
  std::vector<real8> w(nsq);
  for (long k = 0; k < nsq; ++k) w[k] = r.WA[k] + r.WB[k];
  const std::vector<real8> wp = packs(n, w.data());
  xwrite(IRwW, wp.data(), static_cast<wlen>(wp.size()));
  // The two-particle density for link 703, formed in the free memory.
  if (!A.TwoPD) return;
  cis2pd(n, A.Jk.IPurD, A.Jk.IPurF, pa.data(), pb.data(), r.PRA.data(), r.PRB.data(), r.DA.data(), r.DB.data(), W);
  xwrite(IRw2PD, W, need);
}

}  // namespace mrv
