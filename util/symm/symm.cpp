#include "util/symm/symm.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "util/molecule/cntmas.h"
#include "util/molecule/elements.h"
#include "util/molecule/gencon.h"

namespace mrv {

namespace {

using V3 = Eigen::Vector3d;
using M3 = Eigen::Matrix3d;

const real8 Pi = 4.0 * std::atan(1.0);

// The atoms about their centre, with the radii sorted for the image search.
struct Geo {
  int n = 0;
  std::vector<V3> p;
  std::vector<int> z;
  std::vector<real8> r;
  std::vector<int> byr;  // atoms by radius
  real8 tol = SymTolD;
};

// The permutation that R makes of the atoms (Perm[i] the image of i), or
// false when R is no symmetry.
bool match(const Geo& G, const M3& R, std::vector<int>& Perm) {
  Perm.assign(G.n, -1);
  std::vector<char> used(G.n, 0);
  for (int i = 0; i < G.n; ++i) {
    const V3 y = R * G.p[i];
    auto lo = std::lower_bound(G.byr.begin(), G.byr.end(), G.r[i] - G.tol, [&](int a, real8 v) { return G.r[a] < v; });
    int best = -1;
    real8 bd = G.tol;
    for (auto it = lo; it != G.byr.end() && G.r[*it] <= G.r[i] + G.tol; ++it) {
      const int j = *it;
      if (G.z[j] != G.z[i] || used[j]) continue;
      const real8 d = (G.p[j] - y).norm();
      if (d <= bd) {
        bd = d;
        best = j;
      }
    }
    if (best < 0) return false;
    used[best] = 1;
    Perm[i] = best;
  }
  return true;
}

// The distance of the closest pair of the N atoms at C (x, y, z per atom)
// when it is below Lim, or Lim: the atoms sorted along x, each compared
// with those after it that lie within Lim along x.
real8 nearest(int N, const real8* C, real8 Lim) {
  std::vector<int> byx(N);
  std::iota(byx.begin(), byx.end(), 0);
  std::sort(byx.begin(), byx.end(), [&](int a, int b) { return C[3 * a] < C[3 * b]; });
  real8 best = Lim;
  for (int i = 0; i < N; ++i)
    for (int j = i + 1; j < N && C[3 * byx[j]] - C[3 * byx[i]] < best; ++j) {
      const real8* a = C + 3 * byx[i];
      const real8* b = C + 3 * byx[j];
      best = std::min(best, std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]));
    }
  return best;
}

M3 rotm(const V3& U, real8 Th) { return Eigen::AngleAxisd(Th, U.normalized()).toRotationMatrix(); }
M3 refl(const V3& N) {
  const V3 u = N.normalized();
  return M3::Identity() - 2.0 * u * u.transpose();
}

// Adds the unit vector V to the list unless it (or its negative) is there.
void addax(std::vector<V3>& L, const V3& V) {
  const real8 nv = V.norm();
  if (nv < 1e-6) return;
  const V3 u = V / nv;
  for (const V3& w : L)
    if (std::abs(std::abs(u.dot(w)) - 1.0) < 1e-8) return;
  L.push_back(u);
}

bool samem(const M3& A, const M3& B) { return (A - B).cwiseAbs().maxCoeff() < 1e-6; }

struct Found {
  std::vector<M3> ops;                 // all operations
  std::vector<std::vector<int>> perm;  // atom map of each
};

// Adds the operation R with the atom map P unless an operation with that
// map and the sign of its determinant is there: for atoms that are not all
// on one line these decide the operation (only a planar molecule has two
// operations with one map, the identity and the reflection in its plane).
bool addop(Found& F, const M3& R, const std::vector<int>& P) {
  for (std::size_t k = 0; k < F.perm.size(); ++k)
    if (F.perm[k] == P && (F.ops[k].determinant() > 0) == (R.determinant() > 0)) return false;
  F.ops.push_back(R);
  F.perm.push_back(P);
  return true;
}

