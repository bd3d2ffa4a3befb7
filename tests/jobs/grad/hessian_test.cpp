// Force-constant jobs (route keyword Hessian2E): the two-electron part of
// the force constants of water against Psi4 1.3.2, the translational sum
// rules, the lines that say what a complete Hessian still needs, and the
// symmetry of link 703 against its absence.
//
// The Psi4 references (scf_type pk, e_ and d_convergence 1e-11, print 2),
// in bohr, the molecule of the gradient jobs:
//   molecule { units bohr
//   no_com
//   no_reorient
//   symmetry c1
//   0 1
//   O 0 0 0.222593
//   H 0 1.427624 -0.890370
//   H 0 -1.427624 -0.890370 }
//   set { basis sto-3g  puream false  scf_type pk  print 2
//         e_convergence 1e-11  d_convergence 1e-11 }
//   hessian('scf')
// The "Coulomb Hessian" plus the "Exchange Hessian" of its output is the
// two-electron part; 6-31G* the same (puream false: Cartesian d), cc-pVDZ
// with puream true.  Lower triangles by rows over O, H(+y), H(-y), x y z.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

class HessJob : public JobDir {
 protected:
  void check(const std::string& Name, const std::vector<double>& Ref) {
    const std::string log = job(Name, 0);
    const std::vector<double> fc = fcstri(log, 3);
    ASSERT_EQ(fc.size(), 45u) << log;
    for (int k = 0; k < 45; ++k) EXPECT_NEAR(fc[k], Ref[k], 1e-8) << Name << " word " << k;
    // Translation moves nothing: every row sums to zero along each axis.
    auto at = [&](int i, int j) { return i >= j ? fc[i * (i + 1) / 2 + j] : fc[j * (j + 1) / 2 + i]; };
    for (int i = 0; i < 9; ++i)
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(at(i, d) + at(i, 3 + d) + at(i, 6 + d), 0.0, 1e-9) << i << " " << d;
    // Never shown as a complete Hessian.
    EXPECT_EQ(count(log, " These are not the force constants of the energy: they hold only the second\n"), 1);
    EXPECT_EQ(count(log, " Force constants begun at zero (file 585): their one-electron and nuclear-repulsion terms\n"),
              1);
  }
};

TEST_F(HessJob, WaterSTO3GAgainstPsi4) {
  check("hess2e",
        {-4.60049769639426, 0.0, -1.83267327067852, 0.0, 0.0, -3.22280557340789, 2.30024884819712, 0.0, 0.0,
         -2.22216919338847, 0.0, 0.91633663533921, 0.98737757419191, 0.0, -1.11460185467537, 0.0, 1.00822194189795,
         1.61140278670396, 0.0, -0.99779975804493, -1.50646237752143, 2.30024884819713, 0.0, 0.0, -0.07807965480865,
         0.0, 0.0, -2.22216919338848, 0.0, 0.91633663533922, -0.98737757419192, 0.0, 0.19826521933616,
         -0.01042218385302, 0.0, -1.11460185467538, 0.0, -1.00822194189795, 1.61140278670394, 0.0, 0.01042218385302,
         -0.10494040918252, 0.0, 0.99779975804494, -1.50646237752142});
}

// Psi4's two-electron force constants of water in 6-31G* (Cartesian d).
const std::vector<double> Psi4Water631 = {-4.54477528503947, 0.0, -1.21588294335207, 0.0, 0.0, -2.81415664922144, 2.27238764251972, 0.0, 0.0,
         -2.24903788844284, 0.0, 0.60794147167603, 1.24204466732917, 0.0, -0.64156209964434, 0.0, 1.21116794796312,
         1.40707832461070, 0.0, -1.22660630764615, -1.37585318269175, 2.27238764251976, 0.0, 0.0, -0.02334975407688,
         0.0, 0.0, -2.24903788844290, 0.0, 0.60794147167604, -1.24204466732920, 0.0, 0.03362062796831,
         0.01543835968303, 0.0, -0.64156209964434, 0.0, -1.21116794796314, 1.40707832461074, 0.0, -0.01543835968303,
         -0.03122514191894, 0.0, 1.22660630764617, -1.37585318269179};

TEST_F(HessJob, Water631GStarAgainstPsi4) { check("hess631", Psi4Water631); }

