// The reaction path (link 115) as a job: the route's loop from link 115
// back to the energy and gradient links, the path down both sides of HCN
// <-> HNC's transition structure, the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string_view>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {
namespace {

using RxPath = JobDir;

// The rows of the path summary (energy, reaction coordinate, the
// variables), one block of columns.
std::vector<std::vector<double>> summary(const std::string& Log) {
  std::vector<std::vector<double>> rows;
  std::size_t p = Log.find("SUMMARY OF REACTION PATH FOLLOWING");
  if (p == std::string::npos) return rows;
  p = Log.find("ENERGY", p);
  p = Log.find('\n', p) + 1;
  for (;;) {
    const std::size_t e = Log.find('\n', p);
    std::istringstream in(Log.substr(p, e - p));
    int k = 0;
    if (!(in >> k)) break;
    std::vector<double> r;
    for (double v; in >> v;) r.push_back(v);
    rows.push_back(r);
    p = e + 1;
  }
  return rows;
}

TEST_F(RxPath, BothSidesOfHcnHncFromTheTransitionStructure) {
  const std::string log = job("rxhcn", 0);
  // The transition structure: Psi4's energy of the same structure
  // (links/rxnpath/rxirc_test.cpp), -91.564851020899; then two gradients
  // for each of the 6 points of each side.
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 25u) << log;
  EXPECT_NEAR(d[0].e, -91.564851020899, 2e-8);
  EXPECT_EQ(count(log, " Gradient of the energy, dE/dX (hartree/bohr), in the input orientation"), 25) << log;
  EXPECT_NE(log.find(" Forces and force constants read from input stream."), std::string::npos);
  EXPECT_EQ(count(log, " Optimization completed."), 12);
  EXPECT_EQ(count(log, " Searching in the other side of the path\n"), 1);
  for (int k = 1; k <= 12; ++k) {
    char pt[64];
    std::snprintf(pt, sizeof pt, "    -- Optimized point #%4d Found.\n", k);
    EXPECT_NE(log.find(pt), std::string::npos) << k;
  }
  EXPECT_EQ(count(log, "  NET REACTION COORDINATE UP TO THIS POINT = "), 12);
  EXPECT_NE(log.find("  TOTAL NUMBER OF POINTS:     12\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" Normal termination"), std::string::npos) << log;

  // The summary, by reaction coordinate: the first side negative, the
  // transition structure in the middle; every step an arc of 0.1 amu^1/2
  // bohr, the energy falling away from the transition structure on both
  // sides.
  const auto rows = summary(log);
  ASSERT_EQ(rows.size(), 13u) << log;
  EXPECT_EQ(rows[6][1], 0.0);
  EXPECT_NEAR(rows[6][0], -91.5648510, 1e-7);
  for (int k = 0; k < 13; ++k) {
    EXPECT_NEAR(rows[k][1], 0.1 * (k - 6), 3e-4) << k;
    if (k < 6) { EXPECT_LT(rows[k][0], rows[k + 1][0]) << k; }
    if (k > 6) { EXPECT_LT(rows[k][0], rows[k - 1][0]) << k; }
  }
  // The angle H-C-N closes on the first side (towards HNC) and opens on the
  // second (towards HCN).
  EXPECT_LT(rows[0][4], 60.0);
  EXPECT_GT(rows[12][4], 85.0);
  // Near the transition structure E(s) = E_TS + 1/2 lambda s^2 + O(s^3),
  // lambda the lowest eigenvalue of the mass-weighted Cartesian force
  // constants of the input (Psi4's), -5.90017428e-02 hartree/(amu bohr^2):
  // the mean of the two points at +-0.1 cancels the cubic term.
  const double mean = 0.5 * (rows[5][0] + rows[7][0]) - rows[6][0];
  EXPECT_NEAR(mean, 0.5 * -5.90017428e-02 * 0.01, 2e-6);
}

// The "Old X" column (bohr, radians; 5 decimals) of the variables' table of
// the step that finished point K: the structure of that point's energy.
std::vector<double> oldx(const std::string& Log, int K) {
  char pt[64];
  std::snprintf(pt, sizeof pt, "    -- Optimized point #%4d Found.\n", K);
  const std::size_t e = Log.find(pt);
  std::size_t p = Log.rfind(" Variable       Old X", e);
  std::vector<double> x;
  if (e == std::string::npos || p == std::string::npos) return x;
  p = Log.find("\n\n", p) + 2;
  for (;;) {
    const std::size_t q = Log.find('\n', p);
    std::istringstream in(Log.substr(p, q - p));
    std::string name;
    double v = 0.0;
    if (!(in >> name >> v) || name == "Item") break;
    x.push_back(v);
    p = q + 1;
  }
  return x;
}

// NH3 inversion at RHF/STO-3G (tests/jobs/rxnpath/rxnh3.com): four points down
// each side of the planar transition structure in the variables R, A, D.
// The step written out (Step=10) follows the path of the default left
// out; a looser force threshold (0.003, below the forces at the first
// point of either side) still gives the second side its four points: the
// minimum test counts the points of the side it is on.  Each row of the
// summary is a structure and its own energy: Psi4 1.3.2 (scf_type pk,
// e_convergence 1e-12) at the printed structures (R angstrom, A and D
// degrees; the Z-matrix of the input), the second side the mirror image.
TEST_F(RxPath, NH3InversionStepWrittenOutAndRowsOfTheirOwnEnergy) {
  const struct {
    double r, a, d, e;
  } psi4[] = {{1.0086784, 118.2489327, 153.9684300, -55.441050792031},
              {1.0072900, 119.0090724, 160.3062720, -55.439612146771},
              {1.0062872, 119.5577336, 166.7917507, -55.438543423586},
              {1.0056812, 119.8901239, 173.3742389, -55.437886568092}};
  const std::string log = job("rxnh3", 0);
  EXPECT_EQ(count(log, " Optimization completed."), 8) << log;
  EXPECT_EQ(count(log, "Minimum found"), 0) << log;
  const auto rows = summary(log);
  ASSERT_EQ(rows.size(), 9u) << log;
  EXPECT_NEAR(rows[4][0], -55.4376653, 1e-7);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    for (const auto& row : {rows[k], rows[8 - k]}) {
      EXPECT_NEAR(row[2], psi4[k].r, 2e-6);
      EXPECT_NEAR(row[3], psi4[k].a, 2e-5);
      EXPECT_NEAR(std::min(row[4], 360.0 - row[4]), psi4[k].d, 2e-5);
      EXPECT_NEAR(row[0], psi4[k].e, 1e-7);
      EXPECT_NEAR(std::fabs(row[1]), 0.1 * (4 - k), 2e-3);
    }
  }
  EXPECT_EQ(summary(job("rxnh3d", 0)), rows);
  const std::string loose = job("rxnh3c", 0);
  EXPECT_EQ(count(loose, " Optimization completed."), 8) << loose;
  EXPECT_EQ(count(loose, "Minimum found"), 0) << loose;
  EXPECT_EQ(summary(loose).size(), 9u) << loose;
}

TEST_F(RxPath, HcnHncAt631GStarWithHFAndB3LYP) {
  // Psi4 1.3.2 (scf_type pk, Cartesian d, the functional on a grid of 150
  // radial shells and 974 angular points): the energy of the transition
  // structure, and of the last point of each side at the structure of its
  // energy (Z-matrix C; N 1 RCN; H 1 RCH 2 A, the values of "Old X" below
  // in bohr and radians).  lambda: the lowest eigenvalue of the input's
  // mass-weighted Cartesian force constants (Psi4's), hartree/(amu bohr^2).
  // The last points' energies agree to the 5 decimals of their printed
  // structure.
  const struct {
    const char* name;
    int points;
    double ets, einp, lambda;  // Psi4's energy, and the energy of the input (its default grid)
    int first, last;            // the last points of the two sides
    double x1[3], e1, x2[3], e2;  // their structures and Psi4's energies there
    double tol;
  } cases[] = {
      {"rxhcn6", 3, -92.791953506550, -92.791953506550, -5.70208814e-02, 3, 6, {2.21598, 2.24819, 1.20706}, -92.7944209269,
       {2.20132, 2.13228, 1.50213}, -92.7944732386, 1e-6},
      {"rxhcnb3", 1, -93.3428989123, -93.342899166496, -4.97320267e-02, 1, 2, {2.25478, 2.28328, 1.18839}, -93.3431450389,
       {2.24914, 2.23362, 1.28234}, -93.3431477921, 3e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const std::vector<Done> d = dones(log);
    ASSERT_GE(d.size(), 1u + 2u * c.points) << log;
    EXPECT_NEAR(d[0].e, c.ets, 1e-6);
    EXPECT_NE(log.find(" Normal termination"), std::string::npos) << log;
    const auto rows = summary(log);
    const int n = 2 * c.points + 1, t = c.points;
    ASSERT_EQ(static_cast<int>(rows.size()), n) << log;
    EXPECT_NEAR(rows[t][0], c.einp, 1e-7);  // the transition structure's row: the input's energy
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(rows[k][1], 0.1 * (k - t), 3e-4) << k;
      if (k < t) { EXPECT_LT(rows[k][0], rows[k + 1][0]) << k; }
      if (k > t) { EXPECT_LT(rows[k][0], rows[k - 1][0]) << k; }
    }
    EXPECT_NEAR(0.5 * (rows[t - 1][0] + rows[t + 1][0]) - rows[t][0], 0.5 * c.lambda * 0.01, 3e-6);
    // The ends: the first side's last point (row 0) and the second's
    // (the last row), at the structures of their energies.
    const std::vector<double> a = oldx(log, c.first), b = oldx(log, c.last);
    ASSERT_EQ(a.size(), 3u) << log;
    ASSERT_EQ(b.size(), 3u) << log;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(a[k], c.x1[k], 6e-6) << k;
      EXPECT_NEAR(b[k], c.x2[k], 6e-6) << k;
    }
    EXPECT_NEAR(rows[0][0], c.e1, c.tol);
    EXPECT_NEAR(rows[n - 1][0], c.e2, c.tol);
  }
}

