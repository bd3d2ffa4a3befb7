#include "keywd.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "mkrout.h"
#include "morvane/iops/l101.h"
#include "morvane/iops/l1014.h"
#include "morvane/iops/l107.h"
#include "morvane/iops/l115.h"
#include "morvane/iops/l301.h"
#include "morvane/iops/l302.h"
#include "morvane/iops/l401.h"
#include "morvane/iops/l405.h"
#include "morvane/iops/l502.h"
#include "morvane/iops/l701.h"
#include "morvane/iops/l703.h"
#include "morvane/iops/l716.h"
#include "morvane/iops/l914.h"
#include "rdrout.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/input/cmdline.h"
#include "util/input/tstfil.h"
#include "util/print/text.h"
#include "util/print/upcase.h"
#include "util/rwf/route.h"
#include "util/scipcm/getdat.h"

namespace mrv {

const std::vector<int4> SinglePoint = {101, 301, 302, 401, 502};
const std::vector<IOpSet> SinglePointIOps = {{l502::Fock, 2}};

namespace {

[[noreturn]] void bad(const KwTok& Tok, const std::string& Why) {
  mrverr("Malformed keyword \"" + Tok.text + "\" in the route: " + Why + ".");
}

// Memory=N, N words, or N followed by KB, MB or GB (binary units of 1024).
void kwmem(JobPlan& Plan, const KwTok& Tok) {
  if (const std::string why = memwhy("Memory", Tok.value); !why.empty()) bad(Tok, why);
  const long words = memsiz(Tok.value);
  kwonce(Plan, Tok.text, "the working memory", std::to_string(words));
  Plan.memwords = words;
}

void kwnproc(JobPlan& Plan, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1 || n > 1024) bad(Tok, "a number of processes from 1 to 1024 is wanted");
  kwonce(Plan, Tok.text, "the number of processes", std::to_string(n));
  Plan.nproc = static_cast<int>(n);
}

void kwchk(JobPlan& Plan, const KwTok& Tok) {
  std::string full;
  if (tstfil(Tok.value, ".chk", full) == 2) bad(Tok, "not a file name");
  kwonce(Plan, Tok.text, "the checkpoint file", full);
  Plan.chk = full;
}

void kwlinks(JobPlan& Plan, const KwTok& Tok) {
  Plan.links.clear();
  for (const std::string& item : Tok.items) {
    long l = 0;
    if (!kwint(item, l) || l < 2 || l > 9999 || l == LnkEnd)
      bad(Tok, "\"" + item + "\" is not the number of a link that can run after link 1");
    Plan.links.push_back(static_cast<int4>(l));
  }
  std::string road;
  for (int4 l : Plan.links) road += std::to_string(l) + ",";
  kwonce(Plan, Tok.text, "the road of links (Links=)", road);
  Plan.haslinks = true;
}

// IOp(L/n=v,...): option n (1 to 100) of link L gets the value v.
void kwiop(JobPlan& Plan, const KwTok& Tok) {
  for (const std::string& item : Tok.items) {
    std::size_t slash = item.find('/'), eq = item.find('=');
    long l = 0, n = 0, v = 0;
    if (slash == std::string::npos || eq == std::string::npos || eq < slash || !kwint(item.substr(0, slash), l) ||
        !kwint(item.substr(slash + 1, eq - slash - 1), n) || !kwint(item.substr(eq + 1), v) || l < 1 || l > 9999 ||
        n < 1 || n > 100)
      bad(Tok, "\"" + item + "\" is not L/n=v with a link L and an option n from 1 to 100");
    const std::string iop = "IOp(" + std::to_string(l) + "/" + std::to_string(n) + ")";
    kwonce(Plan, "IOp(" + item + ")", iop, std::to_string(v), "user " + iop);
    Plan.useriops.push_back(IOpSet::user(static_cast<int4>(l), static_cast<int4>(n), static_cast<int4>(v)));
  }
}

// SCF=MaxIter=N: at least one cycle, at most MaxSCFCyc.
void kwmaxit(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1 || n > MaxSCFCyc)
    bad(Tok, "a number of cycles from 1 to " + std::to_string(MaxSCFCyc) + " is wanted (" + std::string(MaxSCFWhy) + ")");
}

// A real number of the route, the whole text: in [Lo, Hi], stored in units
// of Unit as a whole number (the options of the links are integers).
int4 kwreal(const KwTok& Tok, real8 Lo, real8 Hi, real8 Unit, const std::string& Why) {
  const std::string& t = Tok.value;
  char* end = nullptr;
  const real8 v = t.empty() ? 0.0 : std::strtod(t.c_str(), &end);
  if (t.empty() || end != t.c_str() + t.size() || !(v >= Lo && v <= Hi)) bad(Tok, Why);
  return static_cast<int4>(std::lround(v / Unit));
}

// IsoSolv=(Eps=E): the dielectric constant, l502::SciEps in units of 1e-4
// (so from 1.0001: 1 would divide by zero in the charge equations).
void kweps(JobPlan& Plan, const KwTok& Tok) {
  Plan.iops.push_back(
      {l502::SciEps, kwreal(Tok, SciEpsMin, SciEpsMax, 1.0e-4, "a dielectric constant from 1.0001 to 200000 is wanted")});
}

// IsoSolv=(Iso=RHO): the isodensity value, l502::SciIso in units of 1e-8 au.
void kwiso(JobPlan& Plan, const KwTok& Tok) {
  Plan.iops.push_back(
      {l502::SciIso, kwreal(Tok, SciIsoMin, SciIsoMax, 1.0e-8, "an isodensity value from 1e-6 to 0.1 au is wanted")});
}

// IsoSolv=(Solvent=NAME): the dielectric constant of a solvent of the
// table, l502::SciEps as Eps= sets it.
void kwsolv(JobPlan& Plan, const KwTok& Tok) {
  const KwEntry* s = kwfind(solvtab(), Tok.value);
  if (!s) {
    std::string names;
    for (const KwEntry& e : solvtab()) names += std::string(&e == &solvtab().front() ? "" : ", ") + std::string(e.name);
    // The near name first, its question mark the end of its sentence.
    const std::vector<std::string> near = kwnear(solvtab(), Tok.value);
    if (!near.empty()) bad(Tok, "did you mean " + near.front() + "?  The solvents of the table are " + names);
    bad(Tok, "a solvent of the table is wanted (" + names + ")");
  }
  Plan.iops.insert(Plan.iops.end(), s->iops.begin(), s->iops.end());
}

// IsoSolv itself, after its options: with Read and no solvent from the
// route (Eps= or Solvent=) the dielectric constant comes from the line, so
// the keyword's water is taken back (l502::SciEps = 0).
void kwsci(JobPlan& Plan, const KwTok& Tok) {
  bool read = false, eps = false;
  for (const std::string& item : Tok.items) {
    KwTok sub;
    if (!kwsplt(item, sub)) continue;
    std::string n = sub.name;
    upcase(n);
    read = read || n == "READ";
    eps = eps || n == "EPS" || n == "SOLVENT";
  }
  if (read && !eps) Plan.iops.push_back({l502::SciEps, 0});
}