// Each operation fitted to the atoms it maps (the orthogonal matrix of its
// determinant nearest to it) and the atoms made the mean of the images of
// their partners, in turn, until nothing changes: exact operations of an
// exactly symmetric geometry.  P holds the atoms about the centre.
void refine(std::vector<M3>& R, const std::vector<std::vector<int>>& Perm, std::vector<V3>& P) {
  const int n = static_cast<int>(P.size()), nop = static_cast<int>(R.size());
  for (int it = 0; it < 200; ++it) {
    std::vector<V3> q(n, V3::Zero());
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < nop; ++k) q[i] += R[k].transpose() * P[Perm[k][i]];
    real8 ch = 0;
    for (int i = 0; i < n; ++i) {
      q[i] /= nop;
      ch = std::max(ch, (q[i] - P[i]).cwiseAbs().maxCoeff());
    }
    P = q;
    real8 rch = 0;
    for (int k = 0; k < nop; ++k) {
      M3 h = M3::Zero();
      for (int i = 0; i < n; ++i) h += P[Perm[k][i]] * P[i].transpose();
      Eigen::JacobiSVD<M3> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
      const M3 u = svd.matrixU(), v = svd.matrixV();
      const real8 want = R[k].determinant() > 0 ? 1 : -1;
      M3 d = M3::Identity();
      if ((u * v.transpose()).determinant() * want < 0) d(2, 2) = -1;
      // A linear set of atoms leaves the turn about its line free: the old
      // matrix stays.
      if (svd.singularValues()(1) <= 1e-10 * std::max(1.0, svd.singularValues()(0))) continue;
      const M3 fit = u * d * v.transpose();
      rch = std::max(rch, (fit - R[k]).cwiseAbs().maxCoeff());
      R[k] = fit;
    }
    if (ch < 1e-15 && rch < 1e-15) break;
  }
}

// The axis of a proper rotation (not the identity) and its angle.
void axang(const M3& R, V3& U, real8& Th) {
  Eigen::AngleAxisd aa(R);
  U = aa.axis();
  Th = aa.angle();
}

// Order of a rotation angle: n with Th = 2 pi k / n (k and n coprime).
int rorder(real8 Th) {
  for (int n = 1; n <= 720; ++n) {
    const real8 k = Th * n / (2 * Pi);
    if (std::abs(k - std::round(k)) < 1e-5 * n) return n;
  }
  return 0;
}

// The smallest set of symmetry-equivalent atom candidates (same element,
// same distance from the centre) whose atoms are not all on one line
// through the centre; empty when there is none.
std::vector<int> smlsea(const Geo& G) {
  std::vector<std::vector<int>> cls;
  for (int i : G.byr) {
    if (G.r[i] <= G.tol) continue;
    bool put = false;
    for (auto& c : cls)
      if (G.z[c[0]] == G.z[i] && std::abs(G.r[c[0]] - G.r[i]) <= G.tol) {
        c.push_back(i);
        put = true;
        break;
      }
    if (!put) cls.push_back({i});
  }
  std::vector<int> best;
  for (auto& c : cls) {
    if (c.size() < 2) continue;
    bool line = true;
    for (int j : c)
      if (G.p[c[0]].cross(G.p[j]).norm() > G.tol * G.r[c[0]]) line = false;
    if (line) continue;
    if (best.empty() || c.size() < best.size()) best = c;
  }
  return best;
}

