#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/xcmols.h"
#include "util/dft/caldft.h"

namespace mrv {
namespace {

class Kernel : public DataDirs {};

using namespace xcmols;

// A symmetric perturbation: the symmetric part of a made-up
// occupied-virtual product, of a size that keeps the density positive.
std::vector<double> pert(int nb, double seed) {
  std::vector<double> d(static_cast<size_t>(nb) * nb);
  for (int i = 0; i < nb; ++i)
    for (int j = 0; j <= i; ++j)
      d[i * nb + j] = d[j * nb + i] = 0.05 * std::sin(seed * (i + 1) * (j + 2)) * std::exp(-0.05 * (i + j));
  return d;
}

// The kernel's contraction is the derivative of the potential along the
// perturbation: a central difference (step 1e-5) of caldft's alpha and
// beta potentials of Pa + h P1a, Pb + h P1b, for LDA, GGA and a hybrid,
// on a closed-shell-like (Pa = Pb) and an open-shell density, with
// perturbations of both kinds (equal and opposite in the two spins).
TEST_F(Kernel, IsTheDerivativeOfThePotential) {
  for (const char* fun : {"SVWN", "PBE", "B3LYP"})
    for (int open = 0; open < 2; ++open) {
      SCOPED_TRACE(std::string(fun) + (open ? " open" : " closed"));
      const int nb = mol631(WatZ, WatC);
      const XCFun f = xcfun(fun);
      const std::vector<double> pa = density(nb, 5, 0.37), pb = open ? density(nb, 4, 0.61) : pa;
      std::vector<double> p1a = pert(nb, 0.3), p1b = pert(nb, 0.7);
      // Two perturbations: (P1a, P1b) and (P1a, -P1a).
      std::vector<double> qa(2 * p1a.size()), qb(2 * p1a.size());
      std::copy(p1a.begin(), p1a.end(), qa.begin());
      std::copy(p1a.begin(), p1a.end(), qa.begin() + p1a.size());
      std::copy(p1b.begin(), p1b.end(), qb.begin());
      for (size_t i = 0; i < p1a.size(); ++i) qb[p1a.size() + i] = -p1a[i];
      const DFTRes k = caldfx(f, 50194, 3, WatZ, WatC, nb, pa.data(), pb.data(), 2, qa.data(), qb.data());
      for (int m = 0; m < 2; ++m) {
        const double h = 1e-5;
        std::vector<double> ap(pa), am(pa), bp(pb), bm(pb);
        for (size_t i = 0; i < pa.size(); ++i) {
          ap[i] += h * qa[m * pa.size() + i], am[i] -= h * qa[m * pa.size() + i];
          bp[i] += h * qb[m * pa.size() + i], bm[i] -= h * qb[m * pa.size() + i];
        }
        const DFTRes vp = caldft(f, 50194, 3, WatZ, WatC, 2, nb, ap.data(), bp.data(), 1);
        const DFTRes vm = caldft(f, 50194, 3, WatZ, WatC, 2, nb, am.data(), bm.data(), 1);
        double big = 0.0, err = 0.0;
        for (size_t i = 0; i < pa.size(); ++i) {
          const double da = (vp.Va[i] - vm.Va[i]) / (2 * h), db = (vp.Vb[i] - vm.Vb[i]) / (2 * h);
          big = std::max({big, std::abs(da), std::abs(db)});
          err = std::max({err, std::abs(da - k.Va[m * pa.size() + i]), std::abs(db - k.Vb[m * pa.size() + i])});
        }
        EXPECT_GT(big, 1e-3) << m;
        EXPECT_LT(err, 1e-6 * big) << m;
      }
    }
}

// The driver's parts add up to the whole (to rounding), the children of a
// shared working memory as the parts in one process; perturbations that do
// not matter end the run early with the driver's line.
TEST_F(Kernel, DriverPartsAndInsignificantPerturbations) {
  const int nb = mol631(WatZ, WatC);
  const XCFun f = xcfun("B3LYP");
  const std::vector<double> p = density(nb, 5, 0.37), p1 = pert(nb, 0.3), p2 = pert(nb, 0.5);
  const DFTRes one = caldfx(f, 50194, 3, WatZ, WatC, nb, p.data(), p.data(), 1, p1.data(), p2.data());
  CalDOpt o;
  o.NProc = 3;
  const DFTRes three = CalDFx(f, 50194, 3, WatZ, WatC, nb, p.data(), p.data(), 1, p1.data(), p2.data(), 0, o);
  ASSERT_EQ(three.Va.size(), one.Va.size());
  for (size_t i = 0; i < one.Va.size(); ++i) {
    EXPECT_NEAR(three.Va[i], one.Va[i], 1e-11);
    EXPECT_NEAR(three.Vb[i], one.Vb[i], 1e-11);
  }
  std::vector<double> tiny(p1.size(), 1e-14);
  testing::internal::CaptureStdout();
  const DFTRes z = CalDFx(f, 50194, 3, WatZ, WatC, nb, p.data(), p.data(), 1, tiny.data(), tiny.data(), 10, o);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " CalDSu exits because no D1Ps are significant.\n");
  EXPECT_EQ(*std::max_element(z.Va.begin(), z.Va.end()), 0.0);
  EXPECT_EQ(*std::min_element(z.Vb.begin(), z.Vb.end()), 0.0);
}

}  // namespace
}  // namespace mrv
