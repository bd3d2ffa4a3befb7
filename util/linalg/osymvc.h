// Orthonormal combinations of the basis functions, symmetry class by class,
// with the near linear dependences removed.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Orthogonalising vectors of the packed overlap S (order N) for NIrrep
// symmetry classes.  Class k holds NBF(k) functions; the first N integers
// of IrrLab (the contents of internal file 581, NW2 integers per function)
// give the class of each function, from 1; with one class IrrLab is not
// read.  In each class the canonical vectors U s^(-1/2) are formed over the
// class's block of S, keeping only the eigenvectors whose eigenvalue s
// exceeds Thresh; NBFU(k) returns how many were kept.  X (N x M, M = the
// sum of NBFU) receives the vectors, column by column, class 1 first; each
// vector is zero outside its class, and X^T S X = 1.  X needs room for N*N
// words.  IFlag (0) and the caller's scratch W are not used.  Class labels
// or counts that do not match end the link.  EMin, when given, receives
// the smallest eigenvalue of the class blocks of S (that of S itself for
// one class).
void osymvc(int4 NIrrep, const int4* NBF, int4* NBFU, int4 NW2, int4 N, int4 IFlag, const int4* IrrLab, real8 Thresh,
            const real8* S, real8* X, real8* W, real8* EMin = nullptr);

}  // namespace mrv
