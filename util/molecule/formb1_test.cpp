#include "util/molecule/formb1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "util/molecule/ztoc.h"

namespace mrv {
namespace {

const real8 Deg = std::atan(1.0) / 45.0;

// A Z-matrix held as ztoc takes it: references by column, values in bohr
// and radians.
struct ZM {
  int nz = 0;
  std::vector<int4> ian, iz;
  std::vector<real8> bl, al, be;
  // Card: atomic number, references and values, fourth integer.
  void card(int an, int a = 0, real8 r = 0, int b = 0, real8 t = 0, int c = 0, real8 p = 0, int i4 = 0) {
    ++nz;
    ian.push_back(an);
    int4 ref[4] = {a, b, c, i4};
    std::vector<int4> old = iz;
    iz.assign(4 * nz, 0);
    for (int k = 0; k < 4; ++k) {
      for (int n = 0; n < nz - 1; ++n) iz[k * nz + n] = old[k * (nz - 1) + n];
      iz[k * nz + nz - 1] = ref[k];
    }
    bl.push_back(r);
    al.push_back(t);
    be.push_back(p);
  }
  std::vector<real8> xyz() const {
    std::vector<real8> c(3 * nz);
    std::vector<int4> an(nz);
    int nat = 0;
    EXPECT_FALSE(ztoc(nz, ian.data(), iz.data(), nz, bl.data(), al.data(), be.data(), true, nat, an.data(), c.data()));
    return c;
  }
  real8 given(const ZVal& v) const {
    return v.kind == 0 ? bl[v.card - 1] : v.kind == 1 ? al[v.card - 1] : be[v.card - 1];
  }
};

// Cards of every kind: a dummy, a second angle on each side, a dihedral
// through the dummy, a Cartesian card (x, y, z listed) and a Z-matrix card
// after it.
ZM mixed() {
  ZM z;
  z.card(6, 1);
  z.card(8, 1, 2.3);
  z.card(-1, 1, 1.9, 2, 93 * Deg);
  z.card(1, 1, 2.05, 3, 101 * Deg, 2, 117 * Deg, 0);
  z.card(1, 1, 2.04, 2, 108 * Deg, 3, 73 * Deg, 1);
  z.card(7, 2, 2.6, 1, 118 * Deg, 4, -121 * Deg, 0);
  z.card(1, 2, 1.85, 1, 99 * Deg, 6, 95 * Deg, -1);
  return z;
}

TEST(FormB1, ListOrderAndValuesAsZtocPlacesThem) {
  ZM z = mixed();
  std::vector<ZVal> l = zlist(z.nz, z.iz.data(), z.nz);
  ASSERT_EQ(l.size(), 3u * 7 - 6);
  EXPECT_EQ(l[0].card, 2);
  EXPECT_EQ(l[5].card, 7);
  EXPECT_EQ(l[6].card, 3);
  EXPECT_EQ(l[6].kind, 1);
  EXPECT_EQ(l[11].card, 4);
  EXPECT_EQ(l[11].kind, 2);
  // Every listed value of the ztoc geometry is the value on the card: the
  // dihedral's sign and the second angle's vertex are ztoc's.
  const std::vector<real8> c = z.xyz();
  for (const ZVal& v : l) EXPECT_NEAR(zvalue(v, z.iz.data(), z.nz, c.data()), z.given(v), 1e-12) << v.card << v.kind;
  // A Cartesian card lists x, y, z wherever it stands.
  ZM w;
  w.card(8, 0, 0.1, 0, 0.2, 0, 0.3);
  w.card(1, 1, 1.8);
  w.card(1, 0, 1.0, 0, 1.5, 0, -0.4);
  l = zlist(w.nz, w.iz.data(), w.nz);
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[0].card, 1);
  EXPECT_EQ(l[1].card, 2);
  EXPECT_EQ(l[2].card, 3);
  const std::vector<real8> cw = w.xyz();
  for (const ZVal& v : l) EXPECT_NEAR(zvalue(v, w.iz.data(), w.nz, cw.data()), w.given(v), 1e-12);
}

TEST(FormB1, DerivativesAreThoseOfTheValuesByCentralDifferences) {
  ZM z = mixed();
  std::vector<real8> c = z.xyz();
  // Move every centre off the ztoc frame so that no derivative is zero by
  // symmetry of the frame.
  for (std::size_t k = 0; k < c.size(); ++k) c[k] += 0.07 * std::sin(1.3 * k + 0.4);
  const int nq = 15;
  std::vector<int4> ib(4 * nq);
  std::vector<real8> bc(12 * nq);
  ASSERT_EQ(formb1(z.nz, z.iz.data(), z.nz, c.data(), nq, ib.data(), bc.data()), 15);
  const std::vector<ZVal> l = zlist(z.nz, z.iz.data(), z.nz);
  const real8 h = 1.0e-5;
  for (int a = 0; a < nq; ++a) {
    // The full row of value a over all centres, from the compact form.
    std::vector<real8> row(3 * z.nz, 0.0);
    for (int j = 0; j < 4; ++j)
      if (ib[4 * a + j] > 0)
        for (int s = 0; s < 3; ++s) row[3 * (ib[4 * a + j] - 1) + s] += bc[12 * a + 3 * j + s];
    for (int k = 0; k < 3 * z.nz; ++k) {
      std::vector<real8> p = c, m = c;
      p[k] += h;
      m[k] -= h;
      const real8 fd =
          (zvalue(l[a], z.iz.data(), z.nz, p.data()) - zvalue(l[a], z.iz.data(), z.nz, m.data())) / (2 * h);
      EXPECT_NEAR(row[k], fd, 1e-8) << "value " << a << " coordinate " << k;
    }
  }
  // Fewer rows than listed values: the first NQ; more: the rest cleared.
  std::vector<int4> ib2(4 * 20, 7);
  std::vector<real8> bc2(12 * 20, 7.0);
  EXPECT_EQ(formb1(z.nz, z.iz.data(), z.nz, c.data(), 20, ib2.data(), bc2.data()), 15);
  for (int k = 0; k < 12 * 15; ++k) EXPECT_EQ(bc2[k], bc[k]);
  for (int k = 12 * 15; k < 12 * 20; ++k) EXPECT_EQ(bc2[k], 0.0);
  for (int k = 4 * 15; k < 4 * 20; ++k) EXPECT_EQ(ib2[k], 0);
}

TEST(FormB1, ALinearAngleHasNoFirstOrderMotion) {
  ZM z;
  z.card(1, 1);
  z.card(6, 1, 2.0);
  z.card(7, 2, 2.2, 1, 180 * Deg);
  const std::vector<real8> c = z.xyz();
  std::vector<int4> ib(4 * 3);
  std::vector<real8> bc(12 * 3);
  ASSERT_EQ(formb1(z.nz, z.iz.data(), z.nz, c.data(), 3, ib.data(), bc.data()), 3);
  // The angle of card 3 has no derivatives; the bond values keep theirs.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(bc[12 * 2 + k], 0.0);
  EXPECT_NEAR(std::fabs(bc[12 * 1 + 2]), 1.0, 1e-12);
}

}  // namespace
}  // namespace mrv
