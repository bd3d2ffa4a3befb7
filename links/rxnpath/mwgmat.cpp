#include "mwgmat.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/molecule/elements.h"
#include "util/molecule/formb1.h"
#include "util/molecule/subvar.h"
#include "util/molecule/udzsub.h"
#include "util/molecule/zrecio.h"
#include "util/molecule/ztoc.h"
#include "util/rwf/chkpnt.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Eigenvalues below this size are left out of the generalised inverses.
constexpr real8 Small = 1.0e-6;

using Mat = std::vector<real8>;

// R (M x N) = A (M x K) B (K x N), with empty dimensions allowed.
void mul(long M, long K, long N, const real8* A, const real8* B, real8* R) {
  if (M == 0 || N == 0) return;
  if (K == 0) {
    std::fill(R, R + M * N, 0.0);
    return;
  }
  matmpy(static_cast<int4>(M), static_cast<int4>(K), static_cast<int4>(N), A, B, R);
}

// A^T of the M x N matrix A.
Mat tr(long M, long N, const real8* A) {
  Mat t(N * M);
  for (long j = 0; j < N; ++j)
    for (long i = 0; i < M; ++i) t[j + N * i] = A[i + M * j];
  return t;
}

// Eigenvalues (ascending) and eigenvectors of the symmetric N x N matrix A.
void eig(long N, const real8* A, real8* V, real8* E) {
  if (N == 0) return;
  Mat p(N * (N + 1) / 2);
  linear(A, p.data(), static_cast<int4>(N), static_cast<int4>(N));
  diagd(p.data(), V, E, static_cast<int4>(N), nullptr, nullptr, static_cast<int4>(N), 0);
}

// The generalised inverse sum u u^T / l over the eigenpairs with |l| >= Small.
Mat ginv(long N, const real8* V, const real8* E) {
  Mat r(N * N, 0.0);
  for (long k = 0; k < N; ++k) {
    if (std::fabs(E[k]) < Small) continue;
    const real8* u = V + N * k;
    for (long j = 0; j < N; ++j)
      for (long i = 0; i < N; ++i) r[i + N * j] += u[i] * u[j] / E[k];
  }
  return r;
}

// The Z-matrix, as its error message shows it: cards with references and
// values in angstrom and degrees.
void zprint(const ZMatRec& Z) {
  const real8 a0 = PhyCon(1) > 0.0 ? PhyCon(1) : 0.529177210903, deg = 45.0 / std::atan(1.0);
  for (int n = 1; n <= Z.NZ; ++n) {
    std::printf(" %4d %-2s", n, std::string(elsym(Z.IAnZ[n - 1])).c_str());
    if (Z.IZ(n, 1) <= 0) {
      std::printf(" %12.6f %12.6f %12.6f\n", Z.BL[n - 1] * a0, Z.Alpha[n - 1] * a0, Z.Beta[n - 1] * a0);
      continue;
    }
    if (n >= 2) std::printf(" %4d %10.6f", Z.IZ(n, 1), Z.BL[n - 1] * a0);
    if (n >= 3) std::printf(" %4d %10.4f", Z.IZ(n, 2), Z.Alpha[n - 1] * deg);
    if (n >= 4) std::printf(" %4d %10.4f %2d", Z.IZ(n, 3), Z.Beta[n - 1] * deg, Z.IZ(n, 4));
    std::printf("\n");
  }
}

// The kept copies live in an anonymous mapping of their own: its pages
// are zero and come in as they are first touched, so that of the 3 MB the
// records span only the pages the used part lies on are faulted in.  A
// value-initialised buffer, or calloc from the heap (which clears what it
// does not take fresh from the system), cleared all of them, some 500 to
// 700 pages at every pass.
template <class T>
struct Freer {
  void operator()(T* P) const { ::munmap(P, sizeof(T)); }
};
template <class T>
std::unique_ptr<T, Freer<T>> zeroed() {
  void* p = ::mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) mrverr("No memory for the kept Z-matrix records.");
  return std::unique_ptr<T, Freer<T>>(static_cast<T*>(p));
}
std::unique_ptr<ZMatRec, Freer<ZMatRec>> ZBuf;
std::unique_ptr<ZSubstRec, Freer<ZSubstRec>> SBuf;
int Scopes = 0;           // ZScopes alive
bool Held = false;        // the buffers hold the stored records (inside a scope)
bool Pend = false;        // values set by setzv not yet put into SBuf
std::vector<real8> PVal;  // those values
ZUsed Used;              // what the last read filled of the buffers

}  // namespace

