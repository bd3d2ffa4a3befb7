// The stored-integral contraction of a batch (cisao.h): the reading
// protocol is the one of every reader of the integral file (i2pass); what
// each entry adds to the batch is below.
#include "cisao.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "util/base/errend.h"
#include "util/intfile/i2pass.h"

namespace mrv {

namespace {

// Matrices are taken in blocks of this many: the Coulomb sums of an entry
// are staged for a block before they go to their result elements.
constexpr long NBlk = 1024;

// Offset of element (Mu, Nu) (1-based) of matrix 0 in a batch of NMat
// matrices of order N; the matrices of the batch follow one word apart.
struct Lay {
  long NMat, N;
  long operator()(int4 Mu, int4 Nu) const { return NMat * ((Mu - 1) + N * (Nu - 1)); }
};

// The count at the end of a pass, in this link's words.
void cnt914(const IBFRec& Ibf) {
  if (Ibf(25) == Ibf(26)) return;
  std::printf(" Bad integral count: is%12d should be%12d.\n", Ibf(25), Ibf(26));
  std::fflush(stdout);
  lnk1e();
}

// F(Mu,La) -= X D(Nu,Si) for the M matrices of a block.
inline void exch(real8* F, const real8* D, real8 X, long M) {
  for (long k = 0; k < M; ++k) F[k] -= X * D[k];
}

}  // namespace

int CISPrm(bool Gen, int4 I, int4 J, int4 K, int4 L, int4 (*P)[4]) {
  int n = 0;
  auto put = [&](int4 a, int4 b, int4 c, int4 d) {
    P[n][0] = a, P[n][1] = b, P[n][2] = c, P[n][3] = d;
    ++n;
  };
  // The eight orders of (pq|rs).
  auto all8 = [&](int4 p, int4 q, int4 r, int4 s) {
    put(p, q, r, s), put(q, p, r, s), put(p, q, s, r), put(q, p, s, r);
    put(r, s, p, q), put(s, r, p, q), put(r, s, q, p), put(s, r, q, p);
  };
  if (Gen) {
    all8(I, J, K, L);
    return n;
  }
  switch (L) {
    case 1:
    case 2:  // (IJ|JK)
      all8(I, J, J, K);
      break;
    case 3:  // (IJ|IJ)
      put(I, J, I, J), put(J, I, I, J), put(I, J, J, I), put(J, I, J, I);
      break;
    case 4:  // (II|JK)
      put(I, I, J, K), put(I, I, K, J), put(J, K, I, I), put(K, J, I, I);
      break;
    case 5:  // (IJ|KK)
      put(I, J, K, K), put(J, I, K, K), put(K, K, I, J), put(K, K, J, I);
      break;
    case 6:
      if (K == 2) {  // (II|JJ)
        put(I, I, J, J), put(J, J, I, I);
      } else if (K == 3) {  // (II|IJ)
        put(I, I, I, J), put(I, I, J, I), put(I, J, I, I), put(J, I, I, I);
      } else {  // (IJ|JJ)
        put(I, J, J, J), put(J, I, J, J), put(J, J, I, J), put(J, J, J, I);
      }
      break;
    case 7:  // (II|II)
      put(I, I, I, I);
      break;
    default:  // 0, and any code the file should not hold: (IJ|IK)
      all8(I, J, I, K);
      break;
  }
  return n;
}

namespace {

// The pass of both routines.  Closed shell (DB null): F = FA, Coulomb 2X
// for the first NSB matrices.  Unrestricted: Coulomb X (DA + DB) into FA
// and FB, for every matrix; the exchange of each spin from its own D.
void cisao(const char* Name, int4 NBasis, int4 NMat, int4 NSB, const real8* DA, const real8* DB, real8* FA,
           real8* FB, IBFRec& Ibf, int4* Buf) {
  const bool uhf = DB != nullptr;
  const Lay at{NMat, NBasis};
  const long len = long(NBasis) * NBasis * NMat;
  std::fill(FA, FA + len, 0.0);
  if (uhf) std::fill(FB, FB + len, 0.0);
  if (Ibf(2) > 1) mrverr(std::string("Mode>1 in ") + Name + ".");
  const int ns = uhf ? 2 : 1;
  real8 t[NBlk], u[NBlk];
  int4 perm[8][4];
  // The Coulomb density sums of a block: X (D(a) + D(b)) for the k < MC
  // matrices that take it (both spins summed when unrestricted).
  auto csum = [&](real8* S, const real8* Da, const real8* Db, long A, long B, real8 X, long MC) {
    for (long k = 0; k < MC; ++k) S[k] = X * (Da[A + k] + Da[B + k]);
    if (Db != nullptr)
      for (long k = 0; k < MC; ++k) S[k] += X * (Db[A + k] + Db[B + k]);
  };
  auto gen = [&](int4 I, int4 J, int4 K, int4 L, real8 X) {
    const long ij = at(I, J), ji = at(J, I), kl = at(K, L), lk = at(L, K), ik = at(I, K), ki = at(K, I),
               il = at(I, L), li = at(L, I), jk = at(J, K), kj = at(K, J), jl = at(J, L), lj = at(L, J);
    const real8 xc = uhf ? X : 2.0 * X;
    for (long k0 = 0; k0 < NMat; k0 += NBlk) {
      const long m = std::min<long>(NBlk, NMat - k0);
      const long mc = uhf ? m : std::clamp<long>(NSB - k0, 0, m);  // the block's matrices with Coulomb
      const real8* db = uhf ? DB + k0 : nullptr;
      csum(t, DA + k0, db, kl, lk, xc, mc);
      csum(u, DA + k0, db, ij, ji, xc, mc);
      for (int s = 0; s < ns; ++s) {
        real8* f = (s == 0 ? FA : FB) + k0;
        const real8* d = (s == 0 ? DA : DB) + k0;
        for (long k = 0; k < mc; ++k) {
          f[ij + k] += t[k];
          f[ji + k] += t[k];
          f[kl + k] += u[k];
          f[lk + k] += u[k];
        }
        exch(f + jl, d + ik, X, m);
        exch(f + jk, d + il, X, m);
        exch(f + il, d + jk, X, m);
        exch(f + ik, d + jl, X, m);
        exch(f + lj, d + ki, X, m);
        exch(f + li, d + kj, X, m);
        exch(f + kj, d + li, X, m);
        exch(f + ki, d + lj, X, m);
      }
    }
  };
  auto coi = [&](int4 I, int4 J, int4 K, int4 Code, real8 X) {
    const int np = CISPrm(false, I, J, K, Code, perm);
    const real8 xc = uhf ? X : 2.0 * X;
    for (long k0 = 0; k0 < NMat; k0 += NBlk) {
      const long m = std::min<long>(NBlk, NMat - k0);
      const long mc = uhf ? m : std::clamp<long>(NSB - k0, 0, m);
      const real8* db = uhf ? DB + k0 : nullptr;
      for (int p = 0; p < np; ++p) {
        const int4 mu = perm[p][0], nu = perm[p][1], la = perm[p][2], si = perm[p][3];
        const long mn = at(mu, nu), ls = at(la, si);
        // (mu nu|la si): Coulomb into (mu, nu) from (la, si); exchange into
        // (mu, la) from (nu, si).
        for (long k = 0; k < mc; ++k) t[k] = xc * DA[k0 + ls + k];
        if (uhf)
          for (long k = 0; k < mc; ++k) t[k] += xc * db[ls + k];
        for (int s = 0; s < ns; ++s) {
          real8* f = (s == 0 ? FA : FB) + k0;
          for (long k = 0; k < mc; ++k) f[mn + k] += t[k];
          exch(f + at(mu, la), (s == 0 ? DA : DB) + k0 + at(nu, si), X, m);
        }
      }
    }
  };
  int4 mode = 0;
  i2pass(
      Ibf, Buf, mode, NBasis, gen, coi, [](long, long, real8, real8) {}, cnt914);
}

}  // namespace

// IOut: the count message goes to the link's output, as every message.
void CISAO1(int, int4 NBasis, int4 NMat, int4 NSB, const real8* D, real8* F, IBFRec& Ibf, int4* Buf) {
  cisao("CISAO1", NBasis, NMat, NSB, D, nullptr, F, nullptr, Ibf, Buf);
}

void CISAO2(int, int4 NBasis, int4 NMat, const real8* DA, const real8* DB, real8* FA, real8* FB, IBFRec& Ibf,
            int4* Buf) {
  cisao("CISAO2", NBasis, NMat, NMat, DA, DB, FA, FB, Ibf, Buf);
}

}  // namespace mrv
