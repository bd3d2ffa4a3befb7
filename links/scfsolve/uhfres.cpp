#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "morvane/iops/l502.h"
#include "morvane/recnums.h"
#include "orbeps.h"
#include "uhfopn.h"
#include "util/base/errend.h"
#include "util/base/finchk.h"
#include "util/base/ipsave.h"
#include "util/base/vecops.h"
#include "util/basis/basisset.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/route.h"
#include "util/rwf/scfunc.h"
#include "util/rwf/rwfile.h"
#include "util/scf/fixpha.h"
#include "util/scf/formw.h"
#include "util/scf/iniorb.h"
#include "util/scf/orbsym.h"
#include "util/scf/spin.h"
#include "util/scf/stbcor.h"
#include "util/scf/virial.h"

namespace mrv {

namespace {

using Vec = std::vector<real8>;

}  // namespace

std::string fchhed(const std::vector<RouteEntry>& Route, int Current, const std::string& Label) {
  // The job type from what the route does after the SCF.
  std::string type = "SP";
  for (const RouteEntry& e : Route) {
    if (e.link == 716 && type == "SP") type = "Force";
    if (e.link == 716 && e.iop[9] == 3) type = "Freq";
  }
  for (const RouteEntry& e : Route)
    if (e.link == 115) type = "IRC";
  // The basis set of the basis step that ran last before this SCF (a
  // layered model has one per layer); a route without one has the NDO
  // methods' own minimal basis.
  std::string bas = "ZDO";
  for (int k = 0; k < Current - 1 && k < static_cast<int>(Route.size()); ++k)
    if (Route[k].link == 301) {
      const BasSet* b = bassetc(Route[k].iop[4]);
      bas = b ? b->name : "";
    }
  // The method: MP2 (link 901) after this SCF and before the next one
  // makes it the job's method, over this SCF's kind of orbitals.
  std::string method = Label;
  for (int k = Current; k < static_cast<int>(Route.size()) && Route[k].link != 502; ++k)
    if (Route[k].link == 901 && (Label == "RHF" || Label == "UHF")) method = Label.substr(0, 1) + "MP2";
  // Blank-padded fields, as the format's readers split them.
  auto field = [](std::string t, std::size_t w) {
    t.resize(w, ' ');
    return t;
  };
  return field(type, 10) + field(method, 30) + field(bas, 32);
}

namespace {

// Copies the records the checkpoint file keeps from the read-write file,
// with /Mol/ as it is now (997: the basis counts and electrons that the
// readers of the orbitals need) and the basis they are over (506, which
// link 401 compares before it takes them as a guess), and the second line
// of the formatted checkpoint file that chkformat makes of them (637: the
// job type, this SCF's method and the basis set).
void chkcpy(const std::string& Label) {
  if (SavUnx.SavChk == 0 || Munit(9) <= 1 || !jobisopen(Munit(9))) return;
  xwrite(filnum(IRwMol, Munit(9)), &Mol, MolWords);
  std::vector<RouteEntry> route;
  int cur = 0;
  if (!getrte(route, cur)) route.clear();
  const std::string head = fchhed(route, cur, Label);
  xwrite(filnum(IRwFHd, Munit(9)), head.data(), static_cast<long>(head.size() / 8));
  for (int4 rec : {IRwEn, IRwB, IRwEig, IRwCA, IRwCB, IRwPA, IRwPB, IRwPT, IRwPS, IRwRepC, IRwMaps, IRwSymA, IRwSymB}) {
    const wlen len = itqry(rec);
    if (len <= 0) {
      // The orbital labels of an earlier structure do not stay beside
      // these orbitals.
      const int4 f = filnum(rec, Munit(9));
      wlen z = 0;
      if (itqry(f) > 0) fileio(5, f, z, nullptr, 0);
      continue;
    }
    Vec buf(static_cast<std::size_t>(len));
    fileio(2, -rec, len, buf.data(), 0);
    xwrite(filnum(rec, Munit(9)), buf.data(), len);
  }
}

// The symmetry of the final orbitals: the table and operations that label
// them (562, 559), on request (IOp(30) = 1) the orbitals symmetrised when
// the densities have the molecule's symmetry, and the representation of
// every orbital (563, and 564 for two sets; those of the alpha orbitals
// also for the MCSCF set-up, 606, wrosy).  Without symmetry to label the
// records go.  Lab receives the labels of the alpha and beta orbitals, Sub
// the words that say when they are a subgroup's (subgrp).
// Orbitals symmetrised take their densities along (528, 530): the
// densities stored are those of the orbitals stored.
void symres(const SCFOpt& O, int4 N, int4 M, int4 NAE, int4 NBE, Vec& CA, Vec& CB, const Vec& EO,
            std::vector<std::string>& LabA, std::vector<std::string>& LabB, std::string& Sub) {
  OrbSym os;
  if (!defsym(os) || !rdmap(os) || os.NBasis != N) {
    nosym();
    return;
  }
  wrrepc(os);
  Sub = subgrp(os);
  const wlen ntt = wlen(N) * (N + 1) / 2;
  Vec s(ntt, 0.0);
  if (O.UnitS)
    for (int4 i = 0; i < N; ++i) s[wlen(i) * (i + 1) / 2 + i] = 1.0;
  else
    gettri(IRwS, N, s.data());
  if (O.SymFin == 1) {
    Vec pa(ntt), pb;
    gettri(IRwPA, N, pa.data());
    std::vector<const real8*> p{pa.data()};
    if (!O.Closed && !O.RComp) {
      pb.resize(ntt);
      gettri(IRwPB, N, pb.data());
      p.push_back(pb.data());
    }
    // The quadrature grids and the cavity have no symmetry of their own.
    const real8 thr = (!O.Fun.Ids.empty() || O.Sci) ? 1.0e-4 : 1.0e-7;
    if (pchek4(os, p, thr)) {
      absymo(os, M, CA.data(), EO.data(), s.data());
      if (!O.Closed) absymo(os, M, CB.data(), EO.data() + M, s.data());
      // The orbitals moved by as much as the threshold (a functional's
      // quadrature grid breaks the symmetry by some 1e-6): the densities
      // are formed again from them.
      formpsa(6, true, 0, N, M, NAE, 0.0, nullptr, 0.0, nullptr, nullptr, CA.data(), pa.data(), nullptr);
      puttri(IRwPA, N, pa.data());
      if (!O.Closed && !O.RComp) {
        formpsa(6, true, 0, N, M, NBE, 0.0, nullptr, 0.0, nullptr, nullptr, O.RO ? CA.data() : CB.data(), pb.data(),
                nullptr);
        puttri(IRwPB, N, pb.data());
      }
    } else {
      std::printf(" Density matrix is not symmetric, so final MOs not symmetrized.\n");
    }
  }
  auto label = [&](const Vec& C, const real8* E, int4 Rec, const char* Spin, std::vector<std::string>& Lab) {
    const std::vector<int4> l = symasg(os, M, C.data(), E, s.data());
    wrolab(Rec, N, M, l);
    int none = 0;
    Lab.clear();
    for (int4 k : l) {
      Lab.push_back(replab(os.T, k));
      none += k == 0;
    }
    if (none > 0)
      std::printf(" Orbital symmetry: %d of %d %sorbitals belong to no irreducible representation of %s.\n", none, M,
                  Spin, os.T.Group.c_str());
    return l;
  };
  // The MCSCF set-up selects its configurations by the alpha orbitals' labels.
  wrosy(os.T, M, label(CA, EO.data(), IRwSymA, O.Closed ? "" : "alpha ", LabA));
  if (O.Closed) {
    if (itqry(IRwSymB) > 0) {
      wlen z = 0;
      fileio(5, IRwSymB, z, nullptr, 0);
    }
  } else {
    label(CB, EO.data() + M, IRwSymB, "beta ", LabB);
  }
}

}  // namespace

void UHFRes(const SCFOpt& O, const CycArg& A, const std::string& Label, const std::string& Ndo) {
  const int4 n = A.N, m = A.M;
  const wlen ntt = wlen(n) * (n + 1) / 2, nm = wlen(n) * m;

  Vec e501(47, 0.0);
  getblk(IRwEn, 47, 1, e501.data());
  const real8 etot = A.E + e501[40];
  // The SCF after a correction of an unstable wavefunction (link 918 sets
  // switch 8 at its end and leaves 501 as the SCF before it wrote it): an
  // energy not below the unstable one's has lost what the correction was
  // for, and the correction is tried again or fails (corend).
  int4 sw8 = 0;
  ilsw(2, 8, sw8);
  const real8 eunst = e501[31], s2unst = e501[43];
  const bool aftercor = sw8 != 0;
  if (sw8 != 0) ilsw(1, 8, 0);

  // Orbitals: a closed shell holds one set, copied to the beta records.
  Vec ca(nm), cb(nm), eo(2 * wlen(m));
  getblk(IRwCA, n, m, ca.data());
  getblk(IRwEig, m, 2, eo.data());
  if (!O.Closed) getblk(IRwCB, n, m, cb.data());
  std::vector<std::string> laba, labb;
  std::string sub;
  symres(O, n, m, A.NAE, A.NBE, ca, cb, eo, laba, labb, sub);
  // Labels of a subgroup of the point group (benzene's of D2h) say so,
  // once, before the first print that shows them.
  auto saysub = [&sub, &laba] {
    if (!laba.empty() && !sub.empty()) std::printf(" Orbital symmetry: %s.\n", sub.c_str());
    sub.clear();
  };
  if (O.Closed) {
    cb = ca;
    std::copy(eo.begin(), eo.begin() + m, eo.begin() + m);
    putblk(IRwEig, m, 2, eo.data());
    labb = laba;
  }
  fixpha(n, m, ca.data());
  fixpha(n, m, cb.data());
  putblk(IRwCA, n, m, ca.data());
  putblk(IRwCB, n, m, cb.data());

  // Total and spin densities, <S**2>, the virial ratio.
  Vec pa(ntt), pb(ntt), pt(ntt), ps(ntt), s, t(ntt);
  gettri(IRwPA, n, pa.data());
  if (O.Closed) {
    // One set of orbitals: the beta density is the alpha one.  Held in two
    // sets, 530 and 538 get the alpha density and the extrapolated alpha
    // Fock matrix; held in one set (RComp), there is no beta set and 530
    // and 538 are left alone.
    pb = pa;
    if (!O.RComp) {
      puttri(IRwPB, n, pb.data());
      Vec f(ntt);
      gettri(IRwFA, n, f.data());
      puttri(IRwFB, n, f.data());
    }
  } else {
    gettri(IRwPB, n, pb.data());
  }
  aadd(ntt, pa.data(), pb.data(), pt.data());
  asub(ntt, pa.data(), pb.data(), ps.data());
  puttri(IRwPT, n, pt.data());
  puttri(IRwPS, n, ps.data());
  if (!O.UnitS) {
    s.resize(ntt);
    gettri(IRwS, n, s.data());
  }
  const real8* sp = O.UnitS ? nullptr : s.data();
  real8 s2 = 0.0;
  if (!O.Closed) {
    s2 = spin(n, A.NAE, A.NBE, pa.data(), pb.data(), sp);
    // The alpha-beta orbital overlap Ca^T S Cb.
    Vec sq(wlen(n) * n), scb(nm), ov(wlen(m) * m);
    if (sp) {
      square(sp, sq.data(), n, n, 0);
      matmpy(n, n, m, sq.data(), cb.data(), scb.data());
    } else {
      scb = cb;
    }
    for (int4 j = 0; j < m; ++j)
      for (int4 i = 0; i < m; ++i) {
        real8 x = 0.0;
        for (int4 k = 0; k < n; ++k) x += ca[wlen(i) * n + k] * scb[wlen(j) * n + k];
        ov[wlen(j) * m + i] = x;
      }
    putblk(IRwSAB, m, m, ov.data());
  }
  gettri(IRwT, n, t.data());
  real8 ratio = 0.0, ke = 0.0;
  virial(n, pt.data(), t.data(), etot, ratio, ke);

  // Switch 5: the SCF did not converge.  Its last energy and orbitals
  // are kept in the records and the checkpoint file (a later job may start
  // from them), but the log gives no result: no " SCF Done" line and no
  // orbital energies, only the energy reached and the cycles run.
  int4 isw5 = 0;
  ilsw(2, 5, isw5);
  const bool failed = isw5 != 0;
  const std::string shown = Ndo.empty() ? Label : Label.substr(0, Label.size() - 2) + Ndo;
  // A value that is not a number (a damaged record, a diverged cycle) is no
  // energy: the link ends in error before printing it.
  finchk("The SCF energy E(" + shown + ")", &etot);
  finchk("<S**2> of the SCF", &s2);
  if (Ndo.empty()) {
    const real8 parts[3] = {ke, A.E1 - ke, A.E - A.E1};
    finchk("The kinetic energy KE of the SCF", &parts[0]);
    finchk("The potential energy PE of the SCF", &parts[1]);
    finchk("The electron-repulsion energy EE of the SCF", &parts[2]);
  }
  if (failed)
    std::printf(" SCF not converged:  E(%s) = %s A.U. after %s cycles (the last cycle's energy, no result)\n",
                shown.c_str(), fmtG(etot, 19, 12).c_str(), fmtI(A.NCyc, 4).c_str());
  else
    std::printf(" SCF Done:  E(%s) = %s A.U. after %s cycles\n", shown.c_str(), fmtG(etot, 19, 12).c_str(),
                fmtI(A.NCyc, 4).c_str());
  if (Ndo.empty())
    std::printf("             Convg  = %s            -V/T = %s\n", fmtD(A.RMS, 13, 4).c_str(),
                fmtF(ratio, 7, 4).c_str());
  else
    std::printf("             Convg  = %s\n", fmtD(A.RMS, 13, 4).c_str());
  std::printf("             S**2   =  %s\n", fmtF(s2, 7, 4).c_str());
  // A Kohn-Sham SCF: the density integrated over the grid, against the
  // electron count, says how well the grid holds the density.
  if (!failed && !O.Fun.Ids.empty())
    std::printf(" Integrated electron density: %s (%d electrons)\n", fmtF(A.NElec, 12, 6).c_str(),
                static_cast<int>(A.NAE + A.NBE));
  if (!failed && ipsave(0) == 0 && Ndo.empty()) {
    const real8 pe = A.E1 - ke, ee = A.E - ke - pe;
    std::printf(" KE=%s PE=%s EE=%s\n", fmtD(ke, 19, 12, 1).c_str(), fmtD(pe, 19, 12, 1).c_str(),
                fmtD(ee, 19, 12, 1).c_str());
  }

  // The occupation of the representations, where the aufbau changed the
  // guess's.
  if (!failed && !A.EndOccA.empty()) {
    const bool two = !O.Closed || A.NAE != A.NBE;
    std::string line = " Occupied orbitals of each representation at the end:";
    if (two) line += " alpha";
    for (int4 o : A.EndOccA) line += " " + std::to_string(o);
    if (two) {
      line += ", beta";
      for (int4 o : A.EndOccB) line += " " + std::to_string(o);
    }
    std::printf("%s.\n", line.c_str());
  }

  // Spin annihilation, printed only for a converged SCF: of the last
  // cycle's orbitals it is no result, as their energies are not.
  real8 s2a = 0.0, s4 = 0.0;
  if (!O.Closed) annil(6, O.Annil, A.NAE, A.NBE, n, failed ? -1 : 0, ca.data(), cb.data(), sp, s2a, s4);

  e501[0] = ratio;
  e501[4] = A.E2;
  e501[22] = A.RMS;
  e501[23] = s2a;
  e501[28] = s4;
  e501[31] = etot;
  e501[42] = etot;
  e501[43] = s2;
  // The correction and norm words of the correlated links (33, 42) belong
  // to earlier orbitals: link 901 adds them to its own.
  e501[32] = 0.0;
  e501[41] = 0.0;
  // Word 46 marks the energies and orbitals of an SCF that did not
  // converge, in this record and every copy of it (the checkpoint file, a
  // layered model's grid points), so that no reader takes them for a result.
  e501[45] = failed ? 1.0 : 0.0;
  putblk(IRwEn, 47, 1, e501.data());

  if (O.IPrint > 1) {
    saysub();
    std::printf(" Alpha MOs:\n");
    matpt1(6, ca.data(), eo.data(), n, m, laba.empty() ? nullptr : &laba);
    std::printf(" Beta  MOs:\n");
    matpt1(6, cb.data(), eo.data() + m, n, m, labb.empty() ? nullptr : &labb);
  }
  if (O.IPrint > 2) {
    std::printf(" Alpha density matrix:\n");
    ltout(6, n, pa.data());
    std::printf(" Beta density matrix:\n");
    ltout(6, n, pb.data());
    std::printf(" Total density matrix:\n");
    ltout(6, n, pt.data());
    std::printf(" Spin density matrix:\n");
    ltout(6, n, ps.data());
    if (!O.Closed) {
      Vec ov(wlen(m) * m);
      getblk(IRwSAB, m, m, ov.data());
      std::printf(" <<<<<<<<<<Alpha-Beta overlap>>>>>>>>>>\n");
      outmat(6, 0, ov.data(), m, m, m);
    }
  }

  // The stored virtual orbital energies without the level shift, when the
  // last diagonalisation applied one (not in the first cycle: a cycle limit
  // of 1 leaves them unshifted).
  if (A.VShLast != 0) {
    const real8 shift = A.VShLast / 1000.0;
    for (int4 i = A.NAE; i < m; ++i) eo[i] -= shift;
    for (int4 i = A.NBE; i < m; ++i) eo[m + i] -= shift;
    putblk(IRwEig, m, 2, eo.data());
  }

  // The orbital energies (unshifted) and the HOMO-LUMO gap: one set for a
  // closed shell and a restricted open shell, two for UHF.
  // Each energy beside its orbital's symmetry label when the molecule has
  // symmetry to label (alpha then beta for two sets).
  if (!failed && (ipsave(0) <= 1 || O.IPrint > 0)) {
    const bool two = !O.Closed && !O.RO;
    std::vector<std::string> lab = laba;
    if (two && !lab.empty()) lab.insert(lab.end(), labb.begin(), labb.end());
    saysub();
    orbeps(stdout, two, A.NAE, A.NBE, m, eo.data(), lab, O.IPrint >= 2 ? m : MaxVirEps);
  }

  // Energy-weighted density.
  real8 wfac = 1.0;
  if (O.Closed) {
    puttri(IRwPA, n, pt.data());
    wfac = 0.5;
  }
  formw(-1, IRwPA, IRwFA, IRwW, n, wfac);
  if (!O.Closed) formw(0, IRwPB, IRwFB, IRwW, n, 1.0);
  if (O.IPrint > 1) {
    gettri(IRwW, n, t.data());
    std::printf(" -W:\n");
    ltout(6, n, t.data());
  }

  chkcpy(Label);
  if (O.OrbWin != 0) {
    int4 nfo = 0, nfv = 0;
    iniorb(6, O.Closed ? 0 : 1, 0, O.OrbWin == 2 ? WinFC : WinAll, A.NAE, A.NBE, n, m, nfo, nfv);
  }
  if (failed && O.GoOn != 1) {
    std::fputs(cnvadv(O).c_str(), stdout);
    mrverr("Convergence failure -- run terminated.");
  }
  if (failed) {
    // Told to go on: what the later links make of these orbitals is marked
    // where it is printed, and the job step ends with exit status 2.
    std::printf(
        " The SCF did not converge; the job goes on as IOp(502/13=1) asks.  Every result that rests on\n"
        " this wavefunction is marked where it is printed, and the job ends with exit status 2.\n");
    setunc();
  }
  if (A.CrossSpin >= 0) {
    // The SCF converged on orbitals whose occupied ones are not the lowest
    // of their own Fock matrix: an excited configuration, reported as
    // such; the job goes on only where the user kept the occupation of
    // each representation.
    const char* sp = O.Closed ? "" : A.CrossSpin == 0 ? " alpha" : " beta";
    std::printf(" The occupied%s orbitals are not the lowest: the highest occupied lies at %s hartree, the lowest virtual at %s.\n",
                sp, fmtF(A.CrossOcc, 10, 5).c_str(), fmtF(A.CrossVir, 10, 5).c_str());
    if (O.KeepOcc && A.IRwSOC != 0)
      std::printf(" Each representation kept the guess's count of occupied orbitals, as asked.\n");
    else
      mrverr("The SCF converged to an occupation that is not the lowest -- run terminated.");
  }
  if (aftercor) {
    // How far this SCF moved from the unstable wavefunction: the angle
    // between its occupied orbitals and those the correction started from
    // (1564, written by link 918), and <S**2> before (501 as found) and now.
    CorMove mv;
    mv.S2Unst = s2unst;
    mv.S2 = s2;
    const wlen nc0 = wlen(n) * (A.NAE + A.NBE);
    if (itqry(IRwStbC0) == nc0 && nc0 > 0) {
      Vec c0(nc0);
      fileio(2, -IRwStbC0, nc0, c0.data(), 0);
      const real8 ta = occang(n, A.NAE, c0.data(), ca.data(), sp);
      const real8 tb = occang(n, A.NBE, c0.data() + wlen(n) * A.NAE, cb.data(), sp);
      mv.Angle = std::max(ta, tb) * 180.0 / std::acos(-1.0);
    }
    corend(eunst, etot, CorTol, mv);
  }
}

std::string cnvadv(const SCFOpt& O) {
  std::string s = " The SCF did not converge in " + std::to_string(O.MaxCyc) +
                  " cycles.  What may bring it to convergence, one change at a time:\n";
  s += "   more cycles, SCF=(MaxIter=" + std::to_string(std::max(2 * O.MaxCyc, 128)) + ");\n";
  if (!O.DIIS) s += "   the DIIS extrapolation, which SCF=NoDIIS turned off;\n";
  // A level shift (millihartree) keeps occupied and virtual orbitals from
  // trading places from one cycle to the next; one in use is doubled, up
  // to the largest the route takes (none is advised beyond it).
  const int4 shift = O.VShift > 0 ? std::min(2 * static_cast<long>(O.VShift), long{l502::MaxShift}) : 250;
  if (shift > O.VShift)
    s += "   " + std::string(O.VShift > 0 ? "a larger level shift" : "a level shift") +
         " of the virtual orbitals, which damps oscillations, SCF=(LevelShift=" + std::to_string(shift) + ") (" +
         fmtF(shift / 1000.0, 5, 3) + " hartree);\n";
  s +=
      "   another starting guess, Guess=Core, or Guess=Read with Checkpoint= naming the checkpoint file of a converged "
      "job of this molecule in this basis set (another charge or multiplicity, or HF before a density "
      "functional).\n";
  return s;
}

}  // namespace mrv
