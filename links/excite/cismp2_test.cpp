#include "cismp2.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cstdint>
#include <vector>

#include "cisax.h"
#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/ints/interi.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

// The second-order sums by brute force over determinants: every spin
// orbital of the SCF, the Hamiltonian's elements between determinants by
// the Slater-Condon rules from integrals transformed here one index at a
// time, the CI-singles states from the whole singles matrix (spin kept),
// and the sums -|<u|H|Psi>|^2 / (D(u) - omega) over the doubles and the
// triples u, against cismp2e for a state of each kind: water's lowest
// singlet and triplet and the NH2 doublet's lowest state, in STO-3G.
struct Det {
  int n = 0, ns = 0;  // spatial and spin orbitals (alpha first)
  std::vector<double> h, g, e;  // h(p,q), (pq|rs) over spin orbitals' spatial parts, energies
  std::vector<int> sp;
  double hh(int p, int q) const { return sp[p] == sp[q] ? h[long(p) * ns + q] : 0.0; }
  double asy(int p, int q, int r, int s) const {
    const long m = ns;
    double v = 0.0;
    if (sp[p] == sp[r] && sp[q] == sp[s]) v += g[((p * m + r) * m + q) * m + s];
    if (sp[p] == sp[s] && sp[q] == sp[r]) v -= g[((p * m + s) * m + q) * m + r];
    return v;
  }
  // <D1|H|D2> for determinants that differ (occupations as bit masks).
  double elem(uint64_t a, uint64_t b) const {
    const uint64_t da = a & ~b, db = b & ~a;
    const int nd = __builtin_popcountll(da);
    if (nd == 0 || nd > 2) return 0.0;
    // Sign: bring the differing orbitals to the front of each determinant.
    auto sign = [](uint64_t d, int p) { return (__builtin_popcountll(d & ((uint64_t(1) << p) - 1)) % 2) ? -1.0 : 1.0; };
    std::vector<int> pa, pb;
    for (int p = 0; p < ns; ++p) {
      if (da >> p & 1) pa.push_back(p);
      if (db >> p & 1) pb.push_back(p);
    }
    if (nd == 1) {
      const int m = pa[0], q = pb[0];
      double v = hh(m, q);
      for (int k = 0; k < ns; ++k)
        if ((a & b) >> k & 1) v += asy(m, k, q, k);
      return sign(a, m) * sign(b, q) * v;
    }
    const double s = sign(a, pa[0]) * sign(a & ~(uint64_t(1) << pa[0]), pa[1]) * sign(b, pb[0]) *
                     sign(b & ~(uint64_t(1) << pb[0]), pb[1]);
    return s * asy(pa[0], pa[1], pb[0], pb[1]);
  }
};

Det build(const scffix::Scf& W, const std::vector<double>& Eri) {
  Det d;
  d.n = W.N;
  d.ns = 2 * W.N;
  Mat c(W.N, d.ns);
  c << W.CA, W.CB;
  d.e.resize(d.ns);
  d.sp.resize(d.ns);
  for (int p = 0; p < d.ns; ++p) d.sp[p] = p < W.N ? 0 : 1, d.e[p] = p < W.N ? W.EA(p) : W.EB(p - W.N);
  const intfix::OneE m = intfix::onee(W.PurD, W.PurF, W.N, intfix::H2O);
  const Mat h = c.transpose() * (intfix::unpack(m.T, W.N) - intfix::unpack(m.V, W.N)) * c;
  d.h.assign(h.data(), h.data() + h.size());
  const long n = W.N, s = d.ns;
  // (mu nu|la si) -> (P Q|R S) one index at a time.
  std::vector<double> a = Eri, b;
  long dims[4] = {n, n, n, n};
  for (int idx = 0; idx < 4; ++idx) {
    long before = 1, after = 1;
    for (int k = 0; k < idx; ++k) before *= dims[k];
    for (int k = idx + 1; k < 4; ++k) after *= dims[k];
    b.assign(before * s * after, 0.0);
    for (long x = 0; x < before; ++x)
      for (long mu = 0; mu < n; ++mu)
        for (long p = 0; p < s; ++p) {
          const double cc = c(mu, p);
          if (cc == 0.0) continue;
          for (long y = 0; y < after; ++y) b[(x * s + p) * after + y] += cc * a[(x * n + mu) * after + y];
        }
    dims[idx] = s;
    a.swap(b);
  }
  d.g = a;
  return d;
}

