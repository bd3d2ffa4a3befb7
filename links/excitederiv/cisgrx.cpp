/*
 * Builds, for each degree of freedom and spin, the MO matrix F(x) and the four blocks it gives
 * with the state's vector. CISAXD forms AO densities, from the amplitudes through the orbital
 * response in pass 3 or from Tx in pass 4. It turns them into AO products on a scratch file.
 * CISGrX reads each product back and transforms it with C. In pass 3 it also adds the F0 response
 * and, for nuclear degrees, the 668 term, then calls FrmCSx. Blocks go to SqF at NBsUse^2 * (spin
 * * NDOF + degree); pass 3 also writes -F_vo to the Tx files.
 */
#include "cisgrx.h"

#include <Eigen/Dense>
#include <cstdio>
#include <string>
#include <vector>

#include "exdmat.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/print/matout.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cisblk.h"

namespace mrv {

namespace {

using exd::CMap;
using exd::Mat;
using exd::rdmat;
using Map = Eigen::Map<Mat>;

// Returns the NBasis x NBsUse coefficients of record Rec; only IRwCA is labelled alpha in the
// read's message.
Mat orbs(int Rec, int4 NBasis, int4 NBsUse, const char* Who) {
  const std::vector<real8> c = rdneed(Rec, long(NBasis) * NBsUse, Who, Rec == IRwCA ? "alpha orbitals" : "beta orbitals");
  return CMap(c.data(), NBasis, NBsUse);
}

// Prints only when IPrint reaches Level.
void prmat(int4 IPrint, int4 Level, const std::string& Title, const real8* A, int4 Rows, int4 Cols) {
  if (IPrint < Level) return;
  std::printf(" %s\n", Title.c_str());
  outmat(6, 0, A, Rows, Cols, Rows);
}

// The spin's counts: occupied and virtual orbitals of the amplitudes, all
// occupied (NO) and all virtual (NV) orbitals.
struct Spin {
  int4 NOcc, NVir, NO, NV;
  // Amp is the spin's amplitude file, Tx its Tx file and MO its orbital record.
  int Amp, Tx, MO;
};
// S 0 selects alpha and any other value beta. NV is NBsUse minus the spin's electron count.
Spin spin(const GrxArgs& A, int S) {
  if (S == 0) return {A.NOccA, A.NVirA, A.NAE, A.NBsUse - A.NAE, A.AmpA, A.TxA, IRwCA};
  return {A.NOccB, A.NVirB, A.NBE, A.NBsUse - A.NBE, A.AmpB, A.TxB, IRwCB};
}

}  // namespace

// The blocks follow one another in Blk at 0, ov, 2ov and 2ov+oo. For example, NO = 5 and NV = 8
// put them at 0, 40, 80 and 105, which totals 169 = 13^2 words. F is column-major with leading
// dimension NO+NV.
void FrmCSx(int4 NOcc, int4 NVir, int4 NO, int4 NV, const real8* T, const real8* F, real8* Blk, real8* NegF) {
  const int4 ld = NO + NV;
  const long ov = long(NO) * NV, oo = long(NO) * NO;
  TFBlkA(NOcc, NVir, NO, NV, ld, T, F, Blk);
  TFBlkB(NOcc, NVir, NO, NV, ld, T, F, Blk + ov);
  TFBlkE(NOcc, NVir, NO, ld, T, F, Blk + 2 * ov);
  TFBlkF(NOcc, NVir, NO, NV, ld, T, F, Blk + 2 * ov + oo);
  if (NegF != nullptr)
    for (long m = 0; m < NO; ++m)
      for (long b = 0; b < NV; ++b) NegF[m * NV + b] = -F[m * ld + NO + b];
}

void CISAXD(const GrxArgs& A, int NSing, int IAOP) {
  if (A.IGrad != 3 && A.IGrad != 4) mrverr("IGrad out of range in CISAXD.");
  // An unrestricted reference takes NSing 0; a closed shell takes 0 or NDOF.
  if ((A.IUnres == 1 && NSing != 0) || (A.IUnres == 0 && NSing != 0 && NSing != A.NDOF))
    mrverr("Illegal NSing in CISAXD.");
  const long n = A.NBasis, nu = A.NBsUse, n2 = n * n, nu2 = nu * nu;
  const int nd = A.NDOF;
  if (ipsave(0) == 0) std::printf(" CISAXD will form%4d AO SS matrices at one time.\n", nd);
  // The densities of both spins, NDOF squares each.
  std::vector<real8> p((A.IUnres + 1) * nd * n2, 0.0);
  for (int s = 0; s <= A.IUnres; ++s) {
    const Spin sp = spin(A, s);
    const Mat c = orbs(sp.MO, A.NBasis, A.NBsUse, "CISAXD");
    const long nov = long(sp.NOcc) * sp.NVir;
    // Pass 3 reads the state's vector once per spin and reuses it for every degree.
    const std::vector<real8> t0 =
        A.IGrad == 3 && nov > 0 ? rdneed(sp.Amp, nov, "CISAXD", "vector of the state") : std::vector<real8>{};
    for (int d = 0; d < nd; ++d) {
      Mat x = Mat::Zero(nu, nu);
      if (nov > 0) {
        std::vector<real8> v = A.IGrad == 3 ? t0 : std::vector<real8>(nov);
        // Pass 4 reads degree d's response vector at offset d*nov.
        if (A.IGrad == 4) fileio(2, -sp.Tx, nov, v.data(), long(d) * nov);
        // The vector, virtual index fastest, fills rows NOcc+a, columns i of x.
        for (long i = 0; i < sp.NOcc; ++i)
          for (long a = 0; a < sp.NVir; ++a) x(sp.NOcc + a, i) = v[i * sp.NVir + a];
      }
      if (A.IGrad == 3) {
        const Mat u = rdmat(IRwUx, nu, nu, nu2 * (d + long(s) * nd));
        // The eval() forms the sum before it replaces x.
        x = (u * x + x * u.transpose()).eval();
      }
      Map(p.data() + (long(s) * nd + d) * n2, n, n) = c * x * c.transpose();
    }
  }
  const std::vector<Mat> gs = exd::gspin(A.Jk, A.IUnres, A.IUnres == 0 && NSing == 0, nd, n, p, JkNon);
  for (int s = 0; s <= A.IUnres; ++s)
    for (int d = 0; d < nd; ++d) {
      const long o = (long(s) * nd + d) * n2;
      // Each product is written at the same offset as its density in p.
      fileio(1, -IAOP, n2, const_cast<real8*>(gs[s * nd + d].data()), o);
      if (ipsave(0) == 0 && s == 0 && d == 0) std::printf(" NMat=%3d NSing=%3d.\n", nd, NSing);
    }
}

int4 CISGrX(const GrxArgs& A, real8* X, long MDV) {
  int4 nsing = 0;
  const bool quiet = ipsave(0) != 0;
  // Code 0 (singlet) gives NSing = NDOF and code 2 gives 0. Any other code ends the link for a
  // closed shell.
  if (A.Code == 0) {
    if (!quiet) std::printf(" The selected state is a singlet\n");
    nsing = A.NDOF;
  } else if (A.Code == 2) {
    if (!quiet) std::printf(" The selected state is a triplet\n");
  } else {
    if (!quiet) std::printf(" The state does not have a specific multiplicity.\n");
    if (A.IUnres == 0) lnk1e(0);
  }
  // An unrestricted reference always returns 0.
  if (A.IUnres == 1) nsing = 0;
  const long n = A.NBasis, nu = A.NBsUse, n2 = n * n, nu2 = nu * nu;
  const int nd = A.NDOF;
  // Holds CISAXD's products until they are freed at the end.
  const int aop = igetrw((A.IUnres + 1) * nd * n2, 0);
  // The road of the products of this pass: the integrals held in memory
  // (the forms link 1014 filled) or recomputed.
  if (!quiet)
    std::printf(A.Jk.Way == JkWay::InMem ? " Computing gradients from the integrals in memory.\n"
                                         : " Computing gradients using direct method.\n");
  CISAXD(A, nsing, aop);
  tstcor(6 * n2, MDV, "CISGrX");
  (void)X;
  if (A.IGrad > 4) mrverr(" Illegal IGrad in CISGrX.");
  // Degrees from NFld on are nuclear; only they have 668 matrices.
  const int4 nnuc = nd - A.NFld;
  for (int s = 0; s <= A.IUnres; ++s) {
    const Spin sp = spin(A, s);
    const Mat c = orbs(sp.MO, A.NBasis, A.NBsUse, "CISGrX");
    const long nov = long(sp.NOcc) * sp.NVir;
    const std::vector<real8> t = nov > 0 ? rdneed(sp.Amp, nov, "CISGrX", "vector of the state") : std::vector<real8>{};
    // Pass 3: the state's F0 = C^T G^T C, G of 667.
    Mat f0;
    if (A.IGrad == 3) {
      if (itqry(IRwCAO) < (s + 1) * n2) mrverr("CISGrX: the state's AO product (file 667) is not there.");
      const Mat g = rdmat(IRwCAO, n, n, n2 * s);
      f0 = A.GScale * c.transpose() * g.transpose() * c;
    }
    const char* sn = s == 0 ? "Alpha" : "Beta";
    std::vector<real8> blk(nu2), negf(long(sp.NO) * sp.NV);
    for (int d = 0; d < nd; ++d) {
      Mat f = c.transpose() * rdmat(aop, n, n, (long(s) * nd + d) * n2) * c;
      if (A.IGrad == 3) {
        if (d >= A.NFld) {
          // For example, NDOF 5, NFld 3, d = 4 and s = 1 give pos = 3 * n2.
          const long pos = n2 * ((d - A.NFld) + long(s) * nnuc);
          if (itqry(IRwGTx) < pos + n2) mrverr("CISGrX: the derivative products of the state (file 668) are short.");
          f += A.GScale * c.transpose() * rdmat(IRwGTx, n, n, pos).transpose() * c;
        }
        const Mat u = rdmat(IRwUx, nu, nu, nu2 * (d + long(s) * nd));
        // Adds the orbital response's change of F0 for this degree.
        f += u.transpose() * f0 + f0 * u;
      }
      const int lvl = A.IGrad == 3 ? 2 : 3;
      const std::string what = A.IGrad == 3 ? " in SecAOS for IX=" : " in Sc2AOS for IX=";
      if (nov > 0) prmat(A.IPrint, lvl, std::string(sn) + " T" + what + std::to_string(d + 1), t.data(), sp.NVir, sp.NOcc);
      prmat(A.IPrint, lvl, std::string(sn) + " F" + what + std::to_string(d + 1), f.data(), nu, nu);
      // When the amplitude window is empty, blk's pointer is passed as T.
      FrmCSx(sp.NOcc, sp.NVir, sp.NO, sp.NV, t.empty() ? blk.data() : t.data(), f.data(), blk.data(),
             A.IGrad == 3 ? negf.data() : nullptr);
      const long ov = long(sp.NO) * sp.NV, oo = long(sp.NO) * sp.NO;
      const std::string ix = " for IX=" + std::to_string(d + 1);
      prmat(A.IPrint, 1, std::string("C1x-") + sn + ix, blk.data(), sp.NV, sp.NO);
      prmat(A.IPrint, 1, std::string("C2x-") + sn + ix, blk.data() + ov, sp.NV, sp.NO);
      prmat(A.IPrint, 1, std::string("S1xij-") + sn + ix, blk.data() + 2 * ov, sp.NO, sp.NO);
      prmat(A.IPrint, 1, std::string("S1xab-") + sn + ix, blk.data() + 2 * ov + oo, sp.NV, sp.NV);
      // Pass 3 also puts -F(NO+b, m) on the spin's Tx file at ov*d.
      fileio(1, -A.SqF, nu2, blk.data(), nu2 * (long(s) * nd + d));
      if (A.IGrad == 3) fileio(1, -sp.Tx, ov, negf.data(), ov * d);
    }
  }
  freerw(aop);
  return nsing;
}

}  // namespace mrv
