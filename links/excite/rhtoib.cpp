/*
 * Rebuilds CIS or RPA guess vectors from the transition densities in density file F. RhToIB checks
 * F's header flag and length, writes a fresh CISHead to IRwCIS, then gives RhToXY, for each state,
 * the positions of its X and Y vectors and of its square AO density. RhToXY moves that density
 * into the MO basis and writes the occupied-virtual elements as the vectors.
 */
#include "rhtoib.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "cisrst.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void RhToXY(bool DoRPA, int4 ISpCas, wlen P1, wlen P2, int4 NOcc, int4 NVir, int4 NBasis, int F, wlen Pos,
            int IMO, int4 ISpin) {
  const long n = NBasis, norb = NOcc + NVir, nov = long(NOcc) * NVir, ntt = n * (n + 1) / 2;
  std::vector<real8> t(n * n), sp(ntt), s(n * n), u(n * norb), su(n * norb), w(n * norb), tmo(norb * norb);
  fileio(2, -F, wlen(n * n), t.data(), Pos);
  // The overlap is stored packed, n(n+1)/2 words, and is expanded here to the full square S.
  fileio(2, -IRwS, wlen(ntt), sp.data(), 0);
  square(sp.data(), s.data(), NBasis, NBasis, 0);
  fileio(2, -IMO, wlen(n * norb), u.data(), 0);
  // Tmo = (S U)^T T (S U).
  gemm('N', 'N', NBasis, int4(norb), NBasis, 1.0, s.data(), NBasis, u.data(), NBasis, 0.0, su.data(), NBasis);
  gemm('N', 'N', NBasis, int4(norb), NBasis, 1.0, t.data(), NBasis, su.data(), NBasis, 0.0, w.data(), NBasis);
  gemm('T', 'N', int4(norb), int4(norb), NBasis, 1.0, su.data(), NBasis, w.data(), NBasis, 0.0, tmo.data(),
       int4(norb));
  const real8 r = 1.0 / std::sqrt(2.0);
  std::vector<real8> p(nov), q(nov);
  for (long i = 0; i < NOcc; ++i)
    for (long a = 0; a < NVir; ++a) {
      // tmo is column-major with leading dimension norb: tia is row i, column NOcc+a, and tai is
      // its transposed element. Virtuals run fastest in k: NVir = 3, i = 1, a = 2 gives k = 5.
      const real8 tia = tmo[(NOcc + a) * norb + i], tai = tmo[i * norb + NOcc + a];
      const long k = i * NVir + a;
      // With RPA, p and q take the symmetric and antisymmetric parts; otherwise both take tia.
      // Both are scaled by 1/sqrt(2).
      p[k] = DoRPA ? r * (tia + tai) : r * tia;
      q[k] = DoRPA ? r * (tia - tai) : r * tia;
    }
  fileio(1, -IRwCIS, wlen(nov), p.data(), P1);
  fileio(1, -IRwCIS, wlen(nov), q.data(), P2);
  // A nonzero ISpCas leaves the beta half to the caller. Otherwise the beta half copies the alpha
  // one, negated for ISpin 2 and refused for any ISpin other than 0 or 2.
  if (ISpCas != 0) return;
  if (ISpin == 2) {
    for (real8& x : p) x = -x;
    for (real8& x : q) x = -x;
  } else if (ISpin != 0) {
    mrverr("Unable to restart since not pure spin-state.");
  }
  fileio(1, -IRwCIS, wlen(nov), p.data(), P1 + nov);
  fileio(1, -IRwCIS, wlen(nov), q.data(), P2 + nov);
}

void RhToIB(bool DoRPA, int4 IUHF, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NBasis, int F,
            const int4* Spins, int4 N, int IMOA, int IMOB, CISHead& H) {
  const wlen nb2 = wlen(NBasis) * NBasis, ntt = wlen(NBasis) * (NBasis + 1) / 2, ns = IUHF == 1 ? 2 : 1;
  const wlen nova = wlen(NOccA) * NVirA, l1 = nova + wlen(NOccB) * NVirB;
  std::printf(" Restoring guess from checkpoint file densities.\n");
  // Block 2 complete: its flag set and the record long enough for it.
  real8 head = 0.0;
  if (itqry(F) >= 1) fileio(2, -F, wlen(1), &head, 0);
  int4 flags = 0, n = 0;
  bnupak(&head, flags, n);
  // Flag bit 4 marks the transition densities. F must also be long enough for the header word, N
  // integers, and the packed and square densities of every state and spin.
  if ((flags & 4) == 0 || itqry(F) < intowp(N) + N * ns * (nb2 + ntt) + 1)
    mrverr("Density file must contain transition densities.");
  H = CISHead{};
  H(1) = H(7) = N;
  H(2) = static_cast<int4>(l1);
  H(4) = NOccA * NVirB;
  H(6) = NOccB * NVirA;
  if (itqry(IRwCIS) > 0) fileio(5, IRwCIS, wlen(0), nullptr, 0);
  conddf(IRwCIS, CISLen(H));
  fileio(1, -IRwCIS, intowp(10), H.w, 0);
  // All states' X vectors come first, then their Y vectors. The square densities follow the header
  // word, the N integers and the packed block.
  const wlen h = intowp(10), blk2 = intowp(N) + 1 + ns * ntt * N;
  for (int4 k = 0; k < N; ++k) {
    const wlen p1 = h + wlen(k) * l1, p2 = h + wlen(N + k) * l1, pos = blk2 + wlen(k) * ns * nb2;
    RhToXY(DoRPA, IUHF, p1, p2, NOccA, NVirA, NBasis, F, pos, IMOA, Spins[k]);
    // For an open shell, the alpha call above gets ISpCas 1. The beta vectors follow at offset
    // nova and use the beta orbitals.
    if (IUHF == 1) RhToXY(DoRPA, 1, p1 + nova, p2 + nova, NOccB, NVirB, NBasis, F, pos + nb2, IMOB, 0);
  }
}

}  // namespace mrv
