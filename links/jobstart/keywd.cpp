#include "keywd.h"

#include <climits>
#include <string>

#include "mkrout.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/input/tstfil.h"
#include "util/print/upcase.h"
#include "util/rwf/route.h"

namespace mrv {

const std::vector<int4> SinglePoint = {101, 301, 302, 401, 502};
const std::vector<IOpSet> SinglePointIOps = {{502, 5, 2}};

namespace {

[[noreturn]] void bad(const KwTok& Tok, const std::string& Why) {
  mrverr("Malformed keyword \"" + Tok.text + "\" in the route: " + Why + ".");
}

// Memory=N, N words, or N followed by KB, MB or GB (binary units of 1024).
void kwmem(JobPlan& Plan, const KwTok& Tok) {
  const long words = memsiz(Tok.value);
  if (words == -2) bad(Tok, "more than " + std::to_string(INT_MAX) + " words");
  if (words < 1) bad(Tok, "a positive amount of memory is wanted (words, or KB, MB, GB)");
  Plan.memwords = words;
}

void kwnproc(JobPlan& Plan, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1 || n > 1024) bad(Tok, "a number of processes from 1 to 1024 is wanted");
  Plan.nproc = static_cast<int>(n);
}

void kwchk(JobPlan& Plan, const KwTok& Tok) {
  std::string full;
  if (tstfil(Tok.value, ".chk", full) == 2) bad(Tok, "not a file name");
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
    Plan.useriops.push_back(IOpSet{static_cast<int4>(l), static_cast<int4>(n), static_cast<int4>(v)});
  }
}

// SCF=MaxIter=N: at least one cycle.
void kwmaxit(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1) bad(Tok, "a positive number of cycles is wanted");
}

// SCF=Converge=N: an RMS density change of 10**(-N), N from 1 to 20.
void kwconv(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < 1 || n > 20) bad(Tok, "a whole number N from 1 to 20 (10**(-N)) is wanted");
}

// SCF=LevelShift=N: N millihartree, 0 or more, or -1 for none at all.
void kwshft(JobPlan&, const KwTok& Tok) {
  long n = 0;
  if (!kwint(Tok.value, n) || n < -1) bad(Tok, "a level shift in millihartree (0 or more, or -1) is wanted");
}

std::vector<IOpSet> NDOIOps(int4 IXNDO) {
  return {{302, 41, 100000 * IXNDO}, {302, 25, 2}, {401, 5, 2}, {502, 5, 1}, {502, 35, 1}};
}

// The basis sets, one keyword each, handed to the basis step as its option
// 5 (the codes and names of `BasSets`, util/basis), after the entries of T.
std::vector<KwEntry> addbas(std::vector<KwEntry> T) {
  for (const BasSet& S : BasSets) {
    std::vector<std::string_view> aliases;
    for (const char* a : S.alias)
      if (a) aliases.emplace_back(a);
    T.push_back(KwEntry{.name = S.name, .aliases = std::move(aliases), .group = "basis", .iops = {{301, 5, S.code}}});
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
    bad(Tok, "NRad * 1000 + NAng is wanted (75302: 75 radial shells, 302 angular points)");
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
    T.push_back(KwEntry{.name = names[k][0], .group = "method", .iops = {{502, 44, k + 1}}});
    T.push_back(KwEntry{.name = names[k][1], .group = "method", .iops = {{502, 44, k + 1}, {502, 28, 1}}});
    T.push_back(KwEntry{.name = names[k][2], .group = "method", .iops = {{502, 44, k + 1}, {502, 27, 1}}});
  }
  return T;
}

}  // namespace

const std::vector<int4> NDORoad = {101, 302, 401, 502};

