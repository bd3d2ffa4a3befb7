// Options of link 914 in whole jobs: guess pairs read from the input, the
// transition densities among the excited states, the scaled form of
// TDDFT, the stability analysis of a Kohn-Sham reference, and requests a
// method does not have.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

class ExciteOpt : public JobDir {};

// Ethylene RHF/cc-pVDZ (the geometry of cisgpr.com), one guess from the
// input: the Davidson iteration keeps the symmetry of its guess.  On the
// HOMO (orbital 8) to LUMO (the first virtual) pair it converges to the
// pi -> pi* singlet, 8.335045 eV; on the HOMO to the second virtual
// orbital (10), to the lowest singlet of that pair's symmetry, the second
// singlet, not to the lowest one.  NWChem 7.0.2 (geometry in bohr,
// noautoz nocenter noautosym, basis spherical cc-pvdz, dft xc hfexch 1.0
// convergence energy 1e-10 density 1e-9 tolerances accCoul 15, tddft cis
// notriplet nroots 6 thresh 1e-6): roots 1 (8 -> 9, 0.96826) and 2
// (8 -> 10, -0.99593).  H2 in 6-31G (R = 1.4 bohr) has three singlets,
// so one state asked for is a third of them, a share the whole matrix
// would take: the guess pair keeps the iteration, which finds the sigma_g
// -> sigma_g* state of the pair (1 -> 3), NWChem's root 2 (same settings,
// basis cartesian 6-31g, nroots 3, thresh 1e-7), not the lowest singlet
// (1 -> 2, 0.560008499).
TEST_F(ExciteOpt, AGuessPairFromTheInputFindsItsState) {
  const std::string log = job("cisgpr", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 3u) << log;
  const double want[3] = {0.306307098, 0.332132733, 1.057465630};
  const char* pair[3] = {"       8 ->  9 ", "       8 -> 10 ", "       1 ->  3 "};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(pair[k]);
    EXPECT_EQ(count(s[k], "     1 initial guesses have been made.\n"), 1) << s[k];
    const std::vector<State> st = states(s[k]);
    ASSERT_EQ(st.size(), 1u) << s[k];
    EXPECT_NEAR(st[0].e, want[k], 1e-8) << s[k];
    EXPECT_NE(s[k].find(pair[k]), std::string::npos) << s[k];
  }
}

// The input's guess pairs are checked: a pair outside the window's
// orbitals, and fewer pairs than asked for, end the link naming it.
TEST_F(ExciteOpt, GuessPairsOutsideTheOrbitalsOrMissingAreRefused) {
  const std::string b = job("cisgprb", 1);
  EXPECT_EQ(count(b, "MkCIGS: the guess pair S=1 I=5 A=3 is outside the orbitals (S 1, I from 1 to 5, A from 1 to 2)."),
            1)
      << b;
  const std::string m = job("cisgprm", 1);
  EXPECT_EQ(count(m, " The input holds 2 of the 3 guess pairs (spin, occupied, virtual) that IOp(41)=-3 asks for.\n"),
            1)
      << m;
  EXPECT_EQ(count(m, "MkCIGS: Too many states requested."), 1) << m;
}

// The words of internal file Rec of the job file Image from word Pos.
std::vector<double> chkwords(const std::string& Image, std::int32_t Rec, std::size_t Pos, std::size_t Len) {
  std::vector<double> v(Len);
  std::memcpy(v.data(), Image.data() + recoff(Image, Rec) + 8 * Pos, 8 * Len);
  return v;
}

