// The driver of link 703 (D2ESPD): options and switches, the algorithm
// table, the working-array layout, the densities, the density-functional
// and Rys steps, and the sums into records 584 and 585.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "d2eopt.h"
#include "intderiv.h"
#include "morvane/basis.h"
#include "morvane/mcset.h"
#include "morvane/recnums.h"
#include "morvane/repall.h"
#include "runtime/drum.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/prfrm.h"
#include "util/base/tstcor.h"
#include "util/basis/basisset.h"
#include "util/basis/densym.h"
#include "util/basis/p2cart.h"
#include "util/basis/purtab.h"
#include "util/basis/rdwrb.h"
#include "util/basis/rdwrsy.h"
#include "util/dft/caldft.h"
#include "util/grid/molgrd.h"
#include "util/job/chainx.h"
#include "util/print/fmtnum.h"
#include "util/print/frcout.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/savdp.h"
#include "util/scf/densto.h"

namespace mrv {

namespace {

// Quartets of the Rys step whose Schwarz bound times the largest density
// product they meet is below this are left out.
constexpr real8 D1Thr = 1.0e-12;
// The largest change of a density element under an operation that still
// counts as symmetric: rounding for an SCF density, the quadrature's own
// asymmetry for a density functional's.
constexpr real8 SymThr = 1.0e-8, SymThrDFT = 1.0e-4;

// A record the run needs but that no link of this build writes.
[[noreturn]] void norec(int4 Rec, const std::string& What) {
  mrverr("Link 703 needs " + What + " (file " + std::to_string(Rec) + "), which no link of this build writes.");
}

// cidngt: the alpha and beta transition densities of CI-singles state
// IState (1-based) from link 914's state and density file (633), NBasis²
// words each over the basis as used, into T (2 NBasis² words).  A closed
// shell stores the alpha one alone: the beta one is the same for a
// singlet, its negative for a triplet.  False when the file, the state or
// its transition densities are not there, or a closed-shell state is
// neither a singlet nor a triplet.
bool cidngt(int4 IState, bool Open, int4 NBasis, std::vector<real8>& T) {
  const wlen len = itqry(IRwCDn);
  if (len < 1) return false;
  real8 head = 0.0;
  fileio(2, -IRwCDn, wlen(1), &head, 0);
  int4 flags = 0, n = 0;
  bnupak(&head, flags, n);
  if (n < 1 || IState < 1 || IState > n || !(flags & 1) || !(flags & 4)) return false;
  const wlen ns = Open ? 2 : 1, ntt = wlen(NBasis) * (NBasis + 1) / 2, nb2 = wlen(NBasis) * NBasis;
  const wlen ocode = 1, oblk2 = 1 + intowp(n) + wlen(n) * ns * ntt, ost = oblk2 + wlen(IState - 1) * ns * nb2;
  if (len < oblk2 + wlen(n) * ns * nb2) return false;
  T.assign(2 * nb2, 0.0);
  fileio(2, -IRwCDn, ns * nb2, T.data(), ost);
  if (Open) return true;
  // The spin code of the state (whole words: room for an odd count).
  std::vector<int4> codes(2 * intowp(n));
  fileio(2, -IRwCDn, intowp(n), codes.data(), ocode);
  const int4 code = codes[IState - 1];
  if (code != 0 && code != 2) return false;
  for (wlen k = 0; k < nb2; ++k) T[nb2 + k] = code == 0 ? T[k] : -T[k];
  return true;
}

// Reads NTT words of a density record (pure or Cartesian as the basis is
// used) into P, after checking that it is there and long enough.
void getden(int4 Rec, long NTT, real8* P) {
  const wlen len = itqry(Rec);
  if (len < NTT)
    mrverr("Link 703: file " + std::to_string(Rec) + " holds " + std::to_string(len) + " words, not the " +
           std::to_string(NTT) + " of a density.");
  fileio(2, -Rec, NTT, P, 0);
}

}  // namespace

void D2ESPD(real8* X) {
  drum();
  const D2EOpt o = d2eopt(IOp);
  // Step 1: switch 24 -1 skips the link; 1 makes a second-derivative run a
  // first-derivative one.
  int4 sw24 = 0;
  ilsw(2, 24, sw24);
  if (sw24 == -1) chainx(0);
  bool dod1 = o.DoD1, dod2e = o.DoD2E;
  if (sw24 == 1 && dod2e) dod1 = true, dod2e = false;
  if (!o.Err.empty()) mrverr(o.Err);
  if (ipsave(0) == 0) {
    if (dod1) std::printf(" Compute integral first derivatives.\n");
    if (dod2e) std::printf(" Compute integral second derivatives.\n");
  }
  // Step 3: the wavefunction, the basis, the working memory, the algorithm.
  int4 sw1 = 0, sw22 = 0, ipurd = 0, ipurf = 0, sw26 = 0;
  ilsw(2, 1, sw1);
  ilsw(2, 22, sw22);
  ilsw(2, 2, ipurd);
  ilsw(2, 16, ipurf);
  ilsw(2, 26, sw26);
  int4 identy = o.IDenTy;
  int4 iscf = iscfsw(sw1, sw22, identy);
  rdwrb(3, 0);
  nogshl("The two-electron integral derivatives (link 703)");
  const int4 nb6 = getnb6(), nat = Mol.NAtoms, nbas = Mol.NBasis;
  long mdv = 0;
  GetSCM(-1, X, mdv, "D2ESPD", 0);
  const bool isdft = !o.Fun.Ids.empty();
  const int4 ialg = o.IAlg != 0 ? o.IAlg : ialdin(o.QuartetSel, dod2e, o.FuncFlags, iscf, identy, B.MaxTyp);
  // Step 4: the algorithm table.
  const D2EAlg a = d2ealg(ialg, dod2e, o.FuncFlags, o.QuartetSel, iscf, B.MaxTyp);
  if (ipsave(0) == 0)
    for (const std::string& l : a.Banner) std::printf("%s\n", l.c_str());
  // The reason of a row that ends the link, printed whatever ipsave says.
  if (!a.Line.empty()) {
    std::printf("%s\n", a.Line.c_str());
    lnk1e(0);
  }
  if (a.Stop == D2EAlg::Refuse::Illegal) mrverr("This is illegal.");
  if (a.Stop == D2EAlg::Refuse::Lnk1e) lnk1e(0);
  // What this build does not provide ends the run here, before anything is
  // read or written.
  if (a.UsePhn && a.IRysV == 2) mrverr("VRysD is not included in this version.");
  // The second derivatives of this build: the two-electron integral terms
  // of the Rys pass, every shell type by scalar Rys quadrature (IAlg 3's s
  // and p quartets included: the fast path has no second derivatives), or
  // of the Fock-derivative step over its quartets and the Rys step over
  // the f quartets it leaves (IAlg 14, 16, 18).
  if (dod2e && !a.UseOS && (!a.UsePhn || (a.LoTyp > 0 && !a.SPFast)))
    mrverr("Second derivatives need the Rys step for every shell type (IAlg=2).");
  if (o.ICutMd < 0 || o.ICutMd > 2) lnk1e(0);
  // The derivative matrices of link 1014 are those of a Hartree-Fock
  // determinant (an exchange-correlation part of F^x is not computed).
  if (o.WrDMat && (isdft || (iscf != 0 && iscf != 1)))
    mrverr("Link 703: the derivative matrices (IOp(20)=1) are for Hartree-Fock references (RHF, UHF, ROHF) only.");
  // Nor do they hold the terms of core potentials (file 512).
  if (o.WrDMat && itqry(IRwECP) > 0)
    mrverr("Link 703: the derivative matrices (IOp(20)=1) lack the terms of the core potentials (file " +
           std::to_string(IRwECP) + "), which this build does not compute.");
  // Step 5: density types and the records they need.
  const bool denderiv = identy == 6 || identy == 7;
  int4 nc = 1;
  if (denderiv) {
    nc = (o.FldDer ? 3 : 0) + (o.NucDer ? 3 * nat : 0);
    if (ipsave(0) == 0) std::printf(" ... and contract with%s density derivatives.\n", fmtI(nc, 4).c_str());
    if (dod2e) mrverr("Cannot do 2nd derivatives with NC>1.");
  }
  if (iscf < 0 || iscf > 5) {
    std::printf(" Illegal value of ISCF=%s.\n", fmtI(iscf, 10).c_str());
    lnk1e(0);
  }
  if (iscf == 3) mrverr("Consistency failure #1 in D2ESPD.");
  if (iscf == 2) norec(533, "the imaginary part of a complex density");
  // GVB: the counts, orbital list and couplings of 568 and the orbitals of
  // 524, checked before anything is computed.
  int4 ngorb = 0, ngshl = 0;
  std::vector<int4> iorb;
  std::vector<real8> gvbf, gvbaj, gvbak, cgvb;
  if (iscf == 4) {
    const wlen l568 = itqry(IRwGVB);
    real8 w1 = 0.0;
    if (l568 >= 1) fileio(2, -IRwGVB, 1, &w1, 0);
    bnupak(&w1, ngorb, ngshl);
    const wlen need = ngorb > 0 && ngshl > 0 ? 1 + intowp(ngorb) + ngshl + 2L * ngshl * ngshl : 1;
    if (ngorb < 1 || ngshl < 1 || l568 < need)
      mrverr("Link 703: the GVB data (file " + std::to_string(IRwGVB) + ") hold " + std::to_string(l568) +
             " words, not the counts and the " + std::to_string(need) + " words they ask for.");
    std::vector<real8> w(need);
    fileio(2, -IRwGVB, need, w.data(), 0);
    iorb.resize(ngorb);
    std::memcpy(iorb.data(), w.data() + 1, sizeof(int4) * ngorb);
    const real8* r = w.data() + 1 + intowp(ngorb);
    gvbf.assign(r, r + ngshl);
    gvbaj.assign(r + ngshl, r + ngshl + ngshl * ngshl);
    gvbak.assign(r + ngshl + ngshl * ngshl, r + ngshl + 2 * ngshl * ngshl);
    for (int4 k : iorb)
      if (k < 1 || k > ngshl)
        mrverr("Link 703: the GVB data (file " + std::to_string(IRwGVB) + ") put an orbital in shell " +
               std::to_string(k) + " of " + std::to_string(ngshl) + ".");
    if (o.DebugLvl > 0) {
      std::printf(" F=");
      for (int k = 0; k < ngshl; ++k) std::printf("%s%s", fmtE(gvbf[k], 13, 6).c_str(), k % 5 == 4 ? "\n   " : "");
      std::printf("\n");
      std::printf(" AJ:\n");
      outmat(6, 0, gvbaj.data(), ngshl, ngshl, ngshl);
      std::printf(" AK:\n");
      outmat(6, 0, gvbak.data(), ngshl, ngshl, ngshl);
    }
    const wlen nc = static_cast<wlen>(ngorb) * nbas;
    if (itqry(IRwCA) < nc)
      mrverr("Link 703: the orbitals (file " + std::to_string(IRwCA) + ") hold " + std::to_string(itqry(IRwCA)) +
             " words, not the " + std::to_string(nc) + " of the " + std::to_string(ngorb) + " GVB orbitals.");
    std::vector<real8> c(nc);
    fileio(2, -IRwCA, nc, c.data(), 0);
    cgvb.assign(static_cast<size_t>(nb6) * ngorb, 0.0);
    for (int m = 0; m < ngorb; ++m)
      std::copy(c.begin() + static_cast<long>(m) * nbas, c.begin() + static_cast<long>(m + 1) * nbas,
                cgvb.begin() + static_cast<long>(m) * nb6);
  }
  // MCSCF: the counts of 630, the active-space two-particle density (and
  // the GVB-CAS matrices) of 628, the active orbitals of 524.
  SetParRec mcp{};
  std::vector<real8> p2act, cact, gmat;
  std::vector<int> indtri;
  if (iscf == 5) {
    const wlen l630 = itqry(IRwMCI);
    if (l630 >= 5) fileio(2, -IRwMCI, 5, &mcp, 0);
    const long nact = mcp.NActO, npr = nact * (nact + 1) / 2;
    if (l630 < 5 || nact < 1 || mcp.NCore < 0 || mcp.NActTT != npr || mcp.NActInt != npr * (npr + 1) / 2 ||
        mcp.NGVBAd < 0 || 2 * mcp.NGVBAd > nact || mcp.NCore + nact > nbas)
      mrverr("Link 703: the MCSCF set-up (file " + std::to_string(IRwMCI) + ") does not give the counts of " +
             std::to_string(nbas) + " basis functions and an active space.");
    const long ntt0 = static_cast<long>(nbas) * (nbas + 1) / 2;
    const wlen need = mcp.NActInt + (mcp.NGVBAd > 0 ? 3 * ntt0 : 0);
    if (itqry(IRwMC2) < need)
      mrverr("Link 703: the MCSCF two-particle density (file " + std::to_string(IRwMC2) + ") holds " +
             std::to_string(itqry(IRwMC2)) + " words, not " + std::to_string(need) + ".");
    std::vector<real8> w(need);
    fileio(2, -IRwMC2, need, w.data(), 0);
    p2act.assign(w.begin(), w.begin() + mcp.NActInt);
    gmat.assign(w.begin() + mcp.NActInt, w.end());
    const wlen nc = nact * nbas, off = static_cast<wlen>(mcp.NCore) * nbas;
    if (itqry(IRwCA) < off + nc)
      mrverr("Link 703: the orbitals (file " + std::to_string(IRwCA) + ") hold " + std::to_string(itqry(IRwCA)) +
             " words, not the " + std::to_string(off + nc) + " of the core and active orbitals.");
    cact.resize(nc);
    fileio(2, -IRwCA, nc, cact.data(), off);
    // filind: the triangle offsets of the pair indices.
    for (long v = 1; v <= npr + 1; ++v) indtri.push_back(static_cast<int>(v * (v - 1) / 2));
    if (mcp.NGVBAd > 0) std::printf(" GVBCAS, IPairs=%s.\n", fmtI(mcp.NGVBAd, 5).c_str());
  }
  if (o.FuncFlags != 0) norec(566, "the function flags of IOp(41)");
  // Density derivatives: the NC derivative matrices of the SCF density
  // (file 592, link 1014's orbital response: the field components first,
  // then the nuclear coordinates; alpha sets then beta sets), each
  // contracted with the derivative integrals and the SCF density.
  std::vector<real8> dxden;
  if (identy == 6) {
    // The blocks of a generalized density's derivatives would come whole
    // from file 650.
    if (o.IZDen != 0)
      norec(IRw2PX, "the two-particle density derivatives of a generalized density (IOp(13)=6 with IOp(12)=" +
                        std::to_string(o.IZDen) + ")");
    if (isdft)
      mrverr("Link 703: density derivatives (IOp(13)=6) lack the exchange-correlation part of a density "
             "functional in this build: Hartree-Fock references only.");
    if (iscf != 0 && iscf != 1)
      mrverr("Link 703: density derivatives (IOp(13)=6) go with an RHF or UHF reference.");
    const long ntt0 = static_cast<long>(nbas) * (nbas + 1) / 2, need = (iscf == 1 ? 2L : 1L) * nc * ntt0;
    const wlen have = itqry(IRwDPx);
    // Link 1014 writes them, on the road of a CIS state's force constants.
    if (have != need)
      mrverr("Link 703: the density derivatives (file " + std::to_string(IRwDPx) + ") hold " + std::to_string(have) +
             " words, not the " + std::to_string(need) + " of " + std::to_string(nc) + " perturbations" +
             (iscf == 1 ? " of two spins" : "") + " over " + std::to_string(nbas) + " basis functions." +
             (have == 0 ? "  They are written by link 1014, on the road of CIS(Root=N) Freq, where IOp(703/13=6) "
                          "goes to a run of link 703 after it."
                        : ""));
    dxden.resize(need);
    fileio(2, -IRwDPx, need, dxden.data(), 0);
  }
  if (identy == 7) norec(640, "the derivatives of CI-singles transition densities (IOp(13)=7)");
  if (o.QuartetSel != 0) mrverr("Quartet selection IOp(40)=" + std::to_string(o.QuartetSel) + " is not provided in this build.");
  // The generalized density (file 603, alpha then beta for two spins),
  // which stands for the SCF density in the z-density.
  std::vector<real8> gden;
  if (o.IZDen != 0) {
    if (ipsave(0) == 0) std::printf(" Use density number%s.\n", fmtI(o.IZDen, 2).c_str());
    if (iscf > 1) mrverr("Cannot handle complex or GVB generalized densities.");
    gden.resize(static_cast<size_t>(nbas) * (nbas + 1) / 2 * (iscf == 1 ? 2 : 1));
    if (!denget(IRwGDn, o.IZDen, wlen(gden.size()), gden.data())) mrverr("Requested density is not available.");
  }
  // The transition densities of a CI-singles state (file 633), whose part
  // of the two-particle density goes beside the separable one.
  const bool cis = identy == 4 || identy == 5;
  std::vector<real8> tden;
  if (cis) {
    if (ipsave(0) == 0) std::printf(" Generate 2PDM for CIS state%s.\n", fmtI(o.IState, 3).c_str());
    if (iscf != 0 && iscf != 1)
      mrverr("Link 703: the densities of a CI-singles state (IOp(13)=" + std::to_string(identy) +
             ") go with an RHF or UHF reference.");
    if (!cidngt(o.IState, iscf == 1, nbas, tden)) mrverr("Failed to retreive CIS density.");
  }
  // An external two-particle density: its stream must hold the blocks of
  // every canonical quartet of this basis, no more and no fewer words.
  const bool strm = identy == 2 || identy == 3;
  D2Strm st;
  if (strm) {
    if (ipsave(0) == 0) std::printf(" Adding in external 2PDM contributions.\n");
    st = d2strm(IRw2PD, nc, ipurd, ipurf);
    const wlen have = itqry(IRw2PD), need = st.Off.back();
    const std::string rec = "Link 703: the external two-particle density (file " + std::to_string(IRw2PD) + ")";
    if (have < need)
      mrverr(rec + " ends early: it holds " + std::to_string(have) + " words, the canonical shell quartets of the " +
             std::to_string(nbas) + " basis functions need " + std::to_string(need) + ".");
    if (have > need)
      mrverr(rec + " holds " + std::to_string(have) + " words, not the " + std::to_string(need) + " of the " +
             std::to_string(nbas) + " basis functions: it was written for another basis.");
  }
  // The sizes: NDen densities of NTT words in the basis as used, room for
  // NTT6 over the Cartesian components.
  const long ntt = static_cast<long>(nbas) * (nbas + 1) / 2, ntt6 = static_cast<long>(nb6) * (nb6 + 1) / 2;
  const int4 nden = iscf == 1 ? 2 : 1;
  const long lenmat = ntt6, nat3 = 3L * nat, nat3tt = nat3 * (nat3 + 1) / 2;
  const int mtq = cmplst(B.MaxTyp) - cmpfst(B.MaxTyp) + 1;
  // The layout of the working array (words counted from X).
  long top = 0;
  auto carve = [&](long n) {
    const long s = top;
    top += std::max(n, 0L);
    return s;
  };
  const long oevee = carve(1), oftot = carve(nat3 * nc), ofstep = carve(nat3 * nc), ofxyz = carve(9L * nc);
  const long odens = carve(lenmat), odensb = nden == 2 ? carve(lenmat) : odens;
  const long ozd = carve(lenmat), ozdb = nden == 2 ? carve(lenmat) : ozd;
  const long odq = carve(static_cast<long>(mtq) * mtq * mtq * mtq * nc);
  const long ofrz = carve(intowp(nat)), ofnf = carve(intowp(nb6));
  const long ofctot = dod2e ? carve(nat3tt) : -1, ofcstep = dod2e ? carve(nat3tt) : -1;
  (void)odq, (void)ofxyz;
  tstcor(std::max(odens + nat3 * nc, top), mdv, "D2ED-1");
  real8* evee = X + oevee;
  real8* ftot = X + oftot;
  real8* fstep = X + ofstep;
  real8* fctot = dod2e ? X + ofctot : nullptr;
  real8* fcstep = dod2e ? X + ofcstep : nullptr;
  int4* ifrzat = reinterpret_cast<int4*>(X + ofrz);
  int4* ifnflg = reinterpret_cast<int4*>(X + ofnf);
  std::fill(ifnflg, ifnflg + nb6, 0);
  // frzat1: no atom is frozen in this build.
  std::fill(ifrzat, ifrzat + nat, 0);
  // Step 6: the densities in the basis as used, the z-densities.
  int4 nopen = 0, ipr = 1;
  std::vector<real8> gfo, gao, gbo, cgvb6;
  {
    std::vector<real8> p(ntt * nden);
    if (iscf == 4) {
      // The closed-shell density and the open shells' couplings; without
      // open shells a closed shell of twice that density.
      nopen = ocount(ngorb, iorb.data());
      ipr = std::max(nopen, 1);
      gfo.assign(ipr, 0.0);
      gao.assign(static_cast<size_t>(ipr) * ipr, 0.0);
      gbo.assign(gao.size(), 0.0);
      newfjk(ngorb, ngshl, nb6, nbas, nopen, ipr, iorb.data(), gvbf.data(), gvbaj.data(), gvbak.data(), cgvb.data(),
             p.data(), gfo.data(), gao.data(), gbo.data());
      if (nopen == 0) {
        for (real8& x : p) x *= 2.0;
        iscf = 0;
      } else {
        cgvb6.resize(static_cast<size_t>(nb6) * nopen);
        v2cart(ipurd, ipurf, nopen, cgvb.data(), nb6, cgvb6.data());
      }
    } else if (iscf == 0 || iscf == 5) {
      getden(IRwPT, ntt, p.data());
    } else {
      getden(IRwPA, ntt, p.data());
      getden(IRwPB, ntt, p.data() + ntt);
    }
    // Over the Cartesian components, as both the Fock-derivative step and
    // the Rys step take them.
    p2cart(ipurd, ipurf, 1, p.data(), X + odens);
    if (nden == 2) p2cart(ipurd, ipurf, 1, p.data() + ntt, X + odensb);
    // ZDens = G - Dens/2, G the generalized density or, without one,
    // Dens itself.
    if (!gden.empty()) {
      p2cart(ipurd, ipurf, 1, gden.data(), X + ozd);
      if (nden == 2) p2cart(ipurd, ipurf, 1, gden.data() + ntt, X + ozdb);
    } else {
      std::copy(X + odens, X + odens + lenmat, X + ozd);
      if (nden == 2) std::copy(X + odensb, X + odensb + lenmat, X + ozdb);
    }
    for (long k = 0; k < lenmat; ++k) X[ozd + k] -= 0.5 * X[odens + k];
    if (nden == 2)
      for (long k = 0; k < lenmat; ++k) X[ozdb + k] -= 0.5 * X[odensb + k];
    if (o.IPrint > 3) {
      ltouts(6, "Alpha z-density after subtraction:", 0, nb6, X + ozd, 0);
      ltouts(6, "Beta z-density after subtraction:", 0, nb6, X + ozdb, 0);
    }
  }
  // Symmetry: the operations of link 101's record (/RepAll/) that are
  // diagonal in the axes, kept when every density respects them.
  // The stream's blocks and the active-space density are not tested for
  // symmetry: with either, every quartet is computed.
  D1Sym sym;
  // Nor are a CI-singles state's transition densities, which a state of
  // another symmetry than the ground state's does not keep.
  // Nor are the density derivatives, which the operations carry into one
  // another rather than keep.
  if (sw26 == 0 && !o.NoSym && !strm && !cis && iscf != 5 && identy != 6) {
    repsym();
    std::vector<int> ops;
    const int nop1 = getnop(RepAll, ops);
    const std::vector<int> sgn = fixitr(RepAll, ops);
    std::vector<const double*> dl{X + odens};
    if (nden == 2) dl.push_back(X + odensb);
    // A generalized density must keep the operations too.
    if (!gden.empty()) {
      dl.push_back(X + ozd);
      if (nden == 2) dl.push_back(X + ozdb);
    }
    // GVB: the density of each open-shell orbital as well.
    std::vector<std::vector<real8>> od(iscf == 4 ? nopen : 0);
    for (size_t q = 0; q < od.size(); ++q) {
      const real8* cq = cgvb6.data() + q * nb6;
      for (long i = 0; i < nb6; ++i)
        for (long j = 0; j <= i; ++j) od[q].push_back(cq[i] * cq[j]);
      dl.push_back(od[q].data());
    }
    const std::vector<int> ok = pchk3n(RepAll, ops, sgn, nat, dl, isdft ? SymThrDFT : SymThr);
    const int nopok = static_cast<int>(ok.size());
    if (ipsave(0) <= 1 && nopok == 1 && nop1 > 1)
      std::printf(" Density matrix is not symmetric, so symmetry will not be used here.\n");
    if (o.IPrint >= 1 && nopok > 1)
      std::printf(" The Rys step uses %d symmetry operations: a quartet stands for its images.\n", nopok);
    sym.Use = nopok > 1;
    sym.NOp1 = nopok;
    sym.ISgn.clear();
    for (int g : ok) {
      sym.ISgn.insert(sym.ISgn.end(), sgn.begin() + 3 * g, sgn.begin() + 3 * g + 3);
      for (int a = 1; a <= nat; ++a) sym.IAtMap.push_back(RepAll.IAtMap(a + MaxAtoms * ops[g]));
    }
  }
  // A CI-singles state: its transition densities over the Cartesian
  // components.
  const real8 xfac = isdft ? o.Fun.ExxFrac : 1.0;
  QCisIn ci;
  std::vector<real8> t6;
  if (cis) {
    t6.resize(2 * static_cast<size_t>(nb6) * nb6);
    p2carts(B, ipurd, ipurf, 2, tden.data(), t6.data());
    ci.TA = t6.data();
    ci.TB = t6.data() + static_cast<size_t>(nb6) * nb6;
    ci.NB6 = nb6;
    ci.XFac = xfac;
  }
  // The density derivatives over the Cartesian components.
  std::vector<real8> dx6;
  QDxIn dxin;
  if (identy == 6) {
    dx6.resize(static_cast<size_t>(nden) * nc * lenmat);
    p2cart(ipurd, ipurf, nden * nc, dxden.data(), dx6.data());
    dxin.DA = dx6.data();
    dxin.DB = nden == 2 ? dx6.data() + static_cast<size_t>(nc) * lenmat : nullptr;
    dxin.Len = lenmat;
  }
  // Step 8: the totals.
  std::fill(ftot, ftot + nat3 * nc, 0.0);
  if (dod2e) std::fill(fctot, fctot + nat3tt, 0.0);
  const long free0 = top;
  // What the Rys passes take: the densities over the Cartesian components,
  // the symmetry, the screening, the type window of the row (the
  // Fock-derivative step's second derivatives run the same pass over its
  // own window).
  D1Pass p;
  p.NC = nc;
  p.ICutMd = 0;  // the dispatcher always runs the first-derivative pass with mode 0
  p.LoTyp = a.LoTyp;
  p.HiTyp = a.HiTyp;
  p.SPFast = a.SPFast;
  p.ISCF = iscf;
  p.Den.ISCF = iscf == 5 ? 0 : iscf;
  p.Den.D1 = X + odens;
  p.Den.D2 = X + odensb;
  p.Den.D3 = X + ozd;
  p.Den.D4 = X + ozdb;
  p.Den.IDenTy = identy;
  p.Den.XFac = xfac;
  p.Den.AtmChg = Mol.AtmChg;
  p.NAtoms = nat;
  p.IPrint = o.IPrint;
  p.IDebug = o.DebugLvl;
  p.IFrzAt = ifrzat;
  p.NB6 = nb6;
  p.IPurD = ipurd;
  p.IPurF = ipurf;
  p.QuartetSel = o.QuartetSel;
  p.Thr = D1Thr;
  p.X = X + free0;
  p.MDV = mdv - free0;
  p.Sym = sym;
  if (strm) p.Strm = &st;
  if (cis) p.Cis = &ci;
  if (identy == 6) p.Dx = &dxin;
  // MCSCF: the active orbitals and the GVB-CAS matrices (628 holds G3,
  // G1, G2) over the Cartesian components.
  QActIn act;
  std::vector<real8> cact6, g6;
  if (iscf == 5) {
    cact6.resize(static_cast<size_t>(nb6) * mcp.NActO);
    v2cart(ipurd, ipurf, mcp.NActO, cact.data(), nbas, cact6.data());
    act.IndTri = indtri.data();
    act.P2Act = p2act.data();
    act.CAct = cact6.data();
    act.NAct = mcp.NActO;
    act.NB6 = nb6;
    p.Act = &act;
    p.IPairs = mcp.NGVBAd;
    if (p.IPairs > 0) {
      g6.resize(3 * static_cast<size_t>(lenmat));
      p2cart(ipurd, ipurf, 3, gmat.data(), g6.data());
      p.G3 = g6.data();
      p.G1 = g6.data() + lenmat;
      p.G2 = g6.data() + 2 * lenmat;
    }
  }
  if (iscf == 4) {
    p.Den.NOpen = nopen;
    p.Den.IPr = ipr;
    p.Den.NB6 = nb6;
    p.Den.FOpen = gfo.data();
    p.Den.AOpen = gao.data();
    p.Den.BOpen = gbo.data();
    p.Den.CGVB = cgvb6.data();
    // The screening's density bounds do not see the open shells.
    p.Thr = 0.0;
  }
  // Step 9: the Fock-derivative step, over the quartets its methods take
  // (those with a d or f shell for IAlg 11 and 13, those without an f
  // shell for 16 and 18, every quartet otherwise).
  if (a.UseOS) {
    if (identy == 2 || identy == 3 || identy == 4 || iscf > 1)
      mrverr("Cannot use Complex, GVB, MCSCF, or 2PDM with Didar.");
    int4 icntrl = a.ICntrl;
    if (o.ICutMd == 1) icntrl += 10;
    if (identy == 5) icntrl += 3000;
    if (dod2e) icntrl += 10000;
    if (o.IPrint > 0) std::printf(" ICntrl=%s.\n", fmtI(icntrl, 5).c_str());
    const int4 lotyp = ialg == 11 || ialg == 13 ? 2 : 0, hityp = ialg == 16 || ialg == 18 ? 2 : 3;
    // The derivative matrices of the forces are formed whole: 2 x 3N
    // squares per density and the densities' squares, within the job's
    // memory.
    const long nsq = static_cast<long>(nb6) * nb6, ndf = (iscf == 1 ? 2 : 1) + (cis ? 2 : 0);
    const long need = (2 * nat3 + 2) * ndf * nsq;
    if (dod1 && need > mdv - free0)
      mrverr("Link 703: the Fock-derivative step (IAlg=" + std::to_string(ialg) + ") needs " + std::to_string(need) +
             " words for its derivative matrices, more than the " + std::to_string(mdv - free0) +
             " words of memory left: the job needs more memory (Memory=), or IAlg 2 (the default).");
    tstamp(1, "Start of the Fock-derivative step.");
    if (dod1) {
      FofIn f;
      f.NAtoms = nat;
      f.NB6 = nb6;
      f.ISCF = iscf;
      f.D1 = X + odens;
      f.D2 = X + odensb;
      f.D3 = X + ozd;
      f.D4 = X + ozdb;
      f.XFac = xfac;
      if (cis) f.TA = ci.TA, f.TB = ci.TB;
      f.LoTyp = lotyp;
      f.HiTyp = hityp;
      if (identy == 6) {
        // Each perturbation's derivative density against the SCF density:
        // the step's form is bilinear and symmetric in its two densities.
        f.D3 = f.D1;
        f.D4 = f.D2;
        for (int c = 0; c < nc; ++c) {
          f.D1 = dxin.DA + c * dxin.Len;
          f.D2 = dxin.DB ? dxin.DB + c * dxin.Len : f.D1;
          fofdir(f, fstep + c * nat3);
        }
      } else {
        std::fill(fstep, fstep + nat3, 0.0);
        fofdir(f, fstep);
      }
    }
    // The second derivatives of the step's contraction, the densities
    // against the second derivatives of the Coulomb and exchange matrices
    // of the z-densities (and of a state's transition densities), are the
    // second-derivative pass over the step's quartets: its block of each
    // quartet is that contraction's separable two-particle density.
    if (dod2e) {
      std::fill(fcstep, fcstep + nat3tt, 0.0);
      D1Pass q = p;
      q.LoTyp = lotyp;
      q.HiTyp = hityp;
      q.SPFast = false;
      q.ICutMd = o.ICutD2;
      ddphnx(q, fcstep);
    }
    prsumf(o.IPrint, dod1, dod2e, "FoFDir", nat * nc, ftot, fctot, fstep, fcstep, nat3tt);
  }
  // Step 10: the density-functional step.
  if (isdft) {
    tstamp(1, "Start of the exchange-correlation step.");
    std::fill(fstep, fstep + nat3, 0.0);
    CalDOpt co;
    co.X = X + free0;
    co.MDV = mdv - free0;
    co.NProc = shmproc(X);
    // The quadrature takes square densities over the Cartesian components:
    // the total density of a closed shell, the alpha and beta densities of
    // an open one.
    const int ns = iscf == 1 ? 2 : 1;
    std::vector<real8> sq(static_cast<size_t>(ns) * nb6 * nb6);
    for (int sp = 0; sp < ns; ++sp) {
      const real8* tr = X + (sp == 0 ? odens : odensb);
      real8* q = sq.data() + static_cast<size_t>(sp) * nb6 * nb6;
      for (long i = 0, k = 0; i < nb6; ++i)
        for (long j = 0; j <= i; ++j, ++k) q[i * nb6 + j] = q[j * nb6 + i] = tr[k];
    }
    const std::vector<int4> ian = grdian(nat, Mol.IAn, Mol.IAtTyp);
    // With second derivatives the quadrature gives those of Exc at the
    // density held fixed too, in the layout of record 585.
    std::vector<real8> fc;
    const std::vector<real8> g =
        caldfrc(o.Fun, o.Grid, nat, ian.data(), &Mol.C[0][0], ns, nb6, sq.data(),
                ns == 2 ? sq.data() + static_cast<size_t>(nb6) * nb6 : nullptr, Mol.NE, co, dod2e ? &fc : nullptr);
    std::copy(g.begin(), g.end(), fstep);
    if (dod2e) std::copy(fc.begin(), fc.end(), fcstep);
    prsumf(o.IPrint, dod1, dod2e, "CalDFT", nat, ftot, fctot, fstep, fcstep, nat3tt);
  }
  // Step 11: the Rys step (for IAlg 11 and 13, the s and p quartets that
  // the Fock-derivative step leaves out, by the fast path).
  if (a.UsePhn || (a.UseOS && a.SPFast)) {
    tstamp(1, "Start of the Rys step.");
    if (dod1) {
      D1Pass p1 = p;
      p1.PThr = D1PThr;
      DPhnxn(p1, *evee, fstep);
    }
    if (dod2e) {
      std::fill(fcstep, fcstep + nat3tt, 0.0);
      p.ICutMd = o.ICutD2;
      ddphnx(p, fcstep);
    }
    prsumf(o.IPrint, dod1, dod2e, "Rys", nat * nc, ftot, fctot, fstep, fcstep, nat3tt);
  }
  // Step 12: the forces into record 584, the force constants into 585
  // (both checked before either is written).
  tstamp(1, "End of the Rys step.");
  if (dod2e) {
    const wlen len = itqry(IRwFC);
    if (len < nat3tt)
      mrverr("Link 703: the force constants (file " + std::to_string(IRwFC) + ") hold " + std::to_string(len) +
             " words, not " + std::to_string(nat3tt) + ": the one-electron derivative step must run first.");
  }
  // Density derivatives: the NC sets are derivatives of the gradient by
  // the perturbations, so they go to the dipole derivatives (619; a field
  // set is -d2E/dF dx, the dipole being -dE/dF) and the force constants
  // (585), record 584 left as it was.
  if (dod1 && identy == 6) {
    const long nf = o.FldDer ? 3 : 0;
    if (o.FldDer) {
      // Field component fastest, as 619 holds them.
      std::vector<real8> dd(3 * nat3), buf(3 * nat3);
      for (long c = 0; c < 3; ++c)
        for (long x = 0; x < nat3; ++x) dd[c + 3 * x] = -ftot[c * nat3 + x];
      savdpi(6, o.IPrint, true, false, static_cast<int4>(nat3), 3, dd.data(), buf.data(), buf.data());
    }
    if (o.NucDer) {
      std::vector<real8> buf(nat3tt);
      savdpi(6, o.IPrint, false, true, static_cast<int4>(nat3), static_cast<int4>(nat3), ftot + nf * nat3, buf.data(),
             buf.data());
    }
    if (ipsave(0) == 0)
      std::printf(" The contractions with the density derivatives added to%s%s%s.\n",
                  o.FldDer ? " the dipole derivatives (file 619)" : "", o.FldDer && o.NucDer ? " and" : "",
                  o.NucDer ? " the force constants (file 585)" : "");
  } else if (dod1) {
    const wlen len = itqry(IRwFrc);
    if (len < nat3)
      mrverr("Link 703: the forces (file " + std::to_string(IRwFrc) + ") hold " + std::to_string(len) + " words, not " +
             std::to_string(nat3) + ": the one-electron derivative step must run first.");
    std::vector<real8> f(nat3);
    fileio(2, -IRwFrc, nat3, f.data(), 0);
    const std::string lab = "L" + std::to_string(curlnk());
    if (o.IPrint >= 2) dmpfrc("l" + std::to_string(curlnk()) + "inpt", nat, f.data());
    prsumf(o.IPrint, true, false, lab, nat, f.data(), nullptr, ftot, nullptr, nat3tt);
    if (o.IPrint >= 1) dmpfrc("Forces at end of " + lab, nat, f.data());
    fileio(1, -IRwFrc, nat3, f.data(), 0);
  }
  // The force constants into record 585, which the one-electron derivative
  // step began.
  if (dod2e) {
    fileio(2, -IRwFC, nat3tt, fcstep, 0);
    const std::string lab = "L" + std::to_string(curlnk());
    if (o.IPrint >= 2) ltouts(6, "Force constants into " + lab + ":", 0, static_cast<int4>(nat3), fcstep, 0);
    prsumf(o.IPrint, false, true, lab, nat, nullptr, fcstep, nullptr, fctot, nat3tt);
    if (o.IPrint >= 1) ltouts(6, "Force constants at end of " + lab, 0, static_cast<int4>(nat3), fcstep, 0);
    fileio(1, -IRwFC, nat3tt, fcstep, 0);
  }
  // The derivative matrices of the SCF densities for link 1014.
  if (o.WrDMat) {
    const int4 ns = sw1 != 0 ? 2 : 1;
    std::vector<real8> p(ns * ntt);
    if (ns == 1) {
      getden(IRwPT, ntt, p.data());
    } else {
      getden(IRwPA, ntt, p.data());
      getden(IRwPB, ntt, p.data() + ntt);
    }
    wrdmat(ns, p.data(), ipurd, ipurf);
    if (ipsave(0) == 0)
      std::printf(" Derivative matrices S(x), H(x) and F(x) stored (files %d, %d, %d).\n", IRwSx, IRwHx, IRwFx);
    if (o.WrGTx) {
      wrgtx(ns, ipurd, ipurf);
      wrgdx(ns, p.data(), ipurd, ipurf);
      if (ipsave(0) == 0)
        std::printf(" Derivative matrices of the state's transition and relaxed difference densities stored (files "
                    "%d, %d).\n",
                    IRwGTx, IRwGDx);
    }
  }
  chainx(0);
}

}  // namespace mrv
