#include "util/basis/basisset.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "sys/stop.h"

namespace mrv {
namespace {

// Water in bohr, the geometry of the reference calculations.
void h2o() {
  std::memset(&Mol, 0, sizeof Mol);
  Mol.NAtoms = 3;
  Mol.IAn[0] = 8, Mol.IAn[1] = 1, Mol.IAn[2] = 1;
  const double c[3][3] = {{0, 0, -0.124038860}, {0, 1.431430901, 0.984293362}, {0, -1.431430901, 0.984293362}};
  std::memcpy(Mol.C, c, sizeof c);
}

class BasisSet : public ::testing::Test {
 protected:
  void SetUp() override { setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1); }
  void TearDown() override { unsetenv("MORVA_BASDIR"); }
};

// Runs F, which must end the link; returns the message.
template <class F>
std::string errmsg(F f) {
  try {
    f();
  } catch (const ErrorEnd& e) {
    return e.message;
  }
  ADD_FAILURE() << "no error end";
  return {};
}

TEST_F(BasisSet, RouteNamesMapToFiles) {
  struct {
    const char* name;
    const char* file;
  } cases[] = {{"STO-3G", "sto-3g.gbs"},
               {"sto-3g", "sto-3g.gbs"},
               {"3-21G", "3-21g.gbs"},
               {"6-31G", "6-31g.gbs"},
               {"6-31G*", "6-31gs.gbs"},
               {"6-31g(d)", "6-31gs.gbs"},
               {"6-31G**", "6-31gss.gbs"},
               {"6-31G(d,p)", "6-31gss.gbs"},
               {"cc-pVDZ", "cc-pvdz.gbs"},
               {"6-31+G*", "6-31pgs.gbs"},
               {"6-31+g(d)", "6-31pgs.gbs"},
               {"6-311G(d,p)", "6-311gss.gbs"},
               {"CC-PVTZ", "cc-pvtz.gbs"},
               {"aug-cc-pVDZ", "aug-cc-pvdz.gbs"},
               {"def2-SVP", "def2-svp.gbs"},
               {"Def2TZVP", "def2-tzvp.gbs"},
               {"6-31++G*", ""},
               {"6-31G***", ""},
               {"6-311G", ""},
               {"", ""},
               {"../sto-3g", ""}};
  for (const auto& c : cases) EXPECT_EQ(gbsfil(c.name), c.file) << c.name;
}

TEST_F(BasisSet, SizesAndElectronsOfTheReferenceMolecules) {
  // name, pure override, shells, NBasis, NB6, MaxTyp
  struct {
    const char* name;
    int ovr;
    int nshell, nbasis, nb6, maxtyp, purd;
  } cases[] = {
      {"STO-3G", -1, 5, 7, 7, 1, 0},      // O: 1s, 2s, 2p (the sp shell split); H: 1s each; pure by the file
      {"6-31G*", -1, 10, 19, 19, 2, 1},   // Cartesian d by the file's first line
      {"6-31G*", 0, 10, 18, 19, 2, 0},    // the route asks for pure d
      {"cc-pVDZ", -1, 12, 24, 25, 2, 0},  // pure by the file
      {"cc-pVDZ", 1, 12, 25, 25, 2, 1},  {"6-31G**", -1, 12, 25, 25, 2, 1}, {"3-21G", -1, 9, 13, 13, 1, 1},
  };
  for (const auto& c : cases) {
    h2o();
    int purd = -9, purf = -9, nbas = 0;
    basisset(c.name, c.ovr, c.ovr, purd, purf, nbas);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(B.NShell, c.nshell);
    EXPECT_EQ(nbas, c.nbasis);
    EXPECT_EQ(nbasb(purd, purf), c.nbasis);
    EXPECT_EQ(getnb6(), c.nb6);
    EXPECT_EQ(B.MaxTyp, c.maxtyp);
    EXPECT_EQ(purd, c.purd);
    EXPECT_EQ(purf, c.purd);
    // Shell words: consecutive functions and primitives, centres at their
    // atoms, coefficient words after the exponents, no sub-types.
    int f = 1, f6 = 1, p = 1;
    for (int s = 1; s <= B.NShell; ++s) {
      EXPECT_EQ(B.AOS(s), f);
      EXPECT_EQ(B.AOS(MaxShl + s), f6);
      EXPECT_EQ(B.ShellA(s), p);
      EXPECT_EQ(B.ShellC(s), MaxPrm + p);
      EXPECT_EQ(B.ShlSub(s), 0);
      int a = B.JAn(s);
      EXPECT_EQ(B.ShellX(s), Mol.C[a - 1][0]);
      EXPECT_EQ(B.ShellY(s), Mol.C[a - 1][1]);
      EXPECT_EQ(B.ShellZ(s), Mol.C[a - 1][2]);
      f += shlfun(B.ShellT(s), purd, purf);
      f6 += shlfun(B.ShellT(s), 1, 1);
      p += B.ShellN(s);
    }
  }
}

TEST_F(BasisSet, SharedExponentShellBecomesAnSAndAPShell) {
  h2o();
  int purd, purf, nbas;
  basisset("6-31G", -1, -1, purd, purf, nbas);
  // O in 6-31G: S(6), SP(3), SP(1).  The first SP shell of the file:
  //   15.5396160 -0.1107775 0.0708743 / 3.5999336 -0.1480263 0.3397528 / 1.0137618 1.1307670 0.7271586
  ASSERT_EQ(B.ShellT(2), 0);
  ASSERT_EQ(B.ShellT(3), 1);
  ASSERT_EQ(B.ShellN(2), 3);
  ASSERT_EQ(B.ShellN(3), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(B.EXX(B.ShellA(2) + k), B.EXX(B.ShellA(3) + k));
  EXPECT_DOUBLE_EQ(B.EXX(B.ShellA(2)), 15.5396160);
  // The coefficients are those of the file up to the normalisation of the
  // contraction: their ratios are kept.
  EXPECT_NEAR(B.CC(B.ShellA(2) + 2) / B.CC(B.ShellA(2)), 1.1307670 / -0.1107775, 1e-12);
  EXPECT_NEAR(B.CC(B.ShellA(3) + 2) / B.CC(B.ShellA(3)), 0.7271586 / 0.0708743, 1e-12);
  // CN is CC times the x^l normalisation of the primitive.
  const double a = B.EXX(B.ShellA(3)), pi = std::acos(-1.0);
  EXPECT_NEAR(B.CN(B.ShellA(3)), B.CC(B.ShellA(3)) * std::pow(2 * a / pi, 0.75) * std::sqrt(4 * a), 1e-12);
}

TEST_F(BasisSet, ErrorsNameWhatIsWrong) {
  int purd, purf, nbas;
  h2o();
  std::string m = errmsg([&] { basisset("6-311+G**", -1, -1, purd, purf, nbas); });
  EXPECT_NE(m.find("6-311+G**"), std::string::npos) << m;
  EXPECT_NE(m.find("not known"), std::string::npos) << m;
  EXPECT_NE(m.find("STO-3G, 3-21G, 6-31G, 6-31G*, 6-31G**, cc-pVDZ, 6-31+G*, 6-311G**, cc-pVTZ, aug-cc-pVDZ, def2-SVP, "
                   "def2-TZVP."),
            std::string::npos)
      << m;


  // Xenon has no cc-pVDZ functions in the shipped set.
  h2o();
  Mol.IAn[1] = 54;
  m = errmsg([&] { basisset("cc-pVDZ", -1, -1, purd, purf, nbas); });
  EXPECT_NE(m.find("element Xe"), std::string::npos) << m;
  EXPECT_NE(m.find("atom 2"), std::string::npos) << m;
  EXPECT_NE(m.find("cc-pVDZ"), std::string::npos) << m;

  h2o();
  Mol.IAn[2] = 0;
  m = errmsg([&] { basisset("STO-3G", -1, -1, purd, purf, nbas); });
  EXPECT_NE(m.find("atomic number 0 (atom 3)"), std::string::npos) << m;
}

// The transition metals of cc-pVTZ carry a g shell: 9 pure functions, or
// 15 Cartesian components when the f shells are Cartesian (the g shells
// follow the f shells' choice); the rest of the shell words as for any
// shell.
TEST_F(BasisSet, GShellsOfTheTransitionMetals) {
  struct {
    int ovrd, ovrf;
    int nbasis;
  } cases[] = {{-1, -1, 68}, {1, 0, 72}, {0, 1, 80}, {1, 1, 84}};  // Zn [7s6p4d2f1g]
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ovrd) + " " + std::to_string(c.ovrf));
    std::memset(&Mol, 0, sizeof Mol);
    Mol.NAtoms = 1;
    Mol.IAn[0] = 30;
    int purd, purf, nbas;
    basisset("cc-pVTZ", c.ovrd, c.ovrf, purd, purf, nbas);
    EXPECT_EQ(nbas, c.nbasis);
    EXPECT_EQ(getnb6(), 7 + 18 + 24 + 20 + 15);
    EXPECT_EQ(B.MaxTyp, 4);
    const int s = B.NShell;
    ASSERT_EQ(B.ShellT(s), 4);
    EXPECT_EQ(shlfun(4, purd, purf), purf == 0 ? 9 : 15);
    EXPECT_EQ(B.AOS(s) + shlfun(4, purd, purf) - 1, nbas);
    // CN(p) carries the x^4 normalisation: (2a/pi)^(3/4) (4a)^2 / sqrt(7!!).
    const int p = B.ShellA(s);
    const double a = B.EXX(p), pi = std::acos(-1.0);
    EXPECT_NEAR(B.CN(p), B.CC(p) * std::pow(2 * a / pi, 0.75) * 16 * a * a / std::sqrt(105.0), 1e-12 * std::abs(B.CN(p)));
  }
  // The elements of the set include those with g shells.
  const GbsSum g = gbssum(*bassetc(9));
  for (int z : {21, 26, 30}) EXPECT_NE(std::find(g.elem.begin(), g.elem.end(), z), g.elem.end()) << z;
}

