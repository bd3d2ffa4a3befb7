// Running whole jobs in the tests: a private working directory, the front
// end started as a real process, and what the job left behind.
#pragma once

#include <signal.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/runprog.h"

namespace mrvjob {

namespace fs = std::filesystem;
using mrv::testrun::childof;
using mrv::testrun::count;
using mrv::testrun::Death;
using mrv::testrun::Deaths;
using mrv::testrun::ended;
using mrv::testrun::endline;
using mrv::testrun::shmsegs;
using mrv::testrun::slurp;
using mrv::testrun::spill;
using mrv::testrun::stopdefault;
using mrv::testrun::until;
using Result = mrv::testrun::ProgResult;

inline const std::string BinDir = MORVANE_BIN_DIR;
inline const std::string TestLinkDir = MORVANE_TESTLINK_DIR;
inline const std::string JobsDir = MORVANE_JOBS_DIR;
inline const std::string Morvane = BinDir + "/morvane";
// The last line of a job that ended well.
inline const std::string Normal = " Normal termination of Morvane 7.\n";

// Energy and number of cycles of every " SCF Done:" line of a log.
struct Done {
  double e;
  int cycles;
};
inline std::vector<Done> dones(const std::string& Log) {
  std::vector<Done> d;
  for (std::size_t p = 0; (p = Log.find(" SCF Done:  E(", p)) != std::string::npos; ++p) {
    const std::size_t q = Log.find("= ", p), a = Log.find("A.U. after", p);
    d.push_back({std::strtod(Log.c_str() + q + 2, nullptr), std::atoi(Log.c_str() + a + 10)});
  }
  return d;
}

// Byte offset of internal file Rec of the job file Image (its directory:
// the first block's byte offset at byte 24 of the header; blocks of a
// 32-byte head, the next block's offset at byte 8, and 127 entries of
// number, check word, offset, length and capacity in words).
inline std::size_t recoff(const std::string& Image, std::int32_t Rec) {
  std::int64_t blk = 0;
  std::memcpy(&blk, Image.data() + 24, 8);
  for (; blk != 0; std::memcpy(&blk, Image.data() + blk + 8, 8))
    for (int i = 1; i <= 127; ++i) {
      std::int32_t num = 0;
      std::int64_t off = 0;
      std::memcpy(&num, Image.data() + blk + 32 * i, 4);
      std::memcpy(&off, Image.data() + blk + 32 * i + 8, 8);
      if (num == Rec) return static_cast<std::size_t>(off) * 8;
    }
  ADD_FAILURE() << "no internal file " << Rec;
  return 0;
}

// The energies of every SCF cycle of a log (" E=" lines, 15 digits).
inline std::vector<double> ecycles(const std::string& Log) {
  std::vector<double> e;
  for (std::size_t p = 0; (p = Log.find("\n E=", p)) != std::string::npos; ++p) {
    std::string v = Log.substr(p + 4, 24);
    for (char& c : v)
      if (c == 'D') c = 'E';
    e.push_back(std::strtod(v.c_str(), nullptr));
  }
  return e;
}

// The energy of the first " SCF Done:" line (0 when there is none).
inline double donee(const std::string& Log) {
  const std::vector<Done> d = dones(Log);
  return d.empty() ? 0.0 : d[0].e;
}

// The job steps of a log, each up to its " Normal termination" line.
inline std::vector<std::string> jobsteps(const std::string& Log) {
  std::vector<std::string> s;
  for (std::size_t p = 0;;) {
    const std::size_t q = Log.find(" Normal termination", p);
    if (q == std::string::npos) break;
    s.push_back(Log.substr(p, q - p));
    p = q + 1;
  }
  return s;
}

// An atom of a log's orientation table: atomic number and coordinates.
struct Atom {
  int z;
  double x[3];
};

// The atoms of the last standard orientation of a log (angstrom), or of
// the last orientation table Which ("Input").
inline std::vector<Atom> orient(const std::string& Log, const std::string& Which = "Standard") {
  std::vector<Atom> a;
  const std::size_t p = Log.rfind(Which + " orientation:");
  if (p == std::string::npos) return a;
  std::istringstream in(Log.substr(p));
  std::string line;
  for (int k = 0; k < 5 && std::getline(in, line); ++k) {
  }
  while (std::getline(in, line) && line.find("---") == std::string::npos) {
    std::istringstream f(line);
    int n = 0;
    Atom at{};
    f >> n >> at.z >> at.x[0] >> at.x[1] >> at.x[2];
    a.push_back(at);
  }
  return a;
}

inline double dist(const Atom& A, const Atom& B) {
  return std::hypot(A.x[0] - B.x[0], A.x[1] - B.x[1], A.x[2] - B.x[2]);
}

// The angle A-B-C in degrees.
inline double angle(const Atom& A, const Atom& B, const Atom& C) {
  double d = 0;
  for (int x = 0; x < 3; ++x) d += (A.x[x] - B.x[x]) * (C.x[x] - B.x[x]);
  return std::acos(d / (dist(A, B) * dist(C, B))) * 180.0 / 3.14159265358979323846;
}

// The report lines of link 914's states (" Excited State   1: ..."), in
// their order.
inline std::vector<std::string> statelines(const std::string& Log) {
  std::vector<std::string> s;
  for (std::size_t p = Log.find(" Excited State "); p != std::string::npos; p = Log.find(" Excited State ", p + 1))
    s.push_back(Log.substr(p, Log.find('\n', p) - p));
  return s;
}

// The excited states of link 914's report (print level 1): the
// excitation energy (hartree) and the oscillator strength (length form)
// of each state, <S**2> of an open shell's state and the oscillator
// strength of the velocity form (-1 when not given).
struct State {
  double e, f;
  double s2 = -1.0;
  double fv = -1.0;
};
inline std::vector<State> states(const std::string& Log) {
  std::vector<State> s;
  const std::string key = " State ";
  for (std::size_t p = Log.find("\n" + key); p != std::string::npos; p = Log.find("\n" + key, p + 1)) {
    int k = 0;
    double e = 0.0, f = 0.0;
    if (std::sscanf(Log.c_str() + p + 1, " State %d: excitation energy %lf hartree, oscillator strength %lf", &k, &e,
                    &f) == 3)
      s.push_back({e, f});
    else if (std::sscanf(Log.c_str() + p + 1, " State %d: <S**2> %lf", &k, &e) == 2 && k >= 1 &&
             k <= int(s.size()))
      s[k - 1].s2 = e;
    else if (std::sscanf(Log.c_str() + p + 1, " State %d: velocity-form oscillator strength %lf", &k, &e) == 2 &&
             k >= 1 && k <= int(s.size()))
      s[k - 1].fv = e;
  }
  return s;
}

// The energies (eV) each Davidson iteration of a step prints, in order.
inline std::vector<std::vector<double>> davits(const std::string& Step) {
  std::vector<std::vector<double>> it;
  const std::string head = " Excitation Energies [eV] at current iteration:\n";
  for (std::size_t p = Step.find(head); p != std::string::npos; p = Step.find(head, p + 1)) {
    std::vector<double> e;
    std::size_t q = p + head.size();
    int k = 0;
    double v = 0.0;
    while (std::sscanf(Step.c_str() + q, " Root %d :%lf", &k, &v) == 2) {
      e.push_back(v);
      q = Step.find('\n', q) + 1;
    }
    it.push_back(e);
  }
  return it;
}

// The gradient table of a log (" Gradient of the energy, dE/dX
// (hartree/bohr), in the input orientation", link 716): 3 words an atom;
// empty when there is none.
inline std::vector<double> gradtab(const std::string& Log, int NAtoms) {
  std::vector<double> g;
  const std::size_t p = Log.find(" Gradient of the energy, dE/dX (hartree/bohr), in the input orientation\n");
  if (p == std::string::npos) return g;
  std::istringstream in(Log.substr(p));
  std::string line;
  for (int k = 0; k < 3; ++k) std::getline(in, line);
  for (int a = 0; a < NAtoms && std::getline(in, line); ++a) {
    std::istringstream f(line);
    int n;
    std::string sym;
    double x, y, z;
    f >> n >> sym >> x >> y >> z;
    g.insert(g.end(), {x, y, z});
  }
  return g;
}

// The force constants of a log (link 716's table, " Force constants" or
// " Two-electron part of the force constants", in blocks of five columns):
// the lower triangle by rows over the 3 NAtoms coordinates, as record 585
// holds it; empty when there is no such table.
inline std::vector<double> fcstri(const std::string& Log, int NAtoms) {
  const int n = 3 * NAtoms;
  std::size_t p =
      Log.find(" Two-electron part of the force constants, d2E/dXdY (hartree/bohr**2), in the input orientation\n");
  if (p == std::string::npos) p = Log.find(" Force constants, d2E/dXdY (hartree/bohr**2), in the input orientation\n");
  if (p == std::string::npos) return {};
  std::vector<double> fc(static_cast<size_t>(n) * (n + 1) / 2, NAN);
  std::istringstream in(Log.substr(p));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  int c0 = 0;
  while (std::getline(in, line) && line.rfind(" ---", 0) != 0) {
    std::istringstream f(line);
    int a = 0;
    std::string sym, ax;
    if (line.rfind(" Coord", 0) == 0) {
      std::string w;
      f >> w >> a >> sym >> ax;
      c0 = 3 * (a - 1) + (ax[0] - 'x');
      continue;
    }
    f >> a >> sym >> ax;
    const int i = 3 * (a - 1) + (ax[0] - 'x');
    double v;
    for (int j = c0; j <= i && f >> v; ++j) fc[static_cast<size_t>(i) * (i + 1) / 2 + j] = v;
  }
  return fc;
}

// The first N reals after Label in Log, over as many lines as they take,
// read in the exponent form with D (D15.8, D20.13; numbers may touch, and
// words such as "Y=" between them are passed over); empty when Label is not
// there or fewer follow.
inline std::vector<double> dnums(const std::string& Log, const std::string& Label, int N) {
  const std::size_t at = Log.find(Label);
  if (at == std::string::npos) return {};
  std::string t = Log.substr(at + Label.size());
  for (std::size_t k = 0; k + 1 < t.size(); ++k)
    if (t[k] == 'D' && (t[k + 1] == '+' || t[k + 1] == '-')) t[k] = 'E';
  std::vector<double> v;
  const char* c = t.c_str();
  auto starts = [](const char* q) {
    const char* d = (*q == '-' || *q == '+') ? q + 1 : q;
    return std::isdigit(static_cast<unsigned char>(*d)) ||
           (*d == '.' && std::isdigit(static_cast<unsigned char>(d[1])));
  };
  while (static_cast<int>(v.size()) < N) {
    while (*c && !starts(c)) ++c;
    if (!*c) return {};
    char* end = nullptr;
    v.push_back(std::strtod(c, &end));
    c = end;
  }
  return v;
}

// The rows "n x y z" of NAtoms atoms on the lines after the line Header of
// a log: 3 words an atom (none when the log has no such table).
inline std::vector<double> xyztab(const std::string& Log, const std::string& Header, int NAtoms) {
  std::vector<double> g;
  const std::size_t p = Log.find(Header + "\n");
  if (p == std::string::npos) return g;
  std::istringstream in(Log.substr(p));
  std::string line;
  std::getline(in, line);
  for (int a = 0; a < NAtoms && std::getline(in, line); ++a) {
    std::istringstream f(line);
    int n = 0;
    double x = 0, y = 0, z = 0;
    f >> n >> x >> y >> z;
    g.insert(g.end(), {x, y, z});
  }
  return g;
}

// An atom of a job written by a test: its symbol and coordinates.
struct At {
  const char* sym;
  double c[3];
};

// The path of the file Name (an input, a reference file) under tests/jobs,
// in whichever folder of it the file lives: the folders group the inputs
// by subject, and a name is used once in the whole tree, so a test names
// its inputs alone.  A name found twice, or nowhere, fails the test.
inline std::string jobfile(const std::string& Name) {
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(JobsDir))
    if (e.path().filename() == Name && e.is_regular_file()) found.push_back(e.path());
  if (found.size() == 1) return found[0].string();
  ADD_FAILURE() << Name << (found.empty() ? ": no such file under " : ": more than one file of the name under ")
                << JobsDir;
  return JobsDir + "/" + Name;
}

