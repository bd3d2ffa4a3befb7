#include "second.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "orbfol.h"
#include "reoopt.h"
#include "runtime/drum.h"
#include "srch.h"
#include "util/base/errend.h"
#include "util/basis/rdwrb.h"
#include "util/input/fxread.h"
#include "util/job/chainx.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/scf/stbcor.h"

namespace mrv {

namespace {

// The largest basis the link takes: its matrices were laid out for 256
// functions, and the limit is kept.
constexpr int4 MaxNB = 256;

const int4 TabC[2] = {IRwCA, IRwCB};      // the MO coefficients
const int4 TabS[2] = {IRwCSrA, IRwCSrB};  // the first search's result
const int4 TabP[2] = {IRwPA, IRwPB};      // the densities
const int4 TabF[2] = {IRwFA, IRwFB};      // the Fock matrices

// The searches on the job's records: the rotated orbitals on the MO
// coefficients (524, 526) or the first search's files (554, 556), their
// densities and Fock matrices on 528 (530) and 536 (538).
class RwfSrch : public UniSrch {
 public:
  RwfSrch(const ReoOpt& O, const SrchPar& P, real8 E0, real8 Curv, Rotor& R, const std::vector<real8>& H, int IPurD,
          int IPurF)
      : UniSrch(O, P, E0, Curv), o(O), R(R), H(H), IPurD(IPurD), IPurF(IPurF) {}
  // The energy of the orbitals on the files of Tab; the densities and Fock
  // matrices of every spin space go to their files.
  real8 tabener(const int4* Tab);

 protected:
  bool rotate(real8 Lambda, int4 NTry, real8& Tau, real8& AMin) override {
    return mrv::rotate(R, Lambda, NTry, Tau, AMin);
  }
  void reset() override { orbfol1(R); }
  void write(bool ToMO, bool Final) override;
  real8 energy(bool FromMO) override { return tabener(FromMO ? TabC : TabS); }
  void keep1st() override {
    std::vector<real8> c(wlen(R.N) * R.N);
    for (int4 s = 0; s < R.KSM; ++s) {
      getblk(TabS[s], R.N, R.N, c.data());
      putblk(TabC[s], R.N, R.N, c.data());
    }
  }

 private:
  const ReoOpt& o;
  Rotor& R;
  const std::vector<real8>& H;
  int IPurD, IPurF;
};

void RwfSrch::write(bool ToMO, bool Final) {
  const int4 n = R.N;
  std::vector<real8> cf(wlen(n) * n);
  for (int4 s = 0; s < R.KSM; ++s) {
    orbfol3(R, s, cf.data());
    if (Final && o.IPrint != 0) {
      if (!R.Skip[s]) {
        std::printf(" TRANSFORMATION MATRIX AT X(MIN), SPINSPACE%2d\n", s + 1);
        stars(44);
        outmat(6, 0, R.U[s].data(), n, n, n);
      }
      std::printf(" TRANSFORMED M.O.COEFFICIENTS, SPINSPACE%2d\n", s + 1);
      stars(41);
      outmat(6, 0, cf.data(), n, n, n);
    }
    putblk((ToMO ? TabC : TabS)[s], n, n, cf.data());
  }
}

real8 RwfSrch::tabener(const int4* Tab) {
  const int4 n = R.N, ksm = R.KSM;
  const wlen ntt = wlen(n) * (n + 1) / 2, nsq = wlen(n) * n;
  std::vector<real8> c(ksm * nsq), pm(ksm * ntt), fm(ksm * ntt);
  const real8* cf[2] = {c.data(), c.data() + nsq};
  for (int4 s = 0; s < ksm; ++s) getblk(Tab[s], n, n, c.data() + s * nsq);
  const real8 e = ptener(n, ksm, R.NOcc, cf, H.data(), pm.data(), fm.data(), IPurD, IPurF);
  for (int4 s = 0; s < ksm; ++s) {
    puttri(TabP[s], n, pm.data() + s * ntt);
    puttri(TabF[s], n, fm.data() + s * ntt);
  }
  return e;
}

class Second {
 public:
  void run();