// The proper rotations and one improper operation, closed into the group.
Found findops(const Geo& G, const M3& PAx) {
  const std::vector<int> sea = smlsea(G);
  std::vector<V3> cand;
  for (int k = 0; k < 3; ++k) addax(cand, PAx.col(k));
  if (sea.empty()) {
    for (int i = 0; i < G.n; ++i)
      if (G.r[i] > G.tol) addax(cand, G.p[i]);
  } else {
    for (int i : sea) addax(cand, G.p[i]);
    // Two starting atoms not on one line through the centre, so that one of
    // them is off every axis.  A two-fold axis that moves atom a lies along
    // a + b (b its image) or, when that is 0, along a x a' of the two; an
    // n-fold one is normal to the circle of a, b, c with |a - b| = |b - c|.
    std::vector<int> firsts{sea[0]};
    for (int j : sea)
      if (G.p[sea[0]].cross(G.p[j]).norm() > G.tol * G.r[sea[0]]) {
        firsts.push_back(j);
        break;
      }
    for (int a : firsts)
      for (int b : sea) {
        if (b == a) continue;
        addax(cand, G.p[a] + G.p[b]);
        addax(cand, G.p[a].cross(G.p[b]));
      }
    for (int a : firsts)
      for (int b : sea)
        for (int c : sea) {
          if (b == a || c == a || c == b) continue;
          if (std::abs((G.p[a] - G.p[b]).norm() - (G.p[b] - G.p[c]).norm()) > 2 * G.tol) continue;
          addax(cand, (G.p[b] - G.p[a]).cross(G.p[c] - G.p[b]));
        }
  }
  // The largest set on a ring bounds the order of an axis.
  const int nmax = std::max<int>(6, sea.empty() ? 2 : static_cast<int>(sea.size()));
  Found F;
  std::vector<int> pm(G.n);
  std::iota(pm.begin(), pm.end(), 0);
  addop(F, M3::Identity(), pm);
  std::vector<std::pair<V3, int>> axes;
  for (std::size_t c = 0; c < cand.size(); ++c) {
    const int top = c < 3 ? nmax : 6;
    for (int n = top; n >= 2; --n) {
      if (!match(G, rotm(cand[c], 2 * Pi / n), pm)) continue;
      axes.push_back({cand[c], n});
      for (int k = 1; k < n; ++k)
        if (match(G, rotm(cand[c], 2 * Pi * k / n), pm)) addop(F, rotm(cand[c], 2 * Pi * k / n), pm);
      break;
    }
  }
  // Closure of the rotations (products of symmetries are symmetries).
  for (bool grew = true; grew && F.ops.size() <= SymMxOp;) {
    grew = false;
    const std::size_t n = F.ops.size();
    for (std::size_t a = 0; a < n && F.ops.size() <= SymMxOp; ++a)
      for (std::size_t b = 0; b < n && F.ops.size() <= SymMxOp; ++b) {
        for (int i = 0; i < G.n; ++i) pm[i] = F.perm[a][F.perm[b][i]];
        if (addop(F, F.ops[a] * F.ops[b], pm)) grew = true;
      }
  }
  if (F.ops.size() > SymMxOp / 2) {  // a tolerance too loose for the geometry: no group
    F.ops.resize(1);
    F.perm.resize(1);
  }
  // One improper operation: the inversion, a mirror, or a rotary reflection
  // about an axis found.
  std::vector<M3> imp{-M3::Identity()};
  std::vector<V3> norms = cand;
  // A mirror that moves atom a has the normal a - b, b its image.
  if (!sea.empty())
    for (int b : sea) addax(norms, G.p[sea[0]] - G.p[b]);
  for (const auto& [u, n] : axes) addax(norms, u);
  for (const V3& u : norms) imp.push_back(refl(u));
  for (const auto& [u, n] : axes) imp.push_back(refl(u) * rotm(u, Pi / n));
  for (const M3& x : imp) {
    if (!match(G, x, pm)) continue;
    const std::vector<int> px = pm;
    const std::size_t n = F.ops.size();
    for (std::size_t k = 0; k < n; ++k) {
      for (int i = 0; i < G.n; ++i) pm[i] = px[F.perm[k][i]];
      addop(F, x * F.ops[k], pm);
    }
    break;
  }
  // Exact operations (those of the symmetrised geometry) for what follows.
  std::vector<V3> p = G.p;
  refine(F.ops, F.perm, p);
  return F;
}

std::string itos(int n) { return std::to_string(n); }

// The atoms of a list as element counts, in stoichiometry order.
std::string elcnt(const std::vector<int>& Z) {
  std::map<int, int> cnt;
  for (int z : Z) ++cnt[z];
  std::vector<std::pair<std::string, int>> el;
  for (auto [z, c] : cnt) el.push_back({std::string(elsym(z)), c});
  auto rank = [](const std::string& s) { return s == "C" ? 0 : s == "H" ? 1 : 2; };
  std::sort(el.begin(), el.end(), [&](const auto& a, const auto& b) {
    return rank(a.first) != rank(b.first) ? rank(a.first) < rank(b.first) : a.first < b.first;
  });
  std::string s;
  for (auto& [sym, c] : el) s += sym + (c > 1 ? itos(c) : "");
  return s;
}

}  // namespace

std::string stoich(int NAtoms, const int4* IAn, int ICharg, int Multip) {
  std::vector<int> z;
  for (int i = 0; i < NAtoms; ++i)
    if (IAn[i] >= 1) z.push_back(IAn[i]);
  std::string s = elcnt(z);
  if (ICharg != 0)
    s += "(" + itos(std::abs(ICharg)) + (ICharg > 0 ? "+" : "-") + (Multip != 1 ? "," + itos(Multip) : "") + ")";
  else if (Multip != 1)
    s += "(" + itos(Multip) + ")";
  return s;
}

