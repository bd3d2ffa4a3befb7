// The pieces of the exchange-correlation quadrature that the energy and
// potential (caldft.cpp) and the kernel contractions (calfxc.cpp) share:
// the grid and its blocks kept between calls, the basis values of a block,
// a libxc functional held for a run.
#pragma once

#include <xc.h>

#include <cstddef>
#include <vector>

#include "morvane/records.h"
#include "util/dft/caldft.h"
#include "util/grid/molgrd.h"

// BLAS through its Fortran entry points (OpenBLAS, one thread per process).
extern "C" {
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc, std::size_t, std::size_t);
void dsyr2k_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
             const int* lda, const double* b, const int* ldb, const double* beta, double* c, const int* ldc,
             std::size_t, std::size_t);
}

namespace mrv {

// Points per block of the quadrature: enough for efficient matrix products,
// few enough that a block sees only the functions near it.
inline constexpr int MaxBlk = 256;

// Functions whose values and gradients stay below this on all points of a
// block are left out of it; points of smaller total density add nothing.
inline constexpr double FunCut = 1e-10, RhoCut = 1e-14;

// Words of a block's scratch for the kernel's perturbations taken together
// (caldfx: their densities over the block's functions and on its points,
// the responses' products); fxchunk, the perturbations of a block of M
// points and NU functions that fit, at least one, at most NMat.
inline constexpr long FxcBuf = 1L << 22;
int fxchunk(int NU, int M, int NMat);

// The grid of the last call and its blocks, kept while the grid code, the
// atoms and the division into parts stay the same (an SCF asks for the
// same grid in every cycle).  With Part, a grid to be made holds only the
// batches of part IPart of NPart (molgrd): a process that runs one part
// over several calls (the kept processes of CalDSu) makes only its own
// share of the partition's weights.  G is the whole grid (GNPart 1) or
// that of part GPart of GNPart.
struct GridCache {
  int Code = -1, NAtoms = -1, IPart = -1, NPart = -1, GPart = 0, GNPart = 1;
  std::vector<int4> IAn;
  std::vector<real8> C;
  MolGrd G;
  GrdBlk Blk;
};
const GridCache& gridof(int Code, int NAtoms, const int4* IAn, const real8* C, int IPart, int NPart,
                        bool Part = false);

// The basis on one block: its M points and weights, the NU functions that
// matter there (their numbers Idx among the NB6 Cartesian components),
// their values F (M x NU, points down a column), gradients (three such
// matrices, x, y, z; Gd points at each) and, when asked, second
// derivatives Hes (xx, yy, zz, xy, xz, yz) and third derivatives Thd (in
// the order of Thd3, util/grid/molgrd.h).  F and Gd point into Phi and
// Grd, or into the values kept between calls (BlkKeep).
struct XcBlk {
  int M = 0, NU = 0;
  std::vector<double> XYZ = std::vector<double>(3 * MaxBlk), W = std::vector<double>(MaxBlk), Phi, Grd, Hes, Thd;
  std::vector<size_t> Idx;
  std::vector<int> Sh, Fun, Use;
  const double* F = nullptr;
  const double* Gd[3] = {nullptr, nullptr, nullptr};
};
// Fills K for block B of the cached grid (with Hess the second derivatives,
// with Thd the second and third); false when no function reaches the block.
bool blkval(const GridCache& GC, size_t B, bool Hess, XcBlk& K, bool Thd = false);

// The NU x NU part of the NB x NB matrix P over the block's functions into D.
void blkden(const XcBlk& K, int NB, const real8* P, double* D);

// rho and grad rho of the NB x NB symmetric density P over the block's
// functions: T = F D (D the NU x NU part of P over the block's functions),
// Rho = sum T F, DRho (x, y, z, M each) = 2 sum T grad F (the gradient
// only for a GGA).  D and T are work arrays.
void blkrho(const XcBlk& K, int NB, const real8* P, bool GGA, std::vector<double>& D, std::vector<double>& T,
            double* Rho, double* DRho);
// rho and grad rho of NCol densities at once from T = F [D_1 .. D_NCol]
// (M x NU each, side by side): Rho (NCol x M), DRho (NCol x 3 x M; a GGA's
// alone).  Each sum runs over the functions in their order.
void blkrhos(const XcBlk& K, int NCol, const double* T, bool GGA, double* Rho, double* DRho);

// The basis values and gradients of the blocks kept from one call to the
// next (they do not change while the grid, the basis and the division into
// parts stay the same: every cycle of an SCF, every kernel contraction of
// a linear-response run).  caldkeep, in the process that runs or forks the
// parts, maps Words words shared with the children to be forked, one
// equal slice for each of the NPart parts, for the grid Code around the
// atoms and the basis /B/ as they are now; Words 0 frees them.  A part
// fills its slice block by block in its first call, as far as the slice
// holds (the later blocks are computed in every call), and reads it in the
// later ones.  A slice is marked valid only once its part has gone through
// all its blocks, so that a part that failed leaves nothing to read.
void caldkeep(long Words, int NPart, int Code, int NAtoms, const int4* IAn, const real8* C);
// In a child that lives over the calls (CalDKeep) and runs part IPart:
// its slice becomes private memory of its own, in huge pages where the
// system gives them, unless its shared slice already holds values of the
// current setting.  Only that child reads the slice again, and a first
// write of a 4 KB page of shared memory costs a page fault (the system
// gives shared memory no huge pages): caffeine's 1.4 GB of the values of
// three children took 380,000 of them.  The parent (caldkused, caldkeep) does not see a
// private slice.
void caldkpriv(int IPart);
// Words the valid slices hold (their heads included), all parts together.
long caldkused();
// The number of the current setting of the kept values: it changes with the
// mapping, the grid, the atoms or the basis.
long caldkgen();

// One part's access to its slice, block after block from the first.
class BlkKeep {
 public:
  BlkKeep(int Code, int NAtoms, const int4* IAn, const real8* C, int IPart, int NPart);
  // Block B's values in K, kept or computed (blkval without second
  // derivatives); false when no function reaches the block.
  bool get(const GridCache& GC, size_t B, XcBlk& K);
  // After the last block: marks what the slice holds valid.
  void done();

 private:
  double* S = nullptr;  // the slice (null: nothing kept for this part)
  long Words = 0, Pos = 0, Gen = 0;
  size_t Kept = 0;  // blocks readable (reading) or written so far (writing)
  bool Read = false, Full = false;
};

// The checks of a quadrature routine's arguments (Who names it in the
// messages): a density over the NB6 Cartesian components of /B/, a
// functional, part IPart of NPart.
void caldarg(const char* Who, const XCFun& F, int NB, int IPart, int NPart);

// A libxc functional initialised for the run and freed with it.
struct XCHandle {
  xc_func_type F{};
  bool Ok = false;
  XCHandle(int Id, int NSpin);
  ~XCHandle();
  XCHandle(const XCHandle&) = delete;
  XCHandle& operator=(const XCHandle&) = delete;
};

}  // namespace mrv
