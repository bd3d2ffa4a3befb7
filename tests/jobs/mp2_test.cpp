// MP2 jobs through links 802 and 901 against Psi4 1.3.2 (mp2_type conv,
// scf_type pk, puream false, e_convergence 1e-12, d_convergence 1e-11),
// the geometries of mp2wat.com (bohr), 6-31G* with Cartesian d:
//   water RHF      SCF -76.0104810782  MP2 total -76.1990299830  correlation -0.1885489048
//   water RHF, frozen core (freeze_core true)  total -76.1966284402  correlation -0.1861473620
//   NH2 UHF        SCF -55.5501590855  MP2 total -55.6830677801  correlation -0.1329086946
#include <cstdlib>

#include "jobrun.h"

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

}  // namespace mrvjob