// The def2 sets carry the core potentials of Rb to Rn after their basis
// blocks: iodine's, as its block in def2-svp.gbs gives it (local f term
// first, then s, p, d), comes back for the iodine atom of HI; the elements
// of the sets run to Rn without the lanthanides after La.
TEST_F(BasisSet, CorePotentialsOfTheDef2Sets) {
  for (const char* name : {"def2-SVP", "def2-TZVP"}) {
    SCOPED_TRACE(name);
    std::memset(&Mol, 0, sizeof Mol);
    Mol.NAtoms = 2;
    Mol.IAn[0] = 1, Mol.IAn[1] = 53;
    Mol.C[1][2] = 3.0368;
    int purd, purf, nbas;
    std::vector<AtmEcp> u;
    basisset(name, -1, -1, purd, purf, nbas, &u);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].Atom, 2);
    EXPECT_EQ(u[0].NCore, 28);
    EXPECT_EQ(u[0].LMax, 3);
    ASSERT_EQ(u[0].T.size(), 4u + 7u + 8u + 10u);
    const struct {
      int k, l;
      double a, d;
    } terms[] = {{0, 3, 19.45860900, -21.84204000}, {3, 3, 4.88431500, -0.32080400}, {4, 0, 40.01583500, 49.99429300},
                 {11, 1, 15.35546600, 67.44284100}, {19, 2, 15.06890800, 35.43952900}, {28, 2, 4.88431500, 0.32080400}};
    for (const auto& t : terms) {
      EXPECT_EQ(u[0].T[t.k].L, t.l) << t.k;
      EXPECT_EQ(u[0].T[t.k].N, 2) << t.k;
      EXPECT_DOUBLE_EQ(u[0].T[t.k].A, t.a) << t.k;
      EXPECT_DOUBLE_EQ(u[0].T[t.k].D, t.d) << t.k;
    }
    // A caller that takes no core potential gets none.
    EXPECT_NE(errmsg([&] { basisset(name, -1, -1, purd, purf, nbas); }).find("element I (atom 2) a core potential"),
              std::string::npos);
    std::vector<int> want;
    for (int z = 1; z <= 86; ++z)
      if (z <= 57 || z >= 72) want.push_back(z);
    EXPECT_EQ(gbssum(*bassetn(name)).elem, want);
  }
}

