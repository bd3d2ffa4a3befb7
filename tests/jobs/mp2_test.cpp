// MP2 jobs through links 802 and 901 against Psi4 1.3.2 (mp2_type conv,
// scf_type pk, puream false, e_convergence 1e-12, d_convergence 1e-11),
// the geometries of mp2wat.com (bohr), 6-31G* with Cartesian d:
//   water RHF      SCF -76.0104810782  MP2 total -76.1990299830  correlation -0.1885489048
//   water RHF, frozen core (freeze_core true)  total -76.1966284402  correlation -0.1861473620
//   NH2 UHF        SCF -55.5501590855  MP2 total -55.6830677801  correlation -0.1329086946
#include <cstdlib>

#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {

namespace {

class Mp2Job : public JobDir {};

// The values after Key in the log, in order (D exponents read).
std::vector<double> values(const std::string& Log, const std::string& Key) {
  std::vector<double> v;
  for (std::size_t p = 0; (p = Log.find(Key, p)) != std::string::npos; p += Key.size()) {
    std::string t = Log.substr(p + Key.size(), 30);
    for (char& c : t)
      if (c == 'D') c = 'E';
    v.push_back(std::strtod(t.c_str(), nullptr));
  }
  return v;
}

TEST_F(Mp2Job, EnergiesOfPsi4) {
  const std::string log = job("mp2wat", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 3) << log;
  const std::vector<Done> scf = dones(log);
  const std::vector<double> e = values(log, "EUMP2=");
  ASSERT_EQ(scf.size(), 3u) << log;
  ASSERT_EQ(e.size(), 3u) << log;
  const double total[3] = {-76.1990299830, -76.1966284402, -55.6830677801};
  const double corr[3] = {-0.1885489048, -0.1861473620, -0.1329086946};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(e[k], total[k], 1e-9) << k;
    EXPECT_NEAR(e[k] - scf[k].e, corr[k], 1e-9) << k;
  }
  EXPECT_NEAR(scf[2].e, -55.5501590855, 1e-9);
  EXPECT_EQ(count(log, " Frozen-core window:  NFC=   1 NFV=   0."), 1) << log;
  // The spin projection of the unrestricted reference (its values are
  // checked against the formulas in links/antisym/doubar_test.cpp).
  EXPECT_EQ(count(log, " (S**2,0)="), 1) << log;
  EXPECT_EQ(count(log, " E(PUHF)="), 1) << log;
}

}  // namespace

// A conventional SCF whose integral file is longer than the two buffers
// keeps the integrals, computed, in memory for its cycles and still writes
// the file for the later links: water 6-311G** (pure d, 52,492 integrals in
// 3 buffers) against the same SCF reading the file in every cycle
// (IOp(502/19=1)), Psi4's RHF, and the MP2 energy from that file (Psi4
// 1.3.2, the geometry of the job in bohr, puream true, scf_type pk,
// mp2_type conv, no frozen core: -76.28279345740921).
TEST_F(Mp2Job, ConventionalSCFInMemoryWritesTheFileForTheTransformation) {
  const std::string log = job("scfconvmem", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 3) << log;
  EXPECT_EQ(count(log, " Two-electron integrals stored:       52492 integrals in       3 buffers."), 3) << log;
  EXPECT_EQ(count(log, " Keep R1 integrals in memory in canonical form"), 2) << log;
  const std::vector<Done> scf = dones(log);
  const std::vector<double> e = values(log, "EUMP2=");
  ASSERT_EQ(scf.size(), 3u) << log;
  ASSERT_EQ(e.size(), 1u) << log;
  for (const Done& d : scf) EXPECT_NEAR(d.e, mrv::refener("H2O", "6-311G**", "RHF").e, 1e-9);
  EXPECT_NEAR(scf[0].e, scf[1].e, 1e-10);
  EXPECT_NEAR(e[0], -76.28279345740921, 1e-9);
}

// A conventional SCF that keeps its integrals in memory in canonical form
// over Cartesian functions writes the file from them; formaldehyde
// 6-31G* (34 functions) on 1, 2 and 4 processes and with the file computed
// for itself (the SCF reading it in every cycle, IOp(502/19=1)): the same
// integrals on the file, the same energies to every printed digit, and
// Psi4's (mp2ch2o_psi4.in: SCF -113.8652781577, MP2 total
// -114.1745813044, correlation -0.3093031467).
TEST_F(Mp2Job, IntegralFileWrittenFromTheSCFsMemory) {
  const std::string log = job("mp2ch2o", 0);
  EXPECT_EQ(count(log, " Normal termination of Morvane"), 4) << log;
  EXPECT_EQ(count(log, " Two-electron integrals stored:       67814 integrals in       4 buffers."), 4) << log;
  // Written after the store is made (its line first) in the first three.
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t keep = log.find(" Keep R1 integrals in memory in canonical form", at);
    const std::size_t file = log.find(" Two-electron integrals stored:", at);
    ASSERT_NE(keep, std::string::npos) << k;
    EXPECT_LT(keep, file) << k;
    at = log.find(" Normal termination of Morvane", file);
    ASSERT_NE(at, std::string::npos) << k;
  }
  EXPECT_EQ(log.find(" Keep R1 integrals in memory in canonical form", at), std::string::npos);
  const std::vector<Done> scf = dones(log);
  const std::vector<double> e = values(log, "EUMP2=");
  const std::vector<double> e2 = values(log, "E2=");
  ASSERT_EQ(scf.size(), 4u) << log;
  ASSERT_EQ(e.size(), 4u) << log;
  ASSERT_EQ(e2.size(), 4u) << log;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(e[k], e[0]) << k;
    EXPECT_EQ(e2[k], e2[0]) << k;
    EXPECT_NEAR(scf[k].e, -113.8652781577, 1e-9) << k;
  }
  // (printed to 11 digits)
  EXPECT_NEAR(e[0], -114.1745813044, 6e-9);
  EXPECT_NEAR(e2[0], -0.3093031467, 6e-9);
}

}  // namespace mrvjob
