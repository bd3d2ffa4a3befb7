// Every option of the links of the common roads set through IOp(L/n=v) to
// a value no keyword sets (-1, 0, 9, 99999, the largest and the smallest
// 4-byte numbers):
// whatever it asks, the job ends by a link's own end, normal or an error
// end with its message, never by a signal or an exit that no link chose,
// and leaves no job file and no memory segment behind.  A job that ends
// normally has the right numbers: its SCF energy is the reference's, and
// so are what its road computes, the CIS state's energy and forces of the
// CIS-gradient road and the MP2 energy of the MP2 road, unless the option
// asks for another calculation (Others below); a value that would print
// another number is refused.  The links are those of a CIS gradient (the
// single-point SCF's 101, 301, 302, 401, 502, then 914, 701, 703, 716) and
// MP2's 802 and 901.
//
// One job sets option n of every link of a road at once, so that each
// option costs a fraction of a job: a link that ends the job in error
// leaves the options of the links after it untried, and they run again in
// a job of their own; a refusal of link 1, before any link runs, sends each
// option to a job alone.  A test of each value and quarter of the options,
// so that ctest runs them side by side.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "jobrun.h"

namespace mrvjob {
// Its own namespace: the test files compile in batches, where the local
// names of another file would clash with these.
namespace iopsweep {
namespace {

struct Sweep {
  int value, first;  // the value, and the first of the 25 options
};

class IOpSweep : public JobDir, public testing::WithParamInterface<Sweep> {};

// Water as a Z-matrix with variables, the smallest molecule on which the
// options of the molecule input reach its symbols, symmetry and layers.
const std::string Water = "O\nH 1 r\nH 1 r 2 a\n\nr 0.96\na 104.5\n\n";
// A road: its route and the links whose options it sets, in the order
// the road runs them.
struct Road {
  std::string route;
  std::vector<int> links;
};
const std::vector<Road> Roads = {{"CIS/STO-3G Gradient", {101, 301, 302, 401, 502, 914, 701, 703, 716}},
                                 {"MP2/STO-3G", {802, 901}}};

// The energies of this water (HF/STO-3G, MP2/STO-3G with every electron
// correlated), hartree: Psi4 1.3.2 (scf_type pk, mp2_type conv,
// freeze_core false, d_convergence 1e-10).
constexpr double RefSCF = -74.9633190526, RefMP2 = -74.9990445728;
// Its first singlet CI-singles state (13.1236 eV above the SCF), hartree:
// NWChem (tddft with cis, 4 singlet roots, thresh 1e-8), and the length
// of the force on each atom, O, H, H (hartree/bohr), from central
// differences of NWChem's state energies in the Cartesian coordinates of
// the atoms, steps 0.002 and 0.004 bohr extrapolated to zero step; the
// lengths do not depend on the orientation.
constexpr double RefCIS = -74.4810361423;
constexpr double RefCISForce[3] = {0.3154310, 0.3130203, 0.3130203};

// The number after the "=" that follows the last Label of the log (a D
// exponent read as E); NaN when the log has none.
double lastnum(const std::string& Log, const std::string& Label) {
  const std::size_t at = Log.rfind(Label);
  const std::size_t eq = at == std::string::npos ? at : Log.find('=', at);
  if (eq == std::string::npos) return std::nan("");
  std::string t = Log.substr(eq + 1, 40);
  for (char& c : t)
    if (c == 'D') c = 'E';
  return std::strtod(t.c_str(), nullptr);
}

// Options that, set to any value but 0, ask for another calculation than
// the road's, so that a normal end's numbers are not the reference's: the
// tests of the option judge them.
struct Other {
  int link, n;
  const char* why;
};
const Other Others[] = {{301, 5, "names another basis set"},
                        {302, 41, "leaves the nuclei out of the attraction integrals"},
                        {914, 8, "asks for another state, or for the stability analysis"}};

// What a normal end of road R has computed that differs from the
// reference's, "" when nothing does.
std::string wrongnums(const std::string& Log, const Road& R) {
  const double scf = lastnum(Log, " SCF Done:  E(");
  std::string bad;
  if (!(std::fabs(scf - RefSCF) < 1e-6)) bad += " the SCF energy " + std::to_string(scf);
  if (R.route.starts_with("MP2")) {
    const double mp2 = lastnum(Log, "EUMP2");
    if (!(std::fabs(mp2 - RefMP2) < 1e-6)) bad += " the MP2 energy " + std::to_string(mp2);
    return bad;
  }
  const double cis = lastnum(Log, " Total Energy, E(CIS)");
  if (!(std::fabs(cis - RefCIS) < 1e-6)) bad += " the CIS energy " + std::to_string(cis);
  const std::vector<double> g = gradtab(Log, 3);
  if (g.size() != 9) return bad + " no gradient";
  for (int a = 0; a < 3; ++a) {
    const double f = std::hypot(g[3 * a], g[3 * a + 1], g[3 * a + 2]);
    if (!(std::fabs(f - RefCISForce[a]) < 1e-5))
      bad += " the force on atom " + std::to_string(a + 1) + " " + std::to_string(f);
  }
  return bad;
}

TEST_P(IOpSweep, NoValueEndsAJobOutsideItsLinks) {
  const Sweep s = GetParam();
  std::string bad;
  for (int n = s.first; n < s.first + 25; ++n)
    for (const Road& road : Roads) {
      // Sets of links whose option n is still to be tried, each in one job.
      std::vector<std::vector<int>> todo = {road.links};
      while (!todo.empty()) {
        const std::vector<int> links = todo.back();
        todo.pop_back();
        std::string iops;
        for (const int l : links)
          iops += (iops.empty() ? "" : ",") + std::to_string(l) + "/" + std::to_string(n) + "=" +
                  std::to_string(s.value);
        spill(work / "sw.com", "# " + road.route + " IOp(" + iops + ")\n\nw\n\n0 1\n" + Water);
        const Result r = start({Morvane, "sw"}).wait(600);
        const std::string log = slurp(work / "sw.log");
        const std::set<std::string> left = listing();
        for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
        if (r.timedout || (r.status != 0 && r.status != 1) || count(log, " Job step ended ") != 0 ||
            left != std::set<std::string>{"sw.com", "sw.log"}) {
          const std::size_t at = log.size() > 600 ? log.size() - 600 : 0;
          bad += road.route + " IOp(" + iops + "): status " + std::to_string(r.status) +
                 (r.timedout ? " (did not end)" : "") + ", " + std::to_string(left.size()) +
                 " files left; the log ends\n" + log.substr(at) + "\n";
          continue;
        }
        if (r.status == 0) {
          // The numbers of a normal end: the reference's.
          if (s.value != 0 && std::any_of(std::begin(Others), std::end(Others), [&](const Other& o) {
                return o.n == n && std::find(links.begin(), links.end(), o.link) != links.end();
              }))
            continue;
          if (const std::string w = wrongnums(log, road); !w.empty())
            bad += road.route + " IOp(" + iops + "): a normal end with" + w + "\n";
          continue;
        }
        // An error end: the links after the one that ended, in the road's
        // order, were not reached.  One that ended before the links of the
        // set (link 1's refusal) sends each of them to a job alone.
        if (links.size() < 2) continue;
        const std::size_t at = log.rfind(" Error termination in ML");
        const int ended = at == std::string::npos ? 0 : std::atoi(log.c_str() + at + 24);
        const auto pos = std::find(links.begin(), links.end(), ended);
        if (pos == links.end())
          for (const int l : links) todo.push_back({l});
        else if (pos + 1 != links.end())
          todo.push_back({pos + 1, links.end()});
      }
    }
  EXPECT_EQ(bad, "");
  EXPECT_TRUE(leftsegments().empty());
}

std::vector<Sweep> sweeps() {
  std::vector<Sweep> v;
  for (int value : {-1, 0, 9, 99999, 2147483647, -2147483647 - 1})
    for (int first : {1, 26, 51, 76}) v.push_back({value, first});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Jobs, IOpSweep, testing::ValuesIn(sweeps()), [](const testing::TestParamInfo<Sweep>& i) {
  return (i.param.value < 0 ? "m" : "v") + std::to_string(std::labs(i.param.value)) + "_from" +
         std::to_string(i.param.first);
});

}  // namespace
}  // namespace iopsweep
}  // namespace mrvjob
