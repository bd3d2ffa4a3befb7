// The library's routines of the fast first-derivative path of link 703:
// which shell quartets take it and their index lists and factors
// (f0init), the set-up of a quartet's ket pairs (f0cfil) and of each
// primitive pair (f0cld1, f0cld2), the transfer of a primitive quartet's
// one-dimensional integrals into its 2D tables (f02ctr, f03ctr, f04ctr)
// and the differentiated tables of each centre pattern (f1dabc, f1dac1,
// f1dac2, f1dab1, f1da, f1dab2).
//
// The path takes the quartets of s and p shells.  For each root the
// driver (links/intderiv, FstDr1) forms the one-dimensional integrals
// G(n), the n-th derivatives by P of the root's factor exp(-rho u (P -
// Q)^2) relative to it (G(0) the root's factor of the direction: 1, or the
// prefactor times the weight for z).  The integral of Hermite Gaussians of
// orders t and u on the bra and the ket is (-1)^u G(t + u), and a power
// (x - A)^n of a primitive pair expands in Hermite Gaussians about P with
// coefficients E(n, t) that depend on the pair alone; so the first column
// of each side of the Rys recurrence, the powers n of shell 1 against the
// ket's 0 and the powers m of shell 3 against the bra's 0, is E G for each
// root (f02ctr, f03ctr, the coefficients formed once per primitive pair).
// The derivative routine of the pattern, which has the roots, fills the
// rest of the recurrence, transfers it to shells 2 and 4 and forms the
// plain tables and the derivatives of the pattern's slots, in one pass
// that the compiler knows in full for each class of shell types and each
// pattern; only the tables the pattern's slots read are formed.
#pragma once

#include <array>
#include <vector>

#include "util/ints/rysd.h"

namespace mrv {

struct FstCom;
// A class routine of a quartet (its shell types and pattern known to the
// compiler): the tables of NRoots roots (Rho, the roots U).
using FstTab = void (*)(RysCom&, FstCom&, int NRoots, double Rho, const double* U);

// The blocks of the fast path (the common blocks fstind, fstctr, fst2d0)
// and the library's own data of the current quartet.
struct FstCom {
  // fstind: offsets of the outer (shells 1, 2) and inner (shells 3, 4)
  // entries in the per-root x, y and z tables; NInner(l) the inner entries
  // that go with outer entry l (a prefix of the inner list); NOuter.
  std::array<int, 100> IXOut{}, IYOut{}, IZOut{}, IXIn{}, IYIn{}, IZIn{}, NInner{};
  int NOuter = 0;
  // fstctr: the entries' factors.
  std::array<double, 100> COut{}, CIn{};
  // fst2d0: G1D[d][i][n] the one-dimensional integral of order n of root i
  // along d (the driver forms orders 0 to NMax - 1); G2D[d] the plain 2D
  // tables, root r's block at r g (g = M1 M2 M3 M4).
  double G1D[3][5][9] = {};
  double G2D[3][405] = {};
  // The library's own: the entries of the lists one after another, in the
  // order the kernels walk them (outer ascending, inner ascending), with
  // their offsets (x, y, z) and factors: the walk of the kernels without
  // the lists' nesting.  NEnt entries.
  // An sp slot (RysCom SPMrg) makes up to 16 outer and 16 inner entries.
  int NEnt = 0;
  std::array<int, 3 * 256> EPos{};
  std::array<double, 256> EFac{};
  // With sp slots: the group of each entry, bit s set when slot s is an sp
  // slot and the entry's component of it is a p component; GF (when not
  // null) the 16 factors of the groups for the current primitive quartet
  // (the s and p primitives' coefficients of the sp slots, 0 for a group
  // left out), which the one-density kernel applies per entry.
  std::array<unsigned char, 256> EGrp{};
  std::array<unsigned char, 100> IGOut{}, IGIn{};
  const double* GF = nullptr;
  // The one-density kernel takes the density first, per position of the
  // tables (links/intderiv, D1Pass::Fused); off, it sums each entry's
  // products root by root, as before.
  bool Fuse = true;
  // The quartet's class routine and the columns f02ctr and f03ctr form
  // (the bra's powers to NBF, the ket's to NKF); the current bra pair (P - A, A - B,
  // 1/(2p), the exponents of shells 1 and 2, the Hermite coefficients
  // EB(d, n, t) of the powers of shell 1); the ket pairs of the quartet (Q
  // - C, 1/(2q), the exponent of shell 3 and the coefficients of the
  // powers of shell 3 with (-1)^u, in the order of the ket-pair table) and
  // the current one; C - D.
  FstTab Tab = nullptr;
  int Patt = 1, NBF = 0, NKF = 0;
  double PA[3] = {}, AB[3] = {}, P2I = 0.0, A1 = 0.0, A2 = 0.0;
  double EB[3][4][4] = {};
  struct Ket {
    double QC[3], Q2I, A3;
    double EK[3][4][4];
  };
  std::vector<Ket> Kets;
  const Ket* K = nullptr;
  double CD[3] = {};
  // The first columns of the recurrence of root r along d: GB(r, d, n) =
  // sum over t of EB(d, n, t) G(t), GK(r, d, m) likewise on the ket.
  double GB[5][3][4] = {}, GK[5][3][4] = {};

