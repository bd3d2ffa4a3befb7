// A Newton-Raphson minimiser over a function that supplies its own first and
// second derivatives, the vertex of a parabola through three points, and
// linear interpolation between two vectors.
#pragma once

#include "morvane/types.h"

namespace mrv {

// The function of newrap: at X (NV values) its value F, gradient G (NV) and
// second derivatives H (NV x NV, column by column, symmetric, stored in
// full).  Block is the caller's data, handed through unchanged.
using NRFunc = void (*)(int4 IOut, int4 IPrint, int4 NV, real8* Block, const real8* X, real8& F, real8* G, real8* H);

// Minimises Fun from X by Newton steps taken in the eigenvectors of the
// second derivatives; X comes back at the minimum (Ok true) or where the
// search stopped (Ok false).  Work arrays, none allocated here: G (NV),
// H (NV x NV), Step (NV), EVal (NV), EVec (NV x NV), S1 and S2 (NV each).
//   Tol    converged when no component of the Newton step exceeds Tol**2
//          (the step is still taken): the iterations converge
//          quadratically, so X is then correct to far below that;
//   StpMax the largest component of one step (0: 0.5);
//   MaxIt  the most iterations;
//   Abs    true: every eigenvalue taken by its magnitude (at least 1.0D-8
//          of the largest), so that each step goes downhill even where
//          the second derivatives are not positive definite; false: the
//          plain Newton step, and the search fails where an eigenvalue is
//          not positive.
// A step that raises F is halved (at most 30 times) until it does not.
// At IPrint above 2 one line per iteration.
void newrap(int4 IOut, int4 IPrint, int4 NV, NRFunc Fun, real8* Block, real8* X, real8* G, real8* H, real8* Step,
            real8* EVal, real8* EVec, real8* S1, real8* S2, real8 Tol, real8 StpMax, int4 MaxIt, bool Abs, bool& Ok);

// The vertex (XM, YM) of the parabola through (X(i), Y(i)), i = 1..3.
// Returns 1 when the vertex is a maximum, -1 a minimum, 0 when there is
// none (the three points on one line, or two abscissae equal); XM and YM
// are then 0.
int quad(const real8* X, const real8* Y, real8& XM, real8& YM);

// C = (1 - P) A + P B over N values: the point at P on the line from A
// (P = 0) to B (P = 1).
void lintrp(int4 N, real8 P, const real8* B, const real8* A, real8* C);

}  // namespace mrv
