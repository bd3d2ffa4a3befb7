/*
 * Packs the 70 numbered values of PrLinVals into five typed arrays plus /IO/ and ships them in one
 * of four actions; it also ships one part's status and result arrays, either on the tuple space or
 * on a transfer unit. prlin1kind, intary and the two value tables together fix the array and slot
 * of each value number. prlin1 packs before the transfers for action 1 and unpacks after them for
 * actions 2 and 3; then iorecord or the "Didar -- IO" tuple carries /IO/. A reader must use the
 * same unit kind and the same order of calls as the writer, because unit records are read back in
 * sequence.
 */
#include "parallel/prlin.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "parallel/glin.h"
#include "kit/kit.h"
#include "util/base/errend.h"
#include "util/formats/sequnit.h"

namespace mrv {

// A number not named here is an integer: 70 less 15 logicals, 3 reals and value 48 leaves 51, the
// count of IntAry words that are neither 0 nor -1 (54 less words 3, 4 and 54).
ValKind prlin1kind(int Num) {
  if (Num == 48) return ValKind::Allow;
  if (Num == 42 || Num == 49 || Num == 66) return ValKind::Real;
  if ((Num >= 32 && Num <= 41) || Num == 43 || Num == 44 || Num == 45 || Num == 67 || Num == 70) return ValKind::Log;
  return ValKind::Int;
}

// Piecewise map from word to value number: for example, word 6 gives 5, word 28 gives 29, word 31
// gives 4, word 36 gives 50 and word 53 gives 69; every word above 53 gives -1.
int intary(int W) {
  if (W <= 2) return W;
  if (W <= 4) return 0;
  if (W == 5) return 3;
  if (W <= 27) return W - 1;  // values 5 to 26
  if (W <= 30) return W + 1;  // 29, 30, 31
  if (W == 31) return 4;
  if (W <= 33) return W - 5;   // 27, 28
  if (W <= 35) return W + 12;  // 46, 47
  if (W <= 51) return W + 14;  // 50 to 65
  if (W <= 53) return W + 16;  // 68, 69
  return -1;                   // MaxTyp
}

const std::array<int, 15> LogAryVals = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 67, 70};
const std::array<int, 3> RelAryVals = {42, 49, 66};

namespace {

// The unit record of prlin1: seven logicals, then /IO/.
void iorecord(int Action, int IUnit, PrLinVals& V) {
  // The sign of IUnit picks the format on unit |IUnit|: positive means lines of text, negative
  // means raw records.
  int unit = IUnit > 0 ? IUnit : -IUnit;
  // Only slots 1, 2 and 5 of the seven carry values (L[43], L[44], L[45]); the other slots travel
  // as false and are dropped on reading.
  int4 l7[7] = {V.L[43], V.L[44], 0, 0, V.L[45], 0, 0};
  int4 io[3] = {IO.In, IO.IOut, IO.IPunch};
  if (Action == 1) {
    if (IUnit > 0) {
      std::string a;
      // The low bit tests the logical, so -1 is written as T and 0 as F.
      for (int4 l : l7) a += (l & 1) ? " T" : " F";
      char b[48];
      std::snprintf(b, sizeof b, " %d %d %d", io[0], io[1], io[2]);
      wrline(unit, a);
      wrline(unit, b);
    } else {
      wrrecu(unit, l7, sizeof l7);
      wrrecu(unit, io, sizeof io);
    }
    return;
  }
  if (IUnit > 0) {
    std::string a, b;
    if (!rdline(unit, a) || !rdline(unit, b))
      mrverr("Transfer unit " + std::to_string(unit) + " ended early in prlin1.");
    int k = 0;
    // The first seven T/F letters are taken in order, with case ignored and true stored as -1;
    // fewer than seven makes a bad record.
    for (char c : a)
      if (k < 7 && (c == 'T' || c == 't' || c == 'F' || c == 'f')) l7[k++] = (c == 'T' || c == 't') ? -1 : 0;
    long n[3] = {0, 0, 0};
    if (k != 7 || std::sscanf(b.c_str(), "%ld %ld %ld", &n[0], &n[1], &n[2]) != 3)
      mrverr("Bad record on transfer unit " + std::to_string(unit) + " in prlin1.");
    for (int i = 0; i < 3; ++i) io[i] = static_cast<int4>(n[i]);
  } else {
    std::vector<char> r1, r2;
    // Each raw record must have exactly the size of the array it fills, or the run ends with an
    // error.
    if (!rdrecu(unit, r1) || !rdrecu(unit, r2) || r1.size() != sizeof l7 || r2.size() != sizeof io)
      mrverr("Bad record on transfer unit " + std::to_string(unit) + " in prlin1.");
    std::memcpy(l7, r1.data(), sizeof l7);
    std::memcpy(io, r2.data(), sizeof io);
  }
  // Action 4 also reads both records, which moves the unit past them, but keeps nothing.
  if (Action == 2 || Action == 3) {
    V.L[43] = l7[0];
    V.L[44] = l7[1];
    V.L[45] = l7[4];
    IO = IORec{io[0], io[1], io[2]};
  }
}

}  // namespace

