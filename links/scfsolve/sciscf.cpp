#include "sciscf.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/print/fmtnum.h"
#include "util/print/tstamp.h"
#include "util/rwf/rwfile.h"
#include "util/scipcm/getcgx.h"
#include "util/scipcm/getdat.h"
#include "util/scipcm/scifoc.h"
#include "util/scipcm/scisrf.h"

namespace mrv {

namespace {
using Vec = std::vector<real8>;
constexpr real8 KcalAu = 627.5095;  // kcal/mol in one hartree
constexpr wlen MDV = 4000000;       // words of the point kernels
}  // namespace

real8 SCISCF(SciStep& St, int4 IPrint, int4 IPhase, int4 N, int4 IPurD, int4 IPurF, const real8* PA, const real8* PB,
             real8* FA, real8* FB, long LFree) {
  const bool first = itqry(IRwPCM) < 1;
  const real8 thr = 1.0e-10;
  const int4 nat = Mol.NAtoms;
  Vec chg(nat), c(3 * wlen(nat));
  for (int4 a = 0; a < nat; ++a) {
    chg[a] = Mol.AtmChg[a];
    for (int k = 0; k < 3; ++k) c[3 * a + k] = Mol.C[a][k];
  }
  SciPar par;
  par.epsi = St.Eps;
  GetDat(first ? 1 : 0, IRwPCM, 0, nat, IPhase, St.IRead, chg.data(), par);
  if (first && St.Iso > 0.0) par.RhoIso = St.Iso;
  // The SCF takes the unscaled charges unless the input line chose: the
  // energy of the scaled ones is no smooth function of the density (the
  // merging of close points jumps with it), so no variational SCF is built
  // on them (docs/solvation.md).
  if (first && St.IRead % 2 == 0) par.Iscal = 0;
  real8 w67[2] = {-par.epsi, par.RhoIso};
  if (itqry(IRwEn) >= 7) fileio(1, -IRwEn, wlen(2), w67, 5);
  const bool prt = IPrint > 1 || St.NCall == 0;
  ++St.NCall;
  if (prt) {
    std::printf(" Dielectric constant of solvent = %s\n", fmtF(par.epsi, 12, 6).c_str());
    std::printf(" Solute cavity defined by isodensity surface of value =%s au\n", fmtF(par.RhoIso, 12, 6).c_str());
    if (par.ISurf == 2) {
      std::printf(" Using a single origin to do surface integrals.\n");
    } else {
      std::printf(" Using Becke method to do surface integrals\n");
      std::printf("%s\n", par.ISurf == 3   ? " - all nuclei will be used as origins."
                          : par.ISurf == 4 ? " - all nuclei except protons will be used as origins."
                                           : " - user-selected nuclei will be used as origins.");
    }
  }

  // The total density over the Cartesian components.
  const wlen ntt = wlen(N) * (N + 1) / 2;
  const int4 nb6 = getnb6();
  Vec p(ntt), p6(wlen(nb6) * (nb6 + 1) / 2), f6(p6.size()), f(ntt);
  for (wlen k = 0; k < ntt; ++k) p[k] = PA[k] + (PB ? PB[k] : PA[k]);
  p2cart(IPurD, IPurF, 1, p.data(), p6.data());

  if (prt) std::printf(" Compute SCI-PCM surface.\n");
  tstamp(1, "Before SCISrf");
  const SciSrf s = SCISrf(IPrint, prt, nat, c.data(), chg.data(), nb6, p6.data(), par, thr, MDV, &St.RRay);
  St.RRay = s.RRay;
  tstamp(1, "After SCISrf");
  const int4 np = s.NPts;
  const bool same = np == par.NPtsOld;
  conddf(IRwPCM, lendat(par.NOrig()) + lencgx(par.Iscal, np));

  // The storage of the coupling matrices that the free memory allows.  The
  // unscaled charges take the inverse distances (mode 1) before the square
  // matrix: their products make the couplings from them as they go, as fast
  // as the square matrix, twice the words, is read from memory.
  const long base = (par.Iscal == 2 ? 48L : 30L) * np + 8L * np + 3L * par.NOrig() + 1;
  const long nsq = long(np) * np, ntri = long(np) * (np + 1) / 2;
  const int4 imem = par.Iscal == 2 && base + 2 * nsq <= LFree   ? 3
                    : par.Iscal == 2 && base + nsq <= LFree     ? 2
                    : base + ntri <= LFree                      ? 1
                                                                : 0;
  if (prt) {
    if (par.Iscal == 2) {
      std::printf(" Polarization charges will be scaled so the total potential\n");
      std::printf("   on the cavity surface equals zero in a conducting medium\n");
      if (par.Merge) std::printf(" Close points will be merged for conductor scaling\n");
    }
    const char* mode[4] = {" The A matrix elements will be calculated on the fly ",
                           " The distance matrix will be stored in memory ", " The A matrix will be stored in memory ",
                           " The A and C matrices will both be stored in memory"};
    std::printf("%s\n", mode[imem]);
  }
  tstamp(1, "Before SCIFoc");
  const SciFocOut o = SciFoc(IPrint, prt, par.Iscal, par.epsi, nat, chg.data(), c.data(), nb6, p6.data(), s, par, imem,
                             thr, same, IRwPCM, lendat(par.NOrig()), true, f6.data(), MDV, &St.Work);
  PutDat(IRwPCM, par, np);
  f2pure(IPurD, IPurF, 1, f6.data(), f.data());
  for (wlen k = 0; k < ntt; ++k) {
    FA[k] += 0.5 * f[k];
    if (FB) FB[k] += 0.5 * f[k];
  }
  St.EPol = o.EPol;
  St.NPts = np;
  return o.EPol;
}

void sciend(const SciStep& St, real8 ETot) {
  std::printf(" SCI-PCM polarisation energy (1/2) sum q V = %s A.U. = %s kcal/mol\n", fmtF(St.EPol, 16, 8).c_str(),
              fmtF(St.EPol * KcalAu, 12, 4).c_str());
  std::printf(" SCI-PCM energy of the solute in solution   = %s A.U. (the SCF energy, polarisation included)\n",
              fmtF(ETot, 16, 8).c_str());
  std::printf(" SCI-PCM energy without the polarisation    = %s A.U.\n", fmtF(ETot - St.EPol, 16, 8).c_str());
}

}  // namespace mrv