// SCF=Converge=N: an RMS density change of 10**(-N), N from 1 to 20.
void kwconv(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1 || n > 20) bad(Tok, "a whole number N from 1 to 20 (10**(-N)) is wanted");
}

// CIS=(Roots=N): N excited states, 1 or more.
void kwroots(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1 || n > 10000) bad(Tok, "a number of states from 1 to 10000 is wanted");
}

// CIS=(Root=N): the requested state, l914::Root.
void kwroot(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1 || n > 10000) bad(Tok, "a state number from 1 to 10000 is wanted");
}

// CIS=Singlets and CIS=Triplets: the closed-shell spin selection of link
// 914, l914::Spin = 1 singlets, 3 triplets, 2 both (when both are named).
void kwspin(JobPlan& Plan, const KwTok& Tok) {
  const int4 mine = Tok.name.size() > 0 && (Tok.name[0] == 'T' || Tok.name[0] == 't') ? 3 : 1;
  for (IOpSet& s : Plan.iops)
    if (s.is(l914::Spin)) {
      if (s.v != mine) s.v = 2;
      return;
    }
  Plan.iops.push_back({l914::Spin, mine});
}

// SCF=LevelShift=N: N millihartree, 0 or more, or -1 for none at all.
void kwshft(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < -1 || n > l502::MaxShift)
    bad(Tok, "a level shift in millihartree from 0 to " + std::to_string(l502::MaxShift) +
                 " (2 hartree), or -1 for none, is wanted");
}

// A count that must be 1 or more (ReactionPath=Points=N, Step=N, MaxCycle=N).
void kwpos(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1) bad(Tok, "a whole number of 1 or more is wanted");
}

std::vector<IOpSet> NDOIOps(int4 IXNDO) {
  return {{l302::NDO, 100000 * IXNDO}, {l302::NDOInts, 2}, {l401::Source, 2}, {l502::Fock, 1}, {l502::UnitS, 1}};
}

// The help of the options that CIS, TDHF and TDDFT share (the number of
// states, the requested state, the spins of a closed shell): each keyword
// gives its own, which says what its states are.
struct ExcHelp {
  std::string_view roots, root, singlets, triplets;
};

// The options shared by the excited-state keywords, with the help H:
// Roots=N the number of states, Root=N the requested state, Singlets and
// Triplets the spin selection of a closed shell.
std::vector<KwEntry> excopts(const ExcHelp& H) {
  return {{.name = "Roots",
           .aliases = {"NStates"},
           .arg = KwArg::Int,
           .iops = {{l914::NStates, 0, IOpHow::Arg}},
           .act = kwroots,
           .help = H.roots,
           .form = "Roots=N"},
          {.name = "Root",
           .arg = KwArg::Int,
           .iops = {{l914::Root, 0, IOpHow::Arg}},
           .act = kwroot,
           .help = H.root,
           .form = "Root=N"},
          {.name = "Singlets", .act = kwspin, .help = H.singlets},
          {.name = "Triplets", .act = kwspin, .help = H.triplets}};
}

// The options of CIS: those of the excited states and MP2, the CIS-MP2
// correction of the requested state (l914::MP2 = 1).
std::vector<KwEntry> cisopts() {
  std::vector<KwEntry> t =
      excopts({.roots = "N CI-singles excited states (default 3)",
               .root = "the state whose energy, density and (with Gradient) forces are kept: the N-th (default 1)",
               .singlets = "singlet states of a closed shell (the default; with Triplets both)",
               .triplets = "triplet states of a closed shell (with Singlets both)"});
  t.push_back({.name = "MP2",
               .iops = {{l914::MP2, 1}},
               .help = "the second-order (CIS-MP2) correction of the requested state (small molecules: the "
                       "integrals are transformed in memory)"});
  return t;
}

// The options of MP2: the frozen core (l502::Window = 2, the window without
// the chemical core).
std::vector<KwEntry> mp2opts() {
  return {{.name = "FrozenCore",
           .aliases = {"FC"},
           .iops = {{l502::Window, 2}},
           .help = "the chemical core of each atom left out of the correlation"}};
}

// The options of TDHF: those of the excited states.  Its states have no
// forces in this build, so Root keeps the energy and density of one state
// alone.
std::vector<KwEntry> tdhfopts() {
  return excopts({.roots = "N TDHF excited states (default 3)",
                  .root = "the state whose energy and density are kept: the N-th (default 1); its forces are not "
                          "computed in this build (those of a CIS state are)",
                  .singlets = "singlet TDHF states of a closed shell (the default; with Triplets both)",
                  .triplets = "triplet TDHF states of a closed shell (with Singlets both)"});
}

// The options of TDDFT: those of the excited states and TDA, the
// Tamm-Dancoff form.  Its states have no forces in this build either.
std::vector<KwEntry> tdopts() {
  std::vector<KwEntry> t =
      excopts({.roots = "N TDDFT excited states (default 3)",
               .root = "the state whose energy and density are kept: the N-th (default 1); its forces are not "
                       "computed in this build (those of a CIS state on a Hartree-Fock reference are)",
               .singlets = "singlet TDDFT states of a closed shell (the default; with Triplets both)",
               .triplets = "triplet TDDFT states of a closed shell (with Singlets both)"});
  t.push_back({.name = "TDA",
               .iops = {{l914::Response, -1}},
               .help = "the Tamm-Dancoff form (the A matrix alone, no de-excitations)"});
  return t;
}

// The basis sets, one keyword each, handed to the basis step as its option
// 5 (the codes and names of `BasSets`, util/basis), after the entries of T.
std::vector<KwEntry> addbas(std::vector<KwEntry> T) {
  for (const BasSet& S : BasSets) {
    std::vector<std::string_view> aliases;
    for (const char* a : S.alias)
      if (a) aliases.emplace_back(a);
    T.push_back(KwEntry{.name = S.name,
                        .aliases = std::move(aliases),
                        .group = "basis",
                        .iops = {{l301::Basis, S.code}},
                        .help = "the basis set, by a name of the table of basis sets"});
  }
  return T;
}

// An NDO semi-empirical method: its own minimal valence basis and
// integrals (link 302, no basis step), the core-Hamiltonian guess and a
// conventional SCF over the unit overlap.
void kwndo(JobPlan& Plan, const KwTok& Tok) {
  Plan.ndo = Tok.text;
  Plan.road = NDORoad;
}

// DFTGrid=N: N = NRad * 1000 + NAng, radial shells and Lebedev points per
// atom (the angular count is checked against the rules by the SCF).
void kwgrid(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1006 || n > 999999 || n % 1000 < 6)
    bad(Tok, "the grid is a whole number, NRad * 1000 + NAng: NRad radial shells of NAng angular points per atom "
             "(the default is 75302, 75 shells of 302 points; 150974 is finer)");
}

