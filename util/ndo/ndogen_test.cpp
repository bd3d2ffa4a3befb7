#include "util/ndo/ndogen.h"

#include "testing/gauleg.h"
#include "util/ndo/ndopar.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace mrv {
namespace {

using Key = std::array<int4, 4>;

// The integral (ij|kl) under its canonical label i >= j, k >= l, ij >= kl.
Key canon(int4 i, int4 j, int4 k, int4 l) {
  if (i < j) std::swap(i, j);
  if (k < l) std::swap(k, l);
  if (i < k || (i == k && j < l)) {
    std::swap(i, k);
    std::swap(j, l);
  }
  return {i, j, k, l};
}

// Collects what a generator emits, failing on a label given twice.
struct Coll {
  std::map<Key, real8> v;
  long n = 0;
  NDOPut put() {
    return [this](int4 i, int4 j, int4 k, int4 l, real8 x) {
      ++n;
      EXPECT_TRUE(v.emplace(canon(i, j, k, l), x).second) << i << j << k << l;
    };
  }
  real8 at(int4 i, int4 j, int4 k, int4 l) const {
    auto it = v.find(canon(i, j, k, l));
    return it == v.end() ? NAN : it->second;
  }
};

// CNDO/INDO one-centre integrals of a carbon-like atom (functions 3 to 6:
// s, px, py, pz) against the Slater-Condon expressions worked out by hand
// for F0 = 0.6, G1sp = 0.27, F2pp = 0.175.
TEST(NdoGen, OneCentreCndoIndoByHand) {
  const real8 f0 = 0.6, g1 = 0.27, f2 = 0.175;
  Coll c;
  ndo1c(3, 6, f0, g1, f2, c.put());
  EXPECT_EQ(c.n, 16);  // 10 Coulomb, 6 exchange
  struct {
    int4 i, j, k, l;
    real8 v;
  } want[] = {
      {3, 3, 3, 3, 0.6},                   // (ss|ss) = F0
      {4, 4, 3, 3, 0.6},                   // (pp|ss) = F0
      {4, 3, 4, 3, 0.09},                  // (sp|sp) = G1/3
      {6, 3, 6, 3, 0.09},                  //
      {5, 5, 5, 5, 0.6 + 4 * 0.175 / 25},  // (pp|pp) = F0 + 4F2/25 = 0.628
      {5, 5, 4, 4, 0.6 - 2 * 0.175 / 25},  // (pp|p'p') = F0 - 2F2/25 = 0.586
      {6, 5, 6, 5, 3 * 0.175 / 25},        // (pp'|pp') = 3F2/25 = 0.021
      {6, 6, 4, 4, 0.586},                 //
  };
  for (const auto& w : want) EXPECT_NEAR(c.at(w.i, w.j, w.k, w.l), w.v, 1e-15) << w.i << w.j << w.k << w.l;
  // Hydrogen: one integral.
  Coll h;
  ndo1c(1, 1, 0.75, 0.0, 0.0, h.put());
  EXPECT_EQ(h.n, 1);
  EXPECT_EQ(h.at(1, 1, 1, 1), 0.75);
}

// ZINDO one-centre: how many integrals each kind of atom gets, and for s, p
// atoms the same integrals as the CNDO/INDO table.
TEST(NdoGen, OneCentreZindoCounts) {
  const real8 sc[8] = {0.21, 0.31, 0.13, 0.33, 0.17, 0.19, 0.07, 0.11};
  struct {
    int4 z;
    long n;
  } cases[] = {{1, 1}, {6, 16}, {12, 16}, {16, 16}, {26, 120}, {29, 120}, {30, 16}};
  for (const auto& k : cases) {
    Coll c;
    zdo1c(1, k.z, 0.5, 0.4, 0.45, sc, c.put());
    EXPECT_EQ(c.n, k.n) << "Z=" << k.z;
  }
  Coll z, n;
  zdo1c(7, 8, 0.5, 0.0, 0.0, sc, z.put());
  ndo1c(7, 10, 0.5, sc[1], sc[0], n.put());
  EXPECT_EQ(z.v, n.v);
}

// The d-shell integrals of iron: summed over one shell's components, a
// Coulomb integral keeps only its spherical part (the F2 and F4 terms
// cancel): sum over p components of (pp|dd) = 3 F0sd, over d components of
// (dd|d'd') = 5 F0dd, over d of (dd|ss) = 5 F0sd; and the exchange with s
// sums to G2sd over the five d functions.
TEST(NdoGen, OneCentreZindoShellSums) {
  const real8 f0 = 0.5, f0sd = 0.4, f0dd = 0.45;
  const real8 sc[8] = {0.21, 0.31, 0.13, 0.33, 0.17, 0.19, 0.07, 0.11};
  Coll c;
  zdo1c(1, 26, f0, f0sd, f0dd, sc, c.put());
  for (int4 d = 5; d <= 9; ++d) {
    real8 sp = 0.0, sd = 0.0;
    for (int4 p = 2; p <= 4; ++p) sp += c.at(p, p, d, d);
    for (int4 e = 5; e <= 9; ++e) sd += c.at(e, e, d, d);
    EXPECT_NEAR(sp, 3 * f0sd, 1e-14) << d;
    EXPECT_NEAR(sd, 5 * f0dd, 1e-14) << d;
  }
  real8 ds = 0.0, ex = 0.0;
  for (int4 d = 5; d <= 9; ++d) {
    ds += c.at(d, d, 1, 1);
    ex += c.at(1, d, 1, d);
  }
  EXPECT_NEAR(ds, 5 * f0sd, 1e-14);
  EXPECT_NEAR(ex, sc[6], 1e-14);
}

// The real harmonics Y(l, m), l <= 4, at the point (cos theta, phi): the
// associated Legendre function without the Condon-Shortley phase, times
// cos(m phi) for m > 0 and sin(|m| phi) for m < 0, normalised.  With this
// convention px, py, pz are Y(1, 1), Y(1, -1), Y(1, 0), and dz2, dxz, dyz,
// dx2-y2, dxy are Y(2, 0), Y(2, 1), Y(2, -1), Y(2, 2), Y(2, -2).
real8 ylm(int4 l, int4 m, real8 c, real8 phi) {
  const int4 am = std::abs(m);
  const real8 s = std::sqrt(1 - c * c);
  real8 pmm = 1.0;
  for (int4 i = 1; i <= am; ++i) pmm *= (2 * i - 1) * s;
  real8 p = pmm;
  if (l > am) {
    real8 p0 = pmm, p1 = c * (2 * am + 1) * pmm;
    for (int4 ll = am + 2; ll <= l; ++ll) {
      const real8 p2 = ((2 * ll - 1) * c * p1 - (ll + am - 1) * p0) / (ll - am);
      p0 = p1, p1 = p2;
    }
    p = p1;
  }
  real8 f = 1.0;
  for (int4 i = l - am + 1; i <= l + am; ++i) f *= i;
  const real8 n = std::sqrt((2 * l + 1) / (4 * M_PI) / f);
  return m == 0  ? n * p
         : m > 0 ? std::sqrt(2.0) * n * p * std::cos(m * phi)
                 : std::sqrt(2.0) * n * p * std::sin(am * phi);
}

// All one-centre integrals of an s, p, d atom from the Slater-Condon
// parameters by angular algebra, independent of the generator's table:
//   (ab|cd) = sum_k 4 pi/(2k+1) sum_q <a b Y(k,q)> <c d Y(k,q)> R^k,
// the Gaunt integrals <a b Y(k,q)> over the sphere by quadrature (Gauss-
// Legendre in cos theta, even points in phi: exact for these polynomials),
// R^k the radial integral of the shells: F^k(l, l') for (l l|l' l'),
// G^k(l, l') for (l l'|l l'); the irregular R^k (s p|p d), (s d|d d) and
// (s d|p p) are left out, as in the table (their terms are rotationally
// invariant on their own).  F^0 of s-p and p-p is F0, of s-d and p-d F0sd,
// of d-d F0dd; SC as for zdo1c.
real8 slater(int4 a, int4 b, int4 c, int4 d, real8 F0, real8 F0sd, real8 F0dd, const real8 SC[8]) {
  static const int4 L[9] = {0, 1, 1, 1, 2, 2, 2, 2, 2}, M[9] = {0, 1, -1, 0, 0, 1, -1, 2, -2};
  static std::vector<real8> cs, ws;
  if (cs.empty()) gauleg(16, cs, ws);
  const int4 nphi = 24;
  auto gaunt = [&](int4 i, int4 j, int4 k, int4 q) {
    real8 g = 0.0;
    for (std::size_t t = 0; t < cs.size(); ++t)
      for (int4 f = 0; f < nphi; ++f) {
        const real8 phi = 2 * M_PI * f / nphi;
        g +=
            ws[t] * 2 * M_PI / nphi * ylm(L[i], M[i], cs[t], phi) * ylm(L[j], M[j], cs[t], phi) * ylm(k, q, cs[t], phi);
      }
    return g;
  };
  const real8 F2pp = SC[0], G1sp = SC[1], F2pd = SC[2], F2dd = SC[3], F4dd = SC[4], G1pd = SC[5], G2sd = SC[6],
              G3pd = SC[7];
  auto radial = [&](int4 k) -> real8 {
    const int4 la = L[a], lb = L[b], lc = L[c], ld = L[d];
    if (la == lb && lc == ld) {  // F^k(la, lc)
      const int4 lo = std::min(la, lc), hi = std::max(la, lc);
      if (k == 0) return hi < 2 ? F0 : lo < 2 ? F0sd : F0dd;
      if (lo == 1 && hi == 1 && k == 2) return F2pp;
      if (lo == 1 && hi == 2 && k == 2) return F2pd;
      if (lo == 2 && k == 2) return F2dd;
      if (lo == 2 && k == 4) return F4dd;
      return 0.0;
    }
    if (std::min(la, lb) == std::min(lc, ld) && std::max(la, lb) == std::max(lc, ld)) {  // G^k
      const int4 lo = std::min(la, lb), hi = std::max(la, lb);
      if (lo == 0 && hi == 1 && k == 1) return G1sp;
      if (lo == 0 && hi == 2 && k == 2) return G2sd;
      if (lo == 1 && hi == 2 && k == 1) return G1pd;
      if (lo == 1 && hi == 2 && k == 3) return G3pd;
    }
    return 0.0;  // irregular, left out
  };
  real8 v = 0.0;
  for (int4 k = 0; k <= 4; ++k) {
    const real8 r = radial(k);
    if (r == 0.0) continue;
    real8 ang = 0.0;
    for (int4 q = -k; q <= k; ++q) ang += gaunt(a, b, k, q) * gaunt(c, d, k, q);
    v += 4 * M_PI / (2 * k + 1) * ang * r;
  }
  return v;
}

// The 120 one-centre integrals of iron and of copper with their ZINDO/S
// parameters (F0, F0sd, F0dd of the gamma table; the eight Slater-Condon
// parameters) against the angular algebra above: every integral the table
// emits has the value of the theory, and every one the theory makes
// nonzero is emitted, once.
TEST(NdoGen, OneCentreZindoAgainstSlaterCondonAlgebra) {
  const real8 ev = 27.211386245988;
  for (int4 z : {26, 29}) {
    SCOPED_TRACE("Z=" + std::to_string(z));
    const NDOPar* p = ndopar(NDOZinS, z);
    ASSERT_NE(p, nullptr);
    real8 sc[8];
    zdosc(*p, ev, sc);
    const real8 f0 = zdogtb(z, 1) / ev, f0sd = zdogtb(z, 2) / ev, f0dd = zdogtb(z, 3) / ev;
    Coll c;
    zdo1c(1, z, f0, f0sd, f0dd, sc, c.put());
    EXPECT_EQ(c.n, 120);
    long nonzero = 0;
    for (int4 i = 1; i <= 9; ++i)
      for (int4 j = 1; j <= i; ++j)
        for (int4 k = 1; k <= i; ++k)
          for (int4 l = 1; l <= (k == i ? j : k); ++l) {
            const real8 want = slater(i - 1, j - 1, k - 1, l - 1, f0, f0sd, f0dd, sc);
            const auto it = c.v.find(canon(i, j, k, l));
            if (std::fabs(want) < 1e-13) {
              EXPECT_TRUE(it == c.v.end() || std::fabs(it->second) < 1e-13) << i << j << k << l;
              continue;
            }
            ++nonzero;
            ASSERT_NE(it, c.v.end()) << i << j << k << l;
            EXPECT_NEAR(it->second, want, 1e-13) << i << j << k << l;
          }
    EXPECT_EQ(nonzero, 120);
  }
}

// Two-centre integrals: one (mu mu|nu nu) per pair of functions on
// different atoms, the gamma of their atoms.
TEST(NdoGen, TwoCentre) {
  NDOMap m;
  m.First = {1, 5, 6};
  m.Last = {4, 5, 6};
  m.Type = {1, 1, 1, 1, 1, 1};
  const real8 g[6] = {0.6, 0.3, 0.5, 0.2, 0.25, 0.5};  // packed: (1,1) (2,1) (2,2) (3,1) (3,2) (3,3)
  Coll c;
  ndo2c(3, m, g, nullptr, nullptr, c.put());
  EXPECT_EQ(c.n, 4 + 4 + 1);
  EXPECT_EQ(c.at(5, 5, 2, 2), 0.3);
  EXPECT_EQ(c.at(6, 6, 4, 4), 0.2);
  EXPECT_EQ(c.at(6, 6, 5, 5), 0.25);
}

}  // namespace
}  // namespace mrv
