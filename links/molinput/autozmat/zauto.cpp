// rebldz, SwpRow, AngOK, MirPln; EqVals, FixAng, RotAx, FixDih, VarBld.
#include "zauto.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "util/print/text.h"

namespace mrv {

namespace {

const real8 Pi = 4.0 * std::atan(1.0);

struct P3 {
  real8 x, y, z;
};
P3 pos(const ZGeo& G, int I) { return {G.C[3 * (I - 1)], G.C[3 * (I - 1) + 1], G.C[3 * (I - 1) + 2]}; }
P3 sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 add(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 mul(real8 s, P3 a) { return {s * a.x, s * a.y, s * a.z}; }
real8 dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
real8 norm(P3 a) { return std::sqrt(dot(a, a)); }
P3 unit(P3 a) { return mul(1.0 / norm(a), a); }

// An atom of element Z within the tolerance of X, other than Skip1 and
// Skip2.
bool atomat(const ZGeo& G, P3 X, int Z, int Skip1, int Skip2) {
  for (int m = 1; m <= G.NAt; ++m)
    if (m != Skip1 && m != Skip2 && G.IAnZ[m - 1] == Z && norm(sub(pos(G, m), X)) < G.SymTol) return true;
  return false;
}

int4& ref(ZGeo& G, int I, int K) { return G.IZ[I - 1][K - 1]; }
int ref(const ZGeo& G, int I, int K) { return G.IZ[I - 1][K - 1]; }

}  // namespace

bool AngOK(const ZGeo& G, int I, int B, int A, real8 Tol) {
  const real8 a = norm(sub(pos(G, I), pos(G, B))), b = norm(sub(pos(G, A), pos(G, B))),
              c = norm(sub(pos(G, I), pos(G, A)));
  if (a == 0 || b == 0) return false;
  const real8 cs = std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0, 1.0);
  const real8 ang = std::acos(cs);
  return ang >= Tol && ang <= Pi - Tol;
}

bool MirPln(const ZGeo& G, int I, int J, int K) {
  const P3 pj = pos(G, J);
  const P3 u = unit(sub(pj, pos(G, I))), v = unit(sub(pj, pos(G, K)));
  P3 n = cross(u, v);
  if (norm(n) < G.SymTol) return false;
  n = unit(n);
  for (int l = 1; l <= G.NAt; ++l) {
    if (l == I || l == J || l == K) continue;
    const real8 d = dot(sub(pos(G, l), pj), n);
    if (std::abs(d) < G.SymTol) continue;
    if (!atomat(G, sub(pos(G, l), mul(2 * d, n)), G.IAnZ[l - 1], 0, 0)) return false;
  }
  return true;
}

void SwpRow(ZGeo& G, int P, int Q) {
  if (P == Q) return;
  for (int c = 0; c < 3; ++c) std::swap(G.C[3 * (P - 1) + c], G.C[3 * (Q - 1) + c]);
  std::swap(G.IAnZ[P - 1], G.IAnZ[Q - 1]);
  std::swap(ref(G, P, 1), ref(G, Q, 1));
  auto ren = [&](int4& r) { r = r == P ? Q : r == Q ? P : r; };
  for (int i = 2; i <= G.NAt; ++i) ren(ref(G, i, 1));
  for (int k = 0; k < G.NOp; ++k) {
    int4* col = G.IEqv.data() + static_cast<std::size_t>(k) * G.NAt;
    std::swap(col[P - 1], col[Q - 1]);
    for (int i = 0; i < G.NAt; ++i) ren(col[i]);
  }
}

namespace {

// The bond tree of the rows (column 1: each row's bond reference) rooted
// again, when its first three rows lie on one line (a linear group at row
// 1: acetonitrile begun at its nitrogen): the fourth row would find no
// plane for its dihedral.  The new root is the first row with two bonded
// rows off one line at it, and those two come first among its children;
// the rows follow breadth-first, each with its parent as bond reference.
// Rows that the tree does not reach keep their order at the end.  Nothing
// changes when no row qualifies (a linear molecule).
void reroot(ZGeo& G) {
  const int n = G.NAt;
  if (n < 4 || AngOK(G, 3, 2, 1, 1.0e-6) || AngOK(G, 1, 3, 2, 1.0e-6)) return;
  std::vector<std::vector<int>> nb(n + 1);
  for (int i = 2; i <= n; ++i) {
    const int b = ref(G, i, 1);
    if (b >= 1 && b <= n && b != i) {
      nb[i].push_back(b);
      nb[b].push_back(i);
    }
  }
  for (auto& v : nb) std::sort(v.begin(), v.end());
  int root = 0, c1 = 0, c2 = 0;
  for (int r = 1; r <= n && !root; ++r)
    for (std::size_t x = 0; x < nb[r].size() && !root; ++x)
      for (std::size_t y = x + 1; y < nb[r].size() && !root; ++y)
        if (AngOK(G, nb[r][x], r, nb[r][y], 1.0e-6)) {
          root = r;
          c1 = nb[r][x];
          c2 = nb[r][y];
        }
  if (!root) return;
  std::vector<int> order{root}, parent(n + 1, 0);
  std::vector<char> seen(n + 1, 0);
  seen[root] = 1;
  auto visit = [&](int Atom, int From) {
    if (seen[Atom]) return;
    seen[Atom] = 1;
    parent[Atom] = From;
    order.push_back(Atom);
  };
  visit(c1, root);
  visit(c2, root);
  for (std::size_t h = 0; h < order.size(); ++h)
    for (int x : nb[order[h]]) visit(x, order[h]);
  for (int i = 1; i <= n; ++i)
    if (!seen[i]) {
      order.push_back(i);
      parent[i] = -1;  // keeps its own reference
    }
  // The permutation as exchanges of rows; cur is the row of each original
  // row, lab the original row on each row.
  std::vector<int> cur(n + 1), lab(n + 1);
  for (int i = 1; i <= n; ++i) cur[i] = lab[i] = i;
  const int4 ref1 = ref(G, 1, 1);
  for (int p = 1; p <= n; ++p) {
    const int q = cur[order[p - 1]];
    if (q == p) continue;
    SwpRow(G, p, q);
    std::swap(lab[p], lab[q]);
    cur[lab[p]] = p;
    cur[lab[q]] = q;
  }
  ref(G, 1, 1) = ref1;
  for (int p = 2; p <= n; ++p)
    if (parent[lab[p]] > 0) ref(G, p, 1) = cur[parent[lab[p]]];
}

}  // namespace

void rebldz(bool DoSym, ZGeo& G) {
  const int n = G.NAt;
  if (n < 3) return;
  reroot(G);
  const bool symon = DoSym && G.NOp > 1;
  if (n > 3) {
    // Row 2: a row bonded to row 1 that no other image of it shares.
    int pick = 0;
    for (int i = 2; i <= n && !pick; ++i) {
      if (ref(G, i, 1) != 1) continue;
      bool alone = true;
      for (int k = 0; k < G.NOp; ++k) {
        const int j = G.img(i, k);
        if (j != i && ref(G, j, 1) == 1) alone = false;
      }
      if (alone) pick = i;
    }
    // Without one, any row bonded to row 1 (row 2 can refer to no other).
    if (!pick && ref(G, 2, 1) != 1)
      for (int i = 3; i <= n && !pick; ++i)
        if (ref(G, i, 1) == 1) pick = i;
    if (pick) SwpRow(G, 2, pick);
    if (symon && !((ref(G, 3, 1) == 1 || ref(G, 3, 1) == 2) && MirPln(G, 3, 2, 1)))
      for (int i = 4; i <= n; ++i)
        if ((ref(G, i, 1) == 1 || ref(G, i, 1) == 2) && MirPln(G, i, 2, 1)) {
          SwpRow(G, 3, i);
          break;
        }
  } else if (ref(G, 2, 1) != 1 && ref(G, 3, 1) == 1) {
    SwpRow(G, 2, 3);
  }
  // Every bond reference an earlier row.
  for (int i = 3; i <= n; ++i) {
    const int b = ref(G, i, 1);
    if (b >= 1 && b < i) continue;
    for (int j = i + 1; j <= n; ++j)
      if (ref(G, j, 1) >= 1 && ref(G, j, 1) < i) {
        SwpRow(G, i, j);
        break;
      }
  }
  // A dihedral reference D of row i (bond B, angle A) must be an earlier row
  // other than B and A, and off the line of B and A.
  auto okd = [&](int i, int B, int A, int D) {
    return D >= 1 && D < i && D != B && D != A && AngOK(G, B, A, D, 1.0e-6);
  };
  for (int i = 1; i <= n; ++i) {
    const int b = ref(G, i, 1);
    int a = 0, d = 0;
    if (i >= 3) {
      const int a0 = (b != 0 && b != 1) ? ref(G, b, 1) : 2;
      for (int pass = 1; pass <= 3 && !a; ++pass) {
        if (pass == 3) {
          a = a0;
          break;
        }
        const real8 tol = pass == 1 ? 0.1 : 1.0e-6;
        if (AngOK(G, i, b, a0, tol)) {
          a = a0;
        } else if (i != 3) {
          for (int k = b + 1; k < i && !a; ++k)
            if (ref(G, k, 1) == b && AngOK(G, i, b, k, tol)) a = k;
        }
      }
    }
    if (i >= 4) {
      const int ra = (a != 0 && a != 1) ? ref(G, a, 1) : 0, rb = (b != 0 && b != 1) ? ref(G, b, 1) : 0;
      auto rows = [&](int From, int Bond, int Not, bool Mirror) {
        for (int k = From + 1; k < i; ++k)
          if (k != Not && ref(G, k, 1) == Bond && okd(i, b, a, k) && (!Mirror || MirPln(G, b, a, k))) return k;
        return 0;
      };
      if (symon && okd(i, b, a, ra) && MirPln(G, b, a, ra)) d = ra;
      if (!d && symon) d = rows(a, a, b, true);
      if (!d && symon && okd(i, b, a, rb) && MirPln(G, b, a, rb)) d = rb;
      if (!d && symon) d = rows(b, b, a, true);
      if (!d && okd(i, b, a, rb)) d = rb;
      if (!d) d = rows(b, b, a, false);
      if (!d && okd(i, b, a, ra)) d = ra;
      if (!d) d = rows(a, a, b, false);
      // Beyond a linear chain (propyne's hydrogen on the far side of the
      // triple bond) no row bonded near B and A is off their line: any
      // earlier row that is.
      for (int k = 1; k < i && !d; ++k)
        if (okd(i, b, a, k)) d = k;
      if (!d) d = ref(G, i, 3);
    }
    ref(G, i, 2) = a;
    ref(G, i, 3) = d;
    ref(G, i, 4) = 0;
  }
}

void EqVals(const ZGeo& G, const std::vector<real8>& Beta, ZVars& V) {
  const int n = G.NAt;
  V.NewR.assign(n + 1, false);
  V.NewA.assign(n + 1, false);
  V.NewD.assign(n + 1, false);
  V.RefR.assign(n + 1, 0);
  V.RefA.assign(n + 1, 0);
  V.RefD.assign(n + 1, 0);
  for (int i = 1; i <= n; ++i) {
    V.NewR[i] = i >= 2;
    V.NewA[i] = i >= 3;
    V.NewD[i] = i >= 4;
    V.RefR[i] = V.RefA[i] = V.RefD[i] = i;
  }
  if (n < 3 || G.NOp < 1) return;
  for (int row = 3; row <= n; ++row) {
    const int b0 = ref(G, row, 1), a0 = ref(G, row, 2), d0 = ref(G, row, 3);
    for (int j = 2; j < row; ++j)
      for (int k = 0; k < G.NOp; ++k) {
        const int r1 = ref(G, j, 1), r2 = ref(G, j, 2), r3 = ref(G, j, 3), r4 = ref(G, j, 4);
        auto im = [&](int x) { return x >= 1 ? G.img(x, k) : 0; };
        const int ir = im(row), ib = im(b0), ia = im(a0), id = im(d0);
        if ((ir == j && ib == r1) || (ir == r1 && ib == j)) {
          if (V.NewR[row]) V.RefR[row] = j;
          V.NewR[row] = false;
        }
        if (j == 2) continue;
        if ((ir == j && ib == r1 && ia == r2) || (ir == r2 && ib == r1 && ia == j)) {
          if (V.NewA[row]) V.RefA[row] = j;
          V.NewA[row] = false;
        }
        if (ref(G, row, 4) == 0) {
          if (j >= 4 &&
              ((ir == j && ib == r1 && ia == r2 && id == r3) || (ir == r3 && ib == r2 && ia == r1 && id == j))) {
            if (V.NewD[row]) V.RefD[row] = Beta[j - 1] * Beta[row - 1] < 0 ? -j : j;
            V.NewD[row] = false;
          }
        } else {
          int set = 0;
          if ((ir == j && ia == r2 && id == r3 && r4 != 0) || (ir == r3 && ia == r2 && id == j && r4 != 0))
            set = j;
          else if ((ir == j && ib == r1 && id == r2) || (ir == r2 && ib == r1 && id == j))
            set = -j;
          else if (ir == row && ib == b0 && id == a0 && j == row - 1)
            set = -row;
          if (set) {
            if (V.NewD[row]) V.RefD[row] = set;
            V.NewD[row] = false;
          }
        }
      }
  }
}

bool RotAx(const ZGeo& G, int I, int J, real8 Ang) {
  const P3 pj = pos(G, J), ax = unit(sub(pj, pos(G, I)));
  const real8 c = std::cos(Ang), s = std::sin(Ang);
  for (int l = 1; l <= G.NAt; ++l) {
    if (l == I || l == J) continue;
    const P3 v = sub(pos(G, l), pj);
    const P3 r = add(add(mul(c, v), mul(dot(ax, v) * (1 - c), ax)), mul(s, cross(ax, v)));
    if (!atomat(G, add(r, pj), G.IAnZ[l - 1], I, J)) return false;
  }
  return true;
}

void FixAng(const ZGeo& G, ZVars& V) {
  V.FixA.assign(G.NAt + 1, false);
  for (int i = 1; i <= G.NAt; ++i) {
    const int b = ref(G, i, 1), a = ref(G, i, 2);
    if (!V.NewA[i] || b < 1 || a < 1) continue;
    // An axis along the bond fixes the angle only when the other arm lies on
    // an axis too: the angle between two axes of the group is fixed, the
    // angle between an axis and an atom off every axis is not (the H-C-Cl
    // angle of CH3Cl with the C-Cl bond on the three-fold axis).
    auto onaxis = [&](int X) {
      for (int n = 2; n <= 6; ++n)
        if (RotAx(G, X, b, 2 * Pi / n)) return true;
      return false;
    };
    V.FixA[i] = onaxis(i) && onaxis(a);
  }
}

int FixDih(const ZGeo& G, std::vector<real8>& Beta, ZVars& V) {
  V.FixD.assign(G.NAt + 1, false);
  const real8 half = Pi / 2;
  int nfix = 0;
  for (int i = 1; i <= G.NAt; ++i) {
    if (!V.NewD[i] || i < 4) continue;
    real8& b = Beta[i - 1];
    const int r1 = ref(G, i, 1), r2 = ref(G, i, 2), r3 = ref(G, i, 3);
    if (std::abs(std::abs(b) - Pi) <= G.SymTol) {
      V.FixD[i] = MirPln(G, i, r1, r2);
      if (V.FixD[i]) b = Pi;
    } else if (std::abs(b) <= G.SymTol) {
      V.FixD[i] = MirPln(G, i, r1, r2);
      if (V.FixD[i]) b = 0.0;
    } else if (std::abs(std::abs(b) - half) <= G.SymTol) {
      V.FixD[i] = MirPln(G, r1, r2, r3) && MirPln(G, i, r1, r2);
      if (V.FixD[i]) b = b < 0 ? -half : half;
    }
    nfix += V.FixD[i];
  }
  return nfix;
}

void VarBld(const ZVars& V, ZMatRec& Z, ZSubstRec& S) {
  const int n = Z.NZ;
  std::memset(S.ZNames, ' ', LenNam);
  int pos = 0;
  putdel(S.ZNames, LenNam, pos, DelEnd);
  int nvar = 0;
  auto add = [&](char L, int Row, real8 Val) {
    std::string name(1, L);
    name += decchr(Row);
    putitm(S.ZNames, LenNam, pos, name);
    S.ZVals[nvar] = Val;
    S.ZFlags[nvar] = 0;
    S.ZSteps[nvar] = 0.0;
    return ++nvar;
  };
  // Without the symmetry steps nothing is fixed.
  auto fixa = [&](int R) { return R < static_cast<int>(V.FixA.size()) && V.FixA[R]; };
  auto fixd = [&](int R) { return R < static_cast<int>(V.FixD.size()) && V.FixD[R]; };
  std::vector<int> vmap(n + 1, 0);
  for (int i = 1; i <= n; ++i) {
    if (V.NewR[i]) vmap[i] = add('R', i, Z.BL[i - 1]);
    Z.LBl[i - 1] = i == 1 ? 0 : vmap[V.RefR[i]];
  }
  std::fill(vmap.begin(), vmap.end(), 0);
  for (int i = 1; i <= n; ++i) {
    Z.LAlpha[i - 1] = 0;
    if (i < 3) continue;
    if (fixa(V.RefA[i])) continue;
    if (!V.NewA[i])
      Z.LAlpha[i - 1] = vmap[V.RefA[i]];
    else
      Z.LAlpha[i - 1] = vmap[i] = add('A', i, Z.Alpha[i - 1]);
  }
  std::fill(vmap.begin(), vmap.end(), 0);
  for (int i = 1; i <= n; ++i) {
    Z.LBeta[i - 1] = 0;
    if (i < 4) continue;
    const int r = V.RefD[i];
    if (fixd(std::abs(r))) continue;
    if (!V.NewD[i])
      Z.LBeta[i - 1] = r > 0 ? vmap[r] : -vmap[-r];
    else
      Z.LBeta[i - 1] = vmap[i] = add('D', i, Z.Beta[i - 1]);
  }
  putdel(S.ZNames, LenNam, pos, DelEnd);
  Z.NVar = nvar;
}

}  // namespace mrv
