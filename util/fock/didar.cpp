#include "util/fock/didar.h"

#include <cstring>
#include <string>

#include "util/base/errend.h"
#include "util/base/pgscr.h"
#include "util/basis/basisset.h"
#include "util/ints/fockjk.h"

namespace mrv {

bool didfb(int ICntrl, int NSet) { return (ICntrl / 100) % 10 != 5 && NSet == 2; }

void didarx(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB,
            real8 Cutoff, real8 ExFac, const JkSets& S, const PrOut& Out) {
  const int mode = (ICntrl / 100) % 10;
  if (mode == 6) mrverr("didar: the integrals themselves are not built in parts.");
  const int nb = nbasb(IPurD, IPurF);
  if (N != nb)
    mrverr("fofdir: " + std::to_string(N) + " basis functions asked for, the basis has " + std::to_string(nb) + ".");
  if (ISpin != 0 && ISpin != 1) mrverr("fofdir: illegal spin count " + std::to_string(ISpin) + ".");
  if (NSet != 1 && NSet != 2) mrverr("fofdir: illegal number of density sets " + std::to_string(NSet) + ".");
  if (ISpin == 1 && NSet != 2) mrverr("fofdir: an open shell needs two density sets.");
  const long ntt = static_cast<long>(N) * (N + 1) / 2;
  // The cutoff is the accuracy the caller wants of the Fock matrix (0 or
  // less: 1.0D-10); one element gathers many quartets, so each is screened
  // a hundred times tighter.  The screening weighs the bound of a quartet
  // by the density it meets, so a small density change (incremental
  // formation) skips most of them.
  const real8 thr = 0.01 * (Cutoff > 0.0 ? Cutoff : 1.0e-10);
  const bool dok = ExFac != 0.0 && mode != 5;
  const int nd = mode == 5 || ISpin == 0 ? 1 : 2;
  // Scratch from pages of its own (PgScr): the Coulomb and exchange
  // triangles of a set, and the two densities of an open shell side by side.
  PgScr scr(nd * ntt * (dok ? 2 : 1) + (nd == 2 ? nd * ntt : 0));
  real8* const J = scr.data();
  real8* const K = dok ? J + nd * ntt : nullptr;
  const real8* P = PA;
  if (nd == 2) {
    real8* const pp = J + nd * ntt * (dok ? 2 : 1);
    std::memcpy(pp, PA, sizeof(real8) * ntt);
    std::memcpy(pp + ntt, PB, sizeof(real8) * ntt);
    P = pp;
  }
  fockjkx(IPurD, IPurF, nd, P, thr, J, K, S, [&](int Set, real8* j, real8* k) {
    real8 *FA, *FB, *Status;
    Out(Set, FA, FB, Status);
    if (mode == 5) {  // Coulomb part of the total density
      std::memcpy(FA, j, sizeof(real8) * ntt);
    } else if (ISpin == 0) {
      for (long i = 0; i < ntt; ++i) FA[i] = 2.0 * j[i] - (dok ? ExFac * k[i] : 0.0);
      if (NSet == 2) std::memcpy(FB, FA, sizeof(real8) * ntt);
    } else {
      for (long i = 0; i < ntt; ++i) {
        const double jt = j[i] + j[ntt + i];
        FA[i] = jt - (dok ? ExFac * k[i] : 0.0);
        FB[i] = jt - (dok ? ExFac * k[ntt + i] : 0.0);
      }
    }
    *Status = DidDone;
  });
}

void didar(int ICntrl, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB, real8 Cutoff,
           real8 ExFac, real8* FA, real8* FB, real8* Status, int IPart, int NPart) {
  if (NPart < 1 || IPart < 0 || IPart >= NPart)
    mrverr("didar: illegal part " + std::to_string(IPart) + " of " + std::to_string(NPart) + ".");
  didarx(ICntrl, ISpin, NSet, IPurD, IPurF, N, PA, PB, Cutoff, ExFac, jkonce(IPart, NPart),
         [&](int, real8*& fa, real8*& fb, real8*& st) {
           fa = FA;
           fb = FB;
           st = Status;
         });
}

}  // namespace mrv