ZRec rdzmat() {
  if (!ZBuf) ZBuf = zeroed<ZMatRec>();
  if (!SBuf) SBuf = zeroed<ZSubstRec>();
  if (!Held) {
    clzrec(*ZBuf, *SBuf, Used);
    Used = rdzrec(*ZBuf, *SBuf);
    Held = Scopes > 0;
    Pend = false;
  } else if (Pend) {
    std::copy(PVal.begin(), PVal.end(), SBuf->ZVals);
    Pend = false;
  }
  subvar(ZBuf->NZ, ZBuf->LBl, ZBuf->LAlpha, ZBuf->LBeta, ZBuf->NVar, SBuf->ZVals, ZBuf->BL, ZBuf->Alpha, ZBuf->Beta);
  return {ZBuf.get(), SBuf.get()};
}

ZScope::ZScope() { ++Scopes; }

ZScope::~ZScope() {
  if (--Scopes == 0) Held = Pend = false;
}

void setzv(const real8* X, int NVar) {
  // X may be the copy's own values (SBuf->ZVals): taken before udzsub.
  if (Held) PVal.assign(X, X + std::max(NVar, 0));
  udzsub(X, NVar);
  if (Held) Pend = true;
}

int zrestore() {
  Held = Pend = false;
  return chkpnt(1);
}

