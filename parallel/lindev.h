// The worker loop of a network-parallel run, and the process counts of a
// parallel step.
//
// A worker started by eval runs LindEv: it deposits ("LindEv -- Ready",
// IPart), then takes the work orders ("LindEv -- Start", IPart, NPart,
// IType, MemReq, NProcS) of its part one after the other, holds a working
// memory as large as the largest order so far, and runs the order's worker
// side: IType 1 (DIDAR), 4 (PrmRaf) and 5 (JkServ) prsmev, 3 (quadrature) caldev, 0
// ends the loop.  The drivers never send 0: a worker ends with the kit
// (kit/kit.h), when the master's link ends.
#pragma once

#include "morvane/types.h"

namespace mrv {

// Process counts of a parallel step: nproc the shared-memory processes,
// nprocl the network workers.  K 0 asks; a negative K sets -K.  Returns the
// count (before anything is set: the job's process count, jobnproc, and
// the kit's worker count).
int nproc(int K);
int nprocl(int K);

// The worker sides of the work orders (the library's, brought by the
// drivers): the part's inputs read from the tuple space, the part computed,
// its results put.  X is the working memory of LenMem words (null when
// LenMem is 0 or less).
using PrsmEvFn = void (*)(int IOut, int IArg, int IType, int IPart, int NPart, int IArg4, int NProcS, real8* X,
                          long LenMem);
using CalDEvFn = void (*)(int IOut, int IArg, int IPart, int NPart, int IArg4, int NProcS, real8* X, long LenMem);
// Installs the worker sides; null leaves the placeholder, which ends the
// link with "prsmev called." ("caldev called.").  Must be done before the
// kit starts: workers are forked from the image the kit started with.
void setworkside(PrsmEvFn Prsm, CalDEvFn CalD);

// The worker loop; returns 1.  IPrint bit 0 prints the trace lines; IArg
// and IArg4 go unchanged to the worker sides.
int LindEv(int IPrint, int IArg, int IPart, int IArg4);

// Eval kinds, one per driver; each runs LindEv(IPrint, IArg, IPart, 0).
enum EvalKind { EvDidar = 1, EvPrmRaf = 2, EvCalDFT = 3 };
// Registers LindEv for the three kinds with the kit (before kitstart).
void lindreg();

}  // namespace mrv