// IAlg 3 (the d and f quartets by Rys quadrature): the second-derivative
// pass takes the s and p quartets beside them, which the fast path gives
// to the first derivatives alone; IAlg 14: the Fock-derivative step's
// second derivatives, with the molecule's symmetry (C2v); the same force
// constants.
TEST_F(HessJob, IAlg3And14GiveTheDefaultsForceConstants) {
  for (const char* name : {"hess631a3", "hess631a14"}) check(name, Psi4Water631);
}

// Pure d functions, the pass split over two processes.
TEST_F(HessJob, WaterCcPVDZTwoProcessesAgainstPsi4) {
  check("hessdz",
        {-7.11106919645143, 0.0, -2.97903912522045, 0.0, 0.0, -4.67562169907344, 3.55553459822573, 0.0, 0.0,
         -3.55687157707022, 0.0, 1.48951956261023, 1.58460750393428, 0.0, -1.46386263377352, 0.0, 1.47632263308916,
         2.33781084953673, 0.0, -1.53046506851171, -2.33924829879378, 3.55553459822572, 0.0, 0.0, 0.00133697884447,
         0.0, 0.0, -3.55687157707021, 0.0, 1.48951956261022, -1.58460750393428, 0.0, -0.02565692883673,
         0.05414243542256, 0.0, -1.46386263377349, 0.0, -1.47632263308916, 2.33781084953670, 0.0, -0.05414243542256,
         0.00143744925706, 0.0, 1.53046506851171, -2.33924829879377});
}

// Link 703 with the molecule's Abelian symmetry (a quartet standing for
// its images) against the same job without it (IOp(703/30) = 1): water
// (C2v), ammonia (the mirror plane of C3v) and ethylene (D2h); the force
// constants and the gradient as printed, to their last decimal.
TEST_F(HessJob, SymmetryGivesTheResultsWithout) {
  const struct {
    const char* with;
    const char* without;
    int atoms, ops;
  } cases[] = {{"symh2o", "nosh2o", 3, 4}, {"symnh3", "nosnh3", 4, 2}, {"symc2h4", "nosc2h4", 6, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with);
    const std::string a = job(c.with, 0), b = job(c.without, 0);
    EXPECT_EQ(count(a, " The Rys step uses " + std::to_string(c.ops) +
                           " symmetry operations: a quartet stands for its images.\n"),
              1)
        << a;
    EXPECT_EQ(count(b, "symmetry operations"), 0);
    const std::vector<double> fa = fcstri(a, c.atoms), fb = fcstri(b, c.atoms), ga = gradtab(a, c.atoms),
                              gb = gradtab(b, c.atoms);
    ASSERT_EQ(fa.size(), fb.size());
    ASSERT_EQ(ga.size(), 3u * c.atoms);
    ASSERT_EQ(gb.size(), ga.size());
    for (size_t k = 0; k < fa.size(); ++k) EXPECT_NEAR(fa[k], fb[k], 1.01e-10) << "force constant " << k;
    for (size_t k = 0; k < ga.size(); ++k) EXPECT_NEAR(ga[k], gb[k], 1.01e-12) << "gradient " << k;
  }
}

// A lower triangle of order N as link 703 prints a step's contribution
// (ltout: blocks of five columns, numbers as 1P D14.6), after the line
// Title; empty when there is none.
std::vector<double> ltblk(const std::string& Log, const std::string& Title, int N) {
  const std::size_t p = Log.find(" " + Title + "\n");
  if (p == std::string::npos) return {};
  std::istringstream in(Log.substr(p));
  std::string line;
  std::getline(in, line);
  std::vector<double> t(static_cast<size_t>(N) * (N + 1) / 2, NAN);
  for (int j0 = 0; j0 < N; j0 += 5) {
    std::getline(in, line);  // the column numbers
    for (int i = j0; i < N && std::getline(in, line); ++i) {
      for (char& c : line)
        if (c == 'D') c = 'E';
      std::istringstream f(line);
      int row;
      f >> row;
      double v;
      for (int j = j0; j < std::min(N, j0 + 5) && j <= i && f >> v; ++j) t[static_cast<size_t>(i) * (i + 1) / 2 + j] = v;
    }
  }
  return t;
}