// A side whose next point would leave the range of the Z-matrix's angle
// (HNC and HCN are linear, at A = 0 and 180 degrees) ends there: the first
// side turns, the second ends the path, and the job ends normally.
TEST_F(RxPath, ASideEndsWhereItsNextPointWouldLeaveTheAngleRange) {
  const std::string log = job("rxlim", 0);
  EXPECT_EQ(count(log, " ANGLE ALPHA IS OUTSIDE THE VALID RANGE OF 0 TO 180.\n"), 2) << log;
  EXPECT_EQ(count(log, " OPTIMIZATION STOPPED AND RESTARTED IN THE OPPOSITE   DIRECTION IF POSSIBLE. \n"), 1);
  EXPECT_EQ(count(log, " Searching in the other side of the path\n"), 1);
  EXPECT_EQ(count(log, "   OPTIMIZATION STOPPED. \n"), 1);
  EXPECT_EQ(count(log, "Flag reset to prevent archiving"), 0);
  EXPECT_NE(log.find(" Normal termination"), std::string::npos) << log;
  // The summary of both sides, the angle near its ends at the last points
  // (so long a step is no accurate path: only its end is tested here).
  const auto rows = summary(log);
  ASSERT_EQ(rows.size(), 13u) << log;
  EXPECT_EQ(rows[7][1], 0.0);
  EXPECT_LT(rows.front()[4], 10.0);
  EXPECT_GT(rows.back()[4], 150.0);
  EXPECT_LT(rows.back()[0], rows[7][0]);
  EXPECT_LT(rows.front()[0], rows[7][0]);
}

// The rows of one side of a summary, from the transition structure (row T)
// outwards (Dir -1 towards the first row, +1 towards the last).
std::vector<std::vector<double>> side(const std::vector<std::vector<double>>& Rows, int T, int Dir) {
  std::vector<std::vector<double>> s;
  for (int k = T; k >= 0 && k < static_cast<int>(Rows.size()); k += Dir) s.push_back(Rows[k]);
  return s;
}

// A side that goes down to its minimum: the energy falls from each point to
// the next, no two points lie closer than MinArc along the path (no points
// pile up where the step collapses), and its last point lies within 1e-5
// hartree of the minimum EMin.
void downtomin(const std::vector<std::vector<double>>& Side, double MinArc, double EMin) {
  ASSERT_GE(Side.size(), 2u);
  for (std::size_t k = 1; k < Side.size(); ++k) {
    EXPECT_LT(Side[k][0], Side[k - 1][0]) << k;
    EXPECT_GT(std::fabs(Side[k][1] - Side[k - 1][1]), MinArc) << k;
  }
  EXPECT_LT(Side.back()[0] - EMin, 1e-5);
  EXPECT_GE(Side.back()[0] - EMin, -1e-9);
}

