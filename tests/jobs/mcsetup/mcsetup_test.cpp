// Jobs through the MCSCF set-up (link 405): the set-up alone ends the job
// normally, a full MCSCF ends it in error after the set-up (the iterations
// are not part of the suite); either way nothing is left behind.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

using McJob = JobDir;

const std::string NormalEnd = " Normal termination of Morvane";

// CAS(4,4) of water: 36 determinants, and their coupling lists written;
// the second step asks for Hartree-Waller triplets of a doublet and fails.
TEST_F(McJob, TheSetUpAloneEndsNormally) {
  const std::string log = job("mcstr", 1);
  EXPECT_EQ(count(log, " Number of configurations        36\n"), 1) << log;
  EXPECT_EQ(count(log, " I' write SME on disk\n"), 1) << log;
  EXPECT_EQ(count(log, " MCSCF set-up done; the route asks for the set-up alone"), 1) << log;
  EXPECT_EQ(count(log, " Hartree-Waller Triplet CSFs requested for non-triplet.\n"), 1) << log;
  EXPECT_EQ(count(log, NormalEnd), 1) << log;
  EXPECT_EQ(count(log, "Error termination"), 1) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcstr.com", "mcstr.log"}));
}

TEST_F(McJob, AFullMCSCFEndsInErrorAfterTheSetUp) {
  const std::string log = job("mcfull", 1);
  EXPECT_EQ(count(log, " Number of configurations         3\n"), 1) << log;
  EXPECT_EQ(count(log, " Len28="), 1) << log;
  EXPECT_EQ(count(log, " The MCSCF iterations are not part of Morvane: the job ends after the MCSCF set-up.\n"), 1)
      << log;
  EXPECT_EQ(count(log, "Error termination"), 1) << log;
  EXPECT_EQ(count(log, NormalEnd), 0) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcfull.com", "mcfull.log"}));
}

// The Gelfand route writes its coupling coefficients to "NDATA" and
// "MC000" in the scratch directory; they go with the job's files at its end,
// a normal one or an error end.
TEST_F(McJob, NdataAndMc000GoWithTheJob) {
  std::string log = job("mcgel", 0);
  EXPECT_EQ(count(log, "          NO OF BASIS FUNCTIONS =        20 NO TO BE DELETED =    0\n"), 1) << log;
  EXPECT_EQ(count(log, " CI Matrix Elements calculated here\n"), 1) << log;
  EXPECT_EQ(count(log, " Len28=           0 LenMCI=          25.\n"), 1) << log;
  EXPECT_EQ(count(log, NormalEnd), 1) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcgel.com", "mcgel.log"}));
  log = job("mcgelful", 1);
  EXPECT_EQ(count(log, "          NO OF BASIS FUNCTIONS =         3 NO TO BE DELETED =    0\n"), 1) << log;
  EXPECT_EQ(count(log, " The MCSCF iterations are not part of Morvane"), 1) << log;
  EXPECT_EQ(listing(), (std::set<std::string>{"mcgel.com", "mcgel.log", "mcgelful.com", "mcgelful.log"}));
}

// A file "NDATA" in the scratch directory that the job did not make is
// left as it is, and the job says so and fails.
TEST_F(McJob, AForeignNdataIsLeftAlone) {
  std::ofstream(work / "NDATA") << "notes\n";
  const std::string log = job("mcgel", 1);
  EXPECT_EQ(count(log, "NDATA is there already and is not this job's: it is left as it is.\n"), 1) << log;
  EXPECT_EQ(slurp(work / "NDATA"), "notes\n");
  EXPECT_EQ(listing(), (std::set<std::string>{"mcgel.com", "mcgel.log", "NDATA"}));
}

// The labels of the SCF's orbitals, in orbital order, from the summary of
// the orbital energies (the occupied ones, then the lowest virtual ones).
std::vector<std::string> scflabs(const std::string& Log) {
  std::vector<std::string> lab;
  std::size_t p = Log.find("\n Orbital energies (hartree)");
  for (const std::string row : {" occupied", " virtual"}) {
    std::size_t q = p == std::string::npos ? p : Log.find("\n" + row + " ", p);
    if (q == std::string::npos) return lab;
    q += 1 + row.size();
    for (;;) {
      const std::size_t e = Log.find('\n', q);
      std::istringstream in(Log.substr(q, e - q));
      std::string l;
      double x = 0.0;
      while (in >> l >> x) lab.push_back(l);
      if (Log.compare(e + 1, row.size() + 1, std::string(row.size() + 1, ' ')) != 0) break;
      q = e + 1;
    }
  }
  return lab;
}

