// The automatic Z-matrix: model and hand-made Z-matrices with dummy
// centres replaced by Z-matrices of the atoms, checked by the geometry that
// the new Z-matrix gives (lengths and angles measured from its Cartesian
// coordinates), the point group and the shared variables.
#include "makzmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "links/molinput/modelbuilder/mbld.h"
#include "testing/errcapt.h"
#include "util/input/ffread.h"
#include "util/molecule/ztoc.h"
#include "util/print/text.h"

namespace mrv {
namespace {

constexpr real8 MzA0 = 0.52917721092;  // angstrom per bohr
constexpr real8 DegPerRad = 180.0 / 3.14159265358979323846;

struct MZFix {
  std::unique_ptr<ZMatRec> z = std::make_unique<ZMatRec>();
  std::unique_ptr<ZSubstRec> s = std::make_unique<ZSubstRec>();
  std::vector<int4> keep = std::vector<int4>(MaxZ, -1);
  std::vector<real8> c = std::vector<real8>(3 * MaxZ), xyz;  // xyz: made from the new Z-matrix
  int n = 0, ndof = -7;
  MZSym sym;

  // A hand-made row: atomic number, references, values in angstrom and
  // degrees.
  void row(int4 IAn, int B, real8 R, int A = 0, real8 Al = 0, int D = 0, real8 Be = 0, int4 K = -1) {
    ++n;
    z->IAnZ[n - 1] = IAn;
    z->IZ(n, 1) = B;
    z->IZ(n, 2) = A;
    z->IZ(n, 3) = D;
    z->IZ(n, 4) = 0;
    z->BL[n - 1] = R / MzA0;
    z->Alpha[n - 1] = Al / DegPerRad;
    z->Beta[n - 1] = Be / DegPerRad;
    keep[n - 1] = K;
  }
  void run(bool DoSym = true, MZConn* Conn = nullptr) {
    testing::internal::CaptureStdout();
    sym = MakZmt(0, DoSym, n, 0, 1, ndof, *z, *s, c.data(), MzA0, keep.data(), Conn, false, 0.0);
    testing::internal::GetCapturedStdout();
    xyz.assign(3 * n, 0.0);
    std::vector<int4> ian(n);
    int nat = 0;
    ASSERT_FALSE(ztoc(n, z->IAnZ, &z->IZv[0][0], MaxZ, z->BL, z->Alpha, z->Beta, true, nat, ian.data(), xyz.data()));
  }
  const real8* at(int I) const { return &xyz[3 * (I - 1)]; }
  real8 dist(int I, int J) const {  // angstrom
    return std::hypot(at(I)[0] - at(J)[0], at(I)[1] - at(J)[1], at(I)[2] - at(J)[2]) * MzA0;
  }
  real8 angle(int I, int J, int K) const {
    real8 d = 0;
    for (int x = 0; x < 3; ++x) d += (at(I)[x] - at(J)[x]) * (at(K)[x] - at(J)[x]);
    return std::acos(d / (dist(I, J) * dist(K, J) / (MzA0 * MzA0))) * DegPerRad;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    std::string item;
    int pos = 0;
    for (int k = 0; k < z->NVar && getb(s->ZNames, LenNam, pos, item) == DelItm; ++k) v.push_back(item);
    return v;
  }
};

}  // namespace

// Water placed by a dummy centre on its axis: the dummy goes, the two O-H
// bonds share one variable, the angle is another; C2v has two degrees of
// freedom.  Without symmetry every value is its own variable and NDOF is
// not written.
TEST(MakZmt, WaterWithADummyCentre) {
  for (bool dosym : {true, false}) {
    SCOPED_TRACE(dosym);
    MZFix f;
    f.row(-1, 0, 0, 0, 0, 0, 0, 0);
    f.row(8, 1, 1.0, 0, 0, 0, 0);
    f.row(1, 2, 0.96, 1, 127.75);
    f.row(1, 2, 0.96, 1, 127.75, 3, 180.0);
    f.run(dosym);
    ASSERT_EQ(f.n, 3);
    EXPECT_EQ(f.z->NZ, 3);
    EXPECT_EQ(f.z->IAnZ[0] + f.z->IAnZ[1] + f.z->IAnZ[2], 10);
    int o = 0;
    for (int i = 1; i <= 3; ++i)
      if (f.z->IAnZ[i - 1] == 8) o = i;
    ASSERT_GT(o, 0);
    const int h1 = o == 1 ? 2 : 1, h2 = 6 - o - h1;
    EXPECT_NEAR(f.dist(o, h1), 0.96, 1e-9);
    EXPECT_NEAR(f.dist(o, h2), 0.96, 1e-9);
    EXPECT_NEAR(f.angle(h1, o, h2), 104.5, 1e-7);
    if (dosym) {
      EXPECT_EQ(f.sym.Frame, "C2V[C2(O),SG(H2)]");
      EXPECT_EQ(f.ndof, 2);
      EXPECT_EQ(f.z->NVar, 2) << ::testing::PrintToString(f.names());
    } else {
      EXPECT_EQ(f.ndof, -7);
      EXPECT_EQ(f.sym.NOp, 1);
      EXPECT_EQ(f.names(), (std::vector<std::string>{"R2", "R3", "A3"}));
    }
  }
}

// With a connectivity the dummy centre leaves the lists too, the bond
// orders stay with their partners, and the atoms are reordered along the
// bonds: the oxygen (on every symmetry element) first.
TEST(MakZmt, ConnectivityFollowsTheAtoms) {
  MZFix f;
  f.row(1, 0, 0, 0, 0, 0, 0);
  f.row(-1, 1, 1.0, 0, 0, 0, 0, 0);
  f.row(8, 1, 0.96, 2, 90.0);
  f.row(1, 3, 0.96, 1, 104.5, 2, 0.0);
  MZConn k;
  k.MxBond = 2;
  k.NBond = {2, 1, 2, 1};
  k.IBond = {2, 3, 1, 0, 1, 4, 3, 0};
  k.BondOrder = {0.5, 1.0, 0.5, 0.0, 1.0, 2.0, 2.0, 0.0};
  f.run(true, &k);
  ASSERT_EQ(f.n, 3);
  // Atoms after the dummy goes: H1 O2 H3; the new order O, H1, H3.
  EXPECT_EQ(std::vector<int>(k.New2Old.begin(), k.New2Old.end()), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(std::vector<int>(k.NBond.begin(), k.NBond.begin() + 3), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(k.IBond[0] + k.IBond[1], 5);
  EXPECT_EQ(k.IBond[2], 1);
  EXPECT_EQ(k.IBond[4], 1);
  for (int j = 0; j < 2; ++j) EXPECT_EQ(k.BondOrder[j], k.IBond[j] == 2 ? 1.0 : 2.0);
  EXPECT_EQ(k.BondOrder[2], 1.0);
  EXPECT_EQ(k.BondOrder[4], 2.0);
  EXPECT_EQ(f.z->IAnZ[0], 8);
  EXPECT_NEAR(f.dist(1, 2), 0.96, 1e-9);
  EXPECT_NEAR(f.dist(1, 3), 0.96, 1e-9);
}

// Nothing to do, and nothing left.
TEST(MakZmt, NoRowsAndNoAtoms) {
  MZFix f;
  f.z->NZ = 5;
  f.run();
  EXPECT_EQ(f.n, 0);
  EXPECT_EQ(f.z->NZ, 5);
  EXPECT_EQ(f.ndof, -7);
  MZFix g;
  g.row(1, 0, 0, 0, 0, 0, 0, 0);
  g.row(1, 1, 0.74, 0, 0, 0, 0, 0);
  const std::string out = errcapt([&] {
    int n = g.n, ndof = 0;
    MakZmt(0, true, n, 0, 1, ndof, *g.z, *g.s, g.c.data(), MzA0, g.keep.data(), nullptr, false, 0.0);
  });
  EXPECT_NE(out.find(" All atoms were deleted!\n"), std::string::npos) << out;
}

// The model builder's benzene: twelve atoms of D6h, C-C 1.40 and C-H 1.08
// measured on the coordinates of the new Z-matrix, every ring angle 120;
// one variable for the six C-C bonds and one for the C-H bonds.
TEST(MakZmt, ModelBenzeneIsD6h) {
  MZFix f;
  inptxt("C 2 6 H\nC 1 3 H\nC 2 4 H\nC 3 5 H\nC 4 6 H\nC 5 1 H\n\n");
  ffset(0);
  std::vector<int4> ian(MBMaxAt);
  std::vector<real8> cm(3 * MBMaxAt);
  int4 nat = 0, end = 0;
  testing::internal::CaptureStdout();
  mbld2(0, 0, 0, nat, ian.data(), end, f.keep.data());
  mbld3(0, 0, 0, MzA0, nat, ian.data(), cm.data(), f.keep.data(), &f.z->IZv[0][0], f.z->BL, f.z->Alpha, f.z->Beta,
        f.z->IAnZ, end);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(nat, 12);
  for (int i = 0; i < nat; ++i) f.z->BL[i] /= MzA0;
  f.n = nat;
  f.run();
  ASSERT_EQ(f.n, 12);
  EXPECT_EQ(f.sym.Frame.substr(0, 4), "D6H[");
  EXPECT_EQ(f.ndof, 2);
  int ncc = 0, nch = 0;
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j < i; ++j) {
      const real8 d = f.dist(i, j);
      EXPECT_GT(d, 0.7);
      const int zz = f.z->IAnZ[i - 1] + f.z->IAnZ[j - 1];
      if (zz == 12 && d < 1.6) {
        ++ncc;
        EXPECT_NEAR(d, 1.40, 1e-7);
      }
      if (zz == 7 && d < 1.6) {
        ++nch;
        EXPECT_NEAR(d, 1.08, 1e-7);
      }
    }
  EXPECT_EQ(ncc, 6);
  EXPECT_EQ(nch, 6);
  for (int i = 1; i <= 12; ++i)
    if (f.z->IAnZ[i - 1] == 6)
      for (int j = 1; j <= 12; ++j)
        for (int k = 1; k < j; ++k)
          if (j != i && k != i && f.dist(i, j) < 1.6 && f.dist(i, k) < 1.6) {
            EXPECT_NEAR(f.angle(j, i, k), 120.0, 1e-6);
          }
  // The C-C bonds share a variable, so do the C-H bonds.
  std::vector<int> lcc, lch;
  for (int i = 2; i <= 12; ++i) {
    const int b = f.z->IZ(i, 1);
    (f.z->IAnZ[i - 1] + f.z->IAnZ[b - 1] == 12 ? lcc : lch).push_back(f.z->LBl[i - 1]);
  }
  for (int l : lcc) EXPECT_EQ(l, lcc[0]);
  for (int l : lch) EXPECT_EQ(l, lch[0]);
  EXPECT_NE(lcc[0], lch[0]);
}

// The reordering along a connectivity: an atom on every symmetry element
// first, then pass by pass the atoms bonded to the rows placed before the
// pass; an atom bonded to nothing hangs on row 1.  The maps, the
// connectivity and the equivalence table follow the atoms.
TEST(MakZmt, OrdConOrdersAlongTheBonds) {
  struct Case {
    const char* what;
    std::vector<int> nbond;
    std::vector<std::vector<int>> bonds;
    std::vector<int> eqv;  // per operation, 0-based blocks of n
    int nop;
    std::vector<int> new2old, iz1;
  };
  const std::vector<Case> cases = {
      // H1 O2 H3, the C2 swaps the hydrogens: O first.
      {"water", {1, 2, 1}, {{2}, {1, 3}, {2}}, {1, 2, 3, 3, 2, 1}, 2, {2, 1, 3}, {1, 1, 1}},
      // A chain 1-2-3-4 without symmetry, and atom 5 alone.
      {"chain", {1, 2, 2, 1, 0}, {{2}, {1, 3}, {2, 4}, {3}, {}}, {1, 2, 3, 4, 5}, 1, {1, 2, 3, 4, 5}, {1, 1, 2, 3, 1}},
      // Atoms placed in a pass serve as partners only in the next one.
      {"star", {1, 2, 1, 2}, {{2}, {1, 4}, {4}, {2, 3}}, {1, 2, 3, 4}, 1, {1, 2, 4, 3}, {1, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.nbond.size());
    MZConn k;
    k.MxBond = 3;
    k.NBond.assign(c.nbond.begin(), c.nbond.end());
    k.IBond.assign(3 * n, 0);
    k.BondOrder.assign(3 * n, 0.0);
    for (int i = 0; i < n; ++i)
      for (std::size_t j = 0; j < c.bonds[i].size(); ++j) {
        k.IBond[3 * i + j] = c.bonds[i][j];
        k.BondOrder[3 * i + j] = 10 * (i + 1) + c.bonds[i][j];
      }
    MZSym s;
    s.NOp = c.nop;
    s.IEqv.assign(c.eqv.begin(), c.eqv.end());
    std::vector<int4> ian(n), iz1(n);
    std::vector<real8> xyz(3 * n);
    for (int i = 0; i < n; ++i) ian[i] = i + 1, xyz[3 * i] = i + 1;
    OrdCon(n, s, k, ian.data(), xyz.data(), iz1.data());
    EXPECT_EQ(std::vector<int>(k.New2Old.begin(), k.New2Old.end()), c.new2old);
    EXPECT_EQ(std::vector<int>(iz1.begin(), iz1.end()), c.iz1);
    for (int r = 1; r <= n; ++r) {
      const int a = c.new2old[r - 1];
      EXPECT_EQ(k.Old2New[a - 1], r);
      EXPECT_EQ(ian[r - 1], a);
      EXPECT_EQ(xyz[3 * (r - 1)], a);
      ASSERT_EQ(k.NBond[r - 1], c.nbond[a - 1]);
      for (int j = 0; j < k.NBond[r - 1]; ++j) {
        EXPECT_EQ(c.new2old[k.IBond[3 * (r - 1) + j] - 1], c.bonds[a - 1][j]);
        EXPECT_EQ(k.BondOrder[3 * (r - 1) + j], 10 * a + c.bonds[a - 1][j]);
      }
      for (int op = 0; op < c.nop; ++op) EXPECT_EQ(c.new2old[s.IEqv[op * n + r - 1] - 1], c.eqv[op * n + a - 1]);
    }
  }
}

}  // namespace mrv
