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
#include "util/base/errend.h"
#include "util/basis/rdwrb.h"
#include "util/input/fxread.h"
#include "util/job/chainx.h"
#include "util/linalg/locmin.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// The largest basis the link takes: its matrices were laid out for 256
// functions, and the limit is kept.
constexpr int4 MaxNB = 256;
// The fit's conditions: at most LDFit rows and columns.
constexpr int4 LDFit = 10;

const int4 TabC[2] = {IRwCA, IRwCB};      // the MO coefficients
const int4 TabS[2] = {IRwCSrA, IRwCSrB};  // the first search's result
const int4 TabP[2] = {IRwPA, IRwPB};      // the densities
const int4 TabF[2] = {IRwFA, IRwFB};      // the Fock matrices

void stars(int N) { std::printf(" %s\n", std::string(N, '*').c_str()); }

class Second {
 public:
  void run();

 private:
  enum class Next { Point, Fit, Search, Done };

  ReoOpt o;
  SrchPar p;
  InstRec ir;
  Rotor R;
  int4 N = 0, KSM = 1, NRedMx = 4;
  int IPurD = 0, IPurF = 0;
  real8 E0 = 0.0, Tau = 0.25, Lambda = 0.0, AMin = 1.0e16, EMin = 0.0;
  std::vector<real8> H;  // the core Hamiltonian
  int4 NSrch = 0, IPt = 2, NTry = 0, NRed = 0, NSave = 0, NSym = 0, NotSym = 0;
  bool Sgn = true, First = true, Final = false;
  real8 X[LDFit] = {}, E[LDFit][2] = {}, ESave[4] = {};

  int i1() const { return (IPt - 1) % p.MaxPt; }
  int i2() const { return (IPt - 2) % p.MaxPt; }
  void orbitals(bool Recompute);
  void write();
  real8 energy(const int4* Tab);
  void search();
  Next point();
  void fit();
  void finish(bool Searched);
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

  if (o.Card) {
    const std::string card = fxcard("link 918's parameter card");
    p = srchpar(&card);
  }
  if (!o.OneRot) {
    std::printf(" THE SEARCH POLYNOMIAL CONSISTS OF MIN%3d AND MAX%3d POINTS\n", p.MinPt, p.MaxPt);
    std::printf(" THE SEARCH MAY CONTAIN UP TO%4d POINTS\n", p.MaxSrc);
    std::printf(" SYMMETRY CRITERION FOR SEARCH%s\n", fmtD(p.SymCrt, 20, 10).c_str());
  }

  real8 en[47] = {};
  fileio(2, -IRwEn, wlen(47), en, 0);
  E0 = en[31] - en[40];
  NRedMx = o.NoRed ? 0 : 4;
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
  Tau = p.Tau;

  if (o.OneRot) {
    IPt = 2;
    First = true;
    Final = false;
    std::printf(" POINT#  1           ELECTRONIC ENERGY%s\n", fmtD(E0, 26, 12).c_str());
    orbfol1(R);
    X[0] = 0.0;
    point();
    finish(false);
  }
  for (;;) {
    if (++NSrch > 2) {
      NotSym = NSave != NSym ? 1 : 0;
      finish(true);
    }
    search();
    Next nx = Next::Point;
    while (nx == Next::Point || nx == Next::Fit) {
      if (nx == Next::Fit) {
        fit();
        nx = Next::Search;
        break;
      }
      nx = point();
    }
    if (nx == Next::Done) finish(true);
  }
}

// The start of a search.
void Second::search() {
  NRed = 0;
  if (Sgn) {
    std::printf(" TAU POSITIVE\n");
    stars(12);
  }
  Sgn = !Sgn;
  if (Sgn) {
    std::printf(" TAU NEGATIVE\n");
    stars(12);
    Tau = -Tau;
  }
  Final = false;
  First = true;
  IPt = 2;
  orbfol1(R);
  EMin = E0;
  E[0][NSrch - 1] = E0;
  std::printf(" POINT#  1           ELECTRONIC ENERGY%s\n", fmtD(E0, 26, 12).c_str());
  X[0] = 0.0;
}

