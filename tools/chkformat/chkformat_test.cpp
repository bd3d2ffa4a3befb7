#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "sys/stop.h"
#include "testing/runprog.h"
#include "util/formats/fchkpn.h"
#include "util/formats/sequnit.h"
#include "util/rwf/rwfile.h"

namespace mrv {

using namespace mrv::testrun;

namespace {

// Water cation, H2O+ (charge 1, doublet), geometry in bohr.
const double WaterC[3][3] = {{0.0, 0.0, 0.2216649}, {0.0, 1.4309006, -0.8866596}, {0.0, -1.4309006, -0.8866596}};
constexpr int NBas = 7;

// What a job leaves on its checkpoint file; each part is written only when
// asked for.
struct Chk {
  bool mol = true, title = true, scf = true, open = false, derivs = false;
  long molwords = MolWords;
  long coefwords = NBas * NBas;
  int nbasis = NBas;  // the basis counts of the molecule record (997)

  static std::vector<double> ramp(long n, double a, double b) {
    std::vector<double> v(n);
    for (long i = 0; i < n; ++i) v[i] = a + b * i;
    return v;
  }

  void put(int rec, const void* buf, long n) const { xwrite(filnum(rec, UnitChk), buf, n); }

  void write(const std::filesystem::path& p) const {
    jobopen(UnitChk, p.c_str(), JobOpen::New);
    if (mol) {
      auto m = std::make_unique<MolRec>();
      std::memset(m.get(), 0, sizeof(MolRec));
      m->NAtoms = 3;
      m->ICharg = 1;
      m->Multip = 2;
      m->NAE = 5;
      m->NBE = 4;
      m->NE = 9;
      m->NBasis = nbasis;
      m->NBsUse = nbasis;
      int z[3] = {8, 1, 1};
      for (int a = 0; a < 3; ++a) {
        m->IAn[a] = z[a];
        m->AtmChg[a] = z[a];
        for (int x = 0; x < 3; ++x) m->C[a][x] = WaterC[a][x];
      }
      put(IRwMol, m.get(), molwords);
    }
    if (title) {
      std::vector<char> label(22050 * 8, ' ');
      std::string t = "Water cation doublet";
      std::copy(t.begin(), t.end(), label.begin() + 160000);
      put(IRwLbl, label.data(), 22050);
    }
    if (scf) {
      std::vector<double> e(47, 0.0);
      e[31] = -74.6591234567;  // word 32: SCF energy
      e[42] = -74.6591234567;  // word 43: energy of the structure
      e[43] = 0.7538;          // word 44: <S**2>
      put(IRwEn, e.data(), 47);
      auto orbe = ramp(2 * NBas, -20.5, 1.25);
      if (!open) std::copy(orbe.begin(), orbe.begin() + NBas, orbe.begin() + NBas);
      put(IRwEig, orbe.data(), 2 * NBas);
      auto ca = ramp(coefwords, -1.0, 0.03125);
      auto cb = open ? ramp(coefwords, 1.0, -0.0625) : ca;
      put(IRwCA, ca.data(), coefwords);
      put(IRwCB, cb.data(), coefwords);
      put(IRwPT, ramp(NBas * (NBas + 1) / 2, 2.0, -0.125).data(), NBas * (NBas + 1) / 2);
      std::vector<double> spin(NBas * (NBas + 1) / 2, 0.0);
      if (open) spin[3] = 0.875;
      put(IRwPS, spin.data(), static_cast<long>(spin.size()));
    }
    if (derivs) {
      put(IRwFrc, ramp(9, -0.01, 0.0025).data(), 9);
      put(IRwFC, ramp(45, 0.5, -0.015625).data(), 45);
    }
    jobclose(UnitChk, false);
  }
};

struct Section {
  char kind = ' ';
  long n = -1;  // -1 for a single value
  std::vector<double> v;
};

// The sections of a formatted checkpoint file by name (after its two first lines).
std::map<std::string, Section> sections(const std::string& text) {
  std::map<std::string, Section> s;
  std::istringstream is(text);
  std::string line;
  std::getline(is, line);
  std::getline(is, line);
  while (std::getline(is, line)) {
    std::string name = line.substr(0, 40);
    name.erase(name.find_last_not_of(' ') + 1);
    Section& sec = s[name];
    sec.kind = line.at(43);
    if (line.substr(47, 2) == "N=") {
      sec.n = std::stol(line.substr(49));
      while (static_cast<long>(sec.v.size()) < sec.n && std::getline(is, line)) {
        std::istringstream ls(line);
        for (double x; ls >> x;) sec.v.push_back(x);
      }
    } else {
      sec.v.push_back(std::stod(line.substr(49)));
    }
  }
  return s;
}

ProgResult chkformat(const TempDir& d, const std::vector<std::string>& args) {
  return runprog(binprog("chkformat"), args, "", d.path());
}

bool have_obabel() { return std::system("obabel -V >/dev/null 2>&1") == 0; }

}  // namespace

TEST(Chkformat, CommandLines) {
  TempDir d;
  Chk{.scf = false}.write(d / "x.chk");
  struct Case {
    std::vector<std::string> args;
    std::string chk, fmt;
  } cases[] = {
      {{"-c", "x.chk", "y"}, "x.chk", "y.fchk"},  {{"x.chk"}, "x.chk", "x.fchk"},
      {{"-C", "x.chk"}, "x.chk", "x.fchk"},       {{"x"}, "x.chk", "x.fchk"},
      {{"x.chk", "out.txt"}, "x.chk", "out.txt"},
  };
  for (auto& c : cases) {
    auto r = chkformat(d, c.args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(r.out.starts_with(" Read checkpoint file " + c.chk + "\n Write formatted file " + c.fmt + "\n"))
        << r.out;
    EXPECT_TRUE(std::filesystem::exists(d / c.fmt)) << c.fmt;
  }
  // "-cx" is no switch: it names the checkpoint file.
  auto r = chkformat(d, {"-cx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Unable to open job file -cx.chk"), std::string::npos) << r.out;

  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-c"}, {"a", "b", "c"}}) {
    r = chkformat(d, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, " Usage: chkformat [-c] checkpoint-file [formatted-file]\n");
  }
}

TEST(Chkformat, LayoutOfTheFormattedFile) {
  TempDir d;
  Chk{.derivs = true}.write(d / "w.chk");
  auto r = chkformat(d, {"w.chk"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::string text = slurp(d / "w.fchk");
  auto l = lines(text);
  ASSERT_GE(l.size(), 12u);
  EXPECT_EQ(l[0], "Water cation doublet");
  EXPECT_EQ(l[1], std::string(70, ' '));
  EXPECT_EQ(l[2], "Number of atoms                            I                3");
  EXPECT_EQ(l[3], "Charge                                     I                1");
  EXPECT_EQ(l[4], "Multiplicity                               I                2");
  EXPECT_EQ(l[10], "Atomic numbers                             I   N=           3");
  EXPECT_EQ(l[11], "           8           1           1");
  EXPECT_EQ(l[14], "Current cartesian coordinates              R   N=           9");
  EXPECT_EQ(l[15], "  0.00000000E+00  0.00000000E+00  2.21664900E-01  0.00000000E+00  1.43090060E+00");
  EXPECT_NE(text.find("\nSCF Energy                                 R     -7.465912345670000E+01\n"),
            std::string::npos);

  auto s = sections(text);
  EXPECT_EQ(s["Number of electrons"].v, std::vector<double>{9});
  EXPECT_EQ(s["Number of alpha electrons"].v, std::vector<double>{5});
  EXPECT_EQ(s["Number of beta electrons"].v, std::vector<double>{4});
  EXPECT_EQ(s["Number of basis functions"].v, std::vector<double>{NBas});
  EXPECT_EQ(s["Nuclear charges"].v, (std::vector<double>{8, 1, 1}));
  ASSERT_EQ(s["Current cartesian coordinates"].v.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(s["Current cartesian coordinates"].v[i], WaterC[i / 3][i % 3]);
  EXPECT_EQ(s["Total Energy"].v, std::vector<double>{-74.6591234567});
  EXPECT_EQ(s["Alpha Orbital Energies"].v, Chk::ramp(NBas, -20.5, 1.25));
  EXPECT_EQ(s["Alpha MO coefficients"].v, Chk::ramp(NBas * NBas, -1.0, 0.03125));
  EXPECT_EQ(s["Total SCF Density"].v, Chk::ramp(28, 2.0, -0.125));
  auto grad = Chk::ramp(9, -0.01, 0.0025);
  ASSERT_EQ(s["Cartesian Gradient"].v.size(), grad.size());
  for (std::size_t i = 0; i < grad.size(); ++i) EXPECT_NEAR(s["Cartesian Gradient"].v[i], grad[i], 1e-17);
  EXPECT_EQ(s["Cartesian Force Constants"].v, Chk::ramp(45, 0.5, -0.015625));
  // A restricted wavefunction: beta orbitals and a zero spin density are not repeated.
  EXPECT_EQ(s.count("Beta Orbital Energies"), 0u);
  EXPECT_EQ(s.count("Beta MO coefficients"), 0u);
  EXPECT_EQ(s.count("Spin SCF Density"), 0u);
}

TEST(Chkformat, OpenShellAndAbsentSections) {
  TempDir d;
  Chk{.open = true}.write(d / "u.chk");
  auto r = chkformat(d, {"u.chk"});
  ASSERT_EQ(r.status, 0) << r.out;
  auto s = sections(slurp(d / "u.fchk"));
  EXPECT_EQ(s["Beta Orbital Energies"].v, Chk::ramp(NBas, -20.5 + 1.25 * NBas, 1.25));
  EXPECT_EQ(s["Beta MO coefficients"].v, Chk::ramp(NBas * NBas, 1.0, -0.0625));
  EXPECT_EQ(s["Spin SCF Density"].v.at(3), 0.875);

  // The molecule alone: no SCF sections, a remark, success.
  Chk{.title = false, .scf = false}.write(d / "m.chk");
  r = chkformat(d, {"m.chk"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" The checkpoint file holds no SCF results.\n"), std::string::npos) << r.out;
  std::string text = slurp(d / "m.fchk");
  EXPECT_EQ(lines(text)[0], "");
  s = sections(text);
  EXPECT_EQ(s.size(), 11u);
  EXPECT_EQ(s.count("SCF Energy"), 0u);
  EXPECT_EQ(s.count("Alpha MO coefficients"), 0u);
}

// The molecule stored again after the SCF: link 101 of a later job that
// stopped before the basis step (NBasis 0), or a molecule of another size,
// beside the SCF records of the earlier job.  The orbitals, densities and
// energies of that job are left out with a remark; the molecule is written.
TEST(Chkformat, SCFResultsOfAnotherMoleculeAreLeftOut) {
  TempDir d;
  for (int nb : {0, 5}) {
    SCOPED_TRACE(nb);
    Chk{.open = true, .nbasis = nb}.write(d / "later.chk");
    auto r = chkformat(d, {"later.chk"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(
        r.out.find(" The SCF results of the checkpoint file (orbitals over 7 basis functions, 7 in use) do not"
                   " belong to its molecule (" +
                   std::to_string(nb) + " basis functions, " + std::to_string(nb) + " in use): they are left out.\n"),
        std::string::npos)
        << r.out;
    auto s = sections(slurp(d / "later.fchk"));
    for (const char* name : {"SCF Energy", "S**2", "Total Energy", "Alpha Orbital Energies", "Beta Orbital Energies",
                             "Alpha MO coefficients", "Beta MO coefficients", "Total SCF Density", "Spin SCF Density"})
      EXPECT_EQ(s.count(name), 0u) << name;
    EXPECT_EQ(s["Multiplicity"].v, std::vector<double>{2});
    EXPECT_EQ(s["Current cartesian coordinates"].v.size(), 9u);
    EXPECT_EQ(s.count("Number of basis functions"), nb > 0 ? 1u : 0u);
  }
}

TEST(Chkformat, BadCheckpointFilesLeaveNoFormattedFile) {
  TempDir d;
  struct Case {
    const char* what;
    Chk chk;
    std::string message;
  } cases[] = {
      {"no molecule", Chk{.mol = false}, "holds no molecule"},
      {"a short molecule record", Chk{.molwords = 1000},
       "record " + std::to_string(IRwMol) + " (/Mol/) holds 1000 words"},
      {"orbitals of the wrong size", Chk{.coefwords = 20},
       "record " + std::to_string(IRwCA) + " (alpha orbitals) holds 20 words"},
      {"orbitals that fit no number of functions", Chk{.coefwords = 50}, "do not fit together"},
  };
  for (auto& c : cases) {
    c.chk.write(d / "bad.chk");
    auto r = chkformat(d, {"bad.chk"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << ": " << r.out;
    EXPECT_FALSE(std::filesystem::exists(d / "bad.fchk")) << c.what;
  }
  spill(d / "text.chk", "not a job file\n");
  auto r = chkformat(d, {"text.chk"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(std::filesystem::exists(d / "text.fchk"));

  // The formatted file named as the checkpoint: refused, the checkpoint kept.
  Chk{}.write(d / "keep.chk");
  std::string before = slurp(d / "keep.chk");
  r = chkformat(d, {"keep.chk", "./keep.chk"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("is the checkpoint file"), std::string::npos) << r.out;
  EXPECT_EQ(slurp(d / "keep.chk"), before);
}

// Open Babel reads the atoms, their coordinates, the charge and the
// multiplicity of the formatted file.
TEST(Chkformat, OpenBabelReadsTheFormattedFile) {
  if (!have_obabel()) GTEST_SKIP() << "obabel (Debian package openbabel) is not installed";
  TempDir d;
  Chk{}.write(d / "w.chk");
  ASSERT_EQ(chkformat(d, {"w.chk"}).status, 0);
  std::string cmd =
      "cd '" + d.path().string() + "' && LD_PRELOAD='" + OBCHARGE_LIB + "' obabel w.fchk -oxyz -O w.xyz 2> ob.err";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(d / "ob.err");
  std::string err = slurp(d / "ob.err");
  EXPECT_NE(err.find("obcharge: charge 1\n"), std::string::npos) << err;
  EXPECT_NE(err.find("obcharge: multiplicity 2\n"), std::string::npos) << err;
  auto xyz = lines(slurp(d / "w.xyz"));
  ASSERT_EQ(xyz.size(), 5u);
  EXPECT_EQ(xyz[0], "3");
  EXPECT_EQ(xyz[1], "Water cation doublet");
  const char* el[3] = {"O", "H", "H"};
  for (int a = 0; a < 3; ++a) {
    std::istringstream is(xyz[2 + a]);
    std::string e;
    double c[3];
    is >> e >> c[0] >> c[1] >> c[2];
    EXPECT_EQ(e, el[a]);
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(c[x], WaterC[a][x] * 0.529177210903, 2e-5) << a << " " << x;
  }
}

// Damaged checkpoint files: a good one with words of its records (counts
// first), their lengths, or bytes of the header and directory of the job
// file changed at random (a fixed seed).  The converter takes each in this
// process and either writes the formatted file or ends with a message; none
// may take the process down.  A few go through the program as well.
TEST(Chkformat, DamagedCheckpointFilesEndWithAMessage) {
  TempDir d;
  const std::filesystem::path bad = d / "bad.chk", out = d / "bad.fchk";
  Chk{.open = true, .derivs = true}.write(bad);
  const std::string image = slurp(bad);
  const int recs[] = {IRwMol, IRwMol, IRwLbl, IRwEn, IRwEig, IRwCA, IRwCB, IRwPT, IRwPS, IRwFrc, IRwFC};
  const std::int64_t odd[] = {0, -1, 1, 3, 7, 20001, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN, 0x7ff8000000000000};
  std::mt19937_64 g(8);
  std::vector<real8> work(100000);
  int ended = 0, runs = 300;
  for (int run = 0; run < runs; ++run) {
    spill(bad, image);
    if (run % 3 == 0) {  // bytes of the header or the directory (the first two pages)
      std::string img = image;
      for (int k = 0; k <= run % 4; ++k) img[g() % 8192] = static_cast<char>(g());
      spill(bad, img);
    } else {
      jobopen(UnitChk, bad.c_str(), JobOpen::Old);
      const int f = filnum(recs[g() % std::size(recs)], UnitChk);
      const wlen len = itqry(f), at = g() % 2 ? g() % 8 : g() % len;  // counts stand first
      const std::int64_t v = odd[g() % std::size(odd)];
      if (g() % 4 == 0)
        conddf(f, g() % 2 ? len / 2 : len + 1);
      else
        fileio(1, -f, 1, const_cast<std::int64_t*>(&v), std::min(at, len - 1));
      jobclose(UnitChk, false);
    }
    testing::internal::CaptureStdout();
    bool end = false;
    try {
      jobopen(UnitChk, bad.c_str(), JobOpen::Old);
      seqopn(27, out.string(), true, SeqStatus::New);
      fchkpn(6, UnitChk, 27, false, work.data(), wlen(work.size()));
    } catch (const ErrorEnd&) {
      end = true;
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(!end || !said.empty()) << "an end without a message, run " << run;
    ended += end;
    seqcls(27);
    jobcloseall();
    if (run % 50 == 1) {  // the program on the same file: a message and status 1, or a formatted file
      const ProgResult r = chkformat(d, {"bad.chk"});
      EXPECT_TRUE(r.status == 0 || (r.status == 1 && !r.out.empty())) << r.status << r.out << r.err;
    }
  }
  EXPECT_GT(ended, 0);
  EXPECT_LT(ended, runs);
}

}  // namespace mrv