// The density functionals, option 44 of the SCF (its codes, 1 to 5, in the
// order of DFTNames of util/dft/getdft.h), each with an R (restricted) and a
// U (unrestricted) form as HF has in RHF and UHF.
std::vector<KwEntry> adddft(std::vector<KwEntry> T) {
  static const char* const names[][3] = {{"SVWN", "RSVWN", "USVWN"},
                                         {"BLYP", "RBLYP", "UBLYP"},
                                         {"B3LYP", "RB3LYP", "UB3LYP"},
                                         {"PBE", "RPBE", "UPBE"},
                                         {"PBE0", "RPBE0", "UPBE0"}};
  for (int4 k = 0; k < 5; ++k) {
    T.push_back(KwEntry{.name = names[k][0],
                        .group = "method",
                        .iops = {{l502::Functional, k + 1}, {l703::Functional, k + 1}, {l914::Functional, k + 1}},
                        .help = "Kohn-Sham density functional theory with this functional (docs/dft.md); restricted "
                                "for a closed shell and unrestricted otherwise, as HF"});
    T.push_back(KwEntry{
        .name = names[k][1],
        .group = "method",
        .iops = {{l502::Functional, k + 1}, {l703::Functional, k + 1}, {l914::Functional, k + 1}, {l502::Restr, 1}},
        .help = "the functional with a restricted wavefunction whatever the multiplicity, as RHF"});
    T.push_back(KwEntry{
        .name = names[k][2],
        .group = "method",
        .iops = {{l502::Functional, k + 1}, {l703::Functional, k + 1}, {l914::Functional, k + 1}, {l502::Unrestr, 1}},
        .help = "the functional with an unrestricted wavefunction, as UHF"});
  }
  return T;
}

// CASSCF(N,n) and CASSCF(N,n,SetUp): the MCSCF set-up of an active space of
// N electrons in n orbitals, link 405 after the guess in place of the SCF,
// l405::NElec = N and l405::NOrb = n; SetUp asks for the set-up alone
// (l405::SetUpOnly = 1), after which the job ends normally.  The MCSCF
// iterations are not part of the suite: without SetUp link 405 ends the job
// in error after the set-up.
void kwcas(JobPlan& Plan, const KwTok& Tok) {
  const std::string want = "CASSCF(N,n) or CASSCF(N,n,SetUp) with N active electrons and n active orbitals is wanted";
  if (Tok.items.size() < 2 || Tok.items.size() > 3) bad(Tok, want);
  long ne = 0, no = 0;
  if (!kwint(Tok.items[0], ne) || !kwint(Tok.items[1], no) || ne < 1 || no < 1) bad(Tok, want);
  bool setup = false;
  if (Tok.items.size() == 3) {
    std::string opt = Tok.items[2];
    upcase(opt);
    if (opt != "SETUP") bad(Tok, want);
    setup = true;
  }
  Plan.road = CASRoad;
  Plan.iops.push_back({l405::NElec, static_cast<int4>(ne)});
  Plan.iops.push_back({l405::NOrb, static_cast<int4>(no)});
  if (setup) Plan.iops.push_back({l405::SetUpOnly, 1});
}

// ONIOM(High:Low) and ONIOM(High:Medium:Low): a layered model of two or
// three layers, each level written as a route's method and basis
// ("HF/6-31G*").  The route itself is built by bldoni (mkrout.h).
void kwoni(JobPlan& Plan, const KwTok& Tok) {
  const std::string val = Tok.items.empty() ? Tok.value : Tok.items[0];
  for (std::size_t k = 1; k < Tok.items.size(); ++k) {
    std::string opt = Tok.items[k];
    upcase(opt);
    if (opt != "RESTART") bad(Tok, "\"" + Tok.items[k] + "\" is no option of ONIOM (Restart is)");
    Plan.onirst = true;
  }
  std::vector<std::string> lev;
  std::size_t b = 0;
  for (;;) {
    const std::size_t e = val.find(':', b);
    lev.push_back(val.substr(b, e == std::string::npos ? std::string::npos : e - b));
    if (e == std::string::npos) break;
    b = e + 1;
  }
  const bool empty = std::any_of(lev.begin(), lev.end(), [](const std::string& l) { return l.empty(); });
  if (lev.size() < 2 || lev.size() > 3 || empty)
    bad(Tok, "two or three levels are wanted, the high level first: ONIOM(HF/6-31G*:HF/STO-3G)");
  Plan.oniom = lev;
  Plan.iops.push_back({l101::Layers, static_cast<int4>(lev.size())});
}

// The options of the reaction path (ReactionPath and IRCMax): points,
// step, steps per point, direction and the source of the force constants.
// Restart and CalcFC (whose passes the energy of a second method at every
// point would not follow) with All only.
std::vector<KwEntry> pathopts(bool All) {
  std::vector<KwEntry> o = {
      {.name = "Points",
       .arg = KwArg::Int,
       .iops = {{l115::Points, 0, IOpHow::Arg}},
       .act = kwpos,
       .help = "N points on each side of the path (default 6; at most 200 for both sides, 400 for one)"},
      {.name = "Step",
       .aliases = {"StepSize"},
       .arg = KwArg::Int,
       .iops = {{l115::Step, 0, IOpHow::Arg}},
       .act = kwpos,
       .help = "the arc length between points, N x 0.01 amu^1/2 bohr (default 10), and with it the force "
               "threshold of a point, N/10 times the default 0.0003 (Step=10 is the default written out)"},
      {.name = "MaxCycle",
       .aliases = {"MaxCyc"},
       .arg = KwArg::Int,
       .iops = {{l115::MaxCyc, 0, IOpHow::Arg}},
       .act = kwpos,
       .help = "at most N steps to find each point (default the larger of 20 and the variables + 10)"},
      {.name = "Forward",
       .group = "direction",
       .iops = {{l115::Direction, 1}},
       .help = "one side only, along the transition vector as found (its largest component positive)"},
      {.name = "Reverse",
       .group = "direction",
       .iops = {{l115::Direction, 2}},
       .help = "one side only, against the transition vector"},
      {.name = "FCCheck",
       .group = "force constants",
       .iops = {{l115::FCSource, 5}},
       .help = "the Cartesian forces and force constants an earlier job left in the checkpoint file "
               "(Checkpoint=), with its energy (the default)"},
      {.name = "FCInput",
       .group = "force constants",
       .iops = {{l115::FCSource, 6}},
       .help = "the energy, the Cartesian forces and force constants read after the molecule "
               "(docs/rxnpath.md)"},
      {.name = "Restart",
       .iops = {{l115::Restart, 2}, {l101::Source, 2}},
       .help = "take up the path of an earlier job where it stopped, from its checkpoint file "
               "(Checkpoint=): the molecule and the path's state; the input holds the title, the charge "
               "and multiplicity"},
      {.name = "CalcFC",
       .group = "force constants",
       .iops = {{l115::FCSource, 4}},
       .help = "the Cartesian force constants computed first, by central differences of the gradient (6 "
               "gradients per atom), and kept in the checkpoint file"},
      {.name = "HessInput",
       .group = "force constants",
       .iops = {{l115::FCSource, 1}},
       .help = "the energy and the second derivatives of the Z-matrix variables read after the molecule, "
               "a lower triangle"},
      {.name = "HessPairs",
       .group = "force constants",
       .iops = {{l115::FCSource, 2}},
       .help = "the energy and second derivatives of pairs of variables read after the molecule"},
      {.name = "HessDiag",
       .group = "force constants",
       .iops = {{l115::FCSource, 8}},
       .help = "diagonal second derivatives: those given with the variables, 1.0 for the others"}};
  if (!All) std::erase_if(o, [](const KwEntry& E) { return E.name == "Restart" || E.name == "CalcFC"; });
  return o;
}