// HOF in 6-31G* (Cartesian d), bohr, and Psi4 1.3.2's two-electron force
// constants of its RHF (hof_psi4.py; lower triangle by rows over H, O, F).
const std::vector<At> HOF = {{"H", {0.0, 0.0, 0.0}}, {"O", {1.8330, 0.0, 0.0}}, {"F", {2.4280, 2.5790, 0.0}}};
const std::vector<double> Psi4HOF631 = {
    0.31714252774111,  0.41164814767296,  -2.96600430425677, 0.0,
    0.0,               -2.95496599350835, -0.10293477793875, -0.34001174804336,
    0.0,               -4.73047564532928, -0.23183992659383, 2.95719413633847,
    0.0,               2.26623133176297,  0.11681580821170,  0.0,
    0.0,               2.90696655316950,  0.0,               0.0,
    -7.75334073153337, -0.21420774980238, -0.07163639962961, 0.0,
    4.83341042326798,  -2.03439140516916, 0.0,               -4.61920267346566,
    -0.17980822107914, 0.00881016791830,  0.0,               -1.92621958371963,
    -3.07400994455016, 0.0,               2.10602780479870,  3.06519977663192,
    0.0,               0.0,               0.04799944033884,  0.0,
    0.0,               4.84637417836387,  0.0,               0.0,
    -4.89437361870267};

