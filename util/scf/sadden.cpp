#include "util/scf/sadden.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/bpack.h"
#include "util/basis/purtab.h"
#include "util/fock/jk.h"
#include "util/fock/regraf.h"
#include "util/basis/ecp.h"
#include "util/ints/ecpint.h"
#include "util/ints/erican.h"
#include "util/ints/intst.h"
#include "util/linalg/linalg.h"
#include "util/rwf/recio.h"

namespace mrv {

namespace {

using Vec = std::vector<real8>;

// Cycles of an atomic SCF at most, and the largest change of an element of
// its density that counts as converged: the density is a start, which the
// molecule's SCF takes from there.
constexpr int4 MaxCyc = 200;
constexpr real8 DenThr = 1.0e-5;
// Overlap eigenvalues of the functions of one angular momentum below this
// leave a combination of them out of the atomic SCF.
constexpr real8 OvlThr = 1.0e-7;
// Cycles kept for the extrapolation.
constexpr std::size_t MaxExt = 8;
// The most reals of an atom's two-electron integrals kept in memory for its
// SCF (32 MB: up to 89 Cartesian components); a larger atom has its Fock
// matrices built directly in every cycle.
constexpr wlen MaxInt = wlen(1) << 22;

// Element (r, c) of a packed symmetric matrix (0-based).
inline real8& pk(real8* M, long r, long c) { return r >= c ? M[r * (r + 1) / 2 + c] : M[c * (c + 1) / 2 + r]; }

inline bool iscart(int l, int IPurD, int IPurF) { return l >= 2 && !shlpur(l, IPurD, IPurF); }

// Keeps /B/ and puts it back when it goes out of scope, error ends included.
// Only the part a basis fills is kept and put back (the shells 1..NShell and
// the primitives they reach, a few KB): the atom's basis in between is
// written within that part (its shells and primitives are some of the
// molecule's), so every other word of /B/ is never touched and stays as it
// was.  A copy of the whole record (2.96 MB) and its clearing for every kind
// of atom were most of link 401's page faults.
class BKeep {
 public:
  BKeep() { bpack(B, ib_, rb_); }
  ~BKeep() {
    bclear(B, B.NShell, bnprim(B));
    bput(ib_, rb_, B);
  }
  BKeep(const BKeep&) = delete;
  BKeep& operator=(const BKeep&) = delete;

