// Fock matrices from the skeleton of the two-electron integrals under the
// molecule's symmetry (erican.h's EriSym), made whole: the symmetry a
// build needs (SkelSym), the average of a result over the operations
// (fsymm), and a build of any densities from the skeleton (fskel).  The
// integrals in memory (rfmem.h) and the integral file (/IBF/ word 30,
// util/intfile/intfile.h) hold such skeletons.
#pragma once

#include <functional>

#include "morvane/records.h"
#include "util/ints/erican.h"

namespace mrv {

// The symmetry of a skeleton: the groups' images it was made under, the
// test of the densities, and the images of a matrix under the operations.
// D_k is the functions' matrix of operation k (0 the identity, Fill.NOp in
// all); the matrices are packed over the N functions of the basis as used.
struct SkelSym {
  EriSym Fill;                                                // the groups' images
  std::function<bool(const real8* PA, const real8* PB)> Inv;  // the densities (PB null for one) have the symmetry
  // Q := D_K P D_K^T, or D_K^T P D_K with Back.
  std::function<void(int K, bool Back, const real8* P, real8* Q)> Img;
  // fskel has said that a density lacks the symmetry.
  mutable bool Said = false;
};

// Out := the mean over the operations k = 0 .. NOp - 1 of D_k^T G D_k
// (packed, N functions; Out may be G): a Fock matrix built from the
// skeleton with a density of the symmetry made the whole integrals'.
void fsymm(int4 N, const real8* G, int4 NOp, const SkelSym& S, real8* Out);

// Out := the mean over the operations of the images D_k P D_k^T of the
// density P (packed, N functions; Out may be P): its part of the symmetry.
void pmean(const SkelSym& S, int4 N, const real8* P, real8* Out);

// A build from the skeleton: the results GA (and GB) of the densities PA
// (and PB, null for one), as the builder gives them.
using SkelBuild = std::function<void(const real8* PA, const real8* PB, real8* GA, real8* GB)>;

// FA (and FB when Two) of the whole integrals from Build: densities of the
// symmetry (S.Inv) are built once, as their mean over the operations
// (pmean), and the results averaged (fsymm); others
// give the mean over the operations k of D_k^T G(D_k P D_k^T) D_k, G a
// build of their images, and the first such build of S prints " The
// density does not have the molecule's symmetry: its Fock matrices are
// built from its images under the N operations.".  Without Two, FB is
// handed to Build as it was given and not averaged.
void fskel(const SkelSym& S, int4 N, const real8* PA, const real8* PB, real8* FA, real8* FB, bool Two,
           const SkelBuild& Build);

}  // namespace mrv