// The integers of the line after the line that holds Key.
std::vector<int> intsafter(const std::string& Log, const std::string& Key) {
  std::vector<int> v;
  std::size_t p = Log.find(Key);
  if (p == std::string::npos) return v;
  p = Log.find('\n', p) + 1;
  std::istringstream in(Log.substr(p, Log.find('\n', p) - p));
  for (int k; in >> k;) v.push_back(k);
  return v;
}

// The singlet configurations of N electrons in the orbitals of irreps Irr
// (numbered so that the product of irreps i and j is ((i-1) XOR (j-1)) + 1)
// whose spatial symmetry is each irrep, by enumeration: every occupation
// (0, 1 or 2 electrons an orbital) with N electrons, of the symmetry of
// its singly occupied orbitals, counts the k!/((k/2)!(k/2+1)!) singlet
// couplings of its k open shells.
std::vector<long> singlets(int N, const std::vector<int>& Irr) {
  const int n = static_cast<int>(Irr.size());
  std::vector<long> c(8, 0);
  std::vector<int> occ(n, 0);
  const auto binom = [](int a, int b) {
    long r = 1;
    for (int i = 1; i <= b; ++i) r = r * (a - b + i) / i;
    return b < 0 || b > a ? 0L : r;
  };
  for (;;) {
    int ne = 0, k = 0, sym = 0;
    for (int i = 0; i < n; ++i) {
      ne += occ[i];
      if (occ[i] == 1) ++k, sym ^= Irr[i] - 1;
    }
    if (ne == N && k % 2 == 0) c[sym] += binom(k, k / 2) - binom(k, k / 2 - 1);
    int i = 0;
    while (i < n && occ[i] == 2) occ[i++] = 0;
    if (i == n) break;
    ++occ[i];
  }
  return c;
}