 private:
  std::vector<int4> ib_;
  std::vector<real8> rb_;
};

// /B/ made of its own shells Shl (1-based), centred at the origin, its
// functions numbered for IPurD and IPurF: the shells and their primitives
// are taken out first, then the part of /B/ the molecule's basis filled is
// cleared and the atom's basis written from its start.
void atmbas(int IPurD, int IPurF, const std::vector<int4>& Shl) {
  struct Shl1 {
    int4 l;
    std::vector<real8> exx, cc, cn;
  };
  std::vector<Shl1> g;
  for (int4 s : Shl) {
    Shl1 h{B.ShellT(s), {}, {}, {}};
    for (int4 p = 1; p <= B.ShellN(s); ++p) {
      const int4 q = B.ShellA(s) + p - 1;
      h.exx.push_back(B.EXX(q));
      h.cc.push_back(B.CC(q));
      h.cn.push_back(B.CN(q));
    }
    g.push_back(std::move(h));
  }
  bclear(B, B.NShell, bnprim(B));
  int4 prim = 0, f = 0, f6 = 0;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const int4 k = static_cast<int4>(i) + 1, np = static_cast<int4>(g[i].exx.size()), l = g[i].l;
    for (int4 p = 1; p <= np; ++p) {
      B.EXX(prim + p) = g[i].exx[p - 1];
      B.CC(prim + p) = g[i].cc[p - 1];
      B.CN(prim + p) = g[i].cn[p - 1];
    }
    B.ShellA(k) = prim + 1;
    B.ShellN(k) = np;
    B.ShellC(k) = MaxPrm + prim + 1;
    B.ShellT(k) = l;
    B.JAn(k) = 1;
    B.AOS(k) = f + 1;
    B.AOS(MaxShl + k) = f6 + 1;
    B.MaxTyp = std::max(B.MaxTyp, l);
    prim += np;
    f += shlfun(l, IPurD, IPurF);
    f6 += (l + 1) * (l + 2) / 2;
  }
  B.NShell = static_cast<int4>(Shl.size());
}

// The angular momenta of the functions of a shell of type l: its own, and
// for a Cartesian d (f) shell also the s (p) functions r^2 times those of
// two lower.
std::vector<int> moms(int l, bool Cart) {
  if (Cart) return {l, l - 2};
  return {l};
}

// The functions of one angular momentum: a radial problem, every component
// alike.
struct Chan {
  int4 n = 0, k = 0;      // groups of 2l+1 functions; independent combinations of them
  int4 nel = 0;           // electrons
  std::vector<long> off;  // first function of each group in the atom's functions by momentum
  Vec s;                  // radial overlap (packed)
  Vec x;                  // n x k orthogonalising vectors of the radial overlap
};

// The radial matrix of momentum l (packed, order n) of the packed matrix M
// over the functions by momentum: each element averaged over the 2l+1
// components.
Vec radial(const Chan& C, int l, real8* M) {
  Vec r(ntri(C.n));
  for (int4 i = 0; i < C.n; ++i)
    for (int4 j = 0; j <= i; ++j) {
      real8 s = 0.0;
      for (int m = 0; m <= 2 * l; ++m) s += pk(M, C.off[i] + m, C.off[j] + m);
      r[ntri(i) + j] = s / (2 * l + 1);
    }
  return r;
}

// The radial density (n x n) of the orbitals of the radial Fock matrix F:
// the lowest filled in turn with 2(2l+1) of the electrons, the last with
// what is left, each spread evenly over the 2l+1 components.
Vec raddens(const Chan& C, int l, const Vec& F) {
  Vec fo(ntri(C.k)), u(wlen(C.k) * C.k), e(C.k), co(wlen(C.n) * C.k), d(wlen(C.n) * C.n, 0.0);
  vfvmul(0, 0, 0, 0, C.n, C.k, C.n, F.data(), C.x.data(), nullptr, fo.data(), nullptr);
  diagd(fo.data(), u.data(), e.data(), C.k, nullptr, nullptr, C.k, 0);
  matmpy(C.n, C.k, C.k, C.x.data(), u.data(), co.data());
  int4 left = C.nel;
  for (int4 o = 0; o < C.k && left > 0; ++o) {
    const int4 occ = std::min(left, 2 * (2 * l + 1));
    left -= occ;
    const real8 w = static_cast<real8>(occ) / (2 * l + 1);
    const real8* cv = co.data() + wlen(C.n) * o;
    for (int4 j = 0; j < C.n; ++j)
      for (int4 i = 0; i < C.n; ++i) d[wlen(j) * C.n + i] += w * cv[i] * cv[j];
  }
  return d;
}

// The extrapolation of the radial Fock matrices over the last cycles
// (Pulay's DIIS): the combination, its coefficients summing to one, whose
// error vectors X^T (F D S - S D F) X, all momenta together, sum to the
// smallest norm.  It is kept here, in memory, for the atom's few small
// matrices: the SCF's own (scfdis) works on the records of the link's SCF
// and keeps its subspace for the whole link.
struct Ext {
  std::vector<std::array<Vec, 4>> f;  // radial Fock matrices of each cycle kept
  std::vector<Vec> e;                 // their error vectors
};

void radext(const Chan* C, const std::array<Vec, 4>& D, std::array<Vec, 4>& F, Ext& X) {
  Vec err;
  for (int l = 0; l < 4; ++l) {
    const Chan& c = C[l];
    if (c.k == 0) continue;
    const wlen nn = wlen(c.n) * c.n;
    Vec fs(nn), ss(nn), fd(nn), fds(nn), g(wlen(c.n) * c.k), xt(wlen(c.k) * c.n), r(wlen(c.k) * c.k);
    square(F[l].data(), fs.data(), c.n, c.n, 0);
    square(c.s.data(), ss.data(), c.n, c.n, 0);
    matmpy(c.n, c.n, c.n, fs.data(), D[l].data(), fd.data());
    matmpy(c.n, c.n, c.n, fd.data(), ss.data(), fds.data());
    for (int4 j = 0; j < c.n; ++j)  // F D S - S D F = F D S - (F D S)^T
      for (int4 i = 0; i < c.n; ++i) fd[wlen(j) * c.n + i] = fds[wlen(j) * c.n + i] - fds[wlen(i) * c.n + j];
    matmpy(c.n, c.n, c.k, fd.data(), c.x.data(), g.data());
    for (int4 j = 0; j < c.k; ++j)
      for (int4 i = 0; i < c.n; ++i) xt[wlen(i) * c.k + j] = c.x[wlen(j) * c.n + i];
    matmpy(c.k, c.n, c.k, xt.data(), g.data(), r.data());
    err.insert(err.end(), r.begin(), r.end());
  }
  if (X.f.size() == MaxExt) {
    X.f.erase(X.f.begin());
    X.e.erase(X.e.begin());
  }
  X.f.push_back(F);
  X.e.push_back(err);
  const int4 m = static_cast<int4>(X.f.size());
  if (m < 2) return;

  // min c^T B c with sum c = 1: the bordered equations [B 1; 1 0] (c, -mu)
  // = (0, 1), B scaled to largest element 1, solved over the eigenvectors
  // of their matrix; directions of negligible eigenvalue (error vectors
  // that nearly repeat) are left out.
  Vec a(ntri(m + 1), 0.0);
  real8 bmax = 0.0;
  for (int4 i = 0; i < m; ++i)
    for (int4 j = 0; j <= i; ++j) {
      a[ntri(i) + j] = sprod(static_cast<int4>(err.size()), X.e[i].data(), X.e[j].data());
      bmax = std::max(bmax, std::fabs(a[ntri(i) + j]));
    }
  if (!(bmax > 0.0)) return;
  for (wlen q = 0; q < ntri(m); ++q) a[q] /= bmax;
  for (int4 j = 0; j < m; ++j) a[ntri(m) + j] = 1.0;
  Vec u(wlen(m + 1) * (m + 1)), ev(m + 1), cf(m, 0.0);
  diagd(a.data(), u.data(), ev.data(), m + 1, nullptr, nullptr, m + 1, 0);
  real8 emax = 0.0;
  for (real8 x : ev) emax = std::max(emax, std::fabs(x));
  for (int4 k = 0; k <= m; ++k) {
    if (std::fabs(ev[k]) <= 1.0e-12 * emax) continue;
    const real8 w = u[wlen(k) * (m + 1) + m] / ev[k];  // (v_k . rhs) / e_k, rhs = (0, ..., 0, 1)
    for (int4 i = 0; i < m; ++i) cf[i] += w * u[wlen(k) * (m + 1) + i];
  }
  for (int l = 0; l < 4; ++l) {
    if (C[l].k == 0) continue;
    std::fill(F[l].begin(), F[l].end(), 0.0);
    for (int4 i = 0; i < m; ++i)
      for (std::size_t q = 0; q < F[l].size(); ++q) F[l][q] += cf[i] * X.f[i][l][q];
  }
}

}  // namespace

