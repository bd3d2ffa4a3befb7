#include "util/scf/orbsym.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/linalg/linalg.h"
#include "morvane/recnums.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/symm/symm.h"
#include "util/symm/symrec.h"

namespace mrv {

namespace {

using Vec = std::vector<real8>;

// Atoms (and shell centres) are images of each other within this (bohr).
constexpr real8 PosTol = 1.0e-3;
// Orbitals whose energies differ by less than this (hartree) may form one
// degenerate set.
constexpr real8 DegTol = 1.0e-4;
// A set of d orbitals is carried into itself when the squared norm of its
// images' projection on it is at least d (1 - InvTol).
constexpr real8 InvTol = 1.0e-6;
// The most orbitals of one set (the H representations of Ih).
constexpr int MaxSet = 5;
// Stride of the shell types in OrbSym::TL (s to g).
constexpr int NTyp = 5;

std::string trim(const char* S, int N) {
  std::string s(S, static_cast<std::size_t>(N));
  const auto e = s.find_last_not_of(" \0", std::string::npos, 2);
  s.erase(e == std::string::npos ? 0 : e + 1);
  const auto z = s.find('\0');
  if (z != std::string::npos) s.erase(z);
  return s;
}

real8 rot(const OrbSym& O, int K, int I, int J) { return O.Rot[9 * static_cast<std::size_t>(K) + 3 * J + I]; }

// The image of point X under operation K.
void image(const OrbSym& O, int K, const real8* X, real8* Y) {
  for (int i = 0; i < 3; ++i) {
    Y[i] = O.Cen[i];
    for (int j = 0; j < 3; ++j) Y[i] += rot(O, K, i, j) * (X[j] - O.Cen[j]);
  }
}

// Every operation of S carries each atom of /Mol/ onto an atom of the same
// element.
bool holds(const SymRes& S) {
  for (int k = 0; k < S.NOp; ++k)
    for (int i = 0; i < S.NAtoms; ++i) {
      const int j = S.eqv(i, k) - 1;
      if (j < 0 || j >= S.NAtoms || Mol.IAn[j] != Mol.IAn[i]) return false;
    }
  return symoff(S.NAtoms, S.NOp, S.Rot.data(), S.IEqv.data(), S.Cen, &Mol.C[0][0]) <= PosTol;
}

// The matrix (nf x nf, column by column) of the functions of a shell of type
// L under the rotation R (3 x 3, column by column): column b holds the
// function b of the shell carried by R, over the functions of the image
// shell.  A Cartesian component n x^a y^b z^c (n its cmpnrm) becomes the
// polynomial of (R^T y) it was of x, expanded over the components; a pure
// shell's functions are the Cartesian matrix between purtab's combinations.
Vec shltr(const real8* R, int L, int IPurD, int IPurF) {
  const int nc = (L + 1) * (L + 2) / 2, f0 = cmpfst(L);
  const int d = L + 1;
  auto at = [d](int a, int b, int c) { return (a * d + b) * d + c; };
  std::vector<int> idx(static_cast<std::size_t>(d * d * d), -1);
  for (int m = 0; m < nc; ++m) idx[at(ipowx(f0 + m), ipowy(f0 + m), ipowz(f0 + m))] = m;
  Vec tc(static_cast<std::size_t>(nc) * nc, 0.0);
  for (int m = 0; m < nc; ++m) {
    const int ex[3] = {ipowx(f0 + m), ipowy(f0 + m), ipowz(f0 + m)};
    Vec p(static_cast<std::size_t>(d * d * d), 0.0), q(p.size());
    p[at(0, 0, 0)] = 1.0;
    int deg = 0;
    for (int ax = 0; ax < 3; ++ax)
      for (int e = 0; e < ex[ax]; ++e) {
        // (R^T y)_ax = sum_j R(j, ax) y_j
        std::fill(q.begin(), q.end(), 0.0);
        for (int a = 0; a <= deg; ++a)
          for (int b = 0; a + b <= deg; ++b) {
            const int c = deg - a - b;
            const real8 v = p[at(a, b, c)];
            if (v == 0.0) continue;
            q[at(a + 1, b, c)] += v * R[3 * ax + 0];
            q[at(a, b + 1, c)] += v * R[3 * ax + 1];
            q[at(a, b, c + 1)] += v * R[3 * ax + 2];
          }
        std::swap(p, q);
        ++deg;
      }
    for (int a = 0; a <= L; ++a)
      for (int b = 0; a + b <= L; ++b) {
        const int c = L - a - b, n = idx[at(a, b, c)];
        tc[n + static_cast<std::size_t>(nc) * m] = p[at(a, b, c)] * cmpnrm(f0 + m) / cmpnrm(f0 + n);
      }
  }
  if (!shlpur(L, IPurD, IPurF)) return tc;
  const int np = 2 * L + 1;
  const Eigen::Map<const Eigen::MatrixXd> tp(purtab(L), nc, np);
  const Eigen::Map<const Eigen::MatrixXd> c(tc.data(), nc, nc);
  const Eigen::MatrixXd g = tp.transpose() * tp;
  const Eigen::MatrixXd t = g.ldlt().solve(tp.transpose() * c * tp);
  return Vec(t.data(), t.data() + static_cast<std::size_t>(np) * np);
}

}  // namespace

bool defsym(OrbSym& O) {
  O = OrbSym{};
  int4 sw26 = 0;
  ilsw(2, 26, sw26);
  const int n = Mol.NAtoms;
  if (sw26 != 0 || n <= 0) return false;
  SymRes s;
  bool have = false;
  SymRec r{};
  std::vector<int4> ieqv;
  if (rdsym(r, ieqv) && r.NAtoms == n) {
    if (r.NoSym != 0) return false;
    s.NAtoms = n;
    s.PGrp = trim(r.PGrp, SymLenT);
    s.Order = r.Order;
    s.NOp = r.NOp;
    s.Rot.assign(r.Rot, r.Rot + 9 * r.NOp);
    s.IEqv = ieqv;
    std::copy(r.Cen, r.Cen + 3, s.Cen);
    std::copy(r.Orient, r.Orient + 9, s.Orient);
    have = holds(s);
  }
  if (!have) {
    Vec zn(Mol.IAn, Mol.IAn + n);
    s = SymRes{};
    symm(n, Mol.ICharg, Mol.Multip, Mol.IAn, zn.data(), &Mol.C[0][0], 0.0, s);
    if (s.NoSym) return false;
  }
  if (s.NOp <= 1) return false;
  std::vector<int> cls;
  symtab(s, O.T, cls);
  if (O.T.Order <= 1) return false;
  O.Full = s.PGrp;
  std::copy(s.Cen, s.Cen + 3, O.Cen);
  O.Rep.assign(O.T.NCls, -1);
  O.NOp = 0;
  for (int k = 0; k < s.NOp; ++k) {
    if (cls[k] < 0) continue;
    O.Rot.insert(O.Rot.end(), s.Rot.begin() + 9 * k, s.Rot.begin() + 9 * k + 9);
    O.Cls.push_back(cls[k]);
    if (O.Rep[cls[k]] < 0) O.Rep[cls[k]] = O.NOp;
    ++O.NOp;
  }
  return true;
}

bool rdmap(OrbSym& O) {
  const int ns = B.NShell;
  if (ns <= 0 || B.MaxTyp >= NTyp) return false;
  int4 pd = 0, pf = 0;
  ilsw(2, 2, pd);
  ilsw(2, 16, pf);
  O.NShell = ns;
  O.NFun.assign(NTyp, 0);
  for (int l = 0; l < NTyp; ++l) O.NFun[l] = shlfun(l, pd, pf);
  O.NBasis = 0;
  for (int s = 1; s <= ns; ++s) O.NBasis += O.NFun[B.ShellT(s)];
  // The shells of each atom, in order.
  std::vector<std::vector<int>> sh(std::max(Mol.NAtoms, 1));
  for (int s = 1; s <= ns; ++s) {
    const int a = B.JAn(s) - 1;
    if (a < 0 || a >= static_cast<int>(sh.size())) return false;
    sh[a].push_back(s);
  }
  auto sameshl = [](int S1, int S2) {
    if (B.ShellT(S1) != B.ShellT(S2) || B.ShellN(S1) != B.ShellN(S2)) return false;
    for (int p = 0; p < B.ShellN(S1); ++p) {
      const int p1 = B.ShellA(S1) + p, p2 = B.ShellA(S2) + p;
      if (std::abs(B.EXX(p1) - B.EXX(p2)) > 1e-10 * std::abs(B.EXX(p1)) ||
          std::abs(B.CC(p1) - B.CC(p2)) > 1e-10 * (1.0 + std::abs(B.CC(p1))))
        return false;
    }
    return true;
  };
  O.ShlImg.assign(static_cast<std::size_t>(O.NOp) * ns, -1);
  O.TL.assign(static_cast<std::size_t>(O.NOp) * NTyp, Vec{});
  for (int k = 0; k < O.NOp; ++k) {
    for (std::size_t a = 0; a < sh.size(); ++a) {
      if (sh[a].empty()) continue;
      const int s1 = sh[a][0];
      const real8 x[3] = {B.ShellX(s1), B.ShellY(s1), B.ShellZ(s1)};
      real8 y[3];
      image(O, k, x, y);
      // The centre nearest the image, within PosTol: two atoms closer
      // together than that (H2 0.001 bohr apart) each lie within it of
      // the other's image, and the first of them found took the image of
      // both, so that the operation was no permutation of the functions.
      int b = -1;
      real8 best = PosTol;
      for (std::size_t c = 0; c < sh.size(); ++c) {
        if (sh[c].size() != sh[a].size()) continue;
        const int t = sh[c][0];
        const real8 d = std::max({std::abs(B.ShellX(t) - y[0]), std::abs(B.ShellY(t) - y[1]),
                                  std::abs(B.ShellZ(t) - y[2])});
        if (d <= best) {
          best = d;
          b = static_cast<int>(c);
        }
      }
      if (b < 0) return false;
      for (std::size_t i = 0; i < sh[a].size(); ++i) {
        if (!sameshl(sh[a][i], sh[b][i])) return false;
        O.ShlImg[static_cast<std::size_t>(k) * ns + sh[a][i] - 1] = sh[b][i] - 1;
      }
    }
    for (int l = 0; l <= B.MaxTyp; ++l) O.TL[static_cast<std::size_t>(k) * NTyp + l] = shltr(&O.Rot[9 * k], l, pd, pf);
  }
  return true;
}

void opvec(const OrbSym& O, int K, int NV, const real8* X, real8* Y) {
  const long n = O.NBasis;
  for (int s = 0; s < O.NShell; ++s) {
    const int l = B.ShellT(s + 1), nf = O.NFun[l];
    const int t = O.ShlImg[static_cast<std::size_t>(K) * O.NShell + s];
    const long src = B.AOS(s + 1) - 1, dst = B.AOS(t + 1) - 1;
    const real8* m = O.TL[static_cast<std::size_t>(K) * NTyp + l].data();
    for (int v = 0; v < NV; ++v) {
      const real8* x = X + v * n + src;
      real8* y = Y + v * n + dst;
      for (int a = 0; a < nf; ++a) {
        real8 z = 0.0;
        for (int b = 0; b < nf; ++b) z += m[a + nf * b] * x[b];
        y[a] = z;
      }
    }
  }
}

std::vector<real8> orbrep(const OrbSym& O, int NOrb, const real8* C, const real8* S) {
  const int n = O.NBasis;
  Vec sq(static_cast<std::size_t>(n) * n), y(static_cast<std::size_t>(n) * NOrb), z(y.size());
  square(S, sq.data(), n, n, 0);
  Vec d(static_cast<std::size_t>(O.T.NCls) * NOrb * NOrb);
  for (int c = 0; c < O.T.NCls; ++c) {
    opvec(O, O.Rep[c], NOrb, C, y.data());
    gemm('N', 'N', n, NOrb, n, 1.0, sq.data(), n, y.data(), n, 0.0, z.data(), n);
    gemm('T', 'N', NOrb, NOrb, n, 1.0, C, n, z.data(), n, 0.0, d.data() + static_cast<std::size_t>(c) * NOrb * NOrb,
         NOrb);
  }
  return d;
}

namespace {

// A run of consecutive orbitals that the operations carry into itself, and
// the multiplicity of each representation in it (empty when they are not
// whole numbers that make up the run: no set).
struct OrbSet {
  int P0 = 0, D = 1;
  std::vector<int> Mult;
};

// The orbitals in sets: from each orbital on, the shortest run (at most
// MaxSet orbitals, degenerate within DegTol) that the operations carry into
// itself; an orbital that starts none is a set of one without
// multiplicities.
std::vector<OrbSet> orbsets(const OrbSym& O, int M, const real8* C, const real8* E, const real8* S) {
  const int n = O.NBasis, nc = O.T.NCls;
  std::vector<OrbSet> sets;
  if (M <= 0) return sets;
  // The band |p - q| < MaxSet of C^T S R C for each class.
  constexpr int W = 2 * MaxSet - 1;
  Vec band(static_cast<std::size_t>(nc) * M * W, 0.0);
  {
    Vec sq(static_cast<std::size_t>(n) * n), y(static_cast<std::size_t>(n) * M), z(y.size());
    square(S, sq.data(), n, n, 0);
    for (int c = 0; c < nc; ++c) {
      opvec(O, O.Rep[c], M, C, y.data());
      gemm('N', 'N', n, M, n, 1.0, sq.data(), n, y.data(), n, 0.0, z.data(), n);
      for (int p = 0; p < M; ++p)
        for (int q = std::max(0, p - MaxSet + 1); q < std::min(M, p + MaxSet); ++q) {
          real8 v = 0.0;
          for (int i = 0; i < n; ++i)
            v += C[static_cast<std::size_t>(p) * n + i] * z[static_cast<std::size_t>(q) * n + i];
          band[(static_cast<std::size_t>(c) * M + p) * W + (q - p + MaxSet - 1)] = v;
        }
    }
  }
  auto dq = [&](int c, int p, int q) { return band[(static_cast<std::size_t>(c) * M + p) * W + (q - p + MaxSet - 1)]; };
  for (int p = 0; p < M;) {
    OrbSet set{p, 1, {}};
    for (int d = 1; d <= MaxSet && p + d <= M; ++d) {
      if (d > 1 && std::abs(E[p + d - 1] - E[p]) > DegTol) break;
      // Measured against the identity's (class 0) block, the orbitals'
      // own overlaps, so that their norms do not count.
      bool inv = true;
      std::vector<real8> chi(nc, 0.0);
      real8 f0 = 0.0;
      for (int c = 0; c < nc && inv; ++c) {
        real8 f = 0.0;
        for (int i = p; i < p + d; ++i) {
          chi[c] += dq(c, i, i);
          for (int j = p; j < p + d; ++j) f += dq(c, i, j) * dq(c, i, j);
        }
        if (c == 0) f0 = f;
        inv = f >= f0 * (1.0 - InvTol);
      }
      if (!inv || chi[0] <= 0.0) continue;
      for (int c = nc - 1; c >= 0; --c) chi[c] *= d / chi[0];
      set.D = d;
      const std::vector<real8> m = chtred(O.T, chi.data());
      std::vector<int> mult(O.T.NIrr, 0);
      int dim = 0;
      bool ok = true;
      for (int k = 0; k < O.T.NIrr; ++k) {
        const real8 r = std::round(m[k]);
        ok = ok && std::abs(m[k] - r) <= 0.05 && r >= 0;
        mult[k] = static_cast<int>(r);
        dim += mult[k] * O.T.Dim[k];
      }
      if (ok && dim == d) set.Mult = mult;
      break;
    }
    sets.push_back(set);
    p += set.D;
  }
  return sets;
}

}  // namespace

std::vector<int4> symasg(const OrbSym& O, int M, const real8* C, const real8* E, const real8* S) {
  std::vector<int4> lab(std::max(M, 0), 0);
  for (const OrbSet& s : orbsets(O, M, C, E, S)) {
    int k1 = -1, nk = 0;
    for (std::size_t k = 0; k < s.Mult.size(); ++k)
      if (s.Mult[k] > 0) k1 = static_cast<int>(k), ++nk;
    if (nk == 1)
      for (int i = s.P0; i < s.P0 + s.D; ++i) lab[i] = k1 + 1;
  }
  return lab;
}

namespace {

// Z := D_k A D_k^T (A symmetric, n x n square; W scratch of the same size),
// as D_k (D_k A)^T.
void dadt(const OrbSym& O, int K, const Vec& A, Vec& W, Vec& Z) {
  const int n = O.NBasis;
  opvec(O, K, n, A.data(), W.data());
  trspn2(n, W.data());
  opvec(O, K, n, W.data(), Z.data());
}

}  // namespace

bool pchek4(const OrbSym& O, const std::vector<const real8*>& P, real8 Thr) {
  const int n = O.NBasis;
  Vec sq(static_cast<std::size_t>(n) * n), y(sq.size()), w(sq.size());
  for (const real8* p : P) {
    square(p, sq.data(), n, n, 0);
    for (int c = 1; c < O.T.NCls; ++c) {
      dadt(O, O.Rep[c], sq, y, w);
      for (std::size_t i = 0; i < sq.size(); ++i)
        if (std::abs(w[i] - sq[i]) > Thr) return false;
    }
  }
  return true;
}

namespace {

// Z := D_k^T A D_k (A symmetric, n x n square; W scratch of the same size).
void dtad(const OrbSym& O, int K, const Vec& A, Vec& W, Vec& Z) {
  const long n = O.NBasis;
  const int* img = O.ShlImg.data() + static_cast<std::size_t>(K) * O.NShell;
  // Y = A D (n x n, column by column): column (t, b) of Y is the sum over
  // d of A's column (image of t, d) times D's element (d, b).
  auto right = [&](const Vec& X, Vec& Y) {
    for (int t = 0; t < O.NShell; ++t) {
      const int l = B.ShellT(t + 1), nf = O.NFun[l];
      const long c0 = B.AOS(t + 1) - 1, u0 = B.AOS(img[t] + 1) - 1;
      const real8* m = O.TL[static_cast<std::size_t>(K) * NTyp + l].data();
      for (int b = 0; b < nf; ++b) {
        real8* y = Y.data() + (c0 + b) * n;
        std::fill(y, y + n, 0.0);
        for (int d = 0; d < nf; ++d) {
          const real8 x = m[d + nf * b];
          if (x == 0.0) continue;
          const real8* a = X.data() + (u0 + d) * n;
          for (long i = 0; i < n; ++i) y[i] += x * a[i];
        }
      }
    }
  };
  // D^T A D as (D^T (A D)): A D, transposed (A is symmetric, so that is
  // D^T A), times D.
  right(A, W);
  trspn2(static_cast<int4>(n), W.data());
  right(W, Z);
}

// F (packed) := Fac times the symmetric part of Z (n x n square).
void packsym(long N, const Vec& Z, real8 Fac, real8* F) {
  long ij = 0;
  for (long i = 0; i < N; ++i)
    for (long j = 0; j <= i; ++j, ++ij) F[ij] = Fac * 0.5 * (Z[i + j * N] + Z[j + i * N]);
}

}  // namespace

void symfoc(const OrbSym& O, real8* F) {
  const long n = O.NBasis;
  const std::size_t nn = static_cast<std::size_t>(n) * n;
  Vec sq(nn), w(nn), z(nn), acc(nn, 0.0);
  square(F, sq.data(), static_cast<int4>(n), static_cast<int4>(n), 0);
  for (int k = 0; k < O.NOp; ++k) {
    dtad(O, k, sq, w, z);
    for (std::size_t i = 0; i < nn; ++i) acc[i] += z[i];
  }
  packsym(n, acc, 1.0 / O.NOp, F);
}

void symimg(const OrbSym& O, int K, bool Back, const real8* P, real8* Q) {
  const int n = O.NBasis;
  const std::size_t nn = static_cast<std::size_t>(n) * n;
  Vec sq(nn), w(nn), z(nn);
  square(P, sq.data(), n, n, 0);
  if (Back)
    dtad(O, K, sq, w, z);
  else
    dadt(O, K, sq, w, z);
  packsym(n, z, 1.0, Q);
}

void absymo(const OrbSym& O, int M, real8* C, const real8* E, const real8* S) {
  const int n = O.NBasis;
  const std::size_t nm = static_cast<std::size_t>(n) * M;
  const std::vector<OrbSet> sets = orbsets(O, M, C, E, S);
  // The projections of each set's orbitals on each representation it
  // holds: acc[a] (n x D) for the a-th pair of set and representation.
  struct Part {
    int Set, K;
    Vec Acc;
  };
  std::vector<Part> part;
  for (std::size_t q = 0; q < sets.size(); ++q)
    for (std::size_t k = 0; k < sets[q].Mult.size(); ++k)
      if (sets[q].Mult[k] > 0)
        part.push_back({static_cast<int>(q), static_cast<int>(k), Vec(static_cast<std::size_t>(n) * sets[q].D, 0.0)});
  Vec y(nm);
  for (int j = 0; j < O.NOp; ++j) {
    opvec(O, j, M, C, y.data());
    for (Part& a : part) {
      const OrbSet& st = sets[a.Set];
      const real8 f = O.T.chi(a.K, O.Cls[j]) * O.T.Dim[a.K] / (real8(O.T.Order) * O.T.Norm[a.K]);
      const real8* src = y.data() + static_cast<std::size_t>(st.P0) * n;
      for (std::size_t i = 0; i < a.Acc.size(); ++i) a.Acc[i] += f * src[i];
    }
  }
  Vec sq(static_cast<std::size_t>(n) * n);
  square(S, sq.data(), n, n, 0);
  for (std::size_t q = 0; q < sets.size(); ++q) {
    const OrbSet& st = sets[q];
    std::vector<const Part*> mine;
    for (const Part& a : part)
      if (a.Set == static_cast<int>(q)) mine.push_back(&a);
    if (mine.empty()) continue;
    real8* cq = C + static_cast<std::size_t>(st.P0) * n;
    if (mine.size() == 1) {
      std::copy(mine[0]->Acc.begin(), mine[0]->Acc.end(), cq);
      continue;
    }
    // A degenerate set of several representations: within it, the
    // orbitals of each representation (the eigenvectors of eigenvalue 1 of
    // the set's matrix of its projector).
    const int d = st.D;
    Vec out;
    for (const Part* a : mine) {
      Vec sb(static_cast<std::size_t>(n) * d), g(static_cast<std::size_t>(d) * d), w(d);
      gemm('N', 'N', n, d, n, 1.0, sq.data(), n, a->Acc.data(), n, 0.0, sb.data(), n);
      gemm('T', 'N', d, d, n, 1.0, cq, n, sb.data(), n, 0.0, g.data(), d);
      for (int i = 0; i < d; ++i)
        for (int k = 0; k < i; ++k) g[i + k * d] = g[k + i * d] = 0.5 * (g[i + k * d] + g[k + i * d]);
      syevd(d, g.data(), d, w.data());
      for (int v = 0; v < d; ++v) {
        if (w[v] < 0.5) continue;
        Vec col(n, 0.0);
        for (int i = 0; i < d; ++i)
          for (int r = 0; r < n; ++r) col[r] += a->Acc[static_cast<std::size_t>(i) * n + r] * g[i + v * d];
        out.insert(out.end(), col.begin(), col.end());
      }
    }
    if (out.size() == static_cast<std::size_t>(n) * d) std::copy(out.begin(), out.end(), cq);
  }
  // Symmetric orthonormalisation: C (C^T S C)^(-1/2).
  Vec z(nm), g(static_cast<std::size_t>(M) * M), e(M);
  gemm('N', 'N', n, M, n, 1.0, sq.data(), n, C, n, 0.0, z.data(), n);
  gemm('T', 'N', M, M, n, 1.0, C, n, z.data(), n, 0.0, g.data(), M);
  syevd(M, g.data(), M, e.data());
  Vec h(g.size(), 0.0), t(g.size());
  for (int j = 0; j < M; ++j)
    for (int i = 0; i < M; ++i)
      t[static_cast<std::size_t>(j) * M + i] = g[static_cast<std::size_t>(j) * M + i] / std::sqrt(e[j]);
  gemm('N', 'T', M, M, M, 1.0, t.data(), M, g.data(), M, 0.0, h.data(), M);
  std::copy(C, C + nm, z.begin());
  gemm('N', 'N', n, M, M, 1.0, z.data(), n, h.data(), M, 0.0, C, n);
}

void wrrepc(const OrbSym& O) {
  RepComRec r{};
  std::memset(&r, 0, sizeof r);
  const ChrTab& t = O.T;
  r.NOp = t.NCls;
  r.NIrr = t.NIrr;
  std::memset(r.Lab, ' ', sizeof r.Lab);
  std::memset(r.Group, ' ', sizeof r.Group);
  for (int k = 0; k < t.NIrr; ++k) {
    std::memcpy(r.Lab[k], t.Label[k].data(), std::min<std::size_t>(t.Label[k].size(), RepLenL));
    for (int c = 0; c < t.NCls; ++c) r.Chi[k][c] = t.chi(k, c);
    r.Dim[k] = t.Dim[k];
    r.Norm[k] = t.Norm[k];
  }
  std::memcpy(r.Group, t.Group.data(), std::min<std::size_t>(t.Group.size(), RepLenL));
  std::memset(r.Full, ' ', sizeof r.Full);
  std::memcpy(r.Full, O.Full.data(), std::min<std::size_t>(O.Full.size(), RepLenL));
  r.Order = O.NOp;
  r.NBasis = O.NBasis;
  for (int c = 0; c < t.NCls; ++c) r.Size[c] = t.Size[c];
  std::copy(O.Cen, O.Cen + 3, r.Cen);
  for (int k = 0; k < O.NOp; ++k) {
    std::copy(O.Rot.begin() + 9 * k, O.Rot.begin() + 9 * k + 9, r.Rot[k]);
    r.Cls[k] = O.Cls[k] + 1;
  }
  Vec buf(RepComW, 0.0);
  std::memcpy(buf.data(), &r, sizeof r);
  xwrite(IRwRepC, buf.data(), RepComW);
  const MapsRec m{O.NOp, O.NBasis};
  xwrite(IRwMaps, &m, 1);
}

bool rdrepc(OrbSym& O) {
  O = OrbSym{};
  if (itqry(IRwRepC) < static_cast<wlen>(sizeof(RepComRec) / 8) || itqry(IRwMaps) < 1) return false;
  RepComRec r{};
  xread(IRwRepC, &r, sizeof r / 8);
  MapsRec m{};
  xread(IRwMaps, &m, 1);
  if (r.NOp < 1 || r.NOp > RepMxOp || r.NIrr < 1 || r.NIrr > RepMxIrr || r.Order < 1 || r.Order > RepMxGrp ||
      m.NOp != r.Order)
    return false;
  ChrTab& t = O.T;
  t.Group = trim(r.Group, RepLenL);
  O.Full = trim(r.Full, RepLenL);
  t.Order = r.Order;
  t.NCls = r.NOp;
  t.NIrr = r.NIrr;
  t.Size.assign(r.Size, r.Size + r.NOp);
  t.Label.clear();
  t.Chi.clear();
  for (int k = 0; k < r.NIrr; ++k) {
    t.Label.push_back(trim(r.Lab[k], RepLenL));
    t.Chi.insert(t.Chi.end(), r.Chi[k], r.Chi[k] + r.NOp);
  }
  t.Dim.assign(r.Dim, r.Dim + r.NIrr);
  t.Norm.assign(r.Norm, r.Norm + r.NIrr);
  std::copy(r.Cen, r.Cen + 3, O.Cen);
  O.NOp = r.Order;
  O.Rep.assign(r.NOp, -1);
  for (int k = 0; k < r.Order; ++k) {
    const int c = r.Cls[k] - 1;
    if (c < 0 || c >= r.NOp) return false;
    O.Rot.insert(O.Rot.end(), r.Rot[k], r.Rot[k] + 9);
    O.Cls.push_back(c);
    if (O.Rep[c] < 0) O.Rep[c] = k;
  }
  for (int c : O.Rep)
    if (c < 0) return false;
  return true;
}

namespace {

std::string subof(const std::string& Group, const std::string& Full) {
  return Full.empty() || Group.empty() || Full == Group ? "" : "labels of " + Group + ", a subgroup of " + Full;
}

}  // namespace

std::string subgrp(const OrbSym& O) { return subof(O.T.Group, O.Full); }
std::string subgrp(const RepComRec& R) { return subof(trim(R.Group, RepLenL), trim(R.Full, RepLenL)); }

std::string replab(const ChrTab& T, int4 K) { return K >= 1 && K <= T.NIrr ? T.Label[K - 1] : "?"; }

std::string replab(const RepComRec& R, int4 K) {
  return K >= 1 && K <= R.NIrr && K <= RepMxIrr ? trim(R.Lab[K - 1], RepLenL) : "?";
}

void wrolab(int4 Rec, int NBasis, int M, const std::vector<int4>& Lab) {
  std::vector<int4> v(2 * static_cast<std::size_t>(intowp(NBasis)), 0);
  std::copy(Lab.begin(), Lab.begin() + std::min<std::size_t>(Lab.size(), static_cast<std::size_t>(std::min(M, NBasis))),
            v.begin());
  xwrite(Rec, v.data(), intowp(NBasis));
}

std::vector<std::string> rdolab(int NBasis, bool Beta) {
  const wlen lw = intowp(NBasis);
  const int4 rec = Beta && itqry(IRwSymB) >= lw ? IRwSymB : IRwSymA;
  if (NBasis < 1 || itqry(rec) < lw || itqry(IRwRepC) < static_cast<wlen>(sizeof(RepComRec) / 8)) return {};
  RepComRec r{};
  xread(IRwRepC, &r, sizeof r / 8);
  std::vector<int4> k(2 * static_cast<std::size_t>(lw), 0);
  xread(rec, k.data(), lw);
  std::vector<std::string> lab;
  for (int i = 0; i < NBasis; ++i) lab.push_back(replab(r, k[i]));
  return lab;
}

bool wrosy(const ChrTab& T, int M, const std::vector<int4>& Lab) {
  // The product of representations i and j (from 0) is i XOR j when their
  // characters multiply so in every class.
  bool xorprd = T.NIrr >= 1 && T.NIrr <= 8 && (T.NIrr & (T.NIrr - 1)) == 0;
  for (int i = 0; xorprd && i < T.NIrr; ++i)
    for (int j = 0; xorprd && j < T.NIrr; ++j)
      for (int c = 0; xorprd && c < T.NCls; ++c)
        xorprd = std::abs(T.chi(i, c) * T.chi(j, c) - T.chi(i ^ j, c)) < 1.0e-8;
  const bool all = M >= 1 && static_cast<int>(Lab.size()) >= M &&
                   std::all_of(Lab.begin(), Lab.begin() + M, [&](int4 K) { return K >= 1 && K <= T.NIrr; });
  if (!xorprd || !all) {
    if (itqry(IRwOSy) > 0) {
      wlen z = 0;
      fileio(5, IRwOSy, z, nullptr, 0);
    }
    return false;
  }
  std::vector<int4> v(2 * static_cast<std::size_t>(intowp(M)), 0);
  std::copy(Lab.begin(), Lab.begin() + M, v.begin());
  xwrite(IRwOSy, v.data(), intowp(M));
  Sym1Rec s{};
  if (itqry(IRwSy1) >= intowp(50)) {
    xread(IRwSy1, s.data(), intowp(50));
  } else {
    s(2) = 1;
    s(3) = Mol.NBasis;
    s(11) = M;
  }
  s(1) = T.NIrr;
  putint(IRwSy1, s.data(), 50);
  return true;
}

void nosym() {
  for (int4 r : {IRwRepC, IRwMaps, IRwSymA, IRwSymB, IRwOSy})
    if (itqry(r) > 0) {
      wlen z = 0;
      fileio(5, r, z, nullptr, 0);
    }
}

}  // namespace mrv