// A job directory: every test runs its jobs in a fresh one.
class JobDir : public ::testing::Test {
 protected:
  mrv::testrun::TempDir tmp;
  const fs::path top = tmp.path(), work = top / "work";
  std::map<int, int> segsbefore;

  void SetUp() override {
    fs::create_directory(work);
    segsbefore = shmsegs();
  }

  // Copies the input Name from tests/jobs into the work directory as As.
  void input(const std::string& Name, const std::string& As = "") {
    fs::copy_file(jobfile(Name), work / (As.empty() ? Name : As));
  }

  // Starts Args in the work directory with MORVA_EXEDIR naming the programs
  // of the build and the runtime's test links, and none of the suite's
  // other variables.  Env entries "NAME=value" are set, "NAME" alone is
  // unset.
  mrv::testrun::Proc start(const std::vector<std::string>& Args, const std::vector<std::string>& Env = {},
                           const std::string& Stdin = "") {
    std::vector<std::string> env{"MORVA_EXEDIR=" + BinDir + ":" + TestLinkDir, "MORVA_NPROC", "MORVA_MEMKEY",
                                 "MORVA_SCRDIR"};
    env.insert(env.end(), Env.begin(), Env.end());
    return mrv::testrun::Proc(Args[0], {Args.begin() + 1, Args.end()}, {.input = Stdin, .cwd = work, .env = env});
  }
  // The same, to its end.
  Result run(const std::vector<std::string>& Args, const std::vector<std::string>& Env = {},
             const std::string& Stdin = "") {
    return start(Args, Env, Stdin).wait();
  }

