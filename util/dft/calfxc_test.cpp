#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/xcmols.h"
#include "util/dft/caldblk.h"
#include "util/dft/caldft.h"
#include "util/grid/molgrd.h"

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

// The kernel takes its perturbations together, a chunk of them through one
// pass over the grid (more here than fit in the scratch of the blocks with
// the most functions: more than one chunk), and forms the beta density of
// a perturbation that is its alpha one or minus it (a closed shell's
// singlet or triplet) once.  Each response is the one of its perturbation
// taken alone, and the shortcut answers as the general path does: each
// perturbation comes twice, the second time with one element of its beta
// density moved by a unit in the last place, which takes the general path.
TEST_F(Kernel, PerturbationsTogetherAreThoseTakenAlone) {
  for (const char* fun : {"SVWN", "BLYP"})
    for (int open = 0; open < 2; ++open) {
      SCOPED_TRACE(std::string(fun) + (open ? " open" : " closed"));
      const int nb = mol631(WatZ, WatC);
      const size_t nsq = static_cast<size_t>(nb) * nb;
      const XCFun f = xcfun(fun);
      const std::vector<double> pa = density(nb, 5, 0.37), pb = open ? density(nb, 4, 0.61) : pa;
      const int nmat = 2 * (fxchunk(nb, MaxBlk, 1 << 20) / 2 + 2);
      std::vector<double> qa(nmat * nsq), qb(nmat * nsq);
      for (int m = 0; m < nmat; ++m) {
        // Kinds in turn: two different densities, a singlet, a triplet.
        const int kind = (m / 2) % 3;
        const std::vector<double> x = pert(nb, 0.1 + 0.013 * (m / 2)), y = pert(nb, 0.2 + 0.017 * (m / 2));
        for (size_t i = 0; i < nsq; ++i) {
          qa[m * nsq + i] = x[i];
          qb[m * nsq + i] = kind == 0 ? y[i] : kind == 1 ? x[i] : -x[i];
        }
        if (m % 2 == 1) qb[m * nsq + nb + 1] = std::nextafter(qb[m * nsq + nb + 1], 1.0);
      }
      const DFTRes all = caldfx(f, 30110, 3, WatZ, WatC, nb, pa.data(), pb.data(), nmat, qa.data(), qb.data());
      auto cmp = [&](const double* A, const double* B, const double* Ref, const double* RefB) {
        double big = 0.0, err = 0.0;
        for (size_t i = 0; i < nsq; ++i) {
          big = std::max({big, std::abs(Ref[i]), std::abs(RefB[i])});
          err = std::max({err, std::abs(A[i] - Ref[i]), std::abs(B[i] - RefB[i])});
        }
        EXPECT_GT(big, 1e-3);
        return err / big;
      };
      for (int m : {0, 1, 2, 3, 4, 5, nmat / 2 - 1, nmat / 2, nmat - 2, nmat - 1}) {
        const DFTRes one =
            caldfx(f, 30110, 3, WatZ, WatC, nb, pa.data(), pb.data(), 1, qa.data() + m * nsq, qb.data() + m * nsq);
        EXPECT_LT(cmp(&all.Va[m * nsq], &all.Vb[m * nsq], one.Va.data(), one.Vb.data()), 1e-13) << m;
      }
      for (int m = 0; m < nmat; m += 2)
        EXPECT_LT(cmp(&all.Va[m * nsq], &all.Vb[m * nsq], &all.Va[(m + 1) * nsq], &all.Vb[(m + 1) * nsq]), 1e-12) << m;
    }
}

// The functions a block leaves out (their values and gradients below the
// cut on all its points) are those whose values and gradients, computed
// for every function of the basis, stay below the cut there; those it
// keeps have the values and gradients computed so.  Two waters 9 bohr
// apart, so that many functions are far from many blocks.
TEST_F(Kernel, ScreeningDropsNothingAboveItsCut) {
  std::memset(&Mol, 0, sizeof Mol);
  const int4 z[6] = {8, 1, 1, 8, 1, 1};
  double c[18];
  for (int a = 0; a < 6; ++a)
    for (int e = 0; e < 3; ++e) c[3 * a + e] = WatC[3 * (a % 3) + e] + (a >= 3 && e == 0 ? 9.0 : 0.0);
  Mol.NAtoms = 6;
  std::copy(z, z + 6, Mol.IAn);
  for (int a = 0; a < 6; ++a) std::copy(c + 3 * a, c + 3 * a + 3, Mol.C[a]);
  int pd = 1, pf = 1, n = 0;
  basisset("6-31G*", 1, 1, pd, pf, n);
  const int nb = getnb6();
  const GridCache& gc = gridof(50194, 6, z, c, 0, 1);
  XcBlk k;
  std::vector<double> f, g;
  long dropped = 0, kept = 0;
  for (size_t b = 0; b + 1 < gc.Blk.BStart.size(); ++b) {
    const bool any = blkval(gc, b, false, k);
    const int m = k.M;
    f.resize(static_cast<size_t>(nb) * m);
    g.resize(3 * static_cast<size_t>(nb) * m);
    aogrd(m, k.XYZ.data(), f.data(), g.data());
    std::vector<int> at(nb, -1);
    for (int j = 0; any && j < k.NU; ++j) at[k.Idx[j]] = j;
    for (int mu = 0; mu < nb; ++mu) {
      double big = 0.0, diff = 0.0;
      for (int q = 0; q < m; ++q) {
        big = std::max(big, std::abs(f[static_cast<size_t>(mu) * m + q]));
        for (int e = 0; e < 3; ++e) big = std::max(big, std::abs(g[(static_cast<size_t>(e) * nb + mu) * m + q]));
        if (at[mu] < 0) continue;
        const size_t o = static_cast<size_t>(at[mu]) * m + q;
        diff = std::max(diff, std::abs(k.F[o] - f[static_cast<size_t>(mu) * m + q]));
        for (int e = 0; e < 3; ++e)
          diff = std::max(diff, std::abs(k.Gd[e][o] - g[(static_cast<size_t>(e) * nb + mu) * m + q]));
      }
      if (at[mu] < 0) {
        ++dropped;
        EXPECT_LE(big, FunCut) << "block " << b << " function " << mu;
      } else {
        ++kept;
        EXPECT_LE(diff, 1e-14 * std::max(big, 1.0)) << "block " << b << " function " << mu;
      }
    }
  }
  EXPECT_GT(dropped, kept / 4);  // the screen has work to do here
}

}  // namespace
}  // namespace mrv