void prlin1(int Action, int Debug, int IPart, int IUnit, PrLinVals& V) {
  // intary54, logary and relary are packed only for action 1, while allowp is copied from V for
  // every action.
  int4 intary54[54], logary[15], allowp[50];
  real8 relary[3];
  if (Action == 1) {
    for (int w = 1; w <= 54; ++w) {
      int v = intary(w);
      // A positive word number sends V.I of that value, 0 sends zero, and -1 sends MaxTyp of /B/.
      intary54[w - 1] = v > 0 ? V.I[v] : v == 0 ? 0 : B.MaxTyp;
    }
    for (int k = 0; k < 15; ++k) logary[k] = V.L[LogAryVals[k]];
    for (int k = 0; k < 3; ++k) relary[k] = V.R[RelAryVals[k]];
  }
  std::memcpy(allowp, V.AllowP.data(), sizeof allowp);
  const int iout = IO.IOut;
  GLinIn(Action, iout, Debug, IPart, IUnit, "Didar -- IntAry", intary54, 54);
  GLinLo(Action, iout, Debug, IPart, IUnit, "Didar -- LogAry", logary, 15);
  GLinRe(Action, iout, Debug, IPart, IUnit, "Didar -- RelAry", relary, 3);
  // /IOp/ travels straight from and into the global array, with no packing.
  GLinIn(Action, iout, Debug, IPart, IUnit, "/IOp/", IOp.data(), 100);
  GLinLo(Action, iout, Debug, IPart, IUnit, "Didar -- AllowP", allowp, 50);
  // Unpacking mirrors the packing; the zero words 3 and 4 are skipped and nothing is stored for
  // them.
  if (Action == 2 || Action == 3) {
    for (int w = 1; w <= 54; ++w) {
      int v = intary(w);
      if (v > 0) V.I[v] = intary54[w - 1];
      if (v < 0) B.MaxTyp = intary54[w - 1];
    }
    for (int k = 0; k < 15; ++k) V.L[LogAryVals[k]] = logary[k];
    for (int k = 0; k < 3; ++k) V.R[RelAryVals[k]] = relary[k];
    std::memcpy(V.AllowP.data(), allowp, sizeof allowp);
  }
  // On a unit the seven logicals and /IO/ travel as iorecord's two records, and no "Didar -- IO"
  // tuple is used.
  if (IUnit != 0) return iorecord(Action, IUnit, V);
  int4 io[3] = {IO.In, IO.IOut, IO.IPunch};
  auto got = [&] {
    // Only the reading actions copy the three words back into /IO/; action 4 takes the tuple and
    // drops it.
    if (Action == 2 || Action == 3) IO = IORec{io[0], io[1], io[2]};
  };
  // An action outside 1 to 4 moves no /IO/ tuple here.
  switch (Action) {
    case 1:
      kit::out("Didar -- IO", {kit::I(io[0]), kit::I(io[1]), kit::I(io[2])});
      break;
    case 2:
      kit::rd("Didar -- IO", {kit::fI(io[0]), kit::fI(io[1]), kit::fI(io[2])});
      got();
      break;
    case 3:
    case 4:
      kit::in("Didar -- IO", {kit::fI(io[0]), kit::fI(io[1]), kit::fI(io[2])});
      got();
      break;
    default:
      break;
  }
}

