// The model builder's second stage: bond lengths, angles and dihedrals, the
// rows and references of the model Z-matrix, and its Cartesian coordinates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mbld.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/elements.h"
#include "util/molecule/gencon.h"
#include "util/molecule/ztoc.h"
#include "util/print/text.h"

namespace mrv {

namespace {

// Atom types of the bond-length tables: the first type of an element and
// the range of its neighbour counts (H 8, Li 9, C 1-3, N 4-5, O 6-7, F 10).
constexpr int FirstTyp[10] = {0, 8, 0, 9, 0, 0, 1, 4, 6, 10};  // by atomic number 0..9
constexpr int LowNb[10] = {0, 1, 0, 1, 0, 0, 2, 2, 1, 1};
constexpr int HighNb[10] = {0, 1, 0, 1, 0, 0, 4, 3, 2, 1};

// Lower triangles, entry t1 (t1 - 1) / 2 + t2 for t1 >= t2, of the types
// C(2) C(3) C(4) N(2) N(3) O(1) O(2) H(1) Li(1) F(1).
constexpr real8 SingBL[55] = {
    1.38,                                                       // C(2)
    1.45, 1.46,                                                 // C(3)
    1.46, 1.52, 1.54,                                           // C(4)
    1.33, 1.40, 1.47, 1.45,                                     // N(2)
    1.33, 1.40, 1.47, 1.45, 1.45,                               // N(3)
    0.0,  0.0,  0.0,  0.0,  0.0,  0.0,                          // O(1)
    1.36, 1.36, 1.43, 1.41, 1.36, 0.0, 1.48,                    // O(2)
    1.06, 1.08, 1.09, 0.99, 1.01, 0.0, 0.96, 0.74,              // H(1)
    0.0,  0.0,  2.10, 0.0,  0.0,  0.0, 0.0,  1.595, 0.0,        // Li(1)
    1.30, 1.33, 1.36, 1.36, 1.36, 0.0, 1.42, 0.92,  0.0, 1.42,  // F(1)
};
constexpr real8 DoubBL[55] = {
    1.28,                                                   // C(2)
    1.31, 1.34,                                             // C(3)
    0.0,  0.0,  0.0,                                        // C(4)
    1.32, 1.32, 0.0, 1.25,                                  // N(2)
    0.0,  0.0,  0.0, 0.0,  0.0,                             // N(3)
    1.16, 1.22, 0.0, 1.22, 1.24, 1.21,                      // O(1)
    0.0,  0.0,  0.0, 0.0,  0.0,  0.0,  0.0,                 // O(2)
    0.0,  0.0,  0.0, 0.0,  0.0,  0.0,  0.0, 0.0,            // H(1)
    0.0,  0.0,  0.0, 0.0,  0.0,  0.0,  0.0, 0.0, 0.0,       // Li(1)
    0.0,  0.0,  0.0, 0.0,  0.0,  0.0,  0.0, 0.0, 0.0, 0.0,  // F(1)
};

int atyp(int Z, int N) {
  if (Z < 1 || Z > 9 || FirstTyp[Z] == 0 || N < LowNb[Z] || N > HighNb[Z]) return 0;
  return FirstTyp[Z] + N - LowNb[Z];
}

// Fixed lengths of triple, aromatic, "TAro" and dative bonds, Z1 <= Z2.
real8 fixbl(int Kind, int Z1, int Z2) {
  const bool cc = Z1 == 6 && Z2 == 6, cn = Z1 == 6 && Z2 == 7, nn = Z1 == 7 && Z2 == 7, no = Z1 == 7 && Z2 == 8;
  switch (Kind) {
    case KTrip:
      return cc ? 1.20 : cn ? 1.16 : nn ? 1.10 : 0.0;
    case KArom:
      return cc ? 1.40 : cn ? 1.34 : nn ? 1.35 : 0.0;
    case KTAro:
      return 1.30;
    case KDatv:
      return nn ? 1.24 : no ? 1.12 : 0.0;
    default:
      return 0.0;
  }
}

// True when the carbon C has a double bond to an oxygen (an amide's C-N
// bond is then short).
bool carbonyl(const MBRec& R, int C) {
  for (int k = 0; k < MBSlot; ++k) {
    const int b = R.AtBd[C][k];
    if (b <= 0 || R.BdOrd[b] != 2) continue;
    if (R.IAn[R.BDat[b][0]] == 8 || R.IAn[R.BDat[b][1]] == 8) return true;
  }
  return false;
}

[[noreturn]] void mb3cardend(const std::string& Msg) {
  std::printf(" %s\n", Msg.c_str());
  ffshow();
  lnk1e(0);
}

}  // namespace

bool RingAng(const std::vector<real8>& Len, std::vector<real8>& Ang) {
  const int n = static_cast<int>(Len.size());
  const real8 pi = 4.0 * std::atan(1.0), e0 = 2.0 * pi / n;
  Ang.assign(n, (n - 2) * 180.0 / n);
  if (n < 3) return false;
  // Turning angles e[i] at vertex i + 1, from side i to side i + 1; side k
  // points along phi[k] = e[0] + ... + e[k - 1].  Each step is the least
  // change from the regular turns that meets the three closure conditions
  // (turns adding to a full circle, x and y coming back) linearised about
  // the current turns; at its fixed point the turns are the closed polygon
  // nearest the regular one.
  std::vector<real8> e(n, e0), phi(n), d(n), j1(n), j2(n);
  for (int it = 0; it < 100; ++it) {
    phi[0] = 0.0;
    for (int k = 1; k < n; ++k) phi[k] = phi[k - 1] + e[k - 1];
    real8 c[3] = {-2.0 * pi, 0.0, 0.0};
    for (int k = 0; k < n; ++k) {
      c[0] += e[k];
      c[1] += Len[k] * std::cos(phi[k]);
      c[2] += Len[k] * std::sin(phi[k]);
    }
    // Rows of the Jacobian: 1, d(x)/d(e[i]) and d(y)/d(e[i]).
    real8 sx = 0.0, sy = 0.0;
    for (int i = n - 1; i >= 0; --i) {
      j1[i] = -sy;
      j2[i] = sx;
      sx += Len[i] * std::cos(phi[i]);
      sy += Len[i] * std::sin(phi[i]);
    }
    real8 M[3][3] = {}, r[3] = {-c[0], -c[1], -c[2]};
    for (int i = 0; i < n; ++i) {
      const real8 row[3] = {1.0, j1[i], j2[i]};
      d[i] = e[i] - e0;
      for (int a = 0; a < 3; ++a) {
        r[a] += row[a] * d[i];
        for (int b = 0; b < 3; ++b) M[a][b] += row[a] * row[b];
      }
    }
    // Solve M lam = r (symmetric, positive definite unless the sides
    // cannot close) by Cramer's rule.
    auto det3 = [](const real8(&A)[3][3]) {
      return A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) - A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
             A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    };
    const real8 det = det3(M);
    if (!(std::fabs(det) > 1.0e-12)) return false;
    real8 lam[3];
    for (int a = 0; a < 3; ++a) {
      real8 Ma[3][3];
      for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) Ma[x][y] = y == a ? r[x] : M[x][y];
      lam[a] = det3(Ma) / det;
    }
    real8 big = 0.0;
    for (int i = 0; i < n; ++i) {
      const real8 step = -d[i] + lam[0] + lam[1] * j1[i] + lam[2] * j2[i];
      e[i] += step;
      big = std::max(big, std::fabs(step));
    }
    if (!(big < pi)) return false;
    if (big < 1.0e-13) {
      // A convex polygon: every turn between 0 and 180 degrees.
      for (int i = 0; i < n; ++i)
        if (!(e[i] > 0.0 && e[i] < pi)) return false;
      for (int v = 0; v < n; ++v) Ang[v] = 180.0 - e[(v + n - 1) % n] * 180.0 / pi;
      return true;
    }
  }
  Ang.assign(n, (n - 2) * 180.0 / n);
  return false;
}

