/*
 * Turns the link's /IOp/ words into an ExcOpt, choosing defaults where a word is 0 and leaving at
 * most one refusal message in Err. It also does the set-up arithmetic the driver calls afterwards.
 * CISFNr fills the shared file numbers. setmsk derives the state and root counts and hands the
 * root count to davsiz, which sizes the Davidson subspace. setmsk completes IOp43 and IOp6 in
 * place, so it must run before the iteration is sized.
 */
#include "excopt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cisrho.h"
#include "morvane/iops/l914.h"

namespace mrv {

// The first argument is ignored. Example: IOp(42) = -2 gives 2, 331 stays 331, and 0 gives 3 (the
// <AA,BB> digit alone).
int4 SetBlk(int4, int4 IOp42) { return IOp42 < 0 ? -IOp42 : (IOp42 > 0 ? IOp42 : 3); }

ExcOpt excopt(const IOpRec& IOp, bool DFT, real8 FacHFX) {
  ExcOpt o;
  o.MaxSubspace = IOp(6) == 0 ? 200 : IOp(6);
  o.IRoot = IOp(l914::Root) == 0 ? 1 : IOp(l914::Root);
  o.DoStab = o.IRoot < 0;
  o.StabFlag = (IOp(l914::Root) == -2 || IOp(l914::Root) == -3) ? IOp(l914::Root) : 0;
  o.IGrad = IOp(l914::GradTerms);
  // A negative IOp(9) falls to the default here; the refusal below reports it.
  o.Thresh = IOp(l914::Conver) > 0 ? std::pow(10.0, -IOp(l914::Conver)) : (IOp(l914::GradTerms) != 0 ? 1e-6 : 1e-4);
  o.PrtThr = std::min(o.Thresh, 1e-4);
  o.IWind = IOp(10);
  o.GrdFlg = IOp(10) > 0 || IOp(l914::GradTerms) == 2;
  o.IRelax = IOp(l914::Relax);
  o.IDir = IOp(16);
  o.DiagFunc = IOp(17) == 0 ? -5 : IOp(17);
  o.IMP2 = IOp(l914::MP2);
  o.IPrint = IOp(lall::Print);
  o.RestartVecs = IOp(39);
  o.CoefThr = IOp(40) == 0 ? 0.1 : std::pow(10.0, -IOp(40));
  o.NStates = IOp(l914::NStates);
  o.IBlk = SetBlk(0, IOp(42));
  // These are the digits of IBlk, units first: 331 gives NAABB 1, NAB 3 and NBA 3.
  o.NAABB = o.IBlk % 10;
  o.NAB = (o.IBlk % 100) / 10;
  o.NBA = (o.IBlk % 1000) / 100;
  o.ReduceIter = IOp(43);
  o.TransProps = IOp(44) != 0 ? IOp(44) : (o.DoStab ? -1 : 2);
  o.StateMap = IOp(46);
  o.GuessMode = IOp(47);
  o.SpinSel = IOp(l914::Spin) != 0 ? IOp(l914::Spin) : (o.DoStab ? 2 : 1);
  // The sign of IOp(49) is dropped: -25 gives IRest 5 and IVO 2.
  o.IRest = std::abs(IOp(49)) % 10;
  o.IVO = (std::abs(IOp(49)) / 10) % 10;
  if (o.IVO == 0) o.IVO = 2;
  o.ResponseForm = IOp(l914::Response);
  o.FinalIt = IOp(71) == 1;
  o.DFT = DFT;
  o.Mixed = DFT && FacHFX != 0.0;
  // IOp(70) = -1: the Tamm-Dancoff form of TDDFT (no RPA with a functional).
  o.DoRPA = (DFT && !o.DoStab && IOp(l914::Response) != -1) || IOp(l914::Response) == 1;
  // Scaling needs a pure functional. With any exact exchange (Mixed), DoScal stays false, so
  // NonHer below is set.
  o.DoScal = IOp(l914::Response) == 2 && DFT && o.DoRPA && !o.Mixed;
  o.NonHer = o.DoRPA && !o.DoScal;
  // The checks run in order and only the first failing one sets Err, so a second bad value
  // surfaces only once the first is corrected.
  if (IOp(l914::Conver) < 0)
    o.Err = "Convergence threshold IOp(9)=" + std::to_string(IOp(l914::Conver)) + " is negative.";
  else if (o.SpinSel < 1 || o.SpinSel > 3)
    o.Err = "Spin selection IOp(48)=" + std::to_string(IOp(l914::Spin)) +
            " is none of 1 (singlets), 2 (singlets and triplets) and 3 (triplets).";
  else if (o.IRelax < 0 || o.IRelax > 2)
    o.Err = "Relaxed-density option IOp(18)=" + std::to_string(IOp(l914::Relax)) + " is none of 0, 1 and 2.";
  else if (o.IRelax != 0 && (o.DoStab || o.DoRPA || o.DFT))
    o.Err = "The relaxed density IOp(18)=" + std::to_string(o.IRelax) +
            " is for the CIS states of a Hartree-Fock reference only.";
  else if (std::abs(o.IMP2) == 1 && (o.DFT || o.DoRPA || o.DoStab))
    o.Err = "The CIS-MP2 correction (IOp(23)=" + std::to_string(o.IMP2) + ") is for CI-singles states alone.";
  else if (o.DFT && o.IGrad != 0)
    o.Err = "The gradient terms of TDDFT states (IOp(15)) are not available in this build.";
  else if (o.TransProps >= 3 && o.DoRPA)
    o.Err = RhoRPA;
  else if ((o.NAB != 0 || o.NBA != 0) && (o.DFT || o.DoRPA || o.DoStab))
    o.Err = "The spin-flip blocks <AB> and <BA> (IOp(42)=" + std::to_string(o.IBlk) +
            ") are solved for CI singles only, not for TDHF, TDDFT or the stability analysis.";
  return o;
}

CISFiles CISFNr(int4 IOpCl, bool DoStab, std::array<int4, 50>& BuckNr) {
  for (int k = 1; k <= 31; ++k) BuckNr[k - 1] = k;
  BuckNr[31] = 0;
  BuckNr[40] = IRwSsB41;
  BuckNr[41] = IRwSsB42;
  BuckNr[42] = IRwSsB43;
  CISFiles f;
  const bool open = IOpCl != 0;
  f.AA = IRwSsAA;
  f.AB = IRwSsAB;
  // A closed shell has no distinct beta blocks: BA reuses the AB number and BB the AA number.
  f.BA = open ? IRwSsBA : IRwSsAB;
  f.BB = open ? IRwSsBB : IRwSsAA;
  // BuckNr[1] is 2, written by the loop above, so that loop must run first.
  f.MatA = DoStab ? IRwSsMA : BuckNr[1];
  f.MatB = open ? IRwSsMB : f.MatA;
  return f;
}

void setmsk(bool DoStab, int4& NStates, int4 IRoot, int4& IOp43, int4 NOp, long NOV, bool TakeAll,
            int4& MaxDav, int4& IOp6, bool NonHer, int4& NRoots, bool& UseDav, int4& NFac) {
  long n = NStates;
  // TakeAll with no count asks for every state of the space.
  if (TakeAll && n == 0) n = NOV;
  // A restart seeks the roots a fresh run seeks (its start vectors are the
  // stored states and the fresh run's guesses), so that it finds the same
  // states.
  UseDav = n <= NOV / 2 && IOp43 >= 0;
  if (IOp43 == 0 && UseDav) IOp43 = NonHer ? 1 : 2;
  // NFac uses the count before it is raised to the requested root; a negative count (guesses from
  // input) keeps NFac 1.
  NFac = n >= 0 && UseDav ? std::max(NOp, 4) : 1;
  const long root = std::max<long>(IRoot, 1);
  if (n > 0)
    n = std::max(n, root);
  else if (n < 0)
    n = -std::max(-n, root);
  else
    n = DoStab ? 3 : std::max<long>(root, 3);
  long nroots = 0;
  // Example: 20 states, 8 operations and NOV 50. NFac 8 gives 160 roots, which is above 50, so
  // NFac becomes 160/50 = 3 and NRoots 50.
  if (n >= NOV) {
    nroots = NOV;
    NFac = 1;
  } else {
    nroots = long(NFac) * std::max(std::labs(n), 2L);
    if (nroots > NOV) {
      NFac = static_cast<int4>(nroots / NOV);
      nroots = NOV;
    }
  }
  NRoots = static_cast<int4>(nroots);
  davsiz(NRoots, NonHer, IOp6, MaxDav);
  NStates = static_cast<int4>(n);
}

void davsiz(int4 NRoots, bool NonHer, int4& IOp6, int4& MaxDav) {
  // The MaxDav passed in is overwritten. Example: 104 Hermitian roots with IOp6 200 give IOp6 208
  // and MaxDav 416.
  IOp6 = std::max<int4>(IOp6, (NonHer ? 4 : 2) * NRoots);
  MaxDav = std::max<int4>(IOp6, 4 * NRoots);
}

}  // namespace mrv
