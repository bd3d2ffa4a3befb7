// The pieces of the exchange-correlation quadrature that the energy and
// potential (caldft.cpp) and the kernel contractions (calfxc.cpp) share:
// the grid and its blocks kept between calls, the basis values of a block,
// a libxc functional held for a run.
#pragma once

#include <xc.h>

#include <cstddef>
#include <vector>

#include "morvane/records.h"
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

// The grid of the last call and its blocks, kept while the grid code, the
// atoms and the division into parts stay the same (an SCF asks for the
// same grid in every cycle).
struct GridCache {
  int Code = -1, NAtoms = -1, IPart = -1, NPart = -1;
  std::vector<int4> IAn;
  std::vector<real8> C;
  MolGrd G;
  GrdBlk Blk;
};
const GridCache& gridof(int Code, int NAtoms, const int4* IAn, const real8* C, int IPart, int NPart);

// The basis on one block: its M points and weights, the NU functions that
// matter there (their numbers Idx among the NB6 Cartesian components),
// their values Phi (M x NU, points down a column), gradients Grd (three
// such matrices, x, y, z; Gd points at each) and, when asked, second
// derivatives Hes (xx, yy, zz, xy, xz, yz).
struct XcBlk {
  int M = 0, NU = 0;
  std::vector<double> XYZ = std::vector<double>(3 * MaxBlk), W = std::vector<double>(MaxBlk), Phi, Grd, Hes;
  std::vector<size_t> Idx;
  std::vector<int> Sh, Fun, Use;
  const double* Gd[3] = {nullptr, nullptr, nullptr};
};
// Fills K for block B of the cached grid; false when no function reaches
// the block.
bool blkval(const GridCache& GC, size_t B, bool Hess, XcBlk& K);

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
