#include "dgfull.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "cissep.h"
#include "nonher.h"
#include "util/base/errend.h"
#include "util/ints/cvbas.h"
#include "util/ints/lbint.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

const real8 Rt2 = std::sqrt(0.5);

// Basis vector K (from 0) of kind Sgn into V (NOVA + NOVB words).
void basvec(int4 Sgn, wlen NOVA, wlen NOVB, wlen K, real8* V) {
  std::fill(V, V + NOVA + NOVB, 0.0);
  if (Sgn == 0) {
    V[K] = 1.0;
  } else {
    V[K] = Rt2;
    V[NOVA + K] = Sgn * Rt2;
  }
}

// The kind's dimension.
wlen kdim(int4 Sgn, wlen NOVA, wlen NOVB) { return Sgn == 0 ? NOVA + NOVB : NOVA; }

// The orbital coefficients over the Cartesian components of the basis: C6
// (N6 x the columns of C, by columns) from C (N x NCol) and the
// conversion blocks of cvbas.
std::vector<real8> cart(const CvBas& B, const real8* C, int NCol) {
  std::vector<real8> c6(wlen(B.N6) * NCol, 0.0);
  for (int p = 0; p < NCol; ++p)
    for (int s = 0; s < B.NSh; ++s)
      for (int c = 0; c < B.NC[s]; ++c) {
        real8 t = 0.0;
        for (int f = 0; f < B.NF[s]; ++f) t += B.Cv[s][c * B.NF[s] + f] * C[wlen(p) * B.N + B.Off[s] + f];
        c6[wlen(p) * B.N6 + B.Off6[s] + c] = t;
      }
  return c6;
}

}  // namespace

bool FulCheap(long Space, long NRoots, bool MOWay, bool NonHer) {
  const double per = MOWay ? DavProdsMO : NonHer ? DavProdsNonHer : DavProdsHer;
  return double(Space) <= per * double(NRoots);
}

void FulPM(int4 Sgn, wlen NOVA, wlen NOVB, int NBat, const FulProd& Prod, real8* M, real8* V, wlen LenV) {
  const wlen l = NOVA + NOVB, n = kdim(Sgn, NOVA, NOVB);
  std::vector<real8> x, ax;
  for (wlen k0 = 0; k0 < n; k0 += NBat) {
    const wlen nb = std::min<wlen>(NBat, n - k0);
    x.assign(nb * l, 0.0);
    ax.assign(nb * l, 0.0);
    for (wlen k = 0; k < nb; ++k) basvec(Sgn, NOVA, NOVB, k0 + k, x.data() + k * l);
    Prod(int(nb), x.data(), ax.data(), V, LenV);
    for (wlen k = 0; k < nb; ++k) {
      const real8* y = ax.data() + k * l;
      real8* m = M + (k0 + k) * n;
      if (Sgn == 0)
        std::copy(y, y + l, m);
      else
        for (wlen p = 0; p < n; ++p) m[p] = Rt2 * (y[p] + Sgn * y[NOVA + p]);
    }
  }
}

wlen FulMOW(const CISOrb& O, int NS, wlen N6) {
  const wlen ntt6 = N6 * (N6 + 1) / 2;
  const int ns = NS;
  const wlen no[2] = {O.NOccA, O.NOccB}, nv[2] = {O.NVirA, O.NVirB};
  wlen half = 0, fin = 0;
  for (int s = 0; s < ns; ++s) {
    half += ntt6 * (no[s] * nv[s] + no[s] * no[s]);
    fin += no[s] * no[s] * nv[s] * nv[s];
    for (int t = s; t < ns; ++t) fin += no[s] * nv[s] * no[t] * nv[t];
  }
  // The ket block of a pair of shells up to g.
  return half + fin + wlen(CvMax) * CvMax * N6 * N6 * 2;
}