void prlin2(int Action, int Debug, int IPart, int IUnit, std::vector<int4>& BI, std::vector<real8>& BR,
            std::vector<real8>& PA, std::vector<real8>& PB) {
  const int iout = IO.IOut;
  // The counts come from the vector sizes, so a receiver that sized its vectors too small receives
  // fewer words.
  auto n = [](const auto& v) { return static_cast<int>(v.size()); };
  GLinIn(Action, iout, Debug, IPart, IUnit, "Didar -- BasInt", BI.data(), n(BI));
  GLinRe(Action, iout, Debug, IPart, IUnit, "Didar -- BasRel", BR.data(), n(BR));
  GLinRe(Action, iout, Debug, IPart, IUnit, "Didar -- PA", PA.data(), n(PA));
  GLinRe(Action, iout, Debug, IPart, IUnit, "Didar -- PB", PB.data(), n(PB));
}

void PrLin3(int Action, int IOut, int Debug, int IPart, int IUnit, bool DoBeta, int NFoc, int NCForce, int NFocD,
            int NFFXYZ, int NGrid, real8& Status, real8& Ex, real8& Ec, real8& EcTol, real8* FocA, real8* FocB,
            real8* CForce, real8* FocDA, real8* FocDB, real8* FFXYZ, real8* Grid) {
  // IUnit 0 means the tuple space; the status tuple is keyed by IPart, so rd and in match only
  // that part's status.
  if (IUnit == 0) {
    if (Debug & 1) std::printf(" PrLin3:  do status, IPart=%2d Action=%1d.\n", IPart, Action);
    if (Action == 1) {
      kit::out("Results - Status", {kit::I(IPart), kit::R(Status)});
    } else if (Action == 2) {
      kit::rd("Results - Status", {kit::I(IPart), kit::fR(Status)});
    } else {
      kit::in("Results - Status", {kit::I(IPart), kit::fR(Status)});
    }
  } else {
    int unit = IUnit > 0 ? IUnit : -IUnit;
    if (Action == 1) {
      if (IUnit > 0) {
        char b[40];
        // %.17E prints 18 significant digits, more than a double needs to come back exactly.
        std::snprintf(b, sizeof b, " %.17E", Status);
        wrline(unit, b);
      } else {
        wrrecu(unit, &Status, sizeof Status);
      }
    } else if (IUnit > 0) {
      std::string line;
      if (!rdline(unit, line) || !rdreal(line, Status))
        mrverr("Bad status on transfer unit " + std::to_string(unit) + " in PrLin3.");
    } else {
      std::vector<char> r;
      if (!rdrecu(unit, r) || r.size() != sizeof Status)
        mrverr("Bad status on transfer unit " + std::to_string(unit) + " in PrLin3.");
      std::memcpy(&Status, r.data(), sizeof Status);
    }
  }
  // The results with the caller's action: action 4 removes them without
  // waiting (the status above is taken, and waited for, by every action
  // but 1 and 2); an action of no meaning is reported by GLinRe.
  GLinRe(Action, IOut, Debug, IPart, IUnit, "Results - Ex", &Ex, 1);
  GLinRe(Action, IOut, Debug, IPart, IUnit, "Results - Ec", &Ec, 1);
  GLinRe(Action, IOut, Debug, IPart, IUnit, "Results - EcTol", &EcTol, 1);
  GLinRe(Action, IOut, Debug, IPart, IUnit, "Results -- FocA", FocA, NFoc);
  if (DoBeta) GLinRe(Action, IOut, Debug, IPart, IUnit, "Results -- FocB", FocB, NFoc);
  GLinRe(Action, IOut, Debug, IPart, IUnit, "Results -- CForce", CForce, NCForce);
  GLinRe(Action, IOut, Debug, IPart, IUnit, "Results -- FocDA", FocDA, NFocD);
  if (DoBeta) GLinRe(Action, IOut, Debug, IPart, IUnit, "Results -- FocDB", FocDB, NFocD);
  GLinRe(Action, IOut, Debug, IPart, IUnit, "Results -- Grid", Grid, NGrid);
  GLinRe(Action, IOut, Debug, IPart, IUnit, "Results -- FFXYZ", FFXYZ, NFFXYZ);
}

}  // namespace mrv