// Past its minimum a side's next point is no point of the path: its energy
// rises above the last point's, or it falls back towards the last point
// (the near side of the sphere about the pivot, where the force across the
// radius vanishes too).  It is not kept and is sought again with half the
// step, so that the side ends at its minimum.  The analytic surface of
// rxsurf.com down both sides (rxsmin.com, step 0.3 amu^1/2 bohr): its
// minima lie at V = -1.0625 hartree exactly.  The second side, after the
// first has halved its step, is the path of a job that follows that side
// alone (Forward): nothing of the first side's halving is carried over.
TEST_F(RxPath, ASideEndsAtItsMinimumWithoutPassingIt) {
  const std::string log = job("rxsmin", 0);
  EXPECT_EQ(count(log, Normal), 1) << log;
  EXPECT_EQ(count(log, "Minimum found on this side of the potential"), 2) << log;
  EXPECT_GE(count(log, "the point is not kept."), 2) << log;
  const auto rows = summary(log);
  ASSERT_GE(rows.size(), 7u) << log;
  int t = 0;
  while (t < static_cast<int>(rows.size()) && rows[t][1] != 0.0) ++t;
  ASSERT_LT(t, static_cast<int>(rows.size())) << log;
  {
    SCOPED_TRACE("first side");
    downtomin(side(rows, t, -1), 0.03, -1.0625);
  }
  {
    SCOPED_TRACE("second side");
    downtomin(side(rows, t, 1), 0.03, -1.0625);
  }
  std::string fwd = slurp(jobfile("rxsmin.com"));
  const std::size_t p = fwd.find("Step=30)");
  ASSERT_NE(p, std::string::npos);
  fwd.replace(p, 8, "Step=30,Forward)");
  spill(work / "rxsminf.com", fwd);
  run({Morvane, "rxsminf"});
  const auto one = summary(slurp(work / "rxsminf.log"));
  const auto two = side(rows, t, 1);
  ASSERT_EQ(one.size(), two.size());
  for (std::size_t k = 0; k < one.size(); ++k)
    for (std::size_t j = 0; j < one[k].size(); ++j) EXPECT_NEAR(two[k][j], one[k][j], 2e-7) << k << " " << j;
}

// Which way each side goes, on the analytic surface of rxsmin.com, whose
// transition vector is the first variable, R1, alone (the second
// derivatives -0.1 of R1 and 0.5 of R2): Forward follows it as found, its
// largest component positive (R1 grows), its points at positive reaction
// coordinates; Reverse against it (R1 shrinks), at negative ones.  Both
// sides follow the Reverse side first (negative coordinates), then the
// Forward side, as docs/rxnpath.md says.
TEST_F(RxPath, ForwardFollowsTheTransitionVectorAndReverseGoesAgainstIt) {
  const std::string both = slurp(jobfile("rxsmin.com"));
  const std::size_t p = both.find("Step=30)");
  ASSERT_NE(p, std::string::npos);
  for (const auto& [opt, sign] : {std::pair{"Forward", 1.0}, {"Reverse", -1.0}}) {
    SCOPED_TRACE(opt);
    std::string one = both;
    one.replace(p, 8, std::string("Step=30,") + opt + ")");
    spill(work / (std::string("rxdir") + opt + ".com"), one);
    run({Morvane, std::string("rxdir") + opt});
    auto rows = summary(slurp(work / (std::string("rxdir") + opt + ".log")));
    ASSERT_GE(rows.size(), 3u);
    // In order of the reaction coordinate; the transition structure at 0
    // (R1 = 2 bohr, 1.0583544 angstrom).
    std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return sign * a[1] < sign * b[1]; });
    EXPECT_EQ(rows[0][1], 0.0);
    EXPECT_NEAR(rows[0][2], 1.0583544, 1e-6);
    // R1 grows (Forward) or shrinks (Reverse) from the first point on (near
    // the minimum the path may bend back a little).
    for (std::size_t k = 1; k < rows.size(); ++k) EXPECT_GT(sign * rows[k][1], 0.0) << k;
    for (std::size_t k = 1; k < 4; ++k) EXPECT_GT(sign * (rows[k][2] - rows[k - 1][2]), 0.0) << k;
    EXPECT_GT(sign * (rows.back()[2] - rows[0][2]), 0.5);
  }
  // Both sides: the first printed rows (the first side followed) are the
  // Reverse side's.
  const auto rows = summary(job("rxsmin", 0));
  ASSERT_GE(rows.size(), 3u);
  EXPECT_LT(rows.front()[1], 0.0);
  EXPECT_LT(rows.front()[2], 1.0583544);
}

// The inversion of PH3 at RHF/3-21G from the planar transition structure
// (rxph3.com, step 0.2 amu^1/2 bohr): past the minimum the side's points
// rose and fell back (before, they piled up at 95.1 degrees, 4e-5 hartree
// above the minimum, to the end of the 30 points).  The side ends within
// 1e-5 hartree of Psi4 1.3.2's minimum (ph3_psi4.in: -340.7045194116, the
// angle H-P-H 96.07 degrees).
TEST_F(RxPath, ThePH3InversionEndsAtItsMinimum) {
  const std::string log = job("rxph3", 0);
  EXPECT_EQ(count(log, Normal), 1) << log;
  EXPECT_EQ(count(log, "Minimum found on this side of the potential"), 1) << log;
  const auto rows = summary(log);
  ASSERT_GE(rows.size(), 5u) << log;
  EXPECT_EQ(rows[0][1], 0.0);
  EXPECT_NEAR(rows[0][0], -340.6558629, 1e-7);
  downtomin(rows, 0.03, -340.7045194116);
  EXPECT_NEAR(rows.back()[3], 96.07, 0.3);
}

