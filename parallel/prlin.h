// Shipping a parallel run's data between the master and the places where
// its parts run: prlin1 the scalar inputs of DIDAR and PrmRaf work, PrLin3
// one part's status and results.  Both work in the four actions of the
// array transfers (parallel/glin.h: 1 put, 2 read, 3 take, 4 remove), on the
// tuple space (IUnit 0) or on a transfer unit.
#pragma once

#include <array>
#include <vector>

#include "morvane/types.h"

namespace mrv {

// The 70 values of prlin1, by their numbers 1 to 70; each value lives in
// the member of its type (the others are not read): integers in I, logicals
// (-1 true, 0 false) in L, reals in R, and value 48 (the 50 logicals of
// AllowP) in AllowP.  Which type each number has is the table prlin1kind.
struct PrLinVals {
  std::array<int4, 71> I{};
  std::array<int4, 71> L{};
  std::array<real8, 71> R{};
  std::array<int4, 50> AllowP{};
};
enum class ValKind { Int, Log, Real, Allow };
// The type of value Num (1-70).
ValKind prlin1kind(int Num);
// Value number of word W (1-54) of the integer array "Didar -- IntAry": 0
// for words 3 and 4 (always 0), -1 for word 54 (MaxTyp of /B/).
int intary(int W);
// Value numbers of the 15 logicals of "Didar -- LogAry" and of the three
// reals of "Didar -- RelAry".
extern const std::array<int, 15> LogAryVals;
extern const std::array<int, 3> RelAryVals;

// Ships the 70 values with action Action: "Didar -- IntAry" (54 integers),
// "Didar -- LogAry" (15), "Didar -- RelAry" (3), "/IOp/" (100),
// "Didar -- AllowP" (50), then /IO/ as the plain tuple ("Didar -- IO", three
// integers; put for 1, read for 2, taken for 3 and 4) or, on a unit, one
// record of seven logicals and one of /IO/.  Actions 2 and 3 unpack the
// arrays into V (IntAry word 54 into MaxTyp of /B/) and into /IOp/ and /IO/.
// Debug is handed to the array transfers; IPart is the part they print.
void prlin1(int Action, int Debug, int IPart, int IUnit, PrLinVals& V);

// The arrays of DIDAR work beside prlin1, with the same action: the basis
// /B/ as two plain arrays (util/basis/bpack.h) "Didar -- BasInt" and
// "Didar -- BasRel", the densities "Didar -- PA" and, when PB is not empty,
// "Didar -- PB".  A receiver sizes the vectors beforehand (the counts
// travel in prlin1's values); action 4 needs one element in each.
void prlin2(int Action, int Debug, int IPart, int IUnit, std::vector<int4>& BI, std::vector<real8>& BR,
            std::vector<real8>& PA, std::vector<real8>& PB);

// One part's results: the status tuple ("Results - Status", IPart, Status)
// (put for action 1, read for 2, taken for any other), then "Results - Ex",
// "Results - Ec", "Results - EcTol" and the arrays FocA, FocB (only with
// DoBeta), CForce, FocDA, FocDB (only with DoBeta), Grid and FFXYZ; an
// array whose count is below 1 does not travel.
void PrLin3(int Action, int IOut, int Debug, int IPart, int IUnit, bool DoBeta, int NFoc, int NCForce, int NFocD,
            int NFFXYZ, int NGrid, real8& Status, real8& Ex, real8& Ec, real8& EcTol, real8* FocA, real8* FocB,
            real8* CForce, real8* FocDA, real8* FocDB, real8* FFXYZ, real8* Grid);

}  // namespace mrv
