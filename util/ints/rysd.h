// The Rys-quadrature derivative routines of the library and the blocks they
// share with the derivative passes of link 703 (links/intderiv): the
// component tables, the per-primitive coefficients, the ket-pair table, the
// recurrence coefficients of each root and the 2D integrals with their
// derivatives.  The passes fill the blocks named "set by the pass" and call
// the routines in the order of their primitive loops; each routine reads
// and writes only the words given here.
//
// Conventions as in the basis record (docs/conventions.md): Cartesian
// components numbered 1 to 20 (s; x, y, z; xx, yy, zz, xy, xz, yz; xxx,
// yyy, zzz, xyy, xxy, xxz, xzz, yzz, yyz, xyz), each normalised to one on
// its own.  Arrays of the blocks are 0-based here: word k of a block is
// element k - 1.
#pragma once

#include <array>
#include <vector>

#include "morvane/records.h"
#include "util/basis/purtab.h"

namespace mrv {

// Ket primitive pairs of a quartet at most (the ket-pair table).
constexpr int QInfMax = 10000;
// The 2D integral sets: twelve sections (plain x, y, z; then x, y, z of
// derivative slots 1, 2, 3) of 4^4 elements times RysMax7 roots.
constexpr int RysMax7 = 7;
constexpr int XyzSec = 256 * RysMax7;

struct RysCom {
  // /Int/: word k holds k - 1.
  std::array<double, 13> Int{};
  // /IntCon/: 1/6, 1/20, 100.
  std::array<double, 3> IntCon{};
  // /CFact/: 0.5, sqrt(3)/2, sqrt 3, sqrt 5, sqrt 15, sqrt(5/2)/2,
  // 3/(2 sqrt 5), sqrt(3/2)/2, 4/sqrt 5, 1/sqrt 5, 3/sqrt 5.
  std::array<double, 11> CFact{};
  // /IPure/: d and f pure (0) or Cartesian (1).
  std::array<int, 2> IPure{};
  // /Order/ (setord): words 1-20 the offset within its shell of the function
  // that carries component c; 57 + 4u + t the first component of type t,
  // sub-type u; 69 + t the last Cartesian component of type t; 75 and 76
  // the last function of a pure d and a pure f shell.
  std::array<int, 76> Order{};
  // The recurrence coefficients of each root (geta2), 9 words a root:
  // B00, B10, B01, then C00 and C00' for x, y, z.
  std::array<double, 174> A{};
  // Transfer data (getcc2): block 1-3 the bra pair, 4-6 the ket pair, for
  // x, y, z: word 1 P - A (Q - C), word 2 P - B (Q - D), word 3 A - B
  // (C - D).
  std::array<std::array<double, 48>, 6> Ccpq{};
  // Cutoffs PQCut1 .. PQCut4 and a fifth word.
  std::array<double, 5> DfCuts{};
  // Centre A (x, y, z), B, |A - B|^2, C, D, |C - D|^2 of the quartet.
  std::array<double, 14> Coordi{};
  // CPrim(c, s): the coefficient of the current primitive of shell s for
  // component number c (fillcp), at [s - 1][c - 1].
  std::array<std::array<double, 20>, 4> CPrim{};
  // Per shell: current, first and last primitive, coefficient word.
  std::array<int, 16> GcLoop{};
  std::array<int, 4> STypes{};
  // type + 1 of shells 1-4; type1 + type2 + 1; type3 + type4 + 1; all + 1.
  std::array<int, 7> Max{};
  // 1 |S1 - S2|, 2 |S1 - S3|, 3 |S2 - S4|, 4 |S3 - S4|, 5 = 2 + 3; 6-9 first
  // component, 10-13 last component, 14-17 counts of shells 1-4; 18 LenD.
  std::array<int, 19> Limit{};
  // 1 for a slot that stands for an s shell and the p shell after it with
  // the same exponents and centre (components s, x, y, z over the s
  // shell's function and the p shell's three that follow it), else 0: set
  // by the pass with the quartet's shells.
  std::array<int, 4> SPMrg{};
  // The ket-pair table (qinf) and the bra pair of the current primitives.
  struct QInfo {
    std::vector<double> Eta, Qx, Qy, Qz, SKL;  // QInfMax each
    std::vector<double> CKL;                   // the two primitives' coefficients (/B/ CN) multiplied
    std::vector<int> Cls;                      // class 0, 1 or 2
    double X = 0.0, S = 0.0, E = 0.0, P = 0.0, EtaCur = 0.0, P2I = 0.0;
    int N = 0;  // ket pairs in the table
  } QInf;
  // The primitive quartet (set by the pass): 1 1/(2p), 2 1/(2q), 3 alpha/p,
  // 4 beta/p, 5 gamma/q, 6 delta/q, 7-9 Q - P, 10-12 -(2 alpha beta/p)(A - B),
  // 13-15 -(2 gamma delta/q)(C - D), 16-18 second-derivative words.
  std::array<double, 504> IpDrv{};
  // Exponents of the current primitives of shells 1-4 (set by the pass).
  std::array<double, 4> Alpha{};
  // The 2D integrals of the last d2zer call: section k (0-11) at
  // Xyzip1[k * XyzSec], element (e1, e2, e3, e4) of root r at
  // e1 m2 m3 m4 + e2 m3 m4 + e3 m4 + e4 + r m1 m2 m3 m4 (m = Max words 1-4).
  std::vector<double> Xyzip1;
  // The component quartets of the current shell quartet as the assembly
  // walks them (set by the pass): the x, y and z positions of each in the
  // sets (ex, ey, ez) and its density weights, NC a quartet.
  std::vector<int> ElPos;
  std::vector<double> ElW;
  int NEl = 0;
  // With sp slots (SPMrg): the group of each component quartet, bit s set
  // when slot s is an sp slot and the quartet's component of it is a p
  // component (set by the pass).
  std::vector<unsigned char> ElG;
  // With sp slots on the general path: the groups' factors of the current
  // primitive quartet (set by the pass, null otherwise).  The fused kernel
  // takes weight n as ElW[n] ElGF[ElG[n]], so that the weights of DAsmPrep
  // need not be rescaled per primitive quartet.
  const double* ElGF = nullptr;