// The transition densities among ethylene's CIS singlets (IOp(914/44=3)):
// block 3 of 633 on the checkpoint file holds, for each pair (n, m), the
// density C G C^T with G(i,j) = -sum_a X_m(a,j) X_n(a,i) and G(b,a) =
// sum_i X_m(b,i) X_n(a,i) of the stored vectors (alpha halves) over the
// orbitals of 524; the tables and the 12-digit lines of the pairs follow.
// Requests a method does not have are refused before any work on them:
// the densities between TDHF states (IOp(914/44=3)) before the solve (it
// ended the link after it, the states solved for nothing), the forces
// beside the CIS-MP2 correction by the route (they were the CIS state's,
// printed under the corrected energy).
TEST_F(ExciteOpt, RequestsAMethodDoesNotHaveAreRefusedBeforeTheWork) {
  struct Case {
    const char* name;
    const char* msg;
    int scf;  // SCF Done lines
  };
  const Case cases[] = {
      {"tdhfd3",
       " Transition densities among the excited states (IOp(44) >= 3) are formed for CI-singles states only, not "
       "for TDHF or TDDFT.\n",
       1},
      {"cismp2fr",
       " Route keywords \"MP2\" and \"Force\" exclude each other: the CIS-MP2 correction (CIS=MP2) has no "
       "derivatives in this build; those of the CIS state itself are computed without MP2.\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 1);
    EXPECT_EQ(count(log, c.msg), 1) << log;
    EXPECT_EQ(count(log, " SCF Done:"), c.scf) << log;
    EXPECT_EQ(count(log, " Excited states: "), 0) << log;
    EXPECT_EQ(count(log, " diagonalised"), 0) << log;
    EXPECT_EQ(count(log, " Iteration "), 0) << log;
    EXPECT_EQ(count(log, " Gradient of the energy"), 0) << log;
  }
}

TEST_F(ExciteOpt, TransitionDensitiesAmongTheStatesAreThoseOfTheVectors) {
  const std::string log = job("cisgam", 0);
  EXPECT_EQ(count(log, " Excited to excited state transition electric dipole moments (Au):\n"), 1) << log;
  EXPECT_EQ(count(log, " Transition densities among all excited states written to RWF  633"), 1) << log;
  EXPECT_EQ(count(log, " States    2 and    1: transition dipole "), 1) << log;
  EXPECT_EQ(count(log, " States    4 and    3: transition dipole "), 1) << log;
  const std::string chk = slurp(work / "cisgam.chk");
  const int n = 48, no = 8, nv = n - no, nst = 4;
  const std::size_t nov = std::size_t(no) * nv, l = 2 * nov, ntt = std::size_t(n) * (n + 1) / 2,
                    nb2 = std::size_t(n) * n;
  const std::vector<double> c = chkwords(chk, 524, 0, nb2);
  const std::vector<double> v = chkwords(chk, 635, 5, nst * l);
  const std::size_t blk3 = 1 + (nst + 1) / 2 + nst * ntt + nst * nb2;
  double head = 0.0;
  std::memcpy(&head, chk.data() + recoff(chk, 633), 8);
  std::int32_t flags = 0;
  std::memcpy(&flags, &head, 4);
  EXPECT_EQ(flags, 15);
  std::size_t pair = 0;
  double worst = 0.0;
  for (int nn = 1; nn < nst; ++nn)
    for (int m = 0; m < nn; ++m, ++pair) {
      const double* xm = v.data() + m * l;
      const double* xn = v.data() + nn * l;
      std::vector<double> g(nb2, 0.0), t(nb2, 0.0);
      for (int i = 0; i < no; ++i)
        for (int j = 0; j < no; ++j) {
          double s = 0.0;
          for (int a = 0; a < nv; ++a) s -= xm[j * nv + a] * xn[i * nv + a];
          g[i + j * n] = s;
        }
      for (int a = 0; a < nv; ++a)
        for (int b = 0; b < nv; ++b) {
          double s = 0.0;
          for (int i = 0; i < no; ++i) s += xm[i * nv + b] * xn[i * nv + a];
          g[(no + b) + (no + a) * n] = s;
        }
      // C G C^T over all orbitals.
      for (int mu = 0; mu < n; ++mu)
        for (int q = 0; q < n; ++q) {
          double s = 0.0;
          for (int p = 0; p < n; ++p) s += c[mu + p * n] * g[p + q * n];
          t[mu + q * n] = s;
        }
      const std::vector<double> got = chkwords(chk, 633, blk3 + pair * nb2, nb2);
      for (int mu = 0; mu < n; ++mu)
        for (int nu = 0; nu < n; ++nu) {
          double s = 0.0;
          for (int q = 0; q < n; ++q) s += t[mu + q * n] * c[nu + q * n];
          worst = std::max(worst, std::abs(got[mu + nu * n] - s));
        }
    }
  EXPECT_LT(worst, 1e-12);
}

// The scaled form of TDDFT (IOp(914/70=2)) with a pure functional solves
// D^1/2 (A+B) D^1/2 for the squared energies: the same states as the full
// linear response (PBE, water 6-31G*), energies to 1e-8 eV and oscillator
// strengths to 1e-8; a hybrid (B3LYP) keeps the full form (DoScal=F).
// In STO-3G four states are 4 of the 10 singlets: the full form takes the
// whole matrix, the scaled form keeps its iteration (the whole matrix
// holds A and A+B, not the scaled product), and both give the same states.
TEST_F(ExciteOpt, TheScaledFormOfTddftGivesTheStatesOfTheFullOne) {
  const std::string log = job("tdscal", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 6u) << log;
  EXPECT_EQ(count(s[1], "DoScal=T NonHer=F"), 1) << s[1];
  EXPECT_EQ(count(s[3], "DoScal=F NonHer=T"), 1) << s[3];
  EXPECT_EQ(count(s[4], "(whole matrix)"), 1) << s[4];
  EXPECT_EQ(count(s[5], "(Davidson iterations)"), 1) << s[5];
  for (int k : {0, 2, 4}) {
    SCOPED_TRACE(k == 0 ? "PBE" : (k == 2 ? "B3LYP" : "PBE, STO-3G"));
    const std::vector<State> a = states(s[k]), b = states(s[k + 1]);
    ASSERT_EQ(a.size(), 4u) << s[k];
    ASSERT_EQ(b.size(), a.size()) << s[k + 1];
    for (std::size_t j = 0; j < a.size(); ++j) {
      EXPECT_NEAR(b[j].e * 27.211386245988, a[j].e * 27.211386245988, 1e-8) << j;
      EXPECT_NEAR(b[j].f, a[j].f, 1e-8) << j;
    }
  }
}

// The stability analysis of a Kohn-Sham reference takes the kernel's part
// into its orbital Hessian: for H2 in STO-3G (one occupied and one virtual
// orbital) the matrices are 1 x 1, A-B is the same number for the singlet
// and the triplet, and the TDDFT energies are w^2 = (A-B)(A+B); so the
// stability eigenvalues (A+B of the singlet and of the triplet) stand in
// the ratio of the squared TDDFT energies, for a pure functional and a
// hybrid alike.  Without the kernel's part they would not.
TEST_F(ExciteOpt, AKohnShamStabilityMatrixHoldsTheKernel) {
  const std::string log = job("stabks", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 6u) << log;
  for (int k : {0, 3}) {
    SCOPED_TRACE(k == 0 ? "PBE" : "B3LYP");
    const std::vector<State> ws = states(s[k]), wt = states(s[k + 1]), st = states(s[k + 2]);
    ASSERT_EQ(ws.size(), 1u) << s[k];
    ASSERT_EQ(wt.size(), 1u) << s[k + 1];
    ASSERT_EQ(st.size(), 2u) << s[k + 2];
    EXPECT_EQ(count(s[k + 2], " The wavefunction is stable under the perturbations considered."), 1) << s[k + 2];
    // The triplet first (the lower root), then the singlet.
    EXPECT_EQ(count(s[k + 2], "Eigenvector   1:   Triplet-"), 1) << s[k + 2];
    const double rtd = wt[0].e * wt[0].e / (ws[0].e * ws[0].e), rst = st[0].e / st[1].e;
    EXPECT_NEAR(rst, rtd, 1e-8 * rtd);
  }
}

// The numbers of the lines from the first line Start to the line End of a
// log (the exponent letter D read as E).
std::vector<double> logreals(const std::string& Log, const std::string& Start, const std::string& End) {
  std::vector<double> v;
  const std::size_t p = Log.find(Start), q = Log.find(End, p == std::string::npos ? 0 : p);
  if (p == std::string::npos || q == std::string::npos) return v;
  std::string t = Log.substr(p, q - p);
  for (char& ch : t)
    if (ch == 'D') ch = 'E';
  std::istringstream in(t);
  for (std::string w; in >> w;) {
    char* e = nullptr;
    const double x = std::strtod(w.c_str(), &e);
    if (e != w.c_str() && *e == '\0' && w.find_first_of(".E") != std::string::npos) v.push_back(x);
  }
  return v;
}

// The gradient terms of a CIS state from the MO integrals of link 901
// (MP2 with IOp(802/6=4) before link 914, IOp(914/15=1)): the pieces C1,
// C2, F1ij, F1ab, S1ij and S1ab of record 631 as printed at print level 2
// (the whole record after the frozen-orbital step) equal those of the AO
// route to the print's seven digits, for a closed-shell singlet and
// triplet and an unrestricted doublet.
TEST_F(ExciteOpt, TheMORouteOfTheGradientTermsGivesThoseOfTheAORoute) {
  const std::vector<std::string> mo = jobsteps(job("cisgmo", 0)), ao = jobsteps(job("cisgao", 0));
  ASSERT_EQ(mo.size(), 3u);
  ASSERT_EQ(ao.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k == 2 ? "NH2 doublet" : (k == 0 ? "water singlet" : "water triplet"));
    EXPECT_EQ(count(mo[k], " Computing gradients in MO Basis.\n"), 1) << mo[k];
    EXPECT_EQ(count(ao[k], " Computing gradients in MO Basis.\n"), 0) << ao[k];
    const std::vector<double> a = logreals(mo[k], " After DoFCW:\n", " After CISGrd"),
                              b = logreals(ao[k], " After DoFCW:\n", " After CISGrd");
    ASSERT_GT(a.size(), 100u) << mo[k];
    ASSERT_EQ(a.size(), b.size()) << ao[k];
    for (std::size_t j = 0; j < a.size(); ++j) EXPECT_NEAR(a[j], b[j], 2e-6 * std::max(1.0, std::abs(b[j]))) << j;
  }
}

