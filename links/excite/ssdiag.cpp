#include "ssdiag.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cisax.h"
#include "cisdag.h"
#include "cisgrd.h"
#include "cismat.h"
#include "cisrel.h"
#include "dgabab.h"
#include "cismo.h"
#include "cismp2.h"
#include "cisprt.h"
#include "cisrst.h"
#include "dagdft.h"
#include "dgaabb.h"
#include "dgfull.h"
#include "lassw.h"
#include "ststor.h"
#include "tddft.h"
#include "excopt.h"
#include "mkcigs.h"
#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/rdwrb.h"
#include "util/dft/getdft.h"
#include "util/input/ffread.h"
#include "util/ints/cvbas.h"
#include "util/job/chainx.h"
#include "util/molecule/phycon.h"
#include "util/molecule/getnop.h"
#include "util/print/tstamp.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"
#include "util/scf/iniorb.h"

namespace mrv {

std::vector<std::array<int4, 3>> rdpair(int4 NPair) {
  std::vector<std::array<int4, 3>> t;
  ffset(0);
  for (int4 k = 0; k < NPair; ++k) {
    if (ffread() != 0 || ffcard().find_first_not_of(" \t,") == std::string::npos) {
      std::printf(" The input holds %d of the %d guess pairs (spin, occupied, virtual) that IOp(41)=%d asks for.\n", k,
                  NPair, -NPair);
      mrverr("MkCIGS: Too many states requested.");
    }
    std::array<int4, 3> p{};
    for (int4& v : p) v = iffget(0, 0);
    if (!ffget().is(FFEnd)) fferr(FFEnd);
    t.push_back(p);
  }
  return t;
}

void SSDiag(real8* X) {
  drum();
  // Excitation energies in eV per hartree; divided by an energy in hartree,
  // ConvB gives the wavelength in nm.
  const real8 conva = PhyCon(PcHartree) * PhyCon(PcLight) / (10.0 * PhyCon(PcCharge));
  const real8 convb = 1.0e7 * PhyCon(PcLight) * PhyCon(PcPlanck) / PhyCon(PcHartree);
  int4 sw1 = 0, sw22 = 0;
  ilsw(2, 1, sw1);
  ilsw(2, 22, sw22);
  // A restricted open shell (switch 22) has no singles matrix of this form.
  if ((sw1 != 0 && sw1 != 1) || sw22 == 1) mrverr("Only RHF or UHF in CIS.");
  const int4 iopcl = sw1;
  // The functional of a Kohn-Sham reference (IOp(60), the SCF's code) and
  // its grid (IOp(61), 0 the default).
  XCFun fun;
  if (IOp(60) != 0) {
    if (IOp(60) < 1 || IOp(60) > 5) mrverr("Unrecognized density functional IOp(60)=" + std::to_string(IOp(60)) + ".");
    fun = xcfun(DFTNames[IOp(60) - 1]);
  }
  const ExcOpt o = excopt(IOp, IOp(60) != 0, fun.ExxFrac);
  if (!o.Err.empty()) mrverr(o.Err);
  rdwrb(3, 0);
  if (B.NShell == 0)
    mrverr("The basis set on the read-write file is empty: the file is damaged, or the route's method has no "
           "Gaussian basis functions (the NDO methods), which the excited states need.");
  if (o.DFT) nogshl("The density-functional quadrature of TDDFT");
  std::array<int4, 50> bucknr{};
  const CISFiles f = CISFNr(iopcl, o.DoStab, bucknr);

  int4 nop = 1, nop2 = 1;
  getnop(nop, nop2);
  int4 nfrzo = 0, nfrzv = 0;
  iniorb(6, iopcl, 0, o.IWind == 1 ? WinFC : WinAll, Mol.NAE, Mol.NBE, Mol.NBasis, Mol.NBsUse, nfrzo, nfrzv);
  OrbRec orb{};
  xread(IRwOrb, orb.data(), intowp(28));
  const int4 nocca = orb(4), nvira = orb(5), noccb = orb(6), nvirb = orb(7);
  if (nocca < 1 || nvira < 1) mrverr("CIS needs occupied and virtual orbitals; the window has none of one kind.");
  const long novtot = long(orb(9)) + orb(12);
  const long nov = long(nocca - nfrzo) * (nvira - nfrzv) + long(noccb - nfrzo) * (nvirb - nfrzv);

  long mdv = 0;
  GetSCM(-1, X, mdv, "SSDiag", 0);
  int4 nstates = o.NStates, iop43 = o.IOp43, iop6 = o.IOp6, maxdav = 0, nroots = 0, nfac = 1;
  bool usedav = false;
  // A closed shell solving singlets and triplets together seeks twice the
  // states and roots; ISpin 0 keeps the two kinds balanced.
  int4 ispin = iopcl == 1 ? 1 : o.IOp48;
  // The states there are to find: of one kind of a closed shell, the
  // excitations of one spin; of both kinds, or of an open shell, all.
  const long nspace = iopcl == 0 && ispin != 2 ? nov / 2 : nov;
  const std::string kind =
      iopcl == 1 ? "" : (ispin == 1 ? " singlet" : (ispin == 3 ? " triplet" : " singlet and triplet"));
  if (!o.DoStab && o.IRoot > nspace)
    mrverr("The requested state " + std::to_string(o.IRoot) + " (IOp(8), Root=) does not exist: the excitation "
           "space holds " + std::to_string(nspace) + kind + " states.");
  setmsk(o.DoStab, nstates, o.IRoot, iop43, o.IRest, nop2, nov, false, maxdav, iop6, o.NonHer, nroots, usedav,
         nfac);
  // Guess pairs from the input (a negative number of states): one card
  // each, and as many roots as pairs (a singlet and a triplet each when
  // both are sought).
  const int4 npair = nstates < 0 ? -nstates : 0;
  if (npair > 0) nroots = npair;
  if (ispin == 2) {
    nroots *= 2;
    nstates *= 2;
    ispin = 0;
  }
  // Every state asked for is solved, up to the states there are.
  nroots = static_cast<int4>(std::min<long>(nroots, nspace));
  if (std::abs(nstates) > nspace) {
    if (ispin == 0)
      std::printf(" Only %ld singlet and %ld triplet states exist in the excitation space: %d of each asked for, "
                  "all solved.\n",
                  nspace / 2, nspace / 2, std::abs(nstates) / 2);
    else
      std::printf(" Only %ld%s states exist in the excitation space: %d asked for, all %ld solved.\n", nspace,
                  kind.c_str(), std::abs(nstates), nspace);
    nstates = static_cast<int4>(nstates < 0 ? -nspace : nspace);
  }
  // The solvers' bookkeeping (two integer arrays and a real one of MaxDav
  // entries) at the bottom of X, the free space above it.  No in-memory AO
  // integral sets are kept: the JK service chooses its own storage.
  const long ip2 = intowp(maxdav) + 1, ip3 = ip2 + maxdav, ifree = ip3 + intowp(maxdav);
  const long lenfree = mdv - ifree + 1;
  if (lenfree <= 0) mrverr("Link 914 needs more than " + std::to_string(mdv) + " words of memory for its set-up.");
  // The method's flags are the link's own bookkeeping: from print level 1.
  if (o.IPrint > 0)
    std::printf(" MDV=%10ld DFT=%c DoStab=%c Mixed=%c DoRPA=%c DoScal=%c NonHer=%c\n", mdv, o.DFT ? 'T' : 'F',
                o.DoStab ? 'T' : 'F', o.Mixed ? 'T' : 'F', o.DoRPA ? 'T' : 'F', o.DoScal ? 'T' : 'F',
                o.NonHer ? 'T' : 'F');
  // A Kohn-Sham reference makes the states TDDFT's whatever the keyword
  // (CIS beside a functional too): the log says which problem is solved.
  if (o.DFT && !o.DoStab)
    std::printf(o.DoRPA ? " Kohn-Sham reference: TDDFT states, the full linear response (TDDFT=TDA gives the "
                          "Tamm-Dancoff form).\n"
                        : " Kohn-Sham reference: TDDFT states in the Tamm-Dancoff form.\n");
  // Restart modes 1 and 2 start from 635, 3 and 4 from the transition
  // densities of 633; any other value is a fresh run.
  const int4 irest = o.IRest >= 1 && o.IRest <= 4 ? o.IRest : 0;
  // The whole matrix rather than the Davidson iteration: a fresh run of the
  // default block mode (IOp(42) = 0) whose states of a kind reach a
  // FullShare-th of the states of that kind there are, when its matrices
  // fit in the memory.  The matrices of a Hartree-Fock kernel come from
  // the MO integrals, any other from products.
  const int4 nper = ispin == 0 ? std::abs(nstates) / 2 : std::abs(nstates);
  const bool moway = !o.DFT && nfrzo == 0 && nfrzv == 0;
  // The options of the iteration itself (its start vectors, guess pairs
  // among them, one pass or none, a stop at the first instability, the
  // scaled product of a pure functional) keep it.
  bool whole = IOp(42) == 0 && irest == 0 && npair == 0 && !o.DoScal && o.IOp47 == 0 && o.IOp46 <= 0 &&
               o.StabFlag != -3 && FullShare * nper >= nspace / (ispin == 0 ? 2 : 1);
  if (whole) {
    int4 ipd = 0, ipf = 0;
    ilsw(2, 2, ipd);
    ilsw(2, 16, ipf);
    CISOrb cnt;
    cnt.NOccA = nocca, cnt.NVirA = nvira, cnt.NOccB = noccb, cnt.NVirB = nvirb;
    const wlen need = FulNeed(iopcl, ispin, o.NonHer, cnt, moway, nper, moway ? cvbas(ipd, ipf).N6 : 0);
    if (need > lenfree) {
      std::printf(" The whole matrix would need %ld words of memory, more than the %ld free: Davidson iterations.\n",
                  long(need), lenfree);
      whole = false;
    }
  }
  std::printf(" Excited states: %d %s, %d roots sought (%s), subspace of at most %d vectors; %ld excitations.\n",
              std::abs(nstates), ispin == 0 ? "singlets and triplets" : (ispin == 3 ? "triplets" : "states"),
              whole ? std::abs(nstates) : nroots, whole ? "whole matrix" : "Davidson iterations", maxdav, nov);
  tstamp(1, "After basic initialization");
  ReadRP(6, X + ifree - 1, lenfree);
  int imoa = 0, imob = 0;
  CISMO(o.IWind, iopcl, Mol.NBasis, orb(3), orb(1), imoa, imob, X + ifree - 1, lenfree);

  CISEAI(o.NAABB, o.NAB, o.NBA, nfrzo, nfrzv, nocca, noccb, nvira, nvirb, f.GuesAABB, f.GuesAB, f.GuesBA,
         X + ifree - 1, lenfree);
  tstamp(1, "After guess diagonals");
  CISEAI(o.NAABB, o.NAB, o.NBA, nfrzo, nfrzv, nocca, noccb, nvira, nvirb, f.DiagAABB, f.DiagAB, f.DiagBA,
         X + ifree - 1, lenfree);
  if (std::abs(o.IMP2) == 2 && o.NAABB != 0) {
    // The density-functional determinant energies on the diagonal (of the
    // in-core matrix too, which takes the MO-integral route: the step
    // would correct its diagonal, and ends at the functional's evaluation
    // before the matrix is made).
    std::vector<real8> ca(long(Mol.NBasis) * Mol.NBsUse), cb(ca.size());
    fileio(2, -IRwCA, wlen(ca.size()), ca.data(), 0);
    fileio(2, -(iopcl == 1 ? IRwCB : IRwCA), wlen(cb.size()), cb.data(), 0);
    DagSet ds;
    ds.IOpCl = iopcl;
    ds.IntMod = o.NAABB == 2 ? 0 : 1;
    ds.NAE = Mol.NAE, ds.NBE = Mol.NBE, ds.NFrzO = nfrzo, ds.NFrzV = nfrzv;
    ds.NOccA = nocca, ds.NOccB = noccb, ds.NVirA = nvira, ds.NVirB = nvirb;
    ds.NBasis = Mol.NBasis, ds.NMO = Mol.NBsUse;
    ds.CA = ca.data(), ds.CB = cb.data();
    ds.IPrint = o.IPrint;
    JkReq jk;
    ilsw(2, 2, jk.IPurD);
    ilsw(2, 16, jk.IPurF);
    jk.X = X + ifree - 1;
    jk.MDV = lenfree;
    DagDFT(ds, o.IMP2 == -2, o.IOp17, IOp(61) != 0 ? IOp(61) : DefGrid, jk, f.DiagAABB);
  }
  tstamp(1, "After diagonals");

  // The orbitals of the window and their energies.
  const int4 norba = nocca + nvira, n = Mol.NBasis;
  std::vector<real8> c(2L * n * norba), e(2L * norba);
  fileio(2, -imoa, wlen(n) * norba, c.data(), 0);
  fileio(2, -imob, wlen(n) * norba, c.data() + long(n) * norba, 0);
  xread(orb(26), e.data(), 2L * norba);

  CISHead h;
  // A restart from the stored densities solves the <AA,BB> block alone;
  // the stored vectors of 635 hold no spin-flip sections to restart from.
  const int4 nab = irest >= 3 ? 0 : o.NAB, nba = irest >= 3 ? 0 : o.NBA;
  if (irest != 0 && (nab != 0 || nba != 0))
    mrverr("A restart of the spin-flip blocks <AB> and <BA> from 635 (IOp(49) = 1 or 2) is not available in this "
           "build.");
  int4 restcnt = 0;
  if (irest != 0) {
    RestArgs r;
    r.Mode = irest;
    r.IOp39 = o.IOp39;
    r.IUHF = iopcl;
    r.ISpin = ispin;
    r.NFrzO = nfrzo;
    r.NFrzV = nfrzv;
    r.DoRPA = o.DoRPA;
    r.NBasis = Mol.NBasis;
    r.NBsUse = Mol.NBsUse;
    r.MaxDav = maxdav;
    r.IPrint = o.IPrint;
    r.IMOA = imoa;
    r.IMOB = imob;
    r.C = c.data();
    restcnt = CISRsR(f, r, novtot, nocca, noccb, nvira, nvirb, nstates, nroots, h);
  } else {
    CISRst(f, o.NAABB, o.NAB, o.NBA, novtot, nocca, noccb, nvira, nvirb, nroots, h);
  }
  tstamp(1, "After restart initialization");

  // The integral route: the singles matrices from the MO integrals link
  // 901 left, when its buckets are there for this excitation window and
  // neither a functional, TDHF nor the units digit 1 of IOp(42) asks for
  // the AO basis; otherwise the products go through the AO basis.
  MatArgs ma;
  ma.IPrint = o.IPrint;
  ma.IOpCl = iopcl;
  ma.DoStab = o.DoStab;
  ma.NAABB = o.NAABB, ma.NAB = nab, ma.NBA = nba;
  ma.BuckNr = &bucknr;
  ma.F = f;
  ma.NOccA = nocca, ma.NOccB = noccb, ma.NVirA = nvira, ma.NVirB = nvirb;
  {
    const wlen mx = std::max({wlen(nocca) * nvira, wlen(noccb) * nvirb, wlen(nocca) * nvirb, wlen(noccb) * nvira});
    ma.NSq = mx * mx;
  }
  const bool mopres = nfrzo == 0 && nfrzv == 0 && MOPres(ma);
  const int4 intmod = o.NAABB == 1 || !mopres || o.DFT || o.DoRPA ? 1 : 0;
  if (o.NAABB == 2 && o.NonHer) mrverr("No TDKS with ICDiag.");
  if (o.NAABB == 2 && intmod == 1)
    mrverr("The in-core solution of the <AA,BB> block (IOp(42)=2) needs its singles matrix from the MO integrals of "
           "link 901 (MP2 with IOp(802/6) of at least 1), which this job step has not left.");
  // The spin-flip blocks always take their matrices from the MO integrals.
  const bool flipmo = (nab != 0 && nab != 1) || (nba != 0 && nba != 1);
  if (flipmo && !mopres)
    mrverr("The spin-flip blocks <AB> and <BA> (IOp(42)=" + std::to_string(o.IBlk) +
           ") need their matrices from the MO integrals of link 901 (MP2 with IOp(802/6) of at least 1), which "
           "this job step has not left.");
  if (intmod <= 0 || flipmo) {
    CISMat(ma, X + ifree - 1, lenfree);
    tstamp(1, "After CI matrix generation");
  }

  // The <AA,BB> block, over the orbitals of the window, its products
  // through the JK service.
  CISOrb co;
  TDXC xc;
  if (o.DFT) {
    // The reference's occupied orbitals for the ground-state densities.
    std::vector<real8> ca(long(n) * Mol.NBsUse), cb(long(n) * Mol.NBsUse);
    fileio(2, -IRwCA, wlen(n) * Mol.NBsUse, ca.data(), 0);
    fileio(2, -(iopcl == 1 ? IRwCB : IRwCA), wlen(n) * Mol.NBsUse, cb.data(), 0);
    co.N = n;
    co.NOccA = nocca, co.NVirA = nvira, co.NOccB = noccb, co.NVirB = nvirb;
    co.CA = c.data();
    co.CB = c.data() + long(n) * norba;
    int4 ipd = 0, ipf = 0;
    ilsw(2, 2, ipd);
    ilsw(2, 16, ipf);
    xc = tdxcset(fun, IOp(61) != 0 ? IOp(61) : DefGrid, ipd, ipf, co, Mol.NAE, Mol.NBE, ca.data(), cb.data());
    co.FacHFX = fun.ExxFrac;
    co.Xc = &xc;
  }
  co.N = n;
  co.NOccA = nocca, co.NVirA = nvira, co.NOccB = noccb, co.NVirB = nvirb;
  co.NFrzO = nfrzo, co.NFrzV = nfrzv;
  co.CA = c.data();
  co.CB = c.data() + long(n) * norba;
  co.EA = e.data();
  co.EB = e.data() + norba;
  co.IPrint = o.IPrint;
  DavSet ds;
  ds.IOp47 = o.IOp47;
  ds.IRest = irest;
  ds.Thresh = o.Thresh;
  ds.PrtThr = o.PrtThr;
  ds.EFac = conva;
  ds.MaxDav = maxdav;
  ds.IOp6 = iop6;
  ds.IOp43 = iop43;
  ds.NFac = nfac;
  ds.UseDav = usedav;
  ds.MapOn = o.IOp46 >= 0;
  ds.EnergyOn = !o.GrdFlg;
  ds.IPrint = o.IPrint;
  AABBArgs a;
  static_cast<DavSet&>(a) = ds;
  a.IUHF = iopcl;
  a.ISpin = ispin;
  a.IRoot = o.IRoot;
  a.FinalIt = o.FinalIt;
  a.StabStop = o.StabFlag == -3;
  a.NonHer = o.NonHer;
  a.DoStab = o.DoStab;
  a.DoScal = o.DoScal;
  a.F = f;
  a.Orb = &co;
  a.NAABB = o.NAABB;
  a.IntMod = intmod;
  a.Mat = &ma;
  ilsw(2, 2, a.Jk.IPurD);
  ilsw(2, 16, a.Jk.IPurF);
  a.Jk.Way = JkWay::Direct;
  a.Jk.NProc = 0;
  // The AO integrals are read from the integral file the SCF left (/IBF/
  // word 26 entries) unless IOp(16) asks for them to be recomputed; with
  // no file they are recomputed, and so are they for TDDFT (the file's
  // passes serve full exchange alone).
  IBFRec ibf{};
  if (itqry(IRwIBF) >= intowp(30)) xread(IRwIBF, ibf.data(), intowp(30));
  const bool dodir = o.IDir != 0 || ibf(26) <= 0 || o.DFT;
  if (!dodir) {
    a.Jk.Way = JkWay::Stored;
    a.Jk.Ibf = &ibf;
  }
  // The guess pairs of a fresh run, read from the input after the molecule.
  std::vector<std::array<int4, 3>> pairs;
  if (npair > 0 && irest == 0) {
    pairs = rdpair(npair);
    a.Pairs = &pairs;
  }
  // The states that decide convergence: those asked for (both spins
  // counted when singlets and triplets are sought), or IOp(46).
  int4 nwant = o.IOp46 > 0 ? o.IOp46 : std::abs(nstates);
  if (o.IOp46 <= 0 && irest != 0) nwant = nroots;
  if (o.NAABB != 0) {
    if (whole)
      DgFull(a, moway, nper, nroots, h, X + ifree - 1, lenfree);
    else
      DgAABB(a, nroots, nwant, restcnt, h, X + ifree - 1, lenfree);
    CISHdW(h);
    std::array<real8, 47> e501{};
    fileio(2, -IRwEn, std::min<wlen>(itqry(IRwEn), 47), e501.data(), 0);
    std::vector<real8> eig(std::max(nroots, 1));
    fileio(2, -f.Eig, wlen(nroots), eig.data(), 0);
    PrtArgs p;
    p.IUHF = iopcl;
    p.IPrint = o.IPrint;
    p.IOp44 = o.IOp44;
    p.DoRPA = o.DoRPA;
    p.IRoot = o.IRoot;
    p.NStates = nstates;
    p.MaxDav = maxdav;
    p.NAE = Mol.NAE;
    p.NBE = Mol.NBE;
    p.Orb = &co;
    p.IMOA = imoa;
    p.IMOB = imob;
    p.PrtThr = o.PrtThr;
    p.CoefThr = o.CoefThr;
    p.ERef = e501[31];
    p.ConvA = conva;
    p.ConvB = convb;
    p.F = f;
    std::vector<int4> spins(std::max(nroots, 1), 0);
    int4 nst = 0, stspin = -1;
    CISPrt(p, nroots, nst, eig.data(), spins.data(), e501, stspin, X + ifree - 1, lenfree);
    // The requested state must be one of the states reported: its energy,
    // vector and density are what the later steps and links take.
    if (!o.DoStab && o.IRoot > nst)
      mrverr("The requested state " + std::to_string(o.IRoot) + " is not among the " + std::to_string(nst) +
             " states solved: it has no energy, vector or density.");
    if (!o.DoStab && o.DoRPA && eig[o.IRoot - 1] < 0.0 && o.IGrad != 0)
      mrverr("The requested state " + std::to_string(o.IRoot) +
             " has an imaginary excitation energy (omega**2 < 0, an unstable reference): it has no gradient "
             "terms.");
    if (o.DoStab) {
      // The verdict on the lowest root of the stability matrix A+B.
      StabArgs s;
      s.Eig = nroots > 0 ? eig[0] : 0.0;
      s.Stab1 = nroots < 1 || s.Eig >= -o.PrtThr;
      s.Stab2 = iopcl == 0 && nroots > 0 && spins[0] != SpinSing;
      s.StoreInst = o.StabFlag != 0;
      s.IOpCl = iopcl;
      s.NBasis = n;
      s.NBsUse = Mol.NBsUse;
      s.NOccA = nocca, s.NVirA = nvira, s.NOccB = noccb, s.NVirB = nvirb;
      s.PrtThr = o.PrtThr;
      s.VecF = f.Vec1;
      ststor(s, X + ifree - 1, lenfree);
    }
    if (std::abs(o.IMP2) == 1) {
      // The CIS-MP2 correction of the requested root, its vector from 25 and 26.
      const long nova = long(nocca) * nvira, novb = long(noccb) * nvirb;
      if (itqry(IRwCISA) < nova || itqry(IRwCISB) < novb)
        mrverr("CIS-MP2: the vector of the requested state (records 25 and 26) is missing.");
      std::vector<real8> v(nova + novb);
      fileio(2, -IRwCISA, nova, v.data(), 0);
      fileio(2, -IRwCISB, novb, v.data() + nova, 0);
      cismp2(o.IMP2, o.IRoot, iopcl, stspin, co, v.data(), conva, convb, e501, lenfree);
    }
    fileio(1, -IRwEn, wlen(47), e501.data(), 0);
    tstamp(1, "After <AA;BB> diagonalization");
    if (o.IGrad != 0) {
      // The gradient terms of the requested root (records 631, 656, 667).
      GrdArgs g;
      g.IUHF = iopcl;
      g.IGrad = o.IGrad;
      g.GrdFlg = o.GrdFlg;
      g.NAE = Mol.NAE, g.NBE = Mol.NBE, g.NBasis = n, g.NBsUse = Mol.NBsUse;
      g.IPrint = o.IPrint;
      g.StSpin = stspin;
      g.Win = TFWin{nocca, nvira, noccb, nvirb, orb(3)};
      g.Orb = &co;
      g.Jk = a.Jk;
      g.Jk.Way = JkWay::Direct;  // the state's AO matrices are recomputed
      g.IntMod = intmod;
      g.Mat = &ma;
      int4 nsing = 0;
      CISGrd(g, nsing, X + ifree - 1, lenfree);
      tstamp(1, "After CISGrd");
    }
    if (o.IRelax == 1) {
      // The relaxed density of the requested root and what the gradient
      // links read for its forces (603, 571, 602).
      RelArgs r;
      r.IUHF = iopcl;
      r.NAE = Mol.NAE, r.NBE = Mol.NBE, r.NBasis = n, r.NBsUse = Mol.NBsUse;
      r.NOccA = nocca, r.NVirA = nvira, r.NOccB = noccb, r.NVirB = nvirb;
      r.IPrint = o.IPrint;
      r.Jk = a.Jk;
      r.Jk.Way = JkWay::Direct;
      CISRel(r, X + ifree - 1, lenfree);
      tstamp(1, "After CISRel");
    }
  }
  // The spin-flip blocks: <AB> (alpha occupied to beta virtual), then <BA>.
  for (int4 code : {3, 5}) {
    const int4 mode = code == 3 ? nab : nba;
    if (mode == 0) continue;
    const bool ab = code == 3;
    ABArgs b;
    static_cast<DavSet&>(b) = ds;
    b.Code = code;
    b.Mode = mode;
    b.IUHF = iopcl;
    b.NOcc = ab ? nocca : noccb;
    b.NVir = ab ? nvirb : nvira;
    b.MatF = ab ? f.AB : f.BA;
    b.DiagF = ab ? f.DiagAB : f.DiagBA;
    b.GuesF = ab ? f.GuesAB : f.GuesBA;
    b.VecF = ab ? f.VecAB : f.VecBA;
    b.EigF = ab ? f.EigAB : f.EigBA;
    b.PrevF = ab ? f.PrevAB : f.PrevBA;
    DgABAB(b, nwant, h, X + ifree - 1, lenfree);
    CISHdW(h);
    const std::string stars(71, '*');
    std::printf(" %s\n Excited States from <%s> singles matrix:\n %s\n", stars.c_str(), ab ? "AB:AB" : "BA:BA",
                stars.c_str());
    int4 nr = h(code);
    CISPt1(iopcl, o.IPrint, ab ? Mol.NAE : Mol.NBE, ab ? Mol.NBE : Mol.NAE, b.NOcc, b.NVir, b.EigF, b.VecF,
           ab ? 'A' : 'B', ab ? 'B' : 'A', nr, o.CoefThr, o.PrtThr, conva, convb, ab ? imoa : imob, ab ? imob : imoa,
           ab ? noccb : nocca);
    tstamp(1, ab ? "After <AB> diagonalization" : "After <BA> diagonalization");
  }
  CISHdW(h);
  // The results on the checkpoint file too, for a restart from it.
  CISChk(cissig(Mol.NBasis, iopcl, nocca, nvira, noccb, nvirb, Mol.NBsUse), c.data());
  chainx(0);
}

}  // namespace mrv
