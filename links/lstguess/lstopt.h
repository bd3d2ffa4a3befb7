// The options of link 107, the linear synchronous transit, decoded from
// its /IOp/ and the print switch.
#pragma once

#include "morvane/records.h"

namespace mrv {

struct LstOpt {
  // IOp(5): 0 the search for the energy maximum on the path by parabolas
  // (guess mode); any other value the scan of the path.
  bool Scan = false;
  // IOp(6): the most steps; 0 gives 20 in guess mode, 9 in scan mode.
  int MaxStep = 20;
  // IOp(9) 0: the least-squares fit of a structure takes the eigenvalues
  // of its second derivatives by their magnitude (newrap's Abs).
  bool Abs = true;
  // IOp(22): how reactant atoms are paired with product atoms: 0 by
  // element and distance, 1 in the order given, 2 a list read from the
  // input; any other value pairs nothing (and the check ends the link).
  int Map = 0;
  // IOp(33), at least 1 when switch 21 is 0, at least IOp(34) + 1 when
  // IOp(34) is positive.
  int IPrint = 0;
  // IOp(35) not 0: the record brought back from the checkpoint file
  // (chkpnt(1)) at the start of every pass after the first; else IOp(36)
  // 0: saved there (chkpnt(0)); any other value: neither.
  int Chk = 0;  // 1 bring back, 0 save, -1 neither
  // IOp(38) not 0: a new search begins in this job step; its first pass is
  // the one that finds no record 587.
  bool New = false;
};

LstOpt lstopt(const IOpRec& IOp, int4 Sw21);

// The first trial parameter from the energy change reactant to product in
// kcal/mol: 0.5, moved 0.1 towards the higher end when |DE| exceeds 10 and
// another 0.1 when it exceeds 30.
real8 lstp0(real8 DE);

// The fit points after the energy E4 of the trial P4: the three points
// (P(1..3), E(1..3)) with the middle one the highest so far.
void lstfit(real8* P, real8* E, real8 P4, real8 E4);

// The passes of link 107 in a job step, by its own rules: the first pass,
// the reactant and product passes and MaxStep steps.
long lstruns(int MaxStep);

}  // namespace mrv