// IRCMax: the RHF/6-31G* (rxmax) and RHF/3-21G (rxmax3) energies along the
// RHF/STO-3G path of HCN <-> HNC.  6-31G*: the second energy falls on the
// first side's first point (the side ends: " Minimum found"), rises to the
// second side's first point and falls at its second; the parabola through
// the three puts the maximum at a reaction coordinate of 0.115, the path is
// taken up there from the second side's first point, and the point found
// is the maximum.  3-21G: the second energy rises to the first side's first
// point and falls at its second; the maximum, at -0.061, is nearer the
// transition structure than any point, and the path is taken up from the
// transition structure along the first side.  Psi4 1.3.2's energies
// (scf_type pk, Cartesian d) at the transition structure and at the
// structures of the points' energies ("Old X", 5 decimals in bohr and
// radians, which moves the energy by up to 6e-7).
TEST_F(RxPath, IRCMaxFindsTheHighestPointOfTheSecondEnergy) {
  struct Pt {
    int row, point;
    double x[3], e;  // Old X of the point, and Psi4's energy there
  };
  const struct {
    const char* name;
    double ets;     // Psi4's second energy at the transition structure
    int minfound;   // sides ended by the second energy
    int points, best;
    std::vector<double> rc;  // the summary's rows
    std::vector<Pt> pts;
    const char* estar;  // the last fit's line
  } cases[] = {
      {"rxmax",
       -92.7872386802,
       2,
       4,
       3,
       {-0.1, 0.0, 0.1, 0.115796, 0.2},
       {{0, 1, {2.31092, 2.30074, 1.22380}, -92.7881221337},
        {2, 2, {2.30474, 2.24506, 1.31671}, -92.7868835879},
        {3, 4, {2.30418, 2.24103, 1.32420}, -92.7868767404},
        {4, 3, {2.30100, 2.22101, 1.36424}, -92.7870684097}},
       " IRCMax Energy=     -92.7868765 Rx coord=0.115937\n"},
      {"rxmax3",
       -92.2432869838,
       1,
       3,
       2,
       {-0.2, -0.1, -0.060672, 0.0},
       {{0, 2, {2.31343, 2.33299, 1.17858}, -92.2437221457},
        {1, 1, {2.31092, 2.30074, 1.22380}, -92.2432282288},
        {2, 3, {2.30990, 2.28829, 1.24190}, -92.2431760734}},
       " IRCMax Energy=      -92.243176 Rx coord=-0.059383\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_NE(log.find(" Normal termination"), std::string::npos) << log;
    const std::vector<Done> d = dones(log);
    ASSERT_GE(d.size(), 2u) << log;
    EXPECT_NEAR(d[0].e, c.ets, 1e-8);  // the second method first, at the transition structure
    EXPECT_NEAR(d[1].e, -91.564851020899, 2e-8);
    EXPECT_EQ(count(log, " Minimum found on this side of the potential \n"), c.minfound) << log;
    EXPECT_EQ(count(log, " Searching in the other side of the path\n"), c.minfound - 1);
    // The block's heading and what the block does: no optimisation.
    EXPECT_EQ(count(log, "IRCMax TRANSITION STATE OPTIMIZATION\n          (the highest point of the second method's "
                         "energy along the path: no structure is optimised)\n -----"),
              2);
    EXPECT_EQ(count(log, "    -- Optimized point #"), c.points);
    // The first fit is not converged, the second is.
    const std::size_t f = log.rfind("IRCMax TRANSITION STATE OPTIMIZATION");
    EXPECT_EQ(count(log.substr(0, f), "     no\n"), 2);
    EXPECT_EQ(count(log.substr(f), "     yes\n"), 2);
    EXPECT_NE(log.find(c.estar), std::string::npos) << log;
    const std::string title = "SUMMARY OF IRCMax REACTION PATH FOLLOWING";
    const std::size_t s = log.find(title);
    ASSERT_NE(s, std::string::npos) << log;
    // The rows by reaction coordinate: energy, reaction coordinate, the
    // second energy, RCN, RCH.
    const auto rows = summary("SUMMARY OF REACTION PATH FOLLOWING" + log.substr(s + title.size()));
    ASSERT_EQ(rows.size(), c.rc.size()) << log;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_NEAR(rows[k][1], c.rc[k], 2e-4) << k;
      if (rows[k][1] == 0.0) { EXPECT_NEAR(rows[k][2], c.ets, 1e-7); }
      if (static_cast<int>(k) != c.best) { EXPECT_LT(rows[k][2], rows[c.best][2]) << k; }
    }
    for (const Pt& p : c.pts) {
      SCOPED_TRACE(p.point);
      const std::vector<double> x = oldx(log, p.point);
      ASSERT_EQ(x.size(), 3u) << log;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], p.x[k], 6e-6) << k;
      EXPECT_NEAR(rows[p.row][2], p.e, 1e-6);
    }
  }
}

// The values of the variables in the table (name, value in angstrom or
// degrees, second derivative) printed first after the text Key.
std::vector<double> params(const std::string& Log, const std::string& Key) {
  std::vector<double> v;
  std::size_t p = Log.find(Key);
  if (p != std::string::npos) p = Log.find(" Variables (angstrom, degrees)", p);
  if (p == std::string::npos) return v;
  p = Log.find('\n', Log.find('\n', p) + 1) + 1;
  for (;;) {
    const std::size_t e = Log.find('\n', p);
    std::istringstream in(Log.substr(p, e - p));
    std::string name;
    double x = 0.0, h = 0.0;
    if (!(in >> name >> x >> h)) break;
    v.push_back(x);
    p = e + 1;
  }
  return v;
}

// IRCMax prints, under " IRCMax Converged?", the structure of the energy
// it reports: the variables at the parabola's maximum, not those of the
// point the search found last.  PH3 inversion (rxmaxp.com): the RHF/6-31G*
// energy falls on both sides of the RHF/3-21G transition structure, so the
// maximum is the planar transition structure itself, whose second energy
// is Psi4 1.3.2's (ph3_psi4.in), while the point found last is the first
// of the second side.
TEST_F(RxPath, IRCMaxPrintsTheStructureOfItsMaximum) {
  const std::string log = job("rxmaxp", 0);
  EXPECT_EQ(count(log, Normal), 1) << log;
  EXPECT_NE(log.find(" IRCMax Energy=     -342.387548 Rx coord=0.000000\n"), std::string::npos) << log;
  const std::vector<double> x = params(log, "IRCMax Converged?");
  ASSERT_EQ(x.size(), 3u) << log;
  EXPECT_NEAR(x[0], 1.3803757410, 1e-6);  // R, angstrom
  EXPECT_NEAR(x[1], 120.0, 1e-6);         // A, degrees
  EXPECT_NEAR(x[2], 180.0, 1e-6);         // D
  const std::vector<double> last = params(log, "    -- Optimized point #   3 Found.");
  ASSERT_EQ(last.size(), 3u) << log;
  EXPECT_GT(last[2], 185.0);
  // The transition structure's row: its second energy (column 3).
  const auto rows = summary(log);
  ASSERT_EQ(rows.size(), 4u) << log;
  EXPECT_EQ(rows[1][1], 0.0);
  EXPECT_NEAR(rows[1][2], -342.3875481370, 1e-7);
}

