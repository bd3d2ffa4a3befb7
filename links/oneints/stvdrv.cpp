#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "oneints.h"
#include "runtime/drum.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/basis/basisset.h"
#include "util/basis/ecp.h"
#include "util/basis/rdwrb.h"
#include "util/grid/molgrd.h"
#include "util/ints/denbas.h"
#include "util/ints/ecpint.h"
#include "util/ints/intst.h"
#include "util/ints/intvel.h"
#include "util/job/chainx.h"
#include "util/linalg/osymvc.h"
#include "util/molecule/getnop.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

constexpr int LChg = 7;  // words per point charge in IRwChg

// /Sym1/ from 577; a job whose basis step left no 577 has one class.
void rdsym1(int4 N) {
  if (itqry(IRwSy1) > 0) {
    xread(IRwSy1, &Sym1, intowp(50));
  } else {
    Sym1 = Sym1Rec{};
    Sym1(1) = 1;
    Sym1(2) = 1;
    Sym1(3) = N;
    Sym1(11) = Mol.NBsUse;
  }
  const int4 nirr = Sym1(1);
  if (nirr < 1 || nirr > 8 || Sym1(2) < 0)
    mrverr("File " + std::to_string(IRwSy1) + " (/Sym1/) holds " + std::to_string(nirr) +
           " symmetry classes: it does not describe the basis.");
  if (std::accumulate(&Sym1(3), &Sym1(3) + nirr, 0L) != N)
    mrverr("File " + std::to_string(IRwSy1) + " (/Sym1/) does not describe the basis of " + std::to_string(N) +
           " functions.");
}

// Sparse mode: the matrices of either path into the sparse storage, then
// the Cholesky factor of the overlap and its inverse.  Nothing of the dense
// kind is written: 514, 515 and 516 are left empty, and an orthogonalising
// 685 of an earlier run is deleted, so that no reader takes old matrices for
// these.  The engine path computes the dense matrices in M1 and M2 (two
// triangles) and keeps their significant elements; the Rys path lists its
// significant elements in the free memory Free (MFree words).
void sparse(const STVOpt& O, int4 N, int4 NChg, const real8* ChgDat, int4 ISym, int4 NOpUse, int4 NV, const int4* IV,
            int4 NST, const int4* IST, real8* M1, real8* CenQ, real8* CenXYZ, real8* Free, long MFree) {
  const int4 iout = IO.IOut, na = Mol.NAtoms;
  if (ipsave(0) == 0)
    std::fputs(fmt("(' Sparse storage with ZThr=',1PD9.2,' ZThr2=',1PD9.2)", {O.ZThr, O.ZThr2}).c_str(), stdout);
  conddf(IRwT, 0);
  conddf(IRwH, 0);
  conddf(IRwS, 0);
  if (itqry(IRwX) > 0) fileio(5, IRwX, 0, nullptr, 0);
  SpMat s, t, v;
  if (O.Rys) {
    if (ipsave(0) <= 1) std::printf(" One-electron integrals computed using Rys.\n");
    long nitems = 0;
    STVOld(O.NoNuc, O.RysMode, N, na, Mol.AtmChg, &Mol.C[0][0], nullptr, nullptr, nullptr, O.IPrint, IRwS, IRwH, IRwT,
           LChg, NChg, ChgDat, CenQ, CenXYZ, true, O.ZThr, nitems, MFree / 4, Free);
    s = unpklt(N, nitems, Free, 1, O.ZThr);
    t = unpklt(N, nitems, Free, 2, O.ZThr);
    v = unpklt(N, nitems, Free, 3, O.ZThr);
  } else {
    if (ipsave(0) <= 1) std::printf(" One-electron integrals computed using DIDAR.\n");
    const long ntt = static_cast<long>(N) * (N + 1) / 2;
    denbas(1, N, CenXYZ, CenQ, 0, M1, O.Cutoff, ISym, NOpUse, O.IPrint, NST, IST, false);
    s = sppack(N, M1, O.ZThr);
    t = sppack(N, M1 + ntt, O.ZThr);
    int4 ncen = 0;
    if (!O.NoNuc)
      for (int4 a = 0; a < na; ++a, ++ncen) {
        CenQ[ncen] = Mol.AtmChg[a];
        for (int k = 0; k < 3; ++k) CenXYZ[3 * ncen + k] = Mol.C[a][k];
      }
    for (int4 q = 0; q < NChg; ++q, ++ncen) {
      CenQ[ncen] = ChgDat[LChg * q + 3];
      for (int k = 0; k < 3; ++k) CenXYZ[3 * ncen + k] = ChgDat[LChg * q + k];
    }
    if (ncen > 0)
      denbas(3, N, CenXYZ, CenQ, ncen, M1, O.Cutoff, ISym, NOpUse, O.IPrint, NV, IV, false);
    else
      std::fill(M1, M1 + ntt, 0.0);
    v = sppack(N, M1, O.ZThr);
  }
  STVSpr(iout, O.IPrint, s, t, v);
  tstamp(1, "After STV Ints");
  ChoOvl(iout, O.IPrint, IRwS, N, O.ZThr2, O.Ovl != 2, O.CholOrder);
  tstamp(1, "After Cholesky.");
}

}  // namespace

