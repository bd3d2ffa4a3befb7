#include "util/symm/chartab.h"

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>

namespace mrv {

namespace {

using V3 = Eigen::Vector3d;
using M3 = Eigen::Matrix3d;

const real8 Pi = 4.0 * std::atan(1.0);
const real8 Phi = (1.0 + std::sqrt(5.0)) / 2.0;
const V3 Xa(1, 0, 0), Ya(0, 1, 0), Za(0, 0, 1);

// Rotation by 2 pi K / N about U.
M3 rot(const V3& U, int N, int K = 1) { return Eigen::AngleAxisd(2.0 * Pi * K / N, U.normalized()).toRotationMatrix(); }
// Reflection through the plane normal to U.
M3 refl(const V3& U) {
  const V3 u = U.normalized();
  return M3::Identity() - 2.0 * u * u.transpose();
}
// Rotation by 2 pi K / N about U followed by the reflection normal to U.
M3 imp(const V3& U, int N, int K = 1) { return refl(U) * rot(U, N, K); }
const M3 Inv = -M3::Identity();

bool same(const M3& A, const M3& B, real8 Tol) { return (A - B).cwiseAbs().maxCoeff() < Tol; }

// A table in the making: the group's generators, one operation of each
// class in the order of the columns, and the rows.
struct Draft {
  std::vector<M3> Gen;
  std::vector<M3> Rep;
  std::vector<std::string> Lab;
  std::vector<int> Norm;
  std::vector<std::vector<real8>> Chi;
  void row(const std::string& L, std::vector<real8> C, int N = 1) {
    Lab.push_back(L);
    Chi.push_back(std::move(C));
    Norm.push_back(N);
  }
};

// The suffix of the E representations of a table with NE of them: "" for
// one, else its number.
std::string enum1(int J, int NE) {
  std::string s = "E";
  if (NE > 1) s += std::to_string(J);
  return s;
}

// The cyclic group of the operation G of order M (Cn, or S2n with n even):
// classes E, G^k with G^-k (k = 1 .. M/2); A, B (M even), and the pairs E_j
// of complex representations, characters 2 cos(2 pi j k / M).
Draft cyclic(const M3& G, int M) {
  Draft s;
  s.Gen = {G};
  M3 p = M3::Identity();
  for (int k = 0; k <= M / 2; ++k) {
    s.Rep.push_back(p);
    p = G * p;
  }
  const int nc = M / 2 + 1, ne = (M - 1) / 2;
  s.row("A", std::vector<real8>(nc, 1.0));
  if (M % 2 == 0) {
    std::vector<real8> c(nc);
    for (int k = 0; k < nc; ++k) c[k] = k % 2 ? -1.0 : 1.0;
    s.row("B", c);
  }
  for (int j = 1; j <= ne; ++j) {
    std::vector<real8> c(nc);
    for (int k = 0; k < nc; ++k) c[k] = 2.0 * std::cos(2.0 * Pi * j * k / M);
    s.row(enum1(j, ne), c, 2);
  }
  return s;
}

// The groups of M operations G^k and M perpendicular ones (Cnv, Dn, and
// Dnd with n even on its S2n axis): classes E, G^k with G^-k (k = 1 .. M/2),
// the class of V and, for M even, that of G V; A1, A2, B1, B2 (M even; B1
// symmetric under V) and E_j with characters 2 cos(2 pi j k / M).
Draft dihedral(const M3& G, int M, const M3& V) {
  Draft s;
  s.Gen = {G, V};
  M3 p = M3::Identity();
  for (int k = 0; k <= M / 2; ++k) {
    s.Rep.push_back(p);
    p = G * p;
  }
  s.Rep.push_back(V);
  if (M % 2 == 0) s.Rep.push_back(G * V);
  const int nr = M / 2 + 1, nc = static_cast<int>(s.Rep.size()), ne = (M - 1) / 2;
  auto mk = [&](real8 Sg, real8 V1, real8 V2) {
    std::vector<real8> c(nc);
    for (int k = 0; k < nr; ++k) c[k] = k % 2 ? Sg : 1.0;
    c[nr] = V1;
    if (M % 2 == 0) c[nr + 1] = V2;
    return c;
  };
  s.row("A1", mk(1, 1, 1));
  s.row("A2", mk(1, -1, -1));
  if (M % 2 == 0) {
    s.row("B1", mk(-1, 1, -1));
    s.row("B2", mk(-1, -1, 1));
  }
  for (int j = 1; j <= ne; ++j) {
    std::vector<real8> c(nc, 0.0);
    for (int k = 0; k < nr; ++k) c[k] = 2.0 * std::cos(2.0 * Pi * j * k / M);
    s.row(enum1(j, ne), c);
  }
  return s;
}

// The direct product with the group {E, H} (H the inversion or the
// horizontal mirror): the classes H times each class after the classes;
// each representation twice, with the suffixes Even and Odd.
Draft dirprod(const Draft& S, const M3& H, const std::string& Even, const std::string& Odd) {
  Draft r;
  r.Gen = S.Gen;
  r.Gen.push_back(H);
  r.Rep = S.Rep;
  for (const M3& m : S.Rep) r.Rep.push_back(H * m);
  for (int par = 0; par < 2; ++par)
    for (std::size_t k = 0; k < S.Lab.size(); ++k) {
      std::vector<real8> c = S.Chi[k];
      for (real8 x : S.Chi[k]) c.push_back(par ? -x : x);
      r.row(S.Lab[k] + (par ? Odd : Even), c, S.Norm[k]);
    }
  return r;
}
Draft withi(const Draft& S) { return dirprod(S, Inv, "G", "U"); }
Draft withsh(const Draft& S) { return dirprod(S, refl(Za), "'", "\""); }

Draft c1() {
  Draft s;
  s.Rep = {M3::Identity()};
  s.row("A", {1});
  return s;
}

// D2: the three two-fold axes, B1 symmetric under C2(z), B2 under C2(y),
// B3 under C2(x).
Draft d2() {
  Draft s;
  s.Gen = {rot(Za, 2), rot(Xa, 2)};
  s.Rep = {M3::Identity(), rot(Za, 2), rot(Ya, 2), rot(Xa, 2)};
  s.row("A", {1, 1, 1, 1});
  s.row("B1", {1, 1, -1, -1});
  s.row("B2", {1, -1, 1, -1});
  s.row("B3", {1, -1, -1, 1});
  return s;
}

// C2v: the two-fold axis z; B1 symmetric under the xz plane, B2 under yz.
Draft c2v() { return dihedral(rot(Za, 2), 2, refl(Ya)); }

// The cubic and icosahedral rotation groups and Td.
Draft tgrp() {
  Draft s;
  const V3 d(1, 1, 1);
  s.Gen = {rot(Za, 2), rot(d, 3)};
  s.Rep = {M3::Identity(), rot(d, 3), rot(Za, 2)};
  s.row("A", {1, 1, 1});
  s.row("E", {2, -1, 2}, 2);
  s.row("T", {3, 0, -1});
  return s;
}
// Classes E, 8C3, 3C2 (the four-fold axes' squares), then six operations of
// the second kind: C4 (O) or S4 (Td), then C2' (O) or the mirrors (Td).
Draft ogrp(bool Td) {
  Draft s;
  const V3 d(1, 1, 1);
  const M3 g4 = Td ? imp(Za, 4) : rot(Za, 4);
  s.Gen = {g4, rot(d, 3)};
  s.Rep = {M3::Identity(), rot(d, 3), rot(Za, 2), g4, Td ? refl(V3(1, -1, 0)) : rot(V3(1, 1, 0), 2)};
  s.row("A1", {1, 1, 1, 1, 1});
  s.row("A2", {1, 1, 1, -1, -1});
  s.row("E", {2, -1, 2, 0, 0});
  s.row("T1", {3, 0, -1, 1, -1});
  s.row("T2", {3, 0, -1, -1, 1});
  return s;
}
// Two-fold axes along x, y and z; the five-fold axis (0, 1, phi) of an
// icosahedron with vertices (0, +-1, +-phi) and their cyclic permutations,
// or (Variant 1) the orientation turned by 90 degrees about z.
Draft igrp(int Variant) {
  Draft s;
  const V3 d(1, 1, 1), a5 = Variant == 0 ? V3(0, 1, Phi) : V3(-1, 0, Phi);
  s.Gen = {rot(Za, 2), rot(d, 3), rot(a5, 5)};
  s.Rep = {M3::Identity(), rot(a5, 5), rot(a5, 5, 2), rot(d, 3), rot(Za, 2)};
  s.row("A", {1, 1, 1, 1, 1});
  s.row("T1", {3, Phi, 1 - Phi, 0, -1});
  s.row("T2", {3, 1 - Phi, Phi, 0, -1});
  s.row("G", {4, -1, -1, 1, 0});
  s.row("H", {5, 0, 0, -1, 1});
  return s;
}

// The table of the group named G (symm's names), false when there is none.
bool draft(const std::string& G, int Variant, Draft& S) {
  if (Variant != 0 && G != "I" && G != "IH") return false;
  if (G == "C1")
    S = c1();
  else if (G == "CS")
    S = withsh(c1());
  else if (G == "CI")
    S = withi(c1());
  else if (G == "C2V" || G == "C*V")
    S = c2v();
  else if (G == "D2")
    S = d2();
  else if (G == "D2H" || G == "D*H" || G == "KH")
    S = withi(d2());
  else if (G == "T")
    S = tgrp();
  else if (G == "TH")
    S = withi(tgrp());
  else if (G == "TD")
    S = ogrp(true);
  else if (G == "O")
    S = ogrp(false);
  else if (G == "OH")
    S = withi(ogrp(false));
  else if (G == "I")
    S = igrp(Variant);
  else if (G == "IH")
    S = withi(igrp(Variant));
  else {
    // Cn, CnV, CnH, Dn, DnH, DnD, S2n.
    const char k = G[0];
    std::size_t p = 1;
    while (p < G.size() && G[p] >= '0' && G[p] <= '9') ++p;
    if (p == 1 || p > 3) return false;
    const int n = std::atoi(G.substr(1, p - 1).c_str());
    const std::string sfx = G.substr(p);
    if (n < 2) return false;
    if (k == 'C' && sfx.empty())
      S = cyclic(rot(Za, n), n);
    else if (k == 'C' && sfx == "V")
      S = dihedral(rot(Za, n), n, refl(Xa));
    else if (k == 'C' && sfx == "H")
      S = n % 2 ? withsh(cyclic(rot(Za, n), n)) : withi(cyclic(rot(Za, n), n));
    else if (k == 'D' && sfx.empty())
      S = dihedral(rot(Za, n), n, rot(Xa, 2));
    else if (k == 'D' && sfx == "H")
      S = n % 2 ? withsh(dihedral(rot(Za, n), n, rot(Xa, 2))) : withi(dihedral(rot(Za, n), n, rot(Xa, 2)));
    else if (k == 'D' && sfx == "D")
      S = n % 2 ? withi(dihedral(rot(Za, n), n, rot(Xa, 2))) : dihedral(imp(Za, 2 * n), 2 * n, rot(Xa, 2));
    else if (k == 'S' && sfx.empty() && n % 2 == 0)
      S = (n / 2) % 2 ? withi(cyclic(rot(Za, n / 2), n / 2)) : cyclic(imp(Za, n), n);
    else
      return false;
    if (k == 'C' && n == 2 && sfx == "V") S = c2v();
    if (k == 'D' && n == 2 && sfx.empty()) S = d2();
    if (k == 'D' && n == 2 && sfx == "H") S = withi(d2());
  }
  return static_cast<int>(S.Rep.size()) <= ChtMxCls && static_cast<int>(S.Lab.size()) <= ChtMxIrr;
}

// The closure of the generators (at most SymMxOp operations; more, or a
// group that does not close, gives an empty list).
std::vector<M3> closure(const std::vector<M3>& Gen) {
  std::vector<M3> g{M3::Identity()};
  for (std::size_t i = 0; i < g.size(); ++i)
    for (const M3& a : Gen) {
      const M3 p = a * g[i];
      bool seen = false;
      for (const M3& q : g)
        if (same(p, q, 1e-8)) {
          seen = true;
          break;
        }
      if (!seen) {
        if (static_cast<int>(g.size()) == SymMxOp) return {};
        g.push_back(p);
      }
    }
  return g;
}

int find(const std::vector<M3>& G, const M3& A, real8 Tol) {
  for (std::size_t j = 0; j < G.size(); ++j)
    if (same(G[j], A, Tol)) return static_cast<int>(j);
  return -1;
}

}  // namespace

bool chtab(const std::string& Group, int Variant, ChrTab& T, std::vector<real8>& Ops, std::vector<int>& OpCls) {
  Draft s;
  if (!draft(Group, Variant, s)) return false;
  const std::vector<M3> g = closure(s.Gen);
  if (g.empty()) return false;
  const int h = static_cast<int>(g.size()), nc = static_cast<int>(s.Rep.size());
  // The class of every operation: the conjugates of a representative and of
  // its inverse.
  OpCls.assign(h, -1);
  std::vector<int> size(nc, 0);
  for (int c = 0; c < nc; ++c)
    for (const M3& r : {s.Rep[c], M3(s.Rep[c].transpose())})
      for (const M3& x : g) {
        const int j = find(g, x * r * x.transpose(), 1e-8);
        if (j < 0 || (OpCls[j] >= 0 && OpCls[j] != c)) return false;
        if (OpCls[j] < 0) {
          OpCls[j] = c;
          ++size[c];
        }
      }
  for (int c : OpCls)
    if (c < 0) return false;
  T.Group = Group == "C*V" ? "C2V" : Group == "D*H" || Group == "KH" ? "D2H" : Group;
  T.Order = h;
  T.NCls = nc;
  T.NIrr = static_cast<int>(s.Lab.size());
  T.Size = size;
  T.Label = s.Lab;
  T.Norm = s.Norm;
  T.Dim.clear();
  T.Chi.clear();
  for (int k = 0; k < T.NIrr; ++k) {
    T.Dim.push_back(static_cast<int>(std::lround(s.Chi[k][0])));
    T.Chi.insert(T.Chi.end(), s.Chi[k].begin(), s.Chi[k].end());
  }
  Ops.resize(9 * static_cast<std::size_t>(h));
  for (int j = 0; j < h; ++j)
    for (int m = 0; m < 9; ++m) Ops[9 * j + m] = g[j](m % 3, m / 3);
  return true;
}

std::vector<real8> chtred(const ChrTab& T, const real8* Chi) {
  std::vector<real8> n(T.NIrr, 0.0);
  for (int k = 0; k < T.NIrr; ++k) {
    real8 s = 0.0;
    for (int c = 0; c < T.NCls; ++c) s += T.Size[c] * Chi[c] * T.chi(k, c);
    n[k] = s / (T.Order * T.Norm[k]);
  }
  return n;
}

void symtab(const SymRes& S, ChrTab& T, std::vector<int>& OpCls) {
  T = ChrTab{};
  OpCls.assign(std::max(S.NOp, 1), -1);
  OpCls[0] = 0;
  if (S.NoSym || S.NOp <= 1) return;
  // The operations in the standard axes.
  M3 o;
  for (int m = 0; m < 9; ++m) o(m % 3, m / 3) = S.Orient[m];
  std::vector<M3> a(S.NOp);
  for (int k = 0; k < S.NOp; ++k) {
    M3 r;
    for (int m = 0; m < 9; ++m) r(m % 3, m / 3) = S.Rot[9 * k + m];
    a[k] = o.transpose() * r * o;
  }
  // Operations are matched to a table's within this (their matrices are
  // exact to far better for a symmetrised molecule).
  const real8 tol = 1e-5;
  auto take = [&](const std::vector<M3>& Ideal, const std::vector<int>& Cls, const std::vector<int>& Ops) {
    std::vector<int> cls(S.NOp, -1), hit(Ideal.size(), 0);
    for (int k : Ops) {
      const int j = find(Ideal, a[k], tol);
      if (j < 0 || hit[j]) return false;
      hit[j] = 1;
      cls[k] = Cls[j];
    }
    if (Ops.size() != Ideal.size()) return false;
    OpCls = cls;
    return true;
  };
  std::vector<int> all(S.NOp);
  for (int k = 0; k < S.NOp; ++k) all[k] = k;
  std::vector<real8> ops;
  std::vector<int> cls;
  auto ideal = [&] {
    std::vector<M3> g(ops.size() / 9);
    for (std::size_t j = 0; j < g.size(); ++j)
      for (int m = 0; m < 9; ++m) g[j](m % 3, m / 3) = ops[9 * j + m];
    return g;
  };
  for (int var = 0; var < 2; ++var) {
    ChrTab t;
    if (chtab(S.PGrp, var, t, ops, cls) && take(ideal(), cls, all)) {
      T = t;
      return;
    }
  }
  // The operations diagonal in the standard axes: a subgroup of D2h.  Its
  // table is found with the axes renamed cyclically where that puts a lone
  // two-fold axis (or a lone mirror's normal) on z.
  std::vector<int> diag;
  for (int k = 0; k < S.NOp; ++k) {
    const M3 d = a[k].cwiseAbs();
    if (same(d, M3::Identity(), tol)) diag.push_back(k);
  }
  const std::vector<M3> saved = a;
  for (const char* g : {"D2H", "D2", "C2H", "C2V", "C2", "CS", "CI", "C1"})
    for (int p = 0; p < 3; ++p) {
      // Axis i of the renamed frame is axis (i + p) mod 3 of the standard one.
      for (int k : diag)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) a[k](i, j) = saved[k]((i + p) % 3, (j + p) % 3);
      ChrTab t;
      if (chtab(g, 0, t, ops, cls) && take(ideal(), cls, diag)) {
        T = t;
        return;
      }
    }
  a = saved;
  OpCls.assign(S.NOp, -1);
  OpCls[0] = 0;
}

}  // namespace mrv
