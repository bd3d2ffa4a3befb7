// The quadrature work type (3) of the parallel driver CalDSu on network
// workers and in the sub-process: the shipping of its inputs (cdlin1 the
// control values, cdlin2 the arrays) and its worker routine caldev,
// registered by prnetreg.
#pragma once

#include <vector>

#include "morvane/types.h"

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
// The arrays: atomic numbers, coordinates, /B/ packed, the densities.
void cdlin2(int Action, int Debug, int IPart, int Unit, std::vector<int4>& IAn, std::vector<real8>& C,
            std::vector<int4>& BI, std::vector<real8>& BR, std::vector<real8>& Pa, std::vector<real8>& Pb);

// Ships a CalDIn (util/dft/caldft.h) and /B/ with Action (1 put or write,
// 4 remove).
void cdship(int Action, int Debug, int Unit, const void* In);
// Reads them back, rebuilds /B/, runs parts First to First + NLoc - 1 of
// Total through the frame and puts their sums, with the parts' integrated
// density as the status (-1 when a part failed).
void caldev(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem);

}  // namespace mrv
