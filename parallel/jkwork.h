// The JK work type (5) of the Coulomb and exchange service (util/fock/jk.h)
// on network workers and in the sub-process: the shipping of a direct JK
// run's inputs and its worker routine (parallel/prnet.h), registered by
// prnetreg.
#pragma once

#include "morvane/types.h"
#include "parallel/prship.h"

namespace mrv {

struct JkIn;

// The scalar inputs of a JkIn in "JkServ -- IntAry" (IV: 0 IPurD, 1 IPurF,
// 2 N, 3 NDen, 4 Herm, 5 J wanted, 6 K wanted; 7 and 8 the basis counts
// are the shipping's own) and "JkServ -- RelAry" (RV: 0 the threshold), as
// a PrMove moves them.
void jkvals(const PrMove& M, int4* IV, real8* RV, JkIn& D);

// Ships a JkIn (util/fock/jk.h) with its basis: "JkServ -- IntAry" (IPurD,
// IPurF, N, NDen, Herm, J wanted, K wanted, and the shells and primitives
// of the basis), "JkServ -- RelAry" (the threshold), the basis record
// packed ("JkServ -- BasInt", "JkServ -- BasRel", util/basis/bpack.h) and
// the densities ("JkServ -- P").
void jkship(int Action, int Debug, int Unit, const void* In);
// Reads them back into a basis record of its own (the worker's /B/ is not
// touched), runs parts First to First + NLoc - 1 of Total through the
// frame and puts their summed J and K with the status.
void jkwork(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem);

}  // namespace mrv
