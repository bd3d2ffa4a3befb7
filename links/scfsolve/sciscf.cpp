#include "sciscf.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/input/ffread.h"
#include "util/print/fmtnum.h"
#include "util/print/tstamp.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"
#include "util/scipcm/getcgx.h"
#include "util/scipcm/getdat.h"
#include "util/scipcm/getrfa.h"
#include "util/scipcm/scifoc.h"
#include "util/scipcm/scisrf.h"

namespace mrv {

namespace {
using Vec = std::vector<real8>;
constexpr real8 KcalAu = 627.5095;  // kcal/mol in one hartree
constexpr wlen MDV = 4000000;       // words of the point kernels
}  // namespace

int4 sciimem(int4 Mem, int4 Iscal, int4 NPts, long Free) {
  const long nsq = long(NPts) * NPts;
  if (Mem >= 0) {
    const wlen need = lenrfa(Mem, NPts);
    if (need > Free)
      mrverr("SCI-PCM memory mode " + std::to_string(Mem) + " (IOp(75)) needs " + std::to_string(need) + " words for " +
             std::to_string(NPts) + " points; " + std::to_string(Free) + " are free.");
    return Mem;
  }
  return Iscal == 2 && 2 * nsq <= Free ? 3 : Iscal == 2 && nsq <= Free ? 2 : lenrfa(1, NPts) <= Free ? 1 : 0;
}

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
  // The cavity is a surface of the molecule's electron density: without an
  // electron (H2 with charge 2) there is none, and the surface builder would
  // find no origin inside it.
  if (first) {
    real8 z = 0.0;
    for (int4 a = 0; a < nat; ++a) z += chg[a];
    if (z - Mol.ICharg < 0.5)
      mrverr("IsoSolv: the molecule has no electrons (nuclear charge " + std::to_string(std::lround(z)) + ", charge " +
             std::to_string(Mol.ICharg) +
             "), so there is no electron density whose isodensity surface would be its cavity in the solvent.");
  }
  SciPar par;
  par.epsi = St.Eps;
  GetDat(first ? 1 : 0, IRwPCM, 0, nat, IPhase, St.IRead, chg.data(), par);
  // The lines read are the SCF's: the next link that reads input starts
  // after them.
  if (first && St.IRead % 2 != 0) Info(2) = static_cast<int4>(inpcnt());
  if (first && St.Iso > 0.0 && St.IRead % 2 == 0) par.RhoIso = St.Iso;
  // Without the input line the SCF takes the unscaled charges: with every
  // nucleus an origin (the default) the energy of the scaled ones is no
  // smooth function of the density (the merging of close points and their
  // self-potentials jump with it), so no variational SCF is built on them
  // (measured: docs/solvation.md).  The line's scaling holds as read.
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

  // The storage of the coupling matrices: the mode the job asks for, or
  // the one the free memory allows.  The unscaled charges take the inverse
  // distances (mode 1) before the square matrix: their products make the
  // couplings from them as they go, as fast as the square matrix, twice the
  // words, is read from memory.
  const long base = (par.Iscal == 2 ? 48L : 30L) * np + 8L * np + 3L * par.NOrig() + 1;
  const long nsq = long(np) * np, ntri = long(np) * (np + 1) / 2;
  if (LFree < base) {
    std::printf(" Short by %10ld words \n", base - LFree);
    mrverr("Out of memory in SCISCF");
  }
  const int4 imem = sciimem(St.Mem, par.Iscal, np, LFree - base);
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
    if (IPrint > 0) {
      // The storage in mega-words, rounded up.
      auto mw = [](long W) { return (W + (1L << 20) - 1) >> 20; };
      std::printf(" Need%6ld MW to store dists%6ld MW to store one matrix%6ld MW for both.\n", mw(ntri), mw(nsq),
                  mw(2 * nsq));
    }
  }
  tstamp(1, "Before SCIFoc");
  const SciFocOut o = SciFoc(IPrint, prt, par.Iscal, par.epsi, nat, chg.data(), c.data(), nb6, p6.data(), s, par, imem,
                             thr, same, IRwPCM, lendat(par.NOrig()), true, f6.data(), MDV, &St.Work);
  PutDat(IRwPCM, par, np);
  if (par.Iscal == 2 && par.Merge) {
    real8 dp = -1.0;
    if (St.PNew.size() == p.size()) {
      dp = 0.0;
      for (wlen k = 0; k < ntt; ++k) dp += (p[k] - St.PNew[k]) * (p[k] - St.PNew[k]);
      dp = std::sqrt(dp / real8(ntt));
    }
    prujmp(St, np, o.Sol.NRed, par.PtThr, par.PhiThr, o.Sol.IRep, dp, St.Eps == 0.0);
  }
  f2pure(IPurD, IPurF, 1, f6.data(), f.data());
  for (wlen k = 0; k < ntt; ++k) {
    FA[k] += 0.5 * f[k];
    if (FB) FB[k] += 0.5 * f[k];
  }
  St.EPol = o.EPol;
  St.FNuc = o.Fnuc;
  St.ZNuc = 0.0;
  for (int4 a = 0; a < nat; ++a) St.ZNuc += chg[a];
  St.NPts = np;
  St.FNew = std::move(f);
  St.PNew = std::move(p);
  return o.EPol;
}