void symm(int NAtoms, int ICharg, int Multip, const int4* IAn, const real8* ZNuc, const real8* C, real8 Tol,
          SymRes& S) {
  S = SymRes{};
  S.NAtoms = NAtoms;
  S.Stoich = stoich(NAtoms, IAn, ICharg, Multip);
  if (NAtoms <= 0) {
    S.NoSym = true;
    S.NOp = 0;
    return;
  }
  Geo G;
  G.n = NAtoms;
  G.tol = Tol > 0 ? Tol : SymTolD;
  // Two atoms closer than a few tolerances are not told apart by it: an
  // image would be taken for the atom itself or its partner alike (the
  // hydrogens of H2 0.001 bohr apart, each its own image under the
  // inversion, were put together at the centre), and the symmetrisation
  // would move them by as much as their distance.  The tolerance is
  // narrowed to a quarter of the shortest distance then; atoms at one
  // place (closer than SamePl), which link 101 refuses after the search,
  // leave it as it is.
  const real8 near = nearest(NAtoms, C, SymNear * G.tol);
  if (near >= SamePl) G.tol = std::min(G.tol, near / SymNear);
  // Centre of nuclear charge (of the atoms alike when no atom has a charge).
  real8 c3[3], wt = 0;
  cntmas(NAtoms, ZNuc, C, c3);
  const V3 cen(c3[0], c3[1], c3[2]);
  for (int i = 0; i < NAtoms; ++i) wt += std::abs(ZNuc[i]);
  for (int i = 0; i < NAtoms; ++i) {
    G.p.push_back(V3(C[3 * i], C[3 * i + 1], C[3 * i + 2]) - cen);
    G.z.push_back(IAn[i]);
    G.r.push_back(G.p.back().norm());
  }
  G.byr.resize(NAtoms);
  std::iota(G.byr.begin(), G.byr.end(), 0);
  std::stable_sort(G.byr.begin(), G.byr.end(), [&](int a, int b) { return G.r[a] < G.r[b]; });
  for (int k = 0; k < 3; ++k) S.Cen[k] = cen(k);

  // Principal axes of the charge distribution, moments ascending.
  M3 in = M3::Zero();
  for (int i = 0; i < NAtoms; ++i) {
    const real8 w = wt > 0 ? std::abs(ZNuc[i]) : 1.0;
    in += w * (G.p[i].squaredNorm() * M3::Identity() - G.p[i] * G.p[i].transpose());
  }
  Eigen::SelfAdjointEigenSolver<M3> es(in);
  const M3 pax = es.eigenvectors();

  // Linear molecules (a single atom among them): all atoms on one line.
  V3 line = V3::Zero();
  real8 far = 0;
  for (int i = 0; i < NAtoms; ++i)
    if (G.r[i] > far) {
      far = G.r[i];
      line = G.p[i] / G.r[i];
    }
  bool lin = true;
  for (int i = 0; i < NAtoms; ++i)
    if (far > 0 && G.p[i].cross(line).norm() > G.tol) lin = false;
  std::vector<M3> ops;
  std::vector<std::vector<int>> perms;
  M3 F = M3::Identity();  // standard axes (columns)
  std::vector<int> pm;
  if (lin) {
    V3 z = far > 0 ? line : V3(0, 0, 1);
    V3 x = std::abs(z(0)) < 0.9 ? V3(1, 0, 0) : V3(0, 1, 0);
    x = (x - x.dot(z) * z).normalized();
    F.col(0) = x;
    F.col(1) = z.cross(x);
    F.col(2) = z;
    const bool inv = match(G, -M3::Identity(), pm);
    // E, C2(z), sigma(xz), sigma(yz), then their products with the inversion.
    const real8 dg[8][3] = {{1, 1, 1},    {-1, -1, 1}, {1, -1, 1},  {-1, 1, 1},
                            {-1, -1, -1}, {1, 1, -1},  {-1, 1, -1}, {1, -1, -1}};
    for (int k = 0; k < (inv ? 8 : 4); ++k)
      ops.push_back(F * V3(dg[k][0], dg[k][1], dg[k][2]).asDiagonal() * F.transpose());
    for (const M3& r : ops) {
      if (!match(G, r, pm)) pm.assign(NAtoms, 0), std::iota(pm.begin(), pm.end(), 0);
      perms.push_back(pm);
    }
    S.PGrp = NAtoms == 1 ? "KH" : inv ? "D*H" : "C*V";
    S.Order = 0;
    // Framework: the centre atom, then the atoms on the axis.
    std::vector<int> ax;
    std::string cen0;
    for (int i = 0; i < NAtoms; ++i)
      if (inv && G.r[i] <= G.tol)
        cen0 = "O(" + std::string(elsym(IAn[i])) + ")";
      else
        ax.push_back(IAn[i]);
    std::string fr;
    if (!cen0.empty()) fr = cen0;
    if (!ax.empty()) fr += (fr.empty() ? "" : ",") + std::string("C*(") + elcnt(ax) + ")";
    S.Frame = S.PGrp + "[" + fr + "]";
  } else {
    Found fd = findops(G, pax);
    ops = fd.ops;
    perms = fd.perm;
    // Classify the group by its rotations and improper operations.
    std::vector<M3> prop;
    bool hasinv = false, hasimp = false;
    std::vector<V3> mirr;
    for (const M3& r : ops) {
      if (r.determinant() > 0)
        prop.push_back(r);
      else {
        hasimp = true;
        if (samem(r, -M3::Identity())) hasinv = true;
        if (std::abs(r.trace() - 1.0) < 1e-6) {
          Eigen::SelfAdjointEigenSolver<M3> e(r);
          mirr.push_back(e.eigenvectors().col(0));  // the eigenvalue -1
        }
      }
    }
    // Axes with their orders.
    std::vector<std::pair<V3, int>> axes;
    for (const M3& r : prop) {
      if (samem(r, M3::Identity())) continue;
      V3 u;
      real8 th;
      axang(r, u, th);
      const int n = rorder(th);
      bool seen = false;
      for (auto& [w, m] : axes)
        if (std::abs(std::abs(u.dot(w)) - 1) < 1e-6) {
          m = std::max(m, n);
          seen = true;
        }
      if (!seen) axes.push_back({u, n});
    }
    const int np = static_cast<int>(prop.size());
    int nmx = 1;
    for (auto& [u, n] : axes) nmx = std::max(nmx, n);
    auto onax = [&](const V3& u) {
      int c = 0;
      for (int i = 0; i < NAtoms; ++i)
        if (G.p[i].cross(u).norm() <= G.tol) ++c;
      return c;
    };
    auto inpl = [&](const V3& nrm) {
      int c = 0;
      for (int i = 0; i < NAtoms; ++i)
        if (std::abs(G.p[i].dot(nrm)) <= G.tol) ++c;
      return c;
    };
    auto perp = [](const V3& a, const V3& b) { return std::abs(a.dot(b)) < 1e-6; };
    auto para = [](const V3& a, const V3& b) { return std::abs(std::abs(a.dot(b)) - 1) < 1e-6; };
    V3 z(0, 0, 1), x(1, 0, 0);
    bool havez = false, havex = false;
    auto bestax = [&](int Order, const V3* Perp, V3& Out) {
      int bc = -1;
      for (auto& [u, n] : axes)
        if (n == Order && (!Perp || perp(u, *Perp)) && onax(u) > bc) {
          bc = onax(u);
          Out = u;
        }
      return bc >= 0;
    };
    const bool cubic = (np == 12 && nmx == 3) || (np == 24 && nmx == 4) || (np == 60 && nmx == 5);
    if (cubic) {
      const int zo = np == 24 ? 4 : 2;
      havez = bestax(zo, nullptr, z);
      havex = bestax(zo, &z, x);
      S.PGrp = np == 12   ? (!hasimp  ? "T"
                             : hasinv ? "TH"
                                      : "TD")
               : np == 24 ? (hasimp ? "OH" : "O")
                          : (hasimp ? "IH" : "I");
    } else if (np == 1) {
      S.PGrp = hasinv ? "CI" : hasimp ? "CS" : "C1";
      if (!mirr.empty()) {
        z = mirr[0];
        havez = true;
      }
    } else if (axes.size() == 1) {
      z = axes[0].first;
      havez = true;
      const std::string n = itos(np);
      bool sv = false, sh = false;
      for (const V3& m : mirr) {
        if (perp(m, z)) sv = true;
        if (para(m, z)) sh = true;
      }
      S.PGrp = !hasimp ? "C" + n : sv ? "C" + n + "V" : sh ? "C" + n + "H" : "S" + itos(2 * np);
      if (sv) {  // the mirror plane that holds the most atoms is the yz plane
        int bc = -1;
        for (const V3& m : mirr)
          if (perp(m, z) && inpl(m) > bc) {
            bc = inpl(m);
            x = m;
          }
        havex = true;
      }
    } else {
      const int n = np / 2;
      const std::string ns = itos(n);
      bool sh = false;
      if (n == 2) {
        for (const V3& m : mirr)
          for (auto& [u, o] : axes)
            if (para(m, u)) sh = true;
      }
      if (n > 2) {
        bestax(n, nullptr, z);
        for (const V3& m : mirr)
          if (para(m, z)) sh = true;
      }
      S.PGrp = !hasimp ? "D" + ns : sh ? "D" + ns + "H" : "D" + ns + "D";
      havez = true;
      if (n > 2) {
        havex = bestax(2, &z, x);
      } else if (S.PGrp == "D2D") {
        // z along the S4 axis: the C2 axis that no mirror contains... the
        // one perpendicular to both mirrors.
        for (auto& [u, o] : axes) {
          bool pp = true;
          for (const V3& m : mirr) pp = pp && perp(m, u);
          if (pp) z = u;
        }
        havex = bestax(2, &z, x);
      } else {
        bestax(2, nullptr, z);  // the C2 axis through the most atoms
        if (S.PGrp == "D2H") {
          int bc = -1;
          for (const V3& m : mirr)
            if (perp(m, z) && inpl(m) > bc) {
              bc = inpl(m);
              x = m;
            }
        } else {
          bestax(2, &z, x);
        }
        havex = true;
      }
    }
    // The rest of the frame: x from the first atom off the z axis, or the
    // principal axes.
    if (!havez) {
      z = pax.col(2);
      x = pax.col(0);
      havex = true;
    }
    z.normalize();
    if (!havex) {
      havex = false;
      for (int i = 0; i < NAtoms && !havex; ++i) {
        const V3 q = G.p[i] - G.p[i].dot(z) * z;
        if (q.norm() > G.tol) {
          x = q;
          havex = true;
        }
      }
      if (!havex) x = std::abs(z(0)) < 0.9 ? V3(1, 0, 0) : V3(0, 1, 0);
    }
    x = (x - x.dot(z) * z).normalized();
    F.col(0) = x;
    F.col(2) = z;
    F.col(1) = z.cross(x);
    S.Order = static_cast<int>(ops.size());

    // Framework group: the site of each set of equivalent atoms.
    std::vector<char> done(NAtoms, 0);
    std::string fr;
    std::vector<int> gen, sgz;
    std::vector<V3> sgn;
    for (int i = 0; i < NAtoms; ++i) {
      if (done[i]) continue;
      std::vector<int> orb;
      for (const auto& p : perms)
        if (!std::count(orb.begin(), orb.end(), p[i])) orb.push_back(p[i]);
      std::sort(orb.begin(), orb.end());
      for (int j : orb) done[j] = 1;
      real8 tr = 0;
      int ns = 0, rmax = 1;
      V3 mn = V3::Zero();
      for (std::size_t k = 0; k < ops.size(); ++k)
        if (perms[k][i] == i) {
          tr += ops[k].trace();
          ++ns;
          if (ops[k].determinant() > 0 && !samem(ops[k], M3::Identity())) {
            V3 u;
            real8 th;
            axang(ops[k], u, th);
            rmax = std::max(rmax, rorder(th));
          }
          if (ops[k].determinant() < 0 && std::abs(ops[k].trace() - 1) < 1e-6) {
            Eigen::SelfAdjointEigenSolver<M3> e(ops[k]);
            mn = e.eigenvectors().col(0);
          }
        }
      const int dim = static_cast<int>(std::lround(tr / ns));
      std::vector<int> zs;
      for (int j : orb) zs.push_back(IAn[j]);
      if (dim == 3) {
        gen.insert(gen.end(), zs.begin(), zs.end());
        continue;
      }
      if (dim == 2) {
        sgz.insert(sgz.end(), zs.begin(), zs.end());
        for (int j : orb)
          for (std::size_t k = 0; k < ops.size(); ++k)
            if (perms[k][i] == j) {
              addax(sgn, ops[k] * mn);
              break;
            }
        continue;
      }
      std::string e;
      if (dim == 0) {
        e = "O(" + elcnt(zs) + ")";
      } else {
        std::vector<V3> lines;
        for (int j : orb) addax(lines, G.p[j]);
        const int k = static_cast<int>(lines.size());
        std::vector<int> one(zs.begin(), zs.begin() + static_cast<long>(zs.size()) / k);
        e = (k > 1 ? itos(k) : "") + "C" + itos(rmax) + "(" + elcnt(one) + ")";
      }
      fr += (fr.empty() ? "" : ",") + e;
    }
    // Atoms in mirror planes and in general positions, each kind in one
    // entry: the planes that hold them and the atoms of one plane.
    if (!sgz.empty()) {
      const int k = static_cast<int>(sgn.size());
      std::map<int, int> cnt;
      for (int zz : sgz) ++cnt[zz];
      std::vector<int> one;
      for (auto [zz, c] : cnt)
        for (int m = 0; m < c / k; ++m) one.push_back(zz);
      fr += (fr.empty() ? "" : ",") + (k > 1 ? itos(k) : "") + "SG(" + elcnt(one) + ")";
    }
    if (!gen.empty()) fr += (fr.empty() ? "" : ",") + std::string("X(") + elcnt(gen) + ")";
    S.Frame = S.PGrp + "[" + fr + "]";
  }
  // Signs of the axes: the first atom off the xy plane has z above it, the
  // first off the yz plane has x positive; y completes a right-handed frame.
  for (int c : {2, 0}) {
    for (int i = 0; i < NAtoms; ++i) {
      const real8 v = G.p[i].dot(F.col(c));
      if (std::abs(v) > G.tol) {
        if (v < 0) F.col(c) = -F.col(c);
        break;
      }
    }
  }
  F.col(1) = F.col(2).cross(F.col(0));
  for (int k = 0; k < 9; ++k) S.Orient[k] = F(k % 3, k / 3);
  S.NOp = static_cast<int>(ops.size());
  S.Rot.resize(9 * S.NOp);
  S.IEqv.resize(static_cast<std::size_t>(NAtoms) * S.NOp);
  for (int k = 0; k < S.NOp; ++k) {
    for (int m = 0; m < 9; ++m) S.Rot[9 * k + m] = ops[k](m % 3, m / 3);
    for (int i = 0; i < NAtoms; ++i) S.IEqv[static_cast<std::size_t>(k) * NAtoms + i] = perms[k][i] + 1;
  }
}