int rfrmb1(const ZMatRec& Z, int NVar, const RxMem& M, bool UseMass, int MKind, real8* Mass) {
  const long nz = Z.NZ, n3 = 3 * nz;
  const std::vector<ZVal> list = zlist(Z.NZ, &Z.IZv[0][0], MaxZ);
  const long nl = static_cast<long>(list.size());
  const long nq = std::max({nl, static_cast<long>(NVar), 1L});

  // Cartesian coordinates of all centres and of the real atoms.
  real8* cz = M.r(M.L.CZCrd);
  real8* cr = M.r(M.L.CAtCrd);
  std::vector<int4> ian(std::max(nz, 1L));
  int nall = 0, nat = 0;
  if (ztoc(Z.NZ, Z.IAnZ, &Z.IZv[0][0], MaxZ, Z.BL, Z.Alpha, Z.Beta, true, nall, ian.data(), cz)) {
    std::printf(" Conversion from Z-matrix to cartesian coordinates failed:\n");
    zprint(Z);
    lnk1e(0);
  }
  std::vector<char> real(nz);
  long nx = 0;
  for (long p = 0; p < nz; ++p) {
    real[p] = Z.IAnZ[p] > 0;
    if (real[p]) {
      for (int s = 0; s < 3; ++s) cr[3 * nat + s] = cz[3 * p + s];
      ++nat;
    }
  }
  nx = 3L * nat;

  // The compact B of the listed values, the links and the counts.
  int4* ib = M.i(M.L.IB);
  real8* bc = M.r(M.L.BComp);
  formb1(Z.NZ, &Z.IZv[0][0], MaxZ, cz, static_cast<int>(nq), ib, bc);
  int4* ip = M.i(M.L.IP);
  real8* xp = M.r(M.L.XP);
  std::fill(xp, xp + NVar, 0.0);
  for (long a = 0; a < nq; ++a) {
    ip[a] = 0;
    if (a >= nl) continue;
    const ZVal& v = list[a];
    const int4 link = v.kind == 0 ? Z.LBl[v.card - 1] : v.kind == 1 ? Z.LAlpha[v.card - 1] : Z.LBeta[v.card - 1];
    if (std::abs(link) > NVar)
      mrverr("Z-matrix card " + std::to_string(v.card) + " names variable " + std::to_string(std::abs(link)) +
             " of only " + std::to_string(NVar) + ".");
    ip[a] = link;
    if (link != 0) xp[std::abs(link) - 1] += 1.0;
  }
  std::vector<real8> m(NVar);  // m_v, values of each variable
  for (int v = 0; v < NVar; ++v) {
    if (xp[v] == 0.0) mrverr("Variable " + std::to_string(v + 1) + " is used by no value of the Z-matrix.");
    m[v] = xp[v];
    xp[v] = 1.0 / std::sqrt(xp[v]);
  }
  auto sgn = [&](long a) { return ip[a] > 0 ? 1.0 : -1.0; };

  // B of the listed values over all centres.
  Mat ball(nq * n3, 0.0);
  for (long a = 0; a < nq; ++a)
    for (int j = 0; j < 4; ++j)
      if (const int p = ib[4 * a + j]; p > 0)
        for (int s = 0; s < 3; ++s) ball[a + nq * (3 * (p - 1) + s)] += bc[12 * a + 3 * j + s];

  real8* xm = M.r(M.L.XM);
  std::fill(xm, xm + 2 * n3, 0.0);
  long nv, ncol;  // rows and columns of the B of steps 7 to 9
  Mat b;          // that B (nv x ncol)
  if (UseMass) {
    if (MKind == 1) std::fill(Mass, Mass + nz, 1.0);
    long k = 0;
    for (long p = 0; p < nz; ++p) {
      if (!real[p]) continue;
      if (!(Mass[p] > 0.0))
        mrverr("Z-matrix card " + std::to_string(p + 1) + ": no mass for the atom (" + std::to_string(Mass[p]) + ").");
      for (int s = 0; s < 3; ++s) xm[k++] = 1.0 / Mass[p];
    }
    // The projector P off the directions of the variables.
    Mat pm(nq * nq, 0.0);
    for (long a = 0; a < nq; ++a) pm[a + nq * a] = 1.0;
    for (long a = 0; a < nq; ++a)
      for (long c = 0; c < nq; ++c)
        if (ip[a] != 0 && std::abs(ip[a]) == std::abs(ip[c]))
          pm[a + nq * c] -= sgn(a) * sgn(c) / m[std::abs(ip[a]) - 1];
    // The dummy centres follow the real atoms: K = B_D M+ B_D^T P.
    std::vector<long> dcol;
    for (long p = 0; p < nz; ++p)
      if (!real[p])
        for (int s = 0; s < 3; ++s) dcol.push_back(3 * p + s);
    const long nd3 = static_cast<long>(dcol.size());
    Mat ik(nq * nq, 0.0);  // I - K
    for (long a = 0; a < nq; ++a) ik[a + nq * a] = 1.0;
    if (nd3 > 0) {
      Mat bd(nq * nd3), pbd(nq * nd3), mm(nd3 * nd3), w(nd3 * nd3), mu(nd3);
      for (long j = 0; j < nd3; ++j)
        for (long a = 0; a < nq; ++a) bd[a + nq * j] = ball[a + nq * dcol[j]];
      mul(nq, nq, nd3, pm.data(), bd.data(), pbd.data());
      const Mat bdt = tr(nq, nd3, bd.data());
      mul(nd3, nq, nd3, bdt.data(), pbd.data(), mm.data());
      for (long j = 0; j < nd3; ++j)  // symmetric up to rounding
        for (long i = 0; i < j; ++i) mm[i + nd3 * j] = mm[j + nd3 * i] = 0.5 * (mm[i + nd3 * j] + mm[j + nd3 * i]);
      eig(nd3, mm.data(), w.data(), mu.data());
      const Mat mp = ginv(nd3, w.data(), mu.data());
      Mat bdm(nq * nd3), kk(nq * nq);
      mul(nq, nd3, nd3, bd.data(), mp.data(), bdm.data());
      const Mat pbdt = tr(nq, nd3, pbd.data());
      mul(nq, nd3, nq, bdm.data(), pbdt.data(), kk.data());
      for (long i = 0; i < nq * nq; ++i) ik[i] -= kk[i];
    }
    // B = W (I - K) B_all, W(v, a) = s_a / m_v, on the real atoms' columns.
    Mat wm(static_cast<long>(NVar) * nq, 0.0);
    for (long a = 0; a < nq; ++a)
      if (ip[a] != 0) wm[(std::abs(ip[a]) - 1) + NVar * a] = sgn(a) / m[std::abs(ip[a]) - 1];
    Mat wik(NVar * nq), bv(NVar * n3);
    mul(NVar, nq, nq, wm.data(), ik.data(), wik.data());
    mul(NVar, nq, n3, wik.data(), ball.data(), bv.data());
    nv = NVar;
    ncol = nx;
    b.assign(nv * ncol, 0.0);
    long q = 0;
    for (long p = 0; p < nz; ++p)
      if (real[p])
        for (int s = 0; s < 3; ++s, ++q)
          for (long v = 0; v < nv; ++v) b[v + nv * q] = bv[v + nv * (3 * p + s)];
  } else {
    // The frame mask: the coordinates the Z-matrix frame fixes weigh 0.
    for (long k = 0; k < n3; ++k) xm[k] = 1.0;
    for (long k : {0, 1, 2, 3, 4, 7})
      if (k < n3) xm[k] = 0.0;
    nv = nq;
    ncol = n3;
    b = ball;
  }

  // G = B diag(XM) B^T, its eigen-decomposition and generalised inverse,
  // and the inverse of B, diag(XM) B^T G+.
  Mat bx(nv * ncol), bxt, g(nv * nv);
  for (long q = 0; q < ncol; ++q)
    for (long v = 0; v < nv; ++v) bx[v + nv * q] = b[v + nv * q] * xm[q];
  const Mat bt = tr(nv, ncol, b.data());
  mul(nv, ncol, nv, bx.data(), bt.data(), g.data());
  for (long j = 0; j < nv; ++j)
    for (long i = 0; i < j; ++i) g[j + nv * i] = g[i + nv * j];  // the lower triangle mirrored
  real8* gv = M.r(M.L.GEVec);
  real8* ge = M.r(M.L.GEVal);
  eig(nv, g.data(), gv, ge);
  const Mat gp = ginv(nv, gv, ge);
  bxt = tr(nv, ncol, bx.data());
  Mat bi(ncol * nv);
  mul(ncol, nv, nv, bxt.data(), gp.data(), bi.data());
  std::copy(g.begin(), g.end(), M.r(M.L.GIntQ));

  real8* bo = M.r(M.L.BFull);
  real8* bio = M.r(M.L.BInv);
  if (UseMass) {
    std::copy(b.begin(), b.end(), bo);
    std::copy(bi.begin(), bi.end(), bio);
  } else {
    // The variables gathered from their values, on the real atoms' columns.
    std::fill(bo, bo + static_cast<long>(NVar) * nx, 0.0);
    std::fill(bio, bio + nx * NVar, 0.0);
    long iq = 0;
    for (long p = 0; p < nz; ++p) {
      if (!real[p]) continue;
      for (int s = 0; s < 3; ++s, ++iq) {
        const long q = 3 * p + s;
        for (long a = 0; a < nq; ++a) {
          if (ip[a] == 0) continue;
          const long v = std::abs(ip[a]) - 1;
          bo[v + NVar * iq] += sgn(a) * ball[a + nq * q] / m[v];
          bio[iq + nx * v] += sgn(a) * bi[q + ncol * a];
        }
      }
    }
  }
  return static_cast<int>(nx);
}

