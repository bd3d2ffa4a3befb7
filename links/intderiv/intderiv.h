// Link 703: the two-electron integral derivatives (first derivatives in
// this build), added to the forces of record 584 (docs/gradient.md).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "morvane/records.h"
#include "util/ints/rpolx.h"
#include "util/ints/rysd.h"

namespace mrv {

// The driver: drum, options, densities, the contribution steps, records
// 584 and 585, chainx.
void D2ESPD(real8* X);

// ---- The quartet two-particle densities --------------------------------

// The densities a quartet block is built from: lower triangles of order NB6
// over the Cartesian components (element (p, q), p >= q, at p(p-1)/2 + q,
// 1-based), D1 Dens, D2 DensB, D3 ZDens, D4 ZDensB.
struct QDenIn {
  int ISCF = 0;  // ISCF' (MCSCF given as 0): 0 closed shell, 1 UHF, 2 complex RHF
  const real8 *D1 = nullptr, *D2 = nullptr, *D3 = nullptr, *D4 = nullptr;
  int IDenTy = 1;
  // The exchange terms carry XFac: 1 for Hartree-Fock, the exact-exchange
  // share of a hybrid functional, 0 for a pure one.
  real8 XFac = 1.0;
  const int4* IFnFlg = nullptr;  // odd: the function stands for its atom's charge (null: none)
  const real8* AtmChg = nullptr;
  // GVB (ISCF 4): D1 the closed-shell density (the sum of C C^T over the
  // closed orbitals), the NOpen open-shell orbitals the first columns of
  // CGVB (NB6 rows, over the Cartesian components), their occupations FOpen and couplings AOpen, BOpen
  // (leading dimension IPr), as newfjk forms them.
  int NOpen = 0, IPr = 1, NB6 = 0;
  const real8 *FOpen = nullptr, *AOpen = nullptr, *BOpen = nullptr, *CGVB = nullptr;
  // The closed-shell block from the densities' shell-pair blocks gathered
  // first (the default); false walks the packed triangles element by
  // element, as before.  The same values.
  bool Gather = true;
};

// QDen: column 1 of DQ for the reordered quartet S1..S4 (1-based shells of
// /B/) whose component bounds and sameness words stand in R.Limit, in the
// canonical element order; Limit words 11-13 are lowered as the loop goes.
void QDen(RysCom& R, const int (&S)[4], const QDenIn& In, real8* DQ);

// The transition density of a CI-singles state (IDenTy 4, 5) over the NB6
// Cartesian components, square, column by column: TA the alpha one, TB
// the beta one, each T(mu,nu) = sqrt(2) sum C(mu,i) X(a,i) C(nu,a) of the
// vector normalised over both spins (file 633's scale).  XFac as in QDenIn.
struct QCisIn {
  const real8 *TA = nullptr, *TB = nullptr;
  int NB6 = 0;
  real8 XFac = 1.0;
};

// efcis1: column 1 of DQ for the reordered quartet S gets the transition
// part of a CI-singles state's two-particle density, in QDen's order and
// scale: F [St_ij St_kl - XFac/4 sum over the spins (T_il T_jk + T_li T_kj +
// T_ik T_jl + T_ki T_lj)], St the symmetric part of TA + TB.  The
// separable part (QDen with the state's relaxed density as the generalized
// one) is added after it.
void efcis1(RysCom& R, const int (&S)[4], const QCisIn& In, real8* DQ);

// The derivatives of the SCF density by NC perturbations (IDenTy 6), lower
// triangles of order NB6 over the Cartesian components, set c at c Len:
// DA the alpha (a closed shell's total) ones, DB the beta ones (null for a
// closed shell).
struct QDxIn {
  const real8 *DA = nullptr, *DB = nullptr;
  long Len = 0;
};

// efillz: column c (LenD rows) of DQ for each of the NC perturbations gets
// the derivative of the separable block QDen forms for the SCF density P
// (In.D1, and In.D2 for two spins): QDen's form is bilinear and symmetric
// in the density and the z-density, the block of P that of (P, P/2), so
// its derivative is QDen of (P^c, P).
void efillz(RysCom& R, const int (&S)[4], const QDenIn& In, const QDxIn& Dx, int NC, int LenD, real8* DQ);

// QDenGC: the GVB-CAS part of column 1 of DQ from the three matrices G1,
// G2, G3 (lower triangles of order NB6), S = G1 + G2 + G3: DQ = F (T + DQ),
// T = S_ij S_kl - G1_ij G1_kl - [(S_ik S_jl - G1_ik G1_jl) + (S_il S_jk -
// G1_il G1_jk)]/4, F the degeneracy.
void QDenGC(RysCom& R, const int (&S)[4], const real8* G3, real8* DQ, const real8* G1, const real8* G2);

// The GVB data: ocount the open-shell orbitals of the list IOrb (the shell
// of each of the NGOrb orbitals; shell 1 is the closed shell).  newfjk
// moves the NOpen open-shell orbitals of CGVB (NGOrb columns of NB6 rows,
// NBasis of them used) to its first columns, forms Dens (packed, order
// NBasis) = the sum of C C^T over the closed orbitals, and takes FOpen(p),
// AOpen(p, q), BOpen(p, q) (leading dimension IPr) from F, AJ and AK
// (NGShl x NGShl) of the orbitals' shells: the energy is 2 sum f_i h_ii +
// sum over i, j of (a_ij J_ij + b_ij K_ij).
int ocount(int NGOrb, const int* IOrb);
void newfjk(int NGOrb, int NGShl, int NB6, int NBasis, int NOpen, int IPr, const int* IOrb, const real8* F,
            const real8* AJ, const real8* AK, real8* CGVB, real8* Dens, real8* FOpen, real8* AOpen, real8* BOpen);

// ---- MCSCF active-space blocks -----------------------------------------

// The active-space two-particle density and orbitals: pair index {v w} =
// max(max - 1)/2 + min of active orbitals 1..NAct, from IndTri (IndTri[v -
// 1] = v(v - 1)/2 up to the number of pairs); P2Act the packed lower
// triangle over pair indices; CAct the active orbitals (NB6 x NAct).
struct QActIn {
  const int* IndTri = nullptr;
  const real8* P2Act = nullptr;
  const real8* CAct = nullptr;
  int NAct = 0, NB6 = 0;
  long pair(long V, long W) const { return V >= W ? IndTri[V - 1] + W : IndTri[W - 1] + V; }
  real8 p2(long P, long Q) const { return P2Act[pair(P, Q) - 1]; }
  real8 c(long Mu, long V) const { return CAct[(Mu - 1) + static_cast<long>(NB6) * (V - 1)]; }
};
// The quartet for the active blocks: first component - 1 (F), component
// counts (N) and first basis function - 1 (F0) of the four shells, the
// sameness words 1, 4, 5 of /Limit/ and the /Order/ table.
struct QActShl {
  int F[4] = {}, N[4] = {}, F0[4] = {};
  int L1 = 1, L4 = 1, L5 = 1;
  const int* Order = nullptr;
  // Basis function (1-based) of component q (1..N) of shell s (0..3).
  int fn(int S, int Q) const { return F0[S] + Order[F[S] + Q - 1] + 1; }
};
QActShl qactshl(const RysCom& R, const int (&S)[4]);
// QAct: DQ (N1 N2 N3 N4 cleared) gets in its canonical elements the sum
// over v, w, t, u of C(i, v) C(j, w) C(k, t) C(l, u) P2Act({v w}, {t u});
// XHalf is scratch of N1 N2 NAct(NAct + 1)/2 reals.  QActGC: the same over
// the orbitals ICasLo..ICasHi, and of each of the IPairs pairs (orbitals p
// and NAct + 1 - p) only its elements (aa|aa), (bb|bb), (aa|bb), (ab|ab).
void QAct(const QActIn& In, const QActShl& Q, real8* DQ, real8* XHalf);
void QActGC(const QActIn& In, const QActShl& Q, int IPairs, int ICasLo, int ICasHi, real8* DQ, real8* XHalf);
// The active block of the reordered quartet S (set up in R) into DQ:
// QActGC with IPairs pairs, else QAct; XHalf grows as it needs.
void qactblk(const RysCom& R, const int (&S)[4], const QActIn& In, int IPairs, real8* DQ, std::vector<real8>& XHalf);

// ---- Pure functions in a quartet block ---------------------------------

// PurCar: the block of the quartet of shells S (their numbers decide which
// pairs are triangular: S1 = S2, S3 = S4, and the pairs equal when S1 = S3
// and S2 = S4) over N1..N4 functions of the basis as used (5 for a pure d
// shell, 7 for a pure f shell) to the M1..M4 Cartesian components, in
// place in Blk (room for M1 M2 M3 M4 reals); Scr is scratch of that size.
void PurCar(const int (&S)[4], const int (&N)[4], const int (&M)[4], real8* Blk, real8* Scr);
// PurCr1: the middle index of Src (A x Q x Bn, first index fastest) from Q
// pure functions to R Cartesian components into Tgt (A x R x Bn): Q = 5,
// R = 6 or Q = 7, R = 10 (another pair ends the link).
void PurCr1(long A, int Q, int R, long Bn, const real8* Src, real8* Tgt);

// ---- The external two-particle density ---------------------------------

// The stream of an external two-particle density (record 602, or 650 for
// density derivatives): for every canonical shell quartet (I, J, K, L) in
// the order of the quartet loop (I, J <= I, K <= I, L <= K, or L <= J when
// K = I), NC blocks of d2qlen words over the functions of the basis as the
// stream holds them (docs/records.md).
struct D2Strm {
  int4 File = 0;
  int NC = 1;
  int IPurD = 1, IPurF = 1;  // the stream's d and f functions: 0 pure, else Cartesian
  // Words before the blocks of bra pair (I, J), at I(I - 1)/2 + J - 1; the
  // last entry is the length of the whole stream.
  std::vector<long> Off;
};
D2Strm d2strm(int4 File, int NC, int IPurD, int IPurF);
// Words of one block of the loop quartet (I, J, K, L): NIJ NKL, or
// NIJ(NIJ + 1)/2 when I = K and J = L (NIJ = NI(NI + 1)/2 when I = J).
long d2qlen(int I, int J, int K, int L, int IPurD, int IPurF);

// Scratch of a pass that reads the stream: the words of the current bra
// pair, the single-bit masks (mskgen), the bit vector of shl2pd and the
// scratch of PurCar.
struct D2Work {
  std::vector<real8> Buf, Scr;
  uint32_t Mask[32] = {};
  std::vector<uint32_t> Bits;
};
// mskgen: Nb single-bit masks, Mask[k] = 2^k.
void mskgen(int Nb, uint32_t* Mask);
// shl2pd: the block of the loop quartet (I, J, K, L) in its canonical
// order, over N functions of the loop shells, rearranged in place into the
// canonical order of the reordered quartet (reordq); N gets the counts in
// the order of the reordered shells.  Bits is the bit vector, one bit per
// element, with the masks Mask.
void shl2pd(int I, int J, int K, int L, int (&N)[4], real8* Blk, const uint32_t* Mask, std::vector<uint32_t>& Bits);
// The words of bra pair (I, J)'s blocks, read into W.Buf.
const real8* strseg(const D2Strm& St, int I, int J, D2Work& W);
// The NC blocks of the loop quartet at Wq into the columns of DQ (LenD
// rows), in the canonical order of the reordered quartet S over the
// Cartesian components.
void strblk(const D2Strm& St, int I, int J, int K, int L, const int (&S)[4], const real8* Wq, int LenD, real8* DQ,
            D2Work& W);

// ---- Assembly ----------------------------------------------------------

// DAsmPrep: the component quartets of the shell quartet in R.Limit walked
// in the canonical order (Limit words 11-13 lowered as it goes), their
// positions in the 2D sets and their weights: the NC columns of the
// density block DQ (LenD = Limit word 18 rows) times the components'
// normalisation factors.  Once per shell quartet, before its primitives.
void DAsmPrep(RysCom& R, int NC, const real8* DQ);
// DAsm1 and DAsmN: the 2D integral sets of R.Xyzip1 (NRoots roots, the
// primitives' coefficients in their prefactor) contracted with the weights
// of DAsmPrep into the nine derivative words of each density set:
// FXYZ(s + 3(d - 1), f) the derivative along d of the centre of shell s (s =
// 1, 2, 3) by the slots of IPatt.
void DAsm1(RysCom& R, int IPatt, int NRoots, real8* FXYZ);
void DAsmN(RysCom& R, int NC, int IPatt, int NRoots, real8* FXYZ);
// DAsmE: the same sums kept per component quartet, FE(s + 3(d - 1), n) for
// the n-th one in the canonical order, times its weight of DAsmPrep (one
// set): with a block of ones, the derivative integrals themselves.
void DAsmE(RysCom& R, int IPatt, int NRoots, real8* FE);
// DFuse1: d2zer and DAsm1 of one primitive quartet in one step (one density
// set; the quartet's roots, weights W and prefactor PreF as for d2zer, the
// weights of DAsmPrep): each root's plain 2D sets are contracted with the
// weights first, per position of the sets, and the derivative sets meet
// those sums, so that a component quartet costs three products a root in
// place of up to twelve.  The same sums as DAsm1 to rounding.  NRoots must
// be the first-derivative count of the class, (sum of the types + 1)/2 + 1.
void DFuse1(RysCom& R, int IPatt, int NRoots, const double* W, double PreF, real8* FXYZ);

// The lengths of the 30 work arrays of the second-derivative pass and their
// total (MaxTyp 0 to 4), and their starts from Next + 1.
int DDLen(int MaxTyp, int& LenW1, int& LenW2, int& LenW3);
void DDPtr(int& Next, int LenW1, int LenW2, int LenW3, int (&IPtr)[30], int Len);

// ---- The second-derivative kernels and assembly ------------------------

// The 30 work arrays of a primitive quartet (A(k)), each long enough for
// RysMax roots, root r's block of O = Max words 1-4 multiplied at r O,
// packed (element (e1, e2, e3, e4) at e1 m2 m3 m4 + e2 m3 m4 + e3 m4 + e4):
// 0-2 the factors I x, y, z; 3 + 3c + m the first derivative by centre c
// (0 A, 1 B, 2 C) along m; 12 + 6m + p the second derivatives along m of
// the pair p (AA, AB, AC, BB, BC, CC).  G(k): the assembly's 12
// intermediate sums.  One buffer at a fixed stride, so that the kernels
// reach every array from one base; the stride is three cache lines more
// than the arrays' length, so that the same element of the 42 arrays does
// not fall into one set of the cache.
struct DDWork {
  static constexpr int Stride = RysMax * 256 + 24;
  std::vector<double> Buf;
  DDWork() : Buf(42L * Stride, 0.0) {}
  double* A(int k) { return Buf.data() + static_cast<size_t>(k) * Stride; }
  const double* A(int k) const { return Buf.data() + static_cast<size_t>(k) * Stride; }
  double* G(int k) { return A(30 + k); }
};

// DDPrim: the factors and their derivatives by the centres of the pattern
// IPatt for every root of the primitive quartet (A, Ccpq and Alpha set;
// WRoot the weights, PreF the prefactor), from the Rys recurrence with
// the powers of shells 1 to 3 raised by two.  A (shell 1) alone with
// IPatt 3 and 6, where shell 3 or 2 lies on its atom: A's arrays then hold
// the derivatives of the shared atom (D_A + D_Y, S_AA + 2 S_AY + S_YY).
void DDPrim(RysCom& R, int IPatt, int NRoots, int& NRDone, const double* WRoot, double PreF, DDWork& W);
// DDAsm: the root sums of the component quartets of DAsmPrep (their density
// weights in ElW) into the elements of FCQ of the pattern's centres.
void DDAsm(const RysCom& R, int IPatt, int NRDone, DDWork& W, double PreF, double* FCQ);

// ---- The Rys first-derivative pass -------------------------------------

// The Abelian symmetry a pass uses: NOp1 operations (the identity first),
// each diagonal in the axes: ISgn[3 k + d] the sign it gives axis d,
// IAtMap[k NAtoms + a - 1] the image of atom a (1-based).
struct D1Sym {
  bool Use = false;
  int NOp1 = 1;
  std::vector<int> ISgn{1, 1, 1};
  std::vector<int> IAtMap;
};

// The primitive quartets' bound of link 703's first-derivative pass
// (D1Pass::PThr): on caffeine RHF/6-31G* it moves no force by more than
// 3e-9 hartree/bohr against the unscreened pass (1.0e-15, the bound before,
// moved them by 4e-11 and left out fewer primitive quartets; docs/gradient.md).
inline constexpr real8 D1PThr = 1.0e-13;

// What the Rys step hands the first-derivative pass (the arguments of the
// dispatcher that this build uses).
struct D1Pass {
  int NC = 1;
  int ICutMd = 0;
  // The type window: the quartets whose highest shell type lies from LoTyp
  // to HiTyp; with SPFast also those of s and p shells alone, by the fast
  // path (the algorithms whose other steps leave them out: IAlg 3, 11, 13).
  int LoTyp = 0, HiTyp = 3;
  bool SPFast = false;
  // The fast path for the quartets it admits (f0init: those of s and p
  // shells); off, they take the general path, as for a comparison.
  bool Fast = true;
  // The general path's primitive quartets through DFuse1 (one density set:
  // the 2D sets and the sums in one step, the density contracted per root
  // before the derivative sets); off, through d2zer and DAsm1, as before,
  // for a comparison.  Several density sets always take d2zer and DAsmN.
  bool Fused = true;
  // The quartets of s and p shells on the fast path with each s shell whose
  // p shell follows it with the same exponents and centre (6-31G*'s
  // valence shells) taken with that p shell as one sp slot: one quartet
  // and one set of roots and tables for every primitive quartet that the
  // s and p choices share, the primitives' s and p coefficients applied
  // per component quartet (f0spun, FstCom GF).  Off, each shell quartet by
  // itself, as for a comparison.  Only for a pass of QDen's blocks (no
  // stream, active space, transition or derivative densities, block of
  // ones) whose type window takes every s and p quartet.
  bool SPMerge = true;
  int ISCF = 0;
  QDenIn Den;  // the densities, over NB6 Cartesian components
  int NAtoms = 0;
  int IPrint = 0, IDebug = 0;
  const int4* IFrzAt = nullptr;  // odd: the atom is frozen (null: none)
  int NB6 = 0;
  int IPurD = 1, IPurF = 1;  // the basis as used (for the screening set-up)
  int QuartetSel = 0;        // IOp(40): the quartet selection
  // Quartets whose Schwarz bound times the largest density product they
  // meet is below Thr are left out (0: none).
  real8 Thr = 0.0;
  // Primitive quartets whose prefactor (the four primitives' coefficients
  // in it) times the largest element of the quartet's density block, each
  // component's normalisation included, is below PThr are left out (0:
  // none).  Such a quartet adds at most a few thousand times that bound to
  // any derivative word.
  real8 PThr = 0.0;
  // Working memory shared with forked children (null: serial), its words.
  real8* X = nullptr;
  long MDV = 0;
  D1Sym Sym;
  // The external two-particle density (IDenTy 2, 3), or null.
  const D2Strm* Strm = nullptr;
  // MCSCF: the active-space density and orbitals (QAct), or null; with
  // IPairs GVB-CAS pairs, QActGC, and QDenGC of G1, G2, G3 (NB6 triangles).
  const QActIn* Act = nullptr;
  int IPairs = 0;
  const real8 *G1 = nullptr, *G2 = nullptr, *G3 = nullptr;
  // The transition densities of a CI-singles state (IDenTy 4, 5), or
  // null: their part of each block comes before QDen adds the separable
  // one, and the quartets are screened by their finished block.
  const QCisIn* Cis = nullptr;
  // The derivatives of the SCF density (IDenTy 6), or null: the NC columns
  // of each block are efillz's, and the quartets are screened by their
  // finished block.
  const QDxIn* Dx = nullptr;
  // The block of every quartet is all ones (one set): the pass wants the
  // derivative integrals themselves, not their contraction (gxjk).
  bool Ones = false;
};

// symshl: for a quartet on the atoms A (the reordered shells' atoms), true
// when an image of it under one of the NOp1 operations (atom maps IAtMap
// as in D1Sym) comes first among the images, so that image's quartets
// stand for it; otherwise JOp gets the NOp operations (0-based) that carry
// it to each of its other distinct images.  An image is the same quartet
// of atom pairs up to the order of the atoms in a pair and of the pairs.
bool symshl(int NAtoms, int NOp1, const std::vector<int>& IAtMap, const int (&A)[4], int (&JOp)[8], int& NOp);

// The part of a pass over the bra pairs Units (Dm, Q as for dphqrt) into F.
using D1Work = std::function<void(const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
                                  const std::vector<double>& Q, real8* F)>;
// Runs Work over every bra pair of the Fock build's units, serially or in
// its queued frame on the processes of P.X (driver Name building What),
// the NF words of the parts summed into Out.
void d1run(const D1Pass& P, const char* Name, const char* What, long NF, real8* Out, const D1Work& Work);

// The constants of the Rys blocks at the entry of a pass and the cutoff
// set of mode ICutMd (0 standard, 1 test, 2 sleazy; another ends the
// link); Print prints the set's lines.
void rysini(RysCom& R, int ICutMd, bool Print);
// The shell set-up of the reordered quartet S (1-based shells of /B/) in
// the blocks: centres, primitive ranges, types, component bounds.
void shlset(RysCom& R, const int (&S)[4]);
// shlsp: the slots of Mask (bit s for slot s) of the quartet shlset set up,
// each an s shell whose p shell follows it with the same exponents and
// centre, made sp slots: type 1 with the components s, x, y, z (R.SPMrg).
// shlmax: the words of the types' sums and the block's length from the
// four shells' types and counts.
void shlsp(RysCom& R, int Mask);
void shlmax(RysCom& R);

// The reordering of a canonical quartet (I, J, K, L) and its centre
// pattern: the pair on one atom goes to the ket, a bra shell on an atom of
// the ket goes second, the ket shell on the atom of shell 2 goes fourth.
// S gets the shells, A their atoms; the result is IPatt (8: one atom).
// Slot (when given) gets the place in (I, J, K, L), 0 to 3, of each of S.
int reordq(int I, int J, int K, int L, int (&S)[4], int (&A)[4], int* Slot = nullptr);

// The dispatcher: constants, the vector variant refused, the pass; FStep
// (3 x NAtoms x NC) cleared and filled; EVee the energy word.
void DPhnxn(const D1Pass& P, real8& EVee, real8* FStep);

// The first-derivative pass over every canonical shell quartet.
void DPhnix(const D1Pass& P, real8& EVee, real8* FStep);

// The quartets of the bra shell pairs Units (1-based (I, J), J <= I) with
// every canonical ket pair (K, L), added into FStep: the work of one part
// of the pass.  Dm holds the shell-block maxima of the densities
// (NShell x NShell, 0-based) and Q the Schwarz bounds (the same layout).
// Counts (when given, 31 words) gets added the quartets that took the fast
// path and the fast kernel's calls by root count and pattern (NFstPs).
void dphqrt(const D1Pass& P, const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
            const std::vector<double>& Q, real8* FStep, long& NQuart, real8* Counts = nullptr);

// ---- The fast path -------------------------------------------------------

struct FstCom;
// FstDr1, FstDrN: one primitive quartet (Q - P, rho, the prefactor with
// the primitives' coefficients, the NRoots roots and weights) added into
// the nine words of FXYZ per density (NC densities of LenD words for
// FstDrN), with the lists of f0init standing for the quartet and the
// primitive pairs set (f0cld1, f0cld2; util/ints/fstd.h).  FstGd1, FstGdN:
// their kernels, which count their calls in F.Zzaazz (NFstPs(n, p) at word
// 5(p - 1) + n).  A root count outside 1 to 5 ends the link.
void FstDr1(RysCom& R, FstCom& F, int IPatt, double PQx, double PQy, double PQz, double Rho, double PreF, int NRoots,
            const double* URoot, const double* WRoot, const double* DQ, double* FXYZ);
void FstDrN(RysCom& R, FstCom& F, int IPatt, double PQx, double PQy, double PQz, double Rho, double PreF, int NRoots,
            const double* URoot, const double* WRoot, int LenD, int NC, const double* DQ, double* FXYZ);
void FstGd1(RysCom& R, FstCom& F, int IPatt, int NRoots, const double* DQ, double* FXYZ);
void FstGdN(RysCom& R, FstCom& F, int LenD, int NC, int IPatt, int NRoots, const double* DQ, double* FXYZ);

// The shell-block maxima of the pass's densities, times the largest
// normalisation factor of each shell's components (NShell x NShell,
// 0-based): what dphqrt's screening multiplies the Schwarz bounds with.
std::vector<double> d1dmax(const D1Pass& P);

// The bra pairs of the pass by the units of the Fock build's split (group
// pairs in the order of its loop, util/ints/eriset.h): the parts of the
// parallel pass are sets of these units.
struct EriSet;
std::vector<std::vector<std::array<int, 2>>> d1units(const EriSet& Es);

// ---- Derivative Coulomb and exchange matrices ---------------------------

// gxjk: for each of the 3 NAtoms nuclear coordinates x (atom by atom x, y,
// z) and each of the NDen densities D_m (NB6 x NB6 squares over the
// Cartesian components, column by column, one after another; they need not
// be symmetric) the derivative Coulomb and exchange matrices
//   JX(x, m)_pq = sum over r, s of (pq|rs)^x D_m(r, s),
//   KX(x, m)_pq = sum over r, s of (pr|qs)^x D_m(r, s),
// (pq|rs)^x the derivative of the integral over the functions moving with
// their atoms; squares of NB6^2 words at ((x NDen) + m) NB6^2, overwritten
// (KX null: not computed).  Every canonical quartet through the Rys
// first-derivative assembly (DAsmE), serially.
// The quartets whose highest shell type lies from LoTyp to HiTyp alone.
void gxjk(int NAtoms, int NB6, int NDen, const real8* D, real8* JX, real8* KX, int LoTyp = 0, int HiTyp = 3);

// The Fock-derivative step of link 703: the derivative Coulomb and
// exchange matrices (gxjk) of the z-densities Z over the quartets whose
// highest shell type lies from LoTyp to HiTyp, contracted with the
// densities D into the gradient's NAtoms x 3 words of FStep (overwritten):
// a closed shell (ISCF 0, D1 = D, D3 = Z) D J^x[Z] - XFac/2 D K^x[Z]; two
// spins (ISCF 1, D2 and D4 the beta ones) (Da + Db) J^x[Za + Zb] - XFac
// (Da K^x[Za] + Db K^x[Zb]): the separable two-particle density of QDen.
// With a CI-singles state's transition densities TA, TB (NB6 x NB6
// squares) their part as efcis1 forms it is added: S J^x[TA + TB]/2 -
// XFac/2 sum over the spins of T K^x[T], S the symmetric part of TA + TB.
// The densities D1 to D4 are packed lower triangles over the NB6
// Cartesian components.
struct FofIn {
  int NAtoms = 0, NB6 = 0, ISCF = 0;
  const real8 *D1 = nullptr, *D2 = nullptr, *D3 = nullptr, *D4 = nullptr;
  const real8 *TA = nullptr, *TB = nullptr;
  real8 XFac = 1.0;
  int LoTyp = 0, HiTyp = 3;
};
void fofdir(const FofIn& In, real8* FStep);

// wrdmat: records 588 (S^x), 589 (H^x) and 590 (F^x, alpha then beta) of
// the SCF densities P (NSpin packed triangles in the basis as used: the
// total density of a closed shell, or the alpha and beta densities), 3
// NAtoms lower triangles of NBasis each, per spin for 590 (docs/gradient.md).
void wrdmat(int4 NSpin, const real8* P, int4 IPurD, int4 IPurF);

// wrgtx: record 668 of the CIS state whose vector is 25 and 26 (over every
// orbital; a closed shell's second half over the alpha orbitals), per
// nuclear coordinate and spin the NBasis square J^x[Dt] - K^x[Ds^T], Ds =
// Cv X Co^T the spin's transition density and Dt their sum; NSpin sets,
// alpha then beta (docs/records.md).
void wrgtx(int4 NSpin, int4 IPurD, int4 IPurF);

// wrgdx: record 654 of the CIS state whose relaxed density is density 6 of
// 603, from the SCF densities P (NSpin packed triangles as for wrdmat):
// per nuclear coordinate and spin the lower triangle of G^x_s[Dl], Dl the
// relaxed density less P (closed shell 2 J^x - K^x of the total, two spins
// J^x[Dla + Dlb] - K^x[Dls]); NSpin sets, alpha then beta.
void wrgdx(int4 NSpin, const real8* P, int4 IPurD, int4 IPurF);

// ---- The Rys second-derivative pass ------------------------------------

// ddphnx: the second derivatives of the two-electron energy of the pass's
// densities over every canonical shell quartet (P.ICutMd the cutoff mode),
// added into FCStep (the lower triangle by rows over 3 NAtoms coordinates,
// the layout of record 585).
void ddphnx(const D1Pass& P, real8* FCStep);

// The quartets of the bra shell pairs Units with every canonical ket pair,
// their second derivatives added into FC: the work of one part of the pass.
void ddqrt(const D1Pass& P, const std::vector<std::array<int, 2>>& Units, const std::vector<double>& Dm,
           const std::vector<double>& Q, real8* FC, long& NQuart);

}  // namespace mrv
