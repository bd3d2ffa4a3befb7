#include "cubetool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "testing/runprog.h"

namespace mrv {

using namespace mrv::testrun;

namespace {

// A cube in the common text layout, written here independently of the
// program: a Gaussian density Q (alpha/pi)^(3/2) exp(-alpha |r - c|^2) on a
// cubic grid of n^3 points with spacing h from origin (o, o, o), with a
// nucleus of charge Q at the origin of coordinates.  NVal > 1 gives an
// orbital file whose value m at each point is (m + 1) times the density.
struct Gauss {
  std::string t1 = "Gaussian density", t2 = "analytic test grid";
  int n = 37;
  double o = -4.5, h = 0.25, alpha = 1.0, q = 2.0;
  double c[3] = {0.25, -0.5, 0.0};
  int nval = 1;
  int natoms = 1;

  double value(double x, double y, double z) const {
    double r2 = (x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]) + (z - c[2]) * (z - c[2]);
    return q * std::pow(alpha / M_PI, 1.5) * std::exp(-alpha * r2);
  }

  std::string text() const {
    std::string s = t1 + "\n" + t2 + "\n";
    char b[200];
    std::snprintf(b, sizeof b, "%5d%12.6f%12.6f%12.6f\n", nval > 1 ? -natoms : natoms, o, o, o);
    s += b;
    for (int a = 0; a < 3; ++a) {
      std::snprintf(b, sizeof b, "%5d%12.6f%12.6f%12.6f\n", n, a == 0 ? h : 0.0, a == 1 ? h : 0.0, a == 2 ? h : 0.0);
      s += b;
    }
    for (int a = 0; a < natoms; ++a) {
      std::snprintf(b, sizeof b, "%5d%12.6f%12.6f%12.6f%12.6f\n", 2, q, 0.0, 0.0, 0.1 * a);
      s += b;
    }
    if (nval > 1) {
      std::snprintf(b, sizeof b, "%5d", nval);
      s += b;
      for (int m = 0; m < nval; ++m) {
        std::snprintf(b, sizeof b, "%5d", 7 + m);
        s += b;
      }
      s += "\n";
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        int col = 0;
        for (int k = 0; k < n; ++k)
          for (int m = 0; m < nval; ++m) {
            std::snprintf(b, sizeof b, "%13.5E", (m + 1) * value(o + i * h, o + j * h, o + k * h));
            s += b;
            if (++col % 6 == 0 || (k == n - 1 && m == nval - 1)) s += "\n";
          }
      }
    return s;
  }
};

// The numbers printed after LABEL (as F16.10 fields, up to COUNT of them).
std::vector<double> printed(const std::string& out, const std::string& label, int count = 1) {
  std::size_t p = out.find(label);
  if (p == std::string::npos) return {};
  std::vector<double> v;
  for (p += label.size(); count-- > 0; p += 16) v.push_back(std::stod(out.substr(p, 16)));
  return v;
}

// The grid values of a text cube: every number after the header lines.
std::vector<double> values(const std::string& text, int headerlines) {
  std::istringstream is(text);
  std::string line;
  for (int i = 0; i < headerlines; ++i) std::getline(is, line);
  std::vector<double> v;
  for (std::string w; is >> w;) {
    for (char& c : w)
      if (c == 'D') c = 'E';
    v.push_back(std::stod(w));
  }
  return v;
}

ProgResult cubetool(const TempDir& d, const std::string& dialogue) {
  return runprog(binprog("cubetool"), {}, dialogue, d.path());
}

bool have_obabel() { return std::system("obabel -V >/dev/null 2>&1") == 0; }

}  // namespace

TEST(Cubetool, ActionCodes) {
  TempDir d;
  spill(d / "a.cube", Gauss{.n = 3}.text());
  struct Case {
    std::string answer, first_prompt;
  } cases[] = {
      {"a", "First input? "}, {"su", "First input? "},  {"Difference", "First input? "},
      {"p", "Input file? "},  {"Copy", "Input file? "}, {"Scale", "Input file? "},
  };
  for (auto& c : cases) {
    auto r = cubetool(d, c.answer + "\nmissing.cube\ny\n");
    EXPECT_TRUE(r.out.starts_with("Action [Add, Copy, Difference, Properties, SUbtract, SCale]? " + c.first_prompt +
                                  "Is it formatted [no,yes,old]?  "))
        << c.answer << ": " << r.out;
  }
  for (auto [answer, shown] : {std::pair{"S", "S "}, {"xy", "XY"}, {"", "  "}}) {
    auto r = cubetool(d, std::string(answer) + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(std::string("Unrecognized action \"") + shown + "\""), std::string::npos) << r.out;
  }
}