std::array<int4, 4> atmcfg(int4 NEl) {
  static constexpr int order[] = {0, 0, 1, 0, 1, 0, 2, 1, 0, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1};
  // The neutral atoms whose ground configuration departs from the aufbau
  // order: electrons moved between momenta (s, p, d, f).
  struct Dev {
    int4 z, d[4];
  };
  static constexpr Dev dev[] = {
      {24, {-1, 0, 1, 0}}, {29, {-1, 0, 1, 0}}, {41, {-1, 0, 1, 0}}, {42, {-1, 0, 1, 0}}, {44, {-1, 0, 1, 0}},
      {45, {-1, 0, 1, 0}}, {46, {-2, 0, 2, 0}}, {47, {-1, 0, 1, 0}}, {57, {0, 0, 1, -1}}, {58, {0, 0, 1, -1}},
      {64, {0, 0, 1, -1}}, {78, {-1, 0, 1, 0}}, {79, {-1, 0, 1, 0}}, {89, {0, 0, 1, -1}}, {90, {0, 0, 2, -2}},
      {91, {0, 0, 1, -1}}, {92, {0, 0, 1, -1}}, {93, {0, 0, 1, -1}}, {96, {0, 0, 1, -1}}, {103, {0, 1, -1, 0}},
  };
  std::array<int4, 4> n{0, 0, 0, 0};
  int4 left = std::clamp(NEl, 0, 118);
  for (int l : order) {
    const int4 k = std::min(left, 2 * (2 * l + 1));
    n[l] += k;
    left -= k;
  }
  for (const Dev& d : dev)
    if (d.z == NEl)
      for (int l = 0; l < 4; ++l) n[l] += d.d[l];
  return n;
}