void mwgmat(int NVar, const RxMem& M, const real8* F, int MKind, real8* Mass) {
  const ZRec z = rdzmat();
  const long n = NVar, nc = M.S.NC;
  std::fill(M.r(M.L.XM), M.r(M.L.XM) + 2 * nc, 0.0);
  std::fill(M.r(M.L.GEVal), M.r(M.L.GEVal) + nc * nc, 0.0);
  rfrmb1(*z.Z, NVar, M, MKind != 2, MKind, Mass);

  real8* gsq = M.r(M.L.GSq);
  real8* ev = M.r(M.L.MEVec);
  real8* el = M.r(M.L.MEVal);
  if (MKind == 2) {
    std::fill(gsq, gsq + n * n, 0.0);
    std::fill(ev, ev + n * n, 0.0);
    for (long k = 0; k < n; ++k) {
      gsq[k + n * k] = 1.0;
      ev[k + n * k] = 1.0;
      el[k] = 1.0;
    }
    linear(gsq, M.r(M.L.UPk), static_cast<int4>(n), static_cast<int4>(n));
  } else {
    std::copy(M.r(M.L.GIntQ), M.r(M.L.GIntQ) + n * n, gsq);
    std::copy(M.r(M.L.GEVec), M.r(M.L.GEVec) + n * n, ev);
    std::copy(M.r(M.L.GEVal), M.r(M.L.GEVal) + n, el);
  }
  linear(gsq, M.r(M.L.GPk), static_cast<int4>(n), static_cast<int4>(n));

  const MwMet w = mwmet(n, gsq, ev, el, F);
  std::copy(w.GH.begin(), w.GH.end(), M.r(M.L.GHalf));
  std::copy(w.GMH.begin(), w.GMH.end(), M.r(M.L.GMHalf));
  real8* sq = M.r(M.L.SqLam);
  std::fill(sq, sq + n * n, 0.0);
  for (long k = 0; k < n; ++k) sq[k + n * k] = std::sqrt(el[k]);
  mul(n, n, n, F, w.GH.data(), M.r(M.L.FGHalf));
  std::copy(w.GFG.begin(), w.GFG.end(), M.r(M.L.GFG));
  linear(M.r(M.L.GFG), M.r(M.L.HPk), static_cast<int4>(n), static_cast<int4>(n));
  std::copy(w.E.begin(), w.E.end(), ev);
  std::copy(w.h.begin(), w.h.end(), el);
  std::copy(w.Q.begin(), w.Q.end(), M.r(M.L.GUMod));
}

