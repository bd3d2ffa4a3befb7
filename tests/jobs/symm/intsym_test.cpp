// The integrals in memory made as their skeleton under the molecule's
// symmetry (the default for Hartree-Fock) against the whole integrals
// (IOp(502/17=20)): the same SCF, cycle by cycle, for Cartesian d functions
// under a three-fold axis (whose functions' matrices are not orthogonal),
// an open shell (two forms), pure functions under D2h, several processes,
// and a density without the symmetry (H2's UHF after the correction of its
// RHF's instability, on one and two processes), whose Fock matrices are
// then built from its images under the operations.  The jobs set their
// memory: benzene's skeleton (its rows that hold something alone) is kept
// in memory with 120 MB, where the whole integrals (164 MB) would not fit.
#include <cstdlib>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

class IntSymJob : public JobDir {};

const std::vector<At> Nh3 = {{"N", {0.0, 0.0, 0.1}},
                             {"H", {0.0, 0.94, -0.27}},
                             {"H", {0.814064, -0.47, -0.27}},
                             {"H", {-0.814064, -0.47, -0.27}}};
const std::vector<At> Ch3 = {{"C", {0.0, 0.0, 0.0}},
                             {"H", {1.079, 0.0, 0.0}},
                             {"H", {-0.5395, 0.934441, 0.0}},
                             {"H", {-0.5395, -0.934441, 0.0}}};
const std::vector<At> Bz = {
    {"C", {1.397, 0.0, 0.0}},  {"C", {0.6985, 1.209837, 0.0}},   {"C", {-0.6985, 1.209837, 0.0}},
    {"C", {-1.397, 0.0, 0.0}}, {"C", {-0.6985, -1.209837, 0.0}}, {"C", {0.6985, -1.209837, 0.0}},
    {"H", {2.481, 0.0, 0.0}},  {"H", {1.2405, 2.148609, 0.0}},   {"H", {-1.2405, 2.148609, 0.0}},
    {"H", {-2.481, 0.0, 0.0}}, {"H", {-1.2405, -2.148609, 0.0}}, {"H", {1.2405, -2.148609, 0.0}}};
const std::vector<At> H2 = {{"H", {0.0, 0.0, 0.0}}, {"H", {0.0, 0.0, 4.0}}};

}  // namespace

TEST_F(IntSymJob, TheSkeletonGivesTheWholeIntegralsSCF) {
  const std::string used = " Two-electron integral symmetry used by symmetrizing Fock matrices.\n";
  const std::string whole = " Two-electron integral symmetry not used.\n";
  const std::string kept = " Integrals kept in memory: they take";
  const std::string again =
      " The density does not have the molecule's symmetry: its Fock matrices are built from its images under the"
      " 8 operations.\n";
  struct {
    const char* name;
    const char* route;
    const std::vector<At>* atoms;
    const char* charge;
    bool broken;      // the UHF's guess density (from the RHF's instability) lacks the symmetry
    const char* mem;  // the skeleton's job's memory
  } cases[] = {
      {"isnh3", "HF/6-31G* Cartesian", &Nh3, "0 1", false, "400MB"},
      {"isch3", "UHF/6-31G* Cartesian", &Ch3, "0 2", false, "400MB"},
      {"isbz", "HF/cc-pVDZ", &Bz, "0 1", false, "120MB"},
      {"isbz2", "HF/cc-pVDZ NProc=2", &Bz, "0 1", false, "120MB"},
      {"ish2", "HF/STO-3G Stability=Correct Units=AU", &H2, "0 1", true, "400MB"},
      {"ish2p", "HF/STO-3G Stability=Correct Units=AU NProc=2", &H2, "0 1", true, "400MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> e[2];
    for (int w = 0; w < 2; ++w) {
      const std::string head = std::string("# ") + c.route + " SCF=Converge=10 Memory=" + (w == 0 ? c.mem : "400MB") +
                               (w == 1 ? " IOp(502/17=20)" : "") + "\n\nIntegral symmetry\n\n" + c.charge + "\n";
      const std::string log = atjob(std::string(c.name) + (w == 0 ? "s" : "w"), head, *c.atoms, 6);
      EXPECT_EQ(count(log, w == 0 ? used : whole), c.broken ? 2 : 1) << log;
      EXPECT_EQ(count(log, again), w == 0 && c.broken ? 1 : 0) << log;
      EXPECT_EQ(count(log, kept), c.broken ? 2 : 1) << log;
      e[w] = ecycles(log);
    }
    // The same cycles to the last digits: the skeleton's Fock matrices are
    // the whole integrals' where the densities have the symmetry.
    ASSERT_EQ(e[0].size(), e[1].size());
    for (std::size_t k = 0; k < e[0].size(); ++k) EXPECT_NEAR(e[0][k], e[1][k], 1e-10) << "cycle " << k + 1;
  }
}

}  // namespace mrvjob
