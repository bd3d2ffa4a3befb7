// The library's routines of the fast first-derivative path: the index
// lists and factors of a shell quartet (f0init), the transfer of a primitive
// quartet's one-dimensional Rys integrals into its 2D tables (f02ctr,
// f03ctr, f04ctr) and the differentiated tables by centre pattern (f1dabc,
// f1dac1, f1dac2, f1dab1, f1da, f1dab2).
//
// The one-dimensional integrals G(n) of a root are the n-th derivatives by
// P of the root's factor exp(-rho u (P - Q)^2) (relative to it): the
// integral of Hermite Gaussians of orders t and u on the bra and the ket is
// (-1)^u G(t + u).  A Cartesian pair expands in Hermite Gaussians with
// coefficients E that depend on the primitive pair only, so a 2D table is
// E(bra) G E(ket) for each root, and its derivatives by a centre are the
// same with the derivatives of that centre's coefficients.
#pragma once

#include <array>

#include "util/ints/rysd.h"

namespace mrv {

// The blocks of the fast path (the common blocks fstind, fstctr, fst2d0).
struct FstCom {
  // fstind: offsets of the outer (shells 1, 2) and inner (shells 3, 4)
  // entries in the x, y and z tables; NInner(l) the inner entries of outer
  // entry l (a prefix of the inner list); NOuter.
  std::array<int, 100> IXOut{}, IYOut{}, IZOut{}, IXIn{}, IYIn{}, IZIn{}, NInner{};
  int NOuter = 0, NInn = 0;
  // fstctr: the entries' factors.
  std::array<double, 100> COut{}, CIn{};
  // fst2d0: the 1D integrals of order n of root i for direction d at
  // G1D[d][i][n] (orders up to NMax, the one past the driver's added by the
  // derivative routines), and the plain 2D tables G2D[d] (root r's block
  // at r g).
  double G1D[3][5][16] = {};
  std::array<std::array<double, 405>, 3> G2D{};
  // The Hermite coefficients of the primitive pairs, by direction: bra
  // E(e1, e2, t) with e1 <= type 1 + 1, e2 <= type 2 + 1; ket E(e3, e4, u)
  // with e3 <= type 3 + 1, e4 <= type 4.
  double EB[3][5][5][9] = {}, EK[3][5][4][8] = {};
};

// f0init: the lists and factors of the shell quartet set up in R (shlset
// and the canonical loop's limits): true when the fast path takes it (at
// most 5 roots, NMax NRoots <= 45, NRoots g <= 405, 100 entries a list).
bool f0init(RysCom& R, FstCom& F);

// The coefficients of the bra pair (Ccpq blocks 1-3, IpDrv word 1), of
// the ket pair (blocks 4-6, word 2), and the plain 2D tables of the NRoots
// roots from G1D.
void f02ctr(RysCom& R, FstCom& F, int NRoots);
void f03ctr(RysCom& R, FstCom& F, int NRoots);
void f04ctr(RysCom& R, FstCom& F, int NRoots);

// The differentiated tables of the slots of a centre pattern into the
// Xyzip1 sections 3s to 3s + 2 (slot s = 1, 2, 3; 0-based sections), the
// primitive's exponents in R.Alpha; Rho and URoot give the order of G1D
// past the driver's.
void f1dabc(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1dac1(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1dac2(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1dab1(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1da(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1dab2(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);

}  // namespace mrv