// Properties of an analytic density: the integral is the charge Q, the
// electronic dipole is -Q c, the maximum lies at c, and with no negative
// value the minimum stays 0 at the unset point -9999.
TEST(Cubetool, PropertiesOfAGaussianDensity) {
  TempDir d;
  Gauss g;
  spill(d / "g.cube", g.text());
  auto r = cubetool(d, "p\ng.cube\ny\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Opened special file g.cube.\nInput file titles:\nGaussian density\nanalytic test grid\n"),
            std::string::npos)
      << r.out;
  EXPECT_NEAR(printed(r.out, " SumAP=")[0], 2.0, 1e-5);
  EXPECT_EQ(printed(r.out, " SumAN=")[0], 0.0);
  EXPECT_NEAR(printed(r.out, " SumA=")[0], 2.0, 1e-5);
  auto mx = printed(r.out, " CAMax=", 1);
  EXPECT_NEAR(mx[0], 2.0 * std::pow(1.0 / M_PI, 1.5), 1e-5);
  EXPECT_EQ(printed(r.out, " XYZ=", 3), (std::vector<double>{0.25, -0.5, 0.0}));
  EXPECT_NE(r.out.find(" CAMin=    0.0000000000 XYZ=-9999.0000000000-9999.0000000000-9999.0000000000\n"),
            std::string::npos)
      << r.out;
  auto de = printed(r.out, " DipAE=", 3);
  EXPECT_NEAR(de[0], -0.5, 1e-5);
  EXPECT_NEAR(de[1], 1.0, 1e-5);
  EXPECT_NEAR(de[2], 0.0, 1e-5);
  EXPECT_EQ(printed(r.out, " DipAN=", 3), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(r.out.find(" SumB"), std::string::npos);
  EXPECT_EQ(r.out.find(" SumO"), std::string::npos);
}

TEST(Cubetool, ScaleDoublesEveryValueAndNamesTheFactor) {
  TempDir d;
  Gauss g{.n = 5};
  spill(d / "g.cube", g.text());
  auto r = cubetool(d, "sc\ng.cube\ny\ns.cube\nyes\n2\n");
  ASSERT_EQ(r.status, 0) << r.out;
  std::string s = slurp(d / "s.cube");
  auto l = lines(s);
  EXPECT_EQ(l[0], "Gaussian density");
  EXPECT_EQ(l[1], "analytic test grid scaled by    2.000000");
  auto a = values(g.text(), 7), b = values(s, 7);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(b[i], 2 * a[i], 1e-5 * std::fabs(a[i])) << i;
  EXPECT_NEAR(printed(r.out, " SumO=")[0], 2 * printed(r.out, " SumA=")[0], 1e-9);
}