void STVDrv(real8* X) {
  drum();
  int4 sw49 = 0;
  ilsw(2, 49, sw49);
  const STVOpt o = stvopt(IOp, sw49, itqry(IRwECP) > 0);
  if (o.NDO) std::printf(" Do NDO one and two-electron integrals.\n");
  // What this link does not provide ends it before anything is written.
  if (!o.Err.empty()) mrverr(o.Err);
  if (o.NDO) {
    // The method's own basis and integrals; the overlap is the unit matrix,
    // so there is nothing to condition.
    WNDOIn(o.IXNDO, o.NDO2E);
    if (itqry(IRwX) > 0) fileio(5, IRwX, 0, nullptr, 0);
  } else {
    STVRun(X, o);
    if (o.Dip) {
      // The dipole integrals for a later link: x, y, z, each packed; and
      // beside them the velocity-form and magnetic-dipole integrals, six
      // antisymmetric matrices by their lower triangles.
      int4 purd = 0, purf = 0;
      ilsw(2, 2, purd);
      ilsw(2, 16, purf);
      const long ntt = static_cast<long>(Mol.NBasis) * (Mol.NBasis + 1) / 2;
      std::vector<real8> d(6 * ntt);
      intdip(purd, purf, d.data());
      xwrite(IRwDip, d.data(), 3 * ntt);
      intvel(purd, purf, d.data());
      xwrite(IRwVel, d.data(), 6 * ntt);
    }
  }
  chainx(0);
}