// The rows of the last IRCMax summary, all columns: energy, reaction
// coordinate, second energy, then the variables of the second block of
// columns appended to those of the first.
std::vector<std::vector<double>> irsum(const std::string& Log) {
  std::vector<std::vector<double>> rows;
  std::size_t p = Log.rfind("SUMMARY OF IRCMax REACTION PATH FOLLOWING");
  if (p == std::string::npos) return rows;
  p = Log.find('\n', Log.find("ENERGY", p)) + 1;
  for (int block = 0; block < 2; ++block) {
    for (std::size_t r = 0;; ++r) {
      const std::size_t e = Log.find('\n', p);
      std::istringstream in(Log.substr(p, e - p));
      int k = 0;
      if (!(in >> k)) break;
      if (block == 0) rows.emplace_back();
      if (r >= rows.size()) return {};
      for (double v; in >> v;) rows[r].push_back(v);
      p = e + 1;
    }
    p = Log.find('\n', p) + 1;  // the heading of the second block
  }
  return rows;
}

// The total MP2 energies of the " E2= ... EUMP2= ..." lines, in order.
std::vector<double> eump2(const std::string& Log) {
  std::vector<double> e;
  for (std::size_t p = Log.find("EUMP2="); p != std::string::npos; p = Log.find("EUMP2=", p + 1)) {
    std::string v;
    std::istringstream(Log.substr(p + 6, 40)) >> v;
    std::replace(v.begin(), v.end(), 'D', 'E');
    e.push_back(std::atof(v.c_str()));
  }
  return e;
}

// IRCMax with an MP2 second energy: the MP2/6-31G* energy, all electrons
// (rxmaxmp2) and with the core frozen (rxmaxfc), along the RHF/6-31G*
// path of HNO <-> HON from its transition structure (Psi4 1.3.2's, with
// its force constants; rxmaxmp2_psi4.in).  The second energy falls on the
// first side's first point, rises along the second side to its second
// point and falls at its third; the search takes the path up twice near
// the maximum (reaction coordinate 0.18).  Every point's MP2 energy
// (EUMP2 of the pass at its structure, the value its row of the summary
// shows) is that of a single-point MP2 job at the structure of the row,
// within the 8 decimals of EUMP2 and the 7 of the row's structure
// (1.5e-8); the single-point energies at the structures of this path are
// Psi4's conventional MP2 (1e-8).  The maximum is reported as in the SCF
// case: its interpolated structure, whose MP2 energy Psi4 puts 3e-7 below
// the interpolated one (6 printed decimals).
TEST_F(RxPath, IRCMaxWithAnMP2SecondEnergy) {
  struct Pt {
    double rc, x[3], e;  // reaction coordinate, RNO, RNH (angstrom), A (degrees), Psi4's MP2 energy there
  };
  const struct {
    const char* name;
    const char* method;
    std::vector<Pt> pts;
    const char* emax;
    double xmax[3], psimax;
  } cases[] = {
      {"rxmaxmp2",
       "MP2/6-31G*",
       {{-0.0999733, {1.2707726, 1.1764216, 55.2457787}, -130.0060549271},
        {0.0000000, {1.2725764, 1.2050504, 52.9423513}, -130.0005284566},
        {0.0999704, {1.2741656, 1.2367363, 50.7341197}, -129.9972236626},
        {0.1820412, {1.2752842, 1.2644556, 49.0285891}, -129.9963845305},
        {0.1846283, {1.2753187, 1.2653309, 48.9748518}, -129.9963832498},
        {0.1999411, {1.2755058, 1.2708060, 48.6673413}, -129.9964223530},
        {0.2999132, {1.2765879, 1.3071601, 46.7454550}, -129.9979304376}},
       " IRCMax Energy=     -129.996383 Rx coord=0.184791\n",
       {1.275321, 1.265387, 48.971479},
       -129.9963832817},
      {"rxmaxfc",
       "MP2(FrozenCore)/6-31G*",
       {{-0.0999733, {1.2707726, 1.1764216, 55.2457787}, -130.0005652218},
        {0.0000000, {1.2725764, 1.2050504, 52.9423513}, -129.9950431094},
        {0.0999704, {1.2741656, 1.2367363, 50.7341197}, -129.9917427185},
        {0.1818891, {1.2752823, 1.2644024, 49.0316854}, -129.9909070119},
        {0.1844590, {1.2753165, 1.2652716, 48.9782985}, -129.9909057228},
        {0.1999411, {1.2755058, 1.2708060, 48.6673413}, -129.9909455133},
        {0.2999132, {1.2765879, 1.3071601, 46.7454550}, -129.9924571488}},
       " IRCMax Energy=     -129.990906 Rx coord=0.184639\n",
       {1.275319, 1.265333, 48.974580},
       -129.9909057371},
  };
  // A job of one MP2 single point a structure (RNO, RNH, A), one step each.
  const auto single = [&](const std::string& Name, const std::string& Method,
                          const std::vector<std::array<double, 3>>& X) {
    {
      std::ofstream f(work / (Name + ".com"));
      for (std::size_t k = 0; k < X.size(); ++k) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "N\nO 1 %.7f\nH 1 %.7f 2 %.7f\n\n", X[k][0], X[k][1], X[k][2]);
        f << (k ? "--LINK1--\n" : "") << "# " << Method << "\n\nHNO, point " << k << "\n\n0 1\n" << buf;
      }
    }
    const Result r = run({Morvane, Name});
    EXPECT_EQ(r.status, 0) << Name << ": " << r.err;
    return eump2(slurp(work / (Name + ".log")));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, Normal), 1) << log;
    EXPECT_EQ(count(log, " Minimum found on this side of the potential \n"), 2) << log;
    EXPECT_EQ(count(log, "IRCMax TRANSITION STATE OPTIMIZATION"), 3) << log;
    const std::vector<double> e = eump2(log);
    const auto rows = irsum(log);
    ASSERT_EQ(rows.size(), c.pts.size()) << log;
    // Every point: its structure, and the MP2 energy of the pass at it
    // (the EUMP2 that the row's 7 decimals show).
    std::vector<double> path;
    std::vector<std::array<double, 3>> xs, xpsi;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(rows[k].size(), 6u) << log;
      EXPECT_NEAR(rows[k][1], c.pts[k].rc, 2e-6);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(rows[k][3 + i], c.pts[k].x[i], 2e-6) << i;
      ASSERT_FALSE(e.empty()) << log;
      double best = e[0];
      for (double v : e)
        if (std::abs(v - rows[k][2]) < std::abs(best - rows[k][2])) best = v;
      ASSERT_NEAR(best, rows[k][2], 6e-8);
      path.push_back(best);
      xs.push_back({rows[k][3], rows[k][4], rows[k][5]});
      xpsi.push_back({c.pts[k].x[0], c.pts[k].x[1], c.pts[k].x[2]});
    }
    const std::vector<double> sp = single(std::string(c.name) + "sp", c.method, xs);
    const std::vector<double> ref = xpsi == xs ? sp : single(std::string(c.name) + "ps", c.method, xpsi);
    ASSERT_EQ(sp.size(), rows.size());
    ASSERT_EQ(ref.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_NEAR(path[k], sp[k], 1.5e-8) << k;
      EXPECT_NEAR(ref[k], c.pts[k].e, 1e-8) << k;
    }
    // The maximum: converged, its energy and interpolated structure.
    EXPECT_NE(log.find(c.emax), std::string::npos) << log;
    const std::size_t f = log.rfind("IRCMax TRANSITION STATE OPTIMIZATION");
    EXPECT_EQ(count(log.substr(f), "     yes\n"), 2) << log;
    const std::vector<double> x = params(log.substr(f), "IRCMax Converged?");
    ASSERT_EQ(x.size(), 3u) << log;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], c.xmax[i], 2e-6) << i;
    const double emax = std::atof(c.emax + std::string_view(c.emax).find('-'));
    EXPECT_NEAR(emax, c.psimax, 1e-6);
  }
}

