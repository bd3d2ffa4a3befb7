/*
 * Decides, once per SCF iteration, whether the cycle ends (converged or failed) or goes on. It
 * also moves between stages 0 (reduced accuracy), 1 (full accuracy) and 2 (final iteration),
 * keeping the DIIS count, the diagonaliser choice, DIIS use and the solvent-field flag in the
 * CycCtl that start() sets up. Free helpers choose the occupation scheme, the annealed temperature
 * and whether DIIS has stalled.
 */
#include "cycctl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "util/print/fmtnum.h"
#include "util/rwf/ilsw.h"

namespace mrv {

void CycCtl::start() {
  // Stage 0 only for accuracy modes 3 and 4. Its max criterion is 100 times the reduced RMS one:
  // CrRed 1.0e-5 gives 1.0e-3.
  Stage = (O.IAcc == 3 || O.IAcc == 4) ? 0 : 1;
  CurRMS = Stage == 0 ? O.CrRed : O.CrRMS;
  CurMax = Stage == 0 ? 100.0 * O.CrRed : O.CrMax;
  StgBeg = NNonEx = Mark = NDIIS = SinceBest = 0;
  BestRMS = 1.0e10;
  Diag = false;
  // This large previous energy keeps the energy test from firing until a real energy has been
  // stored.
  PrevE = 10000.0;
  FldUpd = PrevFldUpd = false;
  First = true;
}

int4 idiagc(int4 DiagCh, int4 NDIIS) {
  // A positive DiagCh of 3 also follows the schedule, with per 3. A restart count of -1 is below 2
  // and so gives 1.
  int4 id = DiagCh < 0 ? 3 : DiagCh;
  if (id == 3) {
    const int4 per = std::abs(DiagCh);
    // Every per-th cycle standard; every cycle when per is 1 (a count mod
    // 1 is never 1, and the SCF would end on orbitals that are not the
    // Fock matrix's eigenvectors: orbital energies, excited states and
    // forces built on them wrong).
    if (NDIIS < 2 || per == 1 || (per > 0 && NDIIS % per == 1)) id = 1;
  }
  return id;
}

CycOut cycdec(CycCtl& C, int4 N, bool Conv, bool Extrap, real8 RMS, real8 E, bool DenPrb, int4& ICount) {
  // 1. End test.
  if (Conv && (C.Stage == 2 || (C.Stage == 1 && !C.O.Final && C.O.FldUp <= 2))) return CycOut::Converged;
  // 2. Energy test.
  if (C.O.SPCut && N > 1 && !Extrap && C.PrevE > E && C.PrevE - E < C.O.CrE) {
    std::printf(" Convergence on energy, delta-E=%s\n", fmtD(C.PrevE - E, 8, 2, 1).c_str());
    return CycOut::Converged;
  }
  // 3. Tests of the reduced-accuracy stage.
  bool t1 = false, t2 = false, t3 = false;
  if ((C.O.IAcc == 3 || C.O.IAcc == 4) && C.Stage == 0 && C.Diag) {
    if (RMS < C.BestRMS) {
      C.BestRMS = RMS;
      C.SinceBest = 0;
    } else {
      ++C.SinceBest;
    }
    t1 = N >= C.O.MaxCyc / 3;
    t2 = (N - C.StgBeg) % C.O.Period == 0 && RMS <= 3.0 * C.CurRMS && C.O.Incr;
    t3 = DenPrb || C.SinceBest >= 2;
  }
  const bool change = Conv || t1 || t2 || t3;
  // 4. Raising the accuracy; 5. otherwise the DIIS count, or the failure of
  // a final iteration.
  if (C.Stage == 0 && change) {
    // Mark one below the current count, together with NDIIS = -1, so the first stage-1 cycle
    // counts from a restart.
    C.Mark = C.NNonEx - 1;
    C.CurRMS = C.O.CrRMS;
    C.CurMax = C.O.CrMax;
    C.NDIIS = -1;
    if (Conv || t2) {
      std::printf(" Initial convergence to%s achieved.  Increase integral accuracy.\n",
                  fmtD(Conv ? C.O.CrRed : RMS, 8, 1, 1).c_str());
    } else if (t1) {
      std::printf(" Failed to achieve initial convergence to%s in%3d cycles.\n Switch to full accuracy anyway.\n",
                  fmtD(C.O.CrRed, 8, 1, 1).c_str(), C.O.MaxCyc / 3);
    } else {
      std::printf(
          " Problem detected with inexpensive integrals.\n"
          " Switching to full accuracy and repeating last cycle.\n");
    }
  } else if (!(C.Stage == 2 && !Conv && N >= C.StgBeg + 5)) {
    C.NDIIS = C.NNonEx - C.Mark;
  } else {
    // Fails once stage 2 has run five cycles without converging: a stage beginning at StgBeg 1
    // fails at N 6.
    std::printf(" >>>>>>>>>> Final iteration diverged -- try SCF=NoFinal.\n");
    ilsw(1, 5, 1);
    return CycOut::Failed;
  }
  // 6. The diagonaliser.
  C.IDiag = idiagc(C.O.DiagCh, C.NDIIS);
  // 7. Stage change.
  if (change) {
    // With StgBeg = N - 1, First is true for this same cycle N. Clearing ICount and PrevE stops
    // the old stage's points and energy from feeding the new stage's tests.
    C.StgBeg = N - 1;
    ++C.Stage;
    if (C.IDiag == 3) C.IDiag = 1;
    ICount = 0;
    C.PrevE = 10000.0;
  }
  if (C.Stage == 2 && C.IDiag == 3) C.IDiag = 1;
  // 8. First cycle of the stage.
  C.First = N == C.StgBeg + 1;
  // 9. DIIS use.
  C.UseDIIS =
      C.O.DIIS && !C.CG && (C.Stage == 0 || (C.Stage == 1 && !(C.O.Direct && C.O.IAcc == 2)) || (C.Stage == 2 && !C.O.Final));
  // 10. Solvent-field update.
  const int4 d = C.O.FldUp;
  C.FldUpd = C.First || d < 2 || (C.Stage >= 1 && d == 2) || (C.Stage == 2 && d > 2) ||
             (C.Stage == 1 && d > 3 && RMS < 1000.0 * C.O.CrRMS);
  // 11. Cycle limit.
  if (N > C.O.MaxCyc) {
    std::printf(" >>>>>>>>>> Convergence criterion not met.\n");
    ilsw(1, 5, 1);
    return CycOut::Failed;
  }
  return CycOut::Go;
}

int4 occsch(int4 OccSch, int4 N, int4 NAE, int4 M, const real8* EA, const real8* EB) {
  if (OccSch != 0) return OccSch;
  if (N > 1 && NAE >= 1 && NAE < M) {
    // The gap is LUMO minus HOMO of the previous cycle's energies, which is why N must exceed 1.
    const real8 ga = EA[NAE] - EA[NAE - 1], gb = EB[NAE] - EB[NAE - 1];
    if (ga >= 0.03 && gb >= 0.03 && (ga <= 0.15 || gb <= 0.15)) return 1;
  }
  return 2;
}

real8 anneal(real8 T, real8 T0, int4 L, int4 N, int4 Scheme) {
  if (Scheme == 1) L *= 2;
  // T0 3000, L 10, N 4 gives 2100. A min keeps T from rising. Past cycle L + 1 the value turns
  // negative and is clamped to 0.
  if (L > 0) T = std::min(T, T0 * (L - N + 1) / L);
  return std::max(T, 0.0);
}

bool diisstall(const std::vector<real8>& Errs) {
  const std::size_t n = Errs.size(), w = StallWin;
  if (n < 2 * w || !(*std::min_element(Errs.begin(), Errs.end()) >= StallMin)) return false;
  const real8 before = *std::min_element(Errs.begin(), Errs.end() - w);
  const real8 last = *std::min_element(Errs.end() - w, Errs.end());
  // CN's run: before 1.69e-2, last 1.64e-2, which is not below 8.45e-3, so the run has stalled.
  return !(last < StallCut * before);
}

}  // namespace mrv