// The orbitals at Lambda (from Tau and the previous point when Recompute),
// a try after each halving of Tau that the following asks for.
void Second::orbitals(bool Recompute) {
  if (!Recompute) {
    NTry = 1;
    AMin = 1.0e16;
  }
  for (;;) {
    if (Recompute) {
      ++NTry;
      Lambda = Tau + X[i2()];
      X[i1()] = Lambda;
      AMin = 1.0e16;
    }
    Recompute = true;
    if (!rotate(R, Lambda, NTry, Tau, AMin)) return;
  }
}

// The rotated orbitals of every spin space written: the first search's
// files while Sgn is false, the MO coefficients while it is true.
void Second::write() {
  std::vector<real8> cf(wlen(N) * N);
  for (int4 s = 0; s < KSM; ++s) {
    orbfol3(R, s, cf.data());
    if (Final && o.IPrint != 0) {
      if (!R.Skip[s]) {
        std::printf(" TRANSFORMATION MATRIX AT X(MIN), SPINSPACE%2d\n", s + 1);
        stars(44);
        outmat(6, 0, R.U[s].data(), N, N, N);
      }
      std::printf(" TRANSFORMED M.O.COEFFICIENTS, SPINSPACE%2d\n", s + 1);
      stars(41);
      outmat(6, 0, cf.data(), N, N, N);
    }
    putblk((Sgn ? TabC : TabS)[s], N, N, cf.data());
  }
}

// The energy of the orbitals on the files of Tab; the densities and Fock
// matrices of every spin space go to their files.
real8 Second::energy(const int4* Tab) {
  const wlen ntt = wlen(N) * (N + 1) / 2, nsq = wlen(N) * N;
  std::vector<real8> c(KSM * nsq), pm(KSM * ntt), fm(KSM * ntt);
  const real8* cf[2] = {c.data(), c.data() + nsq};
  for (int4 s = 0; s < KSM; ++s) getblk(Tab[s], N, N, c.data() + s * nsq);
  const real8 e = ptener(N, KSM, R.NOcc, cf, H.data(), pm.data(), fm.data(), IPurD, IPurF);
  for (int4 s = 0; s < KSM; ++s) {
    puttri(TabP[s], N, pm.data() + s * ntt);
    puttri(TabF[s], N, fm.data() + s * ntt);
  }
  return e;
}

// One point of a search (or the one rotation).
Second::Next Second::point() {
  for (;;) {
    NTry = 0;
    orbitals(true);
    if (!Final && o.IPrint != 0)
      std::printf("                     LAMBDA                 %s        TAU%s     A%s  (%2d)\n",
                  fmtD(Lambda, 20, 12).c_str(), fmtD(Tau, 21, 12).c_str(), fmtD(AMin, 20, 12).c_str(), NTry);
    if (o.OneRot) Final = true;
    write();
    if (o.OneRot) return Next::Done;
    if (Final) return Next::Search;
    if (First) std::printf(" \n");
    const real8 e = energy(Sgn ? TabC : TabS);
    First = false;
    if (IPt == 2 && NRed <= NRedMx && E0 <= e) {
      if (++NRed <= NRedMx) {
        Tau /= (p.MaxPt - 1);
        continue;
      }
      std::printf("%sFURTHER REDUCTION OF TAU MEANINGLESS: KEEP IT.\n", std::string(72, ' ').c_str());
      p.MaxSrc = p.MinPt;
    }
    E[i1()][NSrch - 1] = e;
    std::printf(" POINT#%3d           ELECTRONIC ENERGY%s\n", IPt, fmtD(e, 26, 12).c_str());
    if (o.IPrint == 0) std::printf(" %sLAMBDA%s\n", std::string(71, ' ').c_str(), fmtD(Lambda, 20, 12).c_str());
    const int4 k = IPt - 1;
    if (k <= 4) {
      if (!Sgn) {
        ESave[k - 1] = e;
        ++NSave;
      } else if (std::abs((ESave[k - 1] - e) / e) <= p.SymCrt && ++NSym == 4) {
        // The second search repeats the first: its result is the first's.
        std::vector<real8> c(wlen(N) * N);
        for (int4 s = 0; s < KSM; ++s) {
          getblk(TabS[s], N, N, c.data());
          putblk(TabC[s], N, N, c.data());
        }
        NotSym = 0;
        return Next::Done;
      }
    }
    ++IPt;
    if (e <= EMin || IPt <= p.MinPt) {
      EMin = e;
      if (IPt <= p.MaxSrc) continue;
    }
    return Next::Fit;
  }
}