FulInt FulMOI(const CISOrb& O, int NS, int IPurD, int IPurF) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  if (cb.N != O.N) mrverr("The whole singles matrix: the orbitals are not over the basis of the job.");
  if (O.NFrzO != 0 || O.NFrzV != 0) mrverr("The whole singles matrix from the MO integrals excludes no pairs.");
  FulInt I;
  I.NS = NS;
  I.NO[0] = O.NOccA, I.NV[0] = O.NVirA, I.NO[1] = O.NOccB, I.NV[1] = O.NVirB;
  const int n6 = cb.N6;
  const wlen ntt6 = wlen(n6) * (n6 + 1) / 2;
  // The occupied and virtual columns of each spin over the components.
  std::vector<real8> co[2], cv[2];
  for (int s = 0; s < I.NS; ++s) {
    const real8* c = s == 0 ? O.CA : O.CB;
    co[s] = cart(cb, c, I.NO[s]);
    cv[s] = cart(cb, c + wlen(I.NO[s]) * O.N, I.NV[s]);
  }
  // First half: for every pair of components mu >= nu (packed index P) the
  // ket matrix (mu nu|la si) taken to (mu nu|jb) and (mu nu|ij), stored
  // with P fastest (a column per ket pair).
  std::vector<real8> hov[2], hoo[2];
  for (int s = 0; s < I.NS; ++s) {
    hov[s].assign(ntt6 * I.NO[s] * I.NV[s], 0.0);
    hoo[s].assign(ntt6 * I.NO[s] * I.NO[s], 0.0);
  }
  LbEng e(cb, LbOp::Coul);
  e.setprec(0.0);
  std::vector<real8> k, y, r;
  for (int s1 = 0; s1 < cb.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const int c1 = cb.NC[s1], c2 = cb.NC[s2], ncp = c1 * c2;
      k.assign(wlen(ncp) * n6 * n6, 0.0);
      for (int s3 = 0; s3 < cb.NSh; ++s3)
        for (int s4 = 0; s4 <= s3; ++s4) {
          const double* blk = e.two(s1, s2, s3, s4);
          if (blk == nullptr) continue;
          const int c3 = cb.NC[s3], c4 = cb.NC[s4];
          for (int m = 0; m < ncp; ++m) {
            real8* km = k.data() + wlen(m) * n6 * n6;
            for (int a = 0; a < c3; ++a)
              for (int b = 0; b < c4; ++b) {
                const real8 v = blk[(wlen(m) * c3 + a) * c4 + b];
                const wlen la = cb.Off6[s3] + a, si = cb.Off6[s4] + b;
                km[si * n6 + la] = v;
                km[la * n6 + si] = v;
              }
          }
        }
      // Y = K^T C6o for the ncp ket matrices at once (rows m n6 + la), then
      // per matrix C6v^T Y_m (the pairs jb, j slowest) and C6o^T Y_m.
      for (int s = 0; s < I.NS; ++s) {
        const int no = I.NO[s], nv = I.NV[s];
        const wlen ldy = wlen(ncp) * n6;
        y.assign(ldy * no, 0.0);
        gemm('T', 'N', int4(ldy), no, n6, 1.0, k.data(), n6, co[s].data(), n6, 0.0, y.data(), int4(ldy));
        r.assign(wlen(nv) * no + wlen(no) * no, 0.0);
        for (int m = 0; m < ncp; ++m) {
          const int a = m / c2, b = m % c2;
          const wlen mu = cb.Off6[s1] + a, nu = cb.Off6[s2] + b;
          if (s1 == s2 && nu > mu) continue;
          const wlen pp = mu * (mu + 1) / 2 + nu;
          gemm('T', 'N', nv, no, n6, 1.0, cv[s].data(), n6, y.data() + wlen(m) * n6, int4(ldy), 0.0, r.data(), nv);
          gemm('T', 'N', no, no, n6, 1.0, co[s].data(), n6, y.data() + wlen(m) * n6, int4(ldy), 0.0,
               r.data() + wlen(nv) * no, no);
          for (wlen q = 0; q < wlen(nv) * no; ++q) hov[s][q * ntt6 + pp] = r[q];
          for (wlen q = 0; q < wlen(no) * no; ++q) hoo[s][q * ntt6 + pp] = r[wlen(nv) * no + q];
        }
      }
    }
  k.clear();
  k.shrink_to_fit();
  // Second half: each ket pair's column unpacked to a symmetric matrix and
  // taken to the bra pairs: (ia|jb) of every pair of spins, (ab|ij) of
  // each spin.
  std::vector<real8> sq(wlen(n6) * n6), z;
  auto unpack = [&](const real8* col) {
    for (wlen mu = 0; mu < n6; ++mu)
      for (wlen nu = 0; nu <= mu; ++nu) sq[mu * n6 + nu] = sq[nu * n6 + mu] = col[mu * (mu + 1) / 2 + nu];
  };
  for (int t = 0; t < I.NS; ++t) {
    const wlen novt = wlen(I.NO[t]) * I.NV[t];
    for (int s = 0; s <= t; ++s) I.OVOV[s + t].assign(wlen(I.NO[s]) * I.NV[s] * novt, 0.0);
    for (wlen q = 0; q < novt; ++q) {
      unpack(hov[t].data() + q * ntt6);
      for (int s = 0; s <= t; ++s) {
        const int no = I.NO[s], nv = I.NV[s];
        z.assign(wlen(n6) * no, 0.0);
        gemm('N', 'N', n6, no, n6, 1.0, sq.data(), n6, co[s].data(), n6, 0.0, z.data(), n6);
        r.assign(wlen(nv) * no, 0.0);
        gemm('T', 'N', nv, no, n6, 1.0, cv[s].data(), n6, z.data(), n6, 0.0, r.data(), nv);
        for (wlen p = 0; p < wlen(nv) * no; ++p) I.OVOV[s + t][p * novt + q] = r[p];
      }
    }
    hov[t].clear();
    hov[t].shrink_to_fit();
  }
  for (int s = 0; s < I.NS; ++s) {
    const int no = I.NO[s], nv = I.NV[s];
    I.OOVV[s].assign(wlen(no) * no * nv * nv, 0.0);
    for (wlen q = 0; q < wlen(no) * no; ++q) {
      unpack(hoo[s].data() + q * ntt6);
      z.assign(wlen(n6) * nv, 0.0);
      gemm('N', 'N', n6, nv, n6, 1.0, sq.data(), n6, cv[s].data(), n6, 0.0, z.data(), n6);
      // q = i + NO j (the column order of C6o^T Y), (ij|ab) symmetric in i, j.
      gemm('T', 'N', nv, nv, n6, 1.0, cv[s].data(), n6, z.data(), n6, 0.0, I.OOVV[s].data() + q * nv * nv, nv);
    }
  }
  return I;
}

