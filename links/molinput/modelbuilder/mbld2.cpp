// The model builder's first stage: atom cards, substituent groups, the bond
// tree and the rings, geometries, bond orders and bond rotations.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "mbld.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/elements.h"
#include "util/print/text.h"

namespace mrv {

MBRec::MBRec() { clear(); }

void MBRec::clear() {
  NAtoms = MxAtAt = NBDat = 0;
  const std::array<int4, MBSlot> z{};
  IAn.assign(MBMaxAt + 1, 0);
  AtAt.assign(MBMaxAt + 1, z);
  AtBd.assign(MBMaxAt + 1, z);
  NAtAt.assign(MBMaxAt + 1, 0);
  Dum.assign(MBMaxAt + 1, 0);
  EV.assign(MBMaxAt + 1, 0);
  Geom.assign(MBMaxAt + 1, 0);
  GeomSet.assign(MBMaxAt + 1, 0);
  Angle.assign(MBMaxAt + 1, 0.0);
  BDat.assign(MBMaxBd + 1, {0, 0});
  BdOrd.assign(MBMaxBd + 1, 0);
  BdTyp.assign(MBMaxBd + 1, 0);
  BdRot.assign(MBMaxBd + 1, 0);
  RotSet.assign(MBMaxBd + 1, 0);
  RotAng.assign(MBMaxBd + 1, 0.0);
  RotRef.assign(MBMaxBd + 1, {0, 0});
  RgAt.clear();
  RgBd.clear();
  RingType.clear();
  LongTok.clear();
  IAtRow.clear();
  IRow.clear();
}

int MBRec::nreal(int A) const {
  int k = 0;
  for (int4 b : AtAt[A])
    if (b > 0 && !Dum[b]) ++k;
  return k;
}

int MBRec::slotof(int A, int B) const {
  if (A < 1 || B < 1) return 0;
  for (int k = 0; k < MBSlot; ++k)
    if (AtAt[A][k] == B) return k + 1;
  return 0;
}

int MBRec::bondof(int A, int B) const {
  const int k = slotof(A, B);
  return k > 0 ? AtBd[A][k - 1] : 0;
}

bool MBRec::planar(int r) const {
  if (RingType[r] != 0) return true;
  const auto& A = RgAt[r];
  return std::any_of(A.begin(), A.end(), [&](int a) { return Geom[a] == GTrig; }) &&
         std::all_of(A.begin(), A.end(), [&](int a) { return Geom[a] == GTrig || NAtAt[a] == 2; });
}

MBRec& mbrec() {
  static const std::unique_ptr<MBRec> R = std::make_unique<MBRec>();
  return *R;
}

namespace {

// Standard valences of H to Ar.
constexpr int4 Valence[18] = {1, 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 1, 0};

// Substituent groups: each atom with its atomic number and its partners
// inside the group (group atom numbers, 0 ends the list).
struct GrpAt {
  int Z;
  int P[4];
};
struct Group {
  const char* Name;
  int N;
  GrpAt At[13];
};
const Group Groups[] = {
    {"ME", 4, {{6, {2, 3, 4}}, {1, {1}}, {1, {1}}, {1, {1}}}},
    {"ET", 7, {{6, {2, 3, 4}}, {6, {1, 5, 6, 7}}, {1, {1}}, {1, {1}}, {1, {2}}, {1, {2}}, {1, {2}}}},
    {"NPR",
     10,
     {{6, {2, 4, 5}},
      {6, {1, 3, 6, 7}},
      {6, {2, 8, 9, 10}},
      {1, {1}},
      {1, {1}},
      {1, {2}},
      {1, {2}},
      {1, {3}},
      {1, {3}},
      {1, {3}}}},
    {"IPR",
     10,
     {{6, {2, 3, 4}},
      {6, {1, 5, 6, 7}},
      {6, {1, 8, 9, 10}},
      {1, {1}},
      {1, {2}},
      {1, {2}},
      {1, {2}},
      {1, {3}},
      {1, {3}},
      {1, {3}}}},
    {"NBU",
     13,
     {{6, {2, 5, 6}},
      {6, {1, 3, 7, 8}},
      {6, {2, 4, 9, 10}},
      {6, {3, 11, 12, 13}},
      {1, {1}},
      {1, {1}},
      {1, {2}},
      {1, {2}},
      {1, {3}},
      {1, {3}},
      {1, {4}},
      {1, {4}},
      {1, {4}}}},
    {"IBU",
     13,
     {{6, {2, 5, 6}},
      {6, {1, 3, 4, 7}},
      {6, {2, 8, 9, 10}},
      {6, {2, 11, 12, 13}},
      {1, {1}},
      {1, {1}},
      {1, {2}},
      {1, {3}},
      {1, {3}},
      {1, {3}},
      {1, {4}},
      {1, {4}},
      {1, {4}}}},
    {"TBU",
     13,
     {{6, {2, 3, 4}},
      {6, {1, 5, 6, 7}},
      {6, {1, 8, 9, 10}},
      {6, {1, 11, 12, 13}},
      {1, {2}},
      {1, {2}},
      {1, {2}},
      {1, {3}},
      {1, {3}},
      {1, {3}},
      {1, {4}},
      {1, {4}},
      {1, {4}}}},
    {"OH", 2, {{8, {2}}, {1, {1}}}},
    {"NH2", 3, {{7, {2, 3}}, {1, {1}}, {1, {1}}}},
    {"NO2", 3, {{7, {2, 3}}, {8, {1}}, {8, {1}}}},
};

// Text padded with blanks (or cut) to N characters.
std::string pad(std::string_view S, std::size_t N) {
  std::string t(S.substr(0, std::min(S.size(), N)));
  t.resize(N, ' ');
  return t;
}

[[noreturn]] void cardend(const std::string& Msg) {
  std::printf(" %s\n", Msg.c_str());
  ffshow();
  lnk1e(0);
}

// The atomic number of an element field: negative for a dummy centre ("X",
// built as a hydrogen and not kept), NoElem for no element of the builder.
int mbelem(std::string_view S) {
  const int z = elnum(S);
  if (z == NoElem || z == 0) return NoElem;
  return z;
}

// An atom number read from a section card, checked against the model.
int atomfld(const char* Sec, int NAtoms) {
  FFld f = ffget();
  if (!f.is(FFInt)) fferr("INT ", f);
  if (f.I < 1 || f.I > NAtoms)
    cardend(std::string(Sec) + ": atom " + decchr(f.I) + " is not an atom of the model (1 to " + decchr(NAtoms) + ").");
  return f.I;
}

}  // namespace

void mbnext(MBRec& R, int4& EndFlg) {
  R.LongTok.clear();
  if (EndFlg == 1) return;
  if (ffread() != 0) {
    EndFlg = 1;
    return;
  }
  FFld f = ffget();
  if (f.is(FFEnd)) {
    EndFlg = 1;
    return;
  }
  if (!f.is(FFStr)) fferr("STR END ", f);
  R.LongTok = f.S;
}

namespace {

int valence(int Z) { return Z >= 1 && Z <= 18 ? Valence[Z - 1] : 0; }

// Breadth-first bond tree from atom 1, then the ring closures.
void bondlist(MBRec& R) {
  const int n = R.NAtoms;
  auto W = R.AtAt;
  std::vector<char> reached(n + 1, 0);
  std::vector<int> order{1};
  reached[1] = 1;
  R.BDat[1] = {0, 1};
  int nb = 1;
  for (std::size_t q = 0; q < order.size(); ++q) {
    const int a = order[q];
    for (int k = 0; k < MBSlot; ++k) {
      const int p = W[a][k];
      if (p <= 0 || reached[p]) continue;
      R.BDat[++nb] = {a, p};
      reached[p] = 1;
      order.push_back(p);
      W[a][k] = 0;
      for (int l = 0; l < MBSlot; ++l)
        if (W[p][l] == a) {
          W[p][l] = 0;
          break;
        }
    }
  }
  for (int i = 1; i <= n; ++i)
    if (!reached[i]) {
      std::printf(" Model builder: atom %d is not bonded, directly or through other atoms, to atom 1.\n", i);
      lnk1e(0);
    }
  for (int a : order)
    for (int k = 0; k < MBSlot; ++k) {
      const int p = W[a][k];
      if (p <= a) continue;
      if (nb >= MBMaxBd) {
        std::printf(" Model builder: more than %d bonds (at the bond of atoms %d and %d).\n", MBMaxBd, a, p);
        lnk1e(0);
      }
      R.BDat[++nb] = {a, p};
    }
  R.NBDat = nb;
  for (int b = 2; b <= nb; ++b) {
    // Every bond is listed on both atoms (checked when the cards were read).
    const int a = R.BDat[b][0], c = R.BDat[b][1], ka = R.slotof(a, c), kc = R.slotof(c, a);
    if (ka > 0) R.AtBd[a][ka - 1] = b;
    if (kc > 0) R.AtBd[c][kc - 1] = b;
  }
}

void addring(MBRec& R, std::vector<int4> At, int I, int J) {
  if (R.nring() >= MBMaxRg) {
    std::printf(" Model builder: more than %d rings (at the ring closed by atoms %d and %d).\n", MBMaxRg, I, J);
    lnk1e(0);
  }
  R.RgAt.push_back(std::move(At));
}

// The rings: a breadth-first search from the first atom of every closure
// bond for the second, over the tree bonds and the closures before it.
void rings(MBRec& R) {
  const int n = R.NAtoms;
  std::vector<std::vector<int>> adj(n + 1);
  auto link = [&](int b) {
    adj[R.BDat[b][0]].push_back(R.BDat[b][1]);
    adj[R.BDat[b][1]].push_back(R.BDat[b][0]);
  };
  for (int b = 2; b <= n; ++b) link(b);
  std::vector<int> pred(n + 1), seen(n + 1, 0);
  for (int b = n + 1; b <= R.NBDat; ++b) {
    const int i = R.BDat[b][0], j = R.BDat[b][1];
    std::fill(seen.begin(), seen.end(), 0);
    seen[i] = 1;
    pred[i] = 0;
    std::vector<int> level{i};
    // Atoms on the path from i to the atoms of this level.
    for (int depth = 1; depth < MBRgLen && !level.empty(); ++depth) {
      std::vector<int> next;
      bool found = false;
      for (int a : level)
        for (int x : adj[a]) {
          if (x == j) {
            std::vector<int4> at{j};
            for (int y = a; y != 0; y = pred[y]) at.push_back(y);
            at.push_back(j);
            addring(R, std::move(at), i, j);
            found = true;
          } else if (!seen[x]) {
            seen[x] = 1;
            pred[x] = a;
            next.push_back(x);
          }
        }
      if (found) break;
      level = std::move(next);
    }
    link(b);
  }
  // Enclosing rings of two rings that share more than two atoms.
  const int nfound = R.nring();
  for (int r1 = 0; r1 < nfound; ++r1)
    for (int r2 = r1 + 1; r2 < nfound; ++r2) {
      const auto &A = R.RgAt[r1], &B = R.RgAt[r2];
      auto in = [](const std::vector<int4>& V, int x) { return std::find(V.begin(), V.end() - 1, x) != V.end() - 1; };
      std::vector<int4> sh, ra, rb;
      for (std::size_t p = 0; p + 1 < A.size(); ++p) (in(B, A[p]) ? sh : ra).push_back(A[p]);
      for (std::size_t p = 0; p + 1 < B.size(); ++p)
        if (!in(A, B[p])) rb.push_back(B[p]);
      if (sh.size() <= 2) continue;
      std::vector<int4> at{sh.front()};
      at.insert(at.end(), ra.begin(), ra.end());
      at.insert(at.end(), rb.begin(), rb.end());
      at.push_back(sh.back());
      if (static_cast<int>(at.size()) > MBRgLen) continue;
      at.push_back(at.front());
      addring(R, std::move(at), sh.front(), sh.back());
    }
  R.RgBd.assign(R.nring(), {});
  R.RingType.assign(R.nring(), 0);
  for (int r = 0; r < R.nring(); ++r) {
    const auto& A = R.RgAt[r];
    const int sz = static_cast<int>(A.size()) - 1;
    for (int p = 0; p < sz; ++p)
      for (int q = p + 1; q < sz; ++q) {
        const int b = R.bondof(A[p], A[q]);
        if (b > 0 && std::find(R.RgBd[r].begin(), R.RgBd[r].end(), b) == R.RgBd[r].end()) R.RgBd[r].push_back(b);
      }
  }
}

bool inring(const MBRec& R, int r, int Atom) {
  const auto& A = R.RgAt[r];
  return std::find(A.begin(), A.end() - 1, Atom) != A.end() - 1;
}

// Bond orders from the excess valences (model A).
void bdord(MBRec& R) {
  const int n = R.NAtoms;
  std::vector<int> W(n + 1, 0), EVC(n + 1, 0);
  auto z = [&](int a) { return R.IAn[a]; };
  auto nnb = [&](int a) { return R.nreal(a); };
  for (int a = 1; a <= n; ++a) W[a] = R.EV[a];
  auto recount = [&] {
    for (int a = 1; a <= n; ++a) {
      EVC[a] = 0;
      for (int k = 0; k < MBSlot; ++k)
        if (R.AtAt[a][k] > 0 && W[R.AtAt[a][k]] > 0) ++EVC[a];
    }
  };
  recount();
  for (int b = 2; b <= R.NBDat; ++b) R.BdOrd[b] = 1;
  for (int a = 1; a <= n; ++a) {
    // Dative bonds of an N-oxide nitrogen (three neighbours, a terminal
    // oxygen) and of a terminal nitrogen.
    if (!(z(a) == 8 && nnb(a) == 1 && W[a] > 0))
      for (int k = 0; k < MBSlot; ++k) {
        const int N = R.AtAt[a][k];
        if (N <= 0 || z(N) != 7 || nnb(N) != 3) continue;
        for (int l = 0; l < MBSlot; ++l) {
          const int O = R.AtAt[N][l];
          if (O <= 0 || z(O) != 8 || nnb(O) != 1) continue;
          R.BdOrd[R.AtBd[a][k]] = 6;
          R.BdOrd[R.AtBd[N][l]] = 6;
          --W[a];
          --W[O];
          EVC[N] -= 2;
        }
      }
    // A carbon is left out: its terminal nitrogen (a nitrile) takes the
    // triple bond of the valence passes, not a dative bond whose length no
    // table holds.
    if (z(a) != 6 && !(z(a) == 7 && nnb(a) == 2))
      for (int k = 0; k < MBSlot; ++k) {
        const int p = R.AtAt[a][k];
        if (p <= 0 || z(p) != 7 || nnb(p) != 1) break;
        --EVC[a];
        W[p] -= 2;
        R.BdOrd[R.AtBd[a][k]] = 6;
      }
  }
  auto wsum = [&] {
    long s = 0;
    for (int a = 1; a <= n; ++a) s += std::max(W[a], 0);
    return s;
  };
  for (int pass = 1;; ++pass) {
    const long before = wsum();
    // Excess valence that no neighbour can take: lone pairs of B, N, C and
    // of the hypervalent P and S; anything else is an error.
    for (int a = 1; a <= n; ++a) {
      if (W[a] <= 0 || EVC[a] != 0) continue;
      const int Z = z(a);
      if ((Z == 5 && W[a] == 2) || (Z == 7 && W[a] == 2) || (Z == 6 && (W[a] == 2 || W[a] == 4)) ||
          ((Z == 15 || Z == 16) && W[a] % 2 == 0))
        W[a] = 0;
      else {
        std::printf(" Grave error: Atom%3d An=%2d has EV=%4d and EVC=%4d\n", a, Z, W[a], EVC[a]);
        lnk1e(0);
      }
    }
    // Atoms with a single partner that has excess valence share a bond.
    for (bool changed = true; changed;) {
      changed = false;
      for (int i = 1; i <= n; ++i) {
        if (W[i] <= 0 || EVC[i] != 1) continue;
        for (int k = 0; k < MBSlot && W[i] > 0; ++k) {
          const int j = R.AtAt[i][k];
          if (j <= 0 || W[j] <= 0 || R.AtBd[i][k] <= 0) continue;
          --W[i];
          --W[j];
          ++R.BdOrd[R.AtBd[i][k]];
          changed = true;
          for (int a : {i, j})
            if (W[a] == 0)
              for (int l = 0; l < MBSlot; ++l) {
                const int x = R.AtAt[a][l];
                if (x > 0 && EVC[x] > 0) --EVC[x];
              }
        }
      }
    }
    if (wsum() == 0) return;
    // Rings of atoms that all keep excess valence: aromatic (4m + 2 atoms)
    // or conjugated.
    std::vector<int> typed;
    for (int r = 0; r < R.nring(); ++r) {
      const auto& A = R.RgAt[r];
      if (std::any_of(A.begin(), A.end(), [&](int a) { return W[a] == 0; })) continue;
      const int sz = static_cast<int>(A.size()) - 1;
      R.RingType[r] = (sz - 2) % 4 == 0 ? KArom : KConj;
      typed.push_back(r);
    }
    for (int r : typed) {
      if (R.RingType[r] != KArom) continue;
      const auto& A = R.RgAt[r];
      for (std::size_t p = 0; p + 1 < A.size(); ++p)
        if (W[A[p]] > 0) --W[A[p]];
      for (int b : R.RgBd[r])
        if (R.BdOrd[b] == 1) R.BdOrd[b] = 4;
    }
    for (int r : typed) {
      if (R.RingType[r] != KConj) continue;
      const auto& A = R.RgAt[r];
      if (std::any_of(A.begin(), A.end(), [&](int a) { return W[a] == 0; })) continue;
      for (int b : R.RgBd[r]) {
        const int i = R.BDat[b][0], j = R.BDat[b][1];
        const int m = std::min(W[i], W[j]);
        if (m <= 0) continue;
        W[i] -= m;
        W[j] -= m;
        R.BdOrd[b] += m;
      }
    }
    recount();
    if (wsum() == 0) return;
    // A pass that took no excess valence would repeat itself for ever.
    if (wsum() == before || pass >= n + 10) {
      for (int a = 1; a <= n; ++a)
        if (W[a] > 0) {
          std::printf(" Model builder: atom %d (%s) keeps an excess valence of %d that no bond order takes.\n", a,
                      std::string(elsym(z(a))).c_str(), W[a]);
          break;
        }
      lnk1e(0);
    }
  }
}

const char* geomword(int G) {
  switch (G) {
    case GTetr:
      return "   Tetr  ";
    case GTrig:
      return "   Trig  ";
    case GPyra:
      return "   Pyra  ";
    case GBent:
      return "   Bent  ";
    case GLine:
      return "   Line  ";
    case GAsym:
      return "   ASym  ";
    default:
      return "         ";
  }
}

const char* kindword(int T) {
  switch (T) {
    case 0:
      return "    ";
    case KConj:
      return "Conj";
    case KSing:
      return "Sing";
    case KDoub:
      return "Doub";
    case KTrip:
      return "Trip";
    case KArom:
      return "Arom";
    case KTAro:
      return "TAro";
    case KDatv:
      return "Datv";
    default:
      return "----";
  }
}

const char* rotword(int T) {
  switch (T) {
    case 0:
      return "";
    case RCis:
      return "Cis";
    case RTran:
      return "Tran";
    case RGauP:
      return "GauP";
    case RGauM:
      return "GauM";
    case RSkew:
      return "Skew";
    default:
      return "----";
  }
}

std::string sym2(int Z) { return pad(elsym(Z), 2); }

void prtatoms(const MBRec& R, const int4* Keep) {
  std::printf(" Short formula matrix:\n");
  std::string h = "  Atom   Symbol  Geom  Angle ";
  for (int k = 3; k <= R.MxAtAt; ++k) h += "  ";
  std::printf("%sArray F\n", h.c_str());
  for (int i = 1; i <= R.NAtoms; ++i) {
    std::string l = "   ";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%2d", i);
    l += buf;
    l += "       ";
    l += (Keep[i - 1] & 1) ? " " : "-";
    l += sym2(R.IAn[i]);
    l += geomword(R.Geom[i]);
    if (R.Geom[i] == GAsym) {
      std::snprintf(buf, sizeof buf, "%5.1f", R.Angle[i]);
      l += buf;
    }
    l += " ";
    for (int k = 0; k < R.MxAtAt; ++k) {
      std::snprintf(buf, sizeof buf, "%2d  ", R.AtAt[i][k]);
      l += buf;
    }
    std::printf("%s\n", l.c_str());
  }
}

void prtbonds(const MBRec& R) {
  std::printf("%28sBond information:\n", "");
  std::printf("    Bond   Atom,1   Atom,2   Bond definition   Bond type   Bond rot geom\n");
  for (int b = 2; b <= R.NBDat; ++b) {
    const int a = R.BDat[b][0], c = R.BDat[b][1];
    std::printf("%s%d        %s       %s        %d%s%d           %s          %s\n", b >= 10 ? "   " : "    ", b,
                sym2(R.IAn[a]).c_str(), sym2(R.IAn[c]).c_str(), a, c >= 10 ? "  " : "   ", c, kindword(R.BdTyp[b]),
                rotword(R.BdRot[b]));
  }
}

void prtrings(const MBRec& R) {
  if (R.nring() == 0) return;
  std::printf("                           Ring information:\n");
  std::printf("  Ring   RingType                   AtRg\n");
  for (int r = 0; r < R.nring(); ++r) {
    const auto& A = R.RgAt[r];
    const int sz = static_cast<int>(A.size()) - 1;
    const char* t = R.RingType[r] == KArom   ? "       Arom  "
                    : R.RingType[r] == KConj ? "       Conj  "
                                             : "             ";
    std::printf("  %2d%s%2d-Ring", r + 1, t, sz);
    for (int p = 0; p < sz; ++p) {
      if (p > 0 && p % 10 == 0) std::printf("\n%21s", "");
      std::printf("%4d", A[p]);
    }
    std::printf("\n");
  }
}

}  // namespace

bool AddGrp(int K, int I, int& NAtoms, std::string_view Txt, MBRec& R, int4* Keep) {
  const std::string key = pad(Txt, 3);
  for (const Group& g : Groups) {
    if (!steqhc(key, pad(g.Name, 3), 3)) continue;
    if (NAtoms + g.N > MBMaxAt) {
      std::printf(" Model builder: more than %d atoms (at group %s of atom %d).\n", MBMaxAt, g.Name, I);
      lnk1e(0);
    }
    const int base = NAtoms;
    for (int m = 0; m < g.N; ++m) {
      const int a = base + m + 1;
      R.IAn[a] = g.At[m].Z;
      Keep[a - 1] = -1;
      // The carrier takes slot 1 of the first group atom, its partners the
      // slots after it.
      const int off = m == 0 ? 1 : 0;
      for (int p = 0; p < 4 && g.At[m].P[p] > 0; ++p) R.AtAt[a][p + off] = base + g.At[m].P[p];
    }
    R.AtAt[base + 1][0] = I;
    R.AtAt[I][K - 1] = base + 1;
    NAtoms += g.N;
    return true;
  }
  return false;
}

void mbld2(int IMod, int IPrint, int IOp20, int4& NAtoms, int4* IAn, int4& EndFlg, int4* Keep) {
  MBRec& R = mbrec();
  R.clear();
  const real8 AngFac = IOp20 % 4 >= 2 ? 45.0 / std::atan(1.0) : 1.0;

  // Atom cards: the element and up to six neighbour fields.
  std::vector<std::array<std::string, MBSlot>> txt(1);
  int n = 0;
  while (EndFlg != 1) {
    if (ffread() != 0) {
      EndFlg = 1;
      break;
    }
    FFld f = ffget();
    if (f.is(FFEnd)) {
      EndFlg = 1;
      break;
    }
    if (!f.is(FFStr)) fferr("STR END ", f);
    if (f.S.size() > 4) {
      R.LongTok = f.S;
      break;
    }
    const int z = mbelem(f.S);
    if (z == NoElem) cardend("Unrecognized atomic symbol " + f.S);
    if (n >= MBMaxAt) cardend("Model builder: more than " + decchr(MBMaxAt) + " atoms.");
    ++n;
    R.IAn[n] = std::abs(z);
    Keep[n - 1] = z >= 0 ? -1 : 0;
    txt.emplace_back();
    for (int k = 0; k < MBSlot; ++k) {
      FFld g = ffget();
      if (g.is(FFEnd)) break;
      if (g.is(FFInt)) {
        if (g.I < 1) cardend("Atom " + decchr(n) + ": neighbour " + g.S + " is not an atom number.");
        R.AtAt[n][k] = g.I;
      } else if (g.is(FFStr)) {
        txt[n][k] = g.S;
      } else {
        fferr("INT STR END ", g);
      }
    }
    if (!ffget().is(FFEnd)) cardend("Atom " + decchr(n) + " has more than " + decchr(MBSlot) + " neighbours.");
  }
  const int ncard = n;

  // Element and group fields append atoms.
  for (int i = 1; i <= ncard; ++i)
    for (int k = 1; k <= MBSlot; ++k) {
      const std::string& t = txt[i][k - 1];
      if (t.empty()) continue;
      const int z = mbelem(t);
      if (z != NoElem) {
        if (n >= MBMaxAt) {
          std::printf(" Model builder: more than %d atoms (at neighbour %s of atom %d).\n", MBMaxAt, t.c_str(), i);
          lnk1e(0);
        }
        ++n;
        R.IAn[n] = std::abs(z);
        Keep[n - 1] = z >= 0 ? -1 : 0;
        R.AtAt[i][k - 1] = n;
        R.AtAt[n][0] = i;
      } else if (!AddGrp(k, i, n, t, R, Keep)) {
        std::printf(" Unrecognized group %s on the card of atom %d.\n", t.c_str(), i);
        lnk1e(0);
      }
    }
  if (IPrint >= 3) std::printf(" %s\n", pad(R.LongTok, 8).c_str());
  R.NAtoms = n;
  NAtoms = n;
  for (int i = 1; i <= n; ++i) IAn[i - 1] = R.IAn[i];
  if (n == 0) {
    // A first field too long for an element symbol was taken as the
    // keyword of a section: the card is named.
    if (!R.LongTok.empty()) {
      std::printf(" Model builder: no atom cards: the first field of the first card, \"%s\", is no element symbol.\n",
                  R.LongTok.c_str());
      ffshow();
    } else {
      std::printf(" Model builder: no atom cards.\n");
    }
    lnk1e(0);
  }
  for (int i = 1; i <= n; ++i) R.Dum[i] = Keep[i - 1] == 0 ? 1 : 0;
  if (std::all_of(R.Dum.begin() + 1, R.Dum.begin() + n + 1, [](int4 d) { return d != 0; })) {
    std::printf(" Model builder: the cards hold dummy centres (X) only: there is no atom to build.\n");
    lnk1e(0);
  }

  // A bond given by number must be listed on both cards.
  for (int i = 1; i <= ncard; ++i)
    for (int k = 0; k < MBSlot; ++k) {
      const int j = R.AtAt[i][k];
      if (j <= 0 || !txt[i][k].empty()) continue;
      std::string who = "Model builder: atom " + decchr(i);
      if (j > n || j == i) {
        std::printf(" %s: neighbour %d is not another atom of the model (1 to %d).\n", who.c_str(), j, n);
        lnk1e(0);
      }
      if (R.slotof(i, j) != k + 1) {
        std::printf(" %s lists atom %d twice.\n", who.c_str(), j);
        lnk1e(0);
      }
      if (R.slotof(j, i) == 0) {
        std::printf(" %s lists atom %d as bonded, but atom %d does not list atom %d.\n", who.c_str(), j, j, i);
        lnk1e(0);
      }
    }
  for (int i = 1; i <= n; ++i) {
    R.NAtAt[i] = 0;
    for (int k = 0; k < MBSlot; ++k)
      if (R.AtAt[i][k] > 0) ++R.NAtAt[i];
    R.MxAtAt = std::max(R.MxAtAt, static_cast<int>(R.NAtAt[i]));
  }

  bondlist(R);
  rings(R);

  // Excess valences (none for the elements beyond argon) and the default
  // geometries.
  // A dummy centre has none and is no neighbour: a linear carbon with a
  // dummy centre beside it keeps two neighbours and its triple bond.
  for (int i = 1; i <= n; ++i) R.EV[i] = !R.Dum[i] && R.IAn[i] <= 18 ? valence(R.IAn[i]) - R.nreal(i) : 0;
  for (int i = 1; i <= n; ++i) {
    int evsum = 0;
    for (int k = 0; k < MBSlot; ++k) evsum += R.EV[R.AtAt[i][k]];
    const int z = R.IAn[i];
    switch (R.Dum[i] ? 0 : R.nreal(i)) {
      case 4:
        R.Geom[i] = GTetr;
        break;
      case 3:
        R.Geom[i] = z == 6 || ((z == 7 || z == 8) && evsum > 0) ? GTrig : GPyra;
        break;
      case 2:
        R.Geom[i] = (z == 6 && evsum > 1) || (z == 7 && evsum > 2) ? GLine : GBent;
        break;
      default:
        R.Geom[i] = GNone;
    }
  }

  // AtomGeom cards: atom, then a geometry keyword or an angle.
  while (steqhc(R.LongTok, "AtomGeom", 8)) {
    const int a = atomfld("AtomGeom", n);
    FFld g = ffget();
    if (g.is(FFFp)) {
      R.Geom[a] = GAsym;
      R.Angle[a] = g.X * AngFac;
      if (!(R.Angle[a] > 0.0 && R.Angle[a] <= 180.0))
        cardend("AtomGeom: the angle " + fmtfp(R.Angle[a], 4) + " degrees is outside 0 to 180 degrees.");
    } else if (g.is(FFStr)) {
      static const char* const key[] = {"Tetr", "Pyra", "Bent", "Trig", "Line", "Asym"};
      static const int4 code[] = {GTetr, GPyra, GBent, GTrig, GLine, GAsym};
      const std::string w = pad(g.S, 4);
      int c = 0;
      for (int m = 0; m < 6 && c == 0; ++m)
        if (steqhc(w, key[m], 4)) c = code[m];
      if (c == 0) cardend("AtomGeom: unrecognized geometry " + g.S + " (Tetr, Pyra, Bent, Trig, Line or an angle).");
      if (c == GAsym) cardend("AtomGeom: Asym needs the angle: write the angle in its place.");
      R.Geom[a] = c;
      R.Angle[a] = 0.0;
    } else {
      fferr("STR FP  ", g);
    }
    if (FFld e = ffget(); !e.is(FFEnd)) fferr("END ", e);
    R.GeomSet[a] = 1;
    mbnext(R, EndFlg);
  }

  if (IMod != 1) {
    bdord(R);
    // An atom of two neighbours in an aromatic ring is trigonal: the ring
    // is a planar polygon of 120-degree angles.
    for (int r = 0; r < R.nring(); ++r) {
      if (R.RingType[r] != KArom) continue;
      for (int a : R.RgAt[r])
        if (R.Geom[a] == GBent && !R.GeomSet[a]) R.Geom[a] = GTrig;
    }
  }

  if (IPrint >= 1) prtatoms(R, Keep);

  // Bond rotations: trans about every bond between two atoms that have
  // other neighbours, then the BondRot cards.
  for (int b = 2; b <= R.NBDat; ++b)
    R.BdRot[b] = R.NAtAt[R.BDat[b][0]] > 1 && R.NAtAt[R.BDat[b][1]] > 1 ? RTran : RNone;
  while (steqhc(R.LongTok, "BondRot", 7)) {
    int at[4];
    for (int& x : at) x = atomfld("BondRot", n);
    const int I = at[0], J = at[1], K = at[2], L = at[3];
    FFld g = ffget();
    int code = 0;
    real8 ang = 0.0;
    if (g.is(FFFp)) {
      code = RSkew;
      ang = g.X * AngFac;
      if (!(std::fabs(ang) <= 360.0))
        cardend("BondRot: the angle " + fmtfp(ang, 4) + " degrees is out of range (at most 360 degrees).");
    } else if (g.is(FFStr)) {
      static const char* const key[] = {"Cis ", "Tran", "GauP", "GauM"};
      const std::string w = pad(g.S, 4);
      for (int m = 0; m < 4 && code == 0; ++m)
        if (steqhc(w, key[m], 4)) code = RCis + m;
      if (code == 0) cardend("BondRot: unrecognized rotation " + g.S + " (Cis, Trans, GauP, GauM or an angle).");
    } else {
      fferr("FP  STR ", g);
    }
    if (FFld e = ffget(); !e.is(FFEnd)) fferr("END ", e);
    bool bonded = false;
    for (int b = 2; b <= R.NBDat; ++b) {
      const int a = R.BDat[b][0], c = R.BDat[b][1];
      if (!((a == J && c == K) || (a == K && c == J))) continue;
      bonded = true;
      R.BdRot[b] = code;
      R.RotAng[b] = ang;
      R.RotSet[b] = 1;
      R.RotRef[b] = a == J ? std::array<int4, 2>{I, L} : std::array<int4, 2>{L, I};
    }
    if (!bonded) cardend("BondRot: atoms " + decchr(J) + " and " + decchr(K) + " are not bonded.");
    if (R.slotof(J, I) == 0) cardend("BondRot: atoms " + decchr(I) + " and " + decchr(J) + " are not bonded.");
    if (R.slotof(K, L) == 0) cardend("BondRot: atoms " + decchr(K) + " and " + decchr(L) + " are not bonded.");
    if (IPrint >= 1) {
      static const char* const word[] = {"Cis", "Trans", "Gauche +", "Gauche -", "Skew"};
      std::printf(" Use %s bond rotation for %3d%3d%3d%3d", word[code - RCis], I, J, K, L);
      if (code == RSkew) std::printf(" angle %12.4f", ang);
      std::printf(".\n");
    }
    mbnext(R, EndFlg);
  }

  // Default dihedral references of the tree bonds: on each side the
  // neighbour in the slot after the other atom of the bond.
  for (int b = 2; b <= n; ++b) {
    const int a = R.BDat[b][0], c = R.BDat[b][1];
    if (R.RotRef[b][0] != 0 || R.NAtAt[a] <= 1 || R.NAtAt[c] <= 1) continue;
    auto after = [&](int x, int y) {
      const int k0 = R.slotof(x, y);
      for (int s = 1; s < R.MxAtAt; ++s) {
        const int v = R.AtAt[x][(k0 - 1 + s) % R.MxAtAt];
        if (v > 0) return v;
      }
      return 0;
    };
    R.RotRef[b] = {after(a, c), after(c, a)};
  }
  // In a planar ring the default rotation about a ring bond is cis when both
  // references, or neither, are atoms of the ring, trans otherwise.
  for (int b = 2; b <= n; ++b) {
    if (R.RotSet[b] || R.BdRot[b] != RTran || R.RotRef[b][0] == 0) continue;
    for (int r = 0; r < R.nring(); ++r) {
      if (!R.planar(r) || std::find(R.RgBd[r].begin(), R.RgBd[r].end(), b) == R.RgBd[r].end()) continue;
      if (inring(R, r, R.RotRef[b][0]) == inring(R, r, R.RotRef[b][1])) R.BdRot[b] = RCis;
      break;
    }
  }
  // Small rings that are not planar: the references of a ring bond become
  // its ring neighbours, with the torsions of a chair (+60 and -60 in turn)
  // in a ring of six, flat (cis) in a ring of three to five.
  std::vector<char> done(R.NBDat + 1, 0);
  for (int r = 0; r < R.nring(); ++r) {
    const auto& A = R.RgAt[r];
    const int sz = static_cast<int>(A.size()) - 1;
    if (R.planar(r) || sz > 6) continue;
    bool cycle = true;
    for (int p = 0; p < sz; ++p) cycle = cycle && R.bondof(A[p], A[p + 1]) > 0;
    if (!cycle) continue;
    for (int p = 0; p < sz; ++p) {
      const int b = R.bondof(A[p], A[p + 1]);
      if (b > n || R.RotSet[b] || done[b]) continue;
      const int X = A[(p + sz - 1) % sz], Y = A[(p + 2) % sz];
      R.RotRef[b] = R.BDat[b][0] == A[p] ? std::array<int4, 2>{X, Y} : std::array<int4, 2>{Y, X};
      R.BdRot[b] = sz == 6 ? RSkew : RCis;
      R.RotAng[b] = sz == 6 ? (p % 2 == 0 ? 60.0 : -60.0) : 0.0;
      done[b] = 1;
    }
  }

  for (int b = 2; b <= R.NBDat; ++b) {
    const int o = R.BdOrd[b];
    R.BdTyp[b] = o == 0 ? 0 : o >= 1 && o <= 6 ? 12 + o : -1;
  }
  if (IPrint >= 2) {
    prtbonds(R);
    prtrings(R);
  }
}

}  // namespace mrv
