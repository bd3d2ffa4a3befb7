// Link 716 as a program on a step that holds water's force constants and
// dipole derivatives from Psi4 1.3.2 (testing/h2ofreq.h): with IOp(10) = 3
// (a complete Hessian) the harmonic analysis gives Psi4's frequencies,
// and its intensities and the table of the dipole derivatives only when
// record 619's flags say it holds them; the two-electron part alone (IOp(10) = 2) gets no
// frequencies.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/h2ofreq.h"
#include "testing/linkstep.h"
#include "testing/testrwf.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The log of link 716 run with IOp(10) = I10 on a 619 whose first packed
// integer is Flags (no 619 when Flags < 0).
std::string run716(int I10, int Flags) {
  TestRwf rwf;
  clear_records();
  int4 zero = 0;
  ilsw(3, IRwSw, zero);
  std::memset(&Mol, 0, sizeof Mol);
  Mol.NAtoms = 3;
  for (int a = 0; a < 3; ++a) {
    Mol.IAn[a] = h2ofreq::Z[a];
    Mol.AtmChg[a] = h2ofreq::Z[a];
    for (int k = 0; k < 3; ++k) Mol.C[a][k] = h2ofreq::C[3 * a + k];
  }
  stepfiles(rwf.dir);
  const std::vector<double> g(9, 0.0);
  xwrite(IRwFrc, g.data(), 9);
  xwrite(IRwFC, h2ofreq::FC, 45);
  if (Flags >= 0) {
    std::vector<double> r(20 + 15 * 9, 0.0);
    bnpack(Flags, 0, &r[0]);
    for (int k = 0; k < 27; ++k) r[4 + k] = h2ofreq::DD[k];
    xwrite(IRwPrp, r.data(), static_cast<wlen>(r.size()));
  }
  std::vector<RouteEntry> rt(1);
  rt[0].link = 716;
  rt[0].iop[9] = I10;
  steprte(rt);
  std::string out;
  EXPECT_EQ(runlink(rwf.dir, 716, out), 0) << out;
  return out;
}

// The numbers printed after the label Lab on its line; empty when the log
// has no such line.
std::vector<double> row(const std::string& S, const std::string& Lab) {
  std::vector<double> v;
  const size_t p = S.find(Lab);
  if (p == std::string::npos) return v;
  std::istringstream is(S.substr(p + Lab.size(), S.find('\n', p) - p - Lab.size()));
  for (double x; is >> x;) v.push_back(x);
  return v;
}

TEST(Run716, HarmonicAnalysisOfACompleteHessian) {
  // Flags 3: the dipole and its derivatives; 1: the dipole alone; -1: no 619.
  for (int flags : {3, 1, -1}) {
    SCOPED_TRACE(flags);
    const std::string s = run716(3, flags);
    EXPECT_NE(s.find(" Force constants, d2E/dXdY (hartree/bohr**2), in the input orientation"), std::string::npos) << s;
    EXPECT_NE(s.find(" 6 translations and rotations projected out, 3 vibrations."), std::string::npos) << s;
    const std::vector<double> frq = row(s, " Frequency (cm**-1)"), ir = row(s, " IR intensity (km/mol)");
    ASSERT_EQ(frq.size(), 3u) << s;
    ASSERT_EQ(ir.size(), flags == 3 ? 3u : 0u) << s;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(frq[k], h2ofreq::Freq[k], 1e-2);
      if (flags == 3) {
        EXPECT_NEAR(ir[k], h2ofreq::IRInt[k], 1e-4 * h2ofreq::IRInt[k]);
      }
    }
    EXPECT_EQ(s.find(" No dipole derivatives (file 619): no infrared intensities.") != std::string::npos, flags != 3);
    // The dipole derivatives as 619 holds them, a row per coordinate.
    const size_t dd = s.find(" Dipole derivatives, dMu/dX (atomic units), in the input orientation");
    EXPECT_EQ(dd != std::string::npos, flags == 3);
    if (flags == 3)
      for (int i = 0; i < 9; ++i) {
        const std::vector<double> d = row(s.substr(dd), std::string(i < 3 ? "    1  O " : i < 6 ? "    2  H " : "    3  H ") +
                                                 "xyz"[i % 3] + " ");
        ASSERT_EQ(d.size(), 3u) << s;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], h2ofreq::DD[k + 3 * i], 1e-10) << i << " " << k;
      }
    EXPECT_NE(s.find(" Gradient of the energy, dE/dX (hartree/bohr), in the input orientation"), std::string::npos)
        << s;
  }
  // The two-electron part alone: no frequencies.
  const std::string s = run716(2, 3);
  EXPECT_NE(s.find(" No harmonic frequencies are computed from an incomplete Hessian."), std::string::npos) << s;
  EXPECT_EQ(s.find("Frequency"), std::string::npos) << s;
  // The missing terms are built for a CIS state's force constants: the text
  // says where, and that the SCF's own complete Hessian is the one missing;
  // a density functional's exchange-correlation block is among what the
  // record holds, not among what it lacks.
  EXPECT_NE(s.find(" one-electron, nuclear-repulsion and orbital-response terms only to the force\n"
                   " constants of a CIS state (CIS(Root=N) Freq); those of the SCF energy itself\n"
                   " are not computed.\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find(" and, for a density functional, those of the exchange-correlation energy at\n"), std::string::npos)
      << s;
  EXPECT_EQ(s.find("correlation second derivatives"), std::string::npos) << s;
  EXPECT_EQ(s.find("none of them"), std::string::npos) << s;
}

}  // namespace
}  // namespace mrv