std::array<int4, 4> corecfg(int4 NCore) {
  std::array<int4, 4> n{0, 0, 0, 0};
  int4 left = std::max(NCore, 0);
  for (int sh = 1; left > 0; ++sh)
    for (int l = 0; l < std::min(sh, 4) && left > 0; ++l) {
      const int4 k = std::min(left, 2 * (2 * l + 1));
      n[l] += k;
      left -= k;
    }
  return n;
}

AtmDen atmscf(int IPurD, int IPurF, int4 NShl, const int4* Shl, real8 Z, int4 NEl, const AtmEcp* Ecp) {
  AtmDen a;
  std::vector<long> gof(NShl + 1, 0);  // first function of each shell given
  for (int4 k = 0; k < NShl; ++k) {
    const int l = B.ShellT(Shl[k]);
    if (l < 0 || l > MaxL) mrverr("Shell type " + std::to_string(l) + " in an atomic density; only s to g are handled.");
    gof[k + 1] = gof[k] + shlfun(l, IPurD, IPurF);
  }
  a.N = static_cast<int4>(gof[NShl]);
  a.P.assign(ntri(a.N), 0.0);

  // The electrons of each angular momentum, as far as its functions can
  // hold them; the rest to the momenta with room, s first.
  int4 ngr[4] = {0, 0, 0, 0}, nel[4] = {0, 0, 0, 0};
  // g shells stay out of the atom's problem: no ground-state atom occupies
  // a g function, and the s and d parts of a Cartesian g shell are left to
  // the atom's own s and d shells.
  for (int4 k = 0; k < NShl; ++k) {
    const int l = B.ShellT(Shl[k]);
    if (l > 3) continue;
    for (int g : moms(l, iscart(l, IPurD, IPurF))) ++ngr[g];
  }
  // With a core potential, the electrons of the atom's configuration less
  // those of the core.
  std::array<int4, 4> cfg = atmcfg(NEl);
  if (Ecp && Ecp->NCore > 0) {
    const std::array<int4, 4> all = atmcfg(NEl + Ecp->NCore), core = corecfg(Ecp->NCore);
    int4 left = NEl;
    for (int l = 0; l < 4; ++l) {
      cfg[l] = std::clamp(all[l] - core[l], 0, left);
      left -= cfg[l];
    }
    cfg[0] += left;
  }
  int4 over = 0;
  for (int l = 0; l < 4; ++l) {
    nel[l] = std::min(cfg[l], 2 * (2 * l + 1) * ngr[l]);
    over += cfg[l] - nel[l];
  }
  for (int l = 0; l < 4 && over > 0; ++l) {
    const int4 k = std::min(over, 2 * (2 * l + 1) * ngr[l] - nel[l]);
    nel[l] += k;
    over -= k;
  }

  // The shells with functions of an occupied momentum.
  std::vector<int4> use, iuse;  // shells of /B/; their places among those given
  for (int4 k = 0; k < NShl; ++k) {
    const int l = B.ShellT(Shl[k]);
    bool occ = false;
    if (l <= 3)
      for (int g : moms(l, iscart(l, IPurD, IPurF))) occ = occ || nel[g] > 0;
    if (occ) {
      use.push_back(Shl[k]);
      iuse.push_back(k);
    }
  }
  if (use.empty()) {
    a.Conv = true;
    return a;
  }

  BKeep keep;
  atmbas(IPurD, IPurF, use);
  const int4 n = nbasb(IPurD, IPurF);
  const wlen ntt = ntri(n);
  Vec s(ntt), t(ntt), v(ntt), h(ntt);
  intst(IPurD, IPurF, s.data(), t.data());
  const real8 xyz[3] = {0.0, 0.0, 0.0};
  intv(IPurD, IPurF, 1, &Z, xyz, v.data());
  for (wlen q = 0; q < ntt; ++q) h[q] = t[q] - v[q];
  if (Ecp) {
    ecpint(IPurD, IPurF, {*Ecp}, xyz, v.data());
    for (wlen q = 0; q < ntt; ++q) h[q] += v[q];
  }

  // U (n x na): the atom's functions by angular momentum, each normalised,
  // over its functions as used; the groups of 2l+1 of each momentum.
  Vec u;
  Chan ch[4];
  const real8 r5 = std::sqrt(0.2);
  for (int4 k = 1; k <= B.NShell; ++k) {
    const int l = B.ShellT(k);
    const bool cart = iscart(l, IPurD, IPurF);
    const long o = B.AOS(k) - 1;
    const int nf = shlfun(l, IPurD, IPurF);
    auto col = [&]() -> real8* {
      u.resize(u.size() + n, 0.0);
      return u.data() + u.size() - n;
    };
    for (int g : moms(l, cart)) {
      ch[g].off.push_back(static_cast<long>(u.size() / n));
      for (int m = 0; m <= 2 * g; ++m) {
        real8* c = col();
        if (!cart) {
          c[o + m] = 1.0;
        } else if (g == l) {  // the pure functions over the Cartesian components
          for (int q = 0; q < nf; ++q) c[o + q] = purtab(l)[q + nf * m];
        } else if (l == 2) {  // x^2 + y^2 + z^2
          c[o] = c[o + 1] = c[o + 2] = 1.0;
        } else {  // x r^2, y r^2, z r^2 over xxx, yyy, zzz, xyy, xxy, xxz, xzz, yzz, yyz, xyz
          static constexpr int cmp[3][3] = {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}};
          c[o + cmp[m][0]] = 1.0;
          c[o + cmp[m][1]] = c[o + cmp[m][2]] = r5;
        }
      }
    }
  }
  const int4 na = static_cast<int4>(u.size() / n);
  {
    Vec sa(ntri(na));
    vfvmul(0, 0, 0, 0, n, na, n, s.data(), u.data(), nullptr, sa.data(), nullptr);
    for (int4 j = 0; j < na; ++j)
      for (int4 i = 0; i < n; ++i) u[wlen(j) * n + i] /= std::sqrt(sa[ntri(j) + j]);
  }
  Vec sa(ntri(na)), ha(ntri(na)), fa(ntri(na));
  vfvmul(0, 0, 0, 0, n, na, n, s.data(), u.data(), nullptr, sa.data(), nullptr);
  vfvmul(0, 0, 0, 0, n, na, n, h.data(), u.data(), nullptr, ha.data(), nullptr);
  Vec ut(wlen(na) * n);
  for (int4 j = 0; j < na; ++j)
    for (int4 i = 0; i < n; ++i) ut[wlen(i) * na + j] = u[wlen(j) * n + i];

  // The radial problems; the electrons of a momentum cut to what its
  // independent combinations hold.
  std::array<Vec, 4> d, fr;
  for (int l = 0; l < 4; ++l) {
    Chan& c = ch[l];
    c.n = static_cast<int4>(c.off.size());
    d[l].assign(wlen(c.n) * c.n, 0.0);
    if (c.n == 0 || nel[l] == 0) continue;
    c.s = radial(c, l, sa.data());
    c.x.resize(wlen(c.n) * c.n);
    c.k = formv(c.n, c.n, OvlThr, c.s.data(), c.x.data());
    c.nel = std::min(nel[l], 2 * (2 * l + 1) * c.k);
    a.NEl += c.nel;
    fr[l] = radial(c, l, ha.data());
  }

  // The two-electron integrals of the atom, once, when they fit: each
  // cycle's Fock matrix then costs little beside them.
  const int4 n6 = getnb6();
  const wlen nr = ntri(ntri(n6));
  Vec r1;
  if (nr <= MaxInt) {
    r1.resize(nr);
    erican(IPurD, IPurF, 0.0, r1.data());
    regraf(-2, 1, n6, r1.data(), nullptr);
  }

  // Roothaan cycles from the core Hamiltonian, each momentum's Fock matrix
  // extrapolated (radext) before its lowest orbitals are filled.
  Ext ext;
  Vec pa(wlen(na) * na), w(wlen(n) * na), psq(wlen(n) * n), p(ntt), f(ntt), j(ntt), kx(ntt), hf(ntt);
  for (int4 cyc = 1; cyc <= MaxCyc; ++cyc) {
    real8 change = 0.0;
    for (int l = 0; l < 4; ++l) {
      if (ch[l].k == 0) continue;
      const Vec dn = raddens(ch[l], l, fr[l]);
      for (std::size_t q = 0; q < dn.size(); ++q) change = std::max(change, std::fabs(dn[q] - d[l][q]));
      d[l] = dn;
    }
    // P = U Pa U^T, Pa the density over the functions by momentum.
    std::fill(pa.begin(), pa.end(), 0.0);
    for (int l = 0; l < 4; ++l) {
      const Chan& c = ch[l];
      if (c.k == 0) continue;
      for (int4 jj = 0; jj < c.n; ++jj)
        for (int4 ii = 0; ii < c.n; ++ii)
          for (int m = 0; m <= 2 * l; ++m) pa[wlen(c.off[jj] + m) * na + c.off[ii] + m] = d[l][wlen(jj) * c.n + ii];
    }
    matmpy(n, na, na, u.data(), pa.data(), w.data());
    matmpy(n, na, n, w.data(), ut.data(), psq.data());
    linear(psq.data(), p.data(), n, n);
    a.Cycles = cyc;
    if (cyc > 1 && change < DenThr) {
      a.Conv = true;
      break;
    }
    JkReq q;
    q.IPurD = IPurD;
    q.IPurF = IPurF;
    if (!r1.empty()) {  // 2 J(P/2) - K(P/2), the Fock form of the in-memory forms
      for (wlen e = 0; e < ntt; ++e) kx[e] = 0.5 * p[e];
      q.Form = JkForm::Fock;
      q.N = n;
      q.PA = kx.data();
      q.Way = JkWay::InMem;
      q.R1 = r1.data();
      jkserve(q, j.data(), nullptr);
    } else {
      q.P = p.data();
      q.Herm = JkSym;
      q.Packed = true;
      jkserve(q, j.data(), kx.data());
      for (wlen e = 0; e < ntt; ++e) j[e] -= 0.5 * kx[e];
    }
    for (wlen q = 0; q < ntt; ++q) {
      f[q] = h[q] + j[q];
      hf[q] = h[q] + f[q];
    }
    a.E = 0.5 * scftrc(p.data(), hf.data(), n, 1);
    vfvmul(0, 0, 0, 0, n, na, n, f.data(), u.data(), nullptr, fa.data(), nullptr);
    for (int l = 0; l < 4; ++l)
      if (ch[l].k > 0) fr[l] = radial(ch[l], l, fa.data());
    radext(ch, d, fr, ext);
  }

  // The density over the shells given.
  for (std::size_t k1 = 0; k1 < use.size(); ++k1)
    for (std::size_t k2 = 0; k2 <= k1; ++k2) {
      const int4 s1 = static_cast<int4>(k1) + 1, s2 = static_cast<int4>(k2) + 1;
      const int n1 = shlfun(B.ShellT(s1), IPurD, IPurF), n2 = shlfun(B.ShellT(s2), IPurD, IPurF);
      for (int c1 = 0; c1 < n1; ++c1)
        for (int c2 = 0; c2 < n2; ++c2) {
          const long r = gof[iuse[k1]] + c1, c = gof[iuse[k2]] + c2;
          if (r >= c) a.P[ntri(r) + c] = pk(p.data(), B.AOS(s1) - 1 + c1, B.AOS(s2) - 1 + c2);
        }
    }
  return a;
}