TEST(Cubetool, TitlesOfTwoInputsShareTheLine) {
  struct Case {
    int la, lb;
    std::string sep;
    int lim;
    int ka, kb;
  } cases[] = {
      {50, 40, " || ", 76, 43, 33},  // the example of the manual
      {30, 20, " || ", 76, 30, 20},  // short titles are kept whole
      {0, 100, " || ", 76, 0, 76},   // A empty: B's part is cut at 80 with the separator
      {80, 80, " - ", 77, 39, 38},
  };
  for (auto& c : cases) {
    std::string a(c.la, 'a'), b(c.lb, 'b');
    std::string t = cattl(a, b, c.sep, c.lim);
    std::string want = std::string(c.ka, 'a') + c.sep + std::string(c.kb, 'b');
    EXPECT_EQ(t, want.substr(0, 80)) << c.la << " " << c.lb;
  }
  TempDir d;
  spill(d / "a.cube", Gauss{.t1 = std::string(50, 'A'), .n = 3}.text());
  spill(d / "b.cube", Gauss{.t1 = std::string(40, 'B') + "   ", .n = 3}.text());
  auto r = cubetool(d, "a\na.cube\ny\nb.cube\ny\nsum.cube\ny\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto l = lines(slurp(d / "sum.cube"));
  EXPECT_EQ(l[0], std::string(43, 'A') + " || " + std::string(33, 'B'));
  EXPECT_EQ(l[1], "analytic test grid + analytic test grid");
}

// Each answer to the form question gives its record form; the values
// survive a trip through every form (to their printed precision).
TEST(Cubetool, FormsOfTheValueRecords) {
  TempDir d;
  Gauss g{.n = 4, .o = -0.5};  // first value 2 pi^-3/2 exp(-0.8125) = 0.159383...
  spill(d / "g.cube", g.text());
  auto r = cubetool(d, "c\ng.cube\ny\nold.cube\nold\n");
  EXPECT_NE(r.out.find("Opened formatted file old.cube."), std::string::npos);
  auto l = lines(slurp(d / "old.cube"));
  EXPECT_EQ(l[7].size(), 48u);  // 4 values of 12 columns
  EXPECT_EQ(l[7].substr(0, 12), "    0.159383");

  r = cubetool(d, "c\ng.cube\nY\nbig.cube\nb\n");
  EXPECT_NE(r.out.find("Opened special file big.cube."), std::string::npos);
  l = lines(slurp(d / "big.cube"));
  EXPECT_EQ(l[7].size(), 69u);  // 3 values of 23 columns
  EXPECT_EQ(l[7].substr(0, 23), " 0.1593830000000000D+00");

  r = cubetool(d, "c\nbig.cube\nb\nunf.cube\nno\n");
  EXPECT_NE(r.out.find("Opened unformatted file unf.cube."), std::string::npos);
  r = cubetool(d, "c\nunf.cube\n\nback.cube\nyes\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(slurp(d / "back.cube"), g.text());
  l = lines(slurp(d / "back.cube"));
  EXPECT_EQ(l[7], "  1.59383E-01  1.92252E-01  2.04651E-01  1.92252E-01");
}

TEST(Cubetool, DifferenceWritesNoFileButPrintsItsStatistics) {
  TempDir d;
  Gauss g{.n = 9, .o = -2.0, .h = 0.5};
  spill(d / "g.cube", g.text());
  ASSERT_EQ(cubetool(d, "sc\ng.cube\ny\ng2.cube\ny\n2\n").status, 0);
  auto r = cubetool(d, "d\ng.cube\ny\ng2.cube\ny\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Output file?"), std::string::npos);
  double sa = printed(r.out, " SumA=")[0];
  EXPECT_NEAR(printed(r.out, " SumB=")[0], 2 * sa, 1e-5);
  EXPECT_NEAR(printed(r.out, " SumON=")[0], -sa, 1e-5);
  EXPECT_EQ(printed(r.out, " SumOP=")[0], 0.0);
  EXPECT_NEAR(printed(r.out, " COMin=")[0], -printed(r.out, " CAMax=")[0], 1e-8);
  EXPECT_NE(r.out.find(" DipOE="), std::string::npos);
  EXPECT_EQ(printed(r.out, " DipON=", 3), printed(r.out, " DipAN=", 3));
}

TEST(Cubetool, MismatchedCubes) {
  TempDir d;
  spill(d / "plain.cube", Gauss{.n = 3}.text());
  spill(d / "orb.cube", Gauss{.n = 3, .nval = 2}.text());
  spill(d / "big.cube", Gauss{.n = 4}.text());
  spill(d / "atoms.cube", Gauss{.n = 3, .natoms = 2}.text());

  // Refused: no output file is made, and one that was there stays as it was.
  auto r = cubetool(d, "a\nplain.cube\ny\norb.cube\ny\nx.cube\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\n Mis-match between cubes, MOAB=FT NValAB=  1  2\n"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(d / "x.cube"));

  r = cubetool(d, "su\nplain.cube\ny\nbig.cube\ny\nx.cube\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(
      r.out.ends_with("\n The grids of the two files differ in size (3 x 3 x 3 points against 4 x 4 x 4); "
                      "they cannot be combined.\n"))
      << r.out;
  EXPECT_EQ(r.out.find("Mismatch"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(d / "x.cube"));
  spill(d / "kept.cube", "the user's file\n");
  r = cubetool(d, "su\nplain.cube\ny\nbig.cube\ny\nkept.cube\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(slurp(d / "kept.cube"), "the user's file\n");

  // Different atoms over the same grid: a warning, and the sum is made.
  r = cubetool(d, "a\nplain.cube\ny\natoms.cube\ny\nx.cube\ny\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("NAtomA=    1 NAtomB=    2\n"), std::string::npos);
}

TEST(Cubetool, FileFailuresEndWithAMessage) {
  TempDir d;
  Gauss g{.n = 3};
  spill(d / "g.cube", g.text());
  auto r = cubetool(d, "c\nnone.cube\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Cannot open file none.cube"), std::string::npos) << r.out;

  // The output named as the input: refused before anything is written.
  r = cubetool(d, "c\ng.cube\ny\n./g.cube\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Output file ./g.cube is one of the input files."), std::string::npos) << r.out;
  EXPECT_EQ(slurp(d / "g.cube"), g.text());

  std::string t = g.text();
  spill(d / "short.cube", t.substr(0, t.size() - 20));
  r = cubetool(d, "p\nshort.cube\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Bad grid values in short.cube"), std::string::npos) << r.out;
  // A copy that fails midway leaves no output cut short.
  r = cubetool(d, "c\nshort.cube\ny\ncut.cube\ny\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Bad grid values in short.cube"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(d / "cut.cube"));

  // A text cube answered "no" (unformatted records): the answer to give,
  // before any record is read as a truncated one.
  r = cubetool(d, "p\ng.cube\nno\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" File g.cube holds text, and the answer \"no\" reads it as unformatted records: a cube file "
                       "of text, as other programs write them, is formatted: answer \"yes\" to \"Is it formatted "
                       "[no,yes,old]?\"."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("truncated"), std::string::npos) << r.out;

  r = cubetool(d, "p\ng.cube\n");  // the input ends in the dialogue
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Unexpected end of input."), std::string::npos) << r.out;
}

// The cell volume is that of the parallelepiped of the step vectors, so a
// sheared grid integrates like an orthogonal one.
TEST(Cubetool, CellVolumeOfASkewGrid) {
  CubHdr h;
  double t1[3] = {0.2, 0, 0}, t2[3] = {0.1, 0.2, 0}, t3[3] = {0, 0.05, 0.2};
  std::copy(t1, t1 + 3, h.T1);
  std::copy(t2, t2 + 3, h.T2);
  std::copy(t3, t3 + 3, h.T3);
  EXPECT_NEAR(cubvol(h), 0.008, 1e-15);
}

// Orbital files: the statistics put every value of a point at that point.
TEST(Cubetool, OrbitalValuesShareTheirPoint) {
  CubHdr h;
  h.N1 = h.N2 = 1;
  h.N3 = 2;
  h.NVal = 3;
  h.T3[2] = 1.0;
  double v[6] = {1, 2, 3, 4, 5, 6};
  CubSta s;
  cubsta(h, 1, 1, v, s);
  EXPECT_EQ(s.Sum, 21.0);
  EXPECT_EQ(s.Dip[2], 15.0);  // 4 + 5 + 6 at z = 1
  EXPECT_EQ(s.XMax[2], 1.0);
}

// Open Babel reads what cubetool writes: the molecule and every grid value.
TEST(Cubetool, OpenBabelReadsTheWrittenCube) {
  if (!have_obabel()) GTEST_SKIP() << "obabel (Debian package openbabel) is not installed";
  TempDir d;
  Gauss g{.n = 6, .natoms = 3};
  spill(d / "g.cube", g.text());
  ASSERT_EQ(cubetool(d, "sc\ng.cube\ny\nout.cube\ny\n0.5\n").status, 0);
  std::string cmd = "cd '" + d.path().string() + "' && obabel out.cube -oxyz -O out.xyz 2>/dev/null" +
                    " && obabel out.cube -ocube -O again.cube 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto xyz = lines(slurp(d / "out.xyz"));
  ASSERT_GE(xyz.size(), 5u);
  EXPECT_EQ(xyz[0], "3");
  for (int a = 0; a < 3; ++a) {
    std::istringstream is(xyz[2 + a]);
    std::string el;
    double x, y, z;
    is >> el >> x >> y >> z;
    EXPECT_EQ(el, "He");
    EXPECT_NEAR(z, 0.1 * a * 0.529177, 1e-5);  // bohr in the cube, angstrom in xyz
  }
  auto ours = values(slurp(d / "out.cube"), 9), theirs = values(slurp(d / "again.cube"), 10);
  ASSERT_EQ(ours.size(), 216u);
  ASSERT_EQ(theirs.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_NEAR(theirs[i], ours[i], 1e-5 * std::fabs(ours[i]));
}

TEST(Cubetool, OpenBabelReadsAnOrbitalCube) {
  if (!have_obabel()) GTEST_SKIP() << "obabel (Debian package openbabel) is not installed";
  TempDir d;
  spill(d / "orb.cube", Gauss{.n = 4, .nval = 2}.text());
  auto r = cubetool(d, "c\norb.cube\ny\nout.cube\ny\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto l = lines(slurp(d / "out.cube"));
  EXPECT_EQ(l[2].substr(0, 5), "   -1");
  EXPECT_EQ(l[7], "    2    1    2");  // the orbitals renumbered 1 .. NMO
  std::string cmd = "cd '" + d.path().string() + "' && obabel out.cube -oxyz -O out.xyz 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(lines(slurp(d / "out.xyz"))[0], "1");
}

}  // namespace mrv