void prujmp(SciStep& St, int4 NPts, int4 NRed, real8 PtThr, real8 PhiThr, const std::vector<int4>& IRep, real8 DP,
            bool LineEps) {
  const bool changed =
      St.PruNRed >= 0 && (NRed != St.PruNRed || PtThr != St.PruPt || PhiThr != St.PruPhi || IRep != St.PruRep);
  if (changed && DP >= 0.0 && DP < PruDP && ++St.PruJump >= PruMax) {
    // The fields of the line: NAng2 and NAng1, the scaling.
    const int fa = LineEps ? 3 : 2, fs = fa + 4;
    std::printf(
        " The scaled charges merge close points of the cavity, and the points merged change with the density:\n"
        " in %d cycles whose density moved by less than %.0e (RMS) the pruned grid changed, the last time from\n"
        " %d to %d of %d points (PtThr %s to %s bohr, PhiThr %s to %s).  The energy jumps between such\n"
        " grids, and the SCF cannot converge on it.  Give the unscaled charges (0 in field %d of the reaction-field\n"
        " line), or a Lebedev rule of directions, on which no points merge (302 in field %d and 1 in field %d).\n",
        St.PruJump, PruDP, St.PruNRed, NRed, NPts, fmtF(St.PruPt, 5, 3).c_str(), fmtF(PtThr, 5, 3).c_str(),
        fmtF(St.PruPhi, 5, 3).c_str(), fmtF(PhiThr, 5, 3).c_str(), fs, fa, fa + 1);
    mrverr("The scaled charges' merged points jump with the density: the SCF cannot converge on them.");
  }
  St.PruNRed = NRed;
  St.PruPt = PtThr;
  St.PruPhi = PhiThr;
  St.PruRep = IRep;
}

void scisav(SciStep& St) {
  St.FSav = St.FNew;
  St.PSav = St.PNew;
  St.ESav = St.EPol;
  St.Saved = true;
}

real8 scikep(SciStep& St, int4 N, const real8* PA, const real8* PB, real8* FA, real8* FB, bool Average, real8 ENew) {
  const wlen ntt = wlen(N) * (N + 1) / 2;
  // (1/2) sum over the whole matrix of F (P - P_saved), packed: the
  // off-diagonal elements twice.
  real8 lin = 0.0;
  wlen k = 0;
  for (int4 i = 0; i < N; ++i)
    for (int4 j = 0; j <= i; ++j, ++k) {
      const real8 dp = PA[k] + (PB ? PB[k] : PA[k]) - St.PSav[k];
      lin += (i == j ? 0.5 : 1.0) * St.FSav[k] * dp;
    }
  const real8 ekeep = St.ESav + lin;
  if (!Average) {
    for (k = 0; k < ntt; ++k) {
      FA[k] += 0.5 * St.FSav[k];
      if (FB) FB[k] += 0.5 * St.FSav[k];
    }
    St.EPol = ekeep;
    return ekeep;
  }
  for (k = 0; k < ntt; ++k) {
    const real8 d = 0.25 * (St.FSav[k] - St.FNew[k]);
    FA[k] += d;
    if (FB) FB[k] += d;
    St.FSav[k] = 0.5 * (St.FSav[k] + St.FNew[k]);
  }
  St.PSav = St.PNew;
  St.ESav = St.EPol = 0.5 * (ENew + ekeep);
  return St.EPol;
}

