#include "uhfopn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "util/basis/basisset.h"
#include "util/job/chainx.h"
#include "runtime/drum.h"
#include "dosol.h"
#include "util/base/errend.h"
#include "util/print/fmtnum.h"
#include "util/fock/fofdir.h"
#include "util/molecule/getnop.h"
#include "util/rwf/ilsw.h"
#include "intsto.h"
#include "util/base/ipsave.h"
#include "util/linalg/linalg.h"
#include "runtime/sys/memory.h"
#include "util/print/matout.h"
#include "moldef.h"
#include "util/basis/rdwrb.h"
#include "util/fock/regraf.h"
#include "util/rwf/rwfile.h"
#include "util/scf/scfacc.h"
#include "util/base/vecops.h"

namespace mrv {

namespace {

// The i-th decimal digit of v (0 the units digit).
int4 digit(int4 v, int4 i) {
  v = std::abs(v);
  while (i-- > 0) v /= 10;
  return v % 10;
}

void need(int4 rec, const char* what) {
  if (itqry(rec) <= 0) mrverr(std::string("The SCF has no ") + what + " (file " + std::to_string(rec) + ").");
}

}  // namespace

void UHFOpn(real8* X) {
  drum();
  long mdv = 0;
  GetSCM(-1, X, mdv, "UHFOPN", 1);
  SCFDrv(X, mdv);
  chainx(0);
}

void SCFDrv(real8* X, long mdv, int4 IStoF) {
  const int4 n = Mol.NBasis, m = Mol.NBsUse, nae = Mol.NAE, nbe = Mol.NBE;
  if (n <= 0 || m <= 0 || m > n) mrverr("The SCF has no basis set (NBasis or NBsUse unset).");
  if (nae > m || nbe > m) mrverr("The SCF has more electrons of one spin than orbitals.");
  rdwrb(3, 0);
  const int4 nb6 = getnb6();
  int4 isw1 = 0, isw22 = 0, ipurd = 0, ipurf = 0;
  ilsw(2, 1, isw1);
  ilsw(2, 22, isw22);
  ilsw(2, 2, ipurd);
  ilsw(2, 16, ipurf);

  // Criteria and the wavefunction.
  const bool spcut0 = IOp(32) == 1;
  const real8 crrms = (spcut0 && IOp(6) == 0) ? 1.0e-4 : scfacc(IOp(6));
  const real8 cre = spcut0 ? 0.5 * crrms : 0.0;
  const int4 maxcyc = IOp(7) > 0 ? IOp(7) : 64;
  // A restricted open shell: switch 22 = 1 (the route keyword ROHF), or an
  // open shell (switch 1 = 1) with IOp(28) = 1 (the route keyword RHF, a
  // restricted wavefunction whatever the multiplicity).  Link 101 sets
  // switch 1 from the multiplicity after the route has set switch 22, so an
  // open shell arrives with switch 1 set: switch 1 is cleared and switch 22
  // set so that the later links find the pair the switch table gives
  // (switch 1 = 0, switch 22 = 1).
  const bool ro = (isw22 == 1 && (isw1 == 0 || isw1 == 1)) || (IOp(28) == 1 && isw1 == 1);
  if (ro && (isw1 != 0 || isw22 != 1)) {
    isw1 = 0;
    isw22 = 1;
    ilsw(1, 1, 0);
    ilsw(1, 22, 1);
  }
  const bool closed = isw1 == 0 && isw22 == 0 && IOp(27) != 1;
  const bool rcomp = closed && IOp(12) == 1;
  if (!closed && nae < nbe) mrverr("The SCF needs at least as many alpha as beta electrons.");

  // IOp(5): direct SCF, the Fock control word, incremental formation.
  const bool direct = digit(IOp(5), 0) >= 2;
  int4 icntrl = (std::abs(IOp(5)) % 100000) / 10;
  const int4 incdig = std::abs(IOp(5)) / 100000;
  if (direct && IOp(33) > 0) std::printf(" A Direct SCF calculation will be performed.\n");
  if (!direct)
    mrverr("Stored two-electron integrals are not available in this build: the SCF must be direct (SCF=Direct).");

  // The other options.
  const int4 iop10 = IOp(10);
  const int4 iop13 = IOp(13), iop14u = digit(IOp(14), 0);
  const int4 iop15u = digit(IOp(15), 0) == 0 ? 1 : digit(IOp(15), 0);
  const int4 iop15t = digit(IOp(15), 1);
  const int4 iop16 = IOp(16) == 0 ? 1 : IOp(16);
  const int4 jsym2e = digit(IOp(17), 1) == 0 ? 3 : digit(IOp(17), 1);
  const int4 iop17h = digit(IOp(17), 2);
  const int4 inttyp = IOp(19) % 10;
  const bool final = IOp(20) == 1;
  const int4 idiisv = IOp(22) == 0 ? (ro ? 2 : 3) : IOp(22);
  const bool diis = idiisv != 1;
  const int4 iop33 = IOp(34) != 0 ? 3 : IOp(33);
  const bool unit = IOp(35) == 1;
  const bool chkorb = IOp(36) == 1 || (IOp(36) == 0 && direct);
  int4 period = 20;
  bool incr = (incdig == 0 && direct) || incdig == 2;
  if (IOp(37) > 0) period = IOp(37);
  if (IOp(37) == -1) period = 2;
  if (IOp(37) < -1) incr = false;
  int4 iacc = IOp(38) == 0 ? 1 : IOp(38);
  int4 iop39 = IOp(39);
  int4 iop52 = IOp(52) == -1 ? 0 : IOp(52);
  int4 isw26 = 0, isw4 = 0;
  ilsw(2, 26, isw26);
  ilsw(2, 4, isw4);
  ilsw(1, 4, 0);
  // Orbital symmetry: forced by the tens digit 1, else used when the units
  // digit is 2 or more or the molecule has more than one operation; the
  // suite handles molecules without point-group symmetry (one operation).
  int4 nop1 = 0, nop2 = 0;
  getnop(nop1, nop2);
  const bool orbsym = isw26 == 0 && (iop15t == 1 || (iop15t == 0 && (iop15u >= 2 || nop2 > 1)));
  if (orbsym) mrverr("Orbital symmetry is not available in this build.");

  // Solvation: the reaction-field code and its update digit.
  int4 rfcode = std::abs(IOp(40)) % 10000;
  if (IOp(53) != 0 && rfcode == 0) rfcode = 2000;
  const int4 fldup = std::abs(IOp(40)) / 10000;
  const int4 isolv = rfcode / 1000;

  // Molecule-dependent defaults.
  bool spcut = spcut0;
  int4 vshift = iop10;
  MolDef(Mol.NAtoms, Mol.IAn, Mol.AtmChg, fldup, isw4, idiisv - 3, B.NShell, B.ShellN.data(), B.ShellA.data(),
         B.EXX.data(), isolv, iacc, spcut, vshift);
  if (spcut) std::printf(" Warning!  Cutoffs for single-point calculations used.\n");

  // IOp(41): the maximum density-change criterion.
  const int4 iop41 = IOp(41) == 0 ? 2 : IOp(41);
  real8 crmax = 0.0;
  if (iop41 >= 1)
    crmax = std::pow(10.0, iop41) * crrms;
  else if (iop41 == -1)
    crmax = crrms;
  else if (iop41 == -2)
    crmax = 100.0;
  else {
    std::printf(" Unrecognized value for IOp(41)=%12d.\n", IOp(41));
    lnk1e();
  }
  // Hartree-Fock: the method names of the label and the exchange factor 1.
  const int4 iop49 = IOp(49);
  if (digit(iop49, 0) == 2) mrverr("Conjugate-gradient SCF is not available in this build.");
  if (digit(iop49, 1) == 2) mrverr("Linear-scaling sparse storage is not available in this build.");
  if (diis && ipsave(0) == 0) std::printf(" Using DIIS extrapolation.\n");
  const std::string label = std::string(closed ? "R" : ro ? "RO" : "U") + "HF";
  const real8 shift = vshift / 1000.0;

  if (ipsave(0) == 0 || iop33 > 0)
    std::printf("%s\n", closed ? " Closed shell SCF:" : ro ? " Restricted open shell SCF:" : " UHF open shell SCF:");
  if (ipsave(0) < 2 || iop33 > 0) {
    if (iop41 == -1) {
      std::printf(" Requested convergence on MAX density matrix=%s within%4d cycles.\n",
                  fmtD(crmax, 8, 2, 1).c_str(), maxcyc);
    } else {
      std::printf(" Requested convergence on RMS density matrix=%s within%4d cycles.\n",
                  fmtD(crrms, 8, 2, 1).c_str(), maxcyc);
      if (iop41 != -2) std::printf(" Requested convergence on MAX density matrix=%s.\n", fmtD(crmax, 8, 2, 1).c_str());
    }
    if (cre != 0.0) std::printf(" Requested convergence on             energy=%s.\n", fmtD(cre, 8, 2, 1).c_str());
    if (vshift != 0) std::printf(" Virtual orbitals will be shifted by %s hartree.\n", fmtF(shift, 7, 3).c_str());
  }

  // Accuracy mode and the reduced-accuracy criterion.
  real8 crred = 0.0;
  switch (iacc) {
    case 1: crred = crrms / 100.0; break;
    case 2:
      crred = crrms;
      if (iop39 == 0) iop39 = 4;
      break;
    case 3:
    case 5: crred = crrms; break;
    case 4: crred = 1.0e-5; break;
    default:
      std::printf(" Illegal IOp(38)=%12d.\n", iacc);
      lnk1e();
  }
  const int4 iop11 = diis ? 2 : IOp(11);
  real8 t0 = IOp(70) == 0 ? (idiisv >= 3 ? 3000.0 : 0.0) : IOp(70) == -1 ? 1.0e6 : IOp(70);
  const int4 iop71 = IOp(71) == 0 ? 10 : IOp(71) == -1 ? 1000000 : IOp(71);
  const int4 iop83 = (IOp(83) == 0 && diis) ? 20 : IOp(83);

  const wlen ntt = wlen(n) * (n + 1) / 2, nsq = wlen(n) * n;
  if (unit) std::printf(" Overlap will be assumed to be unity.\n");

  // The records the SCF starts from.
  need(501, "energy record with the nuclear repulsion");
  if (!unit) need(514, "overlap matrix");
  need(515, "core Hamiltonian");
  need(516, "kinetic-energy matrix");
  need(522, "guess orbital energies");
  need(524, "guess orbitals");
  need(528, "guess density");
  // A guess for one set of orbitals (528 the total density, no 530) serves
  // an unrestricted SCF as well: half the density for each spin.
  const bool oneset = closed || itqry(530) <= 0;

  // Two-electron integral symmetry: no symmetry data exist (IBF word 30 is 0).
  if (ipsave(0) == 0) std::printf(" Two-electron integral symmetry not used.\n");
  (void)jsym2e;

  // Work array and integral storage.
  SCFLayIn li;
  li.N = n;
  li.NB6 = nb6;
  li.NAE = nae;
  li.MaxCyc = maxcyc;
  li.Period = period;
  li.IOp16 = iop16;
  li.IOp49 = iop49;
  li.IOp52 = iop52;
  li.IOp29 = IOp(29);
  li.RComp = rcomp;
  li.DIIS = diis;
  li.Direct = direct;
  li.TwoForms = (!closed || std::abs(IOp(19)) / 10 == 2) && iop52 <= 0;
  li.CycWork = cycwrk(n, m, closed ? 0 : 1);
  SCFLay lay = scflay(li);
  if (iop33 > 0) prlay(lay, n);
  if (iop52 == -2) iop52 = static_cast<int4>(std::max(0L, mdv - lay.IMin));
  li.IOp52 = iop52;
  long ninmem = 0;
  SCFLayIn lis = li;
  int4 ityp = inttyp;
  if (IStoF != 0) {
    ityp = IStoF;
    lis.Direct = IStoF != 4;
  }
  const int4 isto = intsto(lis, lay, ityp, mdv, ninmem);
  if (ipsave(0) == 0) {
    const long mdvb = mdv - lay.IBuf2E + 1;
    std::printf(" IEnd=%10ld IEndB=%10ld NGot=%10ld MDV=%10ld\n LenX=%10ld\n", lay.IEnd, lay.IEndB, mdv, mdvb,
                mdvb - 2 * intowp(lay.NWIIB));
  }
  real8* r1 = isto >= 3 ? X + lay.IR1 - 1 : nullptr;
  real8* r2 = isto >= 3 ? X + lay.IR2 - 1 : nullptr;
  if (isto >= 3) {
    // The integrals into memory, once: computed over the Cartesian
    // components and arranged in their Raffenetti forms.  The in-memory
    // build is exact, so the accuracy modes have nothing to reduce.
    iacc = 1;
    crred = crrms / 100.0;
    if (!(IOp(37) > 0 || incdig == 2)) incr = false;
    const int4 nform = li.TwoForms ? 2 : 1;
    if (iop52 == 0) {
      const int4 icntl6 = icntrl % 100 + (icntrl / 1000) * 1000 + 600;
      const real8 cut = (spcut && IOp(38) == 2) ? crrms / 100.0 : 0.0;
      fofdir(icntl6, 0, 1, ipurd, ipurf, n, nullptr, nullptr, cut, 1.0, r1, nullptr);
      regraf(isto == 4 ? 2 : -2, nform, nb6, r1, r2);
      if (iop33 > 5 && isto == 3) {
        const int4 tt = nb6 * (nb6 + 1) / 2;
        ltouts(6, "Raffenetti 1 integrals:", 0, tt, r1, 1);
        if (nform == 2) ltouts(6, "Raffenetti 2 integrals:", 0, tt, r2, 1);
      }
      // A copy for the later links (the stability analysis reads it back).
      const int4 keep = std::abs(IOp(19)) / 10;
      if ((keep == 1 || keep == 2) && isto == 3) {
        const int4 r610 = filnum(610, Munit(13));
        conddf(r610, wlen(nform) * ninmem);
        fileio(1, -r610, ninmem, r1, 0);
        if (nform == 2) fileio(1, r610, ninmem, r2, 0);
      }
    }
  }

  // Records of the cycle.
  {
    std::vector<real8> buf(std::max<wlen>(ntt, 2 * wlen(m)));
    if (oneset) {
      fileio(2, -528, ntt, buf.data(), 0);
      ascale(ntt, 0.5, buf.data(), buf.data());
      fileio(1, -528, ntt, buf.data(), 0);
      conddf(530, ntt);
      fileio(1, -530, ntt, buf.data(), 0);
    }
    if (closed || itqry(522) < 2 * wlen(m)) {
      fileio(2, -522, m, buf.data(), 0);
      conddf(522, 2 * wlen(m));
      fileio(1, -522, m, buf.data(), 0);
      fileio(1, -522, m, buf.data(), m);
    }
    if (itqry(526) <= 0) {
      std::vector<real8> c(wlen(n) * m);
      fileio(2, -524, wlen(n) * m, c.data(), 0);
      fileio(1, -526, wlen(n) * m, c.data(), 0);
    }
    conddf(526, wlen(n) * m);
    for (int4 rec : {532, 534, 536, 538}) conddf(rec, ntt);
    if (!closed) conddf(540, wlen(m) * m);
  }
  const int4 irwexp = igetrz(2 * ntt, 0), irwexa = igetrz(2 * ntt, 0), irwexb = igetrz(2 * ntt, 0);
  int4 irwx = 0;
  if ((diis || iop16 == 2) && !unit) {
    irwx = igetrw((iop16 == 2 ? 2 : 1) * nsq, 0);
    std::vector<real8> xv(nsq, 0.0);
    if (itqry(685) > 0) {
      fileio(2, -685, wlen(n) * m, xv.data(), 0);
    } else {
      std::vector<real8> s(ntt);
      fileio(2, -514, ntt, s.data(), 0);
      if (formv(n, m, 0.0, s.data(), xv.data()) != m) mrverr("The SCF cannot form the orthogonalising vectors.");
    }
    fileio(1, -irwx, nsq, xv.data(), 0);
  }
  if (incr && ipsave(0) == 0) std::printf(" Fock matrices will be formed incrementally for%4d cycles.\n", period);
  switch (iacc) {
    case 2: std::printf(" Variable integral accuracy in use.\n"); break;
    case 3: std::printf(" Integral accuracy reduced to%s until final iterations.\n", fmtD(crred, 8, 1, 1).c_str()); break;
    case 4: std::printf(" Integral accuracy reduced to%s until final iterations.\n", fmtD(1.0e-5, 8, 1, 1).c_str()); break;
    case 5: std::printf(" Integral accuracy reduced to%s until last iteration.\n", fmtD(crred, 8, 1, 1).c_str()); break;
    default: break;
  }
  if (isolv == 3) SetSol();
  if (rfcode != 0) mrverr("Solvation models are not available in this build.");

  // The pass.
  CycArg a;
  a.N = n;
  a.M = m;
  a.NAE = nae;
  a.NBE = nbe;
  a.IPurD = ipurd;
  a.IPurF = ipurf;
  a.Closed = closed;
  a.RO = ro;
  a.ISto = isto;
  a.IOp52 = iop52;
  a.R1 = r1;
  a.R2 = r2;
  a.RComp = rcomp;
  a.UnitS = unit;
  a.MaxCyc = maxcyc;
  a.IOp11 = iop11;
  a.ICntrl = icntrl;
  a.IOp10 = vshift;
  a.IOp16 = iop16;
  a.IOp17h = iop17h;
  a.Final = final;
  a.IOcc22 = idiisv - 3;
  a.IPrint = iop33;
  a.ChkOrb = chkorb;
  a.Period = period;
  a.IAcc = iacc;
  a.IOp39 = iop39;
  a.MaxDIIS = iop83 + 1;
  a.T0 = t0;
  a.IOp71 = iop71;
  a.LSPCut = spcut;
  a.Direct = direct;
  a.Incr = incr;
  a.DIIS = diis;
  a.FldUp = fldup;
  a.CrRMS = crrms;
  a.CrMax = crmax;
  a.CrE = cre;
  a.CrRed = crred;
  a.IRwExP = irwexp;
  a.IRwExA = irwexa;
  a.IRwExB = irwexb;
  a.IRwX = irwx;
  a.PA = X + lay.ID - 1;
  a.PB = X + lay.IDB - 1;
  a.FA = X + lay.IFA - 1;
  a.FB = X + lay.IFB - 1;
  a.H = X + lay.IV - 1;
  a.Free = X + lay.IEnd;
  a.LFree = mdv - lay.IEnd;
  CycOpn(a);

  SCFRes r;
  r.N = n;
  r.M = m;
  r.NAE = nae;
  r.NBE = nbe;
  r.Closed = closed;
  r.RO = ro;
  r.IPrint = iop33;
  r.IOp13 = iop13;
  r.IOp14u = iop14u;
  r.VShift = vshift;
  r.Label = label.c_str();
  r.UnitS = unit;
  UHFRes(r, a);
  for (int4 f : {irwexp, irwexa, irwexb, irwx}) freerw(f);
}

}  // namespace mrv