// IRCMax with an MP2 second energy that rises along a whole side: HOCl <->
// HClO, the MP2/6-31G* energy along the RHF/3-21G path from its transition
// structure, the force constants by a first step into the checkpoint file,
// the default step.  The search takes the path up one path step at a time
// and the constrained step stays on its sphere: before, a step of 0.32 from
// the last point but one left the quadratic model, the bracket for the
// multiplier failed and the step went 29 bohr out in roh, to an SCF that
// did not converge.  The reaction coordinate of each row lies at most one
// path step (0.1) beyond the one before; the maximum's structure is the
// one where Psi4 1.3.2 (conventional MP2, all electrons, Cartesian d) gives
// -534.9966007777.
TEST_F(RxPath, IRCMaxOfARisingSideStaysOnItsSpheres) {
  const std::string log = job("rxmaxhocl", 0);
  EXPECT_EQ(count(log, Normal), 2) << log;
  EXPECT_EQ(count(log, "Error termination"), 0) << log;
  const auto rows = irsum(log);
  ASSERT_GE(rows.size(), 3u) << log;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(rows[k].size(), 6u) << log;
    EXPECT_GT(rows[k][1], rows[k - 1][1]);
    EXPECT_LE(rows[k][1] - rows[k - 1][1], 0.1001);
  }
  const std::size_t f = log.rfind("IRCMax TRANSITION STATE OPTIMIZATION");
  ASSERT_NE(f, std::string::npos) << log;
  EXPECT_EQ(count(log.substr(f), "     yes\n"), 2) << log;
  const std::vector<double> x = params(log.substr(f), "IRCMax Converged?");
  ASSERT_EQ(x.size(), 3u) << log;
  const double xmax[3] = {2.276603, 1.925749, 34.793638};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], xmax[i], 2e-4) << i;
  const std::size_t m = log.find("IRCMax Energy=", f);
  ASSERT_NE(m, std::string::npos) << log;
  EXPECT_NEAR(std::atof(log.c_str() + m + 14), -534.9966007777, 1e-6) << log.substr(m, 60);
}

// A path stopped (SIGTERM to the front end) after its third point and taken
// up again from its checkpoint file by another job: the second job goes on
// from the last finished point and ends the path as one job would.
TEST_F(RxPath, AStoppedPathTakenUpFromItsCheckpoint) {
  input("rxrst.com");
  const fs::path logf = work / "rxrst.log";
  mrv::testrun::Proc fe = start({Morvane, "rxrst"});
  const bool third = until([&] {
    return fs::exists(logf) && slurp(logf).find("    -- Optimized point #   3 Found.\n") != std::string::npos;
  });
  ASSERT_TRUE(third) << slurp(logf);
  ::kill(fe.pid(), SIGTERM);
  const Result r = fe.wait(300);
  EXPECT_NE(r.status, 0);
  const std::string first = slurp(logf);
  ASSERT_EQ(count(first, " Normal termination"), 0) << first;
  ASSERT_TRUE(fs::exists(work / "rxrst.chk"));

  const std::string log = job("rxrst2", 0);
  EXPECT_NE(log.find(" The path is taken up from the checkpoint file at point"), std::string::npos) << log;
  // Points 1 and 2 are not found again; the first found is the third (the
  // job stopped in its last step) or the fourth.
  const std::size_t p = log.find("    -- Optimized point #");
  ASSERT_NE(p, std::string::npos) << log;
  const int k = std::atoi(log.c_str() + p + 24);
  EXPECT_TRUE(k == 3 || k == 4) << k;
  EXPECT_EQ(count(log, "    -- Optimized point #   1 Found."), 0);
  EXPECT_EQ(count(log, "    -- Optimized point #  12 Found."), 1) << log;
  const auto rows = summary(log);
  ASSERT_EQ(rows.size(), 13u) << log;
  for (int j = 0; j < 13; ++j) {
    EXPECT_NEAR(rows[j][1], 0.1 * (j - 6), 3e-4) << j;
    if (j < 6) { EXPECT_LT(rows[j][0], rows[j + 1][0]) << j; }
    if (j > 6) { EXPECT_LT(rows[j][0], rows[j - 1][0]) << j; }
  }
  EXPECT_NEAR(0.5 * (rows[5][0] + rows[7][0]) - rows[6][0], 0.5 * -5.90017428e-02 * 0.01, 2e-6);
}

// The totals that close a path's summary: its gradients and its points.
std::string totals(const std::string& Log) {
  const std::size_t p = Log.find("  TOTAL NUMBER OF GRADIENT CALCULATIONS:");
  if (p == std::string::npos) return "";
  const std::size_t e = Log.find("  AVERAGE NUMBER", p);
  return Log.substr(p, e - p);
}

