#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "morvane/records.h"
#include "sys/stop.h"
#include "testing/runprog.h"
#include "util/formats/fchkpn.h"
#include "util/formats/sequnit.h"
#include "util/rwf/rwfile.h"
#include "util/scf/densto.h"

namespace mrv {

using namespace mrv::testrun;

namespace {

// Water cation, H2O+ (charge 1, doublet), geometry in bohr.
const double WaterC[3][3] = {{0.0, 0.0, 0.2216649}, {0.0, 1.4309006, -0.8866596}, {0.0, -1.4309006, -0.8866596}};
constexpr int NBas = 7;

// A shell of a basis set: type (0 s ... 4 g), atom (from 1), its functions
// (pure or Cartesian), exponents and coefficients.
struct Shl {
  int type, atom, nfun;
  std::vector<double> exps, coefs;
};

// Water's STO-3G shells: O 1s, the 2sp pair (an s and a p shell with the
// same exponents), H 1s on each hydrogen.  7 functions.
const std::vector<Shl> StoWater = {
    {0, 1, 1, {130.70932, 23.808861, 6.4436083}, {0.15432897, 0.53532814, 0.44463454}},
    {0, 1, 1, {5.0331513, 1.1695961, 0.380389}, {-0.09996723, 0.39951283, 0.70011547}},
    {1, 1, 3, {5.0331513, 1.1695961, 0.380389}, {0.15591627, 0.60768372, 0.39195739}},
    {0, 2, 1, {3.42525091, 0.62391373, 0.1688554}, {0.15432897, 0.53532814, 0.44463454}},
    {0, 3, 1, {3.42525091, 0.62391373, 0.1688554}, {0.15432897, 0.53532814, 0.44463454}},
};

// What a job leaves on its checkpoint file; each part is written only when
// asked for.
struct Chk {
  bool mol = true, title = true, scf = true, open = false, derivs = false;
  // Link 901's results: the MP2 energy in 501 (words 33 and 43) and its
  // density, density 8 of the directory 603, of mp2len words (0: the
  // molecule's, NTT for one set of orbitals and 2 NTT for two).
  bool mp2 = false;
  long mp2len = 0;
  // Words of the energy record (501, from 0) set after the others, as the
  // links that write it leave them.
  std::vector<std::pair<int, double>> en = {};
  long molwords = MolWords;
  long coefwords = NBas * NBas;
  int nbasis = NBas;  // the basis counts of the molecule record (997)
  int nbf = NBas;     // the functions of the SCF records
  std::vector<Shl> shells = StoWater;  // the basis set (506; none when empty)
  double away = 0.0;  // moves the last shell off its atom along x
  // 637: line 2 of the file, 72 characters (empty: RHF, or UHF for an
  // open shell, in STO-3G).
  std::string head = "";

