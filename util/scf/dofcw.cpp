/*
 * Handles the record of CIS gradient pieces, laid out per spin as six column-major blocks. indlag
 * gives the offsets of the blocks, prtcfs prints one spin's blocks, and dofcw fills the frozen
 * rows and columns of F1ij and F1ab through fcblk. dofcw keeps the orbital energies at the start
 * of X and one spin's part of the record after them. It reads, completes and writes back one spin
 * at a time.
 */
#include "util/scf/dofcw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void indlag(int4 IUHF, int4 NAE, int4 NBE, int4 NBsUse, int4 /*Key*/, std::array<wlen, 12>& Off, wlen& Len) {
  Off.fill(0);
  Len = 0;
  for (int4 s = 0; s <= (IUHF != 0 ? 1 : 0); ++s) {
    const wlen no = s == 0 ? NAE : NBE, nv = NBsUse - no;
    wlen* o = Off.data() + 6 * s;
    o[0] = Len;
    // With NAE 4 and NBsUse 9 (no 4, nv 5), the alpha pieces start at 0, 20, 40, 56, 81 and 97,
    // and Len is 122.
    o[1] = o[0] + nv * no;
    o[2] = o[1] + nv * no;
    o[3] = o[2] + no * no;
    o[4] = o[3] + nv * nv;
    o[5] = o[4] + no * no;
    Len = o[5] + nv * nv;
  }
}

void prtcfs(int4 /*IOut*/, int4 Spin, int4 NO, int4 NV, const real8* P) {
  static const char* const names[6] = {"C1", "C2", "F1ij", "F1ab", "S1ij", "S1ab"};
  const int4 rows[6] = {NV, NV, NO, NV, NO, NV}, cols[6] = {NO, NO, NO, NV, NO, NV};
  for (int pc = 0; pc < 6; ++pc) {
    std::printf(" %s-%s:\n", names[pc], Spin == 2 ? "Beta" : "Alpha");
    // An empty piece prints only its title, and P still moves past its zero words.
    if (rows[pc] > 0 && cols[pc] > 0) outmat(6, 0, P, rows[pc], cols[pc], rows[pc]);
    P += wlen(rows[pc]) * cols[pc];
  }
}

namespace {

// The frozen rows and columns of one density piece D (N x N) from its S1
// piece A: for every frozen k and active j, D(k,j) = D(j,k) = Sg A(j,k) /
// (e_k - e_j); frozen-frozen elements zero.  Frozen: [F0, F1).
void fcblk(int4 N, int4 F0, int4 F1, const real8* E, const real8* A, real8 Sg, real8* D, const char* What) {
  const auto at = [N](long r, long c) { return r + long(N) * c; };
  for (int4 k = F0; k < F1; ++k)
    for (int4 j = 0; j < N; ++j) {
      if (j >= F0 && j < F1) {
        D[at(k, j)] = 0.0;
        continue;
      }
      const real8 de = E[k] - E[j];
      if (std::abs(de) < 1.0e-6)
        mrverr(std::string("dofcw: the frozen ") + What + " orbital " + std::to_string(k + 1) +
               " and the active orbital " + std::to_string(j + 1) + " have the same energy (" + fmtD(E[k], 14, 6) +
               "); the frozen-orbital terms are not defined.");
      // Only the elements of A with an active row and a frozen column are read, so the rest of A
      // does not matter.
      D[at(k, j)] = D[at(j, k)] = Sg * A[at(j, k)] / de;
    }
}

}  // namespace

void dofcw(int4 /*IOut*/, int4 /*IPrint*/, int4 IUHF, int4 NFC, int4 NFV, int4 NAE, int4 NBE, int4 NVA, int4 NVB,
           int4 IRw631, int4 IRw522, real8* X, long MDV) {
  if (NFC == 0 && NFV == 0) return;
  const int4 nbsuse = NAE + NVA;
  // nbsuse comes from the alpha counts; the beta counts must sum to it, and the frozen counts must
  // fit both spins.
  if (NFC < 0 || NFV < 0 || NBE + NVB != nbsuse || NFC > NBE || NFC > NAE || NFV > NVA || NFV > NVB)
    mrverr("dofcw: the frozen orbitals (" + std::to_string(NFC) + " core, " + std::to_string(NFV) +
           " virtual) do not fit the orbitals of the record (" + std::to_string(NAE) + " and " +
           std::to_string(NBE) + " occupied of " + std::to_string(nbsuse) + ").");
  std::array<wlen, 12> off{};
  wlen len = 0;
  indlag(IUHF, NAE, NBE, nbsuse, 1, off, len);
  if (itqry(IRw631) < len) mrverr("dofcw: the CIS gradient record " + std::to_string(IRw631) + " is missing or short.");
  const int4 nsp = IUHF != 0 ? 2 : 1;
  if (itqry(IRw522) < wlen(nsp) * nbsuse) mrverr("dofcw: the orbital energies (record 522) are missing or short.");
  // For a closed shell off[6] is 0, so sa covers the whole record; for an open shell the beta part
  // is len - sa. The work check covers the energies plus the larger part.
  const wlen sa = off[6] != 0 ? off[6] : len;
  tstcor(long(nbsuse) + (IUHF != 0 ? std::max<long>(sa, len - sa) : sa), MDV, "dofcw");
  real8* e = X;
  real8* p = X + nbsuse;
  for (int4 s = 0; s < nsp; ++s) {
    const int4 no = s == 0 ? NAE : NBE, nv = s == 0 ? NVA : NVB;
    const wlen base = off[6 * s], n = (s == 0 ? sa : len - sa);
    fileio(2, -IRw522, wlen(nbsuse), e, wlen(s) * nbsuse);
    // Only this spin's words are read, so the piece pointers below are offsets from base.
    fileio(2, -IRw631, n, p, base);
    real8* f1ij = p + (off[6 * s + 2] - base);
    real8* f1ab = p + (off[6 * s + 3] - base);
    const real8* s1ij = p + (off[6 * s + 4] - base);
    const real8* s1ab = p + (off[6 * s + 5] - base);
    fcblk(no, 0, NFC, e, s1ij, 1.0, f1ij, "core");
    // Passing e + no makes index b meet the virtual energy e[no + b]; the frozen virtuals are the
    // last NFV, and the sign is negative.
    fcblk(nv, nv - NFV, nv, e + no, s1ab, -1.0, f1ab, "virtual");
    fileio(1, -IRw631, n, p, base);
  }
}

}  // namespace mrv