void STVRun(real8* X, const STVOpt& O) {
  const int4 iout = IO.IOut;
  real8 thresh = O.Thresh;
  rdwrb(3, 0);
  // The Rys path takes shells up to f: refused before any file is touched.
  if (O.Rys && B.MaxTyp > 3) mrverr("MaxTyp>3 in STVOld.");
  // The absolute overlap is a quadrature over the grid values of shells up
  // to f.
  if (O.IAbs >= 2) nogshl("The absolute overlap");

  // Point charges.
  int4 nchg = 0;
  if (O.Chg) {
    if (itqry(IRwChg) <= 0)
      mrverr("Point charges asked for (IOp(43)), but there is no file " + std::to_string(IRwChg) + ".");
    real8 w1 = 0.0;
    int4 unused = 0;
    getblk(IRwChg, 1, 1, &w1);
    bnupak(&w1, nchg, unused);
    if (nchg < 0 || itqry(IRwChg) < 1 + static_cast<wlen>(LChg) * nchg)
      mrverr("File " + std::to_string(IRwChg) + " holds fewer point charges than its count " + std::to_string(nchg) +
             ".");
  }
  const bool sepchg = nchg > 0 && O.ChgApart;

  const int4 N = Mol.NBasis, NA = Mol.NAtoms;
  if (N <= 0) mrverr("No basis functions (NBasis is 0): the basis step must run before link 302.");
  const long ntt = static_cast<long>(N) * (N + 1) / 2;
  const long nb6 = getnb6();
  int4 nst = 0, nv = 0, ist[50], iv[50];
  pfl1e(B.MaxTyp, nst, ist, nv, iv);
  int4 isym = O.Sym && nchg == 0 ? 1 : 0;
  const long ntt6 = nb6 * (nb6 + 1) / 2;
  long mdv = 0;
  GetSCM(-1, X, mdv, "STVDrv-1", 0);
  int4 nop = 1, nop2 = 1;
  getnop(nop, nop2);
  if (nop <= 1) isym = 0;
  const int4 nopuse = isym ? nop : 1;
  const long l565 = isym ? itqry(IRwSyD) : 0;

  // Working memory: point charges, symmetry data, then the matrices M1, M2
  // (and M3) of the integral path, then the centres of the attraction.
  const long ichg = 0;
  const long i580 = ichg + static_cast<long>(LChg) * nchg;
  const long i565 = i580 + intowp(static_cast<long>(nop) * N);
  const long i1 = i565 + std::max(intowp(20000) * nopuse, l565);
  real8* M1 = X + i1;
  real8* M2 = M1 + ntt;
  real8* M3 = M2 + ntt;
  // The Rys path keeps S, T and V at once; in sparse mode it keeps none
  // (its items go to the free memory).
  const long marea = O.Sparse && O.Rys ? 0 : ntt6;
  const long i4 = i1 + (O.Rys ? 3 : 2) * marea;
  const long ncen = NA + nchg;
  real8* cenq = X + i4;
  real8* cenxyz = cenq + ncen;
  tstcor(std::max(i4 + 4 * ncen, i4 + 3L * N), mdv, "STVDrv-2");
  if (nchg > 0) getblk(IRwChg, LChg, nchg, X + ichg, 1);
  if (O.Sparse) {
    if (sepchg) mrverr("No sparse with separate point charges yet.");
    const long iend = std::max(i4 + 4 * ncen, i4 + 3L * N);
    sparse(O, N, nchg, X + ichg, isym, nopuse, nv, iv, nst, ist, M1, cenq, cenxyz, X + iend, mdv - iend);
    return;
  }

  conddf(IRwT, ntt);
  conddf(IRwH, 4 * ntt);
  // 514: S, then the absolute overlap over the NB6 components and over the
  // primitive functions when asked for.
  const long nprf = O.IAbs == 3 ? numprf() : 0;
  const long nttp = nprf * (nprf + 1) / 2;
  conddf(IRwS, ntt + (O.IAbs >= 2 ? ntt6 + nttp : 0));

  // Point charges kept apart: their attraction, with that of the nuclei,
  // first goes to blocks 3 and 4 of 515; without them the blocks are zero.
  long nttout = 0, nitems = 0;
  if (sepchg && O.Rys) {
    // The charges alone (no atoms): H - T of that pass is their potential
    // in the sign of H.
    STVOld(O.NoNuc, O.RysMode, N, 0, Mol.AtmChg, &Mol.C[0][0], M1, M2, M3, O.IPrint, IRwS, IRwH, IRwT, LChg, nchg,
           X + ichg, cenq, cenxyz, false, 0.0, nitems, 0, nullptr);
    for (long k = 0; k < ntt; ++k) M1[k] = M3[k] - M2[k];
    nchg = 0;
    tstamp(1, "After Chg ints");
  } else if (sepchg) {
    STVInt(iout, 0, N, nttout, M1, O.Cutoff, &Mol.C[0][0], Mol.AtmChg, NA, LChg, nchg, X + ichg, O.NoNuc, isym, nopuse,
           O.IPrint, IRwS, IRwH, IRwT, nv, iv, nst, ist, cenq, cenxyz);
    nchg = 0;
    tstamp(1, "After Chg ints");
  } else {
    std::fill(M1, M1 + ntt, 0.0);
  }
  puttri(IRwH, N, M1, 2);
  fileio(1, IRwH, ntt, M1, 0);

  if (O.Rys) {
    if (ipsave(0) <= 1) std::printf(" One-electron integrals computed using Rys.\n");
    STVOld(O.NoNuc, O.RysMode, N, NA, Mol.AtmChg, &Mol.C[0][0], M1, M2, M3, O.IPrint, IRwS, IRwH, IRwT, LChg, nchg,
           X + ichg, cenq, cenxyz, false, 0.0, nitems, 0, nullptr);
  } else {
    if (ipsave(0) <= 1) std::printf(" One-electron integrals computed using DIDAR.\n");
    STVInt(iout, -1, N, nttout, M1, O.Cutoff, &Mol.C[0][0], Mol.AtmChg, NA, LChg, nchg, X + ichg, O.NoNuc, isym, nopuse,
           O.IPrint, IRwS, IRwH, IRwT, nv, iv, nst, ist, cenq, cenxyz);
  }
  if (sepchg && !O.Rys) {
    // M2 = H - T = -V of the nuclei; block 3 holds the attraction of nuclei
    // and charges; what is left is the charges' own potential, in the sign
    // of H, for blocks 3 and 4.
    gettri(IRwH, N, M1);
    for (long k = 0; k < ntt; ++k) M2[k] = M1[k] - M2[k];
    gettri(IRwH, N, M1, 2);
    for (long k = 0; k < ntt; ++k) M1[k] = -(M1[k] + M2[k]);
    puttri(IRwH, N, M1, 2);
    puttri(IRwH, N, M1, 3);
  }
  tstamp(1, "After STV Ints");

  // The core potentials of the basis step: their matrix is added to each
  // of the four blocks of 515.
  if (O.Ecp) {
    int4 purd = 0, purf = 0;
    ilsw(2, 2, purd);
    ilsw(2, 16, purf);
    const std::vector<AtmEcp> u = ecprd();
    const std::vector<real8> xyz = ecpxyz(u);
    ecpint(purd, purf, u, xyz.data(), M1);
    if (O.IPrint > 0) ltouts(iout, "ECP Integrals:", 0, N, M1, 0);
    for (int k = 0; k < 4; ++k) {
      gettri(IRwH, N, M2, k);
      for (long q = 0; q < ntt; ++q) M2[q] += M1[q];
      puttri(IRwH, N, M2, k);
    }
    tstamp(1, "After ECP");
  }

  // The overlap: threshold loop of orthogonalising vectors, or the
  // eigenvalue check, or nothing.
  tstamp(1, "After integral evaluation");
  rdsym1(N);
  const int4 nirr = Sym1(1);
  if (O.Ovl != 2) {
    gettri(IRwS, N, M1);
    if (O.Ovl == 4) {
      const long nsq = static_cast<long>(N) * N;
      real8* J1 = M1 + ntt;
      real8* J2 = J1 + nsq;
      int4* J3 = reinterpret_cast<int4*>(J2 + nsq);
      const long l581 = intowp(static_cast<long>(Sym1(2)) * N);
      tstcor(i1 + ntt + 2 * nsq + std::max(l581, intowp(8L * N)), mdv, "STVDrv-CheckS1");
      int4 ndbl = 0;
      real8 emin = 0.0;
      for (;;) {
        if (itqry(IRwCls) > 0 && l581 > 0)
          xread(IRwCls, J3, l581);
        else if (nirr > 1)
          mrverr("File " + std::to_string(IRwCls) + " (the symmetry class of each basis function) is missing.");
        osymvc(nirr, &Sym1(3), &Sym1(11), Sym1(2), N, 0, J3, thresh, M1, J1, J2, &emin);
        Mol.NBsUse = std::accumulate(&Sym1(11), &Sym1(11) + nirr, 0);
        const long nx = static_cast<long>(Mol.NBsUse) * N;
        conddf(IRwX, nx);
        putint(IRwSy1, Sym1.data(), 50);
        putblk(IRwX, N, Mol.NBsUse, J1);
        real8 err = 0.0;
        TstOVc(iout, O.IPrint, IRwS, IRwX, N, Mol.NBsUse, nirr, &Sym1(11), M1, J1, J2, err);
        if (err <= O.Tol) break;
        thresh *= 2.0;
        ++ndbl;
        std::fputs(fmt("(' Error in orthogonal basis=',1PD9.2,' with',I6,' functions, increasing threshold to',"
                       "1PD9.2,'.')",
                       {err, Mol.NBsUse, thresh})
                       .c_str(),
                   stdout);
        gettri(IRwS, N, M1);
      }
      ilsw(1, 49, O.Sw49 + ndbl);
      // What the linear-dependence check did: the functions dropped, which
      // change the energy, are said whatever the print level.
      if (Mol.NBsUse < N)
        std::fputs(fmt("(1X,I6,' of the',I6,' basis functions dropped as linearly dependent (overlap eigenvalues at or',"
                       "' below the threshold',1PD9.2,'); the smallest eigenvalue is',1PD10.3,'.')",
                       {N - Mol.NBsUse, N, thresh, emin})
                       .c_str(),
                   stdout);
      else if (ipsave(0) <= 1)
        std::fputs(fmt("(' No basis function dropped: the smallest eigenvalue of the overlap is',1PD10.3,"
                       "' (threshold',1PD9.2,').')",
                       {emin, thresh})
                       .c_str(),
                   stdout);
    } else {
      real8* K0 = M3;
      real8* K1 = K0 + static_cast<long>(N) * N;
      real8* K2 = K1 + N;
      tstcor((K2 - X) + 2L * N, mdv, "STVDrv-CheckS2");
      checks(iout, O.IPrint, 0, N, thresh, M1, K0, K1, K2);
    }
    if (Mol.NBsUse < N && !O.RedAO) mrverr("Basis set is not linearly independant.");
    // MP2 later on the route works over the whole basis: a reduced one is
    // refused now, before the SCF runs for nothing.
    if (Mol.NBsUse < N && rtehas([](const RouteEntry& e) { return e.link == 802; }, true))
      mrverr(mp2red(N, Mol.NBsUse));
  }
  if (O.Ovl == 2 && itqry(IRwX) > 0) fileio(5, IRwX, 0, nullptr, 0);

  if (ipsave(0) <= 1) {
    std::vector<FmtItem> l1{N, O.RedAO}, l2{Mol.NBsUse, thresh};
    for (int4 k = 0; k < nirr; ++k) l1.emplace_back(Sym1(3 + k)), l2.emplace_back(Sym1(11 + k));
    std::fputs(fmt("(' NBasis=',I6,' RedAO= ',L1,'  NBF=',8I6)", l1).c_str(), stdout);
    std::fputs(fmt("(' NBsUse=',I6,1PD9.2,' NBFU=',8I6)", l2).c_str(), stdout);
  }
  // The SCF needs an orbital for every electron of each spin.  When the
  // check dropped nothing, the basis itself is too small for the electrons
  // that the charge and multiplicity give.
  if (O.Ovl == 4 && Mol.NBsUse == N && (Mol.NBsUse < Mol.NAE || Mol.NBsUse < Mol.NBE))
    mrverr("The basis set has " + std::to_string(N) + " functions, too few for the " + std::to_string(Mol.NAE) +
           " alpha and " + std::to_string(Mol.NBE) + " beta electrons of this molecule (charge " +
           std::to_string(Mol.ICharg) + ", multiplicity " + std::to_string(Mol.Multip) +
           "): each electron of a spin needs an orbital of its own.  Check the charge and multiplicity card, or take "
           "a larger basis set.");
  // The functions the check dropped: its threshold, the one the route set
  // (IOp(302/59)) or the default, and what keeps more of them.
  if (O.Ovl == 4 && (Mol.NBsUse < Mol.NAE || Mol.NBsUse < Mol.NBE))
    mrverr("Only " + std::to_string(Mol.NBsUse) + " of the " + std::to_string(N) +
           " basis functions remain after the linear-dependence check: too few for " + std::to_string(Mol.NAE) +
           " alpha and " + std::to_string(Mol.NBE) +
           " beta electrons.  The check drops a function for each "
           "eigenvalue of the overlap below its threshold, " +
           fmtD(thresh, 7, 1, 1) +
           (IOp(59) != 0 ? ", 10**-N of IOp(302/59=" + std::to_string(IOp(59)) +
                               "): leave the option out for the default, 1.0D-04, or give a larger N."
                         : ", the default: a basis set with fewer diffuse functions keeps more of them."));
  if (O.IAbs >= 2) {
    tstcor(ntt6 + nttp, mdv, "STVDRV-3");
    AbsOvl(iout, O.IPrint, O.IAbs, ntt, IRwS, NA, static_cast<int4>(nb6), static_cast<int4>(nprf), Mol.IAn,
           &Mol.C[0][0], X, X + ntt6, mdv);
  }
}

}  // namespace mrv