  static std::string line2(const char* type, const char* method, const char* basis) {
    char b[80];
    std::snprintf(b, sizeof b, "%-10s%-30s%-30s", type, method, basis);
    return b;
  }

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
      if (mp2) e[32] = e[42] = -74.8123456789;  // words 33 and 43: EUMP2
      for (const auto& [w, v] : en) e[w] = v;
      put(IRwEn, e.data(), 47);
      if (mp2) {
        const long ntt = nbf * (nbf + 1) / 2, l = mp2len > 0 ? mp2len : (open ? 2 : 1) * ntt;
        auto p = ramp(l, 0.5, 0.01);
        for (long k = ntt; k < l; ++k) p[k] = 0.25 - 0.005 * (k - ntt);
        densto(6, filnum(IRwGDn, UnitChk), 8, -1, l, p.data(), nullptr, 0);
      }
      auto orbe = ramp(2 * nbf, -20.5, 1.25);
      if (!open) std::copy(orbe.begin(), orbe.begin() + nbf, orbe.begin() + nbf);
      put(IRwEig, orbe.data(), 2 * nbf);
      auto ca = ramp(coefwords, -1.0, 0.03125);
      auto cb = open ? ramp(coefwords, 1.0, -0.0625) : ca;
      put(IRwCA, ca.data(), coefwords);
      put(IRwCB, cb.data(), coefwords);
      put(IRwPT, ramp(nbf * (nbf + 1) / 2, 2.0, -0.125).data(), nbf * (nbf + 1) / 2);
      std::vector<double> spin(nbf * (nbf + 1) / 2, 0.0);
      if (open) spin[3] = 0.875;
      put(IRwPS, spin.data(), static_cast<long>(spin.size()));
      if (!shells.empty()) {
        auto b = std::make_unique<BRec>();
        std::memset(b.get(), 0, sizeof(BRec));
        int p = 1, f = 1;
        for (const Shl& h : shells) {
          const int s = ++b->NShell;
          b->ShellT(s) = h.type;
          b->JAn(s) = h.atom;
          b->ShellA(s) = p;
          b->ShellN(s) = static_cast<int>(h.exps.size());
          b->AOS(s) = f;
          const double* at = WaterC[h.atom >= 1 && h.atom <= 3 ? h.atom - 1 : 0];
          b->ShellX(s) = at[0] + (s == static_cast<int>(shells.size()) ? away : 0.0);
          b->ShellY(s) = at[1];
          b->ShellZ(s) = at[2];
          for (std::size_t k = 0; k < h.exps.size(); ++k, ++p) {
            b->EXX(p) = h.exps[k];
            b->CC(p) = h.coefs[k];
          }
          f += h.nfun;
          b->MaxTyp = std::max(b->MaxTyp, h.type);
        }
        put(IRwB, b.get(), BWords);
      }
      const std::string h = head.empty() ? line2("SP", open ? "UHF" : "RHF", "STO-3G") + "  " : head;
      put(IRwFHd, h.data(), static_cast<long>(h.size() / 8));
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

// Flips the bits Mask of byte Byte of record Rec of the checkpoint file P,
// as a damaged disk or a faulty copy would.
void flip(const std::filesystem::path& p, int rec, long byte, unsigned char mask) {
  jobopen(UnitChk, p.c_str(), JobOpen::Old);
  const int f = filnum(rec, UnitChk);
  unsigned char w[8];
  fileio(2, -f, 1, w, byte / 8);
  w[byte % 8] ^= mask;
  fileio(1, -f, 1, w, byte / 8);
  jobclose(UnitChk, false);
}

// The names in directory D.
std::vector<std::string> names(const std::filesystem::path& d) {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::directory_iterator(d)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// True when a file of the form Base.XXXXXX (a temporary file beside Base)
// is in directory D.
bool tmpleft(const std::filesystem::path& d, const std::string& base) {
  for (const std::string& n : names(d))
    if (n.size() == base.size() + 7 && n.starts_with(base + ".")) return true;
  return false;
}

// The state letter of process Pid (R running, S sleeping, ...).
char pstate(pid_t pid) {
  const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t rp = stat.rfind(')');
  return rp == std::string::npos || rp + 2 >= stat.size() ? '?' : stat[rp + 2];
}

// True when process Pid holds the file P open.
bool holds(pid_t pid, const std::filesystem::path& p) {
  std::error_code ec;
  const auto want = std::filesystem::canonical(p, ec);
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
    if (std::filesystem::read_symlink(e.path(), ec) == want) return true;
  return false;
}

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
  EXPECT_EQ(l[1], "SP        RHF                           STO-3G                        ");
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

// Link 901's energy and density: "Total Energy" the MP2 energy, "SCF
// Energy" the SCF's, and density 8 of 603 as "Total MP2 Density" (one
// set of orbitals: the total density; two: alpha and beta added).  A
// directory beside an energy record without an MP2 energy (an SCF run
// later with the same file sets word 33 to 0) is left out; a density of
// another length than the molecule's ends the program.
TEST(Chkformat, TheMP2EnergyAndDensity) {
  TempDir d;
  const long ntt = NBas * (NBas + 1) / 2;
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    Chk{.open = open, .mp2 = true}.write(d / "m.chk");
    ASSERT_EQ(chkformat(d, {"m.chk"}).status, 0);
    auto s = sections(slurp(d / "m.fchk"));
    EXPECT_EQ(s["SCF Energy"].v, std::vector<double>{-74.6591234567});
    EXPECT_EQ(s["Total Energy"].v, std::vector<double>{-74.8123456789});
    const auto& p = s["Total MP2 Density"].v;
    ASSERT_EQ(p.size(), std::size_t(ntt));
    for (long k = 0; k < ntt; ++k) EXPECT_NEAR(p[k], 0.5 + 0.01 * k + (open ? 0.25 - 0.005 * k : 0.0), 1e-12) << k;
  }
  // The same directory beside the energy record of a later SCF.
  {
    Chk c{.mp2 = true};
    c.write(d / "s.chk");
    std::vector<double> e(47, 0.0);
    e[31] = e[42] = -74.6591234567;
    jobopen(UnitChk, (d / "s.chk").c_str(), JobOpen::Old);
    c.put(IRwEn, e.data(), 47);
    jobclose(UnitChk, false);
    ASSERT_EQ(chkformat(d, {"s.chk"}).status, 0);
    auto s = sections(slurp(d / "s.fchk"));
    EXPECT_EQ(s.count("Total MP2 Density"), 0u);
    EXPECT_EQ(s["Total Energy"].v, std::vector<double>{-74.6591234567});
  }
  Chk{.mp2 = true, .mp2len = ntt + 1}.write(d / "bad.chk");
  auto r = chkformat(d, {"bad.chk"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Checkpoint record 603 (the MP2 density) holds a density of 29 words; the molecule needs 28, or "
                       "56 for two sets of orbitals."),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(std::filesystem::exists(d / "bad.fchk"));
}

// The energies of the energy record (501) by the link that wrote it last:
// the SCF (words 32 and 43, word 42 at 0), an excited state of link 914
// (words 25 and 43 the state's, 42 at 1, 47 at 0; with CIS-MP2 word 43 the
// corrected energy), MP2 (words 33 and 43, 42 its norm, 47 at 1), and the
// SCF after a state (word 25 left over, 42 at 0 again).  "CIS Energy" only
// for a state.
TEST(Chkformat, TheEnergiesOfTheLastLink) {
  TempDir d;
  const double scf = -74.6591234567, st = -74.3012345678, cm = -74.4012345678;
  const struct {
    const char* what;
    std::vector<std::pair<int, double>> en = {};
    double total, cis;  // cis 0: no section
  } cases[] = {
      {"SCF", {}, scf, 0},
      {"CIS", {{24, st}, {42, st}, {41, 1.0}, {46, 0.0}}, st, st},
      {"CIS-MP2", {{24, st}, {21, cm}, {42, cm}, {41, 1.0}, {46, 0.0}}, cm, st},
      {"MP2", {{32, cm}, {42, cm}, {41, 1.0}, {46, 1.0}}, cm, 0},
      {"SCF after a state", {{24, st}}, scf, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Chk{.en = c.en}.write(d / "e.chk");
    ASSERT_EQ(chkformat(d, {"e.chk"}).status, 0);
    auto s = sections(slurp(d / "e.fchk"));
    EXPECT_EQ(s["SCF Energy"].v, std::vector<double>{scf});
    EXPECT_EQ(s["Total Energy"].v, std::vector<double>{c.total});
    EXPECT_EQ(s.count("CIS Energy"), c.cis != 0 ? 1u : 0u);
    if (c.cis != 0) EXPECT_EQ(s["CIS Energy"].v, std::vector<double>{c.cis});
  }
}

// The energy record of an SCF that did not converge (word 46 at 1; a
// later link's copy keeps it): no formatted file, one message that names
// the SCF and its last energy, with no announcement of a file before it,
// status 1, and a formatted file of that name that was there before left
// as it was.  The same record beside a molecule
// stored again (its SCF results are left out) puts no result in the file:
// that file is made.
TEST(Chkformat, AnSCFThatDidNotConvergeIsNoResult) {
  TempDir d;
  const struct {
    const char* what;
    Chk chk;
    bool refused;
  } cases[] = {
      {"the SCF", Chk{.en = {{45, 1.0}}}, true},
      {"a state after it", Chk{.en = {{45, 1.0}, {24, -74.3}, {42, -74.3}, {41, 1.0}}}, true},
      {"an open shell", Chk{.open = true, .en = {{45, 1.0}}}, true},
      {"the molecule stored again", Chk{.en = {{45, 1.0}}, .nbasis = 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string msg = std::string(" The SCF of the checkpoint file did not converge (") +
                            (c.chk.open ? "UHF" : "RHF") +
                            ", the last cycle's energy -74.659123457): its energy and orbitals are no result, and "
                            "no formatted file is written.  A job that starts from them (Guess=Read) and "
                            "converges leaves a checkpoint file to format.\n";
    c.chk.write(d / "u.chk");
    spill(d / "u.fchk", "an earlier formatted file\n");
    const auto r = chkformat(d, {"u.chk"});
    EXPECT_EQ(r.status, c.refused ? 1 : 0) << r.out << r.err;
    if (c.refused) {
      EXPECT_EQ(r.out, " Read checkpoint file u.chk\n" + msg);
      EXPECT_EQ(slurp(d / "u.fchk"), "an earlier formatted file\n");
    } else {
      auto s = sections(slurp(d / "u.fchk"));
      EXPECT_EQ(s.count("SCF Energy"), 0u);
      EXPECT_EQ(s["Number of atoms"].v, std::vector<double>{3});
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 2);
  }
}

// A write that fails leaves no formatted file: past the file-size limit of
// the process (ulimit -f, in blocks of 1024 bytes: 1 or 4 of a file of
// some 6000 bytes; the limit holds for standard output too, a file here,
// which the few lines fit), as on a full device (a link to /dev/full,
// which stays).  One message, status 1, no signal; a file of that name that
// was there before stays as it was, and nothing else is left.
TEST(Chkformat, AFailedWriteLeavesNoFormattedFile) {
  TempDir d;
  Chk{.open = true, .derivs = true}.write(d / "w.chk");
  ASSERT_EQ(chkformat(d, {"w.chk", "whole.fchk"}).status, 0);
  ASSERT_GT(std::filesystem::file_size(d / "whole.fchk"), 5000u);
  std::filesystem::remove(d / "whole.fchk");
  const struct {
    const char* what;
    const char* limit;  // ulimit -f, or "" for none
    const char* before;  // the file of the name before: "" none, "->" a link to /dev/full
    const char* says;
  } cases[] = {
      {"one block", "1", "", "File too large"},
      {"four blocks", "4", "", "File too large"},
      {"four blocks over a file", "4", "an earlier formatted file\n", "File too large"},
      {"a full device", "", "->", "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path out = d / "w.fchk";
    if (std::string(c.before) == "->")
      std::filesystem::create_symlink("/dev/full", out);
    else if (*c.before)
      spill(out, c.before);
    const std::string sh = *c.limit ? std::string("ulimit -f ") + c.limit + "; exec \"$0\" \"$@\"" : "exec \"$0\" \"$@\"";
    const ProgResult r = runprog("/bin/sh", {"-c", sh, binprog("chkformat"), "w.chk"}, "", d.path());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(count(r.out, c.says), 1) << r.out;
    // The file is not announced: it was never made.
    EXPECT_TRUE(r.out.starts_with(" Read checkpoint file w.chk\n Error ")) << r.out;
    EXPECT_EQ(count(r.out, "\n"), 2) << r.out;
    if (std::string(c.before) == "->") {
      EXPECT_TRUE(std::filesystem::is_symlink(out));
      std::filesystem::remove(out);
    } else if (*c.before) {
      EXPECT_EQ(slurp(out), c.before);
      std::filesystem::remove(out);
    } else {
      EXPECT_FALSE(std::filesystem::exists(out));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 1);
  }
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
      {"a shell of no type", Chk{.shells = {{7, 1, 7, {1.0}, {1.0}}}},
       "basis set of the checkpoint file (file " + std::to_string(IRwB) + ") is damaged at shell 1"},
      {"a shell on no atom", Chk{.shells = {{0, 4, 7, {1.0}, {1.0}}}}, "is damaged at shell 1"},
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

// The checkpoint file is the tool's input, which it never writes: an empty
// file is refused as it is (not made a job file of 8192 bytes), and a file
// without write permission is read (as root too, who could write it) with
// its bytes and mode unchanged.
TEST(Chkformat, TheCheckpointFileIsNeverWritten) {
  namespace fs = std::filesystem;
  TempDir d;
  Chk{}.write(d / "good.chk");
  spill(d / "empty.chk", "");
  const struct {
    const char* name;
    fs::perms mode;
    int status;
    const char* says;
  } cases[] = {
      {"empty", fs::perms(0644), 1, " The job file empty.chk is empty: it holds nothing to read.\n"},
      {"empty", fs::perms(0444), 1, " The job file empty.chk is empty: it holds nothing to read.\n"},
      {"good", fs::perms(0444), 0, " Write formatted file good.fchk\n"},
      {"good", fs::perms(0644), 0, " Write formatted file good.fchk\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.mode)));
    const fs::path chk = d / (std::string(c.name) + ".chk"), fchk = d / (std::string(c.name) + ".fchk");
    fs::permissions(chk, c.mode);
    const std::string before = slurp(chk);
    const ProgResult r = chkformat(d, {std::string(c.name) + ".chk"});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(slurp(chk), before);
    EXPECT_EQ(fs::status(chk).permissions(), c.mode);
    EXPECT_EQ(fs::exists(fchk), c.status == 0);
    fs::remove(fchk);
  }
}

// A checkpoint file that a running job holds (its whole-job lock, an
// open-file-description lock that this test takes as link 1 does) is
// refused at once, naming the job's process: the job may be writing it.
// The lock of a link (a BSD lock on the file, which the link takes for as
// long as it has the file open) meets no lock of chkformat's, which takes
// none: the file is read, and a link that opens the file meanwhile is not
// kept from it, as the test's second lock shows.
TEST(Chkformat, ACheckpointOfARunningJobIsNotRead) {
  namespace fs = std::filesystem;
  TempDir d;
  Chk{}.write(d / "run.chk");
  const std::string before = slurp(d / "run.chk");
  {
    const int fd = ::open((d / "run.chk").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &l), 0);
    const ProgResult r = chkformat(d, {"run.chk"});
    ::close(fd);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out, " The job file run.chk is in use by a running job (process " + std::to_string(::getpid()) +
                         "), which may be writing it: it is not read until that job has ended.\n")
        << r.out;
    EXPECT_FALSE(fs::exists(d / "run.fchk"));
  }
  {
    const int fd = ::open((d / "run.chk").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as a link has it open
    const ProgResult r = chkformat(d, {"run.chk"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(d / "run.fchk"));
    ::close(fd);
  }
  EXPECT_EQ(slurp(d / "run.chk"), before);
}

// A formatted file named as a device: a character device is written as it
// is (no ".fchk" added, which made a regular file /dev/null.fchk), and any
// other name in the system's device directory is refused, so that no file
// is made there.  A file a faulty run made there is removed by the test.
TEST(Chkformat, ADeviceIsWrittenAsItIsAndNoFileIsMadeInDev) {
  namespace fs = std::filesystem;
  TempDir d;
  Chk{}.write(d / "dv.chk");
  const std::string none = "/dev/mrv-none-" + std::to_string(::getpid());
  const struct {
    std::string out;
    int status;
    std::string says;
    std::string unmade;  // a name in /dev that must not be made
  } cases[] = {
      {"/dev/null", 0, " Write formatted file /dev/null\n", "/dev/null.fchk"},
      {none, 1,
       " The formatted file " + none +
           ".fchk would be made in the system's device directory: name a device there, or a file elsewhere.\n",
       none + ".fchk"},
      {"/dev/../dev/" + none.substr(5) + ".fchk", 1, "would be made in the system's device directory", none + ".fchk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    ASSERT_FALSE(fs::exists(c.unmade));
    const ProgResult r = chkformat(d, {"dv.chk", c.out});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(c.unmade));
    if (fs::exists(c.unmade)) fs::remove(c.unmade);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The basis set: water's STO-3G, whose 2sp pair is one sp shell of the file
// (type -1, the p coefficients in their own section, zeros for the other
// shells), each shell at its atom.
TEST(Chkformat, TheBasisSet) {
  TempDir d;
  Chk{}.write(d / "b.chk");
  ASSERT_EQ(chkformat(d, {"b.chk"}).status, 0);
  auto s = sections(slurp(d / "b.fchk"));
  EXPECT_EQ(s["Number of contracted shells"].v, std::vector<double>{4});
  EXPECT_EQ(s["Number of primitive shells"].v, std::vector<double>{12});
  EXPECT_EQ(s["Highest angular momentum"].v, std::vector<double>{1});
  EXPECT_EQ(s["Largest degree of contraction"].v, std::vector<double>{3});
  EXPECT_EQ(s["Shell types"].v, (std::vector<double>{0, -1, 0, 0}));
  EXPECT_EQ(s["Number of primitives per shell"].v, (std::vector<double>{3, 3, 3, 3}));
  EXPECT_EQ(s["Shell to atom map"].v, (std::vector<double>{1, 1, 2, 3}));
  std::vector<double> ex, cc, pc, xyz;
  for (int k : {0, 1, 3, 4}) {
    ex.insert(ex.end(), StoWater[k].exps.begin(), StoWater[k].exps.end());
    cc.insert(cc.end(), StoWater[k].coefs.begin(), StoWater[k].coefs.end());
    const auto& p = k == 1 ? StoWater[2].coefs : std::vector<double>(3, 0.0);
    pc.insert(pc.end(), p.begin(), p.end());
    xyz.insert(xyz.end(), WaterC[StoWater[k].atom - 1], WaterC[StoWater[k].atom - 1] + 3);
  }
  auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-8 * std::abs(b[i])) << i;
  };
  near(s["Primitive exponents"].v, ex);
  near(s["Contraction coefficients"].v, cc);
  near(s["P(S=P) Contraction coefficients"].v, pc);
  near(s["Coordinates of each shell"].v, xyz);
  // The orbitals and the density keep the suite's order here.
  EXPECT_EQ(s["Alpha MO coefficients"].v, Chk::ramp(NBas * NBas, -1.0, 0.03125));
  EXPECT_EQ(s["Total SCF Density"].v, Chk::ramp(28, 2.0, -0.125));
}

// A Cartesian g shell: its 15 functions stand in the file from zzzz down to
// xxxx, the reverse of the suite's order, in the orbitals and in the
// density; pure g functions keep their order.  The flag of f shells says
// which g functions the file holds.
TEST(Chkformat, CartesianGFunctionsInTheFormatsOrder) {
  for (int nfun : {15, 9}) {
    SCOPED_TRACE(nfun);
    TempDir d;
    const int nbf = 3 + nfun;
    Chk c{.nbasis = nbf, .nbf = nbf};
    c.coefwords = nbf * nbf;
    c.shells = {{0, 1, 1, {10.0}, {1.0}}, {4, 1, nfun, {1.5}, {1.0}}, {0, 2, 1, {0.5}, {1.0}}, {0, 3, 1, {0.5}, {1.0}}};
    c.write(d / "g.chk");
    ASSERT_EQ(chkformat(d, {"g.chk"}).status, 0);
    auto s = sections(slurp(d / "g.fchk"));
    EXPECT_EQ(s["Shell types"].v, (std::vector<double>{0, nfun == 15 ? 4.0 : -4.0, 0, 0}));
    EXPECT_EQ(s["Pure/Cartesian f shells"].v, std::vector<double>{nfun == 15 ? 1.0 : 0.0});
    // The suite's function of the file's function k.
    auto ours = [&](int k) { return nfun == 15 && k >= 1 && k <= 15 ? 16 - k : k; };
    const auto ca = Chk::ramp(nbf * nbf, -1.0, 0.03125), pt = Chk::ramp(nbf * (nbf + 1) / 2, 2.0, -0.125);
    const auto& fc = s["Alpha MO coefficients"].v;
    const auto& fp = s["Total SCF Density"].v;
    ASSERT_EQ(fc.size(), ca.size());
    ASSERT_EQ(fp.size(), pt.size());
    for (int j = 0; j < nbf; ++j)
      for (int k = 0; k < nbf; ++k) EXPECT_EQ(fc[j * nbf + k], ca[j * nbf + ours(k)]) << j << " " << k;
    int at = 0;
    for (int i = 0; i < nbf; ++i)
      for (int j = 0; j <= i; ++j, ++at) {
        const int a = std::max(ours(i), ours(j)), b = std::min(ours(i), ours(j));
        EXPECT_EQ(fp[at], pt[a * (a + 1) / 2 + b]) << i << " " << j;
      }
  }
}

// A basis set that is not the molecule's: shells away from the atoms (the
// molecule stored again at another structure since the SCF), or fewer
// functions than the molecule counts.  Basis and SCF results are left out
// with a remark; the molecule is written.  No basis set at all (the NDO
// methods, an older file) leaves out only the basis sections.
TEST(Chkformat, ABasisSetOfAnotherStructureIsLeftOut) {
  TempDir d;
  auto fewer = StoWater;
  fewer.pop_back();
  struct Case {
    const char* what;
    Chk chk;
    std::string remark;
    bool scf;
  } cases[] = {
      {"moved", Chk{.away = 0.5}, " The basis set of the checkpoint file has shell 5 away from atom 3 of its molecule", false},
      {"fewer functions", Chk{.shells = fewer}, " The basis set of the checkpoint file does not belong to its molecule (7 basis functions)", false},
      {"none", Chk{.shells = {}}, "", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.chk.write(d / "o.chk");
    auto r = chkformat(d, {"o.chk"});
    ASSERT_EQ(r.status, 0) << r.out;
    if (!c.remark.empty()) {
      EXPECT_NE(r.out.find(c.remark), std::string::npos) << r.out;
    }
    const std::string text = slurp(d / "o.fchk");
    auto s = sections(text);
    EXPECT_EQ(s.count("Shell types"), 0u);
    EXPECT_EQ(s.count("Alpha MO coefficients"), c.scf ? 1u : 0u);
    EXPECT_EQ(lines(text)[1], c.scf ? Chk::line2("SP", "RHF", "STO-3G") : std::string(70, ' '));
    EXPECT_EQ(s["Current cartesian coordinates"].v.size(), 9u);
  }
}

// Open Babel reads the atoms, their coordinates, the charge and the
// multiplicity of the formatted file (an MP2 job's, with its density).
TEST(Chkformat, OpenBabelReadsTheFormattedFile) {
  if (!have_obabel()) GTEST_SKIP() << "obabel (Debian package openbabel) is not installed";
  TempDir d;
  Chk{.mp2 = true}.write(d / "w.chk");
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
  Chk{.open = true, .derivs = true, .mp2 = true}.write(bad);
  const std::string image = slurp(bad);
  const int recs[] = {IRwMol, IRwMol, IRwLbl, IRwEn, IRwEig, IRwCA, IRwCB,  IRwPT,
                      IRwPS,  IRwFrc, IRwFC,  IRwB,  IRwB,   IRwFHd, IRwGDn};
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

// A damaged checkpoint file (a bit flipped in a record, as a failing disk
// or a faulty copy leaves it) is refused before anything is written, with
// the record named: the molecule's atom count (131 atoms of which 128 at
// the origin, which link 101 refuses too), an atomic number, a coordinate,
// the electron counts, the functions in use, a shell's atom, a count or an
// exponent of the basis set's primitives, a value made no number, beta
// orbitals of a restricted SCF that differ from the alpha ones.  Nothing is
// announced and no file is left beside the checkpoint.
TEST(Chkformat, DamagedRecordsAreRefusedNamingTheRecord) {
  TempDir d;
  const std::filesystem::path bad = d / "bad.chk";
  const std::string mol = " Checkpoint file " + std::to_string(IRwMol) + " (the molecule): ";
  const struct {
    const char* what;
    int rec;
    long byte;
    unsigned char mask;
    std::string says;
    bool open = true;  // the checkpoint of a UHF job, else of an RHF one
  } cases[] = {
      {"the atom count", IRwMol, 0, 0x80, mol + "atoms 4 and 5 are at the same place.\n"},
      {"an atomic number", IRwMol, offsetof(MolRec, IAn) + 4 * 1 + 3, 0x80, mol + "atom 2 has atomic number -"},
      {"a coordinate", IRwMol, offsetof(MolRec, C) + 8 * (3 * 1 + 1) + 7, 0x40, mol + "atom 2 has the coordinate y = "},
      {"the electron count", IRwMol, offsetof(MolRec, NE), 0x01, mol + "8 electrons, 5 alpha and 4 beta.\n"},
      {"the functions in use", IRwMol, offsetof(MolRec, NBsUse), 0x80, mol + "7 basis functions, 135 of them in use.\n"},
      {"a shell's atom", IRwB, offsetof(BRec, JAn) + 4 * 3, 0x40,
       " The basis set of the checkpoint file (file " + std::to_string(IRwB) + ") is damaged at shell 4.\n"},
      // 3 primitives read as 67: past the 12 of the basis set they have no
      // exponent (and the next shell's would not follow them).
      {"a shell's primitive count", IRwB, offsetof(BRec, ShellN) + 4 * 1, 0x40,
       " The basis set of the checkpoint file (file " + std::to_string(IRwB) + ") is damaged at shell 2, primitive 13.\n"},
      {"a shell's first primitive", IRwB, offsetof(BRec, ShellA) + 4 * 2, 0x02,
       " The basis set of the checkpoint file (file " + std::to_string(IRwB) + ") is damaged at shell 3.\n"},
      {"an exponent's sign", IRwB, offsetof(BRec, EXX) + 8 * 4 + 7, 0x80,
       " The basis set of the checkpoint file (file " + std::to_string(IRwB) + ") is damaged at shell 2, primitive 2.\n"},
      // -1.0 with the top bit of its exponent set: minus infinity.
      {"an orbital coefficient", IRwCA, 7, 0x40,
       " Checkpoint record " + std::to_string(IRwCA) + " (alpha orbitals) is damaged: its word 1 is no number.\n"},
      {"a restricted SCF's beta orbitals", IRwCB, 8 * 10 + 3, 0x01,
       " Checkpoint records " + std::to_string(IRwEig) + " and " + std::to_string(IRwCB) +
           " (orbital energies and beta orbitals) are damaged: the restricted SCF's beta orbitals differ from its "
           "alpha ones.\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Chk{.open = c.open, .derivs = true}.write(bad);
    flip(bad, c.rec, c.byte, c.mask);
    const ProgResult r = chkformat(d, {"bad.chk", "out.fchk"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" Write formatted file"), std::string::npos) << r.out;
    EXPECT_EQ(names(d.path()), std::vector<std::string>{"bad.chk"});
  }
}

// A formatted file named as standard output (/dev/stdout, /dev/fd/1), a
// file or a pipe, gets the formatted data alone, the program's lines (a
// refusal too) going to standard error; before, the name was taken for a
// new file in /dev and refused, the refusal landing in the file, and
// through a pipe the two status lines stood among the data.
TEST(Chkformat, StandardOutputGetsTheDataAlone) {
  TempDir d;
  Chk{.open = true, .derivs = true}.write(d / "w.chk");
  ASSERT_EQ(chkformat(d, {"w.chk", "ref.fchk"}).status, 0);
  const std::string ref = slurp(d / "ref.fchk");
  ASSERT_GT(ref.size(), 5000u);
  const std::string prog = binprog("chkformat");
  const struct {
    const char* what;
    std::vector<std::string> args;  // run by /bin/sh -c, $0 the program
    int status;
    bool data;
    const char* err;
  } cases[] = {
      {"/dev/stdout, a file", {"exec \"$0\" w.chk /dev/stdout"}, 0, true,
       " Read checkpoint file w.chk\n Write formatted file /dev/stdout\n"},
      {"/dev/fd/1, a file", {"exec \"$0\" w.chk /dev/fd/1"}, 0, true,
       " Read checkpoint file w.chk\n Write formatted file /dev/fd/1\n"},
      {"/dev/stdout, a pipe", {"\"$0\" w.chk /dev/stdout | cat"}, 0, true,
       " Read checkpoint file w.chk\n Write formatted file /dev/stdout\n"},
      {"a refusal", {"exec \"$0\" none.chk /dev/stdout"}, 1, false, "Unable to open job file none.chk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"-c", c.args[0], prog};
    const ProgResult r = runprog("/bin/sh", args, "", d.path());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.data ? ref : std::string()) << r.out.substr(0, 400);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_EQ(names(d.path()), (std::vector<std::string>{"ref.fchk", "w.chk"}));
}

// A name that leads to a block device (a disk, here through a link) is
// refused as it is, not taken for a new file with ".fchk" added: the name
// with the extension and the name without it alike.
TEST(Chkformat, ABlockDeviceIsRefusedWithOrWithoutTheExtension) {
  namespace fs = std::filesystem;
  std::string dev;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/dev", ec))
    if (e.is_block_file(ec)) {
      dev = e.path().string();
      break;
    }
  if (dev.empty()) GTEST_SKIP() << "no block device in /dev on this machine";
  TempDir d;
  Chk{}.write(d / "w.chk");
  for (const char* name : {"disk", "disk.fchk"}) {
    SCOPED_TRACE(name);
    fs::create_symlink(dev, d / name);
    const ProgResult r = chkformat(d, {"w.chk", name});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out, " The formatted file " + std::string(name) + " is a block device: name a file.\n");
    EXPECT_EQ(names(d.path()), (std::vector<std::string>{name, "w.chk"}));
    fs::remove(d / name);
  }
}

// The checkpoint written while it is read (here, while the program waits
// for the reader of its named pipe): the formatted file is refused, and
// " Write formatted file" is not printed before the refusal, as it was
// when it was printed before the reading.
TEST(Chkformat, AReadRaceIsRefusedWithoutTheAnnouncement) {
  TempDir d;
  const std::filesystem::path chk = d / "run.chk", fifo = d / "pipe";
  Chk{.open = true, .derivs = true}.write(chk);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Proc p(binprog("chkformat"), {"run.chk", "pipe"}, ProgEnv{"", d.path(), {}});
  // Waiting for a reader of its pipe, the checkpoint open.
  ASSERT_TRUE(until([&] { return ended(p.pid()) || (holds(p.pid(), chk) && pstate(p.pid()) == 'S'); }));
  ASSERT_FALSE(ended(p.pid())) << p.outsofar();
  struct timespec ts[2] = {{0, UTIME_OMIT}, {0, 0}};
  ::clock_gettime(CLOCK_REALTIME, &ts[1]);
  ts[1].tv_sec += 5;
  ASSERT_EQ(::utimensat(AT_FDCWD, chk.c_str(), ts, 0), 0);
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  char buf[4096];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
  const ProgResult r = p.wait();
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find(" The job file run.chk was written by another process while it was read"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find(" Write formatted file"), std::string::npos) << r.out;
  EXPECT_EQ(names(d.path()), (std::vector<std::string>{"pipe", "run.chk"}));
}

// A signal that ends the program while it writes (the formatted file under
// its temporary name beside the one asked for) leaves neither that file
// nor the one asked for; the program still ends by the signal.  A large
// checkpoint (500 functions, no basis set) gives the writing time enough
// to be caught at it; a run that ends first is tried again.
TEST(Chkformat, ASignalRemovesTheTemporaryFile) {
  TempDir d;
  const int nb = 500;
  Chk{.coefwords = nb * nb, .nbasis = nb, .nbf = nb, .shells = {}}.write(d / "big.chk");
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(::strsignal(sig));
    // The program gets the signal's default action, as a user's shell gives it.
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) ::signal(sig, SIG_DFL);
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      Proc p(binprog("chkformat"), {"big.chk"}, ProgEnv{"", d.path(), {}});
      until([&] { return tmpleft(d.path(), "big.fchk") || ended(p.pid()); });
      if (!ended(p.pid())) ::kill(p.pid(), sig);
      const ProgResult r = p.wait();
      if (r.status == 0) {  // ended before the signal came: again
        std::filesystem::remove(d / "big.fchk");
        continue;
      }
      caught = true;
      EXPECT_EQ(r.status, 128 + sig) << r.out << r.err;
      EXPECT_EQ(names(d.path()), std::vector<std::string>{"big.chk"});
    }
    if (!caught) GTEST_SKIP() << "the program always ended before the signal came";
  }
}

}  // namespace mrv
