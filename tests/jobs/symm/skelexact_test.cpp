// The skeleton of the two-electron integrals under the molecule's
// symmetry gives the energies of every integral (the same job step with
// NoSymm, an independent path) cycle by cycle, and the held references
// (Psi4 1.3.2, pk: skelexact_psi4.py beside this file):
// - on geometries given to ten decimals in bohr, whose three-fold images
//   miss their partners by 5e-11 to 7e-11 bohr (skelgeo.com), in memory
//   and on the integral file;
// - on benzene from the core Hamiltonian's orbitals (skelswi.com), whose
//   density lacks the symmetry until the SCF has nearly converged: the
//   builds from its images, then from the skeleton, to the last cycle.
#include <algorithm>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

class SkelExactJob : public JobDir {};

const std::string Used = " Two-electron integral symmetry used by symmetrizing Fock matrices.\n";
const std::string OnFile = " The integral file holds their skeleton under the";
const std::string Whole = " Two-electron integral symmetry not used.\n";
const std::string Images = " The density does not have the molecule's symmetry: its Fock matrices are built from its images";

// The cycles of step S (the skeleton) are those of step W (every
// integral, NoSymm) to 1e-10 hartree, the last ones too, and both end at
// Ref (9 decimals printed).  The count of cycles may differ by one or two:
// where a density that has the symmetry to the test's threshold alone is
// built as its mean over the operations, the next density moves by as
// little as the rest, and the criterion on its change may be met a cycle
// earlier or later.
void same(const std::string& S, const std::string& W, double Ref) {
  const std::vector<double> a = ecycles(S), b = ecycles(W);
  ASSERT_GT(a.size(), 3u) << S;
  ASSERT_GT(b.size(), 3u) << W;
  EXPECT_LE(std::max(a.size(), b.size()) - std::min(a.size(), b.size()), 2u) << S << W;
  for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) EXPECT_NEAR(a[k], b[k], 1e-10) << "cycle " << k + 1;
  EXPECT_NEAR(a.back(), b.back(), 1e-10);
  EXPECT_NEAR(donee(S), Ref, 1.5e-9);
  EXPECT_NEAR(donee(W), Ref, 1.5e-9);
}

}  // namespace

// CF3+ RHF, CF3 UHF and planar CH3 UHF (D3h), NH3 RHF (C3v), 6-31G*: each
// with the skeleton in memory, on the integral file (SCF=Conventional, the
// file read in every cycle) and without symmetry.
TEST_F(SkelExactJob, GeometriesOfTenDecimalsAreMadeExactForTheSkeleton) {
  const std::string log = job("skelgeo", 0);
  const std::vector<std::string> st = jobsteps(log);
  ASSERT_EQ(st.size(), 12u) << log;
  const double ref[4] = {-335.6928483923, -336.1279052164, -39.5588650851, -56.1842625256};
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    const std::string &mem = st[3 * m], &file = st[3 * m + 1], &none = st[3 * m + 2];
    EXPECT_EQ(count(mem, Used), 1) << mem;
    EXPECT_EQ(count(file, Used), 1) << file;
    EXPECT_EQ(count(file, OnFile), 1) << file;
    EXPECT_EQ(count(none, Whole), 1) << none;
    same(mem, none, ref[m]);
    same(file, none, ref[m]);
  }
}

// From the core Hamiltonian's orbitals the density fills part of
// degenerate sets: its Fock matrices are built from its images until it
// passes the test of its symmetry, then from the skeleton.  At whichever
// cycle that comes (three criteria of convergence) and from the default
// guess, the cycles are those of every integral and the energy printed
// that of the converged density (Psi4's).
TEST_F(SkelExactJob, TheSwitchFromTheImagesKeepsTheEnergyOfTheDensity) {
  const std::string log = job("skelswi", 0);
  const std::vector<std::string> st = jobsteps(log);
  ASSERT_EQ(st.size(), 8u) << log;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(count(st[2 * k], Used), 1) << st[2 * k];
    if (k < 3) EXPECT_EQ(count(st[2 * k], Images), 1) << st[2 * k];
    same(st[2 * k], st[2 * k + 1], -230.6239973669);
  }
}

}  // namespace mrvjob