// The debug prints at the print levels that ask for them: link 914's dump
// of the singles-matrix files at level 7 (the MO-integral route), and link
// 1014's terms of the force constants at level 3 (a closed shell and an
// open one), each under its title.
TEST_F(ExciteOpt, DebugPrintsAtTheirPrintLevels) {
  const std::string m = job("cisprt7", 0);
  for (const char* lab : {" ISS1: file 2999", " ISS2: file 2998", " ISS3: file 2998", " ISS4: file 2999",
                          " ISS5: file 2", " ISS6: file 2"})
    EXPECT_EQ(count(m, lab), 1) << lab << "\n" << m;
  const std::string log = job("cisfrqp", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 2u) << log;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "closed shell" : "open shell");
    std::vector<std::string> want = {" MO WxPQ alpha before SFXpq:\n", " MO WxPQ alpha:\n", " Total WxPQ:\n",
                                     " Gx*P2-a before nuc\n", " Total Gx*P2-a\n", " gxx s1xa alpha\n",
                                     " gxx Lai(x) alpha\n", " Alpha T in SecAOS for IX=1\n",
                                     " Alpha F in Sc2AOS for IX=12\n", " C1x-Alpha for IX=1\n", " I(x)*T\n",
                                     " (E(x) - H(x))*T alpha\n", " Alpha T in CISTx for IX=1\n", " IAS1xw\n"};
    if (k == 1)
      for (const char* b : {" MO WxPQ beta before SFXpq:\n", " MO WxPQ beta:\n", " Gx*P2-b before nuc\n",
                            " Total Gx*P2-b\n", " gxx s1xa beta\n", " gxx Lai(x) beta\n", " IAS2xw\n"})
        want.push_back(b);
    for (const std::string& w : want) EXPECT_GE(count(s[k], w), 1) << w;
  }
}

