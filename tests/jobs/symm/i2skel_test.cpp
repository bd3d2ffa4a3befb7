// The conventional SCF's integral file as the skeleton of the integrals
// under the molecule's symmetry (the default; every integral with
// IOp(502/17=20)): each job step against the same step with every
// integral on the file, cycle by cycle, and the held references (Psi4:
// testing/refener.h, i2skel_psi4.py beside this file).
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {

namespace {

class I2SkelJob : public JobDir {};

const std::string Skel = " The integral file holds their skeleton under the";
const std::string Used = " Two-electron integral symmetry used by symmetrizing Fock matrices.\n";
const std::string Whole = " Two-electron integral symmetry not used.\n";
const std::string Images = " The density does not have the molecule's symmetry: its Fock matrices are built from its images";

// The number after the first Key of a job step (D exponents read), NaN
// when there is none.
double sknum(const std::string& Step, const std::string& Key) {
  const std::size_t p = Step.find(Key);
  if (p == std::string::npos) return std::nan("");
  std::string v = Step.substr(p + Key.size(), 30);
  for (char& c : v)
    if (c == 'D') c = 'E';
  return std::strtod(v.c_str(), nullptr);
}

// The steps 2k (the skeleton on the file) and 2k + 1 (every integral) of
// Steps give the same cycles to the last digits, and the energy Ref.
void skpair(const std::vector<std::string>& Steps, int K, double Ref) {
  SCOPED_TRACE(K);
  const std::string &s = Steps[2 * K], &w = Steps[2 * K + 1];
  EXPECT_EQ(count(s, Skel), 1) << s;
  EXPECT_EQ(count(s, Used), 1) << s;
  EXPECT_EQ(count(w, Skel), 0) << w;
  EXPECT_EQ(count(w, Whole), 1) << w;
  const std::vector<double> a = ecycles(s), b = ecycles(w);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 3u);
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-10) << "cycle " << k + 1;
  EXPECT_NEAR(donee(s), Ref, 1e-9);
  EXPECT_NEAR(donee(s), donee(w), 1e-10);
}

}  // namespace

// RHF water (C2v; the file kept in its two buffers, the closed-shell
// build), UHF NH2 (C2v; read in every cycle, the open-shell build), ROHF
// CH2 (C2v), RHF ammonia (C3v, Cartesian d) and methane (Td, 24
// operations), the Raffenetti forms made of the file in memory (UHF
// NH2 canonical, RHF ammonia square), and the open-shell build under a
// group that is not Abelian (UHF ammonia cation, C3v, Cartesian d).
TEST_F(I2SkelJob, TheSkeletonOnTheFileGivesTheWholeIntegralsSCF) {
  const std::string log = job("i2skel", 0);
  const std::vector<std::string> st = jobsteps(log);
  ASSERT_EQ(st.size(), 16u) << log;
  EXPECT_EQ(count(st[0], " Two-electron integrals will be kept in memory, NGetB="), 1) << st[0];
  EXPECT_EQ(count(st[2], " Two-electron integrals will be kept in memory"), 0) << st[2];
  EXPECT_EQ(count(st[10], " Keep R1 and R2 integrals in memory in canonical form"), 1) << st[10];
  EXPECT_EQ(count(st[12], " Keep integrals in memory in square form"), 1) << st[12];
  EXPECT_EQ(count(st[6], " The integral file holds their skeleton under the  6 operations"), 1) << st[6];
  EXPECT_EQ(count(st[8], " The integral file holds their skeleton under the 24 operations"), 1) << st[8];
  using mrv::refener;
  EXPECT_EQ(count(st[14], " The integral file holds their skeleton under the  6 operations"), 1) << st[14];
  const double ref[8] = {refener("H2O", "6-31G*", "RHF").e, refener("NH2", "6-31G*", "UHF").e,
                         refener("CH2", "6-31G*", "ROHF").e, -56.1841871365, -40.1950725214,
                         refener("NH2", "6-31G*", "UHF").e, -56.1841871365, -55.8452514424};
  for (int k = 0; k < 8; ++k) skpair(st, k, ref[k]);
}

// Every integral too many for the file's two buffers, so that the cycles
// build from integrals computed into memory: with a Cartesian basis (and
// one without d functions, whose functions are the Cartesian components)
// the file and the store are the skeleton, as with pure d, and the whole
// integrals only when asked for.  RHF ammonia (C3v) and UHF ammonia cation
// (C3v), whose skeleton then fits the two buffers, RHF formaldehyde (C2v)
// and RHF benzene (D6h, under D2h's operations), whose skeleton's store is
// kept in memory, each against every integral (IOp(502/17=20)), and
// Psi4's energies (i2skelc_psi4.py).
TEST_F(I2SkelJob, TheSkeletonOnTheFileWithTheIntegralsInMemory) {
  const std::string log = job("i2skelc", 0);
  const std::vector<std::string> st = jobsteps(log);
  ASSERT_EQ(st.size(), 8u) << log;
  const std::string canon = " integrals in memory in canonical form", bufs = " will be kept in memory, NGetB=";
  const struct {
    const char* ops;
    const std::string& kept;
  } skel[4] = {{"  6 operations", bufs}, {"  6 operations", bufs}, {"  4 operations", canon}, {"  8 operations", canon}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(count(st[2 * k], Skel + skel[k].ops), 1) << st[2 * k];
    EXPECT_EQ(count(st[2 * k], skel[k].kept), 1) << st[2 * k];
    EXPECT_EQ(count(st[2 * k + 1], canon), 1) << st[2 * k + 1];
  }
  const double ref[4] = {-56.1953194886, -55.8568984253, -113.8649673614, -230.6242633378};
  for (int k = 0; k < 4; ++k) skpair(st, k, ref[k]);
}

// A density without the molecule's symmetry (H2 at 4.0 bohr from the
// broken-symmetry orbitals of the corrected RHF, D2h): its Fock matrices
// built from its images over the skeleton's file, the same cycles as from
// every integral.  Routes whose later links read the file (MP2, link 901;
// CIS, link 914) keep every integral on it: the MP2 energy is Psi4's, the
// CIS state that of the direct SCF's CIS.
TEST_F(I2SkelJob, DensitiesWithoutTheSymmetryAndTheLinksThatReadTheFile) {
  const std::string log = job("i2skelb", 0);
  const std::vector<std::string> st = jobsteps(log);
  ASSERT_EQ(st.size(), 7u) << log;
  EXPECT_EQ(count(st[2], Images), 1) << st[2];
  EXPECT_EQ(count(st[3], Images), 0) << st[3];
  const std::vector<double> a = ecycles(st[2]), b = ecycles(st[3]);
  EXPECT_EQ(count(st[2], Skel), 1) << st[2];
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-10) << "cycle " << k + 1;
  EXPECT_NEAR(donee(st[2]), donee(st[3]), 1e-10);
  for (int k : {4, 5}) {
    EXPECT_EQ(count(st[k], Skel), 0) << st[k];
    EXPECT_EQ(count(st[k], Whole), 1) << st[k];
  }
  EXPECT_NEAR(sknum(st[4], "EUMP2="), -74.9986096549, 1e-9);
  EXPECT_NEAR(sknum(st[5], "E(CIS) ="), sknum(st[6], "E(CIS) ="), 1e-9);
}

}  // namespace mrvjob
