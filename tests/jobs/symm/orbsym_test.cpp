// The symmetry labels of orbitals and excited states in whole jobs, against
// Psi4 1.3.2 in the same orientation (its labels in D2h and its subgroups;
// for the full groups, C3v and D3h, the labels of their subgroups that
// Psi4 uses), and NoSymm, a C1 molecule and a broken symmetry.
//
// The Psi4 inputs: the molecule of the job in the same units and
// coordinates, "symmetry X", "no_reorient", "no_com"; "set scf_type pk",
// "set e_convergence 1e-12", "set d_convergence 1e-10", the basis, "set
// puream false" where the job says Cartesian; energy('scf').  The excited
// states: DETCI's singles, one irrep after another ("set ex_level 1", "set
// num_roots N", "set reference_sym h", energy('detci'), each root's total
// energy less the SCF's).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

class OrbSymJob : public JobDir {};

struct Orb {
  std::string lab;
  double e;
};

// The NOrb orbitals of the block Header (" Alpha MOs:", " Beta  MOs:") of
// the log: the labels of its " Sym" lines and the energies of its
// " Eigval" lines.
std::vector<Orb> orbs(const std::string& Log, const std::string& Header, int NOrb) {
  std::vector<Orb> o;
  std::size_t p = Log.find(Header);
  if (p == std::string::npos) return o;
  while (static_cast<int>(o.size()) < NOrb) {
    const std::size_t s = Log.find("\n Sym   ", p), e = Log.find("\n Eigval", p);
    if (s == std::string::npos || e == std::string::npos || e < s) break;
    std::istringstream ls(Log.substr(s + 7, Log.find('\n', s + 1) - s - 7));
    std::string ev = Log.substr(e + 8, Log.find('\n', e + 1) - e - 8);
    std::replace(ev.begin(), ev.end(), 'D', 'E');
    std::istringstream es(ev);
    std::string l;
    double x = 0.0;
    while (static_cast<int>(o.size()) < NOrb && ls >> l && es >> x) o.push_back({l, x});
    p = e + 1;
  }
  return o;
}

// The labelled energies of the row Row (" occupied", " alpha virt.", ...)
// of the orbital-energy summary at the default print level: label and
// energy pairs, eight to a line.
std::vector<Orb> sumrow(const std::string& Log, const std::string& Row) {
  std::vector<Orb> o;
  std::size_t p = Log.find("\n Orbital energies (hartree)");
  if (p == std::string::npos || (p = Log.find("\n" + Row + " ", p)) == std::string::npos) return o;
  p += 1 + Row.size();
  for (;;) {
    const std::size_t e = Log.find('\n', p);
    std::istringstream ls(Log.substr(p, e - p));
    Orb x;
    while (ls >> x.lab >> x.e) o.push_back(x);
    // A continuation line begins with blanks where the row's name stands.
    if (e == std::string::npos || Log.compare(e + 1, Row.size() + 1, std::string(Row.size() + 1, ' ')) != 0) break;
    p = e + 1;
  }
  return o;
}

// Psi4's labels and energies, with its labels in capitals.
std::vector<Orb> psi4(std::initializer_list<Orb> L) {
  std::vector<Orb> o(L);
  for (Orb& x : o)
    for (char& c : x.lab) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return o;
}