// A path stopped after any point of either side and taken up again from
// its checkpoint file gives the summary of one job: its rows (the
// structures, their energies and reaction coordinates) and its totals.
// The path of rxsrst.com (the analytic surface of rxsurf.com, 4 points a
// side) is stopped by a stand-in for link 9115 that kills itself at its
// K-th run (the first at the transition structure, then two per point),
// so that the stop falls after a known point.  The restart (rxsrst2.com)
// leaves Points= out (the path's own count, not the default 6), names the
// same count, or names 6: the path then has 6 points a side, as one job
// with Points=6 (a first side that ended by its count is taken up again).
// The path of rxsmin.com (down to the minima, its step halved near them)
// is stopped after a point was not kept on either side: the restart seeks
// it again with the halved step, as the one job did.
TEST_F(RxPath, ARestartAfterAnyPointGivesThePathOfOneJob) {
  const fs::path wrap = top / "stop";
  fs::create_directory(wrap);
  spill(wrap / "l9115.exe", "#!/bin/sh\nn=$(cat count 2>/dev/null || echo 0)\nn=$((n + 1))\necho $n > count\n"
                            "[ $n -eq \"$STOPAT\" ] && kill -9 $$\nexec '" +
                                TestLinkDir + "/l9115.exe' \"$@\"\n");
  fs::permissions(wrap / "l9115.exe", fs::perms::owner_all);
  const std::string exe = "MORVA_EXEDIR=" + wrap.string() + ":" + BinDir + ":" + TestLinkDir;
  input("rxsrst.com");
  input("rxsrst2.com");
  input("rxsmin.com");
  const std::string rst = slurp(work / "rxsrst2.com");
  auto edit = [](std::string Text, const std::string& From, const std::string& To) {
    const std::size_t p = Text.find(From);
    EXPECT_NE(p, std::string::npos) << From;
    if (p != std::string::npos) Text.replace(p, From.size(), To);
    return Text;
  };
  auto jobof = [&](const std::string& Name, const std::string& Text, const std::vector<std::string>& Env) {
    spill(work / (Name + ".com"), Text);
    run({Morvane, Name}, Env);
    return slurp(work / (Name + ".log"));
  };
  // The stopped paths (with the checkpoint file of rxsrst2.com), and one
  // job each with 4 and with 6 points a side, and down to the minima.
  const std::string base[2] = {slurp(work / "rxsrst.com"),
                               edit(slurp(work / "rxsmin.com"), "Units=AU", "Units=AU Checkpoint=rxsrst")};
  const std::string one[3] = {
      jobof("rxsone4", edit(base[0], "Checkpoint=rxsrst", "Checkpoint=rxsone4"), {}),
      jobof("rxsone6", edit(edit(base[0], "Checkpoint=rxsrst", "Checkpoint=rxsone6"), "Points=4", "Points=6"), {}),
      jobof("rxsonem", edit(base[1], "Checkpoint=rxsrst", "Checkpoint=rxsonem"), {})};
  ASSERT_EQ(summary(one[0]).size(), 9u) << one[0];
  ASSERT_EQ(summary(one[1]).size(), 13u) << one[1];
  ASSERT_GE(count(one[2], "the point is not kept."), 2) << one[2];
  const struct {
    int stop;            // the run of link 9115 that is killed
    const char* points;  // Points= of the restart ("" none)
    int one;             // the job it must equal: 0 four points a side, 1 six, 2 down to the minima
    const char* at;      // the point and step it takes up
  } cases[] = {
      {5, "", 0, "point   2, step   1"},    // after point 1 of the first side
      {10, "4", 0, "point   4, step   2"},  // within the first side's last point
      {12, "", 0, "point   5, step   2"},   // the first point of the second side
      {16, "", 0, "point   7, step   2"},   // within the last point
      {14, "6", 1, "point   6, step   2"},  // the second side to 6, then the first taken up again
      {37, "", 2, "point  12, step   1"},   // the first side's point 12 sought again with half the step
      {80, "", 2, "point  25, step   2"},   // the second side's point 25 sought again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stop) + " Points=" + c.points);
    fs::remove(work / "count");
    fs::remove(work / "rxsrst.chk");
    spill(work / "rxsrst.com", base[c.one / 2]);
    const Result r = run({Morvane, "rxsrst"}, {exe, "STOPAT=" + std::to_string(c.stop)});
    EXPECT_NE(r.status, 0);
    const std::string stopped = slurp(work / "rxsrst.log");
    ASSERT_EQ(count(stopped, Normal), 0) << stopped;
    const std::string text = *c.points ? edit(rst, "ReactionPath=Restart",
                                              std::string("ReactionPath=(Restart,Points=") + c.points + ")")
                                       : rst;
    const std::string log = jobof("rxsrst2", text, {});
    EXPECT_EQ(count(log, Normal), 1) << log;
    EXPECT_NE(log.find(std::string(" The path is taken up from the checkpoint file at ") + c.at + ".\n"),
              std::string::npos)
        << log;
    const auto rows = summary(log), want = summary(one[c.one]);
    ASSERT_EQ(rows.size(), want.size()) << log;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      ASSERT_EQ(rows[k].size(), want[k].size()) << k;
      for (std::size_t j = 0; j < rows[k].size(); ++j) EXPECT_NEAR(rows[k][j], want[k][j], 2e-7) << k << " " << j;
    }
    EXPECT_EQ(totals(log), totals(one[c.one]));
  }
}

