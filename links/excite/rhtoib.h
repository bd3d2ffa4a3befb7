// Restart vectors rebuilt from the ground-to-excited transition densities
// of a stored state and density file (record 633).
#pragma once

#include "morvane/records.h"
#include "ssdiag.h"

namespace mrv {

// The singles vectors of one spin of one state from its transition density
// T (NBasis x NBasis, square, read at word Pos of file F): Tmo = U^T S T S U
// over the NBasis x (NOcc + NVir) coefficients U of file IMO and the
// overlap S of 514, whose occupied-virtual block holds sqrt(2) X and whose
// virtual-occupied block sqrt(2) Y (the scale of the transition densities
// stored, util/scf/trden.h).  P (first set) = X+Y and Q (second set) = X-Y
// with DoRPA; P = Q = X otherwise.  They go to 635 at words P1 and P2; for
// a closed-shell reference (ISpCas 0) the beta block follows each, equal
// to the alpha block for a singlet (spin code 0), its negative for a
// triplet (2); any other spin code ends the link ("Unable to restart since
// not pure spin-state.").
void RhToXY(bool DoRPA, int4 ISpCas, wlen P1, wlen P2, int4 NOcc, int4 NVir, int4 NBasis, int F, wlen Pos,
            int IMO, int4 ISpin);

// Record 635 made afresh from the N states of F (633 of the read-write
// file, or its copy on the checkpoint file): the header (words 1 and 7 N,
// 2 NOVTot, 4 and 6 the spin-flip lengths, no spin-flip sections) and for
// each state its first and second vectors from RhToXY, alpha then (open
// shell) beta; the eigenvalues zero.  Spins holds the N spin codes.  A
// file without complete transition densities ends the link ("Density file
// must contain transition densities.").
void RhToIB(bool DoRPA, int4 IUHF, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NBasis, int F,
            const int4* Spins, int4 N, int IMOA, int IMOB, CISHead& H);

}  // namespace mrv