// IRCMax=(Energy=Method/Basis,...): the method of the energy whose highest
// point along the path is sought, written as on a route.
void kwircen(JobPlan& Plan, const KwTok& Tok) { Plan.ircmax = Tok.value; }

void kwirc(JobPlan& Plan, const KwTok& Tok) {
  if (Plan.ircmax.empty()) bad(Tok, "the second method is wanted: IRCMax=(Energy=B3LYP/6-31G*)");
}

// The options of IRCMax: those of the path, and the second method.
std::vector<KwEntry> ircopts() {
  std::vector<KwEntry> o = pathopts(false);
  o.insert(o.begin(), KwEntry{.name = "Energy",
                              .arg = KwArg::Text,
                              .act = kwircen,
                              .help = "the method and basis of the energy whose highest point is sought, as on a "
                                      "route (Energy=B3LYP/6-31G*): an SCF energy, or MP2 (Energy=MP2/6-31G*, "
                                      "MP2(FrozenCore)); the route's other keywords hold for it too",
                              .form = "Energy=Method/Basis"});
  return o;
}

}  // namespace

const std::vector<int4> CASRoad = {101, 301, 302, 401, 405};

const std::vector<int4> NDORoad = {101, 302, 401, 502};

const std::vector<KwEntry>& solvtab() {
  // Name, aliases, dielectric constant (NWChem 7.0.2's COSMO table).
  struct Solv {
    std::string_view name;
    std::vector<std::string_view> aliases;
    std::string_view eps;
  };
  static const std::vector<KwEntry> tbl = [] {
    const Solv s[] = {{"Water", {"H2O"}, "78.39"},
                      {"Acetonitrile", {"CH3CN", "MeCN"}, "35.688"},
                      {"Methanol", {"CH3OH", "MeOH"}, "32.613"},
                      {"Ethanol", {"EtOH"}, "24.852"},
                      {"DMSO", {"DimethylSulfoxide"}, "46.826"},
                      {"DMF", {"DimethylFormamide"}, "37.219"},
                      {"Acetone", {}, "20.493"},
                      {"Dichloromethane", {"CH2Cl2"}, "8.93"},
                      {"Chloroform", {"CHCl3"}, "4.7113"},
                      {"THF", {"TetraHydroFuran"}, "7.4257"},
                      {"Toluene", {}, "2.3741"},
                      {"Benzene", {}, "2.2706"},
                      {"Cyclohexane", {}, "2.0165"},
                      {"Heptane", {"n-Heptane"}, "1.9113"},
                      {"CCl4", {"CarbonTetrachloride"}, "2.228"},
                      {"DiethylEther", {"Ether"}, "4.24"},
                      {"Nitromethane", {"CH3NO2"}, "36.562"},
                      {"Octanol", {"1-Octanol"}, "9.8629"},
                      {"Pyridine", {}, "12.978"},
                      {"Formamide", {}, "108.94"}};
    std::vector<KwEntry> t;
    for (const Solv& v : s)
      t.push_back({.name = v.name,
                   .aliases = v.aliases,
                   .iops = {{l502::SciEps,
                             static_cast<int4>(std::lround(std::strtod(std::string(v.eps).c_str(), nullptr) * 1.0e4))}},
                   .help = v.eps});
    return t;
  }();
  return tbl;
}