void FulMat(const FulInt& I, const CISOrb& O, int Kind, int4 Sgn, real8* M) {
  // M = D + f (ia|jb) - [same spin] ((ij|ab) + Kind (ib|ja)), f = 1 + Kind
  // for the blocks of an open shell, (1 + Kind)(1 + Sgn) for a closed
  // shell's singlets and triplets (the sums and differences of its alpha
  // and beta blocks).
  const int ns = Sgn == 0 ? I.NS : 1;
  const wlen nov[2] = {wlen(I.NO[0]) * I.NV[0], wlen(I.NO[1]) * I.NV[1]};
  const wlen n = Sgn == 0 ? nov[0] + (ns == 2 ? nov[1] : 0) : nov[0];
  const real8 f = Sgn == 0 ? 1.0 + Kind : (1.0 + Kind) * (1.0 + Sgn);
  for (int s = 0; s < ns; ++s)
    for (int t = 0; t < ns; ++t) {
      const int no = I.NO[s], nv = I.NV[s], not_ = I.NO[t], nvt = I.NV[t];
      const wlen os = s == 0 ? 0 : nov[0], ot = t == 0 ? 0 : nov[0];
      // (ia|jb) with s <= t stored; the other order by its transpose.
      const std::vector<real8>& ovov = I.OVOV[s + t];
      const bool tr = s > t;
      const real8* e = s == 0 ? O.EA : O.EB;
      for (int j = 0; j < not_; ++j)
        for (int b = 0; b < nvt; ++b) {
          const wlen q = wlen(j) * nvt + b;
          real8* m = M + (ot + q) * n + os;
          for (int i = 0; i < no; ++i)
            for (int a = 0; a < nv; ++a) {
              const wlen p = wlen(i) * nv + a;
              real8 v = f * (tr ? ovov[q * nov[s] + p] : ovov[p * nov[t] + q]);
              if (s == t) {
                v -= I.OOVV[s][((wlen(i) * no + j) * nv + a) * nv + b];
                if (Kind != 0) v -= Kind * ovov[(wlen(i) * nv + b) * nov[s] + wlen(j) * nv + a];
                if (p == q) v += e[no + a] - e[i];
              }
              m[p] = v;
            }
        }
    }
}

wlen FulNeed(int4 IUHF, int4 ISpin, bool NonHer, const CISOrb& O, bool MOWay, int4 NPer, wlen N6) {
  const wlen nova = wlen(O.NOccA) * O.NVirA, novb = wlen(O.NOccB) * O.NVirB, l = nova + novb;
  const wlen n = IUHF == 0 ? nova : l, nk = IUHF == 0 && ISpin == 0 ? 2 : 1;
  const int sets = NonHer ? 2 : 1;
  // The roots kept (per kind, then merged), the matrices of a kind with the
  // eigensolver's work (a Hermitian matrix and twice its size; TDHF's four
  // matrices and twice one), the integrals or a batch of products.
  const wlen keep = 2 * nk * NPer * l * sets;
  const wlen mats = (NonHer ? 6 : 3) * n * n + 2 * n;
  const wlen ints = MOWay ? FulMOW(O, IUHF + 1, N6) : 2 * 100 * l;
  return keep + mats + ints;
}