void symcor(SymRes& S, real8* C) {
  if (S.NoSym || S.NOp <= 1) return;
  const int n = S.NAtoms;
  V3 cen(S.Cen[0], S.Cen[1], S.Cen[2]);
  std::vector<V3> p(n);
  for (int i = 0; i < n; ++i) p[i] = V3(C[3 * i], C[3 * i + 1], C[3 * i + 2]) - cen;
  std::vector<M3> R(S.NOp);
  for (int k = 0; k < S.NOp; ++k)
    for (int m = 0; m < 9; ++m) R[k](m % 3, m / 3) = S.Rot[9 * k + m];
  std::vector<std::vector<int>> perm(S.NOp, std::vector<int>(n));
  for (int k = 0; k < S.NOp; ++k)
    for (int i = 0; i < n; ++i) perm[k][i] = S.eqv(i, k) - 1;
  // A geometry exactly symmetric already stays as it is, bit for bit: a
  // molecule read back from the checkpoint file is the one stored.  One
  // symmetric only to within a looser bound (an input of ten decimals
  // whose three-fold images miss by 5e-11 bohr) is made exact.
  if (symoff(n, S.NOp, S.Rot.data(), S.IEqv.data(), S.Cen, C) <= symext(n, S.Cen, C)) return;
  if (S.Order == 0) {
    // On the axis; a centrosymmetric molecule also symmetric about the centre.
    const V3 z(S.Orient[6], S.Orient[7], S.Orient[8]);
    for (V3& q : p) q = q.dot(z) * z;
  }
  if (S.Order == 0) {
    // The operations of a linear molecule are exact already.
    std::vector<V3> q(n, V3::Zero());
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < S.NOp; ++k) q[i] += R[k].transpose() * p[perm[k][i]];
      q[i] /= S.NOp;
    }
    p = q;
  } else {
    const std::vector<V3> p0 = p;
    refine(R, perm, p);
    // The refinement may turn the molecule a little as a whole: the turn
    // that lays the result best onto the input is taken back, and the
    // operations turned with it.
    M3 h = M3::Zero();
    for (int i = 0; i < n; ++i) h += p0[i] * p[i].transpose();
    Eigen::JacobiSVD<M3> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
    M3 d = M3::Identity();
    if ((svd.matrixU() * svd.matrixV().transpose()).determinant() < 0) d(2, 2) = -1;
    const M3 q = svd.matrixU() * d * svd.matrixV().transpose();
    for (V3& x : p) x = q * x;
    for (M3& r : R) r = q * r * q.transpose();
  }
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) C[3 * i + c] = p[i](c) + cen(c);
  for (int k = 0; k < S.NOp; ++k)
    for (int m = 0; m < 9; ++m) S.Rot[9 * k + m] = R[k](m % 3, m / 3);
}