// The configuration selection by symmetry: the SCF before link 405 labels
// its orbitals and leaves their irreps (record 606) and the number of
// irreps; link 405 prints the labels of the active orbitals, which are the
// SCF's, and keeps the configurations of the irreps IOp(405/72) names,
// whose counts are those of the enumeration above.  Water (C2v, active
// 3a1 1b1 4a1 2b2) and HNO (Cs), CAS(4,4) of the singlet, one job step
// for each selection.
TEST_F(McJob, TheSymmetryOfTheSCFOrbitalsSelectsTheConfigurations) {
  const struct {
    const char* name;
    std::map<std::string, int> irrep;  // the group's labels, in the order of its products
    int ncore;
    std::vector<int> keep;             // IOp(405/72) of each step
  } cases[] = {
      {"mcsymw", {{"A1", 1}, {"A2", 2}, {"B1", 3}, {"B2", 4}}, 3, {0, 1, 2, 3, 4, 31}},
      {"mcsymh", {{"A'", 1}, {"A\"", 2}}, 6, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const std::vector<std::string> steps = jobsteps(log);
    ASSERT_EQ(steps.size(), c.keep.size()) << log;
    const int nirr = static_cast<int>(c.irrep.size());
    for (std::size_t s = 0; s < steps.size(); ++s) {
      SCOPED_TRACE(c.keep[s]);
      const std::string& st = steps[s];
      // The SCF's labels of the active orbitals, as numbers.
      const std::vector<std::string> lab = scflabs(st);
      ASSERT_GE(lab.size(), static_cast<std::size_t>(c.ncore + 4)) << st;
      std::vector<int> want;
      for (int i = c.ncore; i < c.ncore + 4; ++i) {
        ASSERT_EQ(c.irrep.count(lab[i]), 1u) << lab[i];
        want.push_back(c.irrep.at(lab[i]));
      }
      EXPECT_EQ(intsafter(st, "IRREP. LABELS FOR ORBITALS"), want) << st;
      // The kept irreps and the product table of the group's irreps.
      std::vector<int> kept;
      for (int v = c.keep[s] != 0 ? c.keep[s] : 87654321, t = 0; t < nirr; ++t, v /= 10)
        if (v % 10 >= 1) kept.push_back(v % 10);
      std::string line = "IRREPS TO BE RETAINED =";
      for (int k : kept) line += " " + std::to_string(k);
      EXPECT_EQ(count(st, line + "\n"), 1) << st;
      const std::vector<int> row2 = intsafter(st, "GROUP IRREP. MULT. TABLE");
      ASSERT_EQ(row2.size(), static_cast<std::size_t>(nirr)) << st;
      for (int j = 0; j < nirr; ++j) EXPECT_EQ(row2[j], j + 1);
      // The configurations kept and deleted.
      const std::vector<long> n = singlets(4, want);
      long keep = 0, all = 0;
      for (int i = 0; i < nirr; ++i) {
        all += n[i];
        if (std::find(kept.begin(), kept.end(), i + 1) != kept.end()) keep += n[i];
      }
      EXPECT_EQ(all, 20);  // the Weyl dimension of CAS(4,4), singlet
      char buf[96];
      std::snprintf(buf, sizeof buf, "          NO OF BASIS FUNCTIONS =%10ld NO TO BE DELETED =%5ld\n", keep,
                    all - keep);
      EXPECT_EQ(count(st, buf), 1) << st;
    }
  }
}

// A group whose irreps do not multiply as those of D2h and its subgroups
// (ammonia, C3v: A1 and E) leaves no irreps for the set-up: every orbital
// is then of irrep 1, and keeping irrep 1 keeps every configuration.
TEST_F(McJob, OrbitalsOfADegenerateIrrepAreNotSelected) {
  const std::string log = job("mcsymn", 0);
  const std::vector<std::string> lab = scflabs(log);
  ASSERT_EQ(lab.size(), 8u) << log;
  EXPECT_EQ(std::count(lab.begin(), lab.end(), "E"), 4) << log;
  EXPECT_EQ(intsafter(log, "IRREP. LABELS FOR ORBITALS"), (std::vector<int>{1, 1, 1, 1})) << log;
  EXPECT_EQ(count(log, "IRREPS TO BE RETAINED = 1\n"), 1) << log;
  EXPECT_EQ(count(log, "          NO OF BASIS FUNCTIONS =        20 NO TO BE DELETED =    0\n"), 1) << log;
}

// A UHF whose orbitals broke the symmetry (N2 triplet and NO doublet: part
// of a degenerate pi set filled; the SCF says that 8 of 18 alpha orbitals
// belong to no irrep) leaves no irreps: IOp(405/72) is refused with that
// reason, not with one about the group.  An open shell that fills its
// degenerate sets whole (O2 triplet) keeps them, and the selection runs.
TEST_F(McJob, OrbitalsOfABrokenSymmetryAreSaidSo) {
  const std::string route = "/6-31G Links=(101,301,302,401,502,405) IOp(405/72=2)\n\n";
  const struct {
    const char* name;
    std::string input;
    const char* group;  // of the SCF's labels
  } cases[] = {
      {"mcbrkn2", "# CASSCF(6,7,SetUp)" + route + "N2 triplet\n\n0 3\nN 0.0 0.0 0.0\nN 0.0 0.0 1.10\n\n", "D2H"},
      {"mcbrkno", "# CASSCF(5,6,SetUp)" + route + "NO doublet\n\n0 2\nN 0.0 0.0 0.0\nO 0.0 0.0 1.15\n\n", "C2V"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = runinput(c.name, c.input, 1);
    const std::string scf = std::string(
                                " Orbital symmetry: 8 of 18 alpha orbitals belong to no irreducible "
                                "representation of ") +
                            c.group + ".\n";
    EXPECT_EQ(count(log, scf), 1) << log;
    EXPECT_EQ(count(log, std::string(" IOp(405/72) keeps irrep 2, but every orbital is of irrep 1: the SCF's orbitals "
                                     "broke the symmetry of the molecule (8 of 18 alpha orbitals belong to no irrep "
                                     "of ") +
                             c.group +
                             "), and the set-up has no irreps to select by.  Orbitals keep the symmetry only where "
                             "the SCF's density has it: a closed shell, or an open shell that fills no degenerate "
                             "set in part (triplet O2); without IOp(405/72) the set-up keeps every configuration.\n"
                             " Illegal irrep requested.\n"),
              1)
        << log;
    EXPECT_EQ(count(log, "degenerate irreps"), 0) << log;
  }
  const std::string log =
      runinput("mcsymo2", "# CASSCF(8,6,SetUp)" + route + "O2 triplet\n\n0 3\nO 0.0 0.0 0.0\nO 0.0 0.0 1.21\n\n", 0);
  EXPECT_EQ(count(log, "belong to no irreducible representation"), 0) << log;
  EXPECT_EQ(count(log, "IRREPS TO BE RETAINED = 2\n"), 1) << log;
}

}  // namespace

}  // namespace mrvjob