void sciflx(real8 FNuc, real8 ZNuc) {
  // By Gauss's law the nuclear field's flux through a closed surface is the
  // charge inside; a cavity whose rays are too sparse for the surface's
  // shape misses it, and its charges and energy are off with it (acetate
  // in 6-31+G*: 31.21 for 31 on 302 directions from its three origins, and
  // a solvation energy 0.3 kcal/mol too low).  The SCF's own stop is at
  // a difference of 1; a miss of more than 0.1 % is worth a word.
  if (!(std::abs(FNuc - ZNuc) > 1.0e-3 * std::abs(ZNuc))) return;
  std::printf(
      " Warning: the flux of the nuclear field through the cavity, %.4f, misses the %.4f nuclear charge inside\n"
      " it by %.2f %%: the surface is too coarse for this molecule and the reaction field's energy is off with\n"
      " it.  A finer surface: IsoSolv=Read with more directions on the reaction-field line (NAng2 = 590 or\n"
      " 1202), or one origin (origin method 2) (docs/solvation.md).\n",
      FNuc, ZNuc, 100.0 * std::abs(FNuc - ZNuc) / std::abs(ZNuc));
}

void gasend(const SciStep& St, bool GoOn) {
  if (!St.GasUnc)
    std::printf(" SCI-PCM gas-phase SCF:  E = %s A.U. after %4d cycles; now the SCF in the solvent.\n",
                fmtF(St.EGas, 16, 9).c_str(), St.GasCyc);
  else if (GoOn)
    std::printf(
        " SCI-PCM gas-phase SCF did not converge in %4d cycles; the job goes on as IOp(502/13=1) asks, and the\n"
        " solvation energy rests on it; now the SCF in the solvent.\n",
        St.GasCyc);
  else
    std::printf(
        " SCI-PCM gas-phase SCF did not converge in %4d cycles: the solvation energy that IsoSolv=GasPhase asks\n"
        " for needs it, and the SCF in the solvent is not run.\n",
        St.GasCyc);
}

void sciend(const SciStep& St, real8 ETot) {
  sciflx(St.FNuc, St.ZNuc);
  std::printf(" SCI-PCM polarisation energy (1/2) sum q V = %s A.U. = %s kcal/mol\n", fmtF(St.EPol, 16, 8).c_str(),
              fmtF(St.EPol * KcalAu, 12, 4).c_str());
  std::printf(" SCI-PCM energy of the solute in solution   = %s A.U. (the SCF energy, polarisation included)\n",
              fmtF(ETot, 16, 8).c_str());
  std::printf(" SCI-PCM energy without the polarisation    = %s A.U.\n", fmtF(ETot - St.EPol, 16, 8).c_str());
  // Each value rests on the SCF it comes from: the three above on the SCF
  // in the solvent, the gas phase's on its own SCF, the differences on both.
  const bool unc = uncflag("the three SCI-PCM energies above", true);
  if (St.GasDone) {
    const real8 d = ETot - St.EGas;
    std::printf(" SCI-PCM energy in the gas phase            = %s A.U. (the SCF without the solvent)\n",
                fmtF(St.EGas, 16, 8).c_str());
    std::printf(" SCI-PCM solvation energy E(solution) - E(gas phase) = %s A.U. = %s kcal/mol\n",
                fmtF(d, 16, 8).c_str(), fmtF(d * KcalAu, 12, 4).c_str());
    std::printf(
        " (the polarisation energy is half the solute-solvent interaction; the solvation energy adds the\n"
        "  cost of polarising the solute, E(without the polarisation) - E(gas phase) = %s kcal/mol)\n",
        fmtF((ETot - St.EPol - St.EGas) * KcalAu, 10, 4).c_str());
    if (St.GasUnc)
      std::fputs(uncmsg("the gas-phase and solvation energies above", true).c_str(), stdout);
    else if (unc)
      std::fputs(uncmsg("the solvation energies above", true).c_str(), stdout);
  } else {
    std::printf(
        " (the polarisation energy is not the solvation energy E(solution) - E(gas phase): the gas phase was\n"
        "  not computed in this job; IsoSolv=GasPhase computes it)\n");
  }
}

}  // namespace mrv