// The fit of the search's points and the orbitals at its minimum.
void Second::fit() {
  real8 a[LDFit * LDFit] = {}, y[LDFit] = {}, xp[LDFit] = {};
  int4 npts = 0, ndeg = 0;
  auto row = [&](int r, real8 x, int4 deg) {
    real8 t = 1.0;
    for (int4 j = 0; j <= deg; ++j, t *= x) a[j * LDFit + r] = t;
  };
  if (IPt <= p.MaxPt) {
    const int4 n = IPt < p.MaxPt ? IPt : IPt - 1;
    IPt = n;
    for (int4 q = 0; q < n - 1; ++q) {
      row(q, X[q], n);
      y[q] = E[q][NSrch - 1];
      xp[q] = X[q];
    }
    a[1 * LDFit + (n - 1)] = 1.0;
    y[n - 1] = 0.0;
    a[2 * LDFit + n] = 2.0;
    y[n] = ir.Curv;
    npts = n - 1;
    ndeg = n;
  } else {
    npts = p.MaxPt;
    ndeg = p.MaxPt - 1;
    for (int4 j = 0; j < p.MaxPt; ++j) {
      const int4 sl = (IPt - p.MaxPt + j - 1) % p.MaxPt;
      row(j, X[sl], ndeg);
      y[j] = E[sl][NSrch - 1];
      xp[j] = X[sl];
    }
  }
  real8 xmin = 0.0, emin = 0.0;
  locmin(ndeg, npts, a, y, xp, xmin, emin, o.IPrint, LDFit);
  std::printf("                     MINIMUM PREDICTED AT   %s        WITH%s A.U.     (%3d POINTS, DEGREE%2d)\n",
              fmtD(xmin, 20, 12).c_str(), fmtD(emin, 20, 12).c_str(), npts, ndeg);
  Lambda = xmin;
  Final = true;
  orbitals(false);
  write();
}

// The end of the link: switches 7 (after the searches), 8 and 6, the
// densities and Fock matrices of the orbitals kept, the files of the old
// orbitals, the first search's files when they are not needed.
void Second::finish(bool Searched) {
  if (Searched) {
    ilsw(1, 7, NotSym);
    if (NotSym == 0) std::printf(" THE TWO UNIVARIATE SEARCHES ARE CONSIDERED TO BE SYMMETRIC\n");
  }
  ilsw(1, 8, int4(1));
  ilsw(1, 6, int4(0));
  energy(TabC);
  // The window's coefficients named by /Orb/ word 1 belong to the old
  // orbitals; only a file that is none of the link's own records goes.
  if (itqry(IRwOrb) >= intowp(28)) {
    OrbRec orb{};
    xread(IRwOrb, orb.data(), intowp(28));
    const int4 f = orb(1);
    const bool own = f == IRwEn || f == IRwH || f == IRwEig || f == IRwInst || f == IRwInsV || f == IRwGDn ||
                     f == IRwOrb || std::find(std::begin(TabC), std::end(TabC), f) != std::end(TabC) ||
                     std::find(std::begin(TabS), std::end(TabS), f) != std::end(TabS) ||
                     std::find(std::begin(TabP), std::end(TabP), f) != std::end(TabP) ||
                     std::find(std::begin(TabF), std::end(TabF), f) != std::end(TabF);
    if (f > 0 && !own && itqry(f) > 0) fileio(5, f, wlen(0), nullptr, 0);
  }
  // The orbital energies of the new orbitals are not known: zeros.
  fileio(5, IRwEig, wlen(0), nullptr, 0);
  std::vector<real8> z(wlen(N) * KSM, 0.0);
  fileio(1, -IRwEig, wlen(z.size()), z.data(), 0);
  if (NotSym == 0)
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