  RysCom();
};

// The component tables of /Order/.
void setord(RysCom& R);

// Prepares the quadrature of a pass (Mode 0 standard, 1 the test set, the
// same rule here: every rule is made to full precision); Mode -1 closes the
// pass (nothing to report).
void rysset(int Mode, int P);

// cmpnrm, the factor that normalises a Cartesian component, is in
// util/basis/purtab.h.

// Column S (1 to 4) of CPrim for primitive Cur of a shell of type Typ: the
// coefficient of the x^l-normalised primitive (/B/ CN) times the factor
// that normalises each component on its own; Size gets the largest of
// them in magnitude.  The other components of the column are left alone.
void fillcp(RysCom& R, int S, int Typ, int Cur, double& Size);

// The ket-pair table of shells 3 and 4 of the quartet (centres in Coordi,
// primitives in GcLoop, cutoffs in DfCuts): for every primitive pair, S3
// outer and S4 inner, eta = gamma + delta, Q, SKL = exp(-gamma delta
// |C - D|^2 / eta), CKL the product of the primitives' coefficients, and
// the class: 2 when the exponent reaches PQCut3 or
// SKL times the pair's largest coefficients is below PQCut2, 1 below
// PQCut1, else 0.  More than QInfMax pairs end the link.
void qinf(RysCom& R);

// Transfer data of one direction D (0 x, 1 y, 2 z) into Ccpq block Blk
// (0-5): P - A, P - B (or Q - C, Q - D) and A - B (C - D).
void getcc2(RysCom& R, int Blk, int D, double PA, double PB, double AB);

// The recurrence coefficients of the NRoots roots U of the primitive
// quartet whose IpDrv words 1-9 are set (1/(2p), 1/(2q), alpha/p, beta/p,
// gamma/q, delta/q, Q - P), and whose bra and ket transfer data are in
// Ccpq, into A.
void geta2(RysCom& R, int NRoots, const double* U);

// The 2D integrals of the primitive quartet in Xyzip1: for each root the
// plain x, y, z integrals (z carrying PreF times the root's weight W) and
// the derivatives of derivative slots 1 to 3 by the centre pattern IPatt
// (slot s the centre of shell s; pattern 3 slot 1 the atom of shells 1 and
// 3, pattern 6 the atom of shells 1 and 2; slots of shells that share the
// atom of shell 4 are left out: pattern 2 slot 2, pattern 4 slot 3, pattern
// 5 slots 2 and 3, patterns 3 and 6 slots 2 and 3).  Count gets the number
// of roots in the sets (NRoots).  Rho2 (2 rho) is not needed by these sets.
void d2zer(RysCom& R, int IPatt, int NRoots, int& Count, const double* U, const double* W, double Rho2, double PreF);

// The slots d2zer fills for a centre pattern (bit s - 1 for slot s).
int d2slots(int IPatt);

// The transfers of a direction's Rys recurrence g(n, m), n <= N on the
// bra's shell 1, m <= M on the ket's shell 3 (AB = A - B, CD = C - D): to
// ket shells 3 and 4, then to bra shells 1 and 2, into T[e1 + Off][e2 +
// Off][e3 + Off][e4] for e1 <= X1, e2 <= X2, e1 + e2 <= N, e3 <= X3, e4 <=
// L4 (the other words are left alone).
template <int N, int M, int X1, int X2, int X3, int L4, int Off, class Arr>
inline void rysxfr(const double (&g)[N + 1][M + 1], double AB, double CD, Arr& T) {
  // Ket transfer: k[n][e3][e4].
  double k[N + 1][X3 + 1][L4 + 1];
  for (int n = 0; n <= N; ++n) {
    double h[M + 1][L4 + 1];
    for (int m = 0; m <= M; ++m) h[m][0] = g[n][m];
    for (int e4 = 1; e4 <= L4; ++e4)
      for (int e3 = 0; e3 <= M - e4; ++e3) h[e3][e4] = h[e3 + 1][e4 - 1] + CD * h[e3][e4 - 1];
    for (int e3 = 0; e3 <= X3; ++e3)
      for (int e4 = 0; e4 <= L4; ++e4) k[n][e3][e4] = h[e3][e4];
  }
  // Bra transfer.
  for (int e3 = 0; e3 <= X3; ++e3)
    for (int e4 = 0; e4 <= L4; ++e4) {
      double h[N + 1][X2 + 1];
      for (int n = 0; n <= N; ++n) h[n][0] = k[n][e3][e4];
      for (int e2 = 1; e2 <= X2; ++e2)
        for (int e1 = 0; e1 <= N - e2; ++e1) h[e1][e2] = h[e1 + 1][e2 - 1] + AB * h[e1][e2 - 1];
      for (int e1 = 0; e1 <= X1; ++e1)
        for (int e2 = 0; e2 <= X2 && e1 + e2 <= N; ++e2) T[e1 + Off][e2 + Off][e3 + Off][e4] = h[e1][e2];
    }
}

// The 2D integrals of root Root and direction D (0 x, 1 y, 2 z) of the
// primitive quartet whose recurrence coefficients geta2 left in R.A and
// whose transfer distances A - B and C - D stand in R.Ccpq, G00 the value
// at power 0: the Rys recurrence G(n, m), n <= N, m <= M, the transfer to
// ket shells 3 and 4, then to bra shells 1 and 2, into
// T[e1 + Off][e2 + Off][e3 + Off][e4] for e1 <= X1, e2 <= X2, e1 + e2 <= N,
// e3 <= X3, e4 <= L4 (the other words are left alone).  The derivative
// kernels raise the powers of the differentiated shells beyond their
// types: by one for first derivatives, by two for second.
template <int N, int M, int X1, int X2, int X3, int L4, int Off, class Arr>
inline void rys2d(const RysCom& R, int Root, int D, double G00, Arr& T) {
  const double* a = &R.A[9 * static_cast<size_t>(Root)];
  const double B00 = a[0], B10 = a[1], B01 = a[2], C00 = a[3 + D], CP = a[6 + D];
  const double AB = R.Ccpq[D][3 * D + 2], CD = R.Ccpq[3 + D][3 * D + 2];
  double g[N + 1][M + 1];
  g[0][0] = G00;
  g[1][0] = C00 * g[0][0];
  for (int n = 1; n < N; ++n) g[n + 1][0] = C00 * g[n][0] + n * B10 * g[n - 1][0];
  g[0][1] = CP * g[0][0];
  for (int n = 1; n <= N; ++n) g[n][1] = CP * g[n][0] + n * B00 * g[n - 1][0];
  for (int m = 1; m < M; ++m) {
    g[0][m + 1] = CP * g[0][m] + m * B01 * g[0][m - 1];
    for (int n = 1; n <= N; ++n) g[n][m + 1] = CP * g[n][m] + m * B01 * g[n][m - 1] + n * B00 * g[n - 1][m];
  }
  rysxfr<N, M, X1, X2, X3, L4, Off>(g, AB, CD, T);
}

// The first-derivative values at powers (e1, e2, e3, e4) of a 2D set T whose
// shells 1 to 3 run one power beyond their types: d/dA of
// (x - A)^e exp(-alpha (x - A)^2) is 2 alpha (x - A)^(e+1) - e (x - A)^(e-1),
// A1 to A3 the shells' exponents doubled.  D2 and D3 are shells 2 and 3's;
// D1, made only when Want1, is shell 1's with shell 3's added when Add3 and
// shell 2's when Add2 (centre patterns 3 and 6, whose slot 1 is the atom
// of shells 1 and 3, or of shells 1 and 2).
template <class Arr>
inline void rysder(const Arr& T, int e1, int e2, int e3, int e4, double A1, double A2, double A3, bool Want1,
                   bool Add3, bool Add2, double& D1, double& D2, double& D3) {
  D3 = A3 * T[e1][e2][e3 + 1][e4] - (e3 ? e3 * T[e1][e2][e3 - 1][e4] : 0.0);
  D2 = A2 * T[e1][e2 + 1][e3][e4] - (e2 ? e2 * T[e1][e2 - 1][e3][e4] : 0.0);
  if (Want1) {
    D1 = A1 * T[e1 + 1][e2][e3][e4] - (e1 ? e1 * T[e1 - 1][e2][e3][e4] : 0.0);
    if (Add3) D1 += D3;
    if (Add2) D1 += D2;
  }
}

// The 12 x 12 second derivatives of a shell quartet over the coordinates
// x A, x B, x C, x D, y A, ..., z D of its four centres, as the upper
// triangle by rows in 78 words: element (r, s), r <= s (1-based), at word
// (r - 1) 12 - (r - 1)(r - 2)/2 + (s - r + 1).
inline int fcqw(int R, int S) { return (R - 1) * 12 - (R - 1) * (R - 2) / 2 + (S - R + 1); }

// dd2sum: adds the block FCQ of the quartet whose centres lie on the atoms
// A, B, C, D (1-based) into the force constants FC, the lower triangle by
// rows over 3 NAtoms coordinates (coordinate 3(a - 1) + d; element (i, j),
// j <= i, at word i(i - 1)/2 + j); an atom that carries several centres
// receives the sum of their contributions.
void dd2sum(int A, int B, int C, int D, const double* FCQ, double* FC);

// dd2sym: the block FCQ as an operation that multiplies the axes by signs
// transforms it (XY, XZ, YZ the products of the signs of those axes): the
// elements of two different directions take the product of theirs.
void dd2sym(double XY, double XZ, double YZ, const double* FCQ, double* Out);

}  // namespace mrv
