// The integral layer: integrals over the basis in /B/, in the suite's
// conventions, one routine (or pair) to a file:
//   intst.h   overlap, kinetic energy and attraction (intst, intv)
//   fockjk.h  Coulomb and exchange matrices of symmetric densities (fockjk)
//   fockjs.h  the same for a batch of square densities, symmetric or not (fockjs)
//   erican.h  the unique integrals over the Cartesian components (erican)
//   interi.h  all (mu nu|la si), for tests (interi)
//
// All matrices are over the basis as used: d and f shells pure or Cartesian
// as IPurD and IPurF say (0 pure, non-zero Cartesian: the values of switches
// 2 and 16), functions numbered through /B/ AOS, components in the suite's
// order and normalisation (docs/conventions.md, "Basis functions and
// integrals").  Symmetric matrices are packed lower triangles (NTT =
// N(N+1)/2 reals), several following one another NTT reals apart; fockjs
// takes and gives N x N squares stored column by column, N*N reals apart.
//
// Inside, the work is done on Cartesian shells (cvbas.h: the conversion to
// the suite's component order, pure functions and normalisation) by libint2
// (lbint.h) and, for the two-electron integrals of the Coulomb and exchange
// build where it is the faster, by the suite's own kernel (erios.h).  The
// build itself: the two-electron set-up of a basis (eriset.h), the
// densities in and results out (jkcv.h), the contraction of each block
// (jkdig.h), the quartet loop (fockjs.cpp).
#pragma once

#include "util/ints/erican.h"
#include "util/ints/fockjk.h"
#include "util/ints/fockjs.h"
#include "util/ints/interi.h"
#include "util/ints/intst.h"
