// Jobs through the one-electron integrals (link 302).  Geometries in bohr;
// the reference values come from Psi4 1.3.2 at them.
#include <cstdio>

#include "jobrun.h"

namespace mrvjob {

namespace {

class OneIntsJob : public JobDir {};

// Closed and open shells, pure and Cartesian d functions: the summary of
// the overlap treatment and a normal end.  Water's smallest overlap
// eigenvalue (6-31G*, Cartesian d) is 0.022314111801 (Psi4 MintsHelper
// overlap; the same after scaling Psi4's S to unit diagonal, the suite's
// normalisation of Cartesian components).
TEST_F(OneIntsJob, MoleculeBasisAndOneElectronIntegrals) {
  struct {
    const char* job;
    std::vector<std::string> lines;
  } cases[] = {
      {"o302wat",
       {" The smallest eigenvalue of the overlap matrix is  2.231D-02\n",
        " NBasis=    19 RedAO= F  NBF=    19\n NBsUse=    19 1.00D-04 NBFU=    19\n"}},
      {"o302pure", {" NBasis=    18 RedAO= T  NBF=    18\n NBsUse=    18 1.00D-04 NBFU=    18\n"}},
      {"o302nh2",
       {"      5 alpha electrons,      4 beta electrons\n",
        " NBasis=    24 RedAO= T  NBF=    24\n NBsUse=    24 1.00D-04 NBFU=    24\n"}},
      {"o302ch2",
       {"      5 alpha electrons,      3 beta electrons\n",
        " NBasis=    19 RedAO= T  NBF=    19\n NBsUse=    19 1.00D-04 NBFU=    19\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    input(std::string(c.job) + ".com");
    Result r = run({Morvane, c.job});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string log = slurp(work / (std::string(c.job) + ".log"));
    EXPECT_EQ(count(log, " One-electron integrals computed using DIDAR.\n"), 1) << log;
    for (const std::string& l : c.lines) EXPECT_EQ(count(log, l), 1) << l << "\n" << log;
    EXPECT_EQ(count(log, " Normal termination of Morvane"), 1) << log;
  }
}

// H2 with its atoms 0.05 bohr apart in 6-31G** (overlap eigenvalues
// 8.512272e-05, 2.010105e-04, ...): one function goes, and the guess and
// the SCF run on the nine left.  Reference: RHF over Psi4's integrals in
// the canonical basis of the overlap eigenvalues above 1.0D-04 (numpy), E =
// 17.2258464900.
TEST_F(OneIntsJob, NearlyDependentBasisRunsOnThroughTheSCF) {
  std::string log = job("o302hh", 0);
  EXPECT_EQ(count(log, " NBasis=    10 RedAO= T  NBF=    10\n NBsUse=     9 1.00D-04 NBFU=     9\n"), 1) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(RHF) =   17.22584649"), 1) << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 1) << log;
}

// The Rys path through the SCF gives the energy of Psi4 1.3.2 for water
// 6-31G* (Cartesian d, testing/refener.h: -76.0104963042).
TEST_F(OneIntsJob, RysPathThroughTheSCF) {
  std::string log = job("o302rys", 0);
  EXPECT_EQ(count(log, " One-electron integrals computed using Rys.\n"), 1) << log;
  EXPECT_EQ(count(log, " SCF Done:  E(RHF) =  -76.010496304"), 1) << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 1) << log;
}

// Sparse storage: the automatic ordering of the factor is chosen and
// reported, and the absolute overlap asked for as well is not computed
// (sparse mode has none).
TEST_F(OneIntsJob, SparseStorage) {
  std::string log = job("o302spr", 0);
  EXPECT_EQ(count(log, " Sparse storage with ZThr= 1.00D-12 ZThr2= 1.00D-14\n"), 1) << log;
  EXPECT_EQ(count(log, " Cholesky matrix.\n"), 1) << log;
  EXPECT_EQ(count(log, "NBsUse="), 0) << log;
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 1) << log;
}

// At print level 4 the sparse path prints the factor as formed ("Chol"),
// then U and U**(-1) with the ordering undone, each element on a line, the
// order and element count first; the fill lines follow.
TEST_F(OneIntsJob, SparseFactorPrintedAtPrintLevelFour) {
  std::string log = job("o302sprp", 0);
  for (const std::string title :
       {" Chol: order 7, 17 stored elements.\n", " Min. Deg. unpermuted U matrix: order 7, 17 stored elements.\n",
        " Min. Deg. unpermuted U**(-1) matrix: order 7, 17 stored elements.\n"}) {
    ASSERT_EQ(count(log, title), 1) << title << log;
    // Then the 17 elements: row, column, value.
    std::size_t p = log.find(title) + title.size();
    for (int k = 0; k < 17; ++k) {
      int i = 0, j = 0;
      double x = 0;
      EXPECT_EQ(std::sscanf(log.c_str() + p, "%d %d %lf", &i, &j, &x), 3) << title << k;
      EXPECT_TRUE(i >= 1 && i <= 7 && j >= 1 && j <= 7) << title << k;
      p = log.find('\n', p) + 1;
    }
  }
}

// The linear-dependence check of acetonitrile RHF/aug-cc-pVDZ (96
// functions, smallest overlap eigenvalue 7.0D-05): the default threshold
// 1.0D-04 drops one function, and the log says so; IOp(302/59=7) (1.0D-07)
// keeps them all.  Psi4 1.3.2 (scf_type pk, puream, e_convergence 1e-11,
// d_convergence 1e-9, symmetry c1, the geometry of o302lind.com) gives
// -131.9430827237 with s_tolerance 1e-4 and -131.9431109104 with its default
// 1e-7, and the same minimum eigenvalue 7.0009627313E-05.
TEST_F(OneIntsJob, LinearDependenceThresholdAndWhatItDropped) {
  const std::string log = job("o302lind", 0);
  EXPECT_EQ(count(log,
                  "      1 of the    96 basis functions dropped as linearly dependent (overlap eigenvalues at or below "
                  "the threshold 1.00D-04); the smallest eigenvalue is 7.001D-05.\n"),
            1)
      << log;
  EXPECT_EQ(count(log,
                  " No basis function dropped: the smallest eigenvalue of the overlap is 7.001D-05 (threshold "
                  "1.00D-07).\n"),
            1)
      << log;
  const std::vector<Done> d = dones(log);
  ASSERT_EQ(d.size(), 2u) << log;
  EXPECT_NEAR(d[0].e, -131.9430827237, 2e-9);
  EXPECT_NEAR(d[1].e, -131.9431109104, 2e-9);
}

// A threshold that removes every function: the job ends at link 302.
TEST_F(OneIntsJob, NoFunctionLeftForTheElectrons) {
  std::string log = job("o302few", 1);
  EXPECT_EQ(
      count(log,
            " Only 0 of the 10 basis functions remain after the linear-dependence check: too few for 1 "
            "alpha and 1 beta electrons.  The check drops a function for each eigenvalue of the overlap below its "
            "threshold, 1.0D+01, 10**-N of IOp(302/59=-1): leave the option out for the default, 1.0D-04, or "
            "give a larger N.\n"),
      1)
      << log;
  EXPECT_EQ(count(log, "Error termination in ML302"), 1) << log;
  EXPECT_EQ(count(log, "l401.exe"), 0) << log;
}

}  // namespace

}  // namespace mrvjob
