// The force constants of a CIS state in a whole job (CIS(Root=1) Freq:
// links 914, 703, 1014, 701, 703 and 716) for water 6-31G*'s first
// singlet: against central differences (1e-3 bohr) of the analytic forces
// of CIS(Root=1) Force jobs at the displaced geometries, the sum rules of
// translation and rotation, and the harmonic analysis link 716 prints.
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

using Geo = std::array<std::array<double, 3>, 3>;
const Geo Water = {{{0.0, 0.0, 0.222593}, {0.0, 1.427624, -0.890370}, {0.0, -1.427624, -0.890370}}};
const char* const Sym[3] = {"O", "H", "H"};

class CisFrqJob : public JobDir {
 protected:
  // A CIS(Root=1) Force job of water at G; returns its log.
  std::string force(const std::string& Name, const Geo& G) {
    std::ofstream f(work / (Name + ".com"));
    f << "# HF/6-31G* CIS(Root=1) Force NoSymm Units=AU SCF=Converge=10\n\nWater 6-31G*, displaced\n\n0 1\n";
    char line[128];
    for (int a = 0; a < 3; ++a) {
      std::snprintf(line, sizeof line, "%s %.8f %.8f %.8f\n", Sym[a], G[a][0], G[a][1], G[a][2]);
      f << line;
    }
    f << "\n";
    f.close();
    const Result r = run({Morvane, Name});
    EXPECT_EQ(r.status, 0) << Name << ": " << r.err;
    return slurp(work / (Name + ".log"));
  }

  // The lower triangle of link 716's " Force constants, d2E/dXdY" table
  // (blocks of five columns), as a full 3N-square matrix by rows.
  static std::vector<double> fctab(const std::string& Log, int N3) {
    std::vector<double> h(N3 * N3, NAN);
    const std::size_t p = Log.find(" Force constants, d2E/dXdY (hartree/bohr**2)\n");
    if (p == std::string::npos) return {};
    std::istringstream in(Log.substr(p));
    std::string line;
    for (int k = 0; k < 2; ++k) std::getline(in, line);
    int col0 = 0;
    while (std::getline(in, line) && line.rfind(" ---", 0) != 0) {
      std::istringstream f(line);
      if (line.rfind(" Coord", 0) == 0) {
        std::string w;
        f >> w >> col0;
        col0 = 3 * (col0 - 1);
        f >> w >> w;
        if (w == "y") ++col0;
        if (w == "z") col0 += 2;
        continue;
      }
      int atom = 0;
      std::string sym, ax;
      f >> atom >> sym >> ax;
      const int i = 3 * (atom - 1) + int(std::string("xyz").find(ax));
      double v = 0;
      for (int j = col0; f >> v; ++j) h[i * N3 + j] = h[j * N3 + i] = v;
    }
    return h;
  }
};

TEST_F(CisFrqJob, ForceConstantsAgainstDifferencesOfTheForcesAndSumRules) {
  const std::string log = job("cisfrqw", 0);
  const std::vector<double> h = fctab(log, 9), g = gradtab(log, 3);
  ASSERT_EQ(h.size(), 81u) << log;
  ASSERT_EQ(g.size(), 9u) << log;
  for (double v : h) ASSERT_FALSE(std::isnan(v)) << log;
  // Central differences of the analytic forces, one coordinate a row.
  const double step = 1.0e-3;
  for (int k = 0; k < 9; ++k) {
    Geo gp = Water, gm = Water;
    gp[k / 3][k % 3] += step;
    gm[k / 3][k % 3] -= step;
    const std::vector<double> fp = gradtab(force("p" + std::to_string(k), gp), 3);
    const std::vector<double> fm = gradtab(force("m" + std::to_string(k), gm), 3);
    ASSERT_EQ(fp.size(), 9u);
    ASSERT_EQ(fm.size(), 9u);
    for (int j = 0; j < 9; ++j) EXPECT_NEAR(h[k * 9 + j], (fp[j] - fm[j]) / (2 * step), 1e-4) << k << " " << j;
  }
  // Translation: every row sums to zero over the atoms, per axis.
  for (int i = 0; i < 9; ++i)
    for (int b = 0; b < 3; ++b) {
      double s = 0;
      for (int a = 0; a < 3; ++a) s += h[i * 9 + 3 * a + b];
      EXPECT_NEAR(s, 0.0, 1e-6) << i << " " << b;
    }
  // Rotation about axis w: H (w x R) = w x g atom by atom (the gradient
  // turns with the molecule; the geometry is not a stationary point).
  for (int w = 0; w < 3; ++w) {
    std::array<double, 9> v{};
    for (int a = 0; a < 3; ++a)
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        v[3 * a + i] = (w == j ? 1.0 : 0.0) * Water[a][k] - (w == k ? 1.0 : 0.0) * Water[a][j];
      }
    for (int a = 0; a < 3; ++a)
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        double hv = 0;
        for (int m = 0; m < 9; ++m) hv += h[(3 * a + i) * 9 + m] * v[m];
        const double wg = (w == j ? 1.0 : 0.0) * g[3 * a + k] - (w == k ? 1.0 : 0.0) * g[3 * a + j];
        EXPECT_NEAR(hv, wg, 1e-6) << "axis " << w << " atom " << a << " " << i;
      }
  }
  // The harmonic analysis of the complete Hessian: three vibrations, no
  // infrared intensities (link 1014 runs without field degrees).
  EXPECT_EQ(count(log, " 6 translations and rotations projected out, 3 vibrations."), 1) << log;
  EXPECT_EQ(count(log, " Frequency (cm**-1)"), 1) << log;
  EXPECT_EQ(count(log, " No dipole derivatives (file 619): no infrared intensities."), 1) << log;
  EXPECT_EQ(count(log, " Normal termination"), 1) << log;
}

}  // namespace
}  // namespace mrvjob
