// The molecular integration grid: atom-centred radial shells times a
// Lebedev angular rule, partitioned between the atoms by Becke's fuzzy
// cells with size adjustment, and the values of the basis functions of /B/
// on its points.
#pragma once

#include <functional>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// A grid as points and weights: the integral of f over space is the sum of
// W(k) f(X(k), Y(k), Z(k)).  Batch b holds the points from Start(b) to
// Start(b+1) - 1 (one radial shell of one atom).
struct MolGrd {
  std::vector<double> X, Y, Z, W;
  std::vector<long> Start;
  std::vector<int> Own;  // the atom (0-based) whose radial shells hold each point
};

// The grid of code NRad * 1000 + NAng (99302: 99 radial shells, 302 angular
// points) around NAtoms atoms of atomic numbers IAn at C (x, y, z per atom,
// bohr).  Radial: Becke's map r = R (1 + x) / (1 - x) of the Gauss-Chebyshev
// rule of the second kind, R half the Bragg-Slater radius of the element
// (the whole radius for hydrogen).  Points of zero weight are dropped.  A
// code with no radial shells or an angular count the data lacks ends the
// link.  An atom of atomic number below 1 (a point charge, grdian) has no
// radial shells and no cell of the partition: the grid is that of the
// other atoms alone.  With NPart > 1 only the batches IPart, IPart + NPart,
// ... get their points (those of the whole grid, in its order), the others
// stay empty: the grid of one part of the quadrature (grdblk), each part's
// made by its own process.
MolGrd molgrd(int Code, int NAtoms, const int4* IAn, const real8* C, int IPart = 0, int NPart = 1);

// The atomic numbers the quadrature takes for the NAtoms atoms of /Mol/:
// IAn, with 0 for the point charges of a layered model's system (atom type
// PtChg), which carry no functions and no electrons and so have no place
// in the grid or its partition.
std::vector<int4> grdian(int NAtoms, const int4* IAn, const int4* IAtTyp);

// Bragg-Slater radius of element Z in bohr (1.8 angstrom past krypton).
double bragg(int Z);

// Becke's cell function of the elliptic coordinate Mu (-1 .. 1) between two
// centres, s(Mu) = (1 - f(f(f(Mu)))) / 2 with f(x) = 1.5 x - 0.5 x^3, and
// its derivative ds/dMu.  The molecular grid partitions space with it, and
// so does the cavity surface of the reaction field.
// Inline, so that loops over many points take them in the vector units.
inline double bckcel(double Mu) {
  for (int k = 0; k < 3; ++k) Mu = 1.5 * Mu - 0.5 * Mu * Mu * Mu;
  return 0.5 * (1.0 - Mu);
}
inline double bckder(double Mu) {
  // The chain rule through the three steps, f'(x) = 1.5 - 1.5 x^2.
  double d = 1.0;
  for (int k = 0; k < 3; ++k) {
    d *= 1.5 - 1.5 * Mu * Mu;
    Mu = 1.5 * Mu - 0.5 * Mu * Mu * Mu;
  }
  return -0.5 * d;
}

// Becke's partition of space between atoms with the size adjustment of
// their Bragg-Slater radii, as molgrd weights its points: the weight of
// atom A at a point r is P_A(r) / sum over B of P_B(r), P_A = product over
// B != A of bckcel(nu_AB), nu_AB = mu_AB + a_AB (1 - mu_AB^2), mu_AB =
// (|r - R_A| - |r - R_B|) / |R_A - R_B|.  Atoms of atomic number below 1
// take no part (no cell, no factor in the others'; their derivatives 0).
class BckPart {
 public:
  BckPart(int NAtoms, const int4* IAn, const real8* C);
  // The weight of atom Own at the point R (x, y, z).
  double weight(int Own, const double* R) const;
  // The derivatives of the logarithm of that weight with respect to the
  // positions of the atoms, the point held fixed: DLnW(3A + d) for atom A,
  // direction d.  Only meaningful where the weight is not zero.
  void dlnw(int Own, const double* R, double* DLnW) const;
  // The same with the second derivatives D2LnW (3N x 3N, row 3A + d,
  // column 3B + e).  false, with both zero, where the other atoms' cells
  // hold less than 1e-14 of the point (the weight is 1 to that).
  bool d2lnw(int Own, const double* R, double* DLnW, double* D2LnW) const;

