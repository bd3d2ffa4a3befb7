#include "uhfopn.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fofdft.h"
#include "intsto.h"
#include "moldef.h"
#include "morvane/basis.h"
#include "morvane/iops/l302.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "scfopt.h"
#include "sys/memory.h"
#include "util/base/digit.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/pgscr.h"
#include "util/base/prfrm.h"
#include "util/base/tstcor.h"
#include "util/base/vecops.h"
#include "util/basis/basisset.h"
#include "util/basis/nobasis.h"
#include "util/basis/rdwrb.h"
#include "util/dft/caldft.h"
#include "util/fock/fofclo.h"
#include "util/fock/prsmsu.h"
#include "util/fock/rfmem.h"
#include "util/intfile/intfile.h"
#include "util/ints/cvbas.h"
#include "util/ints/eristo.h"
#include "util/job/chainx.h"
#include "util/linalg/linalg.h"
#include "util/molecule/getnop.h"
#include "util/ndo/ndopar.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/scfunc.h"
#include "util/rwf/recio.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"
#include "util/scf/gesorb.h"
#include "util/scf/orbsym.h"
#include "util/symm/symm.h"

namespace mrv {

namespace {

// The NDO method of the one-electron step (link 302) that ran last before
// this SCF; "" when none computed NDO integrals.
std::string ndoscf() {
  std::vector<RouteEntry> r;
  int cur = 0;
  std::string name;
  if (!getrte(r, cur)) return name;
  for (int k = 0; k < cur - 1 && k < static_cast<int>(r.size()); ++k)
    if (r[k].link == 302) name = ndoname(digit(r[k].iop[l302::NDO - 1], 5));
  return name;
}

// The integral file of a conventional SCF: integrals below I2Cut are left
// out (the direct build screens its quartets at the same level), and a
// buffer holds I2NWIIB integers (21845 regular entries, 256 KiB).
constexpr real8 I2Cut = 1.0e-12;
constexpr int4 I2NWIIB = 65536;

// A record the SCF starts from, which an earlier link of the road (From)
// leaves on the read-write file: missing when a road of links given by
// hand leaves that link out or runs it after the SCF.
void need(int4 rec, const char* what, const char* from) {
  if (itqry(rec) <= 0)
    mrverr(std::string("The read-write file holds no ") + what + " for the SCF: it comes from " + from +
           ", which runs before the SCF (link 502), and this road of links (Links=) leaves that link out or runs it "
           "after the SCF, or the file is damaged.");
}

// The job switches the options depend on.
SCFSw scfsw() {
  SCFSw s;
  ilsw(2, 1, s.Sw1);
  ilsw(2, 22, s.Sw22);
  ilsw(2, 26, s.Sw26);
  ilsw(2, 4, s.Sw4);
  return s;
}

// Ends the link with the refusal of the options when it belongs to one of
// the options IOps (the place of their check in the link).
void refuse(const SCFOpt& O, std::initializer_list<int4> IOps) {
  for (int4 k : IOps)
    if (O.ErrIOp == k) mrverr(O.Err);
}

// The sizes of the cycle; the options stay in the SCFOpt the cycle is
// handed.
CycArg cycarg(int4 N, int4 M, int4 NAE, int4 NBE, int4 IPurD, int4 IPurF) {
  CycArg a;
  a.N = N;
  a.M = M;
  a.NAE = NAE;
  a.NBE = NBE;
  a.IPurD = IPurD;
  a.IPurF = IPurF;
  return a;
}

// The wavefunction and the criteria, at the top of the SCF's log; Shell:
// the molecule has as many alpha as beta electrons.
void prcrit(const SCFOpt& O, bool Shell) {
  if (ipsave(0) == 0 || O.IPrint > 0) {
    std::printf("%s\n", O.Closed ? " Closed shell SCF:"
                        : O.RO   ? " Restricted open shell SCF:"
                                 : " UHF open shell SCF:");
    // "Open shell" names the unrestricted form, not the molecule.
    if (!O.Closed && !O.RO && Shell)
      std::printf(" The molecule is a closed shell, computed with unrestricted orbitals: its alpha and beta orbitals "
                  "may differ.\n");
  }
  if (ipsave(0) >= 2 && O.IPrint <= 0) return;
  if (O.MaxRule == -1) {
    std::printf(" Requested convergence on MAX density matrix=%s within%4d cycles.\n", fmtD(O.CrMax, 8, 2, 1).c_str(),
                O.MaxCyc);
  } else {
    std::printf(" Requested convergence on RMS density matrix=%s within%4d cycles.\n", fmtD(O.CrRMS, 8, 2, 1).c_str(),
                O.MaxCyc);
    if (O.MaxRule != -2)
      std::printf(" Requested convergence on MAX density matrix=%s.\n", fmtD(O.CrMax, 8, 2, 1).c_str());
  }
  if (O.CrE != 0.0) std::printf(" Requested convergence on             energy=%s.\n", fmtD(O.CrE, 8, 2, 1).c_str());
  if (O.VShift != 0)
    std::printf(" Virtual orbitals will be shifted by %s hartree.\n", fmtF(O.VShift / 1000.0, 7, 3).c_str());
}

// The reduced-accuracy criterion of the accuracy mode the molecule left
// (the options refused any mode but 1 to 5); variable accuracy (mode 2)
// makes IOp(39) 4 when it is 0.
void accmod(SCFOpt& O) {
  switch (O.IAcc) {
    case 1:
      O.CrRed = O.CrRMS / 100.0;
      break;
    case 2:
      O.CrRed = O.CrRMS;
      if (O.DIISCtl == 0) O.DIISCtl = 4;
      break;
    case 3:
    case 5:
      O.CrRed = O.CrRMS;
      break;
    case 4:
      O.CrRed = 1.0e-5;
      break;
    default:
      break;
  }
}

// A closed-shell Kohn-Sham SCF keeps one Raffenetti form, holding its
// functional's share of exchange (none for a pure functional), when its
// integrals go to memory: the Fock matrix is that form's product alone, as
// for Hartree-Fock.  Forms copied to file 610 for later links stay the
// Hartree-Fock ones (both).
bool ksone(const SCFOpt& O) { return !O.Fun.Ids.empty() && O.Closed && !O.RComp && O.IntKeep == 0 && O.NSave <= 0; }

// Whether the canonical in-memory store is kept over the N functions of
// the basis as used rather than the NB6 Cartesian components (rfmmake's
// Pure): where the basis has pure d or f functions and the forms are read
// only by the builds on the SCF's processes (rfmfock), as for apart rows
// (memint).  It holds (N/NB6)**4 of the words (0.6 for cc-pVTZ), so the
// fill writes, the forms and every product read that much less, and a
// store that would not fit over the components may fit over the functions.
// The forms printed (IOp(33) > 5) or copied to file 610 for later links
// (IOp(19) tens digit 1 or 2), and a functional's two forms read in this
// process, stay over the components, as link 914 and the JK service read
// them.
bool purmem(const SCFOpt& O, int4 N, int4 NB6) {
  return N < NB6 && O.NSave <= 0 && (O.Fun.Ids.empty() || ksone(O)) && O.IPrint <= 5 && O.IntKeep != 1 &&
         O.IntKeep != 2 && !prnetuse();
}

// The inputs of the work-array layout and of the storage choice.
SCFLayIn layin(const SCFOpt& O, int4 N, int4 M, int4 NB6, int4 NAE) {
  return {.N = N,
          .NB6 = NB6,
          .NAE = NAE,
          .TwoForms = (!O.Closed || O.IntKeep == 2 || (!O.Fun.Ids.empty() && !ksone(O))) && O.NSave <= 0,
          .CycWork = cycwrk(N, M, O.Closed ? 0 : 1)};
}

// The skeleton of the integrals under the molecule's symmetry for the
// builds from memory (rfmmake's Sym), from the operations of its orbital
// symmetry (defsym; none with NoSymm).  Only for a molecule exactly
// symmetric (the shells' centres images of each other to the rounding,
// symext, as link 101 makes them): the skeleton stands for the integrals
// of every quartet it leaves out, and a geometry symmetric only to 1e-10
// bohr moves the energy by 1e-8 hartree.  The densities are tested
// against them more tightly than the cycle's own check of their symmetry
// (1.0D-7), since a density without the symmetry must not be built from
// the skeleton; one that passes is built as its mean over the operations
// (fskel).
constexpr real8 SymDens = 1.0e-8;  // the densities' largest change under an operation
std::optional<SkelSym> fillsym(const CycArg& A) {
  auto os = std::make_shared<OrbSym>();
  if (!defsym(*os) || !rdmap(*os)) return std::nullopt;
  SkelSym s;
  s.Fill = erisym(A.IPurD, A.IPurF, os->NOp, os->Rot.data(), os->Cen, symext(Mol.NAtoms, os->Cen, &Mol.C[0][0]));
  if (s.Fill.NOp < 2) return std::nullopt;
  s.Inv = [os](const real8* PA, const real8* PB) {
    std::vector<const real8*> p{PA};
    if (PB != nullptr) p.push_back(PB);
    return pchek4(*os, p, SymDens);
  };
  s.Img = [os](int K, bool Back, const real8* P, real8* Q) { symimg(*os, K, Back, P, Q); };
  return s;
}

// Whether the integrals this SCF keeps in memory may be made as their
// skeleton under symmetry: Hartree-Fock's, read only by the builds on its
// processes.  Not for a functional, whose grid has no symmetry of its own
// (its densities would lack the symmetry by the grid's noise); nor with a
// solvent, whose cavity's points need not have it; nor where the
// integrals are printed, kept on file (skelok) or handed to the integral
// file (memint's Raw).
bool skelok(const SCFOpt& O) {
  return O.Fun.Ids.empty() && O.ISolv == 0 && O.IPrint <= 5 && O.IntKeep != 1 && O.IntKeep != 2 && O.NSave == 0 &&
         !prnetuse();
}

// Whether a link of the job step's route reads the integral file after the
// SCF: the transformation (802), the MP2 density (901), the excited states
// (914) and their second derivatives (1014).  They read every integral,
// so the SCF leaves them the whole integrals; each of them would end the
// link on a file of the skeleton rather than read it (i2skel).
bool i2later() {
  return rtehas([](const RouteEntry& e) { return e.link == 802 || e.link == 901 || e.link == 914 || e.link == 1014; });
}

// The integrals into memory (storage methods 3 and 4), once: computed over
// the Cartesian components and arranged in their Raffenetti forms at IR1
// and IR2 of the work array X.  The in-memory build is exact, so the
// accuracy modes have nothing to reduce, and incremental formation stays
// only when asked for.  With IOp(19) tens digit 1 or 2 the canonical forms
// are copied to file 610 for the later links (the stability analysis reads
// them back).
// Sym: the skeleton under symmetry (fillsym) for which the storage was
// sized (SCFLayIn's NSkel), made when the storage is canonical in memory;
// returns whether it was.
bool memint(SCFOpt& O, const SCFLayIn& Li, const SCFLay& Lay, long NInMem, real8* X, CycArg& A,
            const SkelSym* Sym, const RfmRaw* Raw = nullptr) {
  real8* r1 = X + Lay.IR1 - 1;
  real8* r2 = X + Lay.IR2 - 1;
  A.R1 = r1;
  A.R2 = r2;
  const real8 cut = (O.SPCut && O.IAcc == 2) ? O.CrRMS / 100.0 : 0.0;
  O.IAcc = 1;
  O.CrRed = O.CrRMS / 100.0;
  if (!O.IncMem) O.Incr = false;
  if (O.NSave != 0) return false;
  const int4 nform = Li.TwoForms ? 2 : 1;
  // Computed on the job's processes, which stay for the cycles' Fock
  // builds from them (rfmfock) until the SCF ends.
  A.RXFac = ksone(O) ? O.Fun.ExxFrac : 1.0;
  // Hartree-Fock reads the forms only through the builds on the processes
  // (rfmfock), unless they are printed or kept on file: each process may
  // then keep its rows in memory of its own.  So does closed-shell
  // Kohn-Sham with the one form that holds its share of exchange (ksone);
  // the others build J and K apart from both forms in this process.
  const bool apart = (O.Fun.Ids.empty() || ksone(O)) && A.ISto == 3 && O.IPrint <= 5 && O.IntKeep != 1 &&
                     O.IntKeep != 2;
  // Over the functions where the storage choice sized the store so (purmem).
  const bool pure = A.ISto == 3 && Li.NSto > 0 && Li.NSto < Li.NB6;
  if (pure && ipsave(0) <= 1)
    std::printf(" The integrals in memory are over the%5d basis functions, not the%5d Cartesian components.\n", Li.NSto,
                Li.NB6);
  // Hartree-Fock's integrals read only by the builds on the processes are
  // made as the skeleton under the molecule's symmetry where it has one:
  // about a share 1/NOp of them computed (docs/conventions.md).
  const SkelSym* sym = A.ISto == 3 ? Sym : nullptr;
  if (sym != nullptr && (!apart || Raw || !skelok(O)))
    mrverr("Logic error in memint: the store was sized for the skeleton of the integrals.");
  // On one process the fill writes every word of the forms: their pages
  // made present at once, huge where the system gives them, as the rows
  // kept apart on several processes are (on several, each process's own
  // writes map its share).  The skeleton's store is made present by
  // rfmmake.
  if (shmproc(r1) == 1 && !sym) {
    pgfill(r1, NInMem, true);
    if (nform == 2) pgfill(r2, NInMem, true);
  }
  rfmmake(shmproc(r1), A.IPurD, A.IPurF, cut, A.ISto == 4 ? 2 : -2, nform, r1, r2, A.RXFac, Raw, apart, pure, sym);
  if (O.IPrint > 5 && A.ISto == 3) {
    const int4 tt = Li.NB6 * (Li.NB6 + 1) / 2;
    ltouts(6, "Raffenetti 1 integrals:", 0, tt, r1, 1);
    if (nform == 2) ltouts(6, "Raffenetti 2 integrals:", 0, tt, r2, 1);
  }
  if ((O.IntKeep == 1 || O.IntKeep == 2) && A.ISto == 3) {
    const int4 rec = filnum(IRwR1, Munit(13));
    conddf(rec, wlen(nform) * NInMem);
    putblk(rec, NInMem, 1, r1);
    if (nform == 2) putblk(rec, NInMem, 1, r2, NInMem);
  }
  return sym != nullptr;
}

// The records of the cycle from those of the guess: a guess of one set of
// orbitals (528 the total density, no 530) serves an unrestricted SCF as
// well, with half the density for each spin; the orbital energies for both
// spins, the beta orbitals, and the records the cycle writes.  With one set
// of matrices (RComp) there is no beta density or Fock matrix: 530 and 538
// are neither defined nor written, so that neither can hold a density or
// Fock matrix of another cycle (half the guess density) after the link.
void cycrec(bool Closed, bool RComp, int4 N, int4 M) {
  const wlen ntt = ntri(N);
  std::vector<real8> buf(std::max<wlen>(ntt, 2 * wlen(M)));
  if (Closed || itqry(IRwPB) <= 0) {
    gettri(IRwPA, N, buf.data());
    ascale(ntt, 0.5, buf.data(), buf.data());
    puttri(IRwPA, N, buf.data());
    if (!RComp) {
      conddf(IRwPB, ntt);
      puttri(IRwPB, N, buf.data());
    }
  }
  if (Closed || itqry(IRwEig) < 2 * wlen(M)) {
    getblk(IRwEig, M, 1, buf.data());
    conddf(IRwEig, 2 * wlen(M));
    putblk(IRwEig, M, 1, buf.data());
    putblk(IRwEig, M, 1, buf.data(), M);
  }
  if (itqry(IRwCB) <= 0) {
    std::vector<real8> c(wlen(N) * M);
    getblk(IRwCA, N, M, c.data());
    putblk(IRwCB, N, M, c.data());
  }
  conddf(IRwCB, wlen(N) * M);
  for (int4 rec : {IRwPT, IRwPS, IRwFA}) conddf(rec, ntt);
  if (!RComp) conddf(IRwFB, ntt);
  if (!Closed) conddf(IRwSAB, wlen(M) * M);
}

// The orthogonalising vectors for DIIS and the occupied-space
// diagonaliser (IOp(16) = 2, twice the room) in a scratch file of their
// own (0 when not needed): those of file 685, or formed from the overlap.
int4 orthx(const SCFOpt& O, int4 N, int4 M) {
  if (!(O.DIIS || O.DiagCh == 2) || O.UnitS) return 0;
  const wlen nsq = wlen(N) * N;
  const int4 irwx = igetrw((O.DiagCh == 2 ? 2 : 1) * nsq, 0);
  std::vector<real8> xv(nsq, 0.0);
  if (itqry(IRwX) > 0) {
    getblk(IRwX, N, M, xv.data());
  } else {
    const std::vector<real8> s = gettri(IRwS, N);
    if (formv(N, M, 0.0, s.data(), xv.data()) != M) mrverr("The SCF cannot form the orthogonalising vectors.");
  }
  putblk(irwx, N, N, xv.data());
  return irwx;
}

// The orbitals of the guess of the superposed atoms from their density
// (523, link 401's), written to the guess records as link 401 writes them
// (SadOrb) and 523 emptied.  The Fock matrix of the density comes from the
// integrals in memory when they are the Cartesian Hartree-Fock forms this
// SCF has just computed (a product over memory in place of a direct build);
// otherwise from a direct build over the free memory after the layout and
// the integral file's buffers (LBuf words), as link 401 would have made it.
// Two spin sets as link 401 chooses them: switch 1 as the job set it, or
// unequal electron counts.
void sadorb(const SCFOpt& O, const CycArg& A, const SCFSw& Sw, const SCFLay& Lay, long LBuf, real8* X, long MDV) {
  const int4 n = A.N;
  tstcor(Lay.IEnd + LBuf, MDV, SCFStep);
  std::vector<real8> p(ntri(n));
  gettri(IRwGesP, n, p.data());
  JkReq q;
  q.IPurD = A.IPurD;
  q.IPurF = A.IPurF;
  q.X = X + Lay.IEnd + LBuf;
  q.MDV = MDV - Lay.IEnd - LBuf;
  if (A.ISto >= 3 && A.CartMem && O.NSave == 0 && A.RXFac == 1.0 && A.R1 != nullptr) {
    q.Way = JkWay::InMem;
    q.IForm = A.ISto == 4 ? 2 : -2;
    q.Cart = true;
    q.R1 = A.R1;
    q.R2 = A.R2;
    q.RXFac = A.RXFac;
    q.NProc = 1;
  }
  SadOrb(n, A.M, A.NAE, A.NBE, Sw.Sw1 != 0 || A.NAE != A.NBE, p.data(), q);
  conddf(IRwGesP, 0);
}

// How the Fock matrices are formed: incremental formation and the
// integral accuracy.
void prfock(const SCFOpt& O) {
  if (O.Incr && ipsave(0) == 0) std::printf(" Fock matrices will be formed incrementally for%4d cycles.\n", O.Period);
  switch (O.IAcc) {
    case 2:
      std::printf(" Variable integral accuracy in use.\n");
      break;
    case 3:
      std::printf(" Integral accuracy reduced to%s until final iterations.\n", fmtD(O.CrRed, 8, 1, 1).c_str());
      break;
    case 4:
      std::printf(" Integral accuracy reduced to%s until final iterations.\n", fmtD(1.0e-5, 8, 1, 1).c_str());
      break;
    case 5:
      std::printf(" Integral accuracy reduced to%s until last iteration.\n", fmtD(O.CrRed, 8, 1, 1).c_str());
      break;
    default:
      break;
  }
}

// The method of the result line: the wavefunction's letters and HF or the
// functional.
std::string scflab(const SCFOpt& O, bool Dft) {
  return std::string(O.Closed ? "R" : O.RO ? "RO" : "U") + (Dft ? O.Fun.Name : "HF");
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
  // The processes of the in-memory integrals end with the SCF, however it
  // ends: an error end unwinds through here before the link stops (which
  // runs no destructors of its own).
  struct RfmEnd {
    ~RfmEnd() {
      rfmend(std::uncaught_exceptions() == 0);
      erisend();
    }
  } rfmguard;
  const int4 n = Mol.NBasis, m = Mol.NBsUse, nae = Mol.NAE, nbe = Mol.NBE;
  if (n <= 0 || m <= 0 || m > n) nobasis();
  if (nae > m || nbe > m) mrverr("The SCF has more electrons of one spin than orbitals.");
  rdwrb(3, 0);
  // A basis without Gaussian shells (the NDO methods) counts its functions
  // as their own components.
  const int4 nb6 = B.NShell == 0 ? n : getnb6();
  int4 ipurd = 0, ipurf = 0;
  ilsw(2, 2, ipurd);
  ilsw(2, 16, ipurf);
  const SCFSw sw = scfsw();
  SCFOpt o = scfopt(IOp, sw);
  // The grid values of the density functionals and of the SCI-PCM cavity
  // are made for shells up to f.
  if (!o.Fun.Ids.empty()) nogshl("The density-functional quadrature");
  if (o.Sci) nogshl("The SCI-PCM reaction field");
  refuse(o, {6});
  refuse(o, {8});
  // Link 101 sets switch 1 from the multiplicity after the route has set
  // switch 22, so a restricted open shell arrives with switch 1 set: it is
  // cleared and switch 22 set so that the later links find the pair the
  // switch table gives (switch 1 = 0, switch 22 = 1).
  if (o.RO && (sw.Sw1 != 0 || sw.Sw22 != 1)) {
    ilsw(1, 1, 0);
    ilsw(1, 22, 1);
  }
  // Switch 1 says what this SCF is, not what the multiplicity suggested:
  // an unrestricted SCF of a singlet (UHF, a U functional) leaves alpha and
  // beta orbitals of their own, which the links after it (excited states,
  // stability, the correlated methods) must take as an open shell.
  if (!o.Closed && !o.RO && sw.Sw1 == 0) ilsw(1, 1, 1);
  if (!o.Closed && nae < nbe) mrverr("The SCF needs at least as many alpha as beta electrons.");
  if (o.PrtDir) std::printf(" A Direct SCF calculation will be performed.\n");
  refuse(o, {5});
  ilsw(1, 4, 0);
  // Orbital symmetry in the cycle: on request (IOp(15)), or when the
  // molecule's operations reach the Fock and density routines (never in
  // this build: getnop gives one operation, the integrals are made
  // without symmetry).
  int4 nop1 = 0, nop2 = 0;
  getnop(nop1, nop2);
  const bool orbsym = o.OrbSym == 1 || (o.OrbSym == 0 && nop2 > 1);

  // Molecule-dependent defaults, the criteria.
  CycArg a = cycarg(n, m, nae, nbe, ipurd, ipurf);
  const bool dft = !o.Fun.Ids.empty();
  MolDef(Mol.NAtoms, Mol.IAn, Mol.AtmChg, o.FldUp, sw.Sw4, o.IDIIS - 3, B.NShell, B.ShellN.data(), B.ShellA.data(),
         B.EXX.data(), o.ISolv, o.IAcc, o.SPCut, o.VShift);
  if (o.SPCut) std::printf(" Warning!  Cutoffs for single-point calculations used.\n");
  refuse(o, {41});
  for (int4 k : DFTIOps) refuse(o, {k});
  refuse(o, {49});
  if (o.DIIS && ipsave(0) == 0) std::printf(" Using DIIS extrapolation.\n");
  prcrit(o, nae == nbe);
  if (!o.Fun.Ids.empty() && (ipsave(0) == 0 || o.IPrint > 0)) std::fputs(dftset(o.Fun, o.Grid).c_str(), stdout);
  refuse(o, {38});
  accmod(o);
  if (o.UnitS) std::printf(" Overlap will be assumed to be unity.\n");

  // The records the SCF starts from.
  const char* basis = "the basis set-up (link 301; link 302 with an NDO method)";
  const char* oneint = "the one-electron integrals (link 302)";
  const char* guess = "the initial guess (link 401)";
  need(IRwEn, "energy record with the nuclear repulsion", basis);
  if (!o.UnitS) need(IRwS, "overlap matrix", oneint);
  need(IRwH, "core Hamiltonian", oneint);
  need(IRwT, "kinetic-energy matrix", oneint);
  // The guess of the superposed atoms may have left its orbitals to be
  // made here (523), once the integrals are where this SCF keeps them.
  const bool sadhere = itqry(IRwGesP) > 0;
  if (sadhere && itqry(IRwGesP) < ntri(n)) mrverr("The superposed atomic density (file 523) is too short.");
  if (!sadhere) {
    need(IRwEig, "orbital energies of the initial guess", guess);
    need(IRwCA, "orbitals of the initial guess", guess);
    need(IRwPA, "density of the initial guess", guess);
  }
  need(IRwIBF, "integral-file description", basis);

  // Conventional SCF: the integrals computed once, onto the integral file,
  // before the storage is chosen (the layout takes the file's buffers).
  // A basis without Gaussian shells (the semi-empirical methods, whose
  // integrals link 302 made) has its integrals on the file already.
  IBFRec ibf{};
  const bool ownints = B.NShell == 0;
  SCFLayIn li = layin(o, n, m, nb6, nae);
  if (purmem(o, n, nb6)) li.NSto = n;
  li.MemConv = !ownints && !dft && o.NSave <= 0 && IStoF == 0;
  // Where the default request will keep the integrals in memory in
  // canonical form (the functions being the Cartesian components, the
  // storage's cutoff the file's), they are computed there once and the
  // file is written from them (filemem) instead of being computed for it
  // first.  The choice is made before the file exists, on the count of
  // unique integrals before any is left out: more than its two buffers
  // hold.  A file that turns out to fit two buffers (widely spread
  // molecules) then leaves the integrals in memory as they are, where the
  // file would have been read into memory once.
  // A conventional SCF writes the skeleton of the integrals under the
  // molecule's symmetry to the file (a share about 1/NOp of them, /IBF/
  // word 30 = 1), which its Fock builds from the file make whole, where
  // IOp(17) leaves integral symmetry to the SCF or asks for symmetrised
  // Fock matrices, as it does for the integrals it keeps in memory (skelok),
  // and where no later link of the route reads the file (i2later).  The
  // skeleton is then computed twice, for the file and for memory (about
  // 2/NOp of the integrals), and the cycles build from the skeleton's
  // store, rather than every integral computed once into memory and the
  // file written from them (filemem): that store is whole, as the file of
  // the later links must be, so only without the skeleton.
  const bool symreq = o.JSym2E == 1 || o.JSym2E == 3;
  std::optional<SkelSym> i2sym;
  if (!o.Direct && !ownints && symreq && skelok(o) && !i2later()) i2sym = fillsym(a);
  bool filemem = false;
  if (!i2sym && li.MemConv && !o.Direct && o.IntTyp == 0 && nb6 == n && !(o.SPCut && o.IAcc == 2)) {
    IBFRec cap{};
    cap(29) = I2NWIIB;
    cap(28) = 3;
    SCFLayIn lm = li;
    lm.NWIIB = I2NWIIB;
    lm.NBufF = 3;
    const long ncn = nreqcn(o, lm, scflay(o, lm));
    const long ntt = long(n) * (n + 1) / 2;
    filemem = ntt * (ntt + 1) / 2 > 2L * i2cap(cap) && ncn > 0 &&
              ncn + lm.CycWork + 2 * intowp(I2NWIIB) <= mdv;
  }
  if (ownints && o.Direct)
    mrverr(
        "The basis has no Gaussian functions to compute integrals from: its two-electron integrals are on the "
        "integral file, which a direct SCF does not read (SCF=Conventional).");
  if (ownints) {
    const std::vector<int4> w = getint(IRwIBF, 30);
    std::copy(w.begin(), w.end(), ibf.data());
    if (ibf(29) <= 0 || ibf(2) != I2Reg)
      mrverr("The basis has no Gaussian functions and the integral file holds no two-electron integrals for it.");
  } else if (!o.Direct && !filemem) {
    wri2e(ipurd, ipurf, n, I2Cut, I2NWIIB, ibf, i2sym ? &i2sym->Fill : nullptr);
  }
  auto stored = [&ibf] {
    if (ipsave(0) == 0)
      std::printf(" Two-electron integrals stored:%12d integrals in%8d buffers.\n", ibf(26), ibf(24));
  };
  if (!o.Direct && !filemem) stored();
  if (i2sym && ipsave(0) == 0)
    std::printf(" The integral file holds their skeleton under the%3d operations of the molecule's symmetry.\n",
                i2sym->Fill.NOp);

  // Two-electron integral symmetry: used as IOp(17) says only when the
  // integrals come with symmetry data (/IBF/ word 30: the file of the
  // skeleton this SCF has just written).  A file this SCF writes from
  // memory (below) carries none.
  const IntSym isym = intsym(filemem ? 0 : getint(IRwIBF, 30)[29], o.JSym2E);
  if (isym.Line.empty()) mrverr("Illegal value of JSym2E in UHFOpn.");
  // The integrals this SCF keeps in memory may be made under the
  // molecule's symmetry (memint) where IOp(17) leaves it to the SCF or asks
  // for symmetrised Fock matrices; the line follows the choice.  Every
  // build from a file of the skeleton symmetrises its Fock matrices.
  const bool symok = symreq && (isym.JSym2E == 0 || i2sym);
  bool symused = i2sym.has_value();

  // Work array and integral storage.
  li.NWIIB = filemem ? I2NWIIB : ibf(29);
  li.NBufF = filemem ? 3 : ibf(24);
  SCFLay lay = scflay(o, li);
  if (o.IPrint > 0) prlay(lay, n);
  if (o.NSave == -2) o.NSave = static_cast<int4>(std::max(0L, mdv - lay.IMin));
  long ninmem = 0;
  // The storage choice sees the options as they are, or, for a forced
  // method, a direct SCF for every method but the square form.
  SCFOpt os = o;
  int4 ityp = o.IntTyp;
  if (IStoF != 0) {
    ityp = IStoF;
    os.Direct = IStoF != 4;
  }
  // The skeleton under symmetry where the integrals may be computed into
  // memory (memint) and read only by the builds on the processes: the
  // storage is sized for the rows that hold something in it (rfmslen).
  std::optional<SkelSym> skel;
  if (symok && !filemem && (o.Direct || ityp == 0) && skelok(o)) skel = i2sym ? i2sym : fillsym(a);
  if (skel) li.NSkel = rfmslen(ipurd, ipurf, li.NSto > 0 && li.NSto < nb6, skel->Fill);
  const long inmem = nreqcn(os, li, lay);  // words of the integrals in memory with the areas before them
  // Kohn-Sham: a conventional SCF forms the Coulomb matrix from the file
  // (which holds no share of exact exchange, and no second set for RComp);
  // a direct one of a closed shell keeps the integrals in memory as
  // Hartree-Fock does (one form with the functional's share of exchange);
  // an open shell's only when asked to (IOp(19) 3 or 4: both Raffenetti
  // forms, J and K apart, twice the memory), and otherwise recomputes them.
  if (dft && !o.Direct && o.Fun.ExxFrac != 0.0) mrverr("No mixed DFT and HF with conventional SCF.");
  if (dft && !o.Direct && o.RComp) mrverr("DFT Conv and RComp.");
  if (dft && o.Direct && ityp != 3 && ityp != 4 && !ksone(o)) ityp = 1;
  a.ISto = intsto(os, li, lay, ityp, mdv, ninmem);
  // The working memory the integrals take, or why they are recomputed.
  if (ipsave(0) <= 1 && a.ISto == 3)
    std::printf(" Integrals kept in memory: they take%12ld words (%s) of the%12ld words (%s) at hand.\n", inmem,
                memsize(inmem, true).c_str(), mdv, memsize(mdv, true).c_str());
  else if (ipsave(0) <= 1 && a.ISto == 1 && inmem > 0 && ityp <= 0 && os.Direct)
    std::printf(
        " Integrals recomputed in every cycle: in memory they would take%12ld words (%s), more than the%12ld"
        " words (%s) at hand.\n",
        inmem + li.CycWork, memsize(inmem + li.CycWork, true).c_str(), mdv, memsize(mdv, true).c_str());
  // The memory layout's words are the link's bookkeeping: from print
  // level 1 (the line above says what the integrals take).
  if (ipsave(0) == 0 && o.IPrint > 0) {
    const long mdvb = mdv - lay.IBuf2E + 1;
    std::printf(" IEnd=%10ld IEndB=%10ld NGot=%10ld MDV=%10ld\n LenX=%10ld\n", lay.IEnd, lay.IEndB, mdv, mdvb,
                mdvb - 2 * intowp(lay.NWIIB));
  }
  if (!o.Direct && a.ISto >= 3 && o.NSave > 0)
    mrverr("A count of integrals to keep in memory (IOp(52)) needs a direct SCF.");
  // A conventional SCF that chose to keep its integrals in memory (the
  // default request) computes them there as a direct one does, faster than
  // reading the file it has just written back; the file stays for the
  // later links.
  a.CartMem = o.Direct || (a.ISto == 3 && ityp == 0);
  if (filemem && a.ISto == 3 && a.CartMem) {
    // The integral file from them: by this process, or, where each
    // process keeps its rows apart, by each from its own rows in the
    // buffers this process would have made.
    RfmRaw raw;
    std::array<real8, 3> plan{};
    raw.Rows = [&](const RfmRow& Row) {
      wri2c(n, I2Cut, I2NWIIB, Row, ibf);
      stored();
    };
    raw.Count = [&](int C0, int C1, const real8* R) { return wri2cn(C0, C1, I2Cut, R); };
    raw.Plan = [&](long Total, real8* Plan) {
      wri2co(n, I2NWIIB, Total, ibf, Plan);
      std::copy(Plan, Plan + plan.size(), plan.begin());
    };
    raw.Put = [&](int C0, int C1, const real8* R, long Before, long Mine, const real8* Plan, real8* Out) {
      wri2cp(I2NWIIB, I2Cut, C0, C1, R, Before, Mine, Plan, Out);
    };
    raw.End = [&](const std::vector<long>& Before, const std::vector<long>& Mine,
                  const std::vector<const real8*>& Out) {
      wri2ce(I2NWIIB, plan.data(), Before, Mine, Out, ibf);
      stored();
    };
    raw.NPlan = long(plan.size());
    raw.NOut = wri2cw(I2NWIIB);
    memint(o, li, lay, ninmem, X, a, nullptr, &raw);
  } else {
    if (filemem) {
      // (Not reached: the storage was chosen as foreseen.)
      wri2e(ipurd, ipurf, n, I2Cut, I2NWIIB, ibf);
      stored();
    }
    if (a.ISto >= 3 && a.CartMem && memint(o, li, lay, ninmem, X, a, skel ? &*skel : nullptr)) symused = true;
  }
  if (ipsave(0) == 0)
    std::printf("%s\n", symused ? " Two-electron integral symmetry used by symmetrizing Fock matrices."
                                 : isym.Line.c_str());

  if (sadhere) sadorb(o, a, sw, lay, o.Direct ? 0 : 2 * intowp(ibf(29)), X, mdv);

  // Records of the cycle.
  cycrec(o.Closed, o.RComp, n, m);
  const wlen ntt = ntri(n);
  a.IRwExP = igetrz(2 * ntt, 0);
  a.IRwExA = igetrz(2 * ntt, 0);
  a.IRwExB = igetrz(2 * ntt, 0);
  a.IRwX = orthx(o, n, m);
  if (orbsym) getsoc(o, a);
  prfock(o);
  refuse(o, {40, 74, 75, 76});

  // The pass.
  a.PA = X + lay.ID - 1;
  a.PB = X + lay.IDB - 1;
  a.FA = X + lay.IFA - 1;
  a.FB = X + lay.IFB - 1;
  a.H = X + lay.IV - 1;
  // The integral file's two buffers after the layout's end (storage
  // method 2 keeps the whole file in them after the first cycle).
  const long lbuf = o.Direct ? 0 : 2 * intowp(ibf(29));
  tstcor(lay.IEnd + lbuf, mdv, SCFStep);
  a.Ibf = &ibf;
  a.I2Sym = i2sym ? &*i2sym : nullptr;
  a.Buf2E = o.Direct ? nullptr : reinterpret_cast<int4*>(X + lay.IEnd);
  a.IRMode = a.ISto == 2 ? 1 : 0;
  a.Free = X + lay.IEnd + lbuf;
  a.LFree = mdv - lay.IEnd - lbuf;
  // Integrals recomputed by the SCF's own choice: the significant blocks
  // kept at the top of the free memory for the cycles, as many as fit
  // beside the cycle's work and the results of the Fock build's chunks.
  if (const double s0 = IStoF == 0 ? stothr(o, ityp, a.ISto, dft) : 0.0; s0 > 0.0 && !prnetuse()) {
    const CvBas& cb = cvbas(ipurd, ipurf);
    const long want = erisln(cb, s0);
    const long np = jobnproc();
    const long room = a.LFree - li.CycWork - (prchunks(static_cast<int>(np)) + np + 8) * (4 * ntt + 64) -
                      8 * static_cast<long>(nb6) * nb6;
    const long keep = std::max(std::min(want, room), 0L);
    real8* const kept = X + mdv - keep;
    const long got = room > 0 ? erisreg(cb, kept, keep, s0) : 0;
    if (got > 0) {
      a.LFree -= keep;
      // The first build fills every kept unit: on one process its pages are
      // made present at once, huge where the system gives them (as the
      // canonical store's, memint).
      if (shmproc(kept) == 1) pgfill(kept, got, true);
      if (ipsave(0) <= 1)
        std::printf(" Significant integrals kept in memory after their first build:%12ld words (%s) of%12ld.\n",
                    got, memsize(got, true).c_str(), want);
    }
  }
  if (!a.CartMem && a.ISto >= 3) {
    // The file into memory once as the Raffenetti forms of the n functions.
    a.R1 = X + lay.IR1 - 1;
    a.R2 = X + lay.IR2 - 1;
    lodraf(a.ISto == 4 ? 2 : -2, li.TwoForms ? 2 : 1, ibf, a.Buf2E, n, X + lay.IR1 - 1, X + lay.IR2 - 1);
  }
  SciStep sci{.Eps = o.SciEps, .Iso = o.SciIso, .IRead = o.SciRead ? 1 : 0, .Mem = o.SciMem};
  // The quadrature's processes live over the cycles.
  std::optional<CalDKeep> xckeep;
  if (dft) xckeep.emplace();
  if (o.Sci && o.SciGas) {
    // The gas-phase SCF first (the reaction field's code is handed on in
    // the last pass alone), then the SCF in the solvent from its orbitals
    // in full accuracy.
    SCFOpt og = o;
    og.Sci = false;
    og.FldUp = 0;
    CycOpn(og, a);
    // A gas phase that did not converge gives no solvation energy, which
    // is what the job asked for: the job ends on that pass as on a failed
    // SCF (its records and the advice), unless told to go on.
    sci.GasUnc = scfunc();
    sci.GasDone = !sci.GasUnc || o.GoOn == 1;
    real8 e501[47];
    getblk(IRwEn, 47, 1, e501);
    sci.EGas = a.E + e501[40];
    sci.GasCyc = a.NCyc;
    gasend(sci, o.GoOn == 1);
    if (sci.GasUnc && o.GoOn != 1) {
      xckeep.reset();
      UHFRes(og, a, scflab(o, dft), B.NShell == 0 ? ndoscf() : "");
    }
    if (sci.GasUnc) setunc();
    o.IAcc = 1;
    o.CrRed = o.CrRMS / 100.0;
  }
  if (o.Sci) a.Sci = &sci;
  CycOpn(o, a);
  xckeep.reset();

  UHFRes(o, a, scflab(o, dft), B.NShell == 0 ? ndoscf() : "");
  if (o.Sci) {
    real8 e501[47];
    getblk(IRwEn, 47, 1, e501);
    sciend(sci, e501[31]);
  }
  for (int4 f : {a.IRwExP, a.IRwExA, a.IRwExB, a.IRwX, a.IRwSOC}) freerw(f);
}

}  // namespace mrv
