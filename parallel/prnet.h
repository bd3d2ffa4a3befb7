// The network parts and the sub-process of the parallel drivers: the
// transport that the driver frame (util/base/prfrm.h) reaches through its
// hook table, and the worker side of the work orders.
//
// A parallel build's main calls prnetreg() before link_main (so before the
// kit starts: the workers are forked from the image the kit started with).
// Each work type brings its shipping and its worker routine (prwork).
#pragma once

#include "morvane/types.h"

namespace mrv {

// Ships the inputs In of a run (the driver's own struct) with Action: 1
// put on the tuple space (Unit 0) or write on the transfer unit; 4 remove
// them from the tuple space.
using ShipFn = void (*)(int Action, int Debug, int Unit, const void* In);
// Runs, for network part IPart (0 in the sub-process), parts First to
// First + NLoc - 1 of Total on NLoc local processes over X (LenMem words
// shared with forked children; null when NLoc is 1): reads the inputs
// (Unit 0: from the tuple space without removing them; else from the
// transfer unit, then the result template, PrLin3), and puts the summed
// results of its parts with the status (PrLin3 action 1; on a unit after
// subpturn).  A part that fails gives the status -1 and zero results, so
// that the master reports the part.
using WorkFn = void (*)(int Debug, int Unit, int IPart, int NLoc, int First, int Total, real8* X, long LenMem);
// Registers the shipping and the worker routine of work type IType (1 to
// 8) before the kit starts.
void prwork(int IType, ShipFn Ship, WorkFn Work);

// Installs the frame's hook table, the worker side prsmev (setworkside)
// and the eval kinds (lindreg), and registers the work types (1 DIDAR, 3
// the quadrature, 4 PrmRaf, 5 the JK service).
void prnetreg();

// The worker side of DIDAR, PrmRaf and JkServ orders (LindEv): the work type's
// routine over a memory of LenMem words shared with its forked children
// (an anonymous shared mapping, released afterwards; X is not used).
void prsmev(int IOut, int IArg, int IType, int IPart, int NPart, int IArg4, int NProcS, real8* X, long LenMem);

// The sub-process's side of the transfer unit: after reading everything,
// the unit is reopened empty for writing the results.
void subpturn(int Unit);

}  // namespace mrv
