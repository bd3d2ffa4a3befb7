// Whole jobs of the linear synchronous transit (link 107): the search for
// the maximum and the scan over the stand-in energy link of the tests
// (l9107: E(p) = -1 + 0.01 p + 0.5 p (1 - p)**2), HCN -> HNC at
// RHF/STO-3G, and the refusals of ends that do not match.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {
namespace {

class LstJob : public JobDir {};

// The numbers after Key on each line of Log that has it.
std::vector<double> allnums(const std::string& Log, const std::string& Key) {
  std::vector<double> v;
  for (std::size_t p = 0; (p = Log.find(Key, p)) != std::string::npos; p += Key.size())
    v.push_back(std::strtod(Log.c_str() + p + Key.size(), nullptr));
  return v;
}

TEST_F(LstJob, SearchConvergesToTheMaximumOfTheStandIn) {
  const std::string log = job("lststand", 0);
  // dE/dp = 0.01 + 0.5 (1 - p)(1 - 3p) = 0 on 0 < p < 1.
  const double pmax = (4.0 - std::sqrt(3.76)) / 6.0;
  const std::vector<double> fit = allnums(log, " Quadratic interpolation: ");
  ASSERT_FALSE(fit.empty()) << log;
  EXPECT_NEAR(fit.back(), pmax, 0.01);
  EXPECT_NE(log.find(" Delta E =     6.28 KCal/Mole.  LST max guess:  0.500\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" LST path maximum found.\n"), std::string::npos);
  // One energy before each pass: the reactant before the first pass and
  // again before the reactant pass, the product, the first trial and one
  // for each step but the last, which ends the search.
  EXPECT_EQ(allnums(log, " Stand-in energy at p=").size(), 3 + fit.size());
  EXPECT_NE(log.find("Normal termination"), std::string::npos);
}

TEST_F(LstJob, ScanVisitsEvenlySpacedPoints) {
  const std::string log = job("lstsscan", 0);
  const std::vector<double> p = allnums(log, " Stand-in energy at p=");
  ASSERT_EQ(p.size(), 7u) << log;
  const double want[] = {0.0, 0.0, 1.0, 0.2, 0.4, 0.6, 0.8};
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(p[k], want[k], 1e-8) << k;
  EXPECT_NE(log.find(" LST scan with path parameter:  0.8\n"), std::string::npos);
  EXPECT_NE(log.find(" Scan completed.\n"), std::string::npos);
  // The summary: the stand-in's E(p) at the ends and the four points, and
  // the energies relative to the reactant's in kcal/mol.
  const std::size_t s = log.find(" Summary of the scan of the linear synchronous transit path");
  ASSERT_NE(s, std::string::npos) << log;
  std::istringstream in(log.substr(s));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  const double pts[] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}, kcal = 627.5094740631;
  for (int k = 0; k < 6; ++k) {
    ASSERT_TRUE(std::getline(in, line)) << log;
    std::istringstream f(line);
    std::string name;
    double pk = 0, e = 0, rel = 0;
    f >> name >> pk >> e >> rel;
    EXPECT_EQ(name, k == 0 ? "reactant" : k == 5 ? "product" : std::to_string(k)) << line;
    const double p = pts[k], want = -1.0 + 0.01 * p + 0.5 * p * (1 - p) * (1 - p);
    EXPECT_NEAR(pk, p, 1e-8) << line;
    EXPECT_NEAR(e, want, 1e-8) << line;
    EXPECT_NEAR(rel, (want + 1.0) * kcal, 1e-3) << line;
  }
  // IOp(101/29) = 1 keeps no Z-matrix (507): the structures in Cartesian
  // coordinates alone.
  EXPECT_EQ(log.find("\n Z-matrix:\n"), std::string::npos);
  EXPECT_EQ(count(log, " Final computed structure:\n"), 4);
}

TEST_F(LstJob, HcnToHncGuessIsBentAndAboveTheScan) {
  // The scan's points at p = 0.4 and 0.6 (three atoms: their distances
  // are the interpolated ones exactly) against Psi4 1.3.2, RHF/STO-3G,
  // scf_type pk, e_convergence 1e-12, the triangle of the distances
  //   p = 0.4: C-N 1.1594, C-H 1.5076, N-H 1.7318 angstrom  -91.511467946311
  //   p = 0.6: C-N 1.1626, C-H 1.7264, N-H 1.4862 angstrom  -91.518229883498
  // from HCN (C-N 1.153, C-H 1.070) and HNC (C-N 1.169, N-H 0.995).
  const std::string scan = job("lstscan", 0);
  const std::vector<Done> s = dones(scan);
  ASSERT_EQ(s.size(), 7u) << scan;
  EXPECT_NEAR(s[4].e, -91.511467946311, 2e-6);
  EXPECT_NEAR(s[5].e, -91.518229883498, 2e-6);

  const std::string log = job("lsthcn", 0);
  ASSERT_NE(log.find(" LST path maximum found.\n"), std::string::npos) << log;
  const std::vector<Done> d = dones(log);
  ASSERT_GE(d.size(), 4u);
  double top = -1e9;
  for (std::size_t k = 3; k < d.size(); ++k) top = std::max(top, d[k].e);
  for (std::size_t k = 3; k < s.size(); ++k) EXPECT_GT(top, s[k].e) << "scan point " << k - 2;
  // Bent: the angle of the Z-matrix card of H, 180 degrees at both ends.
  const std::size_t z = log.rfind(" Z-matrix:\n");
  ASSERT_NE(z, std::string::npos);
  const std::size_t h = log.find("   H    2 ", z);
  ASSERT_NE(h, std::string::npos) << log.substr(z, 400);
  const double ang = std::strtod(log.c_str() + log.find("    1 ", h) + 6, nullptr);
  EXPECT_GT(ang, 30.0);
  EXPECT_LT(ang, 150.0);
}

// CH3NC -> CH3CN (tests/jobs/lst/lstmecn.com, the scan's one point, p = 0.5):
// both ends put methyl C, C and N on one line, and so does the
// interpolated start of the fit, on which the misfit has a saddle (Cm-N
// 1.50 angstrom).  The structure computed is the fit's minimum: Cm-N and
// Cm-C near their interpolated 2.02 and 2.025 angstrom, C-N near 1.165,
// the chain bent.
TEST_F(LstJob, ACollinearChainIsFittedToTheMinimumOfTheMisfit) {
  const std::string log = job("lstmecn", 0);
  const std::size_t f = log.rfind(" Final computed structure:\n");
  ASSERT_NE(f, std::string::npos) << log;
  std::size_t p = log.find("  Number  Number        X           Y           Z\n", f);
  ASSERT_NE(p, std::string::npos) << log.substr(f);
  p = log.find('\n', log.find('\n', p) + 1) + 1;
  std::vector<std::vector<double>> c;
  for (int a = 0; a < 6; ++a) {
    double n = 0, z = 0, x[3] = {};
    ASSERT_EQ(std::sscanf(log.c_str() + p, "%lf %lf %lf %lf %lf", &n, &z, &x[0], &x[1], &x[2]), 5);
    c.push_back({x[0], x[1], x[2]});
    p = log.find('\n', p) + 1;
  }
  auto d = [&](int i, int j) {
    return std::sqrt(std::pow(c[i][0] - c[j][0], 2) + std::pow(c[i][1] - c[j][1], 2) + std::pow(c[i][2] - c[j][2], 2));
  };
  EXPECT_NEAR(d(0, 2), 2.02, 0.05);
  EXPECT_NEAR(d(0, 1), 2.025, 0.05);
  EXPECT_NEAR(d(1, 2), 1.165, 0.05);
  EXPECT_GT(std::hypot(c[2][0], c[2][1]), 0.5);
  EXPECT_NE(log.find(" Scan completed.\n"), std::string::npos);
}

// HPO -> HOP at HF/3-21G, the ends as a Z-matrix (lstchkz.com) and in
// Cartesian coordinates (lstchkc.com), each followed by a job step with
// Geom=CheckPoint: that step computes the structure link 107 printed as
// the guess (p = 0.492; rpo 1.602624, rph 1.855714, a 57.163988), not the
// last trial at p = 0.5 (-413.824238142).  Psi4 1.3.2 at the printed
// structure (lstchk_psi4.in): -413.826955230724.
TEST_F(LstJob, TheCheckpointHoldsTheGuessThatTheLogPrinted) {
  for (const char* name : {"lstchkz", "lstchkc"}) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 0);
    const std::vector<std::string> steps = jobsteps(log);
    ASSERT_EQ(steps.size(), 2u) << log;
    ASSERT_NE(steps[0].find(" LST path maximum found.\n"), std::string::npos) << steps[0];
    const std::size_t f = steps[0].rfind(" Final computed structure:\n");
    ASSERT_NE(f, std::string::npos) << steps[0];
    if (name == std::string("lstchkz"))
      for (const char* v : {"rpo     1.602624\n", "rph     1.855714\n", "a    57.163988\n"}) {
        EXPECT_NE(steps[0].find(v, f), std::string::npos) << v << steps[0].substr(f);
        EXPECT_NE(steps[1].find(v), std::string::npos) << v << steps[1];
      }
    const std::vector<Done> d = dones(steps[1]);
    ASSERT_EQ(d.size(), 1u) << steps[1];
    EXPECT_NEAR(d[0].e, -413.826955230724, 1e-6);
  }
}

TEST_F(LstJob, EndsThatDoNotMatchAreRefused) {
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"lstbelem",
       " The ends of the path do not have the same atoms: product atom 3 (F) has no reactant atom of its element to "
       "be paired with.\n Error termination in ML107"},
      {"lstbmap",
       " The re-ordering map of the input pairs reactant atom 1 with more than one product atom: each reactant atom "
       "appears in it once.\n Error termination in ML107"},
      {"lstbcnt", " The product has 5 atoms, charge 0 and multiplicity 1, the reactant 3 atoms"},
      // One variable for both bonds of the product's Z-matrix: the
      // structure between the ends has two lengths.
      {"lstbzmat", " The requested z-matrix is incompatable with the computed coordinates.\n"},
  };
  for (const auto& c : cases) {
    const std::string log = job(c.name, 1);
    EXPECT_NE(log.find(c.line), std::string::npos) << c.name << ":\n" << log;
    EXPECT_EQ(log.find("Normal termination"), std::string::npos) << c.name;
    // The message in the input's terms alone, no internal lines after it.
    EXPECT_EQ(log.find("Coince"), std::string::npos) << c.name << ":\n" << log;
  }
}

}  // namespace
}  // namespace mrvjob
