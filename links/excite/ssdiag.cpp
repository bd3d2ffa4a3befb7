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
#include "cismo.h"
#include "cismp2.h"
#include "cisprt.h"
#include "cisrel.h"
#include "cisrst.h"
#include "cissep.h"
#include "dagdft.h"
#include "dgaabb.h"
#include "dgabab.h"
#include "dgfull.h"
#include "excopt.h"
#include "lassw.h"
#include "mkcigs.h"
#include "morvane/basis.h"
#include "morvane/iops/l914.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "ststor.h"
#include "sys/memory.h"
#include "tddft.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/basis/basisset.h"
#include "util/basis/rdwrb.h"
#include "util/fock/jkfill.h"
#include "util/fock/prmraf.h"
#include "util/fock/regraf.h"
#include "util/fock/rfmem.h"
#include "util/ints/erican.h"
#include "util/base/prfrm.h"
#include "util/dft/getdft.h"
#include "util/input/ffread.h"
#include "util/ints/cvbas.h"
#include "util/ints/d2walk.h"
#include "util/job/chainx.h"
#include "util/molecule/getnop.h"
#include "util/molecule/phycon.h"
#include "util/print/tstamp.h"
#include "util/rwf/chkpnt.h"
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

namespace {

// What the phases of one run of the link share: the options, the reference,
// the orbital window, the state counts, the memory plan and the solver
// settings.  It lives for one call of SSDiag; the solver arguments keep
// pointers to its members, so it is never copied.
struct SSRun {
  SSRun() = default;
  SSRun(const SSRun&) = delete;
  SSRun& operator=(const SSRun&) = delete;

  real8* X = nullptr;          // the work array
  real8 evPerHartree = 0.0;    // excitation energy in eV per hartree
  real8 nmTimesHartree = 0.0;  // divided by an energy in hartree: the wavelength in nm
  int4 shellKind = 0;          // switch 1: 0 closed shell, 1 open shell
  XCFun functional;            // the Kohn-Sham reference's functional, empty for Hartree-Fock
  ExcOpt opt;                  // the decoded options
  std::array<int4, 50> bucketFiles{};
  CISFiles files;  // the scratch files the phases share

  // The excitation window.
  int4 symOps = 1;  // the symmetry operations the states are classified by
  int4 frozenOcc = 0, frozenVir = 0;
  OrbRec orb{};
  int4 occA = 0, virA = 0, occB = 0, virB = 0;
  long vecLength = 0;  // one stored <AA,BB> vector, alpha part then beta part
  long pairCount = 0;  // the excitations of the window

  // The states and the memory plan.
  long memWords = 0;                       // all of the working memory
  int4 nStates = 0;                        // the states asked for (negative: guess pairs from the input)
  int4 nRoots = 0;                         // the roots the solver seeks
  int4 subspaceMax = 0, maxDav = 0;        // the largest subspace asked for; the bound that sizes the bookkeeping
  int4 collapseIter = 0, rootDivisor = 1;  // from that iteration on, the roots sought are divided by this
  bool useDav = false;
  int4 spinSel = 0;     // 1 singlets (or an open shell's states), 3 triplets, 0 singlets and triplets together
  long stateSpace = 0;  // the states of the kind sought that the window holds
  std::string kindLabel;
  int4 guessPairs = 0;  // guess pairs read from the input
  long freeStart = 0, freeLen = 0;
  int4 restartMode = 0;
  int4 statesPerKind = 0;    // the states asked for of each spin kind
  bool moWay = false;        // the whole matrix from the MO integrals
  bool wholeMatrix = false;  // the whole matrix rather than the Davidson iteration

  // Orbital files and orbitals.
  int imoA = 0, imoB = 0;
  int4 windowOrbs = 0, nBasis = 0;
  std::vector<real8> coef, orbEnergy;

  // Restart and the results header of 635.
  CISHead head;
  int4 flipAB = 0, flipBA = 0;  // the spin-flip block modes after the restart's limits
  int4 restartCount = 0;

  // The integral route and the solvers' settings.
  MatArgs mat;
  int4 intMod = 1;
  CISOrb window;
  TDXC xc;
  DavSet dav;
  AABBArgs aabb;
  IBFRec ibf{};
  std::vector<std::array<int4, 3>> pairs;
  int4 nWant = 0;
  int4 rootSpin = -1;   // the spin of the requested root, from the report
  bool stable = false;  // the stability analysis found the wavefunction stable

  // The forms in memory of the products (ssProdForms): their words at the
  // top of the free memory (0: none held) and, on several processes, their
  // private mapping and processes.
  long formWords = 0;
  JkHeld forms;