// A set made for core potentials from Rb on without the potential of a
// heavy element refuses the element, by name; the sets for all electrons
// (3-21G up to Xe) need none.  Damaged potentials name their line.
TEST_F(BasisSet, CorePotentialsMissingOrDamaged) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("mrv-ecp-" + std::to_string(getpid()));
  fs::create_directories(dir);
  setenv("MORVA_BASDIR", dir.c_str(), 1);
  auto hx = [](int z) {
    std::memset(&Mol, 0, sizeof Mol);
    Mol.NAtoms = 2;
    Mol.IAn[0] = 1, Mol.IAn[1] = z;
    Mol.C[1][2] = 3.0;
  };
  const std::string funcs = "spherical\n****\nH 0\nS 1 1.00\n 1.0 1.0\n****\nI 0\nS 1 1.00\n 0.5 1.0\n****\n";
  const std::string ecp = "I 0\nI-ECP 1 28\np-ul potential\n 1\n2 1.0 -2.0\ns-ul potential\n 1\n2 3.0 4.0\n";
  int purd, purf, nbas;
  std::vector<AtmEcp> u;
  hx(53);
  std::ofstream(dir / "def2-svp.gbs") << funcs;
  EXPECT_EQ(errmsg([&] { basisset("def2-SVP", -1, -1, purd, purf, nbas, &u); }),
            "Basis set def2-SVP has no core potential for element I (atom 2), and its functions from Rb on are made "
            "for one.");
  EXPECT_TRUE(gbssum(*bassetn("def2-SVP")).elem == std::vector<int>{1});
  std::ofstream(dir / "3-21g.gbs") << "cartesian\n" + funcs.substr(10);
  basisset("3-21G", -1, -1, purd, purf, nbas, &u);
  EXPECT_TRUE(u.empty());
  // The potential read back as written, after the last basis block.
  std::ofstream(dir / "def2-svp.gbs") << funcs + ecp;
  basisset("def2-SVP", -1, -1, purd, purf, nbas, &u);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0].LMax, 1);
  ASSERT_EQ(u[0].T.size(), 2u);
  EXPECT_EQ(u[0].T[0].L, 1);
  EXPECT_EQ(u[0].T[1].L, 0);
  EXPECT_DOUBLE_EQ(u[0].T[1].D, 4.0);
  struct {
    const char* text;
    const char* what;
  } bad[] = {
      {"I 0\nXE-ECP 1 28\n", "line 12: core potential of another element"},
      {"I 0\nI-ECP 1\n", "core potential header expected"},
      {"I 0\nI-ECP 7 28\n", "core potential header expected"},
      {"I 0\nI-ECP 1 53\n", "core potential header expected"},
      {"I 0\nI-ECP 1 28\np-ul potential\n", "file ends inside a core potential"},
      {"I 0\nI-ECP 1 28\np-ul potential\n 1\n2 1.0\n", "line 15: power of r, exponent and coefficient expected"},
      {"I 0\nI-ECP 1 28\np-ul potential\n 1\n2 -1.0 2.0\n", "exponent not positive"},
      {"I 0\nI-ECP 1 28\np-ul potential\n x\n", "number of terms expected"},
      {"I 0\nI-ECP 1 28\np-ul potential\n 1\n2 1.0 2.0\ns-ul potential\n 1\n2 1.0 2.0\nI 0\nI-ECP 1 28\n",
       "second core potential"},
  };
  for (const auto& b : bad) {
    std::ofstream(dir / "def2-svp.gbs") << funcs + b.text;
    const std::string m = errmsg([&] { basisset("def2-SVP", -1, -1, purd, purf, nbas, &u); });
    EXPECT_NE(m.find(b.what), std::string::npos) << b.text << "\n" << m;
  }
  fs::remove_all(dir);
}

