#include "onederiv.h"

#include <cstdio>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/iops/l701.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/basis/basisset.h"
#include "util/basis/ecp.h"
#include "util/basis/p2cart.h"
#include "util/basis/rdwrb.h"
#include "util/ints/d1e.h"
#include "util/ints/ecpint.h"
#include "util/job/chainx.h"
#include "util/print/fmtnum.h"
#include "util/print/frcout.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"
#include "util/scf/densto.h"

namespace mrv {

namespace {

// NTT words of a record the terms need, checked.
std::vector<real8> need(int4 Rec, long NTT, const char* What) {
  const wlen len = itqry(Rec);
  if (len < NTT)
    mrverr(std::string("Link 701 needs the ") + What + " (file " + std::to_string(Rec) + ", " + std::to_string(NTT) +
           " words; it holds " + std::to_string(len) + "): the SCF must run first.");
  std::vector<real8> v(NTT);
  fileio(2, -Rec, NTT, v.data(), 0);
  return v;
}

}  // namespace

void D1EDrv(real8*) {
  drum();
  // Switch 24 = -1: no derivatives in this run; the records stay as they are.
  int4 sw24 = 0;
  ilsw(2, 24, sw24);
  if (sw24 == -1) chainx(0);
  const int4 iprint = IOp(lall::Print);
  // IOp(10): 0 the gradient, 1 the force constants, 2 both: for the force
  // constants it begins record 585 at zero for link 703 to add to (the
  // two-electron part alone).  3: the one-electron and nuclear-repulsion
  // second derivatives added to the force constants an earlier link began
  // in 585; no gradient.
  const int4 i10 = IOp(l701::Mode);
  if (i10 < 0 || i10 > 3) mrverr("Illegal IOp(10)=" + std::to_string(i10) + ": 0, 1, 2 or 3 is wanted.");
  const bool dod1 = i10 == 0 || i10 == 2, dod2 = i10 == 1 || i10 == 2, add2 = i10 == 3;
  if (add2 && itqry(IRwFC) < 3L * Mol.NAtoms * (3L * Mol.NAtoms + 1) / 2)
    mrverr("Link 701: no force constants to add to (file " + std::to_string(IRwFC) + " holds " +
           std::to_string(itqry(IRwFC)) + " words, not " +
           std::to_string(3L * Mol.NAtoms * (3L * Mol.NAtoms + 1) / 2) + ").");
  int4 ipurd = 0, ipurf = 0;
  ilsw(2, 2, ipurd);
  ilsw(2, 16, ipurf);
  // Point charges in the one-electron Hamiltonian (file 561, link 302's
  // IOp(43)) would need their own terms, which this link does not have.
  if (itqry(IRwChg) > 0)
    mrverr("Link 701: the gradient with point charges (file " + std::to_string(IRwChg) +
           ") is not provided in this build.");
  rdwrb(3, 0);
  nogshl("The one-electron terms of the gradient (link 701)");
  const int4 nat = Mol.NAtoms, nb = Mol.NBasis, nb6 = getnb6();
  const long ntt = static_cast<long>(nb) * (nb + 1) / 2, ntt6 = static_cast<long>(nb6) * (nb6 + 1) / 2;
  // IOp(12) = n: the total density is density n of the directory 603 (the
  // relaxed density of an excited state, code 6; alpha then beta for an
  // open shell) in place of the SCF's.
  const int4 izden = IOp(l701::Density);
  std::vector<real8> p;
  if (izden == 0) {
    p = need(IRwPT, ntt, "total density");
  } else {
    int4 sw1 = 0;
    ilsw(2, 1, sw1);
    const wlen len = (sw1 != 0 ? 2 : 1) * ntt;
    p.resize(len);
    if (!denget(IRwGDn, izden, len, p.data()))
      mrverr("Link 701: density " + std::to_string(izden) + " of the directory (file " + std::to_string(IRwGDn) +
             ") is not there.");
    if (sw1 != 0) {
      for (long k = 0; k < ntt; ++k) p[k] += p[ntt + k];
      p.resize(ntt);
    }
    if (ipsave(0) == 0) std::printf(" Use density number%s.\n", fmtI(izden, 2).c_str());
  }
  const std::vector<real8> w = need(IRwW, ntt, "energy-weighted density");
  std::vector<real8> p6(ntt6), w6(ntt6);
  p2cart(ipurd, ipurf, 1, p.data(), p6.data());
  p2cart(ipurd, ipurf, 1, w.data(), w6.data());
  const long n3 = 3L * nat;
  std::vector<real8> c(n3), z(nat), gn(n3), gs(n3), gt(n3), gv(n3), f(n3);
  for (int a = 0; a < nat; ++a) {
    z[a] = Mol.AtmChg[a];
    for (int k = 0; k < 3; ++k) c[3 * a + k] = Mol.C[a][k];
  }
  // The core potentials of the basis step (file 512).
  const std::vector<AtmEcp> ecp = ecprd();
  if (add2) {
    // Their second derivatives are not among the terms of this link.
    if (!ecp.empty())
      mrverr("Link 701: the second derivatives of the core potentials (file " + std::to_string(IRwECP) +
             ") are not provided in this build.");
    std::vector<real8> fc(n3 * (n3 + 1) / 2);
    fileio(2, -IRwFC, static_cast<wlen>(fc.size()), fc.data(), 0);
    d1e2nd(p6.data(), w6.data(), nat, z.data(), c.data(), fc.data());
    fileio(1, -IRwFC, static_cast<wlen>(fc.size()), fc.data(), 0);
    std::printf(" One-electron and nuclear-repulsion second derivatives added to the force constants (file %d).\n",
                IRwFC);
    // Dipole derivatives an earlier link began in 619 (flag 2) get the terms
    // of the density held fixed: mu = -tr(P r) + sum Z R, so dmu_k/dX(A, d)
    // adds -tr(P dr_k/dX(A, d)) + Z_A delta(d, k).
    const wlen ddend = 4 + 3 * n3;
    if (itqry(IRwPrp) >= ddend) {
      std::vector<real8> prp(ddend);
      fileio(2, -IRwPrp, ddend, prp.data(), 0);
      int4 flags = 0, second = 0;
      bnupak(&prp[0], flags, second);
      if ((flags & 2) != 0) {
        std::vector<real8> dd(3 * n3);
        d1edip(p6.data(), nat, dd.data());
        for (int a = 0; a < nat; ++a)
          for (int d = 0; d < 3; ++d)
            for (int k = 0; k < 3; ++k)
              prp[4 + 3 * (3 * a + d) + k] += (d == k ? z[a] : 0.0) - dd[3 * (3 * a + d) + k];
        fileio(1, -IRwPrp, ddend, prp.data(), 0);
        std::printf(" Dipole-integral and nuclear-charge terms added to the dipole derivatives (file %d).\n", IRwPrp);
      }
    }
    chainx(0);
  }
  d1enuc(nat, z.data(), c.data(), gn.data());
  d1eint(p6.data(), w6.data(), nat, z.data(), c.data(), gs.data(), gt.data(), gv.data());
  std::vector<real8> ge(n3, 0.0);
  if (!ecp.empty()) {
    const std::vector<real8> xyz = ecpxyz(ecp);
    ecpgrd(ipurd, ipurf, ecp, xyz.data(), p.data(), nat, ge.data());
  }
  for (long k = 0; k < n3; ++k) f[k] = gn[k] + gt[k] + gv[k] + gs[k] + ge[k];
  if (iprint >= 2) {
    dmpfrc("Nuclear repulsion term of dE/dX:", nat, gn.data());
    dmpfrc("Kinetic-energy term of dE/dX:", nat, gt.data());
    dmpfrc("Nuclear-attraction term of dE/dX:", nat, gv.data());
    dmpfrc("Energy-weighted overlap term of dE/dX:", nat, gs.data());
    if (!ecp.empty()) dmpfrc("Core-potential term of dE/dX:", nat, ge.data());
  }
  if (iprint >= 1) dmpfrc("One-electron terms of dE/dX (hartree/bohr):", nat, f.data());
  if (dod1) {
    std::printf(" One-electron and nuclear-repulsion terms of the gradient stored (file %d).\n", IRwFrc);
    xwrite(IRwFrc, f.data(), n3);
  }
  if (dod2) {
    const std::vector<real8> fc(n3 * (n3 + 1) / 2, 0.0);
    std::printf(" Force constants begun at zero (file %d): their one-electron and nuclear-repulsion terms\n"
                " are not computed in this build.\n", IRwFC);
    xwrite(IRwFC, fc.data(), static_cast<wlen>(fc.size()));
  }
  chainx(0);
}

}  // namespace mrv