  // Runs the input Name.com of tests/jobs through the front end, expects
  // the exit status Status and returns the log.
  std::string job(const std::string& Name, int Status) {
    input(Name + ".com");
    const Result r = run({Morvane, Name});
    EXPECT_EQ(r.status, Status) << Name << ": " << r.err;
    return slurp(work / (Name + ".log"));
  }

  // Runs the input Input as job Name (Name.com in the work directory),
  // expects the exit status Status and returns the log.
  std::string runinput(const std::string& Name, const std::string& Input, int Status) {
    spill(work / (Name + ".com"), Input);
    const Result r = run({Morvane, Name});
    EXPECT_EQ(r.status, Status) << Name << ": " << r.err;
    return slurp(work / (Name + ".log"));
  }

  // Writes the input Name.com (Head: the route, title and charge lines
  // with their blank lines; then one line an atom, its coordinates to
  // Digits decimals, and the blank line that ends the molecule), runs it,
  // expects it to end normally and returns the log.
  std::string atjob(const std::string& Name, const std::string& Head, const std::vector<At>& Atoms, int Digits) {
    {
      std::ofstream f(work / (Name + ".com"));
      f << Head;
      char buf[200];
      for (const At& a : Atoms) {
        std::snprintf(buf, sizeof buf, "%s %.*f %.*f %.*f\n", a.sym, Digits, a.c[0], Digits, a.c[1], Digits, a.c[2]);
        f << buf;
      }
      f << "\n";
    }
    const Result r = run({Morvane, Name});
    EXPECT_EQ(r.status, 0) << Name << ": " << r.err;
    return slurp(work / (Name + ".log"));
  }

  // Everything in the work directory, as paths relative to it.
  std::set<std::string> listing(const fs::path& Dir = {}) {
    fs::path d = Dir.empty() ? work : Dir;
    std::set<std::string> s;
    for (const auto& e : fs::recursive_directory_iterator(d)) s.insert(fs::relative(e.path(), d).string());
    return s;
  }

  // Shared segments of this user made since SetUp whose creator has ended:
  // a job's working memory that nobody removed.  A removed segment stays
  // listed until the last process attached to it is gone, which the system
  // finishes a moment after a killed process ends (this test's or another's
  // running beside it), so a segment must outlast two seconds to count.
  std::vector<int> leftsegments() {
    std::vector<int> left;
    for (int i = 0; i < 200; ++i) {
      left.clear();
      for (const auto& [id, cpid] : shmsegs())
        if (!segsbefore.count(id) && ::kill(cpid, 0) != 0 && errno == ESRCH) left.push_back(id);
      if (left.empty()) break;
      ::usleep(10000);
    }
    return left;
  }
};

}  // namespace mrvjob