void DgFull(const AABBArgs& A, bool MOWay, int4 NPer, int4& NRoots, CISHead& H, real8* W, wlen LenW) {
  const CISOrb& o = *A.Orb;
  const wlen nova = wlen(o.NOccA) * o.NVirA, novb = wlen(o.NOccB) * o.NVirB, l = nova + novb;
  std::vector<int4> kinds;
  if (A.IUHF == 1)
    kinds = {0};
  else if (A.ISpin == 0)
    kinds = {1, -1};
  else
    kinds = {A.ISpin == 3 ? -1 : 1};
  const int kind = A.NonHer ? 1 : (A.DoStab ? 1 : 0);
  FulInt ints;
  if (MOWay) ints = FulMOI(o, A.IUHF + 1, A.Jk.IPurD, A.Jk.IPurF);
  // What the products may use of the work area beside this routine's own.
  const wlen own = FulNeed(A.IUHF, A.ISpin, A.NonHer, o, MOWay, NPer, MOWay ? cvbas(A.Jk.IPurD, A.Jk.IPurF).N6 : 0);
  real8* const pw = W;
  const wlen plen = std::max<wlen>(LenW - own, 0);
  // The products of the block's matrix through the route of the run.
  auto prod = [&A](int Kind) {
    return FulProd([&A, Kind](int NVec, const real8* X, real8* AX, real8* V, wlen LenV) {
      AABBAX(A, Kind, NVec, X, AX, V, LenV);
    });
  };
  struct Root {
    real8 e;
    std::vector<real8> r, l;
  };
  std::vector<Root> roots;
  for (int4 sgn : kinds) {
    const wlen n = kdim(sgn, nova, novb);
    const int4 keep = int4(std::min<wlen>(NPer, n));
    const char* what = sgn == 0 ? "states" : (sgn == 1 ? "singlets" : "triplets");
    std::printf(" The whole matrix of the %s, order %ld, diagonalised (%s).\n", what, long(n),
                MOWay ? "from the MO integrals" : "from the products of its basis vectors");
    std::vector<real8> p(n * n), eig(n);
    auto build = [&](int Kind, real8* M) {
      if (MOWay)
        FulMat(ints, o, Kind, sgn, M);
      else
        FulPM(sgn, nova, novb, int(std::min<wlen>(n, 100)), prod(Kind), M, pw, plen);
    };
    build(A.NonHer ? 1 : kind, p.data());
    std::vector<real8> lv;
    if (A.NonHer) {
      std::vector<real8> q(n * n), u(n * n);
      lv.assign(n * n, 0.0);
      build(-1, q.data());
      symav(int4(n), p.data(), u.data());
      std::copy(u.begin(), u.end(), p.begin());
      symav(int4(n), q.data(), u.data());
      std::copy(u.begin(), u.end(), q.begin());
      NHDiag(int4(n), p.data(), q.data(), eig.data(), u.data(), lv.data());
      // <L_i|R_i> = |w_i| from NHDiag: both scaled by |w_i|^-1/2 to 1; the
      // energy the signed root of w^2.
      for (wlen i = 0; i < n; ++i) {
        const real8 w = std::sqrt(std::abs(eig[i]));
        eig[i] = std::copysign(w, eig[i]);
        if (w == 0.0) continue;
        const real8 c = 1.0 / std::sqrt(w);
        for (wlen k = 0; k < n; ++k) {
          u[i * n + k] *= c;
          lv[i * n + k] *= c;
        }
      }
      p.swap(u);
    } else {
      std::vector<real8> u(n * n);
      symav(int4(n), p.data(), u.data());
      syevd(int4(n), u.data(), int4(n), eig.data());
      p.swap(u);
    }
    // The kept roots as vectors of the block: the lowest NPer, and the rest
    // of a degenerate level cut at the last of them (the report chooses
    // among its members as on every road).
    for (const int4 i : DegSel(keep, eig, std::vector<int4>(n, 0), SSDegTol)) {
      Root rt;
      rt.e = eig[i];
      rt.r.assign(l, 0.0);
      for (int set = 0; set < (A.NonHer ? 2 : 1); ++set) {
        const real8* c = (set == 0 ? p.data() : lv.data()) + wlen(i) * n;
        std::vector<real8>& v = set == 0 ? rt.r : rt.l;
        v.assign(l, 0.0);
        if (sgn == 0) {
          std::copy(c, c + n, v.begin());
        } else {
          for (wlen k = 0; k < n; ++k) {
            v[k] = Rt2 * c[k];
            v[nova + k] = sgn * Rt2 * c[k];
          }
        }
      }
      roots.push_back(std::move(rt));
    }
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.e < b.e; });
  NRoots = int4(roots.size());
  std::vector<real8> e(roots.size());
  for (std::size_t k = 0; k < roots.size(); ++k) {
    fileio(1, -A.F.Vec1, l, roots[k].r.data(), wlen(k) * l);
    fileio(1, -A.F.Vec2, l, (A.NonHer ? roots[k].l : roots[k].r).data(), wlen(k) * l);
    e[k] = roots[k].e;
  }
  fileio(1, -A.F.Eig, wlen(e.size()), e.data(), 0);
  H(1) = NRoots;
}

}  // namespace mrv