TEST_F(BasisSet, MissingOrDamagedFilesEndTheLink) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("mrv-gbs-" + std::to_string(getpid()));
  fs::create_directories(dir);
  setenv("MORVA_BASDIR", dir.c_str(), 1);
  int purd, purf, nbas;
  h2o();
  std::string m = errmsg([&] { basisset("STO-3G", -1, -1, purd, purf, nbas); });
  EXPECT_NE(m.find("Cannot open basis set file"), std::string::npos) << m;
  EXPECT_NE(m.find("sto-3g.gbs: No such file or directory."), std::string::npos) << m;
  // The file is there but no descriptor is left: the message gives the
  // system's reason, not a missing file.
  std::ofstream(dir / "sto-3g.gbs") << "cartesian\n****\n";
  {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fds;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) fds.push_back(fd);
    m = errmsg([&] { basisset("STO-3G", -1, -1, purd, purf, nbas); });
    for (int fd : fds) ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
  }
  EXPECT_NE(m.find("sto-3g.gbs: Too many open files."), std::string::npos) << m;
  fs::remove(dir / "sto-3g.gbs");

  struct {
    const char* text;
    const char* what;
  } bad[] = {
      {"cartesian\n****\nO 0\nS 2 1.00\n 1.0 0.5\n", "ends inside a shell"},
      {"cartesian\n****\nO 0\nS 1 1.00\n 1.0 abc\n****\n", "line 5"},
      {"cartesian\n****\nO 0\nQ 1 1.00\n 1.0 1.0\n****\n", "shell line expected"},
      {"cartesian\n****\nQq 0\n", "unknown element"},
      {"polar\n", "cartesian or spherical"},
      {"cartesian\n****\nO 0\nS 1 1.00\n -1.0 1.0\n****\n", "exponent not positive"},
      {"cartesian\n****\nO 0\nH 1 1.00\n 1.0 1.0\n****\n", "shells of type h or higher for O"},
  };
  for (const auto& b : bad) {
    std::ofstream(dir / "sto-3g.gbs") << b.text;
    m = errmsg([&] { basisset("STO-3G", -1, -1, purd, purf, nbas); });
    EXPECT_NE(m.find(b.what), std::string::npos) << m;
  }
  // D exponents and an sp shell read as the layout allows.
  std::ofstream(dir / "sto-3g.gbs") << "spherical\n****\nH 0\nSP 1 1.00\n 0.5D+00 1.0D0 1.0E0\n****\nO 0\n"
                                       "D 1 1.00\n 1.0 1.0\n****\n";
  h2o();
  basisset("STO-3G", -1, -1, purd, purf, nbas);
  EXPECT_EQ(purd, 0);
  EXPECT_EQ(nbas, 5 + 4 + 4);
  EXPECT_DOUBLE_EQ(B.EXX(B.ShellA(2)), 0.5);
  fs::remove_all(dir);
}

TEST(BasisDir, DefaultsToDataBesideTheBuildTree) {
  unsetenv("MORVA_BASDIR");
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string exe(buf, n);
  EXPECT_EQ(gbsdir(), exe.substr(0, exe.rfind('/')) + "/../../data/basis");
  setenv("MORVA_BASDIR", "/some/where/", 1);
  EXPECT_EQ(gbsdir(), "/some/where");
  unsetenv("MORVA_BASDIR");
}

}  // namespace
}  // namespace mrv