 private:
  ReoOpt o;
  SrchPar p;
  InstRec ir;
  Rotor R;
  int4 N = 0, KSM = 1;
  int IPurD = 0, IPurF = 0;
  std::vector<real8> H;  // the core Hamiltonian
  void finish(RwfSrch& S, int4 NotSym);
};

// Nothing to correct: the line, and the link goes on.
[[noreturn]] void unchanged(const char* Why) {
  std::printf(" %s: link 918 leaves the orbitals unchanged.\n", Why);
  chainx(0);
  std::abort();
}

void Second::run() {
  o = reoopt(IOp);
  int4 sw1 = 0, sw6 = 0;
  ilsw(2, 1, sw1);
  ilsw(2, 6, sw6);
  // Switch 6: 1 once the stability analysis found the wavefunction stable,
  // or once this link has taken its instability; 0 or 2 (unstable) leave
  // the work to do.
  if (sw6 == 1) unchanged("The wavefunction is stable or already corrected");
  ilsw(1, 6, int4(1));
  int4 w[12] = {};
  if (itqry(IRwInst) >= intowp(12)) fileio(2, -IRwInst, intowp(12), w, 0);
  ir = instrec(w);
  if (ir.NVec == 0) unchanged("No instability direction is stored");
  if (ir.NewSCF >= 4) unchanged("The instability record names no SCF type this link makes (switch 1 above 3)");

  N = Mol.NBasis;
  if (N > MaxNB)
    mrverr("Link 918 corrects wavefunctions of at most " + std::to_string(MaxNB) + " basis functions; this one has " +
           std::to_string(N) + ".");
  if (Mol.NBsUse != N)
    mrverr("Link 918 needs every basis function in use (NBsUse " + std::to_string(Mol.NBsUse) + ", NBasis " +
           std::to_string(N) + ").");
  if (ir.NewCpx % 2 != 0) mrverr("Link 918 does not correct a wavefunction towards complex orbitals in this build.");
  const int4 nfc = Mol.NAE - ir.NOcA;
  const int4 nocc[2] = {Mol.NAE, Mol.NBE};
  const int4 noc[2] = {ir.NOcA, ir.NOcB}, nvi[2] = {ir.NViA, ir.NViB};
  KSM = ir.NewSCF % 2 + 1;
  bool bad = ir.NVec != ir.NOcA * ir.NViA + ir.NOcB * ir.NViB || nfc < 0 || ir.NewSCF < 0;
  for (int4 s = 0; s < KSM; ++s)
    bad = bad || noc[s] < 0 || nvi[s] < 0 || nfc + noc[s] > nocc[s] || nocc[s] + nvi[s] > N;
  if (bad)
    mrverr("The instability record (1560) does not fit the molecule: " + std::to_string(ir.NVec) + " elements of " +
           std::to_string(ir.NOcA) + " x " + std::to_string(ir.NViA) + " and " + std::to_string(ir.NOcB) + " x " +
           std::to_string(ir.NViB) + " orbitals for " + std::to_string(Mol.NAE) + " alpha and " +
           std::to_string(Mol.NBE) + " beta electrons in " + std::to_string(N) +
           " functions (new switch 1: " + std::to_string(ir.NewSCF) + ").");
  if (itqry(IRwInsV) < wlen(ir.NVec))
    mrverr("The instability vector (1561) holds fewer than the " + std::to_string(ir.NVec) +
           " elements its record names.");
  rdwrb(3, 0);
  if (B.NShell == 0) mrverr("Link 918 needs a basis of Gaussian shells; the NDO methods have none.");
  ilsw(2, 2, IPurD);
  ilsw(2, 16, IPurF);

  // The orbitals change: the generalized densities of the old ones go.
  real8 gd = 0.0;
  bnpack(0, -1, &gd);
  if (itqry(IRwGDn) > 0) fileio(5, IRwGDn, wlen(0), nullptr, 0);
  conddf(IRwGDn, 1);
  fileio(1, -IRwGDn, wlen(1), &gd, 0);

  std::vector<real8> vec(ir.NVec);
  fileio(2, -IRwInsV, wlen(ir.NVec), vec.data(), 0);
  ilsw(1, 1, ir.NewSCF);
  if (o.IPrint > 0) std::printf(" NEW SCF CONSTRAINTS:  ILSW(1) = %5d\n\n", ir.NewSCF);
  const wlen ntt = wlen(N) * (N + 1) / 2, nsq = wlen(N) * N;
  if (o.IPrint > 0)
    std::printf(
        " DIMENSIONING INFO:  KSM= %5d          MDIM=%5d          MTT=%5d          NTT=%5d          MSHIFS=%5d\n\n",
        KSM, N, int(ntt), int(ntt), int(ntt));
  std::printf(" SECOND ORDER CORRECTION OF THE WAVEFUNCTION\n");
  stars(43);
  std::printf(" VERSION 111676\n");
  stars(12);
  std::printf("     REAL    \n");
  stars(12);

  // Files a spin space needs and the job does not have yet: zeros.
  for (int4 s = 0; s < KSM; ++s)
    for (auto [f, len] : {std::pair{TabC[s], nsq}, std::pair{TabS[s], nsq}, std::pair{TabP[s], ntt}})
      if (itqry(f) == 0) conddf(f, len);
  // Orbital energies; a closed shell becoming an open one starts its beta
  // orbitals and energies as copies of the alpha ones.
  const int4 nspin = sw1 % 2 + 1;
  R.EOrb.assign(2 * wlen(N), 0.0);
  if (itqry(IRwEig) < nspin * wlen(N))
    mrverr("The orbital energies (522) are missing or shorter than " + std::to_string(nspin * N) + " words.");
  fileio(2, -IRwEig, nspin * wlen(N), R.EOrb.data(), 0);
  if (sw1 % 2 < ir.NewSCF % 2) {
    std::vector<real8> c(nsq);
    getblk(IRwCA, N, N, c.data());
    putblk(IRwCB, N, N, c.data());
    std::copy(R.EOrb.begin(), R.EOrb.begin() + N, R.EOrb.begin() + N);
  }

  // The correction loop's record: the energy of the first wavefunction it
  // corrects, and the retry this run makes when the SCF after the last
  // correction went back to the unstable wavefunction (no search, and no
  // parameter card for it).
  real8 en[47] = {};
  fileio(2, -IRwEn, wlen(47), en, 0);
  StbCor sc = rdstbc();
  if (!sc.Found) {
    sc.EStart = en[31];
    wrstbc(sc);
  }
  if (o.Card && sc.NTry == 0) {
    const std::string card = fxcard("link 918's parameter card");
    p = srchpar(&card);
  }
  if (!o.OneRot && sc.NTry == 0) {
    std::printf(" THE SEARCH POLYNOMIAL CONSISTS OF MIN%3d AND MAX%3d POINTS\n", p.MinPt, p.MaxPt);
    std::printf(" THE SEARCH MAY CONTAIN UP TO%4d POINTS\n", p.MaxSrc);
    std::printf(" SYMMETRY CRITERION FOR SEARCH%s\n", fmtD(p.SymCrt, 20, 10).c_str());
  }

  H = gettri(IRwH, N);

  // The J matrices and the starting orbitals.
  R.N = N;
  R.KSM = KSM;
  R.Skip[0] = ir.SkipA;
  R.Skip[1] = ir.SkipB;
  for (int4 s = 0; s < KSM; ++s) {
    R.NOcc[s] = nocc[s];
    if (!R.Skip[s]) {
      const real8* v = vec.data() + (s == 0 ? 0 : wlen(ir.NOcA) * ir.NViA);
      R.J[s] = jmat(N, nocc[s], nfc, noc[s], nvi[s], R.EOrb.data() + s * wlen(N), v);
      if (o.PrtJ) {
        std::printf(" J MATRIX OF SPINSPACE%2d\n", s + 1);
        stars(23);
        ltout(6, N, R.J[s].data());
      }
    }
    R.C0[s].resize(nsq);
    getblk(TabC[s], N, N, R.C0[s].data());
  }
  // The occupied orbitals this correction starts from, alpha then beta
  // (one set for both in a restricted space), for the SCF after it to
  // judge whether it went back to them (corend, util/scf/stbcor.h).
  {
    std::vector<real8> c0(wlen(N) * (nocc[0] + nocc[1]));
    std::copy_n(R.C0[0].begin(), wlen(N) * nocc[0], c0.begin());
    std::copy_n(R.C0[KSM - 1].begin(), wlen(N) * nocc[1], c0.begin() + wlen(N) * nocc[0]);
    if (itqry(IRwStbC0) > 0) fileio(5, IRwStbC0, wlen(0), nullptr, 0);
    conddf(IRwStbC0, wlen(c0.size()));
    fileio(1, -IRwStbC0, wlen(c0.size()), c0.data(), 0);
  }
  RwfSrch srch(o, p, en[31] - en[40], ir.Curv, R, H, IPurD, IPurF);
  if (sc.NTry > 0) {
    // A retry: no search, the starting orbitals rotated by the retry's
    // angle along the unit instability vector, or along its degenerate
    // partner (stored after it), past the searches' minimum from which the
    // SCF went back.
    const bool part = trypart(sc.NTry) && ir.NPart > 0 && itqry(IRwInsV) >= 4 * wlen(ir.NVec);
    std::vector<real8> v = vec;
    if (part) fileio(2, -IRwInsV, wlen(ir.NVec), v.data(), 2 * wlen(ir.NVec));
    real8 nrm = 0.0;
    for (real8 x : v) nrm += x * x;
    nrm = std::sqrt(nrm);
    if (!(nrm > 0.0)) mrverr("The instability vector (1561) is zero: there is no direction to rotate along.");
    const real8 ang = tryang(sc.NTry), theta = ang * std::acos(-1.0) / 2.0 / nrm;
    std::printf(" RETRY%2d: THE SCF AFTER THE LAST CORRECTION WENT BACK; A ROTATION OF %s x PI/2 ALONG THE %s\n",
                sc.NTry, fmtF(ang, 4, 2).c_str(), part ? "DEGENERATE PARTNER OF THE INSTABILITY" : "INSTABILITY");
    std::printf(" POINT#  1           ELECTRONIC ENERGY%s\n", fmtD(en[31] - en[40], 26, 12).c_str());
    std::vector<real8> cf(nsq);
    for (int4 s = 0; s < KSM; ++s) {
      if (R.Skip[s]) {
        cf = R.C0[s];
      } else {
        const std::vector<real8> u =
            expkap(N, nocc[s], nfc, noc[s], nvi[s], v.data() + (s == 0 ? 0 : wlen(ir.NOcA) * ir.NViA), theta);
        gemm('N', 'N', N, N, N, 1.0, R.C0[s].data(), N, u.data(), N, 0.0, cf.data(), N);
      }
      putblk(TabC[s], N, N, cf.data());
    }
    std::printf(" POINT#  2           ELECTRONIC ENERGY%s\n", fmtD(srch.tabener(TabC), 26, 12).c_str());
    finish(srch, -1);
  }
  finish(srch, srch.run());
}

// The end of the link: switches 7 (after the searches), 8 and 6, the
// densities and Fock matrices of the orbitals kept, the files of the old
// orbitals, the first search's files when they are not needed.
void Second::finish(RwfSrch& S, int4 NotSym) {
  if (NotSym >= 0) {
    ilsw(1, 7, NotSym);
    if (NotSym == 0) std::printf(" THE TWO UNIVARIATE SEARCHES ARE CONSIDERED TO BE SYMMETRIC\n");
  }
  ilsw(1, 8, int4(1));
  ilsw(1, 6, int4(0));
  S.tabener(TabC);
  // The window's coefficients named by /Orb/ word 1 belong to the old
  // orbitals; only a file that is none of the link's own records goes.
  if (itqry(IRwOrb) >= intowp(28)) {
    OrbRec orb{};
    xread(IRwOrb, orb.data(), intowp(28));
    const int4 f = orb(1);
    const bool own = f == IRwEn || f == IRwH || f == IRwEig || f == IRwInst || f == IRwInsV || f == IRwGDn ||
                     f == IRwStbC0 || f == IRwOrb || std::find(std::begin(TabC), std::end(TabC), f) != std::end(TabC) ||
                     std::find(std::begin(TabS), std::end(TabS), f) != std::end(TabS) ||
                     std::find(std::begin(TabP), std::end(TabP), f) != std::end(TabP) ||
                     std::find(std::begin(TabF), std::end(TabF), f) != std::end(TabF);
    if (f > 0 && !own && itqry(f) > 0) fileio(5, f, wlen(0), nullptr, 0);
  }
  // The orbital energies of the new orbitals are not known: zeros.
  fileio(5, IRwEig, wlen(0), nullptr, 0);
  std::vector<real8> z(wlen(N) * KSM, 0.0);
  fileio(1, -IRwEig, wlen(z.size()), z.data(), 0);
  if (NotSym <= 0)
    for (int4 s = 0; s < KSM; ++s)
      if (itqry(TabS[s]) > 0) fileio(5, TabS[s], wlen(0), nullptr, 0);
  chainx(0);
  std::abort();
}

}  // namespace

void reorun() {
  Second s;
  s.run();
}

void SECOND(real8*) {
  drum();
  reorun();
}

}  // namespace mrv