  // The calls of the kernels by root count and centre pattern: NFstPs(n,
  // p) at Zzaazz[5 (p - 1) + n - 1] (the common block zzaazz).
  std::array<int, 30> Zzaazz{};
};

// f0init: true when the shell quartet set up in R (shlset and the
// canonical loop's limits) takes the fast path: its four shells are s or
// p shells, where the path's transfers beat the general path's
// (bench/README.md); then the index lists and factors stand in F for it,
// and NFast is counted.  IPatt is the quartet's centre pattern.
bool f0init(RysCom& R, FstCom& F, int IPatt, long& NFast);
// f0spun: per shell of /B/ (1-based, word 0 unused), the p shell that
// follows an s shell with the same atom, centre, primitive count and
// exponents and whose functions follow the s shell's, or 0; a p shell so
// taken gets -1.  The fast path may take such an s and p shell as one sp
// slot.
std::vector<int> f0spun();
// f0flat: the entries of the lists NOuter, NInner and the offsets and
// factors one after another into NEnt, EPos, EFac (f0init calls it; an
// outer entry with NInner 0 or less adds none).
void f0flat(FstCom& F);
// f0cfil: the ket pairs of the quartet (after qinf).
void f0cfil(RysCom& R, FstCom& F);
// f0cld1: the current bra pair (its transfer data in R.Ccpq blocks 1-3,
// 1/(2p) in R.IpDrv word 1, the exponents in R.Alpha).  f0cld2: ket pair N
// (0-based, the counter of the ket loop).
void f0cld1(RysCom& R, FstCom& F);
void f0cld2(FstCom& F, int N);

// The transfers and the derivative routines, in this order for a
// primitive quartet, with G1D formed: when the pattern's routine returns,
// G2D and the Xyzip1 sections of the pattern's slots (slot s's x, y, z at
// sections 3s to 3s + 2, 0-based; pattern 3 slot 1 the atom of shells 1
// and 3, pattern 6 that of shells 1 and 2) hold the primitive quartet's
// tables.  f02ctr forms the bra's first column, f03ctr the ket's; f04ctr
// has nothing to do in this build; the pattern's routine, which has the
// roots, fills the rest of the recurrence and forms the tables, in one
// pass of the quartet's class routine.
void f02ctr(RysCom& R, FstCom& F, int NRoots);
void f03ctr(RysCom& R, FstCom& F, int NRoots);
void f04ctr(RysCom& R, FstCom& F, int NRoots);
void f1dabc(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1dac1(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1dac2(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1dab1(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1da(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);
void f1dab2(RysCom& R, FstCom& F, double Rho, int NRoots, const double* URoot);

}  // namespace mrv