real8 symoff(int NAtoms, int NOp, const real8* Rot, const int4* IEqv, const real8* Cen, const real8* C) {
  real8 off = 0;
  for (int k = 0; k < NOp; ++k)
    for (int i = 0; i < NAtoms; ++i) {
      const int j = IEqv[static_cast<std::size_t>(k) * NAtoms + i] - 1;
      for (int a = 0; a < 3; ++a) {
        real8 y = Cen[a];
        for (int b = 0; b < 3; ++b) y += Rot[9 * k + a + 3 * b] * (C[3 * i + b] - Cen[b]);
        off = std::max(off, std::abs(y - C[3 * j + a]));
      }
    }
  return off;
}

real8 symext(int NAtoms, const real8* Cen, const real8* C) {
  real8 r = 1.0;
  for (int i = 0; i < NAtoms; ++i)
    for (int a = 0; a < 3; ++a) r = std::max(r, std::abs(C[3 * i + a] - Cen[a]));
  return SymExact * r;
}

void stdori(const SymRes& S, const real8* C, real8* CStd) {
  for (int i = 0; i < S.NAtoms; ++i)
    for (int a = 0; a < 3; ++a) {
      real8 s = 0;
      for (int c = 0; c < 3; ++c) s += S.Orient[3 * a + c] * (C[3 * i + c] - S.Cen[c]);
      CStd[3 * i + a] = s;
    }
}