real8 TabBL(int Z1, int N1, int Z2, int N2, int Kind) {
  const real8* tab = Kind == KSing ? SingBL : Kind == KDoub ? DoubBL : nullptr;
  const int t1 = atyp(Z1, N1), t2 = atyp(Z2, N2);
  if (tab == nullptr || t1 == 0 || t2 == 0) return 0.0;
  const int hi = std::max(t1, t2), lo = std::min(t1, t2);
  return tab[hi * (hi - 1) / 2 + lo - 1];
}

void mbld3(int IMod, int IPrint, int IOp20, real8 LenFac, int4& NAtoms, int4* IAn, real8* C, int4* Keep, int4* RefTab,
           real8* BL, real8* Alpha, real8* Beta, int4* IAnZ, int4& EndFlg) {
  MBRec& R = mbrec();
  const int n = NAtoms;
  std::fill(BL, BL + MBMaxAt, 0.0);
  std::fill(Alpha, Alpha + MBMaxAt, 0.0);
  std::fill(Beta, Beta + MBMaxAt, 0.0);
  std::fill(C, C + 3 * MBMaxAt, 0.0);
  std::fill(RefTab, RefTab + 4 * MBMaxAt, 0);
  auto ref = [&](int Row, int K) -> int4& { return RefTab[(K - 1) * MBMaxAt + Row - 1]; };
  std::vector<real8> BdLen(R.NBDat + 1, 0.0), BdDih(R.NBDat + 1, 0.0), CenAng(n + 1, 0.0);
  std::vector<char> LenSet(R.NBDat + 1, 0);
  const real8 fac = IOp20 % 2 == 1 ? LenFac : 1.0;

  // BondLen cards: two bonded atoms and a length.
  while (steqhc(R.LongTok, "BondLen", 7)) {
    int at[2];
    for (int& x : at) {
      FFld f = ffget();
      if (!f.is(FFInt)) fferr("INT ", f);
      if (f.I < 1 || f.I > n)
        mb3cardend("BondLen: atom " + decchr(f.I) + " is not an atom of the model (1 to " + decchr(n) + ").");
      x = f.I;
    }
    FFld f = ffget();
    if (!f.is(FFFp)) fferr("FP  ", f);
    if (FFld e = ffget(); !e.is(FFEnd)) fferr("END ", e);
    const real8 len = f.X * fac;
    const int b = R.bondof(at[0], at[1]);
    if (b == 0) mb3cardend("BondLen: atoms " + decchr(at[0]) + " and " + decchr(at[1]) + " are not bonded.");
    if (!(len > 0.0 && len < 100.0)) mb3cardend("BondLen: the length must be above 0 and below 100 angstrom.");
    if (IPrint >= 1) std::printf(" Set the %2d -%2d bond to %12.6f\n", at[0], at[1], len);
    BdLen[b] = len;
    LenSet[b] = 1;
    mbnext(R, EndFlg);
  }
  // Every section has been read: a card left over is not a model card.
  if (!R.LongTok.empty())
    mb3cardend(
        "Model builder: this card is not understood (the atom cards come first, then AtomGeom, BondRot and "
        "BondLen cards, and a blank card ends them):");

  // Bond lengths.
  for (int b = 2; b <= R.NBDat; ++b) {
    if (LenSet[b]) continue;
    int a1 = R.BDat[b][0], a2 = R.BDat[b][1];
    if (R.IAn[a1] > R.IAn[a2]) std::swap(a1, a2);
    const int z1 = R.IAn[a1], z2 = R.IAn[a2];
    real8 len = 0.0;
    if (IMod != 1) {
      const int t = R.BdTyp[b];
      if (t == KSing) {
        len = TabBL(z1, R.nreal(a1), z2, R.nreal(a2), KSing);
        if (z1 == 6 && z2 == 7 && carbonyl(R, a1)) len = 1.32;
      } else if (t == KDoub) {
        len = TabBL(z1, R.nreal(a1), z2, R.nreal(a2), KDoub);
      } else {
        len = fixbl(t, z1, z2);
      }
    }
    if (len == 0.0) len = blmodb(z1, z2);
    if (len == 0.0) {
      std::printf(" Model builder: no bond length for the %s-%s bond of atoms %d and %d: give it on a BondLen card.\n",
                  std::string(elsym(z1)).c_str(), std::string(elsym(z2)).c_str(), a1, a2);
      lnk1e(0);
    }
    BdLen[b] = len;
  }

  // Central angles and dihedrals, degrees.
  const real8 tetr = std::acos(-1.0 / 3.0) * 45.0 / std::atan(1.0);
  for (int a = 1; a <= n; ++a) {
    switch (R.Geom[a]) {
      case GTetr:
      case GPyra:
      case GBent:
        CenAng[a] = tetr;
        break;
      case GTrig:
        CenAng[a] = 120.0;
        break;
      case GLine:
        CenAng[a] = 180.0;
        break;
      case GAsym:
        CenAng[a] = R.Angle[a];
        break;
      default:
        CenAng[a] = 0.0;
    }
  }
  for (int b = 2; b <= R.NBDat; ++b) {
    switch (R.BdRot[b]) {
      case RTran:
        BdDih[b] = 180.0;
        break;
      case RGauP:
        BdDih[b] = 60.0;
        break;
      case RGauM:
        BdDih[b] = -60.0;
        break;
      case RSkew:
        BdDih[b] = R.RotAng[b];
        break;
      default:
        BdDih[b] = 0.0;
    }
  }

  // Row order: breadth-first, except that in each run of children of one
  // parent (from entry 4 on) the child that serves as the far-side
  // dihedral reference of a bond already placed comes first.
  std::vector<int> IAtRow(n + 1, 0), IRow(n + 1, 0), RowRot(n + 1, 0);
  for (int k = 1; k <= n; ++k) IAtRow[k] = R.BDat[k][1];
  // The rows before S hold the atoms of the entries before S.
  std::vector<int> entry(n + 1, 0);
  for (int k = 1; k <= n; ++k) entry[R.BDat[k][1]] = k;
  auto placed = [&](int Atom, int S) { return Atom >= 1 && entry[Atom] < S; };
  // The bond, between atoms on rows before S, whose reference on the side
  // of its second atom is the child c, or 0.
  auto farref = [&](int c, int S) {
    for (int k = 0; k < MBSlot; ++k) {
      const int x = R.AtAt[c][k];
      if (x <= 0) continue;
      for (int l = 0; l < MBSlot; ++l) {
        const int b = R.AtBd[x][l];
        if (b > 1 && R.RotRef[b][1] == c && R.BDat[b][1] == x && placed(R.BDat[b][0], S) && placed(x, S)) return b;
      }
    }
    return 0;
  };
  for (int s = 4; s <= n;) {
    int e = s;
    while (e + 1 <= n && R.BDat[e + 1][0] == R.BDat[s][0]) ++e;
    if (R.BDat[s - 1][0] == R.BDat[s][0]) {  // the run began before entry 4
      s = e + 1;
      continue;
    }
    int m = e, b = 0;
    for (int k = s; k <= e; ++k)
      if ((b = farref(R.BDat[k][1], s)) != 0) {
        m = k;
        break;
      }
    IAtRow[s] = R.BDat[m][1];
    RowRot[s] = b;
    for (int k = s; k < m; ++k) IAtRow[k + 1] = R.BDat[k][1];
    s = e + 1;
  }
  for (int r = 1; r <= n; ++r) IRow[IAtRow[r]] = r;
  R.IAtRow.assign(IAtRow.begin(), IAtRow.end());
  R.IRow.assign(IRow.begin(), IRow.end());
  std::vector<int> IPar(n + 1, 0), parent(n + 1, 0);
  for (int k = 2; k <= n; ++k) parent[R.BDat[k][1]] = R.BDat[k][0];
  for (int r = 2; r <= n; ++r) IPar[r] = IRow[parent[IAtRow[r]]];

  // References and values.
  std::vector<char> Improper(n + 1, 0);
  auto rowrot = [&](int r) {
    const int b = RowRot[r];
    return b > 0 && IRow[R.BDat[b][0]] < r && IRow[R.BDat[b][1]] < r ? b : 0;
  };
  if (n >= 1) ref(1, 1) = 1;
  for (int r = 2; r <= n; ++r) {
    const int b = rowrot(r);
    ref(r, 1) = b ? IRow[R.BDat[b][1]] : IPar[r];
    if (r >= 3) {
      if (b) {
        ref(r, 2) = IRow[R.BDat[b][0]];
      } else if (IPar[r] == 1) {
        for (int q = 2; q < r; ++q)
          if (ref(q, 1) == ref(r, 1)) {
            ref(r, 2) = q;
            break;
          }
      } else {
        ref(r, 2) = IPar[IPar[r]];
      }
    }
    if (r < 4) continue;
    const int rr = b ? IRow[R.RotRef[b][0]] : 0;
    if (b && rr > 0 && rr < r) {
      ref(r, 3) = rr;
      continue;
    }
    const int B = IAtRow[ref(r, 1)];
    for (int k = 0; k < MBSlot; ++k) {
      const int x = R.AtAt[B][k];
      if (x > 0 && IRow[x] < r && IRow[x] != ref(r, 2)) {
        ref(r, 3) = IRow[x];
        break;
      }
    }
    const int g = R.Geom[B];
    if (g == GTrig) {
      // In the plane of the trigonal centre, opposite its other neighbour
      // across the bond to the angle reference.
      Improper[r] = 1;
    } else if (g == GTetr || g == GPyra || g == GAsym) {
      const int c = IAtRow[r], A = IAtRow[ref(r, 2)], T = ref(r, 3) > 0 ? IAtRow[ref(r, 3)] : 0;
      int rem = 0;
      for (int k = 1; k <= 4; ++k) {
        const int x = R.AtAt[B][k - 1];
        if (x != c && x != A && x != T) rem = k;
      }
      const int pos[4] = {R.slotof(B, c), R.slotof(B, A), T > 0 ? R.slotof(B, T) : 0, rem};
      int inv = 0;
      for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
          if (pos[i] > pos[j]) ++inv;
      ref(r, 4) = inv % 2 == 1 ? 1 : -1;
    }
  }
  // A dihedral reference on the line of the bond and angle references (a
  // linear chain: the hydrogen of phenylacetylene, whose angle reference
  // is linear towards the ring) gives no plane: the reference becomes the
  // first earlier row bonded to the line's atoms that is off the line.
  // The chain is the bond and angle references and, on from the angle
  // reference, the atoms that continue it through linear atoms.
  for (int r = 4; r <= n; ++r) {
    if (ref(r, 4) != 0 || ref(r, 3) <= 0) continue;
    const int B = IAtRow[ref(r, 1)], A = IAtRow[ref(r, 2)], T = IAtRow[ref(r, 3)];
    std::vector<int> line{B, A};
    for (int prev = B, x = A; R.Geom[x] == GLine && !R.Dum[x];) {
      int next = 0;
      for (int k = 0; k < MBSlot && !next; ++k)
        if (const int y = R.AtAt[x][k]; y > 0 && y != prev && !R.Dum[y]) next = y;
      if (!next || std::find(line.begin(), line.end(), next) != line.end()) break;
      line.push_back(next);
      prev = x;
      x = next;
    }
    if (std::find(line.begin(), line.end(), T) == line.end()) continue;
    for (std::size_t h = 0; h < line.size() && ref(r, 3) == IRow[T]; ++h)
      for (int k = 0; k < MBSlot; ++k) {
        const int y = R.AtAt[line[h]][k];
        if (y > 0 && IRow[y] < r && std::find(line.begin(), line.end(), y) == line.end()) {
          ref(r, 3) = IRow[y];
          break;
        }
      }
  }

  // The angle X-B-Y (degrees).  At a trigonal atom, and at an atom of two
  // neighbours, of a planar ring of five or six the angle inside the ring is
  // that of the closed polygon of the ring's bond lengths nearest the
  // regular one (RingAng: 108 or 120 degrees when the sides are equal) and
  // the angles to a third neighbour share the rest of the full circle;
  // elsewhere it is the atom's central angle.  A ring is named by its
  // lowest atom.
  std::vector<std::vector<real8>> RgAng(R.nring());
  for (int q = 0; q < R.nring(); ++q) {
    const auto& A = R.RgAt[q];
    const int sz = static_cast<int>(A.size()) - 1;
    if ((sz != 5 && sz != 6) || !R.planar(q)) continue;
    std::vector<real8> len(sz);
    for (int p = 0; p < sz; ++p) len[p] = BdLen[R.bondof(A[p], A[p + 1])];
    if (!RingAng(len, RgAng[q]) && IPrint >= 1) {
      std::printf(" Model builder: the %d-ring at atom %d closes no polygon of its bond lengths: regular angles.\n", sz,
                  *std::min_element(A.begin(), A.end()));
    }
  }
  auto polyang = [&](int B, int X, int Y) {
    for (int q = 0; q < R.nring(); ++q) {
      const auto& A = R.RgAt[q];
      const int sz = static_cast<int>(A.size()) - 1;
      if (RgAng[q].empty()) continue;
      for (int p = 0; p < sz; ++p) {
        if (A[p] != B) continue;
        const int u = A[(p + sz - 1) % sz], v = A[(p + 1) % sz];
        if ((u == X && v == Y) || (u == Y && v == X)) return RgAng[q][p];
      }
    }
    return 0.0;
  };
  auto angle = [&](int B, int X, int Y) {
    // A dummy centre beside a linear atom stands at right angles to it.
    if (R.Geom[B] == GLine && (R.Dum[X] || R.Dum[Y])) return 90.0;
    if (R.Geom[B] != GTrig && R.NAtAt[B] != 2) return CenAng[B];
    if (const real8 a = polyang(B, X, Y); a > 0.0) return a;
    if (R.Geom[B] == GTrig && R.NAtAt[B] == 3) {
      int t = 0;
      for (int k = 0; k < MBSlot; ++k)
        if (const int x = R.AtAt[B][k]; x > 0 && x != X && x != Y) t = x;
      const real8 a1 = polyang(B, X, t), a2 = polyang(B, Y, t);
      if (a1 > 0.0 && a2 > 0.0) return 360.0 - a1 - a2;
      if (a1 > 0.0 || a2 > 0.0) return (360.0 - a1 - a2) / 2.0;
    }
    return CenAng[B];
  };
  for (int r = 1; r <= n; ++r) {
    const int c = IAtRow[r];
    IAnZ[r - 1] = R.IAn[c];
    if (r >= 2) BL[r - 1] = BdLen[R.bondof(c, IAtRow[ref(r, 1)])];
    if (r >= 3) Alpha[r - 1] = angle(IAtRow[ref(r, 1)], IAtRow[ref(r, 2)], c);
    if (r >= 4) {
      const int B = IAtRow[ref(r, 1)], A = IAtRow[ref(r, 2)];
      const int T = ref(r, 3) > 0 ? IAtRow[ref(r, 3)] : 0;
      if (Improper[r] || (R.Geom[B] == GLine && R.Dum[A] && !R.Dum[T] && !R.Dum[c]))
        // At a linear atom placed about its dummy centre: opposite the
        // neighbour already there.
        Beta[r - 1] = 180.0;
      else if (ref(r, 4) == 0)
        Beta[r - 1] = BdDih[R.bondof(B, A)];
      else
        Beta[r - 1] = CenAng[B];
    }
  }

  // A model whose first three rows lie on one line (a linear group at atom
  // 1: acetonitrile, propyne, acetylene) gives its first row off that line
  // no plane for a dihedral.  A dummy centre at right angles to the line
  // becomes row 3, and every later row whose three references lie on the
  // line takes its dihedral about the line from the dummy.
  auto straight = [](real8 A) { return std::fabs(A - 180.0) < 1.0e-6 || std::fabs(A) < 1.0e-6; };
  if (n >= 4 && straight(Alpha[2])) {
    if (n >= MBMaxAt) {
      std::printf(" Model builder: more than %d centres with the dummy centre of the linear group at atom 1.\n",
                  MBMaxAt);
      lnk1e(0);
    }
    std::vector<char> on(n + 1, 0);
    on[1] = on[2] = 1;
    for (int r = 3; r <= n; ++r) on[r] = on[ref(r, 1)] && on[ref(r, 2)] && straight(Alpha[r - 1]);
    IAtRow.push_back(0);
    for (int r = n; r >= 3; --r) {
      const int s = r + 1;
      const bool line = r == 3 || (on[ref(r, 1)] && on[ref(r, 2)] && on[ref(r, 3)]);
      IAnZ[s - 1] = IAnZ[r - 1];
      BL[s - 1] = BL[r - 1];
      Alpha[s - 1] = Alpha[r - 1];
      Beta[s - 1] = Beta[r - 1];
      for (int k = 1; k <= 4; ++k) ref(s, k) = ref(r, k);
      for (int k = 1; k <= 3; ++k)
        if (ref(s, k) >= 3) ++ref(s, k);
      if (line) {
        if (r == 3 || ref(r, 4) != 0) Beta[s - 1] = 180.0;
        ref(s, 3) = 3;
        ref(s, 4) = 0;
      }
      IAtRow[s] = IAtRow[r];
    }
    IAnZ[2] = 1;
    ref(3, 1) = 1;
    ref(3, 2) = 2;
    ref(3, 3) = ref(3, 4) = 0;
    BL[2] = 1.0;
    Alpha[2] = 90.0;
    Beta[2] = 0.0;
    IAtRow[3] = n + 1;  // no atom of the model: the record's atom n + 1
    ++NAtoms;
  }
  const int nr = NAtoms;
  IRow.assign(nr + 1, 0);
  for (int r = 1; r <= nr; ++r) IRow[IAtRow[r]] = r;
  R.IAtRow.assign(IAtRow.begin(), IAtRow.end());
  R.IRow.assign(IRow.begin(), IRow.end());

  if (IPrint >= 2) {
    std::printf("               Model Z-Matrix:\n");
    for (int r = 1; r <= nr; ++r)
      std::printf("%3d%4d%7.4f%4d%11.6f%4d%11.6f%4d\n", IAnZ[r - 1], ref(r, 1), BL[r - 1], ref(r, 2), Alpha[r - 1],
                  ref(r, 3), Beta[r - 1], ref(r, 4));
  }

  // Cartesian coordinates of the rows.
  const real8 rad = std::atan(1.0) / 45.0;
  for (int r = 0; r < nr; ++r) {
    Alpha[r] *= rad;
    Beta[r] *= rad;
  }
  int nat = 0;
  if (ztoc(nr, IAnZ, RefTab, MBMaxAt, BL, Alpha, Beta, false, nat, IAn, C)) {
    std::printf(" Model builder: the model Z-matrix could not be converted to coordinates.\n");
    lnk1e(0);
  }
  std::vector<int4> kp(Keep, Keep + n);
  kp.push_back(0);  // the dummy centre of a linear start
  for (int r = 1; r <= nr; ++r) Keep[r - 1] = kp[IAtRow[r] - 1];

  if (IPrint >= 2) {
    std::printf("%20sCoordinates:\n", "");
    std::printf("    No of atom  Symbol Keep?        X           Y           Z\n");
    for (int r = 1; r <= nr; ++r) {
      std::string sym(elsym(IAnZ[r - 1]));
      sym.resize(2, ' ');
      std::printf("        %2d        %s    %2s    %12.8f%12.8f%12.8f\n", r, sym.c_str(), (Keep[r - 1] & 1) ? "T" : "F",
                  C[3 * (r - 1)], C[3 * (r - 1) + 1], C[3 * (r - 1) + 2]);
    }
  }
}

}  // namespace mrv