MwMet mwmet(long n, const real8* G, const real8* Gv, const real8* Gl, const real8* F) {
  MwMet w;
  w.n = n;
  w.G.assign(G, G + n * n);
  // G^1/2 and G^-1/2 from the eigenpairs of G.
  const real8 top = n > 0 ? std::fabs(Gl[n - 1]) : 0.0;
  for (long k = 0; k < n; ++k)
    if (!(Gl[k] > 1.0e-10 * top) || !(Gl[k] > 0.0)) {
      char line[160];
      std::snprintf(line, sizeof line,
                    "The G matrix of the Z-matrix variables has the eigenvalue %.3E: a variable (or a combination "
                    "of them) moves no atom.",
                    Gl[k]);
      mrverr(line);
    }
  w.GH.assign(n * n, 0.0);
  w.GMH.assign(n * n, 0.0);
  for (long k = 0; k < n; ++k) {
    const real8 s = std::sqrt(Gl[k]);
    const real8* u = Gv + n * k;
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) {
        w.GH[i + n * j] += s * u[i] * u[j];
        w.GMH[i + n * j] += u[i] * u[j] / s;
      }
  }
  // G^1/2 F G^1/2, its eigenpairs, and the modes as displacements.
  Mat fg(n * n);
  w.GFG.assign(n * n, 0.0);
  mul(n, n, n, F, w.GH.data(), fg.data());
  mul(n, n, n, w.GH.data(), fg.data(), w.GFG.data());
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < j; ++i)
      w.GFG[i + n * j] = w.GFG[j + n * i] = 0.5 * (w.GFG[i + n * j] + w.GFG[j + n * i]);
  w.E.assign(n * n, 0.0);
  w.h.assign(n, 0.0);
  w.Q.assign(n * n, 0.0);
  eig(n, w.GFG.data(), w.E.data(), w.h.data());
  mul(n, n, n, w.GH.data(), w.E.data(), w.Q.data());
  return w;
}

MwMet mwmet(long n, const real8* G, const real8* F) {
  Mat v(n * n), l(n);
  eig(n, G, v.data(), l.data());
  return mwmet(n, G, v.data(), l.data(), F);
}

}  // namespace mrv