TEST(CISMP2, AgainstASumOverDeterminants) {
  struct Case {
    const intfix::Mol3* mol;
    int na, nb;
    bool singlet;  // closed shell: the lowest singlet, else the lowest state
  };
  for (const Case cs : {Case{&intfix::H2O, 5, 5, true}, Case{&intfix::H2O, 5, 5, false}, Case{&intfix::NH2, 5, 4, false}}) {
    SCOPED_TRACE(testing::Message() << cs.mol->name << " " << cs.na << " " << cs.nb << (cs.singlet ? " singlet" : ""));
    int purd = 1, purf = 1;
    const int n = intfix::basis(*cs.mol, "STO-3G", 1, purd, purf);
    const scffix::Scf w = scffix::uscf(purd, purf, n, cs.na, cs.nb);
    std::vector<double> eri(long(n) * n * n * n);
    interi(purd, purf, eri.data());
    const Det d = build(w, eri);
    // The reference and the spin-conserving singles.
    uint64_t ref = 0;
    for (int i = 0; i < cs.na; ++i) ref |= uint64_t(1) << i;
    for (int i = 0; i < cs.nb; ++i) ref |= uint64_t(1) << (n + i);
    std::vector<uint64_t> sing;
    std::vector<std::pair<int, int>> pair;
    for (int s = 0; s < 2; ++s) {
      const int no = s == 0 ? cs.na : cs.nb, o = s * n;
      for (int i = 0; i < no; ++i)
        for (int a = no; a < n; ++a) {
          sing.push_back((ref & ~(uint64_t(1) << (o + i))) | uint64_t(1) << (o + a));
          pair.push_back({o + i, o + a});
        }
    }
    const int ns = int(sing.size());
    // The singles matrix: diagonal D + <ia||ai>-type elements, all from
    // the rules (diagonal: orbital energies and the Coulomb-exchange term).
    Mat a(ns, ns);
    for (int x = 0; x < ns; ++x)
      for (int y = 0; y < ns; ++y) {
        if (x == y) {
          const auto [i, aa] = pair[x];
          a(x, y) = d.e[aa] - d.e[i] - d.asy(aa, i, aa, i);
        } else {
          a(x, y) = d.elem(sing[x], sing[y]);
        }
      }
    Eigen::SelfAdjointEigenSolver<Mat> es(a);
    // The root: for a closed shell the lowest with equal (singlet) or
    // opposite (triplet) halves.
    int root = 0;
    if (cs.na == cs.nb)
      for (root = 0; root < ns; ++root) {
        const Eigen::VectorXd v = es.eigenvectors().col(root);
        const double sum = (v.head(ns / 2) + v.tail(ns / 2)).norm();
        if ((sum > 1.0) == cs.singlet) break;
      }
    const Eigen::VectorXd v = es.eigenvectors().col(root);
    const double om = es.eigenvalues()(root);
    // <u|H|Psi> of every determinant u of excitation level 2 or 3.
    double e2d = 0.0, e2t = 0.0, e2g = 0.0, e0 = 0.0;
    for (int p = 0; p < 2 * n; ++p)
      if (ref >> p & 1) e0 += d.e[p];
    const uint64_t all = (uint64_t(1) << (2 * n)) - 1;
    for (uint64_t u = 0; u <= all; ++u) {
      if (__builtin_popcountll(u & ((uint64_t(1) << n) - 1)) != cs.na || __builtin_popcountll(u >> n) != cs.nb)
        continue;
      const int lev = __builtin_popcountll(u & ~ref);
      if (lev < 2 || lev > 3) continue;
      double t = 0.0, du = -e0;
      for (int x = 0; x < ns; ++x) t += v(x) * d.elem(u, sing[x]);
      for (int p = 0; p < 2 * n; ++p)
        if (u >> p & 1) du += d.e[p];
      (lev == 2 ? e2d : e2t) -= t * t / (du - om);
      if (lev == 2) e2g -= std::pow(d.elem(u, ref), 2) / du;
    }
    EXPECT_LT(e2t, -1e-6);
    CISOrb o;
    o.N = n;
    o.NOccA = cs.na, o.NVirA = n - cs.na, o.NOccB = cs.nb, o.NVirB = n - cs.nb;
    o.CA = w.CA.data(), o.CB = w.CB.data(), o.EA = w.EA.data(), o.EB = w.EB.data();
    const CISMP2 r = cismp2e(o, v.data(), om, eri.data());
    EXPECT_NEAR(r.E2D, e2d, 1e-10);
    EXPECT_NEAR(r.E2T, e2t, 1e-10);
    EXPECT_NEAR(r.E2G, e2g, 1e-10);
  }
}

}  // namespace
}  // namespace mrv