int numdof(const std::string& Frame) {
  const std::size_t lb = Frame.find('[');
  if (lb == std::string::npos || Frame.back() != ']') return -1;
  const std::string g = Frame.substr(0, lb);
  // The order of the group and its totally symmetric translations and
  // rotations.
  int order = 0, ext = 0;
  auto num = [&](std::size_t From, std::size_t To) {
    const std::string d = g.substr(From, To - From);
    if (d.empty() || !std::all_of(d.begin(), d.end(), ::isdigit)) return 0;
    return std::stoi(d);
  };
  const std::map<std::string, std::pair<int, int>> fixed = {
      {"C1", {1, 6}},  {"CS", {2, 3}},  {"CI", {2, 3}},  {"T", {12, 0}}, {"TD", {24, 0}},
      {"TH", {24, 0}}, {"O", {24, 0}},  {"OH", {48, 0}}, {"I", {60, 0}}, {"IH", {120, 0}},
      {"C*V", {0, 1}}, {"D*H", {0, 0}}, {"KH", {0, 0}}};
  if (fixed.count(g)) {
    order = fixed.at(g).first;
    ext = fixed.at(g).second;
  } else if (g.size() >= 2 && (g[0] == 'C' || g[0] == 'D' || g[0] == 'S')) {
    const char last = g.back();
    const bool suf = last == 'V' || last == 'H' || last == 'D';
    const int n = num(1, suf ? g.size() - 1 : g.size());
    if (n < 2) return -1;
    if (g[0] == 'S') {
      if (suf || n % 2) return -1;
      order = n;
      ext = 1;
    } else if (g[0] == 'C') {
      if (last == 'D') return -1;
      order = suf ? 2 * n : n;
      ext = suf ? 1 : 2;
    } else {
      order = suf ? 4 * n : 2 * n;
      ext = 0;
    }
  } else {
    return -1;
  }
  // The entries: each set of equivalent atoms adds the dimension of the
  // space its site leaves free.
  int dof = 0;
  const std::string body = Frame.substr(lb + 1, Frame.size() - lb - 2);
  if (body.empty()) return -1;
  std::size_t s = 0;
  while (s < body.size()) {
    std::size_t e = body.find(')', s);
    if (e == std::string::npos) return -1;
    const std::string ent = body.substr(s, e - s + 1);
    s = e + 1;
    if (s < body.size()) {
      if (body[s] != ',') return -1;
      ++s;
    }
    const std::size_t lp = ent.find('(');
    if (lp == std::string::npos) return -1;
    std::string kind = ent.substr(0, lp);
    int k = 1;
    std::size_t d = 0;
    while (d < kind.size() && std::isdigit(static_cast<unsigned char>(kind[d]))) ++d;
    if (d > 0) k = std::stoi(kind.substr(0, d));
    kind = kind.substr(d);
    // Atoms named in the entry.
    const std::string at = ent.substr(lp + 1, ent.size() - lp - 2);
    int natm = 0;
    for (std::size_t q = 0; q < at.size();) {
      if (!std::isupper(static_cast<unsigned char>(at[q]))) return -1;
      std::size_t r = q + 1;
      while (r < at.size() && std::islower(static_cast<unsigned char>(at[r]))) ++r;
      std::size_t t = r;
      while (t < at.size() && std::isdigit(static_cast<unsigned char>(at[t]))) ++t;
      natm += t > r ? std::stoi(at.substr(r, t - r)) : 1;
      q = t;
    }
    if (natm == 0) return -1;
    if (kind == "O") {
    } else if (kind == "X") {
      if (order == 0 || (3 * natm) % order) return -1;
      dof += 3 * natm / order;
    } else if (kind == "SG") {
      if (order == 0 || (2 * k * natm) % order) return -1;
      dof += 2 * (2 * k * natm / order);
    } else if (kind == "C*") {
      dof += g == "D*H" ? natm / 2 : natm;
    } else if (kind.size() >= 2 && kind[0] == 'C' && std::all_of(kind.begin() + 1, kind.end(), [](char c) {
                 return std::isdigit(static_cast<unsigned char>(c));
               })) {
      dof += 1;
    } else {
      return -1;
    }
  }
  return dof - ext;
}

}  // namespace mrv