const std::vector<KwEntry>& kwtab() {
  static const std::vector<KwEntry> tbl = adddft(addbas({
      // Methods.  HF is restricted for a closed shell and unrestricted
      // otherwise (the SCF decides from the multiplicity).  RHF asks the SCF
      // for a restricted wavefunction whatever the multiplicity, which link
      // 1 does not know: a restricted open shell for an open shell.
      {.name = "HF",
       .group = "method",
       .help = "Hartree-Fock: restricted (one set of orbitals) for a closed shell, unrestricted otherwise; the "
               "method when the route names none"},
      {.name = "RHF",
       .group = "method",
       .iops = {{l502::Restr, 1}},
       .help = "restricted Hartree-Fock whatever the multiplicity: a restricted open shell for an open shell"},
      {.name = "UHF",
       .group = "method",
       .iops = {{l502::Unrestr, 1}},
       .help = "unrestricted Hartree-Fock (two sets of orbitals), for a closed shell too"},
      // A restricted open shell: switch 22 (the SCF clears switch 1, which
      // link 101 sets for an open shell, so that the pair reads switch 1 =
      // 0, switch 22 = 1 for the later links).
      {.name = "ROHF",
       .group = "method",
       .sws = {{22, 1}},
       .help = "restricted open-shell Hartree-Fock (one set of orbitals; for a singlet the closed-shell RHF)"},
      // Second-order Moller-Plesset energy: a conventional SCF (the
      // transformation reads its integral file) that leaves the orbital
      // window (l502::Window: 1 every orbital, 2 the chemical core frozen),
      // then links 802 and 901.  RHF for a closed shell, UHF otherwise.
      {.name = "MP2",
       .arg = KwArg::Options,
       .group = "method",
       .links = {802, 901},
       .iops = {{l502::Fock, 1}, {l502::Window, 1}},
       .opts = mp2opts(),
       .bare = true,
       .help = "second-order Moller-Plesset energy after an RHF or UHF SCF (links 802 and 901; the SCF keeps its "
               "integrals on the integral file, at most 255 basis functions); an open shell also gets the "
               "spin-projected PUHF and PMP2 energies (docs/mp2.md); HF, RHF or UHF beside it (RHF/6-31G* MP2) "
               "names the reference",
       .form = "MP2[=FrozenCore]"},
      // MP2 of an unrestricted reference whatever the multiplicity, as UHF
      // beside MP2.
      {.name = "UMP2",
       .arg = KwArg::Options,
       .group = "method",
       .links = {802, 901},
       .iops = {{l502::Fock, 1}, {l502::Window, 1}, {l502::Unrestr, 1}},
       .opts = mp2opts(),
       .bare = true,
       .help = "MP2 after a UHF SCF, for a closed shell too (as UHF MP2)",
       .form = "UMP2[=FrozenCore]"},
      // The excited-state keywords (group "excited") exclude each other: link
      // 914 runs once per job step and solves one kind of state.
      // CI singles excited states after the SCF (link 914): l914::NStates the
      // number of states (0: the link's default, 3), l914::Spin the spin
      // selection of a closed shell; l302::Dipole = 1 the dipole integrals
      // (file 518) that link 914 reads.
      {.name = "CIS",
       .arg = KwArg::Options,
       .group = "excited",
       .links = {914},
       .iops = {{l302::Dipole, 1}},
       .opts = cisopts(),
       .bare = true,
       .help = "CI-singles excited states of an RHF or UHF reference (link 914): excitation energies, oscillator "
               "strengths, leading coefficients and (open shell) <S**2> of each state (docs/excite.md)",
       .form = "CIS[=(Roots=N,Root=N,Singlets,Triplets,MP2)]"},
      // TDHF (random-phase approximation) excited states after the SCF:
      // link 914 with l914::Response = 1, the states and spins as CIS.
      {.name = "TDHF",
       .arg = KwArg::Options,
       .group = "excited",
       .links = {914},
       .iops = {{l302::Dipole, 1}, {l914::Response, 1}},
       .opts = tdhfopts(),
       .bare = true,
       .help = "TDHF (random-phase approximation) excited states of an RHF or UHF reference (link 914): excitation "
               "energies, oscillator strengths (length and velocity form) and leading X+Y coefficients of each state "
               "(docs/excite.md)",
       .form = "TDHF[=(Roots=N,Root=N,Singlets,Triplets)]"},
      // TDDFT excited states of a Kohn-Sham reference (the functional named
      // in the route): link 914, the states and spins as CIS; TDA the
      // Tamm-Dancoff form (l914::Response = -1).
      {.name = "TDDFT",
       .arg = KwArg::Options,
       .group = "excited",
       .links = {914},
       .iops = {{l302::Dipole, 1}},
       .opts = tdopts(),
       .bare = true,
       .help = "TDDFT excited states of the Kohn-Sham reference of the route's functional (link 914): excitation "
               "energies, oscillator strengths (length and velocity form) and leading X+Y coefficients of each "
               "state, full linear response or, with TDA, the Tamm-Dancoff form (docs/excite.md)",
       .form = "TDDFT[=(Roots=N,Root=N,Singlets,Triplets,TDA)]"},
      // The stability analysis of the SCF wavefunction (link 914 with
      // l914::Root = -2: the instability direction stored).
      // Correct: link 918 follows and corrects the wavefunction along the
      // instability, then the SCF runs again from the corrected orbitals
      // and the analysis again on its result, until it is stable (at most
      // StabMaxCor corrections).
      {.name = "Stability",
       .arg = KwArg::Options,
       .group = "excited",
       .links = {914},
       .iops = {{l914::Root, -2}},
       .opts = {{.name = "Correct",
                 .act =
                     [](JobPlan& Plan, const KwTok&) {
                       Plan.after.insert(Plan.after.end(), {918, 502});
                       Plan.stabcor = StabMaxCor;
                     },
                 .help = "an instability found is followed (link 918: two searches along its direction, the orbitals "
                         "of the lower result kept), the SCF runs again from them and the analysis again on its "
                         "result, until the wavefunction is stable (at most 5 corrections; a correction whose SCF goes "
                         "back to the unstable wavefunction is tried again with larger rotations along the instability "
                         "and its degenerate partner; docs/reoptim.md)"}},
       .bare = true,
       .help = "stability analysis of the RHF or UHF wavefunction (link 914): the lowest eigenvalues of the "
               "orbital Hessian (singlet and triplet for RHF), the verdict, and an instability's direction in "
               "records 1560 and 1561 (docs/excite.md)",
       .form = "Stability[=Correct]"},
      // NDO methods: l302::NDO hundred-thousands digit the method, l302::NDOInts
      // = 2 its two-electron integrals onto the integral file; the guess from
      // the core Hamiltonian; a conventional SCF with the unit overlap.
      {.name = "CNDO",
       .aliases = {"CNDO/2"},
       .group = "method",
       .iops = NDOIOps(1),
       .act = kwndo,
       .help = "the semi-empirical CNDO/2 method in its own minimal valence basis, no basis set named (docs/ndo.md)"},
      {.name = "INDO",
       .aliases = {"INDO/2"},
       .group = "method",
       .iops = NDOIOps(2),
       .act = kwndo,
       .help = "the semi-empirical INDO/2 method (docs/ndo.md)"},
      {.name = "ZINDO/1",
       .group = "method",
       .iops = NDOIOps(3),
       .act = kwndo,
       .help = "the semi-empirical ZINDO/1 method: accepted, but refused for every element until its parameters are "
               "available (docs/ndo.md)"},
      {.name = "ZINDO",
       .aliases = {"ZINDO/S"},
       .group = "method",
       .iops = NDOIOps(4),
       .act = kwndo,
       .help = "the semi-empirical ZINDO/S method (docs/ndo.md): its ground-state SCF only; its parameters are "
               "those made for spectra, but the excited states (`ZINDO CIS`) are refused, link 914 working over "
               "Gaussian basis functions"},
      // The MCSCF set-up of an active space (link 405).
      {.name = "CASSCF",
       .aliases = {"CAS"},
       .arg = KwArg::List,
       .group = "method",
       .act = kwcas,
       .help = "the MCSCF set-up of an active space of N electrons in n orbitals (link 405 in place of the SCF): "
               "configurations and coupling coefficients (docs/mcsetup.md); the MCSCF iterations are not part of the "
               "suite, so the job ends after the set-up, normally with SetUp, else in error",
       .form = "CASSCF(N,n[,SetUp])"},
      // Pure or Cartesian d and f functions instead of the basis file's
      // choice: options 6 (d) and 7 (f, and g with it) of the basis step, 1
      // pure, 2 Cartesian.
      {.name = "Pure",
       .group = "functions",
       .iops = {{l301::PureD, 1}, {l301::PureF, 1}},
       .help = "pure (spherical) d, f and g functions, 5, 7 and 9, whatever the basis set's default"},
      {.name = "Cartesian",
       .group = "functions",
       .iops = {{l301::PureD, 2}, {l301::PureF, 2}},
       .help = "Cartesian d, f and g functions, 6, 10 and 15, whatever the basis set's default"},
      // SCF options (link 502): cycles, criterion, level shift, direct SCF,
      // stored integrals (conventional), final iteration, DIIS, integrals
      // kept in memory.
      {.name = "SCF",
       .arg = KwArg::Options,
       .opts = {{.name = "MaxIter",
                 .aliases = {"MaxCycle", "MaxCyc"},
                 .arg = KwArg::Int,
                 .iops = {{l502::MaxCyc, 0, IOpHow::Arg}},
                 .act = kwmaxit,
                 .help = "at most N cycles (default 64; N up to 2000)"},
                {.name = "Converge",
                 .aliases = {"Conver"},
                 .arg = KwArg::Int,
                 .iops = {{l502::Conver, 0, IOpHow::Arg}},
                 .act = kwconv,
                 .help = "converged when the RMS change of the density is below 10^-N (default 8)"},
                {.name = "LevelShift",
                 .aliases = {"VShift"},
                 .arg = KwArg::Int,
                 .iops = {{l502::Shift, 0, IOpHow::Arg}},
                 .act = kwshft,
                 .help = "the virtual orbitals shifted up by N millihartree from the second cycle on; -1 none"},
                {.name = "Tight", .iops = {{l502::Conver, 8}}, .help = "the criterion 10^-8 (the default)"},
                {.name = "Direct",
                 .iops = {{l502::Fock, 2}},
                 .help = "no integral file (the default): the two-electron integrals kept in memory when they fit, "
                         "else computed again in every cycle"},
                {.name = "NoFinal",
                 .iops = {{l502::Final, 0}},
                 .help = "no extra full-accuracy cycle after convergence"},
                {.name = "NoDIIS", .iops = {{l502::DIIS, 1}}, .help = "no DIIS extrapolation"},
                // Stored integrals: computed onto the integral file.
                {.name = "Conventional",
                 .iops = {{l502::Fock, 1}},
                 .help = "the two-electron integrals computed onto the job's integral file (at most 255 basis "
                         "functions), their skeleton under the molecule's symmetry unless a later link reads the "
                         "file; the cycles build from the same integrals in memory when they fit, else read the file "
                         "in every cycle.  It pays where the integrals do not fit in memory (coronene 6-31G with 1 GB: "
                         "a fifth of the default SCF's time, which computes them again in every cycle); where they "
                         "fit, the default SCF takes about half its time at the same memory (bench/README.md, "
                         "\"Conventional SCF of coronene\")"},
                // The integrals in memory (canonical Raffenetti forms),
                // or the link ends when they do not fit.
                {.name = "InMemory",
                 .aliases = {"InCore"},
                 .iops = {{l502::IntStore, 3}},
                 .help = "the two-electron integrals kept in memory, or the job ends when they do not fit"}},
       .help = "options of the SCF; several in parentheses: SCF=(MaxIter=128,Tight)"},
      // The SCI-PCM reaction field in the SCF: l502::Solvent = 1000, the
      // solvent's dielectric constant in l502::SciEps (water's, 78.39, unless
      // given), the isodensity value of the cavity in l502::SciIso (0: the
      // model's 0.0004 au), the reaction-field line after the molecule
      // (l502::SciRead = 1), a gas-phase SCF first (l502::SciGas = 1).
      {.name = "IsoSolv",
       .arg = KwArg::Options,
       .iops = {{l502::Solvent, 1000}, {l502::SciEps, 783900}},
       .opts = {{.name = "Eps",
                 .arg = KwArg::Text,
                 .group = "dielectric constant",
                 .act = kweps,
                 .help = "the solvent's dielectric constant (default 78.39, water)",
                 .form = "Eps=E"},
                {.name = "Solvent",
                 .arg = KwArg::Text,
                 .group = "dielectric constant",
                 .act = kwsolv,
                 .help = "the solvent by name, its dielectric constant from the table of docs/solvation.md: Water, "
                         "Acetonitrile, Methanol, Ethanol, DMSO, DMF, Acetone, Dichloromethane, Chloroform, THF, "
                         "Toluene, Benzene, Cyclohexane, Heptane, CCl4, DiethylEther, Nitromethane, Octanol, Pyridine, "
                         "Formamide",
                 .form = "Solvent=NAME"},
                {.name = "Iso",
                 .arg = KwArg::Text,
                 .group = "isodensity value",
                 .act = kwiso,
                 .help = "the density value of the cavity surface in au (default 0.0004)",
                 .form = "Iso=RHO"},
                {.name = "Read",
                 .group = "isodensity value",
                 .iops = {{l502::SciRead, 1}},
                 .help = "the reaction-field line after the molecule: the dielectric constant (when the route "
                         "gives none), the density value, the cavity's directions, the origins, no merging of close "
                         "points and the charge scaling; origins 5 read a second line of atom numbers "
                         "(docs/solvation.md)"},
                {.name = "GasPhase",
                 .iops = {{l502::SciGas, 1}},
                 .help = "the SCF first without the solvent, then in it from the gas-phase orbitals: the log gives "
                         "the gas-phase energy, the energy in solution and the solvation energy in kcal/mol"}},
       .act = kwsci,
       .bare = true,
       .help = "the SCF in a dielectric continuum whose cavity is an isodensity surface of the molecule "
               "(SCI-PCM reaction field, docs/solvation.md)",
       .form = "IsoSolv[=(option,...)]"},
      // Input units of the molecule: option 20 of link 101, 1 lengths in
      // bohr, 2 angles in radians.
      {.name = "Units",
       .arg = KwArg::Options,
       .opts = {{.name = "Ang", .iops = {{l101::Units, 1, IOpHow::Clear}}, .help = "lengths in ångström (the default)"},
                {.name = "AU", .iops = {{l101::Units, 1, IOpHow::Or}}, .help = "lengths in bohr"},
                {.name = "Deg", .iops = {{l101::Units, 2, IOpHow::Clear}}, .help = "angles in degrees (the default)"},
                {.name = "Rad", .iops = {{l101::Units, 2, IOpHow::Or}}, .help = "angles in radians"}},
       .help = "units of the molecule's lengths and angles: Units=(AU,Rad)"},
      // Where the molecule comes from: option 29 of link 101, units digit
      // 2 the checkpoint file (its Z-matrix, else its Cartesians), 4 and 5
      // the model builder's cards (model A, model B); one source only.
      {.name = "Geom",
       .arg = KwArg::Options,
       .opts = {{.name = "CheckPoint",
                 .group = "geometry source",
                 .iops = {{l101::Source, 2}},
                 .help = "the molecule from the checkpoint file of an earlier job (Checkpoint=); the input then "
                         "holds the title, the charge and multiplicity and a blank line"},
                {.name = "ModelA",
                 .group = "geometry source",
                 .iops = {{l101::Source, 4}},
                 .help = "the molecule built from atoms and bonds by the model builder, bond orders perceived "
                         "(docs/model.md)"},
                {.name = "ModelB",
                 .group = "geometry source",
                 .iops = {{l101::Source, 5}},
                 .help = "the model builder with every bond length from the covalent radii"}},
       .help = "where the molecule comes from"},
      // Redundant internal coordinates for the molecule: option 18 of link
      // 101, tens digit 2; RedEdit (hundreds digit 1) also reads cards that
      // edit the list after the molecule.
      {.name = "Coord",
       .arg = KwArg::Options,
       .opts = {{.name = "Redundant",
                 .iops = {{l101::Redund, 20}},
                 .help = "redundant internal coordinates generated from the geometry (docs/redundant.md)"},
                {.name = "RedEdit",
                 .iops = {{l101::Redund, 120}},
                 .help = "the same, with cards after the molecule that add, remove, freeze or set coordinates"}},
       .help = "the molecule's internal coordinates"},
      // The initial guess: option 5 of link 401, 0 (the default) the
      // superposition of atomic densities, 1 the orbitals of an earlier job
      // from the checkpoint file, 2 the core Hamiltonian.
      {.name = "Guess",
       .arg = KwArg::Options,
       .opts = {{.name = "Core", .iops = {{l401::Source, 2}}, .help = "the orbitals of the core Hamiltonian"},
                {.name = "Read",
                 .iops = {{l401::Source, 1}},
                 .help = "the orbitals of an earlier job from the checkpoint file (Checkpoint=), same basis set"}},
       .help = "the SCF's starting orbitals; without it, from the superposition of atomic densities"},
      // The energy and its first derivatives: after the SCF the
      // one-electron terms (701), the two-electron and exchange-correlation
      // terms (703) and the gradient in the log and the checkpoint (716).
      {.name = "Gradient",
       .aliases = {"Force"},
       .links = {701, 703, 716},
       .help = "the energy and its gradient, dE/dX in hartree/bohr, printed per atom and kept in the checkpoint "
               "file (docs/gradient.md); with CIS the forces of the requested state (docs/excite.md)"},
      // The polarizability of a CIS state: link 914 keeps the state's terms
      // (667, density 6 of 603), link 1014 its field derivatives
      // (docs/excitederiv.md, "Polarizability of a state"); without CIS that
      // of the Hartree-Fock ground state, link 1014's SCF road (mkrout.cpp
      // sets l1014::Method).  Both trace with the dipole integrals (518).
      {.name = "Polar",
       .links = {1014},
       .iops = {{l302::Dipole, 1}, {l914::Conver, 8}, {l914::GradTerms, 2}, {l914::Relax, 2}, {l1014::Degrees, 10}},
       .help = "the static polarizability (bohr**3), analytic, and the dipole: of the Hartree-Fock (RHF or UHF) "
               "ground state, or with CIS of the requested excited state, its relaxed response included; with "
               "ONIOM that of the layered model (docs/excitederiv.md, docs/oniom.md)"},
      // The two-electron part of the force constants with the gradient:
      // link 701 begins record 585 at zero, link 703 adds the second
      // derivatives of the two-electron integrals (and of the
      // exchange-correlation energy), link 716 prints them with
      // what a complete Hessian still needs.
      {.name = "Hessian2E",
       .links = {701, 703, 716},
       .iops = {{l701::Mode, 2}, {l703::Mode, 2}, {l716::Mode, 2}},
       .help = "the gradient and the two-electron part of the force constants (hartree/bohr**2), with a "
               "density functional's exchange-correlation second derivatives at the SCF density; not a "
               "complete Hessian: its other terms are not computed (docs/gradient.md)"},
      // The second derivatives of a CIS state: the state's gradient road
      // (link 703 also storing the derivative matrices of the SCF and the
      // state, IOp(20) = 2), then link 1014 (field and nuclear degrees) and
      // the second-derivative runs of links 701 and 703, link 716 with the
      // dipole derivatives and the harmonic analysis (mkrout.cpp).
      {.name = "Freq",
       .links = {701, 703, 716},
       .help = "with CIS: the force constants (hartree/bohr**2), dipole derivatives, harmonic frequencies and "
               "infrared intensities of the requested state from its analytic second derivatives, with its forces "
               "and polarizability (docs/excitederiv.md)"},
      {.name = "NoSymm",
       .sws = {{26, 1}},
       .help = "the molecule is neither symmetrised nor given its point group: it is computed exactly as given, "
               "where without NoSymm link 101 moves a nearly symmetric geometry (each atom's image under an "
               "operation within 0.002 bohr of its partner, so each atom within about half that of its place) onto "
               "the symmetric one and says by how much; that matters for a gradient handed to an optimiser outside the "
               "suite and for finite differences over displaced geometries (docs/symmetry.md)"},
      {.name = "Checkpoint",
       .arg = KwArg::Text,
       .act = kwchk,
       .help = "the checkpoint file, kept after the job (\".chk\" added when the name has no extension)",
       .form = "Checkpoint=NAME"},
      {.name = "Memory",
       .arg = KwArg::Text,
       .act = kwmem,
       .help = "working memory of each link: N words of 8 bytes, or with a unit (Memory=2GB, units of 1024)",
       .form = "Memory=N[KB|MB|GB]"},
      {.name = "NProc",
       .arg = KwArg::Text,
       .act = kwnproc,
       .help = "processes for the parallel steps (docs/parallel.md); the log says what each step used",
       .form = "NProc=N"},
      // Print level of every link of the road (option 33).
      {.name = "Print",
       .arg = KwArg::Int,
       .iops = {{lall::Print, 0, IOpHow::Arg}},
       .help = "print level of every link: 0 the default log; from 1 the CPU-time stamps of the steps and more"},
      {.name = "IOp",
       .arg = KwArg::List,
       .act = kwiop,
       .help = "option n of link L set to v, for experts (docs/input.md); link L must be on the route",
       .form = "IOp(L/n=v,...)"},
      {.name = "Links",
       .arg = KwArg::List,
       .act = kwlinks,
       .help = "the links that run after link 1, in this order (for experts and tests)",
       .form = "Links=(L1,L2,...)"},
      // The reaction path from a transition structure, link 115 (docs/rxnpath.md):
      // after each of its passes the road runs again from the basis step (the
      // links after link 101) for the energy and the gradient (links 701, 703,
      // 716) of the structure it left, until
      // it hands over with chainx(1).  Two passes at most before the link
      // sets its own pass limit.
      {.name = "ReactionPath",
       .arg = KwArg::Options,
       .group = "reaction path",
       .links = {701, 703, 716, 115},
       .loops = {{.link = 115, .after = 101, .jump = 0, .maxrun = 2}},
       .opts = pathopts(true),
       .bare = true,
       .help = "the reaction path down both sides from a transition structure, in mass-weighted Z-matrix "
               "variables, with the energy and gradient of every point (docs/rxnpath.md)",
       .form = "ReactionPath[=(option,...)]"},
      // The highest point of a second method's energy along the reaction
      // path of the route's method (docs/rxnpath.md, "IRCMax"): the road of
      // ReactionPath, with the second method's energy and an energy-entry
      // run of link 115 (IOp(48) = 2) before the path's links at every
      // point (bldirc, mkrout.h).
      {.name = "IRCMax",
       .arg = KwArg::Options,
       .group = "reaction path",
       .links = {701, 703, 716, 115},
       .iops = {{l115::IRCMax, 1}},
       .loops = {{.link = 115, .after = 101, .jump = 0, .maxrun = 2}},
       .opts = ircopts(),
       .act = kwirc,
       .help = "the highest point of a second method's energy along the reaction path of the route's method: "
               "the path followed until that energy falls, then searched for its maximum (docs/rxnpath.md)",
       .form = "IRCMax=(Energy=Method/Basis[,option,...])"},
      // The linear synchronous transit, link 107 (docs/lst.md): link 101
      // reads the reactant and then the product; after each pass of link
      // 107 the road runs again from the basis step for the energy of the
      // structure it left, until it hands over with chainx(1).  One pass
      // before the link sets its own pass limit.  No symmetry: the
      // structures on the path keep the frame the link gives them.
      {.name = "LST",
       .arg = KwArg::Options,
       .links = {107},
       .iops = {{l107::NewSearch, 1}, {l101::Product, 1}},
       .sws = {{26, 1}},
       .loops = {{.link = 107, .after = 101, .jump = 0, .maxrun = 1}},
       .opts = {{.name = "Scan",
                 .iops = {{l107::Scan, 1}},
                 .help = "the energies along the path at p = 1/(N+1), 2/(N+1), ... (N = MaxSteps) in place of the "
                         "search for its maximum"},
                {.name = "MaxSteps",
                 .aliases = {"MaxStep"},
                 .arg = KwArg::Int,
                 .iops = {{l107::MaxSteps, 0, IOpHow::Arg}},
                 .act = kwpos,
                 .help = "at most N steps of the search (default 20), or N points of the scan (default 9)"},
                {.name = "SameOrder",
                 .group = "atom order",
                 .iops = {{l107::Order, 1}},
                 .help = "the product's atoms are the reactant's in the same order (the default pairs them by "
                         "element and distance)"},
                {.name = "ReadOrder",
                 .group = "atom order",
                 .iops = {{l107::Order, 2}},
                 .help = "for each product atom the number of its reactant atom, read after the product "
                         "(docs/lst.md)"}},
       .bare = true,
       .help = "a guess of the transition structure: the energy maximum on the linear synchronous transit path "
               "from the reactant to the product, both given as molecules (docs/lst.md)",
       .form = "LST[=(option,...)]"},
      // A layered model (link 120, docs/oniom.md): the layer systems and
      // their calculations one after the other on one route, without
      // symmetry (the systems of the layers have their own).
      {.name = "ONIOM",
       .arg = KwArg::List,
       .group = "method",
       .sws = {{26, 1}},
       .act = kwoni,
       .help = "a layered model of two or three layers: each level (method and basis, the high level first; an "
               "excited state, CIS or TDHF, at the high level alone) on its layer's system with hydrogen link atoms, "
               "combined into the extrapolated energy and, with Gradient, "
               "its gradient (with Hessian2E also the two-electron part of its force constants; with Polar its "
               "polarizability and dipole; docs/oniom.md); "
               "Restart combines again the layers an earlier job left in the "
               "checkpoint file (with Geom=CheckPoint)",
       .form = "ONIOM(High:[Medium:]Low[,Restart])"},
      // The integration grid of the density functionals: option 42 of the SCF.
      {.name = "DFTGrid",
       .arg = KwArg::Int,
       .iops = {{l502::Grid, 0, IOpHow::Arg}, {l703::Grid, 0, IOpHow::Arg}, {l914::Grid, 0, IOpHow::Arg}},
       .act = kwgrid,
       .help = "the functionals' integration grid, NRad x 1000 + NAng: radial shells and angular points per atom "
               "(default 75302)"},
  }));
  return tbl;
}

