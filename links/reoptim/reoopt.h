// The options of link 918 (the reoptimisation of an unstable SCF
// wavefunction along its instability), its parameter card and the
// instability record it reads.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

struct ReoOpt {
  bool Card = false;    // IOp(14) odd: the parameter card is read from the input
  bool OneRot = false;  // IOp(14) >= 2: one rotation at lambda = Tau, no search
  bool NoRed = false;   // IOp(17) != 0: no reduction of the step at the second point
  bool PrtJ = false;    // IOp(31) != 0: each J matrix printed
  int4 IPrint = 0;      // IOp(33): > 0 the constraints and dimensions; != 0 the try lines
  int4 IPrt34 = 0;      // IOp(34): the print option of the matrix transfers
};

// Decodes /IOp/ of link 918.
ReoOpt reoopt(const IOpRec& IOp);

// The parameters of the searches.
struct SrchPar {
  int4 MinPt = 2;         // the fewest points of a search before its fit
  int4 MaxPt = 10;        // the most points a fit uses (the circular arrays)
  int4 MaxSrc = 15;       // the most points of a search
  real8 Tau = 0.25;       // the first step in lambda
  real8 SymCrt = 1.0e-7;  // the relative criterion of the symmetry test
};

// The parameters from the card (null: the defaults): columns 1-2 MinPt,
// 3-4 MaxPt, 5-10 MaxSrc (integers), 11-30 Tau, 31-50 SymCrt (reals), a
// blank field keeping its default; the rules: MaxPt capped at 10, a MinPt
// below 3 becomes 2, MinPt at most MaxPt, Tau <= 0 gives 0.25, only an
// SymCrt > 0 replaces the default.  A negative count, or MaxPt 1 or 2
// (too few for a fit), ends the link with a message, as does a field
// that is no number (naming it).
SrchPar srchpar(const std::string* Card);

// The instability record (internal file 1560, twelve 4-byte integers).
struct InstRec {
  int4 NVec = 0;                      // length of the instability vector; 0: nothing to do
  int4 NOcA = 0, NViA = 0;            // active occupied and virtual alpha orbitals
  int4 NOcB = 0, NViB = 0;            // the same for beta
  bool SkipA = false, SkipB = false;  // the spin space is left unrotated
  int4 NewCpx = 0;                    // the new complex flag (odd: complex orbitals)
  real8 Curv = 0.0;                   // d2E/dlambda2 at lambda = 0
  int4 NewSCF = 0;                    // the new switch 1; 4 or more: nothing to do
  int4 NPart = 0;                     // degenerate partners stored after the vector in 1561 (0 or 1)
};

// The record from its twelve 4-byte integers (words 9-10 the real Curv,
// word 12 NPart).
InstRec instrec(const int4* W);

}  // namespace mrv
