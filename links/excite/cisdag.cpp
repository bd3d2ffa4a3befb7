/*
 * Builds the orbital-energy-difference diagonals of the singles blocks and takes the diagonal of a
 * square matrix stored on a file. FilEAI fills one block. CISEAI reads the window's orbital
 * energies once, lays them out in the work array, calls FilEAI for each requested block and writes
 * each block to its file. GetDag chooses how to read from the memory it is given.
 */
#include "cisdag.h"

#include <algorithm>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void FilEAI(int4 NFrzO, int4 NFrzV, int4 NOcc, int4 NVir, const real8* E, real8* D) {
  const long nv = NVir;
  // Every pair starts at DagOff, and only rows from NFrzO on and virtual columns below nv - NFrzV
  // are overwritten. With NFrzO = 1 and NFrzV = 1 over 3 occupied and 2 virtual orbitals, row 0
  // and column 1 stay at DagOff.
  std::fill(D, D + long(NOcc) * nv, DagOff);
  for (long i = NFrzO; i < NOcc; ++i)
    for (long a = 0; a < nv - NFrzV; ++a) D[i * nv + a] = E[NOcc + a] - E[i];
}

void CISEAI(int4 NAABB, int4 NAB, int4 NBA, int4 NFrzO, int4 NFrzV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int FAABB, int FAB, int FBA, real8* W, long LenW) {
  const long norba = NOccA + NVirA, nova = long(NOccA) * NVirA, novb = long(NOccB) * NVirB;
  const long noavb = long(NOccA) * NVirB, nobva = long(NOccB) * NVirA;
  // The energies (2 NOrbA words), a block's energy list (at most NOccA +
  // NVirB words, NAE >= NBE), then the diagonal.
  const long d0 = 2 * norba + NOccA + NVirB;
  // The diagonal region must hold the largest block: the two AABB halves or either spin-flip
  // block. All blocks reuse d, and each is written before the next overwrites it.
  tstcor(d0 + std::max({nova + novb, noavb, nobva}), LenW, "CISEAI");
  real8* e = W;
  xread(IRwOrbE, e, 2 * norba);
  real8* eb = e + norba;
  real8* list = W + 2 * norba;
  real8* d = W + d0;
  if (NAABB != 0) {
    FilEAI(NFrzO, NFrzV, NOccA, NVirA, e, d);
    FilEAI(NFrzO, NFrzV, NOccB, NVirB, eb, d + nova);
    conddf(FAABB, nova + novb);
    fileio(1, -FAABB, wlen(nova + novb), d, 0);
  }
  // A spin-flip block: the occupied energies of one spin, the virtual
  // ones of the other.
  auto flip = [&](const real8* EOcc, int4 NOcc, const real8* EVir, int4 NVir, int File) {
    const long len = long(NOcc) * NVir;
    if (len == 0) return;
    // FilEAI expects occupied then virtual energies in one run, so the two spins' slices are
    // joined in list. Alpha occupied -1, -0.5 and beta virtual 0.2, 0.7 give 1.2, 1.7, 0.7, 1.2.
    std::copy(EOcc, EOcc + NOcc, list);
    std::copy(EVir, EVir + NVir, list + NOcc);
    FilEAI(NFrzO, NFrzV, NOcc, NVir, list, d);
    conddf(File, len);
    fileio(1, -File, wlen(len), d, 0);
  };
  if (NAB != 0) flip(e, NOccA, eb + NOccB, NVirB, FAB);
  if (NBA != 0) flip(eb, NOccB, e + NOccA, NVirA, FBA);
}

void GetDag(long N, int IFileM, int IFileD, real8* V, long LenV) {
  const long l = N > 0 ? LenV / N : 0;
  if (l >= N) {
    fileio(2, -IFileM, wlen(N * N), V, 0);
    // Moves the diagonal to the front in place. Each source i*N+i lies beyond every slot already
    // written, so no later element is lost, and V[0] is already in place.
    for (long i = 1; i < N; ++i) V[i] = V[i * N + i];
  } else if (l >= 2) {
    for (long i = 0; i < N; ++i) {
      // Column i goes to the buffer after the first N words, which keeps V[0..N-1] free for the
      // diagonal; this is why l >= 2 is required.
      fileio(2, -IFileM, wlen(N), V + N, i * N);
      V[i] = V[N + i];
    }
  } else if (l == 1) {
    for (long i = 0; i < N; ++i) fileio(2, -IFileM, wlen(1), V + i, i * N + i);
  } else {
    if (IFileD <= 0 || LenV <= 0) mrverr("No room in GetDag.");
    // Extends the file to at least N words before the single-word writes at offsets up to N - 1.
    conddf(IFileD, std::max<wlen>(itqry(IFileD), N));
    for (long i = 0; i < N; ++i) {
      fileio(2, -IFileM, wlen(1), V, i * N + i);
      fileio(1, -IFileD, wlen(1), V, i);
    }
    return;
  }
  if (IFileD > 0) fileio(1, -IFileD, wlen(N), V, 0);
}

}  // namespace mrv