const std::vector<KwEntry>& lacktab() {
  // Where the list of what the suite does not do is.
  static constexpr std::string_view Where = " (README.md, \"What the suite does not do\").";
  static const std::vector<KwEntry> tbl = [] {
    const std::pair<std::vector<std::string_view>, std::string_view> w[] = {
        {{"Opt"},
         "geometry optimisation and transition-state searches are not part of this suite; LST guesses a transition "
         "structure and ReactionPath follows the path down from one"},
        {{"CCSD", "CCSD(T)", "CCD", "QCISD", "QCISD(T)", "CISD", "MP3", "MP4", "MP4(SDQ)", "MP4(SDTQ)", "EOMCCSD",
          "CASPT2"},
         "of the correlated methods this suite has the MP2 energy alone (MP2, UMP2), and CIS, TDHF and TDDFT for "
         "excited states"},
        {{"Pop", "Population"},
         "population analysis and other properties of the density are not in the log; chkformat writes the "
         "orbitals for programs that compute them"},
        {{"SCRF", "PCM", "CPCM", "SMD"},
         "the one solvent model of this suite is the SCI-PCM reaction field, IsoSolv (IsoSolv=(Solvent=Water))"},
        {{"NMR", "Raman", "VCD", "Anharmonic"},
         "magnetic properties and vibrational spectra beyond CIS Freq are not in this suite"},
        {{"wB97XD", "wB97X", "CAM-B3LYP", "CAMB3LYP", "M06-2X", "M062X", "M06", "M06L", "TPSS", "B3PW91"},
         "the density functionals of this suite are SVWN, BLYP, B3LYP, PBE and PBE0 (and their R and U forms)"},
        {{"AM1", "PM3", "PM6", "PM7", "MNDO"},
         "the semi-empirical methods of this suite are CNDO/2, INDO/2 and ZINDO/S"},
        {{"EmpiricalDispersion", "B3LYP-D3", "B3LYP-D3BJ", "B97-D", "B97-D3", "wB97X-D", "wB97X-D3", "PBE-D3",
          "PBE0-D3"},
         "empirical dispersion corrections are not part of this suite; its density functionals are SVWN, BLYP, "
         "B3LYP, PBE and PBE0 (and their R and U forms), without one"},
        {{"Counterpoise"},
         "counterpoise corrections are not part of this suite, which has no ghost atoms (basis functions without a "
         "nucleus); each fragment can be computed as a job of its own, in its own basis set"},
        {{"Cube"},
         "no job of this suite writes a cube file; chkformat writes the orbitals and densities to a formatted "
         "checkpoint file, from which other programs make cube files, and cubetool combines and examines cube files"},
        {{"Scan"},
         "scans of the energy over Z-matrix variables are not part of this suite; LST=Scan computes the energies "
         "along the linear synchronous transit path between two structures"},
    };
    std::vector<KwEntry> t;
    for (const auto& [names, why] : w)
      for (std::string_view n : names) {
        KwEntry e{.name = n};
        e.refuse = why;
        e.help = Where;
        t.push_back(e);
      }
    return t;
  }();
  return tbl;
}

const KwEntry* kwfind(const std::vector<KwEntry>& Tbl, std::string_view Name) {
  std::string key(Name);
  upcase(key);
  auto same = [&](std::string_view s) {
    std::string t(s);
    upcase(t);
    return t == key;
  };
  for (const KwEntry& e : Tbl) {
    if (same(e.name)) return &e;
    for (std::string_view a : e.aliases)
      if (same(a)) return &e;
  }
  return nullptr;
}

std::vector<std::string> kwnear(const std::vector<KwEntry>& Tbl, std::string_view Name) {
  const int reach = Name.size() <= 4 ? 1 : Name.size() <= 8 ? 2 : 3;
  int best = reach + 1;
  std::vector<std::string> near;
  auto look = [&](std::string_view s) {
    const int d = strdst(Name, s);
    if (d > reach || d > best) return;
    if (d < best) near.clear();
    best = d;
    if (near.size() < 3) near.emplace_back(s);
  };
  for (const KwEntry& e : Tbl) {
    look(e.name);
    for (std::string_view a : e.aliases) look(a);
  }
  return near;
}

}  // namespace mrv
