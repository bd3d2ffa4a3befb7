// The quadrature work type (3) of the parallel driver CalDSu on network
// workers and in the sub-process: the shipping of its inputs (cdlin1 the
// control values, cdvals their fields, then the arrays) and its worker
// routine caldev, registered by prnetreg.
#pragma once

#include <vector>

#include "morvane/types.h"
#include "parallel/prship.h"
#include "util/dft/caldft.h"

namespace mrv {

// The control values of a quadrature run: "CalDFT -- IntAry" (27
// integers: 1 grid code, 2 NAtoms, 3 NSpin, 4 NB, 5 IDeriv, 6 shells and
// 7 primitives of /B/, 8 the count of libxc functionals, 9-16 their
// numbers), "CalDFT -- RelAry" (6 reals: 1 the exact-exchange share) and
// "CalDFT -- LogAry" (2 logicals: 1 a GGA, 2 a beta density shipped).
struct CalDVals {
  int4 I[27] = {};
  real8 R[6] = {};
  int4 L[2] = {};
};
void cdlin1(int Action, int Debug, int IPart, int Unit, CalDVals& V);
// The scalar inputs of a quadrature run in those arrays (PrMove): integers
// 1 Code, 2 NAtoms, 3 NSpin, 4 NB, 5 IDeriv, 8 and on the functional's
// numbers; real 1 its exact-exchange share, logical 1 GGA.  The basis
// counts and logical 2 are the shipping's own.
void cdvals(const PrMove& M, CalDVals& V, CalDIn& D, XCFun& F);
// Ships a CalDIn (util/dft/caldft.h) and /B/ with Action (1 put or write,
// 4 remove).
void cdship(int Action, int Debug, int Unit, const void* In);
// Reads them back, rebuilds /B/, runs parts First to First + NLoc - 1 of
// Total through the frame and puts their sums, with the parts' integrated
// density as the status (-1 when a part failed).
void caldev(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem);

}  // namespace mrv