// Our orbitals against Psi4's in order of energy: the energies to the
// print's digits, the labels of each set of degenerate orbitals as a set
// (their order within it is either program's own), each label mapped by
// Corr (the label of our group to the labels it becomes in Psi4's
// subgroup; empty: the same label).
void same(const std::vector<Orb>& Ours, const std::vector<Orb>& Ref,
          const std::map<std::string, std::vector<std::string>>& Corr = {}) {
  ASSERT_EQ(Ours.size(), Ref.size());
  for (std::size_t p = 0; p < Ours.size();) {
    std::size_t q = p + 1;
    while (q < Ref.size() && std::abs(Ref[q].e - Ref[p].e) < 2e-6) ++q;
    std::vector<std::string> a, b;
    for (std::size_t k = p; k < q; ++k) {
      EXPECT_NEAR(Ours[k].e, Ref[k].e, 2e-5 * std::max(1.0, std::abs(Ref[k].e))) << k;
      b.push_back(Ref[k].lab);
    }
    // Our set's labels, mapped: a degenerate set of d orbitals of one
    // label of the full group becomes its d labels in the subgroup.
    if (Corr.empty()) {
      for (std::size_t k = p; k < q; ++k) a.push_back(Ours[k].lab);
    } else {
      for (std::size_t k = p; k < q;) {
        auto it = Corr.find(Ours[k].lab);
        if (it == Corr.end()) {
          ADD_FAILURE() << "label " << Ours[k].lab;
          break;
        }
        a.insert(a.end(), it->second.begin(), it->second.end());
        k += it->second.size();
      }
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "orbitals " << p + 1 << " to " << q;
    p = q;
  }
}

// Water, C2v in the yz plane (B2 in the plane, B1 out of it), 6-31G*
// Cartesian: every orbital at print level 2 with Psi4's label; the
// labels are kept on the checkpoint file.
TEST_F(OrbSymJob, WaterOrbitals) {
  const std::string log = job("osymwat", 0);
  const std::vector<Orb> ref = psi4({{"1A1", -20.560740},
                                     {"2A1", -1.341781},
                                     {"1B2", -0.705814},
                                     {"3A1", -0.571707},
                                     {"1B1", -0.498021},
                                     {"4A1", 0.210537},
                                     {"2B2", 0.303940},
                                     {"3B2", 1.020535},
                                     {"5A1", 1.131970},
                                     {"2B1", 1.167677},
                                     {"6A1", 1.172286},
                                     {"4B2", 1.380282},
                                     {"7A1", 1.435490},
                                     {"8A1", 2.019147},
                                     {"1A2", 2.034256},
                                     {"3B1", 2.067446},
                                     {"9A1", 2.621196},
                                     {"5B2", 2.945528},
                                     {"10A1", 3.969460}});
  std::vector<Orb> want = ref;
  for (Orb& o : want) o.lab.erase(0, o.lab.find_first_not_of("0123456789"));
  same(orbs(log, " Alpha MOs:", 19), want);
  same(orbs(log, " Beta  MOs:", 19), want);
  // The summary: the five occupied and (Print=2) every virtual orbital
  // with the same labels.
  same(sumrow(log, " occupied"), std::vector<Orb>(want.begin(), want.begin() + 5));
  same(sumrow(log, " virtual"), std::vector<Orb>(want.begin() + 5, want.end()));
  EXPECT_EQ(count(log, "could not be determined"), 0) << log;
  EXPECT_EQ(count(log, "Orbital symmetry:"), 0) << log;
  // The checkpoint file's 563: A1 A1 B2 A1 B1 ... (C2v's irreps 1 to 4
  // in the order A1, A2, B1, B2).
  const std::string chk = slurp(work / "osymwat.chk");
  const std::size_t off = recoff(chk, 563);
  std::int32_t lab[19];
  std::memcpy(lab, chk.data() + off, sizeof lab);
  const std::map<std::string, int> num{{"A1", 1}, {"A2", 2}, {"B1", 3}, {"B2", 4}};
  for (int k = 0; k < 19; ++k) EXPECT_EQ(lab[k], num.at(want[k].lab)) << k;
  recoff(chk, 562);
}

// Benzene, STO-3G, in the xy plane with two carbons on the x axis: D6h
// labelled in its D2h subgroup on the same axes, as Psi4 labels it; the
// degenerate pairs of D6h are two representations of D2h each.
TEST_F(OrbSymJob, BenzeneOrbitals) {
  const std::string log = job("osymbz", 0);
  const std::vector<Orb> ref =
      psi4({{"B3u", -11.029068}, {"B2u", -11.029068}, {"Ag", -11.029040}, {"Ag", -11.028722}, {"B1g", -11.028722},
            {"B3u", -11.028582}, {"Ag", -1.088437},   {"B3u", -0.953907}, {"B2u", -0.953907}, {"B1g", -0.766574},
            {"Ag", -0.766574},   {"Ag", -0.661471},   {"B3u", -0.595152}, {"B2u", -0.552207}, {"B3u", -0.533790},
            {"B2u", -0.533790},  {"B1u", -0.454881},  {"Ag", -0.432858},  {"B1g", -0.432858}, {"B2g", -0.279136},
            {"B3g", -0.279136},  {"Au", 0.268107},    {"B1u", 0.268107},  {"B2g", 0.502101},  {"Ag", 0.580233},
            {"B2u", 0.649409},   {"B3u", 0.649409},   {"B3u", 0.719581},  {"B1g", 0.732667},  {"Ag", 0.732668},
            {"B1g", 0.883765},   {"Ag", 0.883766},    {"B3u", 0.894517},  {"B2u", 0.894517},  {"B1g", 1.083234},
            {"B3u", 1.147361}});
  same(orbs(log, " Alpha MOs:", 36), ref);
  EXPECT_EQ(count(log, Normal), 1) << log;
}

// The methyl radical, UHF 6-31G* Cartesian, planar with a C-H bond along
// x: D3h, its E' and E" pairs in both spins.  Psi4 labels it in C2v with
// the two-fold axis along z and the molecule in the yz plane (the same
// molecule turned): A1' -> A1, A2" -> B1, E' -> A1 + B2, E" -> A2 + B1.
TEST_F(OrbSymJob, MethylRadicalUHFPairs) {
  const std::string log = job("osymch3", 0);
  const std::map<std::string, std::vector<std::string>> corr{
      {"A1'", {"A1"}}, {"A2\"", {"B1"}}, {"E'", {"A1", "B2"}}, {"E\"", {"A2", "B1"}}};
  const std::vector<Orb> alpha =
      psi4({{"1A1", -11.230568}, {"2A1", -0.945157}, {"1B2", -0.577207}, {"3A1", -0.577207}, {"1B1", -0.383648},
            {"4A1", 0.253754},   {"5A1", 0.330166},  {"2B2", 0.330166},  {"3B2", 0.739977},  {"6A1", 0.739977},
            {"2B1", 0.745857},   {"7A1", 0.890649},  {"8A1", 1.198748},  {"9A1", 1.202948},  {"4B2", 1.202948},
            {"1A2", 1.924400},   {"3B1", 1.924400},  {"10A1", 2.324118}, {"11A1", 2.523383}, {"5B2", 2.523384},
            {"12A1", 4.493389}});
  const std::vector<Orb> beta =
      psi4({{"1A1", -11.206623}, {"2A1", -0.851252}, {"1B2", -0.562548}, {"3A1", -0.562548}, {"1B1", 0.157348},
            {"4A1", 0.279528},   {"5A1", 0.339269},  {"2B2", 0.339269},  {"3B2", 0.751443},  {"6A1", 0.751443},
            {"2B1", 0.894761},   {"7A1", 0.936476},  {"8A1", 1.212006},  {"4B2", 1.212006},  {"9A1", 1.233114},
            {"1A2", 2.023872},   {"3B1", 2.023872},  {"10A1", 2.412944}, {"11A1", 2.539583}, {"5B2", 2.539584},
            {"12A1", 4.525963}});
  for (auto [ref, head] : {std::pair{alpha, " Alpha MOs:"}, std::pair{beta, " Beta  MOs:"}}) {
    SCOPED_TRACE(head);
    for (Orb& o : ref) o.lab.erase(0, o.lab.find_first_not_of("0123456789"));
    const std::vector<Orb> ours = orbs(log, head, 21);
    same(ours, ref, corr);
    EXPECT_EQ(ours[2].lab, "E'");
    EXPECT_EQ(ours[3].lab, "E'");
    // The summary's rows of this spin carry the labels of the MO print.
    const bool al = head[1] == 'A';
    const int nocc = al ? 5 : 4;
    const std::vector<Orb> occ = sumrow(log, al ? " alpha occ." : " beta occ.");
    const std::vector<Orb> vir = sumrow(log, al ? " alpha virt." : " beta virt.");
    ASSERT_EQ(occ.size(), static_cast<std::size_t>(nocc));
    ASSERT_EQ(vir.size(), static_cast<std::size_t>(21 - nocc));  // Print=2: every virtual orbital
    for (int k = 0; k < 21; ++k) {
      const Orb& o = k < nocc ? occ[k] : vir[k - nocc];
      EXPECT_EQ(o.lab, ours[k].lab) << k;
      EXPECT_NEAR(o.e, ours[k].e, 1e-5) << k;
    }
  }
  EXPECT_NEAR(donee(log), -39.5589018790, 1e-8);
}

// Excited singlets: "Singlet-" and the label of the state's representation
// in Psi4's DETCI singles of each irrep, at Psi4's excitation energies.
struct StateRef {
  const char* lab;
  double e;  // hartree
};
void stlabels(const std::string& Log, const std::vector<StateRef>& Want) {
  const std::vector<State> got = states(Log);
  ASSERT_EQ(got.size(), Want.size()) << Log;
  for (std::size_t k = 0; k < Want.size(); ++k) {
    EXPECT_NEAR(got[k].e, Want[k].e, 2e-7) << k;
    char head[64];
    std::snprintf(head, sizeof head, " Excited State %3d:   Singlet-%-3s ", int(k + 1), Want[k].lab);
    EXPECT_EQ(count(Log, head), 1) << head << "\n" << Log;
  }
  EXPECT_EQ(count(Log, "could not be determined"), 0) << Log;
}

// Ethylene, cc-pVDZ, the C=C bond along z and the molecule in the yz
// plane (angstrom: C 0 0 +-0.6695, H 0 +-0.9289 +-1.2321): the bright
// pi -> pi* singlet at 8.3350 eV is B1u (pi b3u -> pi* b2g).
TEST_F(OrbSymJob, EthyleneStates) {
  stlabels(job("osymeth", 0), {{"B1U", 0.3063072360},
                               {"B3U", 0.3321328407},
                               {"B1G", 0.3430547570},
                               {"B1G", 0.3541580455},
                               {"B2G", 0.3725652141}});
}

// Ammonia, 6-31G* Cartesian (C3v, an H in the yz plane): its E pairs and
// its A1 and A2 states.  Psi4 labels them in Cs (the yz mirror): an E
// state is an A' and an A" root at one energy, an A1 state an A' root
// alone, an A2 state an A" root alone (the A2 state's leading pair is
// between two degenerate e orbitals: its label comes from its vector).
TEST_F(OrbSymJob, AmmoniaStates) {
  // Psi4's roots: A' 0.3329799595; A" 0.4061551541 and A' 0.4061551721;
  // A' 0.5351574857 and A" 0.5351574919; A" 0.6139751888; A'
  // 0.6278233746 and A" 0.6278233761; A' 0.6834905917.
  stlabels(job("osymnh3", 0), {{"A1", 0.3329799595},
                               {"E", 0.4061551541},
                               {"E", 0.4061551721},
                               {"E", 0.5351574857},
                               {"E", 0.5351574919},
                               {"A2", 0.6139751888},
                               {"E", 0.6278233746},
                               {"E", 0.6278233761},
                               {"A1", 0.6834905917}});
}

// NoSymm and a molecule of no symmetry keep the report without labels:
// every state says its symmetry could not be determined, and no orbital
// gets a label.
TEST_F(OrbSymJob, NoSymmAndC1HaveNoLabels) {
  for (const char* name : {"osymnos", "osymc1"}) {
    SCOPED_TRACE(name);
    const std::string log = job(name, 0);
    EXPECT_EQ(count(log, " CIS wavefunction symmetry could not be determined.\n Excited State "), 3) << log;
    EXPECT_EQ(count(log, "-?Sym   "), 3) << log;
    EXPECT_EQ(count(log, " Sym   "), 0) << log;
    EXPECT_EQ(count(log, "Making orbital integer symmetry"), 0) << log;
    EXPECT_EQ(count(log, Normal), 1) << log;
  }
}

// H2 stretched to 4.0 bohr: the UHF after the correction of its RHF
// instability has alpha and beta densities without the inversion of D2h;
// the symmetrisation is refused and every orbital said to belong to no
// representation.
TEST_F(OrbSymJob, ABrokenSymmetryIsReported) {
  const std::string log = job("stabcor", 0);
  const std::size_t uhf = log.rfind(" SCF Done:  E(UHF)");
  ASSERT_NE(uhf, std::string::npos) << log;
  const std::string tail = log.substr(log.rfind("Two-electron integral symmetry", uhf));
  EXPECT_EQ(count(tail,
                  " Density matrix is not symmetric, so final MOs not symmetrized.\n"
                  " Orbital symmetry: 2 of 2 alpha orbitals belong to no irreducible representation of D2H.\n"
                  " Orbital symmetry: 2 of 2 beta orbitals belong to no irreducible representation of D2H.\n"),
            1)
      << log;
  // The RHF before it has the symmetry: its stability eigenvectors are
  // labelled.
  EXPECT_EQ(count(log, "Triplet-B1U"), 1) << log;
}

// Orbital symmetry in the SCF (IOp(502/15=10)): ammonia's orbitals kept in
// the blocks of C3v (its E orbitals one block) reach Psi4's energy of the
// molecule (C3v in its Cs labels, -56.18418713650706); benzene from the
// core Hamiltonian's orbitals, whose occupation of the representations of
// D2h is not the ground state's (Psi4's occupation there: AG 6, B1G 3,
// B2G 1, B3G 1, B1U 1, B2U 4, B3U 5), asked to keep that occupation
// (IOp(502/15=110)), keeps it to the end, above the ground state's energy
// (Psi4, -227.89060060464794), and the log says that its occupied orbitals
// are not the lowest (without the request it reaches the ground state:
// tests/jobs/scf/occup_test.cpp).
TEST_F(OrbSymJob, OrbitalSymmetryInTheCycle) {
  const std::string nh3 = job("osymsoc", 0);
  EXPECT_EQ(count(nh3, " Orbital symmetry used (C3V), orbitals: A1 9 E 12; occupied 3 2.\n"), 1) << nh3;
  EXPECT_EQ(count(nh3, "Fock matrix is not symmetric"), 0) << nh3;
  EXPECT_NEAR(donee(nh3), -56.18418713650706, 1e-8);
  const std::string bz = job("osymbzc", 0);
  const char* occ = "occupied 5 4 1 1 0 1 4 5.\n";
  EXPECT_EQ(
      count(bz, std::string(" Orbital symmetry used (labels of D2H, a subgroup of D6H), orbitals: AG 9 B1G 6 B2G 2 B3G "
                            "1 AU 1 B1U 2 B2U 6 B3U 9; ") +
                    occ),
      1)
      << bz;
  EXPECT_EQ(count(bz, "Fock matrix is not symmetric"), 0) << bz;
  std::map<std::string, int> n;
  for (const Orb& o : orbs(bz, " Alpha MOs:", 21)) ++n[o.lab];
  EXPECT_EQ(n, (std::map<std::string, int>{
                   {"AG", 5}, {"B1G", 4}, {"B2G", 1}, {"B3G", 1}, {"B1U", 1}, {"B2U", 4}, {"B3U", 5}}));
  EXPECT_GT(donee(bz), -227.89060060464794 + 1.0);
  EXPECT_EQ(count(bz, " Each representation kept the guess's count of occupied orbitals, as asked.\n"), 1) << bz;
}

// Orbitals and states labelled in a subgroup of the molecule's point group
// say which, once before the orbital energies and once before the states
// (or the stability vectors): benzene (D6h, whose table the suite does not
// hold) in D2h, hydrogen fluoride (C*v) in C2v, N2 (D*h) in D2h.  Ammonia's
// labels are those of its own C3v, and nothing is said.
TEST_F(OrbSymJob, LabelsOfASubgroupSaySo) {
  struct Step {
    const char* sub;    // "" for the point group's own labels
    const char* items;  // what the states' note precedes
  };
  const Step steps[] = {{"labels of D2H, a subgroup of D6H", " State symmetry: "},
                        {"labels of C2V, a subgroup of C*V", " State symmetry: "},
                        {"labels of D2H, a subgroup of D*H", " Eigenvector symmetry: "},
                        {"", " State symmetry: "}};
  const std::string log = job("symsub", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), std::size(steps)) << log;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const Step& w = steps[k];
    SCOPED_TRACE(k);
    const std::string sub = w.sub;
    if (sub.empty()) {
      EXPECT_EQ(count(s[k], "a subgroup of"), 0) << s[k];
      EXPECT_EQ(count(s[k], " Excited State   2:   Singlet-E "), 1) << s[k];
      continue;
    }
    EXPECT_EQ(count(s[k], "a subgroup of"), 2) << s[k];
    EXPECT_EQ(count(s[k], " Orbital symmetry: " + sub + ".\n Orbital energies (hartree)"), 1) << s[k];
    EXPECT_EQ(count(s[k], w.items + sub + ".\n \n E"), 1) << s[k];
  }
}

}  // namespace

}  // namespace mrvjob