 private:
  int N;
  std::vector<char> In;  // the atom has a cell
  std::vector<double> C, Adj, RInv;
  mutable std::vector<double> Dist, Cel, DZ, DP, U, D2Z, D2P, GB;
  // Dist, U and the cell products Cel of the point for dlnw and d2lnw;
  // their sum.
  double cells(int Own, const double* R) const;
};

// Number of primitive functions of /B/: the Cartesian components of each
// primitive of each shell (the basis with every contraction undone).
int numprf();

// Values at the M points XYZ (x, y, z each) of the Cartesian components of
// /B/, as F(mu*M + k): the NB6 contracted components (numbered as
// AOS(MaxShl + s)) or, with Prim, the numprf() primitive functions, each
// primitive normalised, in the order shell, primitive, component.
// Components in the suite's order, each normalised on its own.  Shells
// up to f (as the basis sets hold them); a higher one ends the link.
void aoval(bool Prim, int M, const real8* XYZ, real8* F);

// Values and gradients at the M points XYZ of the NB6 contracted Cartesian
// components of /B/ (numbered as in aoval): F(mu*M + k) the value,
// G((d*NB6 + mu)*M + k) its derivative along x, y, z (d = 0, 1, 2).
void aogrd(int M, const real8* XYZ, real8* F, real8* G);

// The same for the shells Sh(1..NSh) of /B/ alone (numbers from 1): their
// NF contracted Cartesian components one shell after the other, value
// F(j*M + k) and derivatives G((d*NF + j)*M + k).  A primitive contributes
// where its exponent times r^2 stays below 50 (its factor exp(-50) then
// lies far below any screening threshold).
// With H, also the second derivatives H((d*NF + j)*M + k), d = 0 .. 5 for
// xx, yy, zz, xy, xz, yz; with H and T, also the third derivatives
// T((d*NF + j)*M + k), d = 0 .. 9 along the axes Thd3[d]; with G null, the
// values alone (H and T not read).
void aogrds(int M, const real8* XYZ, int NSh, const int* Sh, real8* F, real8* G, real8* H = nullptr,
            real8* T = nullptr);

// The ten third derivatives by their axes (0 x, 1 y, 2 z): xxx, yyy, zzz,
// xxy, xxz, xyy, yyz, xzz, yzz, xyz; Thd3Of[a][b][c] the number of the one
// along a, b, c in any order.
inline constexpr int Thd3[10][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 1}, {0, 0, 2},
                                    {0, 1, 1}, {1, 1, 2}, {0, 2, 2}, {1, 2, 2}, {0, 1, 2}};
inline constexpr int Thd3Of[3][3][3] = {{{0, 3, 4}, {3, 5, 9}, {4, 9, 7}},
                                        {{3, 5, 9}, {5, 1, 6}, {9, 6, 8}},
                                        {{4, 9, 7}, {9, 6, 8}, {7, 8, 2}}};

// The points of batches IPart, IPart + NPart, IPart + 2 NPart, ... of G,
// gathered into spatially compact blocks of at most MaxPts points
// (recursive halving at the median of the longest side of the blocks'
// bounding box): Idx lists the point numbers block by block, block b from
// Idx(BStart(b)) to Idx(BStart(b+1) - 1).  The quadrature's screening of
// basis functions works on these blocks.
struct GrdBlk {
  std::vector<long> Idx;
  std::vector<long> BStart;
};
GrdBlk grdblk(const MolGrd& G, int IPart, int NPart, int MaxPts);

// Callback of the integration driver for one batch: NFun functions, M
// points, weights W(M) and values F(NFun*M), function by function; F may be
// changed.
using GridFn = std::function<void(int NFun, int M, const real8* W, real8* F)>;

// Integrates over the grid of Code around the NAtoms atoms: for every batch
// the values of the NB6 contracted components (Prim false) or the numprf()
// primitive functions (Prim true) of /B/ are handed to Fn.
void nin3su(int Code, int NAtoms, const int4* IAn, const real8* C, bool Prim, const GridFn& Fn);

}  // namespace mrv
