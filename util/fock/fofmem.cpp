/*
 * Supermatrix-vector products for the Raffenetti forms through BLAS, and the in-memory Fock build,
 * which runs prmraf as its single part 0 of 1 with a local status word.
 */
#include "util/fock/fofmem.h"

#include <cstddef>

#include "util/fock/prmraf.h"

extern "C" {
void dspmv_(const char* uplo, const int* n, const double* alpha, const double* ap, const double* x, const int* incx,
            const double* beta, double* y, const int* incy, std::size_t);
void dgemv_(const char* t, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy, std::size_t);
}

namespace mrv {

// The packed lower triangle by rows is the upper triangle by columns of
// BLAS's packed storage.
void supmv(int IForm, long T, const real8* R, real8 Fac, const real8* x, real8* y) {
  // BLAS takes int orders and pointers to its scalars, so T is narrowed and the constants are held
  // in locals.
  const int t = static_cast<int>(T), one = 1;
  const double zero = 0.0;
  // Because R is symmetric, reading the square form column-major gives the same product; the
  // trailing 1 passes the string length of the Fortran character argument.
  if (IForm == 2)
    dgemv_("N", &t, &t, &Fac, R, &t, x, &one, &zero, y, &one, 1);
  else
    dspmv_("U", &t, &Fac, R, x, &one, &zero, y, &one, 1);
}

void fofmem(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
            const real8* PA, const real8* PB, real8* FA, real8* FB) {
  real8 st = -1.0;
  prmraf(IForm, ISpin, NSet, IPurD, IPurF, N, R1, R2, PA, PB, FA, FB, &st, 0, 1);
}

}  // namespace mrv