const std::vector<KwEntry>& kwtab() {
  static const std::vector<KwEntry> tbl = adddft(addbas({
      // Methods.  HF is restricted for a closed shell and unrestricted
      // otherwise (the SCF decides from the multiplicity).  RHF asks the SCF
      // for a restricted wavefunction whatever the multiplicity, which link
      // 1 does not know: a restricted open shell for an open shell.
      {.name = "HF", .group = "method"},
      {.name = "RHF", .group = "method", .iops = {{502, 28, 1}}},
      {.name = "UHF", .group = "method", .iops = {{502, 27, 1}}},
      // A restricted open shell: switch 22 (the SCF clears switch 1, which
      // link 101 sets for an open shell, so that the pair reads switch 1 =
      // 0, switch 22 = 1 for the later links).
      {.name = "ROHF", .group = "method", .sws = {{22, 1}}},
      // NDO methods: IOp(302/41) hundred-thousands digit the method, IOp(302/25)
      // = 2 its two-electron integrals onto the integral file; the guess from
      // the core Hamiltonian; a conventional SCF with the unit overlap.
      {.name = "CNDO", .aliases = {"CNDO/2"}, .group = "method", .iops = NDOIOps(1), .act = kwndo},
      {.name = "INDO", .aliases = {"INDO/2"}, .group = "method", .iops = NDOIOps(2), .act = kwndo},
      {.name = "ZINDO/1", .group = "method", .iops = NDOIOps(3), .act = kwndo},
      {.name = "ZINDO", .aliases = {"ZINDO/S"}, .group = "method", .iops = NDOIOps(4), .act = kwndo},
      // Pure or Cartesian d and f functions instead of the basis file's
      // choice: options 6 (d) and 7 (f) of the basis step, 1 pure, 2 Cartesian.
      {.name = "Pure", .group = "functions", .iops = {{301, 6, 1}, {301, 7, 1}}},
      {.name = "Cartesian", .group = "functions", .iops = {{301, 6, 2}, {301, 7, 2}}},
      // SCF options (link 502): cycles, criterion, level shift, direct SCF,
      // stored integrals (conventional), final iteration, DIIS, integrals
      // kept in memory.
      {.name = "SCF",
       .arg = KwArg::Options,
       .opts = {{.name = "MaxIter",
                 .aliases = {"MaxCycle", "MaxCyc"},
                 .arg = KwArg::Int,
                 .iops = {{502, 7, 0, IOpHow::Arg}},
                 .act = kwmaxit},
                {.name = "Converge",
                 .aliases = {"Conver"},
                 .arg = KwArg::Int,
                 .iops = {{502, 6, 0, IOpHow::Arg}},
                 .act = kwconv},
                {.name = "LevelShift",
                 .aliases = {"VShift"},
                 .arg = KwArg::Int,
                 .iops = {{502, 10, 0, IOpHow::Arg}},
                 .act = kwshft},
                {.name = "Tight", .iops = {{502, 6, 8}}},
                {.name = "Direct", .iops = {{502, 5, 2}}},
                {.name = "NoFinal", .iops = {{502, 20, 0}}},
                {.name = "NoDIIS", .iops = {{502, 22, 1}}},
                // Stored integrals: computed once onto the integral file.
                {.name = "Conventional", .iops = {{502, 5, 1}}},
                // The integrals in memory (canonical Raffenetti forms),
                // or the link ends when they do not fit.
                {.name = "InMemory", .aliases = {"InCore"}, .iops = {{502, 19, 3}}}}},
      // Input units of the molecule: option 20 of link 101, 1 lengths in
      // bohr, 2 angles in radians.
      {.name = "Units",
       .arg = KwArg::Options,
       .opts = {{.name = "Ang", .iops = {{101, 20, 1, IOpHow::Clear}}},
                {.name = "AU", .iops = {{101, 20, 1, IOpHow::Or}}},
                {.name = "Deg", .iops = {{101, 20, 2, IOpHow::Clear}}},
                {.name = "Rad", .iops = {{101, 20, 2, IOpHow::Or}}}}},
      // Where the molecule comes from: option 29 of link 101, units digit
      // 2 the checkpoint file (its Z-matrix, else its Cartesians), 4 and 5
      // the model builder's cards (model A, model B).
      {.name = "Geom",
       .arg = KwArg::Options,
       .opts = {{.name = "CheckPoint", .iops = {{101, 29, 2}}},
                {.name = "ModelA", .iops = {{101, 29, 4}}},
                {.name = "ModelB", .iops = {{101, 29, 5}}}}},
      // Redundant internal coordinates for the molecule: option 18 of link
      // 101, tens digit 2; RedEdit (hundreds digit 1) also reads cards that
      // edit the list after the molecule.
      {.name = "Coord",
       .arg = KwArg::Options,
       .opts = {{.name = "Redundant", .iops = {{101, 18, 20}}}, {.name = "RedEdit", .iops = {{101, 18, 120}}}}},
      // The initial guess: option 5 of link 401, 0 (the default) the
      // superposition of atomic densities, 1 the orbitals of an earlier job
      // from the checkpoint file, 2 the core Hamiltonian.
      {.name = "Guess",
       .arg = KwArg::Options,
       .opts = {{.name = "Core", .iops = {{401, 5, 2}}}, {.name = "Read", .iops = {{401, 5, 1}}}}},
      {.name = "NoSymm", .sws = {{26, 1}}},
      {.name = "Checkpoint", .arg = KwArg::Text, .act = kwchk},
      {.name = "Memory", .arg = KwArg::Text, .act = kwmem},
      {.name = "NProc", .arg = KwArg::Text, .act = kwnproc},
      // Print level of every link of the road (option 33).
      {.name = "Print", .arg = KwArg::Int, .iops = {{0, 33, 0, IOpHow::Arg}}},
      {.name = "IOp", .arg = KwArg::List, .act = kwiop},
      {.name = "Links", .arg = KwArg::List, .act = kwlinks},
      // The integration grid of the density functionals: option 42 of the SCF.
      {.name = "DFTGrid", .arg = KwArg::Int, .iops = {{502, 42, 0, IOpHow::Arg}}, .act = kwgrid},
  }));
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

}  // namespace mrv