  real8* freeMem() const { return X + freeStart - 1; }
};

// Restores the records, reads the reference kind and the functional,
// decodes the options and assigns the scratch files.
void ssStart(SSRun& r) {
  drum();
  // Excitation energies in eV per hartree; the second factor divided by an
  // energy in hartree gives the wavelength in nm.
  r.evPerHartree = PhyCon(PcHartree) * PhyCon(PcLight) / (10.0 * PhyCon(PcCharge));
  r.nmTimesHartree = 1.0e7 * PhyCon(PcLight) * PhyCon(PcPlanck) / PhyCon(PcHartree);
  int4 sw1 = 0, sw22 = 0;
  ilsw(2, 1, sw1);
  ilsw(2, 22, sw22);
  // A restricted open shell (switch 22) has no singles matrix of this form.
  if ((sw1 != 0 && sw1 != 1) || sw22 == 1) mrverr("Only RHF or UHF in CIS.");
  r.shellKind = sw1;
  // The functional of a Kohn-Sham reference (IOp(60), the SCF's code) and
  // its grid (IOp(61), 0 the default).
  if (IOp(l914::Functional) != 0) {
    if (IOp(l914::Functional) < 1 || IOp(l914::Functional) > 5)
      mrverr("Unrecognized density functional IOp(60)=" + std::to_string(IOp(l914::Functional)) + ".");
    r.functional = xcfun(DFTNames[IOp(l914::Functional) - 1]);
  }
  r.opt = excopt(IOp, IOp(l914::Functional) != 0, r.functional.ExxFrac);
  if (!r.opt.Err.empty()) mrverr(r.opt.Err);
  rdwrb(3, 0);
  if (B.NShell == 0)
    mrverr(
        "The basis set on the read-write file is empty: the file is damaged, or the route's method has no "
        "Gaussian basis functions (the NDO methods), which the excited states need.");
  if (r.opt.DFT) nogshl("The density-functional quadrature of TDDFT");
  r.files = CISFNr(r.shellKind, r.opt.DoStab, r.bucketFiles);
}

// The orbital window: its counts, the frozen orbitals and the size of the
// excitation space.
void ssWindow(SSRun& r) {
  int4 nop = 1;
  getnop(nop, r.symOps);
  iniorb(6, r.shellKind, 0, r.opt.IWind == 1 ? WinFC : WinAll, Mol.NAE, Mol.NBE, Mol.NBasis, Mol.NBsUse, r.frozenOcc,
         r.frozenVir);
  xread(IRwOrb, r.orb.data(), intowp(28));
  r.occA = r.orb(4), r.virA = r.orb(5), r.occB = r.orb(6), r.virB = r.orb(7);
  if (r.occA < 1 || r.virA < 1) mrverr("CIS needs occupied and virtual orbitals; the window has none of one kind.");
  r.vecLength = long(r.orb(9)) + r.orb(12);
  r.pairCount =
      long(r.occA - r.frozenOcc) * (r.virA - r.frozenVir) + long(r.occB - r.frozenOcc) * (r.virB - r.frozenVir);
}

// The memory, the numbers of states and roots, the layout of the work
// array and the choice between the whole matrix and the iteration.
void ssStates(SSRun& r) {
  const ExcOpt& o = r.opt;
  GetSCM(-1, r.X, r.memWords, "SSDiag", 0);
  r.nStates = o.NStates, r.collapseIter = o.ReduceIter, r.subspaceMax = o.MaxSubspace;
  // A closed shell solving singlets and triplets together seeks twice the
  // states and roots; ISpin 0 keeps the two kinds balanced.
  r.spinSel = r.shellKind == 1 ? 1 : o.SpinSel;
  // The states there are to find: of one kind of a closed shell, the
  // excitations of one spin; of both kinds, or of an open shell, all.
  r.stateSpace = r.shellKind == 0 && r.spinSel != 2 ? r.pairCount / 2 : r.pairCount;
  r.kindLabel =
      r.shellKind == 1 ? "" : (r.spinSel == 1 ? " singlet" : (r.spinSel == 3 ? " triplet" : " singlet and triplet"));
  if (!o.DoStab && o.IRoot > r.stateSpace)
    mrverr("The requested state " + std::to_string(o.IRoot) +
           " (IOp(8), Root=) does not exist: the excitation "
           "space holds " +
           std::to_string(r.stateSpace) + r.kindLabel + " states.");
  setmsk(o.DoStab, r.nStates, o.IRoot, r.collapseIter, r.symOps, r.pairCount, false, r.maxDav, r.subspaceMax,
         o.NonHer, r.nRoots, r.useDav, r.rootDivisor);
  // Guess pairs from the input (a negative number of states): one card
  // each, and as many roots as pairs (a singlet and a triplet each when
  // both are sought).
  r.guessPairs = r.nStates < 0 ? -r.nStates : 0;
  if (r.guessPairs > 0) r.nRoots = r.guessPairs;
  if (r.spinSel == 2) {
    r.nRoots *= 2;
    r.nStates *= 2;
    r.spinSel = 0;
  }
  // Every state asked for is solved, up to the states there are.
  r.nRoots = static_cast<int4>(std::min<long>(r.nRoots, r.stateSpace));
  // The subspace sized for the roots sought, both kinds counted.
  davsiz(r.nRoots, o.NonHer, r.subspaceMax, r.maxDav);
  if (std::abs(r.nStates) > r.stateSpace) {
    if (r.spinSel == 0)
      std::printf(
          " Only %ld singlet and %ld triplet states exist in the excitation space: %d of each asked for, "
          "all solved.\n",
          r.stateSpace / 2, r.stateSpace / 2, std::abs(r.nStates) / 2);
    else
      std::printf(" Only %ld%s states exist in the excitation space: %d asked for, all %ld solved.\n", r.stateSpace,
                  r.kindLabel.c_str(), std::abs(r.nStates), r.stateSpace);
    r.nStates = static_cast<int4>(r.nStates < 0 ? -r.stateSpace : r.stateSpace);
  }
  // The solvers' bookkeeping (two integer arrays and a real one of MaxDav
  // entries) at the bottom of X, the free space above it.  No in-memory AO
  // integral sets are kept: the JK service chooses its own storage.
  const long ip2 = intowp(r.maxDav) + 1, ip3 = ip2 + r.maxDav;
  r.freeStart = ip3 + intowp(r.maxDav);
  r.freeLen = r.memWords - r.freeStart + 1;
  if (r.freeLen <= 0)
    mrverr("Link 914 needs more than " + std::to_string(r.memWords) + " words of memory for its set-up.");
  // The method's flags are the link's own bookkeeping: from print level 1.
  if (o.IPrint > 0)
    std::printf(" MDV=%10ld DFT=%c DoStab=%c Mixed=%c DoRPA=%c DoScal=%c NonHer=%c\n", r.memWords, o.DFT ? 'T' : 'F',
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
  r.restartMode = o.IRest >= 1 && o.IRest <= 4 ? o.IRest : 0;
  // The whole matrix rather than the Davidson iteration: a fresh run of the
  // default block mode (IOp(42) = 0) where the whole matrix is expected to
  // cost no more than the iteration over its roots (FulCheap, dgfull.h),
  // when its matrices fit in the memory.  The matrices of a Hartree-Fock
  // kernel come from the MO integrals, any other from products.
  r.statesPerKind = r.spinSel == 0 ? std::abs(r.nStates) / 2 : std::abs(r.nStates);
  r.moWay = !o.DFT && r.frozenOcc == 0 && r.frozenVir == 0;
  // The options of the iteration itself (its start vectors, guess pairs
  // among them, one pass or none, a stop at the first instability, the
  // scaled product of a pure functional) keep it.
  r.wholeMatrix = IOp(42) == 0 && r.restartMode == 0 && r.guessPairs == 0 && !o.DoScal && o.GuessMode == 0 &&
                  o.StateMap <= 0 && o.StabFlag != -3 &&
                  FulCheap(r.stateSpace, r.nRoots, r.moWay, o.NonHer);
  if (r.wholeMatrix) {
    int4 ipd = 0, ipf = 0;
    ilsw(2, 2, ipd);
    ilsw(2, 16, ipf);
    CISOrb cnt;
    cnt.NOccA = r.occA, cnt.NVirA = r.virA, cnt.NOccB = r.occB, cnt.NVirB = r.virB;
    const wlen need =
        FulNeed(r.shellKind, r.spinSel, o.NonHer, cnt, r.moWay, r.statesPerKind, r.moWay ? cvbas(ipd, ipf).N6 : 0);
    if (need > r.freeLen) {
      std::printf(" The whole matrix would need %ld words of memory, more than the %ld free: Davidson iterations.\n",
                  long(need), r.freeLen);
      r.wholeMatrix = false;
    }
  }
  // The start of the iteration: the guesses of a fresh run (one a root
  // sought), or the stored states of a restart.
  std::string from;
  if (!r.wholeMatrix && r.restartMode != 0)
    from = " from the stored states";
  else if (!r.wholeMatrix && o.NAABB != 2)
    from = " from " +
           std::to_string(NMkGs(r.shellKind, r.spinSel, r.frozenOcc, r.frozenVir, r.occA, r.occB, r.virA, r.virB,
                                r.nRoots)) +
           " guesses";
  // The states by their kind (a closed shell's singlets, triplets or both;
  // an open shell's states), and the excitations of the blocks solved: a
  // closed shell's singlets or triplets alone are combinations of half its
  // excitations of both spins, of one spin's.
  const char* kind = r.shellKind == 1 ? "states"
                     : r.spinSel == 0 ? "singlets and triplets"
                     : r.spinSel == 3 ? "triplets"
                                      : "singlets";
  std::printf(" Excited states: %d %s, %d roots sought%s (%s), subspace of at most %d vectors; %ld excitations.\n",
              std::abs(r.nStates), kind, r.wholeMatrix ? std::abs(r.nStates) : r.nRoots, from.c_str(),
              r.wholeMatrix ? "whole matrix" : "Davidson iterations", r.maxDav, r.stateSpace);
  // What the iteration does with the roots beyond the states wanted.
  const int4 want = o.StateMap > 0 ? o.StateMap : std::abs(r.nStates);
  if (!r.wholeMatrix && o.NAABB != 2 && r.nRoots > want)
    std::printf(" The %d roots are iterated until the lowest %d have converged and no other root lies within its "
                "residual of them%s.\n",
                r.nRoots, want,
                r.useDav && r.rootDivisor > 1 ? ("; those above them are expanded up to iteration " +
                                                 std::to_string(r.collapseIter) + ", then while within that margin")
                                                    .c_str()
                                              : "");
  tstamp(1, "After basic initialization");
}

// The orbital symmetries for the report and the files of the window's MO
// coefficients.
void ssOrbFiles(SSRun& r) {
  ReadRP(6, r.freeMem(), r.freeLen);
  CISMO(r.opt.IWind, r.shellKind, Mol.NBasis, r.orb(3), r.orb(1), r.imoA, r.imoB, r.freeMem(), r.freeLen);
}

// The diagonals of the singles matrix: the guess ones, then the true ones
// (with the density-functional determinant energies when asked for).
void ssDiagonals(SSRun& r) {
  const ExcOpt& o = r.opt;
  const CISFiles& f = r.files;
  CISEAI(o.NAABB, o.NAB, o.NBA, r.frozenOcc, r.frozenVir, r.occA, r.occB, r.virA, r.virB, f.GuesAABB, f.GuesAB,
         f.GuesBA, r.freeMem(), r.freeLen);
  tstamp(1, "After guess diagonals");
  CISEAI(o.NAABB, o.NAB, o.NBA, r.frozenOcc, r.frozenVir, r.occA, r.occB, r.virA, r.virB, f.DiagAABB, f.DiagAB,
         f.DiagBA, r.freeMem(), r.freeLen);
  if (std::abs(o.IMP2) == 2 && o.NAABB != 0) {
    // The density-functional determinant energies on the diagonal (of the
    // in-core matrix too, which takes the MO-integral route: the step
    // would correct its diagonal, and ends at the functional's evaluation
    // before the matrix is made).
    std::vector<real8> ca(long(Mol.NBasis) * Mol.NBsUse), cb(ca.size());
    fileio(2, -IRwCA, wlen(ca.size()), ca.data(), 0);
    fileio(2, -(r.shellKind == 1 ? IRwCB : IRwCA), wlen(cb.size()), cb.data(), 0);
    DagSet ds;
    ds.IOpCl = r.shellKind;
    ds.IntMod = o.NAABB == 2 ? 0 : 1;
    ds.NAE = Mol.NAE, ds.NBE = Mol.NBE, ds.NFrzO = r.frozenOcc, ds.NFrzV = r.frozenVir;
    ds.NOccA = r.occA, ds.NOccB = r.occB, ds.NVirA = r.virA, ds.NVirB = r.virB;
    ds.NBasis = Mol.NBasis, ds.NMO = Mol.NBsUse;
    ds.CA = ca.data(), ds.CB = cb.data();
    ds.IPrint = o.IPrint;
    JkReq jk;
    ilsw(2, 2, jk.IPurD);
    ilsw(2, 16, jk.IPurF);
    jk.X = r.freeMem();
    jk.MDV = r.freeLen;
    DagDFT(ds, o.IMP2 == -2, o.DiagFunc, IOp(l914::Grid) != 0 ? IOp(l914::Grid) : DefGrid, jk, f.DiagAABB);
  }
  tstamp(1, "After diagonals");
}

// The window's orbitals and energies, then the results file 635: fresh, or
// restarted from 635 or 633.
void ssRestart(SSRun& r) {
  const ExcOpt& o = r.opt;
  // The orbitals of the window and their energies.
  r.windowOrbs = r.occA + r.virA, r.nBasis = Mol.NBasis;
  const int4 n = r.nBasis, norba = r.windowOrbs;
  r.coef.assign(2L * n * norba, 0.0);
  r.orbEnergy.assign(2L * norba, 0.0);
  fileio(2, -r.imoA, wlen(n) * norba, r.coef.data(), 0);
  fileio(2, -r.imoB, wlen(n) * norba, r.coef.data() + long(n) * norba, 0);
  xread(r.orb(26), r.orbEnergy.data(), 2L * norba);

  // A restart from the stored densities solves the <AA,BB> block alone;
  // the stored vectors of 635 hold no spin-flip sections to restart from.
  r.flipAB = r.restartMode >= 3 ? 0 : o.NAB, r.flipBA = r.restartMode >= 3 ? 0 : o.NBA;
  if (r.restartMode != 0 && (r.flipAB != 0 || r.flipBA != 0))
    mrverr(
        "A restart of the spin-flip blocks <AB> and <BA> from 635 (IOp(49) = 1 or 2) is not available in this "
        "build.");
  if (r.restartMode != 0) {
    RestArgs ra;
    ra.Mode = r.restartMode;
    ra.RestartVecs = o.RestartVecs;
    ra.IUHF = r.shellKind;
    ra.ISpin = r.spinSel;
    ra.NFrzO = r.frozenOcc;
    ra.NFrzV = r.frozenVir;
    ra.DoRPA = o.DoRPA;
    ra.NBasis = Mol.NBasis;
    ra.NBsUse = Mol.NBsUse;
    ra.MaxDav = r.maxDav;
    ra.IPrint = o.IPrint;
    ra.IMOA = r.imoA;
    ra.IMOB = r.imoB;
    ra.C = r.coef.data();
    r.restartCount = CISRsR(r.files, ra, r.vecLength, r.occA, r.occB, r.virA, r.virB, r.nStates, r.nRoots, r.head);
  } else {
    CISRst(r.files, o.NAABB, o.NAB, o.NBA, r.vecLength, r.occA, r.occB, r.virA, r.virB, r.nRoots, r.head);
  }
  tstamp(1, "After restart initialization");
}

// The integral route and, where the MO integrals serve, the singles
// matrices built from them.
void ssMatrix(SSRun& r) {
  const ExcOpt& o = r.opt;
  // The integral route: the singles matrices from the MO integrals link
  // 901 left, when its buckets are there for this excitation window and
  // neither a functional, TDHF nor the units digit 1 of IOp(42) asks for
  // the AO basis; otherwise the products go through the AO basis.
  MatArgs& ma = r.mat;
  ma.IPrint = o.IPrint;
  ma.IOpCl = r.shellKind;
  ma.DoStab = o.DoStab;
  ma.NAABB = o.NAABB, ma.NAB = r.flipAB, ma.NBA = r.flipBA;
  ma.BuckNr = &r.bucketFiles;
  ma.F = r.files;
  ma.NOccA = r.occA, ma.NOccB = r.occB, ma.NVirA = r.virA, ma.NVirB = r.virB;
  {
    const wlen mx =
        std::max({wlen(r.occA) * r.virA, wlen(r.occB) * r.virB, wlen(r.occA) * r.virB, wlen(r.occB) * r.virA});
    ma.NSq = mx * mx;
  }
  const bool mopres = r.frozenOcc == 0 && r.frozenVir == 0 && MOPres(ma);
  r.intMod = o.NAABB == 1 || !mopres || o.DFT || o.DoRPA ? 1 : 0;
  if (o.NAABB == 2 && o.NonHer) mrverr("No TDKS with ICDiag.");
  if (o.NAABB == 2 && r.intMod == 1)
    mrverr(
        "The in-core solution of the <AA,BB> block (IOp(42)=2) needs its singles matrix from the MO integrals of "
        "link 901 (MP2 with IOp(802/6) of at least 1), which this job step has not left.");
  // The spin-flip blocks always take their matrices from the MO integrals.
  const bool flipmo = (r.flipAB != 0 && r.flipAB != 1) || (r.flipBA != 0 && r.flipBA != 1);
  if (flipmo && !mopres)
    mrverr("The spin-flip blocks <AB> and <BA> (IOp(42)=" + std::to_string(o.IBlk) +
           ") need their matrices from the MO integrals of link 901 (MP2 with IOp(802/6) of at least 1), which "
           "this job step has not left.");
  if (r.intMod <= 0 || flipmo) {
    CISMat(ma, r.freeMem(), r.freeLen);
    tstamp(1, "After CI matrix generation");
  }
}

// The settings of the solvers: the window's orbitals (with the functional's
// kernel of a Kohn-Sham reference), the iteration, the AO-integral route
// and the guess pairs from the input.
void ssSolverSetup(SSRun& r) {
  const ExcOpt& o = r.opt;
  const int4 n = r.nBasis, norba = r.windowOrbs;
  // The <AA,BB> block, over the orbitals of the window, its products
  // through the JK service.
  CISOrb& co = r.window;
  if (o.DFT) {
    // The reference's occupied orbitals for the ground-state densities.
    std::vector<real8> ca(long(n) * Mol.NBsUse), cb(long(n) * Mol.NBsUse);
    fileio(2, -IRwCA, wlen(n) * Mol.NBsUse, ca.data(), 0);
    fileio(2, -(r.shellKind == 1 ? IRwCB : IRwCA), wlen(n) * Mol.NBsUse, cb.data(), 0);
    co.N = n;
    co.NOccA = r.occA, co.NVirA = r.virA, co.NOccB = r.occB, co.NVirB = r.virB;
    co.CA = r.coef.data();
    co.CB = r.coef.data() + long(n) * norba;
    int4 ipd = 0, ipf = 0;
    ilsw(2, 2, ipd);
    ilsw(2, 16, ipf);
    r.xc = tdxcset(r.functional, IOp(l914::Grid) != 0 ? IOp(l914::Grid) : DefGrid, ipd, ipf, co, Mol.NAE, Mol.NBE,
                   ca.data(), cb.data());
    co.FacHFX = r.functional.ExxFrac;
    co.Xc = &r.xc;
  }
  co.N = n;
  co.NOccA = r.occA, co.NVirA = r.virA, co.NOccB = r.occB, co.NVirB = r.virB;
  co.NFrzO = r.frozenOcc, co.NFrzV = r.frozenVir;
  co.CA = r.coef.data();
  co.CB = r.coef.data() + long(n) * norba;
  co.EA = r.orbEnergy.data();
  co.EB = r.orbEnergy.data() + norba;
  co.IPrint = o.IPrint;
  DavSet& ds = r.dav;
  ds.GuessMode = o.GuessMode;
  ds.IRest = r.restartMode;
  ds.Thresh = o.Thresh;
  ds.PrtThr = o.PrtThr;
  ds.EFac = r.evPerHartree;
  ds.MaxDav = r.maxDav;
  ds.MaxSubspace = r.subspaceMax;
  ds.ReduceIter = r.collapseIter;
  ds.NFac = r.rootDivisor;
  ds.UseDav = r.useDav;
  ds.MapOn = o.StateMap >= 0;
  ds.EnergyOn = !o.GrdFlg;
  ds.IPrint = o.IPrint;
  AABBArgs& a = r.aabb;
  static_cast<DavSet&>(a) = ds;
  a.IUHF = r.shellKind;
  a.ISpin = r.spinSel;
  a.IRoot = o.IRoot;
  a.FinalIt = o.FinalIt;
  a.StabStop = o.StabFlag == -3;
  a.NonHer = o.NonHer;
  a.DoStab = o.DoStab;
  a.DoScal = o.DoScal;
  a.F = r.files;
  a.Orb = &co;
  a.NAABB = o.NAABB;
  a.IntMod = r.intMod;
  a.Mat = &r.mat;
  ilsw(2, 2, a.Jk.IPurD);
  ilsw(2, 16, a.Jk.IPurF);
  a.Jk.Way = JkWay::Direct;
  a.Jk.NProc = 0;
  // The AO integrals are read from the integral file the SCF left (/IBF/
  // word 26 entries) unless IOp(16) asks for them to be recomputed; with
  // no file they are recomputed, and so are they for TDDFT (the file's
  // passes serve full exchange alone).
  if (itqry(IRwIBF) >= intowp(30)) xread(IRwIBF, r.ibf.data(), intowp(30));
  const bool dodir = o.IDir != 0 || r.ibf(26) <= 0 || o.DFT;
  if (!dodir) {
    a.Jk.Way = JkWay::Stored;
    a.Jk.Ibf = &r.ibf;
  }
  // The guess pairs of a fresh run, read from the input after the molecule.
  if (r.guessPairs > 0 && r.restartMode == 0) {
    r.pairs = rdpair(r.guessPairs);
    a.Pairs = &r.pairs;
  }
  // The states that decide convergence: those asked for (both spins
  // counted when singlets and triplets are sought; on a restart as in a
  // fresh run, or the states chosen from the input), or IOp(46).
  r.nWant = o.StateMap > 0 ? o.StateMap : std::abs(r.nStates);
}

// The AO products from the integrals in memory: the forms of regraf
// (util/fock/regraf.h) over the Cartesian components that the products
// need, filled once at the top of the free memory, each product then two
// or three supermatrix products of the batch instead of a direct build
// that recomputes every integral (R1 and R3 for a closed shell's singlets
// alone, R1, R2 and R3 otherwise; below).  Taken when the products go
// through the AO basis and neither read the SCF's integral file nor are
// asked to be recomputed (IOp(16) 0),
// and when the forms leave the solver ProdReserve words and more, or else
// the forms of the first components that do (each product recomputing
// the integrals with a component beyond them); IOp(16) = -6 demands the
// whole forms, -3 (or any other non-zero value) recomputes the
// integrals.  Left to the direct build by default: a job whose products
// may go to the kit's workers or the sub-process (prnetuse), which the
// direct build spreads over and the forms in this process's memory would
// not reach; and the stability analysis, whose lowest root's vector link
// 918 follows by its sign, which is arbitrary: rounding in the last digits
// of the products can flip it and send the searches another way than the
// direct products do.  Returns the words taken (0: the products stay
// direct or stored).
//
// On several processes the forms lie in a private mapping of this process
// (huge pages where the system gives them, made present in one call)
// instead of the shared working memory: the JK service's parts are forked
// for each product and inherit its page tables, a few thousand entries of
// huge pages, where rows in the working memory's shared 4 KB pages were
// faulted in again by every part of every product (naphthalene's 2.2 GB:
// 66 s on two processes against 22 s on one), and the serial fill wrote
// them a fault a page.  The working memory's words are still counted as
// taken, so the job's memory stays what it asked for.
constexpr long ProdReserve = 1L << 24;
long ssProdForms(SSRun& r, JkHeld& Own) {
  const ExcOpt& o = r.opt;
  AABBArgs& a = r.aabb;
  const bool prods = o.NAABB != 2 && a.IntMod > 0 && !(r.wholeMatrix && r.moWay);
  const bool demand = o.IDir == -6;
  // Every road the products take is named in the log, and why.
  if (!prods) return 0;
  if (o.IDir != 0 && !demand) {
    std::printf(" AO integrals recomputed for every product, as IOp(914/16=%d) asks.\n", o.IDir);
    return 0;
  }
  if (a.Jk.Way != JkWay::Direct && !demand) {
    std::printf(" AO integrals read from the SCF's integral file for every product.\n");
    return 0;
  }
  if (o.IDir == 0 && o.DoStab) {
    std::printf(" AO integrals recomputed for every product: the stability analysis takes the direct products.\n");
    return 0;
  }
  if (o.IDir == 0 && prnetuse()) {
    std::printf(
        " AO integrals recomputed for every product: the products may go to the kit's workers or the "
        "sub-process, which do not see this process's memory.\n");
    return 0;
  }
  const int nb6 = cvbas(a.Jk.IPurD, a.Jk.IPurF).N6;
  // A closed shell's singlets alone need of each product 2J - aK alone (a
  // the share of exact exchange) of a density: of the transition density
  // under CI singles (or TDA), of its symmetric part for A+B and of its
  // antisymmetric part for A-B under the full response: R1 holding that
  // share and R3 (none with no exact exchange), two forms where three
  // would not fit.  Triplets, both spins together, an open shell and the
  // stability analysis need J and K apart: R1, R2 and R3.
  const real8 xfac = a.Orb->FacHFX;
  const bool jmk = r.shellKind == 0 && r.spinSel == 1 && !o.DoStab;
  const int nforms = jmk ? (xfac != 0.0 ? 2 : 1) : 3;
  const long all = nforms * rflen(-2, nb6);
  const long reserve = ProdReserve + 4L * (r.maxDav + 1) * r.pairCount;
  // Where the forms do not all fit, those of the first components that do
  // (whole units of the integrals, ericof): the products take them from
  // memory and recompute the integrals with a component beyond.
  int held = nb6;
  if (all + reserve > r.freeLen) {
    if (demand)
      mrverr("The AO integrals in memory (IOp(16)=" + std::to_string(o.IDir) + ") need " + std::to_string(all + reserve) +
             " words of memory, more than the " + std::to_string(r.freeLen) + " free.");
    std::printf(" Would need an additional %12ld words for in-memory AO integral storage.\n", all + reserve - r.freeLen);
    held = 0;
    for (int c : ericof(a.Jk.IPurD, a.Jk.IPurF))
      if (nforms * rflen(-2, c) + reserve <= r.freeLen) held = c;
    const long mbs = memask(all + reserve, r.freeLen, MaxMem.MaxMem, false);
    if (held == 0) {
      std::printf(
          " AO integrals recomputed for every product: %d form%s of %ld words (%s) do not fit; Memory=%ldMB "
          "would hold them.\n",
          nforms, nforms == 1 ? "" : "s", all / nforms, memsize(all, true).c_str(), mbs);
      return 0;
    }
    const long len = rflen(-2, held), need = nforms * len;
    std::printf(
        " AO integrals in memory for the products: %d form%s of %ld words (%s) over the first %d of %d "
        "components, %.1f %% of the integrals; the rest recomputed for every product.  Memory=%ldMB would "
        "hold them all.\n",
        nforms, nforms == 1 ? "" : "s", len, memsize(need, true).c_str(), held, nb6, 100.0 * len / (all / nforms), mbs);
  }
  const bool whole = held == nb6;
  const long len = rflen(-2, held), need = nforms * len;
  real8 *r1, *r2, *r3;
  const real8 rx = jmk ? xfac : 1.0;
  // On several processes filled and kept by the job's processes, each its
  // rows in its own copy of a private mapping (FormsOnPool).
  rfxfill(r.freeMem() + (r.freeLen - need), a.Jk.IPurD, a.Jk.IPurF, held, nforms, jmk, rx, o.FormsOnPool, Own, r1, r2,
          r3);
  a.Jk.Way = JkWay::InMem;
  a.Jk.IForm = -2;
  a.Jk.Cart = true;
  a.Jk.R1 = r1, a.Jk.R2 = r2, a.Jk.R3 = r3;
  a.Jk.RXFac = rx;
  a.Jk.Held = whole ? 0 : held;
  r.freeLen -= need;
  if (whole)
    std::printf(" AO integrals in memory for the products: %d form%s of %ld words (%s).\n", nforms,
                nforms == 1 ? "" : "s", len, memsize(need, true).c_str());
  tstamp(1, "After the integrals in memory");
  return need;
}

// The forms of the products given back: the later steps recompute what
// they need.
void ssFormsBack(SSRun& r) {
  if (r.formWords == 0) return;
  r.forms.drop();
  r.freeLen += r.formWords;
  r.formWords = 0;
  r.aabb.Jk.Way = JkWay::Direct;
  r.aabb.Jk.R1 = r.aabb.Jk.R2 = r.aabb.Jk.R3 = nullptr;
  r.aabb.Jk.Held = 0;
}

// Whether the forms stay for the requested state's gradient terms and
// relaxed density (ssStateTerms), whose products (the Z vector's above
// all) they then give as they gave the iteration's: when those steps run,
// and when the two-particle density that link 703 reads (IOp(18) = 1)
// still fits beside them in the free memory.
bool ssFormsKept(const SSRun& r) {
  const ExcOpt& o = r.opt;
  if (r.formWords == 0 || (o.IGrad == 0 && o.IRelax == 0)) return false;
  return o.IRelax != 1 || d2count(r.aabb.Jk.IPurD, r.aabb.Jk.IPurF) <= r.freeLen;
}

// The <AA,BB> block solved, by the whole matrix or the iteration.
void ssSolveSameSpin(SSRun& r) {
  r.formWords = ssProdForms(r, r.forms);
  if (r.wholeMatrix)
    DgFull(r.aabb, r.moWay, r.statesPerKind, r.nRoots, r.head, r.freeMem(), r.freeLen);
  else
    DgAABB(r.aabb, r.nRoots, r.nWant, r.restartCount, r.head, r.freeMem(), r.freeLen);
  CISHdW(r.head);
  // Singlets and triplets of a closed shell solved together: a singlet and
  // a triplet of one energy may come back mixed, a vector of no spin; each
  // is made one of the pair.
  if (r.shellKind == 0 && r.spinSel == 0 && r.nRoots > 0) {
    std::vector<real8> eig(r.nRoots);
    fileio(2, -r.files.Eig, wlen(r.nRoots), eig.data(), 0);
    const long n = SplitSS(SSDegTol, SSDegMix, r.vecLength, r.nRoots, r.files.Vec1, r.files.Vec2, eig.data());
    if (n > 0) {
      fileio(1, -r.files.Eig, wlen(r.nRoots), eig.data(), 0);
      std::printf(" %ld states of equal energy and mixed spin separated into singlets and triplets.\n", n);
    }
  }
  // The forms are given back unless the requested state's terms take
  // their products from them.
  if (!ssFormsKept(r)) ssFormsBack(r);
}

// The <AA,BB> states reported and checked against the requested state,
// then the stability verdict, the CIS-MP2 correction and the energies of
// 501.
void ssReportSameSpin(SSRun& r) {
  const ExcOpt& o = r.opt;
  const CISFiles& f = r.files;
  std::array<real8, 47> e501{};
  fileio(2, -IRwEn, std::min<wlen>(itqry(IRwEn), 47), e501.data(), 0);
  std::vector<real8> eig(std::max(r.nRoots, 1));
  fileio(2, -f.Eig, wlen(r.nRoots), eig.data(), 0);
  PrtArgs p;
  p.IUHF = r.shellKind;
  p.IPrint = o.IPrint;
  p.TransProps = o.TransProps;
  p.DoRPA = o.DoRPA;
  p.DoStab = o.DoStab;
  p.DFT = o.DFT;
  p.IRoot = o.IRoot;
  p.NStates = r.nStates;
  p.MaxDav = r.maxDav;
  p.NAE = Mol.NAE;
  p.NBE = Mol.NBE;
  p.Orb = &r.window;
  p.IMOA = r.imoA;
  p.IMOB = r.imoB;
  p.PrtThr = o.PrtThr;
  p.CoefThr = o.CoefThr;
  p.ERef = e501[31];
  p.ConvA = r.evPerHartree;
  p.ConvB = r.nmTimesHartree;
  p.F = f;
  // States of one energy (a degenerate level, a singlet and a triplet of
  // one energy) in one fixed order, whatever order the road took them in.
  StOrd(p, r.nRoots, SSDegTol, r.freeMem(), r.freeLen);
  // The solvers return a degenerate level cut at the last state wanted
  // whole; the order above decides which of its members are kept.
  const int4 cut = StCut(p, r.nRoots, r.nWant, r.shellKind == 0 && r.spinSel == 0, r.freeMem(), r.freeLen);
  if (cut != r.nRoots) {
    r.nRoots = cut;
    r.head(1) = cut;
    CISHdW(r.head);
  }
  fileio(2, -f.Eig, wlen(r.nRoots), eig.data(), 0);
  std::vector<int4> spins(std::max(r.nRoots, 1), 0);
  int4 nst = 0;
  CISPrt(p, r.nRoots, nst, eig.data(), spins.data(), e501, r.rootSpin, r.freeMem(), r.freeLen);
  // A closed shell's analysis seeks as many roots of each spin: a root of
  // one spin beyond them may lie below a root printed of the other (N2 at
  // 1.6 Angstrom: a triplet pair below the singlets printed).  The verdict
  // rests on the lowest root, which is among them.
  if (o.DoStab && r.shellKind == 0 && r.spinSel == 0 && r.statesPerKind < r.stateSpace / 2)
    std::printf(" The %d lowest roots of each spin were sought, singlet and triplet: further roots of one spin may lie "
                "below the highest root printed of the other (IOp(914/41=N) seeks N of each).\n",
                r.statesPerKind);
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
    s.Eig = r.nRoots > 0 ? eig[0] : 0.0;
    s.Roots2 = r.nRoots > 1;
    s.Eig2 = s.Roots2 ? eig[1] : 0.0;
    s.Stab1 = r.nRoots < 1 || s.Eig >= -o.PrtThr;
    s.Stab2 = r.shellKind == 0 && r.nRoots > 0 && spins[0] != SpinSing;
    // A closed shell's lowest root of the other kind (roots ascending).
    if (r.shellKind == 0 && r.nRoots > 0 && (spins[0] == SpinSing || spins[0] == SpinTrip))
      for (int4 k = 1; k < r.nRoots && !s.Other; ++k)
        if (spins[k] == (spins[0] == SpinSing ? SpinTrip : SpinSing)) s.Other = true, s.EigOther = eig[k];
    s.StoreInst = o.StabFlag != 0;
    s.IOpCl = r.shellKind;
    s.NBasis = r.nBasis;
    s.NBsUse = Mol.NBsUse;
    s.NOccA = r.occA, s.NVirA = r.virA, s.NOccB = r.occB, s.NVirB = r.virB;
    s.PrtThr = o.PrtThr;
    s.VecF = f.Vec1;
    ststor(s, r.freeMem(), r.freeLen);
    r.stable = s.Stab1;
  }
  if (std::abs(o.IMP2) == 1) {
    // The CIS-MP2 correction of the requested root, its vector from 25 and 26.
    const long nova = long(r.occA) * r.virA, novb = long(r.occB) * r.virB;
    if (itqry(IRwCISA) < nova || itqry(IRwCISB) < novb)
      mrverr("CIS-MP2: the vector of the requested state (records 25 and 26) is missing.");
    std::vector<real8> v(nova + novb);
    fileio(2, -IRwCISA, nova, v.data(), 0);
    fileio(2, -IRwCISB, novb, v.data() + nova, 0);
    cismp2(o.IMP2, o.IRoot, r.shellKind, r.rootSpin, r.window, v.data(), r.evPerHartree, r.nmTimesHartree, e501,
           r.freeLen);
  }
  fileio(1, -IRwEn, wlen(47), e501.data(), 0);
  tstamp(1, "After <AA;BB> diagonalization");
}

// The gradient terms and the relaxed density of the requested root.
void ssStateTerms(SSRun& r) {
  const ExcOpt& o = r.opt;
  if (o.IGrad != 0) {
    // The gradient terms of the requested root (records 631, 656, 667).
    GrdArgs g;
    g.IUHF = r.shellKind;
    g.IGrad = o.IGrad;
    g.GrdFlg = o.GrdFlg;
    g.NAE = Mol.NAE, g.NBE = Mol.NBE, g.NBasis = r.nBasis, g.NBsUse = Mol.NBsUse;
    g.IPrint = o.IPrint;
    g.StSpin = r.rootSpin;
    g.Win = TFWin{r.occA, r.virA, r.occB, r.virB, r.orb(3)};
    g.Orb = &r.window;
    // The state's AO matrices from the iteration's forms where they are
    // kept, else recomputed.
    g.Jk = r.aabb.Jk;
    if (g.Jk.Way != JkWay::InMem) g.Jk.Way = JkWay::Direct;
    g.IntMod = r.intMod;
    g.Mat = &r.mat;
    int4 nsing = 0;
    CISGrd(g, nsing, r.freeMem(), r.freeLen);
    tstamp(1, "After CISGrd");
  }
  if (o.IRelax != 0) {
    // The relaxed density of the requested root and what the gradient
    // links read for its forces (603, 571; 602 for link 703 with IOp(18)
    // = 1, not on the polarizability's road, IOp(18) = 2).
    RelArgs rel;
    rel.IUHF = r.shellKind;
    rel.NAE = Mol.NAE, rel.NBE = Mol.NBE, rel.NBasis = r.nBasis, rel.NBsUse = Mol.NBsUse;
    rel.NOccA = r.occA, rel.NVirA = r.virA, rel.NOccB = r.occB, rel.NVirB = r.virB;
    rel.IPrint = o.IPrint;
    rel.Jk = r.aabb.Jk;
    if (rel.Jk.Way != JkWay::InMem) rel.Jk.Way = JkWay::Direct;
    rel.TwoPD = o.IRelax == 1;
    CISRel(rel, r.freeMem(), r.freeLen);
    tstamp(1, "After CISRel");
  }
  ssFormsBack(r);
}

// The spin-flip blocks: <AB> (alpha occupied to beta virtual), then <BA>,
// each solved and reported.
void ssSpinFlip(SSRun& r) {
  const ExcOpt& o = r.opt;
  const CISFiles& f = r.files;
  for (int4 code : {3, 5}) {
    const int4 mode = code == 3 ? r.flipAB : r.flipBA;
    if (mode == 0) continue;
    const bool ab = code == 3;
    ABArgs b;
    static_cast<DavSet&>(b) = r.dav;
    b.Code = code;
    b.Mode = mode;
    b.IUHF = r.shellKind;
    b.NOcc = ab ? r.occA : r.occB;
    b.NVir = ab ? r.virB : r.virA;
    b.MatF = ab ? f.AB : f.BA;
    b.DiagF = ab ? f.DiagAB : f.DiagBA;
    b.GuesF = ab ? f.GuesAB : f.GuesBA;
    b.VecF = ab ? f.VecAB : f.VecBA;
    b.EigF = ab ? f.EigAB : f.EigBA;
    b.PrevF = ab ? f.PrevAB : f.PrevBA;
    DgABAB(b, r.nWant, r.head, r.freeMem(), r.freeLen);
    CISHdW(r.head);
    // A block of fewer excitations than the states asked for returns all
    // it holds, and says so, as the <AA,BB> block does.
    if (const long space = long(b.NOcc) * b.NVir; o.NStates > space)
      std::printf(" Only %ld states exist in the %s block: %d asked for, all %ld solved.\n", space,
                  ab ? "<AB>" : "<BA>", o.NStates, space);
    const std::string stars(71, '*');
    std::printf(" %s\n Excited States from <%s> singles matrix:\n %s\n", stars.c_str(), ab ? "AB:AB" : "BA:BA",
                stars.c_str());
    int4 nr = r.head(code);
    CISPt1(r.shellKind, o.IPrint, ab ? Mol.NAE : Mol.NBE, ab ? Mol.NBE : Mol.NAE, b.NOcc, b.NVir, b.EigF, b.VecF,
           ab ? 'A' : 'B', ab ? 'B' : 'A', nr, o.CoefThr, o.PrtThr, r.evPerHartree, r.nmTimesHartree,
           ab ? r.imoA : r.imoB, ab ? r.imoB : r.imoA, ab ? r.occB : r.occA);
    tstamp(1, ab ? "After <AB> diagonalization" : "After <BA> diagonalization");
  }
}

// The last header of 635, the results on the checkpoint file, the next link:
// a stable wavefunction leaves the correction loop of Stability=Correct
// (chainx(1); the route's other successor), any other outcome goes on.
void ssFinish(SSRun& r) {
  CISHdW(r.head);
  // The results on the checkpoint file too, for a restart from it, and the
  // energy record with the requested state's energy (words 25 and 43): the
  // formatted checkpoint file's energy is then that of the state whose
  // gradient a later link keeps there, not the SCF's.
  CISChk(cissig(Mol.NBasis, r.shellKind, r.occA, r.virA, r.occB, r.virB, Mol.NBsUse), r.coef.data());
  // The method the formatted file names beside that energy: the excited
  // state's (word 42 set) in place of the SCF's, unless the energy rests
  // on an SCF that did not converge (word 46), whose method the refusal
  // to format it names.
  if (tochk(IRwEn)) {
    std::array<real8, 47> e{};
    fileio(2, -IRwEn, wlen(47), e.data(), 0);
    if (e[41] == 1.0 && e[45] == 0.0)
      chkmeth(
          exmeth(r.shellKind, r.opt.DFT ? r.functional.Name : std::string(), r.opt.DoRPA, std::abs(r.opt.IMP2) == 1));
  }
  chainx(r.opt.DoStab && r.stable ? 1 : 0);
}

}  // namespace

void SSDiag(real8* X) {
  SSRun run;
  run.X = X;
  ssStart(run);
  ssWindow(run);
  ssStates(run);
  ssOrbFiles(run);
  ssDiagonals(run);
  ssRestart(run);
  ssMatrix(run);
  ssSolverSetup(run);
  if (run.opt.NAABB != 0) {
    ssSolveSameSpin(run);
    ssReportSameSpin(run);
    ssStateTerms(run);
  }
  ssSpinFlip(run);
  ssFinish(run);
}

}  // namespace mrv