// The first values of the " Eigval" line after Title (the exponent letter
// D read as E).
std::vector<double> eigval(const std::string& Log, const std::string& Title) {
  const std::size_t p = Log.find(Title), q = p == std::string::npos ? p : Log.find(" Eigval", p);
  if (q == std::string::npos) return {};
  std::string line = Log.substr(q + 7, Log.find('\n', q) - q - 7);
  for (char& ch : line)
    if (ch == 'D') ch = 'E';
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// Link 914's prints at print levels 5 and 6 (tests/jobs/excite/cisprt6.com, water
// and the NH2 doublet in STO-3G): the in-core matrices of <AA,BB> and <AB>
// before and after their diagonals and their eigenvectors, whose
// eigenvalues are the states reported (the singlets asked for among the
// roots of <AA,BB>, the triplets in <AB>); the guesses' orbital-energy
// differences and the pair each guess is made on (HOMO -> LUMO first);
// the AO matrices of the trial vectors and their two-electron results,
// both spins of an open shell; the requested state's density.
TEST_F(ExciteOpt, PrintLevelsOfTheSolvers) {
  const std::string log = job("cisprt6", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 3u) << log;
  for (const char* t : {" <AA,BB|AA,BB> matrix before diagonals:\n", " <AA,BB|AA,BB> matrix after diagonals:\n",
                        " Eigenvectors of <AA,BB|AA,BB> matrix:\n", " <AB|AB> matrix before diagonals:\n",
                        " <AB|AB> matrix after diagonals:\n", " Eigenvectors of <AB|AB> matrix:\n",
                        "   CIS Density (Total):\n"})
    EXPECT_EQ(count(s[0], t), 1) << t << s[0];
  // The whole <AA,BB> matrix holds singlets and triplets (its lowest root
  // is a triplet); the two singlets asked for are kept, those of the
  // Davidson iteration of the second step.
  const std::vector<State> st = states(s[0]), sd = states(s[1]);
  const std::vector<double> ev = eigval(s[0], " Eigenvectors of <AA,BB|AA,BB> matrix:\n");
  ASSERT_EQ(st.size(), 2u) << s[0];
  ASSERT_EQ(sd.size(), 2u) << s[1];
  ASSERT_EQ(ev.size(), 5u) << s[0];
  EXPECT_EQ(count(s[0], ":   Singlet-"), 2) << s[0];
  for (std::size_t k = 0; k < st.size(); ++k) EXPECT_NEAR(st[k].e, sd[k].e, 1e-9) << k;
  EXPECT_NEAR(ev[1], st[0].e, 1e-6 * st[0].e);
  // The closed shell's <AB> states are its triplets.
  const std::vector<double> ab = eigval(s[0], " Eigenvectors of <AB|AB> matrix:\n");
  ASSERT_FALSE(ab.empty()) << s[0];
  EXPECT_NEAR(ab[0], ev[0], 1e-6 * ev[0]);
  EXPECT_EQ(count(s[1], " MkCIGS:  K=  1 S=1 I=   5 A=    1.\n"), 1) << s[1];
  for (int k : {1, 2}) {
    SCOPED_TRACE(k == 1 ? "closed shell" : "open shell");
    std::vector<std::string> want = {" Alpha Guess Orbital Energies:\n", " P of vector    1 (alpha):\n",
                                     " F of vector    1 (alpha):\n"};
    if (k == 1) want.push_back("   CIS Density (Total):\n");
    else
      for (const char* t : {" Beta Guess Orbital Energies:\n", " P of vector    1 (beta):\n",
                            " F of vector    1 (beta):\n", "   CIS Density (Alpha):\n", "   CIS Density (Beta):\n"})
        want.push_back(t);
    for (const std::string& w : want) EXPECT_GE(count(s[k], w), 1) << w << s[k];
    EXPECT_EQ(count(s[k], " Beta Guess Orbital Energies:\n"), k == 1 ? 0 : 1) << s[k];
  }
}

}  // namespace

}  // namespace mrvjob
