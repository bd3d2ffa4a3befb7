/*
 * Reads the Cartesian forces and force constants of the path's starting structure from the
 * checkpoint file, the read-write file or the input (chosen by IHOp), and turns the forces into
 * gradients in Work. It then takes the force constants to the NVar Z-matrix variables and stores
 * them packed in FC. Scratch is claimed from Work with GetSCM before anything is read. rfrmb1 must
 * run before the transform because it fills BInv and G's eigenvalues and eigenvectors in M, which
 * are then copied to MEVal and MEVec.
 */
#include "reafc1.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "mwgmat.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/input/fxread.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void reafc1(int IHOp, real8* FC, real8* Work, const RxMem& M, int MKind, real8* Mass, int NVar) {
  const ZRec z = rdzmat();
  const long nz = z.Z->NZ, n3 = 3 * nz;
  long nat = 0;
  // Cards with a negative atomic number get no Cartesian entries, so they are left out of nat.
  for (long p = 0; p < nz; ++p)
    if (z.Z->IAnZ[p] >= 0) ++nat;
  // Packed lower-triangle length: 3 atoms give nat3 = 9 and ntt3 = 45.
  const long nat3 = 3 * nat, ntt3 = nat3 * (nat3 + 1) / 2;
  long got = 0;
  // Sized by all NZ cards rather than nat, so grad (n3 words) and fx fit whatever the atom count.
  GetSCM(n3 * (n3 + 1) / 2 + n3 + 1, Work, got, "RedFC2", 0);
  real8* grad = Work;
  real8* fx = Work + n3;

  if (IHOp == 3 || IHOp == 5) {
    const int unit = Munit(9);
    std::printf(" Cartesian force constants read from checkpoint file:\n %s\n", jobpath(unit));
    const int f584 = filnum(IRwFrc, unit), f585 = filnum(IRwFC, unit);
    const wlen l584 = itqry(f584), l585 = itqry(f585);
    // The default of the path: a checkpoint file without them is the
    // likely case (a new file, or one of a job that computed none).
    if (l584 <= 0 || l585 <= 0)
      mrverr(std::string("No force constants were found on the checkpoint file ") + jobpath(unit) +
             ": the reaction path starts from them and reads them there by default (FCCheck).  Compute them in "
             "this job with ReactionPath=CalcFC, give them in the input with ReactionPath=FCInput, or name with "
             "Checkpoint= the file of an earlier job that computed them for this molecule (ReactionPath=CalcFC).");
    // The record may hold several sets of forces; only the first nat3 words are read.
    if (l584 % nat3 != 0) {
      std::printf(" Length of forces on CHK file is %3ld NAt3 is %3ld\n", static_cast<long>(l584), nat3);
      mrverr("The forces on the checkpoint file are those of another molecule.");
    }
    fileio(2, -f584, nat3, grad, 0);
    if (l585 != ntt3) {
      std::printf(" Length of force constants on CHK file is %5ld NAT3TT is %5ld\n", static_cast<long>(l585), ntt3);
      mrverr("The force constants on the checkpoint file are those of another molecule.");
    }
    fileio(2, -f585, ntt3, fx, 0);
  } else if (IHOp == 4) {
    fileio(2, -IRwFrc, nat3, grad, 0);
    fileio(2, -IRwFC, ntt3, fx, 0);
  } else if (IHOp == 6) {
    std::printf(" Forces and force constants read from input stream.\n");
    fxreals(nat3, 6, 12, 8, grad, "the Cartesian forces of link 115");
    fxreals(ntt3, 6, 12, 8, fx, "the Cartesian force constants of link 115");
    rdweof();
  }
  // Forces become gradients, the sign the caller expects in Work.
  for (long k = 0; k < nat3; ++k) grad[k] = -grad[k];

  const int nx = rfrmb1(*z.Z, NVar, M, MKind != 2, MKind, Mass);
  if (nx != nat3)
    mrverr(
        "The Z-matrix has cards of atomic number 0: they are atoms for the Cartesian force constants but not "
        "for the internal coordinates.");
  const long n = NVar;
  std::copy(M.r(M.L.GEVal), M.r(M.L.GEVal) + n, M.r(M.L.MEVal));
  std::copy(M.r(M.L.GEVec), M.r(M.L.GEVec) + n * n, M.r(M.L.MEVec));

  // F = BInv^T Fx BInv.
  std::vector<real8> sq(nat3 * nat3), t(nat3 * n), bit(n * nat3), f(n * n);
  square(fx, sq.data(), static_cast<int4>(nat3), static_cast<int4>(nat3), 0);
  const real8* bi = M.r(M.L.BInv);
  if (nat3 > 0 && n > 0) {
    matmpy(static_cast<int4>(nat3), static_cast<int4>(nat3), static_cast<int4>(n), sq.data(), bi, t.data());
    for (long j = 0; j < nat3; ++j)
      for (long i = 0; i < n; ++i) bit[i + n * j] = bi[j + nat3 * i];
    matmpy(static_cast<int4>(n), static_cast<int4>(nat3), static_cast<int4>(n), bit.data(), t.data(), f.data());
  }
  // Packs the square n by n result into the lower triangle FC expects.
  linear(f.data(), FC, static_cast<int4>(n), static_cast<int4>(n));
}

}  // namespace mrv