// The Fock-derivative algorithms with second derivatives (IOp(703/11) =
// 14, 16, and 18 without f shells): the step's second derivatives over
// its quartets give the default's force constants (IAlg 2) to 1e-9, and
// its forces the default's gradient to 5e-10 (the default leaves out the
// quartets and primitive quartets below its bounds in the first
// derivatives, the step does not: 2.4e-10 here): HOF by RHF (the
// default's table against Psi4 to 1e-8), the HOF cation's doublet by UHF
// and HOF by B3LYP (whose exchange-correlation block the
// density-functional step adds to both), without symmetry; and HF in
// cc-pVTZ, whose f quartets IAlg 16 leaves to the Rys step: the two
// steps' blocks are both there and add up to the total.  The step's
// control word shows the second derivatives (+10000).
TEST_F(HessJob, FockDerivativeStepGivesTheDefaultsForceConstants) {
  const std::vector<At> hf = {{"F", {0.0, 0.0, 0.0}}, {"H", {0.0, 0.3, 1.7}}};
  const struct {
    const char* name;
    const char* route;
    const char* chmul;
    const std::vector<At>* atoms;
    std::vector<int> algs;
  } cases[] = {
      {"hofrhf", "HF/6-31G*", "0 1", &HOF, {14, 16, 18}},
      {"hofuhf", "UHF/6-31G*", "1 2", &HOF, {14, 16}},
      {"hofb3", "B3LYP/6-31G*", "0 1", &HOF, {14, 16}},
      {"hftz", "HF/cc-pVTZ", "0 1", &hf, {16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int na = static_cast<int>(c.atoms->size()), n3 = 3 * na, ntt = n3 * (n3 + 1) / 2;
    auto run = [&](const std::string& Name, const std::string& Route) {
      const std::string head = "# " + Route + " Hessian2E SCF=(Converge=10) NoSymm Units=AU\n\n" + Name + "\n\n";
      return atjob(Name, head + c.chmul + "\n", *c.atoms, 4);
    };
    const std::string ref = run(c.name, c.route);
    const std::vector<double> fc0 = fcstri(ref, na), g0 = gradtab(ref, na);
    ASSERT_EQ(static_cast<int>(fc0.size()), ntt) << ref;
    ASSERT_EQ(static_cast<int>(g0.size()), n3) << ref;
    if (c.atoms == &HOF && std::string(c.route) == "HF/6-31G*") {
      for (int k = 0; k < ntt; ++k) EXPECT_NEAR(fc0[k], Psi4HOF631[k], 1e-8) << "word " << k;
    }
    for (int ialg : c.algs) {
      SCOPED_TRACE(ialg);
      const std::string alg = std::to_string(ialg);
      const std::string log = run(c.name + alg, std::string(c.route) + " IOp(703/11=" + alg + ",703/33=2)");
      const std::vector<double> fc = fcstri(log, na), g = gradtab(log, na);
      ASSERT_EQ(static_cast<int>(fc.size()), ntt) << log;
      ASSERT_EQ(static_cast<int>(g.size()), n3) << log;
      for (int k = 0; k < ntt; ++k) EXPECT_NEAR(fc[k], fc0[k], 1e-9) << "word " << k;
      for (int k = 0; k < n3; ++k) EXPECT_NEAR(g[k], g0[k], 5e-10) << "gradient " << k;
      EXPECT_EQ(count(log, ialg == 14 ? " Integral derivatives from FoFDir, DIDAR(SPDF).\n"
                                      : " Integral derivatives from FoFDir,\n DIDAR(SPD) " +
                                            std::string(ialg == 16 ? "Scalar" : "Vector") + " Rys(F).\n"),
                1)
          << log;
      EXPECT_EQ(count(log, ialg == 14 ? " ICntrl=12127.\n" : " ICntrl=12128.\n"), 1) << log;
      // The steps' blocks: the Fock-derivative step's always, the Rys
      // step's for the f quartets alone.
      const std::vector<double> fof = ltblk(log, "FoFDir contribution to the force constants:", n3),
                                rys = ltblk(log, "Rys contribution to the force constants:", n3);
      ASSERT_EQ(static_cast<int>(fof.size()), ntt) << log;
      const bool fsh = c.atoms == &hf;
      ASSERT_EQ(rys.size(), fsh ? fof.size() : 0u) << log;
      if (!fsh) continue;
      double big = 0.0;
      for (int k = 0; k < ntt; ++k) {
        EXPECT_NEAR(fof[k] + rys[k], fc[k], 1e-6 * (std::fabs(fof[k]) + std::fabs(rys[k])) + 1e-10) << "word " << k;
        big = std::max(big, std::fabs(rys[k]));
      }
      EXPECT_GT(big, 1e-3);
    }
  }
}

// A density functional's force constants gain the exchange-correlation
// second derivatives at the SCF density (the density-functional step's
// block, whose agreement with differences of its forces is
// util/dft/caldft_test.cpp's): water RB3LYP and the NH2 doublet UPBE in
// 6-31G.  The printed total is the Rys step's block plus that one, every
// row of it sums to zero along each axis, and on two processes (the
// quadrature's parts forked) the force constants are the same to the last
// printed decimal.
TEST_F(HessJob, DensityFunctionalsAddTheExchangeCorrelationBlock) {
  for (const char* name : {"hessxc", "hessxcu"}) {
    SCOPED_TRACE(name);
    const std::string one = job(name, 0), two = job(std::string(name) + "2", 0);
    EXPECT_EQ(count(one, "exchange-correlation second derivatives are not computed"), 0) << one;
    // The SCF's quadrature and link 703's, each in parts.
    EXPECT_EQ(count(two, " Parallel step CalDSu (exchange-correlation quadrature):"), 2) << two;
    EXPECT_EQ(count(two, " Parallel step CalDSu (exchange-correlation quadrature): 1 run on 2 processes."), 1) << two;
    const std::vector<double> f1 = fcstri(one, 3), f2 = fcstri(two, 3);
    const std::vector<double> xc = ltblk(one, "CalDFT contribution to the force constants:", 9),
                              rys = ltblk(one, "Rys contribution to the force constants:", 9);
    ASSERT_EQ(f1.size(), 45u) << one;
    ASSERT_EQ(f2.size(), 45u) << two;
    ASSERT_EQ(xc.size(), 45u) << one;
    ASSERT_EQ(rys.size(), 45u) << one;
    double big = 0.0;
    for (int k = 0; k < 45; ++k) {
      EXPECT_NEAR(f2[k], f1[k], 1.01e-10) << "word " << k;
      EXPECT_NEAR(f1[k], xc[k] + rys[k], 1e-6 * (std::fabs(xc[k]) + std::fabs(rys[k])) + 1e-10) << "word " << k;
      big = std::max(big, std::fabs(xc[k]));
    }
    EXPECT_GT(big, 1e-2);
    auto at = [&](int i, int j) { return i >= j ? xc[i * (i + 1) / 2 + j] : xc[j * (j + 1) / 2 + i]; };
    for (int i = 0; i < 9; ++i)
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(at(i, d) + at(i, 3 + d) + at(i, 6 + d), 0.0, 1e-5) << i << " " << d;
  }
}

}  // namespace
}  // namespace mrvjob
