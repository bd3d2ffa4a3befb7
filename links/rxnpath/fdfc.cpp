/*
 * Builds Cartesian force constants from central differences of analytic gradients, one displaced
 * structure per pass. fdstart writes record 586 with zeroed arrays and moves the first coordinate
 * of /Mol/ by +FdStep. Each later fdpass call reads the record, folds in the gradient from 584,
 * moves /Mol/ to the next displacement and writes the record back, so the header's count carries
 * the state between passes. After 2*3N gradients, fdpass writes the symmetrized matrix and the
 * mean gradient and puts /Mol/ back at X.
 */
#include "fdfc.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "mwgmat.h"
#include "util/base/errend.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Record 586: a header of 4 words (the gradients taken, the step, 3N, the
// transition structure's energy), the gradient at +h of the coordinate
// under way (3N), the sum of the displaced gradients (3N), the differences
// by rows (3N x 3N).
struct FdRec {
  real8 done = 0.0, h = 0.0, n3 = 0.0, ets = 0.0;
  std::vector<real8> gp, gsum, d;
};

// Words of record 586: with 2 atoms, n3 = 6 gives 4 + 12 + 36 = 52.
long fdlen(long n3) { return 4 + 2 * n3 + n3 * n3; }

void fdwrite(FdRec& F) {
  const long n3 = static_cast<long>(F.n3);
  // The record is resized only when its length differs, so fdpass can recognise a run in progress
  // by its exact length.
  if (itqry(IRwFDS) != fdlen(n3)) conddf(IRwFDS, fdlen(n3));
  real8 head[4] = {F.done, F.h, F.n3, F.ets};
  fileio(1, -IRwFDS, 4, head, 0);
  fileio(1, IRwFDS, n3, F.gp.data(), 0);
  fileio(1, IRwFDS, n3, F.gsum.data(), 0);
  fileio(1, IRwFDS, n3 * n3, F.d.data(), 0);
}

// Coordinate k (from 0) of /Mol/ moved by Dx.
void move(long k, real8 Dx) { Mol.C[k / 3][k % 3] += Dx; }

}  // namespace

void fdstart(const real8* X, int NVar, real8 ETs) {
  setzv(X, NVar);
  FdRec f;
  const long n3 = 3L * Mol.NAtoms;
  f.h = FdStep;
  f.n3 = static_cast<real8>(n3);
  f.ets = ETs;
  f.gp.assign(n3, 0.0);
  f.gsum.assign(n3, 0.0);
  f.d.assign(n3 * n3, 0.0);
  fdwrite(f);
  std::printf(" Cartesian force constants by central differences of the gradient: %ld displaced structures, "
              "step %.4f bohr.\n",
              2 * n3, FdStep);
  // This is the first displaced structure: fdpass's first call finds done = 0 and takes this
  // gradient as the +h one.
  move(0, FdStep);
  std::vector<RouteEntry> r;
  int cur = 0;
  // Raises the pass limit of the current route entry by one pass per displaced structure plus two;
  // nothing is raised when no entry is current.
  if (getrte(r, cur) && cur > 0) rtelim(static_cast<int4>(r[cur - 1].nrun + 2 * n3 + 2));
}

bool fdpass(const real8* X, int NVar, real8& ETs) {
  const wlen len = itqry(IRwFDS);
  if (len < 4) return false;
  real8 head[4];
  fileio(2, -IRwFDS, 4, head, 0);
  FdRec f;
  f.done = head[0];
  f.h = head[1];
  f.n3 = head[2];
  f.ets = head[3];
  const long n3 = static_cast<long>(f.n3), done = static_cast<long>(f.done);
  ETs = f.ets;
  // A length that does not fit the header's n3, or a count already at 2*n3, means no run is going
  // on, so nothing is touched.
  if (len != fdlen(n3) || done >= 2 * n3) return false;
  f.gp.resize(n3);
  f.gsum.resize(n3);
  f.d.resize(n3 * n3);
  fileio(2, IRwFDS, n3, f.gp.data(), 0);
  fileio(2, IRwFDS, n3, f.gsum.data(), 0);
  fileio(2, IRwFDS, n3 * n3, f.d.data(), 0);
  if (n3 != 3L * Mol.NAtoms || itqry(IRwFrc) < n3)
    mrverr("The differences of the gradient for the force constants (internal file 586) do not belong to this "
           "molecule, or the route computed no gradient (584).");
  std::vector<real8> g(n3);
  fileio(2, IRwFrc, n3, g.data(), 0);
  // Gradients come in pairs per coordinate: an even done is the +h gradient of k = done/2 and an
  // odd one the -h gradient. With done = 5: k = 2, row 2 is finished, coordinate 2 returns to its
  // value and coordinate 3 moves to +h.
  const long k = done / 2;
  for (long i = 0; i < n3; ++i) f.gsum[i] += g[i];
  if (done % 2 == 0) {
    f.gp = g;
    move(k, -2.0 * f.h);
  } else {
    // Row k holds the derivative of the gradient along coordinate k, and rows are not forced equal
    // to columns, hence the averaging below.
    for (long i = 0; i < n3; ++i) f.d[k * n3 + i] = (f.gp[i] - g[i]) / (2.0 * f.h);
    move(k, f.h);
    if (k + 1 < n3) move(k + 1, f.h);
  }
  f.done = static_cast<real8>(done + 1);
  fdwrite(f);
  if (done + 1 < 2 * n3) {
    std::printf(" Gradient %ld of %ld for the force constants taken.\n", done + 1, 2 * n3);
    return true;
  }
  // The force constants, symmetric, and the gradient of the structure.
  std::vector<real8> fc(n3 * (n3 + 1) / 2), g0(n3);
  // Packed lower triangle by rows; averaging d[i][j] with d[j][i] makes the matrix symmetric.
  for (long i = 0, w = 0; i < n3; ++i)
    for (long j = 0; j <= i; ++j, ++w) fc[w] = 0.5 * (f.d[i * n3 + j] + f.d[j * n3 + i]);
  // Each displaced gradient entered gsum once, so this is the mean over all 2*n3 structures, where
  // the +h and -h terms cancel to first order.
  for (long i = 0; i < n3; ++i) g0[i] = f.gsum[i] / static_cast<real8>(2 * n3);
  const long ntt = n3 * (n3 + 1) / 2;
  if (itqry(IRwFC) != ntt) conddf(IRwFC, ntt);
  fileio(1, -IRwFC, ntt, fc.data(), 0);
  fileio(1, -IRwFrc, n3, g0.data(), 0);
  if (SavUnx.SavChk != 0 && Munit(9) > 1 && jobisopen(Munit(9))) {
    xwrite(filnum(IRwFC, Munit(9)), fc.data(), ntt);
    xwrite(filnum(IRwFrc, Munit(9)), g0.data(), n3);
  }
  std::printf(" Cartesian force constants by central differences complete (%ld gradients).\n", 2 * n3);
  // Undoes the last +h move, putting /Mol/ back at X; returning false ends the differences.
  setzv(X, NVar);
  return false;
}

}  // namespace mrv
