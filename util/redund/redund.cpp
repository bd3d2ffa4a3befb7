#include "util/redund/redund.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "util/molecule/gencon.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"

namespace mrv {

namespace {

using V3 = Eigen::Vector3d;
using M3 = Eigen::Matrix3d;

constexpr real8 Pi = 3.14159265358979323846;

V3 atom(const real8* C, int4 I) { return V3(C[3 * (I - 1)], C[3 * (I - 1) + 1], C[3 * (I - 1) + 2]); }

M3 skew(const V3& a) {
  M3 s;
  s << 0.0, -a.z(), a.y(), a.z(), 0.0, -a.x(), -a.y(), a.x(), 0.0;
  return s;
}

// Value and gradient of one coordinate: g[a] is the derivative by the
// position of its atom a (the places of IB).
struct Coord {
  real8 val = 0.0;
  V3 g[4] = {V3::Zero(), V3::Zero(), V3::Zero(), V3::Zero()};
};

Coord bond(const real8* C, int4 I, int4 J) {
  Coord q;
  const V3 d = atom(C, I) - atom(C, J);
  q.val = d.norm();
  if (q.val > 0.0) {
    q.g[0] = d / q.val;
    q.g[1] = -q.g[0];
  }
  return q;
}

// Angle I-J-K from atan2 of the sine and cosine, which stays accurate near 0
// and 180 degrees where acos loses digits.
Coord angle(const real8* C, int4 I, int4 J, int4 K) {
  Coord q;
  const V3 d1 = atom(C, I) - atom(C, J), d3 = atom(C, K) - atom(C, J);
  const real8 r1 = d1.norm(), r3 = d3.norm();
  if (r1 == 0.0 || r3 == 0.0) return q;
  const V3 u = d1 / r1, v = d3 / r3;
  const real8 sn = u.cross(v).norm(), cs = u.dot(v);
  q.val = std::atan2(sn, cs);
  // At exactly 0 or 180 degrees the angle has no gradient (a cone point);
  // such angles belong to linear bends.
  if (sn > 1.0e-12) {
    q.g[0] = (u * cs - v) / (r1 * sn);
    q.g[2] = (v * cs - u) / (r3 * sn);
    q.g[1] = -q.g[0] - q.g[2];
  }
  return q;
}

// A linear-bend component (see linang in the header).  The reference
// direction depends on the axis I->K and, with a fourth atom M, on M and J,
// so the gradient carries those terms as well.
Coord linear(const real8* C, int4 I, int4 J, int4 K, int4 Code) {
  Coord q;
  const int4 M = (-Code) / 10, Comp = (-Code) % 10;
  const V3 pI = atom(C, I), pJ = atom(C, J), pK = atom(C, K);
  const V3 d = pK - pI;
  const real8 dn = d.norm();
  const V3 d1 = pI - pJ, d3 = pK - pJ;
  const real8 r1 = d1.norm(), r3 = d3.norm();
  if (dn == 0.0 || r1 == 0.0 || r3 == 0.0) return q;
  const V3 a = d / dn;
  const M3 Id = M3::Identity();
  V3 r;
  bool UseM = false;
  if (M > 0) {
    r = atom(C, M) - pJ;
    UseM = (r - r.dot(a) * a).norm() > 1.0e-6 * std::max(r.norm(), 1.0e-300);
  }
  if (!UseM) {
    // The default plane: the reference is the x axis, or the y axis when
    // I->K lies within 36.87 degrees of x (|a_x| >= 0.8).  The switch sits
    // at an orientation molecules are seldom given in, not at the axes or
    // diagonals where a least-parallel choice would flip on a tie.
    r = std::abs(a.x()) < 0.8 ? V3::UnitX() : V3::UnitY();
  }
  const V3 p = r - r.dot(a) * a;
  const real8 pn = p.norm();
  const V3 u = p / pn, w = a.cross(u);
  const V3 e1 = d1 / r1, e3 = d3 / r3, s = e1 + e3;
  const V3 v = Comp == 1 ? u : w;
  q.val = -v.dot(s);

  // Jacobians: a by d (d = pK - pI), u by a and by r, v by a and by r.
  const M3 Jad = (Id - a * a.transpose()) / dn;
  const M3 Jup = (Id - u * u.transpose()) / pn;
  const M3 Jua = Jup * (-(a * r.transpose()) - r.dot(a) * Id);
  const M3 Jur = Jup * (Id - a * a.transpose());
  M3 Jva, Jvr;
  if (Comp == 1) {
    Jva = Jua;
    Jvr = Jur;
  } else {
    Jva = -skew(u) + skew(a) * Jua;
    Jvr = skew(a) * Jur;
  }
  const V3 ga = Jva.transpose() * s;                          // d(v.s)/da at fixed s
  const V3 gr = UseM ? V3(Jvr.transpose() * s) : V3::Zero();  // d(v.s)/dr
  const M3 P1 = (Id - e1 * e1.transpose()) / r1, P3 = (Id - e3 * e3.transpose()) / r3;
  q.g[0] = -(P1 * v) + Jad * ga;
  q.g[2] = -(P3 * v) - Jad * ga;
  q.g[1] = (P1 + P3) * v + gr;
  q.g[3] = -gr;
  return q;
}

// Dihedral I-J-K-L, value by atan2 and gradient by the closed formulas in
// the normals of the two planes, which need no division by the sine of the
// dihedral.
Coord torsion(const real8* C, int4 I, int4 J, int4 K, int4 L) {
  Coord q;
  const V3 b1 = atom(C, J) - atom(C, I), b2 = atom(C, K) - atom(C, J), b3 = atom(C, L) - atom(C, K);
  const V3 n1 = b1.cross(b2), n2 = b2.cross(b3);
  const real8 g = b2.norm(), a2 = n1.squaredNorm(), c2 = n2.squaredNorm();
  // Undefined when I-J-K or J-K-L is straight: value 0, no gradient.
  if (g == 0.0 || a2 <= 1.0e-24 * b1.squaredNorm() * g * g || c2 <= 1.0e-24 * b3.squaredNorm() * g * g) return q;
  q.val = std::atan2(g * b1.dot(n2), n1.dot(n2));
  if (q.val <= -Pi) q.val += 2.0 * Pi;
  const real8 fg = b1.dot(b2), hg = b3.dot(b2);
  q.g[0] = -g / a2 * n1;
  q.g[3] = g / c2 * n2;
  q.g[1] = (g / a2 + fg / (a2 * g)) * n1 + hg / (c2 * g) * n2;
  q.g[2] = -(g / c2 + hg / (c2 * g)) * n2 - fg / (a2 * g) * n1;
  return q;
}

// Coordinate k (1-based) of the list, and its atoms in IB order.
Coord coord(const real8* C, const int4* IRed, int4 k, int4 NBond, int4 NAng, int4 At[4]) {
  const int4* e = IRed + 4 * (k - 1);
  At[0] = e[0];
  At[1] = e[1];
  At[2] = At[3] = 0;
  if (k <= NBond) return bond(C, e[0], e[1]);
  At[2] = e[2];
  if (k <= NBond + NAng) {
    if (e[3] >= 0) return angle(C, e[0], e[1], e[2]);
    At[3] = (-e[3]) / 10;
    return linear(C, e[0], e[1], e[2], e[3]);
  }
  At[3] = e[3];
  return torsion(C, e[0], e[1], e[2], e[3]);
}

// Wraps an angle difference into (-pi, pi].
real8 wrap(real8 x) {
  x = std::remainder(x, 2.0 * Pi);
  if (x <= -Pi) x += 2.0 * Pi;
  return x;
}

// The B matrix of the list as a dense NRed x 3N matrix.
Eigen::MatrixXd denseb(int4 NAtoms, int4 NRed, int4 NBond, int4 NAng, const int4* IRed, const real8* C,
                       Eigen::VectorXd& Q) {
  Eigen::MatrixXd Bm = Eigen::MatrixXd::Zero(NRed, 3 * NAtoms);
  Q.resize(NRed);
  for (int4 k = 1; k <= NRed; ++k) {
    int4 At[4];
    const Coord c = coord(C, IRed, k, NBond, NAng, At);
    Q(k - 1) = c.val;
    for (int4 a = 0; a < 4; ++a)
      if (At[a] > 0) Bm.block<1, 3>(k - 1, 3 * (At[a] - 1)) += c.g[a].transpose();
  }
  return Bm;
}

// Cartesian step dx = B^+ dq by the generalised inverse of B^T B (equal to
// B^T G^- dq, and of the smaller order when NRed exceeds 3N); eigenvalues
// below 1e-10 of the largest are dropped (translations, rotations).
Eigen::VectorXd gistep(const Eigen::MatrixXd& Bm, const Eigen::VectorXd& dq) {
  const Eigen::MatrixXd BtB = Bm.transpose() * Bm;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(BtB);
  const Eigen::VectorXd& ev = es.eigenvalues();
  const real8 cut = 1.0e-10 * std::max(ev.cwiseAbs().maxCoeff(), 1.0e-300);
  const Eigen::VectorXd rhs = es.eigenvectors().transpose() * (Bm.transpose() * dq);
  Eigen::VectorXd y = Eigen::VectorXd::Zero(rhs.size());
  for (Eigen::Index i = 0; i < rhs.size(); ++i)
    if (ev(i) > cut) y(i) = rhs(i) / ev(i);
  return es.eigenvectors() * y;
}

// The step of a prioritised back-transformation: dx reaches the requested
// changes DqR of the rows Br exactly (the smallest such step, B_r^+ dq_r),
// and, within the displacements that leave those rows unchanged (the null
// space of B_r^T B_r: eigenvalues below 1e-10 of the largest), the other
// changes DqO of the rows Bo as nearly as they can be (least squares).
Eigen::VectorXd prstep(const Eigen::MatrixXd& Br, const Eigen::VectorXd& DqR, const Eigen::MatrixXd& Bo,
                       const Eigen::VectorXd& DqO) {
  const Eigen::MatrixXd BtB = Br.transpose() * Br;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(BtB);
  const Eigen::VectorXd& ev = es.eigenvalues();
  const Eigen::MatrixXd& V = es.eigenvectors();
  const real8 cut = 1.0e-10 * std::max(ev.cwiseAbs().maxCoeff(), 1.0e-300);
  const Eigen::VectorXd rhs = V.transpose() * (Br.transpose() * DqR);
  Eigen::VectorXd y = Eigen::VectorXd::Zero(rhs.size());
  std::vector<Eigen::Index> null;
  for (Eigen::Index i = 0; i < rhs.size(); ++i) {
    if (ev(i) > cut)
      y(i) = rhs(i) / ev(i);
    else
      null.push_back(i);
  }
  Eigen::VectorXd dx = V * y;
  if (Bo.rows() == 0 || null.empty()) return dx;
  Eigen::MatrixXd Nul(V.rows(), static_cast<Eigen::Index>(null.size()));
  for (std::size_t j = 0; j < null.size(); ++j) Nul.col(static_cast<Eigen::Index>(j)) = V.col(null[j]);
  const Eigen::MatrixXd M = Bo * Nul;
  return dx + Nul * gistep(M, DqO - Bo * dx);
}

}  // namespace

std::string rednam(int4 K, int4 NBond, int4 NAng, const int4* IRed) {
  const int4* e = IRed + 4 * (K - 1);
  char buf[96];
  if (K <= NBond)
    std::snprintf(buf, sizeof buf, "R(%d,%d)", e[0], e[1]);
  else if (K <= NBond + NAng && e[3] < 0)
    std::snprintf(buf, sizeof buf, "L(%d,%d,%d,%d,%d)", e[0], e[1], e[2], (-e[3]) / 10, (-e[3]) % 10 - 1);
  else if (K <= NBond + NAng)
    std::snprintf(buf, sizeof buf, "A(%d,%d,%d)", e[0], e[1], e[2]);
  else
    std::snprintf(buf, sizeof buf, "D(%d,%d,%d,%d)", e[0], e[1], e[2], e[3]);
  return buf;
}

void prtred(int4 NRed, int4 NBond, int4 NAng, const int4* IRed, int4 NSet, const real8* const* Val, real8 ToAng,
            const int4* Flg) {
  const real8 deg = 45.0 / std::atan(1.0);
  for (int4 k = 1; k <= NRed; ++k) {
    std::printf(" %5d %-24s", k, rednam(k, NBond, NAng, IRed).c_str());
    for (int4 s = 0; s < NSet; ++s) std::printf("%s", fmtF(Val[s][k - 1] * (k <= NBond ? ToAng : deg), 12, 4).c_str());
    std::printf("%s\n", Flg != nullptr && Flg[k - 1] == -1 ? "  F" : "");
  }
}

namespace {

// Whether the atom of generator code ITRead is held fixed: 2 by its card
// (first reference -1), 3 by its layer.
bool heldat(int4 ITRead) { return ITRead == 2 || ITRead == 3; }

void prtlist(int4 NRed, int4 NBond, int4 NAng, const int4* IRed, const real8* Val, real8 ToAng, const int4* Flg) {
  std::printf(" Redundant internal coordinates (angstrom, degrees):\n");
  prtred(NRed, NBond, NAng, IRed, 1, &Val, ToAng, Flg);
}

}  // namespace

real8 angtst(const real8* C, int4 I, int4 J, int4 K) { return angle(C, I, J, K).val; }

real8 linang(const real8* C, int4 I, int4 J, int4 K, int4 Code) { return linear(C, I, J, K, Code).val; }

real8 rtors(const real8* C, int4 I, int4 J, int4 K, int4 L) { return torsion(C, I, J, K, L).val; }

void redval(int4 Which, const real8* C, const int4* IRed, real8* Val, int4 NRed, int4 NBond, int4 NAng, int4) {
  int4 At[4];
  if (Which >= 1) {
    Val[Which - 1] = coord(C, IRed, Which, NBond, NAng, At).val;
    return;
  }
  for (int4 k = 1; k <= NRed; ++k) Val[k - 1] = coord(C, IRed, k, NBond, NAng, At).val;
}

void formb(int4, int4 IPrint, int4 NBond, int4 NAng, int4 NRed, const int4* IRed, const real8* C, real8* Val, int4* IB,
           real8* B) {
  for (int4 k = 1; k <= NRed; ++k) {
    int4* At = IB + 4 * (k - 1);
    const Coord c = coord(C, IRed, k, NBond, NAng, At);
    Val[k - 1] = c.val;
    for (int4 a = 0; a < 4; ++a)
      for (int4 x = 0; x < 3; ++x) B[12 * (k - 1) + 3 * a + x] = At[a] > 0 ? c.g[a](x) : 0.0;
  }
  if (IPrint > 1) {
    std::printf(" B matrix (atoms, then d/dx, d/dy, d/dz of each):\n");
    for (int4 k = 1; k <= NRed; ++k) {
      std::printf(" %5d %5d %5d %5d %5d", k, IB[4 * k - 4], IB[4 * k - 3], IB[4 * k - 2], IB[4 * k - 1]);
      for (int4 i = 0; i < 12; ++i) std::fputs(fmtF(B[12 * (k - 1) + i], 10, 5).c_str(), stdout);
      std::fputc('\n', stdout);
    }
  }
}

void formg2(int4 IOut, int4 IPrint, int4 NRed, const int4* IB, const real8* B, real8* G) {
  for (int4 i = 1; i <= NRed; ++i)
    for (int4 j = 1; j <= i; ++j) {
      real8 s = 0.0;
      for (int4 a = 0; a < 4; ++a) {
        const int4 Ia = IB[4 * (i - 1) + a];
        if (Ia <= 0) continue;
        for (int4 b = 0; b < 4; ++b) {
          if (IB[4 * (j - 1) + b] != Ia) continue;
          for (int4 x = 0; x < 3; ++x) s += B[12 * (i - 1) + 3 * a + x] * B[12 * (j - 1) + 3 * b + x];
        }
      }
      G[i * (i - 1) / 2 + j - 1] = s;
    }
  if (IPrint > 1) ltouts(IOut, "G matrix of the redundant internal coordinates:", 0, NRed, G, 0);
}

int4 redcor(int4, int4 IPrint, real8 ToAng, int4 NAtoms, const int4* IAn, const real8* C, int4 MaxR, int4& NRed,
            int4& NBond, int4& NAng, int4& NDih, int4* IRed, real8* Val, const int4* ITRead, int4* Flg, real8* Hold) {
  NRed = NBond = NAng = NDih = 0;
  const real8 LinRad = LinBendDeg * std::atan(1.0) / 45.0;
  auto dist = [&](int4 i, int4 j) { return (atom(C, i) - atom(C, j)).norm(); };

  // Bonds: the connectivity criterion of gencon.
  std::vector<std::pair<int4, int4>> bonds;
  std::vector<int4> root(NAtoms + 1);
  std::iota(root.begin(), root.end(), 0);
  auto find = [&](int4 i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  for (int4 i = 1; i <= NAtoms; ++i)
    for (int4 j = i + 1; j <= NAtoms; ++j) {
      if (isbond(IAn[i - 1], IAn[j - 1], dist(i, j) * ToAng)) {
        bonds.emplace_back(i, j);
        root[find(i)] = find(j);
      }
    }
  // Fragments: while the bond graph falls apart, join the two atoms of
  // different fragments that are closest to each other (a minimum spanning
  // tree over the closest pair of each two fragments).
  std::vector<int4> frag(NAtoms + 1);
  for (int4 i = 1; i <= NAtoms; ++i) frag[i] = find(i);
  struct Link {
    real8 r;
    int4 i, j;
  };
  std::map<std::pair<int4, int4>, Link> closest;
  for (int4 i = 1; i <= NAtoms; ++i)
    for (int4 j = i + 1; j <= NAtoms; ++j) {
      if (frag[i] == frag[j]) continue;
      const real8 r = dist(i, j);
      const auto key = std::minmax(frag[i], frag[j]);
      const auto it = closest.find(key);
      if (it == closest.end() || r < it->second.r) closest[key] = {r, i, j};
    }
  std::vector<Link> links;
  for (const auto& kv : closest) links.push_back(kv.second);
  std::stable_sort(links.begin(), links.end(), [](const Link& x, const Link& y) { return x.r < y.r; });
  for (const Link& l : links)
    if (find(l.i) != find(l.j)) {
      bonds.emplace_back(l.i, l.j);
      root[find(l.i)] = find(l.j);
    }

  std::vector<std::vector<int4>> nb(NAtoms + 1);
  for (const auto& [i, j] : bonds) {
    nb[i].push_back(j);
    nb[j].push_back(i);
  }
  for (auto& n : nb) std::sort(n.begin(), n.end());

  std::vector<std::array<int4, 4>> list;
  for (const auto& [i, j] : bonds) list.push_back({i, j, 0, 0});
  const int4 nbond = static_cast<int4>(list.size());

  // Angles at every atom over each pair of its neighbours; a straight one
  // becomes the two components of a linear bend in the default plane.
  for (int4 j = 1; j <= NAtoms; ++j)
    for (std::size_t a = 0; a < nb[j].size(); ++a)
      for (std::size_t b = a + 1; b < nb[j].size(); ++b) {
        const int4 i = nb[j][a], k = nb[j][b];
        if (angtst(C, i, j, k) > LinRad) {
          list.push_back({i, j, k, -1});
          list.push_back({i, j, k, -2});
        } else {
          list.push_back({i, j, k, 0});
        }
      }
  const int4 nang = static_cast<int4>(list.size()) - nbond;

  // Dihedrals about every bond.  A bond inside a straight chain has as its
  // axis the two end atoms of the chain, and the dihedrals are built on the
  // atoms beyond them, so none is undefined.
  auto straight = [&](int4 i, int4 j, int4 k) { return angtst(C, i, j, k) > LinRad; };
  // Walks from atom A (inner neighbour In) outward while the chain stays
  // straight; returns the end atom and its inner neighbour.
  auto chainend = [&](int4 A, int4 In) {
    std::vector<char> seen(NAtoms + 1, 0);
    seen[A] = seen[In] = 1;
    for (bool more = true; more;) {
      more = false;
      for (int4 c : nb[A])
        if (!seen[c] && straight(c, A, In)) {
          seen[c] = 1;
          In = A;
          A = c;
          more = true;
          break;
        }
    }
    return std::pair<int4, int4>(A, In);
  };
  std::set<std::pair<int4, int4>> axes;
  for (const auto& [j, k] : bonds) {
    const auto [a, ai] = chainend(j, k);
    const auto [d, di] = chainend(k, j);
    if (a == d || !axes.insert({std::min(a, d), std::max(a, d)}).second) continue;
    for (int4 i : nb[a]) {
      if (i == ai || i == d || straight(i, a, ai)) continue;
      for (int4 l : nb[d]) {
        if (l == di || l == a || l == i || straight(l, d, di)) continue;
        list.push_back({i, a, d, l});
      }
    }
  }
  if (static_cast<int4>(list.size()) > MaxR) return 1;

  NBond = nbond;
  NAng = nang;
  NRed = static_cast<int4>(list.size());
  NDih = NRed - NBond - NAng;
  for (int4 k = 0; k < NRed; ++k) std::copy(list[k].begin(), list[k].end(), IRed + 4 * k);
  redval(-1, C, IRed, Val, NRed, NBond, NAng, NDih);
  // A coordinate among atoms that are all held fixed keeps its value.
  // The atoms of an entry are its first two to four fields (a generated
  // linear bend has no plane atom).
  for (int4 k = 0; k < NRed && Flg != nullptr; ++k) {
    bool held = ITRead != nullptr;
    for (int4 a = 0; a < 4 && held; ++a) {
      const int4 at = IRed[4 * k + a];
      if (at > 0) held = heldat(ITRead[at - 1]);
    }
    Flg[k] = held ? -1 : 0;
    if (Hold != nullptr) Hold[k] = held ? Val[k] : 0.0;
  }
  if (IPrint > 0) prtlist(NRed, NBond, NAng, IRed, Val, ToAng, Flg);
  return 0;
}

void newred(int4, int4 IPrint, int4 NAtoms, int4 NRed, int4 NBond, int4 NAng, int4, const int4* IRed, const real8* Val,
            real8* C, int4& IErr, real8 ToAng) {
  IErr = 0;
  const int4 ND0 = NBond + NAng;
  Eigen::Map<Eigen::VectorXd> X(C, 3 * NAtoms);
  Eigen::VectorXd Q;
  Eigen::MatrixXd Bm = denseb(NAtoms, NRed, NBond, NAng, IRed, C, Q);
  const Eigen::VectorXd Q0 = Q;
  auto diff = [&](int4 K, real8 Target) { return K >= ND0 ? wrap(Target - Q(K)) : Target - Q(K); };
  // The requested coordinates: those whose value differs from the present
  // one.  Every other one is to keep its present value.
  std::vector<int4> req, oth;
  for (int4 k = 0; k < NRed; ++k) (std::abs(diff(k, Val[k])) > RedConv ? req : oth).push_back(k);
  const int4 NReq = static_cast<int4>(req.size()), NOth = static_cast<int4>(oth.size());
  const Eigen::VectorXd X0 = X;
  for (int4 it = 0; NReq > 0; ++it) {
    Eigen::VectorXd dqr(NReq), dqo(NOth);
    Eigen::MatrixXd Br(NReq, 3 * NAtoms), Bo(NOth, 3 * NAtoms);
    for (int4 r = 0; r < NReq; ++r) {
      dqr(r) = diff(req[r], Val[req[r]]);
      Br.row(r) = Bm.row(req[r]);
    }
    for (int4 r = 0; r < NOth; ++r) {
      dqo(r) = diff(oth[r], Q0(oth[r]));
      Bo.row(r) = Bm.row(oth[r]);
    }
    if (it >= RedMaxIt || !dqr.allFinite() || !dqo.allFinite()) {
      IErr = 1;
      X = X0;
      break;
    }
    const Eigen::VectorXd dx = prstep(Br, dqr, Bo, dqo);
    X += dx;
    Bm = denseb(NAtoms, NRed, NBond, NAng, IRed, C, Q);
    real8 big = 0.0;
    for (int4 k : req) big = std::max(big, std::abs(diff(k, Val[k])));
    if (big < RedConv && dx.cwiseAbs().maxCoeff() < RedConv) break;
  }
  if (IPrint > 0)
    std::printf(" New structure for %d changed coordinates: %s.\n", NReq, IErr ? "not converged" : "converged");
  if (IErr != 0 || NReq == 0) return;
  // The coordinates not asked for stay within 1.0D-06 angstrom and
  // 1.0D-04 degrees when the list allows it; when the requested values
  // cannot be had so (a redundant list), the log says by how much the
  // others moved.
  const real8 tolr = 1.0e-6 / ToAng, tola = 1.0e-4 * Pi / 180.0;
  int4 moved = 0, worst = -1;
  real8 wdev = 0.0;
  for (int4 k : oth) {
    const real8 d = std::abs(k >= ND0 ? wrap(Q(k) - Q0(k)) : Q(k) - Q0(k));
    if (d <= (k < NBond ? tolr : tola)) continue;
    ++moved;
    const real8 rel = d / (k < NBond ? tolr : tola);
    if (rel > wdev) {
      wdev = rel;
      worst = k;
    }
  }
  if (moved > 0) {
    const real8 d = std::abs(worst >= ND0 ? wrap(Q(worst) - Q0(worst)) : Q(worst) - Q0(worst));
    std::printf(" The new values cannot be had with every other coordinate kept: %d other coordinate%s changed, the\n"
                " most %s by %.6f %s.\n",
                moved, moved == 1 ? "" : "s", rednam(worst + 1, NBond, NAng, IRed).c_str(),
                worst < NBond ? d * ToAng : d * 180.0 / Pi, worst < NBond ? "angstrom" : "degrees");
  }
}

void redcar(int4, int4 IPrint, int4 NRed, int4 NBond, int4 NAng, int4 NDih, const int4* IRed, const real8* Q0,
            int4 NAtoms, const real8* X, const real8* DQ, real8* XNew, int4& IErr) {
  IErr = 0;
  const int4 ND0 = NBond + NAng;
  const int4 N3 = 3 * NAtoms;
  Eigen::VectorXd Target(NRed);
  for (int4 k = 0; k < NRed; ++k) Target(k) = Q0[k] + DQ[k];
  fixdih(NDih, Target.data() + ND0);
  Eigen::VectorXd Xk = Eigen::Map<const Eigen::VectorXd>(X, N3);
  Eigen::VectorXd Q;
  real8 first = -1.0;
  bool done = false;
  for (int4 it = 0; it < RedMaxIt && !done; ++it) {
    const Eigen::MatrixXd Bm = denseb(NAtoms, NRed, NBond, NAng, IRed, Xk.data(), Q);
    Eigen::VectorXd dq = Target - Q;
    fixdq(NBond, NAng, NDih, dq.data());
    const real8 res = dq.norm();
    if (first < 0.0) first = std::max(res, 1.0e-12);
    if (res > 10.0 * first) break;
    const Eigen::VectorXd dx = gistep(Bm, dq);
    Xk += dx;
    done = dx.cwiseAbs().maxCoeff() < RedConv;
  }
  if (!done) {
    IErr = 1;
    Xk = Eigen::Map<const Eigen::VectorXd>(X, N3);
  }
  Eigen::Map<Eigen::VectorXd>(XNew, N3) = Xk;
  if (IPrint > 0) std::printf(" Back-transformation to Cartesians: %s.\n", done ? "converged" : "not converged");
}

void fixdq(int4 NBond, int4 NAng, int4 NDih, real8* DQ) { fixdih(NDih, DQ + NBond + NAng); }

void fixdih(int4 NDih, real8* Q) {
  for (int4 k = 0; k < NDih; ++k) Q[k] = wrap(Q[k]);
}

}  // namespace mrv