// The path on an analytic surface (tests/links/l9115.cpp, the stand-in for
// the energy links): V(r1, r2) of the C-H and C-O bonds at a constant angle
// of 110 degrees, whose G matrix is constant, so that the mass-weighted
// steepest-descent path is integrated here (Runge-Kutta, steps of 1e-4):
// dr/ds = -G g / |G^1/2 g|, g = dV/dr, from the saddle along the mode of
// G^1/2 H G^1/2 of negative curvature.  Both sides follow it to O(S^2)
// (within S^2 / 10 in the mass-weighted length; 2e-4 at the fourth point),
// every step an arc of S.
TEST_F(RxPath, BothSidesFollowTheSteepestDescentPathOfAnAnalyticSurface) {
  const std::string log = job("rxsurf", 0);
  const auto rows = summary(log);
  ASSERT_EQ(rows.size(), 9u) << log;
  const double mc = 12.0, mh = 1.00782503223, mo = 15.9949146196, ct = std::cos(110.0 * std::atan(1.0) / 45.0);
  const double g11 = 1.0 / mc + 1.0 / mh, g22 = 1.0 / mc + 1.0 / mo, g12 = ct / mc;
  auto grad = [](double r1, double r2, double& a, double& b) {
    const double d1 = r1 - 2.0, d2 = r2 - 2.0;
    a = -0.1 * d1 + 0.4 * d1 * d2 + 0.2 * d1 * d1 * d1;
    b = 0.5 * d2 + 0.2 * d1 * d1;
  };
  auto rate = [&](const double* r, double* dr) {
    double a, b;
    grad(r[0], r[1], a, b);
    const double x = g11 * a + g12 * b, y = g12 * a + g22 * b, n = std::sqrt(a * x + b * y);
    dr[0] = -x / n;
    dr[1] = -y / n;
  };
  // G^1/2 by its eigenpairs; the mode of negative curvature of G^1/2 H
  // G^1/2, H = diag(-0.1, 0.5), as a displacement G^1/2 e of mass-weighted
  // length 1.
  const double tr = g11 + g22, det = g11 * g22 - g12 * g12, disc = std::sqrt(0.25 * tr * tr - det);
  const double l1 = 0.5 * tr + disc, l2 = 0.5 * tr - disc;
  double v1[2] = {g12, l1 - g11}, v2[2] = {g12, l2 - g11};
  for (double* v : {v1, v2}) {
    const double n = std::hypot(v[0], v[1]);
    v[0] /= n;
    v[1] /= n;
  }
  double gh[2][2], gm[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      gh[i][j] = std::sqrt(l1) * v1[i] * v1[j] + std::sqrt(l2) * v2[i] * v2[j];
      gm[i][j] = v1[i] * v1[j] / std::sqrt(l1) + v2[i] * v2[j] / std::sqrt(l2);
    }
  const double h[2] = {-0.1, 0.5};
  double m[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) m[i][j] = gh[i][0] * h[0] * gh[0][j] + gh[i][1] * h[1] * gh[1][j];
  const double mt = m[0][0] + m[1][1], md = m[0][0] * m[1][1] - m[0][1] * m[0][1];
  const double low = 0.5 * mt - std::sqrt(0.25 * mt * mt - md);
  double e[2] = {m[0][1], low - m[0][0]};
  const double en = std::hypot(e[0], e[1]);
  const double dir[2] = {(gh[0][0] * e[0] + gh[0][1] * e[1]) / en, (gh[1][0] * e[0] + gh[1][1] * e[1]) / en};
  const double a0 = 0.529177210903;  // the suite's bohr
  for (int side : {-1, 1}) {
    SCOPED_TRACE(side);
    // The side whose R1 (in the summary) falls from the saddle.
    const double sg = (rows[4 + side][2] - rows[4][2]) * dir[0] > 0.0 ? 1.0 : -1.0;
    double r[2] = {2.0 + sg * 1e-6 * dir[0], 2.0 + sg * 1e-6 * dir[1]}, s = 1e-6;
    for (int k = 1; k <= 4; ++k) {
      const double hs = 1e-4;
      while (s < 0.1 * k - 1e-12) {
        const double st = std::min(hs, 0.1 * k - s);
        double k1[2], k2[2], k3[2], k4[2], t[2];
        rate(r, k1);
        for (int i = 0; i < 2; ++i) t[i] = r[i] + 0.5 * st * k1[i];
        rate(t, k2);
        for (int i = 0; i < 2; ++i) t[i] = r[i] + 0.5 * st * k2[i];
        rate(t, k3);
        for (int i = 0; i < 2; ++i) t[i] = r[i] + st * k3[i];
        rate(t, k4);
        for (int i = 0; i < 2; ++i) r[i] += st / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
        s += st;
      }
      const std::vector<double>& row = rows[4 + side * k];
      EXPECT_NEAR(row[1], side * 0.1 * k, 3e-4) << k;
      const double d[2] = {row[2] / a0 - r[0], row[3] / a0 - r[1]};
      const double dm = std::hypot(gm[0][0] * d[0] + gm[0][1] * d[1], gm[1][0] * d[0] + gm[1][1] * d[1]);
      EXPECT_LT(dm, 1e-3) << "point " << k << ": " << row[2] / a0 << " " << row[3] / a0 << " against " << r[0] << " "
                          << r[1];
      EXPECT_LT(row[0], rows[4 + side * (k - 1)][0]) << k;
    }
  }
}

// The Cartesian force constants that tests/jobs/rxnpath/rxhcn.com gives (Psi4's),
// the 45 numbers after its forces, in fields of 12 columns.
std::vector<double> psi4fc() {
  std::istringstream in(slurp(jobfile("rxhcn.com")));
  std::vector<double> v;
  std::string line;
  int cards = 0;
  while (std::getline(in, line)) {
    if (line.find("-91.564851020899") != std::string::npos) {
      cards = 1;
      continue;
    }
    if (cards == 0 || line.empty()) continue;
    if (cards++ <= 2) continue;  // the forces
    for (std::size_t c = 0; c + 12 <= line.size() + 0; c += 12) v.push_back(std::stod(line.substr(c, 12)));
  }
  return v;
}

TEST_F(RxPath, ForceConstantsByDifferencesOfTheGradient) {
  const std::string log = job("rxfd", 0);
  // The transition structure, 18 displaced structures, two gradients for
  // each of the 4 points.
  EXPECT_EQ(dones(log).size(), 1u + 18u + 8u) << log;
  EXPECT_EQ(count(log, " Cartesian force constants by central differences of the gradient: 18 displaced "
                       "structures, step 0.0010 bohr.\n"),
            1)
      << log;
  EXPECT_EQ(count(log, " Cartesian force constants by central differences complete (18 gradients).\n"), 1);
  // Kept in the checkpoint file: Psi4's analytic force constants of the
  // same structure, to the differences' accuracy.
  const Result r = run({BinDir + "/chkformat", "rxfd.chk", "rxfd.fchk"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string f = slurp(work / "rxfd.fchk");
  const std::size_t p = f.find("Cartesian Force Constants                  R   N=          45\n");
  ASSERT_NE(p, std::string::npos) << f;
  std::istringstream in(f.substr(p));
  std::string line;
  std::getline(in, line);
  const std::vector<double> ref = psi4fc();
  ASSERT_EQ(ref.size(), 45u);
  for (int k = 0; k < 45; ++k) {
    double v = 0.0;
    in >> v;
    EXPECT_NEAR(v, ref[k], 1e-5) << k;
  }
  // The path from them: the first points of both sides as with Psi4's
  // force constants (BothSidesOfHcnHncFromTheTransitionStructure).
  const auto rows = summary(log);
  ASSERT_EQ(rows.size(), 5u) << log;
  EXPECT_NEAR(rows[2][0], -91.564851020899, 1e-7);  // 7 decimals in the summary
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(rows[k][1], 0.1 * (k - 2), 3e-4) << k;
  EXPECT_NEAR(0.5 * (rows[1][0] + rows[3][0]) - rows[2][0], 0.5 * -5.90017428e-02 * 0.01, 2e-6);
}

}  // namespace
}  // namespace mrvjob