std::vector<SadAtm> sadden(int IPurD, int IPurF, int4 N, real8* P) {
  if (N != nbasb(IPurD, IPurF))
    mrverr("sadden: " + std::to_string(N) + " basis functions asked for, the basis has " +
           std::to_string(nbasb(IPurD, IPurF)) + ".");
  std::fill(P, P + ntri(N), 0.0);
  std::vector<std::vector<int4>> shl(Mol.NAtoms);
  for (int4 s = 1; s <= B.NShell; ++s)
    if (B.JAn(s) >= 1 && B.JAn(s) <= Mol.NAtoms) shl[B.JAn(s) - 1].push_back(s);

  // Two atoms of one kind: the same charge and the same shells.
  auto same = [](const std::vector<int4>& x, const std::vector<int4>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k) {
      const int4 s = x[k], t = y[k];
      if (B.ShellT(s) != B.ShellT(t) || B.ShellN(s) != B.ShellN(t)) return false;
      for (int4 p = 0; p < B.ShellN(s); ++p)
        if (B.EXX(B.ShellA(s) + p) != B.EXX(B.ShellA(t) + p) || B.CC(B.ShellA(s) + p) != B.CC(B.ShellA(t) + p))
          return false;
    }
    return true;
  };

  // The core potentials of the basis step (file 512), each atom's at the
  // centre of its own problem.
  std::vector<AtmEcp> ecp(Mol.NAtoms);
  for (AtmEcp& u : ecprd()) ecp[u.Atom - 1] = std::move(u);

  std::vector<SadAtm> kinds;
  for (int4 a = 0; a < Mol.NAtoms; ++a) {
    const std::vector<int4>& sh = shl[a];
    const long nel = std::lround(Mol.AtmChg[a]);
    if (sh.empty() || nel <= 0) continue;
    std::size_t kd = 0;
    while (kd < kinds.size() && !(Mol.AtmChg[kinds[kd].Atom - 1] == Mol.AtmChg[a] &&
                                  Mol.IAn[kinds[kd].Atom - 1] == Mol.IAn[a] && same(shl[kinds[kd].Atom - 1], sh)))
      ++kd;
    if (kd == kinds.size()) {
      SadAtm k;
      k.Atom = a + 1;
      k.IAn = Mol.IAn[a];
      const AtmEcp* u = ecp[a].Atom != 0 ? &ecp[a] : nullptr;
      k.Den = atmscf(IPurD, IPurF, static_cast<int4>(sh.size()), sh.data(), Mol.AtmChg[a],
                     static_cast<int4>(std::min(nel, 118L - (u ? u->NCore : 0))), u);
      kinds.push_back(std::move(k));
    }

    // The atom's block.
    const AtmDen& d = kinds[kd].Den;
    std::vector<long> first;  // the atom's functions shell by shell: first function in the molecule
    std::vector<int> nf;
    for (int4 s : sh) {
      first.push_back(B.AOS(s) - 1);
      nf.push_back(shlfun(B.ShellT(s), IPurD, IPurF));
    }
    long r0 = 0;
    for (std::size_t k1 = 0; k1 < sh.size(); r0 += nf[k1], ++k1) {
      long c0 = 0;
      for (std::size_t k2 = 0; k2 <= k1; c0 += nf[k2], ++k2)
        for (int c1 = 0; c1 < nf[k1]; ++c1)
          for (int c2 = 0; c2 < nf[k2]; ++c2) {
            const long r = r0 + c1, c = c0 + c2;
            if (r >= c) pk(P, first[k1] + c1, first[k2] + c2) = d.P[ntri(r) + c];
          }
    }
  }
  return kinds;
}

}  // namespace mrv
