#include "mkrout.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "morvane/iops/l1014.h"
#include "morvane/iops/l115.h"
#include "morvane/iops/l120.h"
#include "morvane/iops/l502.h"
#include "morvane/iops/l701.h"
#include "morvane/iops/l703.h"
#include "morvane/iops/l716.h"
#include "morvane/iops/l802.h"
#include "morvane/iops/l901.h"
#include "morvane/iops/l914.h"
#include "morvane/iops/ranges.h"
#include "rdrout.h"
#include "util/base/digit.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/print/upcase.h"
#include "util/scf/stbcor.h"

namespace mrv {

bool kwint(const std::string& Text, long& Val) {
  std::size_t i = 0;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) ++i;
  if (i == Text.size() || Text.size() - i > 10) return false;
  for (std::size_t k = i; k < Text.size(); ++k)
    if (Text[k] < '0' || Text[k] > '9') return false;
  long v = std::strtol(Text.c_str(), nullptr, 10);
  if (v > INT_MAX || v < INT_MIN) return false;
  Val = v;
  return true;
}

void kwonce(JobPlan& Plan, const std::string& Kw, const std::string& What, const std::string& Val,
            const std::string& Key, bool Weak) {
  const std::string key = Key.empty() ? What : Key;
  for (JobPlan::Given& g : Plan.given) {
    if (g.what != key) continue;
    // A keyword's own default and what its options make of it, in one
    // keyword as written, are one setting.
    if (g.value != Val && (g.tok != Plan.ntok || (!g.weak && !Weak)))
      mrverr("Route keywords \"" + g.kw + "\" and \"" + Kw + "\" exclude each other: they give " + What +
             " two values; give one of them.");
    g = {key, Val, Kw, Plan.ntok, Weak};
    return;
  }
  Plan.given.push_back({key, Val, Kw, Plan.ntok, Weak});
}

namespace {

// A word of the route that is no keyword and holds a comma outside
// parentheses: keywords joined by commas without a blank after them
// ("HF/STO-3G,NoSymm"), which the message gives as meant.
void commas(const KwTok& Raw) {
  std::string meant = Raw.text;
  int depth = 0;
  bool comma = false;
  for (char& c : meant) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth == 0 && c == ',') {
      c = ' ';
      comma = true;
    }
  }
  if (comma)
    mrverr("Unrecognized keyword \"" + Raw.text +
           "\" in the route: route keywords are separated by blanks, not commas; write \"" + meant + "\".");
}

// Why Freq needs CIS: for a route without CIS, and in the message of a
// Freq written with a value.
constexpr std::string_view FreqCIS =
    "needs CIS: the force constants of an SCF alone are not complete in this build (Hessian2E gives their "
    "two-electron part; README.md, \"What the suite does not do\")";

[[noreturn]] void malformed(const KwTok& Tok, const std::string& Why) {
  mrverr("Malformed keyword \"" + Tok.text + "\" in the route: " + Why + ".");
}

// What a route word that is no basis set of this build but looks like one
// (written after the "/" of Method/Basis, or named as basis sets are:
// "6-311+G**", "cc-pVQZ", "def2-QZVP", "STO-6G") gets: the sets there are.
bool baslik(const KwTok& Raw) {
  if (Raw.basis) return true;
  std::string u = Raw.text;
  upcase(u);
  return (!u.empty() && u[0] >= '0' && u[0] <= '9') || u.starts_with("STO-") || u.starts_with("CC-P") ||
         u.starts_with("AUG-") || u.starts_with("DEF2");
}

// What an option that other programs spell otherwise is written here:
// Units=Bohr is Units=AU.  Empty for any other.
std::string optalias(const std::string& Owner, const std::string& Name) {
  static constexpr const char* Xqc =
      "the quadratically convergent SCF is not in this build; an SCF that does not converge gets more cycles, "
      "SCF=(MaxIter=N), or a level shift of the virtual orbitals, SCF=(LevelShift=N)";
  static constexpr const char* Connect =
      "the bonds come from the geometry, and no keyword reads them after the molecule: remove it (IOp(101/57=2) "
      "reads connectivity cards, docs/input.md)";
  static const struct {
    const char *kw, *word, *ours;
  } tab[] = {{"UNITS", "BOHR", "lengths in bohr are Units=AU"},
             {"GUESS", "MIX",
              "a guess that mixes the frontier orbitals is not in this build; a broken-symmetry wavefunction is "
              "reached by Stability=Correct (with UHF), which follows an instability of the SCF to a stable, lower "
              "wavefunction"},
             {"SCF", "XQC", Xqc},
             {"SCF", "QC", Xqc},
             {"SCF", "YQC", Xqc},
             {"MP2", "FULL", "MP2 correlates every electron by default: write MP2 alone (MP2=FrozenCore leaves the core out)"},
             {"GEOM", "CONNECTIVITY", Connect},
             {"GEOM", "CONNECT", Connect},
             {"GEOM", "ALLCHECK",
              "the molecule of an earlier job is read from its checkpoint file with Geom=CheckPoint and "
              "Checkpoint=NAME, and the input still holds the title, the charge and multiplicity card and a blank "
              "line"}};
  std::string k = Owner, w = Name;
  upcase(k);
  upcase(w);
  for (const auto& a : tab)
    if (k == a.kw && w == a.word) return a.ours;
  return {};
}

// What a keyword that other programs spell otherwise is written here (TD,
// Stable, Int, SP), from the keyword as written (Tok): the suite's word.
// Empty for any other.
std::string kwalias(const KwTok& Tok) {
  std::string k = Tok.name;
  upcase(k);
  auto opt = [&](const char* Name) -> std::string {
    for (const std::string& it : Tok.items) {
      KwTok sub;
      if (!kwsplt(it, sub)) continue;
      std::string n = sub.name;
      upcase(n);
      if (n == Name) return sub.value;
    }
    return {};
  };
  if (k == "TD") {
    const std::string n = opt("NSTATES");
    long v = 0;
    return "excited states are TDDFT for a density functional and TDHF for HF, and the number of states is their "
           "option Roots: TDDFT=(Roots=" +
           (kwint(n, v) && v > 0 ? n : std::string("N")) + ")";
  }
  if (k == "STABLE") {
    std::string v = Tok.value;
    upcase(v);
    return "the stability analysis is Stability, and Stability=Correct follows an instability to a stable "
           "wavefunction: write " +
           std::string(v.find("OPT") != std::string::npos ? "Stability=Correct" : "Stability");
  }
  if (k == "INT" || k == "INTEGRAL")
    return "the integrals need no keyword, and the integration grid of the density functionals is DFTGrid=, a whole "
           "number NRad * 1000 + NAng (the default is 75302; 150974 is finer)";
  if (k == "SYMMETRY" || k == "SYMM") {
    std::string v = Tok.value;
    upcase(v);
    return v == "NONE" || v == "OFF" || v == "NOSYMM"
               ? "a molecule is computed without its symmetry with NoSymm: write NoSymm"
               : "link 101 finds the point group from the geometry itself, and NoSymm leaves it out; no other "
                 "setting of the symmetry is in this build";
  }
  if (k == "SP")
    return "a single point, the energy at the geometry given, is what a route without a task computes; it needs no "
           "keyword: remove SP";
  return {};
}

// Why option Name of keyword Owner, an option of another keyword that this
// one does not take, is not in this build.  Empty for any other.
std::string optlack(const std::string& Owner, const std::string& Name) {
  static const struct {
    const char *kw, *word, *why;
  } tab[] = {
      {"IRCMAX", "RESTART",
       "a stopped IRCMax path is not taken up again (ReactionPath=Restart takes up the path of the route's method "
       "alone); run the IRCMax job again from its start"},
      {"IRCMAX", "CALCFC",
       "IRCMax takes the force constants of its path from a checkpoint file (FCCheck, the default) or from the "
       "input (FCInput), not computed in the same job"},
  };
  std::string k = Owner, w = Name;
  upcase(k);
  upcase(w);
  for (const auto& a : tab)
    if (k == a.kw && w == a.word) return a.why;
  return {};
}

// The line of an unknown keyword (or option Name of keyword Owner):
// the sets of this build for a basis set, else the near names of Tbl,
// else the names of Tbl that the word starts with ("Angstrom" for Ang),
// else those that start with the word ("Check" for CheckPoint),
// else Else, when not empty: the likely reason.
[[noreturn]] void unknown(const std::string& What, const std::string& Name, bool Basis, const std::vector<KwEntry>& Tbl,
                          const std::string& Else = "") {
  std::string msg = What;
  std::vector<std::string> near;
  if (!Basis) near = kwnear(Tbl, Name);
  // Whole names: those the word starts with, else (a name cut short) those
  // that start with the word.
  std::string w(Name);
  upcase(w);
  for (const bool cut : {false, true}) {
    if (Basis || !near.empty()) break;
    for (const KwEntry& e : Tbl) {
      std::string n(e.name);
      upcase(n);
      const std::string &whole = cut ? n : w, &part = cut ? w : n;
      if (part.size() >= (cut ? 3u : 2u) && whole.size() > part.size() && whole.starts_with(part) && near.size() < 3)
        near.emplace_back(e.name);
    }
  }
  if (Basis) {
    msg += ": this build has no basis set of that name; its sets are " + basnames();
  } else if (!near.empty()) {
    msg += ": did you mean ";
    for (std::size_t i = 0; i < near.size(); ++i) msg += (i == 0 ? "" : i + 1 == near.size() ? " or " : ", ") + near[i];
    mrverr(msg + "?");
  } else if (!Else.empty()) {
    msg += ": " + Else;
  }
  mrverr(msg + ".");
}

// Two methods that go together: MP2 beside the SCF that is its reference,
// as users of other programs write it (RHF/6-31G* MP2, UHF MP2; UMP2
// beside HF or UHF).  The SCF keyword sets the reference's options, which
// MP2 takes; a restricted open shell (ROHF) is no reference of MP2.
bool mp2ref(std::string_view A, std::string_view B) {
  auto is = [](std::string_view S, std::initializer_list<std::string_view> L) {
    return std::find(L.begin(), L.end(), S) != L.end();
  };
  for (int k = 0; k < 2; ++k, std::swap(A, B))
    if ((A == "MP2" && is(B, {"HF", "RHF", "UHF"})) || (A == "UMP2" && is(B, {"HF", "UHF"}))) return true;
  return false;
}

// Name is a density functional of the route (it sets the SCF's functional).
bool dftkw(std::string_view Name) {
  const KwEntry* e = kwfind(kwtab(), Name);
  return e && std::any_of(e->iops.begin(), e->iops.end(), [](const IOpSet& s) { return s.is(l502::Functional); });
}

void takegroup(JobPlan& Plan, const KwEntry& E, const KwTok& Tok) {
  if (E.group.empty()) return;
  for (std::size_t k = 0; k < Plan.groups.size(); ++k)
    if (Plan.groups[k].first == E.group && !(E.group == "method" && mp2ref(Plan.gnames[k], E.name))) {
      // A restricted open shell beside MP2: the reference MP2 takes.
      const std::string a = Plan.gnames[k], b(E.name);
      const bool rohfmp2 = (a == "ROHF" && (b == "MP2" || b == "UMP2")) || (b == "ROHF" && (a == "MP2" || a == "UMP2"));
      // MP2 beside a density functional: two methods, where users of
      // double hybrids may mean one.
      const bool dftmp2 = (dftkw(a) && (b == "MP2" || b == "UMP2")) || (dftkw(b) && (a == "MP2" || a == "UMP2"));
      std::string why =
          rohfmp2 ? ": MP2 takes an RHF or UHF reference, not a restricted open shell; for an open shell give UHF MP2 "
                    "(or UMP2), which also prints the spin-projected PMP2 energy"
          : dftmp2 ? ": they are two methods, and a route computes one; MP2 is computed on a Hartree-Fock reference "
                     "(HF, RHF or UHF beside it names it), not on the orbitals of a density functional, so run the "
                     "functional and MP2 as two jobs"
                   : "";
      // The stability analysis and the excited states are two tasks of
      // link 914, one per run; a stable wavefunction is the start of the
      // excited states in a second job step.
      if (E.group == "excited" && (a == "Stability" || b == "Stability"))
        why = ": the stability analysis and the excited states are two tasks of link 914, which does one per job "
              "step; run the stability analysis (Stability=Correct, with Checkpoint=NAME) as a first job step, "
              "then, after a --Link1-- line, the excited states from its stable wavefunction in a second: Guess=Read "
              "Checkpoint=NAME " + (a == "Stability" ? Tok.text : Plan.groups[k].second) +
              ", with UHF as the method where the correction ended unrestricted (after an RHF -> UHF instability), "
              "since HF of a singlet would read its orbitals into an RHF";
      mrverr("Route keywords \"" + Plan.groups[k].second + "\" and \"" + Tok.text + "\" exclude each other" + why +
             ".");
    }
  Plan.groups.emplace_back(std::string(E.group), Tok.text);
  Plan.gnames.emplace_back(E.name);
}

// The option S that keyword Kw (as written) sets, for kwonce (Weak: a
// default of the keyword, which its own options may change): one setting
// per option and, for options that set or clear bits (Units), one per bit.
// Scope, the keyword's name, keeps the settings of one keyword apart from
// another's (MP2 and SCF=Direct set one option two ways; other checks
// judge such pairs).
void iopset(JobPlan& Plan, const IOpSet& S, const std::string& Kw, std::string_view Scope, bool Weak) {
  const std::string iop = S.link == 0 ? "IOp(" + std::to_string(S.n) + ") of every link"
                                      : "IOp(" + std::to_string(S.link) + "/" + std::to_string(S.n) + ")";
  const std::string key = std::string(Scope) + " " + iop;
  if (S.how == IOpHow::Set || S.how == IOpHow::Arg) {
    kwonce(Plan, Kw, iop, std::to_string(S.v), key, Weak);
    return;
  }
  for (int b = 0; b < 31; ++b)
    if ((S.v >> b) & 1) kwonce(Plan, Kw, iop, S.how == IOpHow::Or ? "1" : "0", key + " bit " + std::to_string(b), Weak);
}

// Applies entry E, written as Tok (its value already checked against E.arg);
// Top: E is a keyword of the route, not one of its options.
void apply(JobPlan& Plan, const KwEntry& E, const KwTok& Tok, const std::string& Owner, bool Top = false) {
  if (!E.refuse.empty()) mrverr(std::string(E.refuse));
  takegroup(Plan, E, Tok);
  long num = 0;
  if (E.arg == KwArg::Int && !kwint(Tok.value, num)) {
    // A keyword's own check says what its number stands for
    // (DFTGrid=NRad*1000+NAng, SCF=MaxIter's range).
    if (E.act) E.act(Plan, Tok);
    malformed(Tok, "a whole number is wanted");
  }
  Plan.added.insert(Plan.added.end(), E.links.begin(), E.links.end());
  // What a keyword of the route sets itself, against what the same keyword
  // set before: its value (Print=1 Print=2), or the defaults that its
  // options change (IsoSolv's water).
  const bool weak = E.arg != KwArg::Int && E.arg != KwArg::Text;
  auto own = [&](std::size_t From) {
    if (Top)
      for (std::size_t k = From; k < Plan.iops.size(); ++k) iopset(Plan, Plan.iops[k], Tok.text, E.name, weak);
  };
  const std::size_t first = Plan.iops.size();
  for (IOpSet s : E.iops) {
    if (s.how == IOpHow::Arg) {
      s.v = static_cast<int4>(num);
      s.how = IOpHow::Set;
    }
    Plan.iops.push_back(s);
  }
  own(first);
  Plan.sws.insert(Plan.sws.end(), E.sws.begin(), E.sws.end());
  Plan.loops.insert(Plan.loops.end(), E.loops.begin(), E.loops.end());
  if (E.arg == KwArg::Options) {
    // An option given twice would leave one of its two values unsaid
    // (CIS=(Roots=3,Roots=5) ran 5 states).
    std::vector<const KwEntry*> given;
    for (const std::string& item : Tok.items) {
      KwTok sub;
      const KwEntry* o = kwfind(E.opts, item);
      if (o && o->arg == KwArg::None) {
        sub.text = sub.name = item;
      } else {
        if (!kwsplt(item, sub)) malformed(Tok, "option \"" + item + "\" cannot be read");
        o = kwfind(E.opts, sub.name);
      }
      // A bare number where the keyword counts states (CIS=5): the count
      // is its option Roots.
      if (!o && !item.empty() && item.find_first_not_of("0123456789") == std::string::npos && kwfind(E.opts, "Roots"))
        mrverr("Unrecognized option \"" + item + "\" of keyword " + Owner +
               " in the route: the number of states is its option Roots, " + Owner + "=(Roots=" + item + ").");
      if (const std::string why = o ? "" : optlack(Owner, sub.name); !why.empty())
        mrverr("Option \"" + item + "\" of keyword " + Owner + " is not in this build: " + why + ".");
      // An option that other programs spell otherwise: the suite's word,
      // before any near name.
      if (const std::string ours = o ? "" : optalias(Owner, sub.name); !ours.empty())
        mrverr("Unrecognized option \"" + item + "\" of keyword " + Owner + " in the route: " + ours + ".");
      if (!o) unknown("Unrecognized option \"" + item + "\" of keyword " + Owner + " in the route", sub.name, false, E.opts);
      if ((o->arg == KwArg::None) == sub.hasval || o->arg == KwArg::Options)
        malformed(Tok, "option \"" + item + "\" " + (sub.hasval ? "takes no value" : "needs a value"));
      if (std::find(given.begin(), given.end(), o) != given.end())
        malformed(Tok, "option \"" + std::string(o->name) + "\" is given twice");
      given.push_back(o);
      const std::size_t before = Plan.iops.size();
      apply(Plan, *o, sub, Owner + "=" + std::string(o->name));
      // What the option sets, against what the keyword's other options (in
      // this keyword or another of its name) set: SCF=(Tight,Converge=4),
      // Units=Ang Units=AU.
      for (std::size_t k = before; k < Plan.iops.size(); ++k)
        iopset(Plan, Plan.iops[k], Tok.name + "=" + item, E.name, false);
    }
  }
  const std::size_t last = Plan.iops.size();
  if (E.act) E.act(Plan, Tok);
  own(last);
}

// Sets option S on the entries of its link (every entry for link 0); Must:
// the link has to be on the route.
void setiop(std::vector<RouteEntry>& Route, const IOpSet& S, bool Must) {
  bool found = false;
  for (RouteEntry& e : Route) {
    if (S.link != 0 && e.link != S.link) continue;
    found = true;
    int4& w = e.iop[S.n - 1];
    switch (S.how) {
      case IOpHow::Set:
      case IOpHow::Arg:
        w = S.v;
        break;
      case IOpHow::Or:
        w |= S.v;
        break;
      case IOpHow::Clear:
        w &= ~S.v;
        break;
    }
  }
  if (Must && !found)
    mrverr("IOp(" + std::to_string(S.link) + "/" + std::to_string(S.n) + "=" + std::to_string(S.v) + "): link " +
           std::to_string(S.link) + " is not on the route.");
}

// The calculation of one level on one layer's system of a layered model.
struct OniCalc {
  int sys;    // the layer whose system is computed (1 the innermost)
  int level;  // index into the levels, 0 the high level
};

// The calculations in grid-point order (docs/oniom.md): grid point k is
// calculation k.
std::vector<OniCalc> onicalc(int NLayer) {
  if (NLayer == 2) return {{1, 1}, {1, 0}, {2, 1}};
  return {{1, 2}, {1, 1}, {2, 2}, {1, 0}, {2, 1}, {3, 2}};
}

}  // namespace

std::vector<RouteEntry> bldoni(const JobPlan& Plan) {
  const int nl = static_cast<int>(Plan.oniom.size());
  // The plan of each level: the route's other keywords and the level's own.
  std::vector<std::vector<RouteEntry>> sub;
  bool grad = false, hess = false, polar = false;
  const JobPlan rest = mkrout(Plan.onirest, kwtab());
  // Stability (l914::Root < 0) leaves the ground state's energy.
  auto excited = [](const JobPlan& P) -> std::string {
    const bool stab =
        std::any_of(P.iops.begin(), P.iops.end(), [](const IOpSet& s) { return s.is(l914::Root) && s.v < 0; });
    for (const auto& [group, who] : P.groups)
      if (group == "excited" && !stab) return who;
    return {};
  };
  // Link 120 extrapolates the energy each calculation leaves in 501, which
  // after CIS or TDHF is the requested excited state's total.  At the high
  // level alone that is the layered model of the state: its energy on the
  // model system, the environment's at the lower levels' ground state.  In
  // a lower level the states of two systems would be combined as one, and
  // they are not matched to each other.
  if (const std::string x = excited(rest); !x.empty())
    mrverr("Route keyword \"" + x +
           "\" cannot go with ONIOM(...): it would ask every level for an excited state, and the excited states "
           "of the layers' systems are not matched to each other in this build; an excited state is computed at "
           "the high level alone, written in it: ONIOM(CIS=(Root=1)/6-31G*:HF/STO-3G).");
  for (std::size_t li = 0; li < Plan.oniom.size(); ++li) {
    const std::string& lev = Plan.oniom[li];
    std::vector<KwTok> toks = Plan.onirest;
    for (const KwTok& t : sptrte({"#" + lev})) toks.push_back(t);
    JobPlan p = mkrout(toks, kwtab());
    const std::string where = "Level \"" + lev + "\" of ONIOM(...)";
    if (!p.ndo.empty())
      mrverr(where + ": the NDO methods cannot compute a layer's system (its point charges) in this build.");
    if (p.sws.size() != rest.sws.size())
      mrverr(where +
             " sets a job switch (ROHF), which would hold for every level: it cannot be a level of a "
             "layered model.");
    if (p.road != SinglePoint)
      mrverr(where +
             ": only the methods of the single-point road (HF, the density functionals, MP2) can be "
             "levels of a layered model.");
    if (!p.loops.empty())
      mrverr(where + ": a route that loops (ReactionPath, LST) cannot compute a layered model in this build.");
    if (const std::string x = excited(p); li > 0 && !x.empty())
      mrverr(where + ": an excited state (\"" + x +
             "\") is computed at the high level alone; the lower levels compute the ground state of their "
             "systems, whose excited states would not be matched to the high level's.");
    // (A level whose energy has no derivatives with Gradient is refused by
    // mkrout above, as in a plain route.)
    grad = std::find(p.added.begin(), p.added.end(), 703) != p.added.end();
    // Hessian2E: every level leaves the two-electron part of its force
    // constants in 585, which the last run of link 120 combines too.
    hess = std::any_of(p.iops.begin(), p.iops.end(), [](const IOpSet& s) { return s.is(l703::Mode) && s.v == 2; });
    // Polar: every level leaves its polarizability and dipole in 619 (link
    // 1014), which the last run combines with the force constants' step.
    polar = std::find(p.added.begin(), p.added.end(), 1014) != p.added.end();
    p.useriops.clear();
    std::vector<RouteEntry> r = bldrte(p);
    // Link 101 runs once, before the layers; the gradient's print and
    // checkpoint copy (716) once, after the combination.
    std::erase_if(r, [](const RouteEntry& e) { return e.link == 101 || e.link == 716; });
    sub.push_back(std::move(r));
  }
  JobPlan head = Plan;
  head.oniom.clear();
  head.useriops.clear();
  head.road = {101};
  head.added.clear();
  head.loops.clear();
  std::vector<RouteEntry> route = bldrte(head);

  // The runs of link 120: its options and those the keywords give every link.
  auto l120 = [&](int Step, int Save, bool First) {
    RouteEntry e;
    e.link = 120;
    rteiop(e, l120::Layers) = nl;
    rteiop(e, l120::Step) = 10 * Save + Step;
    if (First) rteiop(e, l120::Assign) = 1;
    std::vector<RouteEntry> one{e};
    for (const IOpSet& s : Plan.iops)
      if (s.link == 0 || s.link == 120) setiop(one, s, false);
    return one[0];
  };
  const std::vector<OniCalc> calc = onicalc(nl);
  // The combination: the energy (4), the gradient (5), the force constants
  // and the electric properties too (6).
  const int comb = hess || polar ? 6 : grad ? 5 : 4;
  if (Plan.onirst) {
    // The grid points come from the checkpoint file: one run of link 120
    // restores them and combines.
    RouteEntry e = l120(comb, 0, false);
    rteiop(e, l120::Restart) = 1;
    route.push_back(e);
  }
  for (std::size_t k = 0; k < (Plan.onirst ? 0 : calc.size()); ++k) {
    route.push_back(l120(calc[k].sys, k == 0 ? 9 : static_cast<int>(k), k == 0));
    const std::vector<RouteEntry>& r = sub[calc[k].level];
    route.insert(route.end(), r.begin(), r.end());
  }
  if (!Plan.onirst) route.push_back(l120(comb, static_cast<int>(calc.size()), false));
  if (grad) {
    RouteEntry e;
    e.link = 716;
    std::vector<RouteEntry> one{e};
    for (const IOpSet& s : Plan.iops)
      if (s.link == 0 || s.link == 716) setiop(one, s, false);
    route.push_back(one[0]);
  }
  for (const IOpSet& s : Plan.useriops) setiop(route, s, true);
  return route;
}

JobPlan mkrout(const std::vector<KwTok>& Toks, const std::vector<KwEntry>& Tbl) {
  JobPlan plan;
  plan.road = SinglePoint;
  plan.iops = SinglePointIOps;
  // The keywords as found, and the first that asks for derivatives.
  std::vector<std::string> named, written;
  std::vector<bool> valued;  // each keyword written with a value
  std::string gradkw;
  for (const KwTok& raw : Toks) {
    // A keyword spelt with parentheses of its own ("6-31G(d,p)") is tried
    // whole first.
    const KwEntry* e = kwfind(Tbl, raw.text);
    KwTok tok = raw;
    if (!e || e->arg != KwArg::None) {
      if (!kwsplt(raw.text, tok)) {
        commas(raw);
        malformed(raw, "it cannot be read");
      }
      e = kwfind(Tbl, tok.name);
      // A method or task of other programs that this suite lacks: what it
      // has instead, and where the README lists what it does not do.
      if (!e) {
        const KwEntry* l = kwfind(lacktab(), raw.text);
        if (!l) l = kwfind(lacktab(), tok.name);
        if (l) mrverr("Route keyword \"" + raw.text + "\": " + std::string(l->refuse) + std::string(l->help));
      }
      // A comma between keywords ("HF/STO-3G, NoSymm"), as some programs
      // take it: the keyword carries it.
      if (!e && !raw.text.empty() && raw.text.back() == ',')
        mrverr("Unrecognized keyword \"" + raw.text + "\" in the route: route keywords are separated by blanks, not "
               "commas; write \"" + raw.text.substr(0, raw.text.size() - 1) + "\" and a blank before the next one.");
      if (!e) commas(raw);
      // "#P", "#N", "#T" (or "# P") as other programs start their route:
      // the letter is a keyword of its own here, which there is not.
      std::string up = tok.name;
      upcase(up);
      if (!e && raw.lead && !tok.hasval && (up == "P" || up == "N" || up == "T"))
        mrverr("Unrecognized keyword \"" + raw.text + "\" in the route: the route begins with \"#\" alone, and the \"" +
               raw.text +
               "\" after it is read as a keyword, which this suite does not have; remove it.  The log's "
               "detail is set by Print=N: Print=1 adds the CPU-time stamps of the steps and more.");
      if (const std::string ours = e ? "" : kwalias(tok); !ours.empty())
        mrverr("Unrecognized keyword \"" + raw.text + "\" in the route: " + ours + ".");
      // A word on a later line of the route that is no keyword: the title
      // run on into the route, which ends at the first blank line.
      if (!e)
        unknown("Unrecognized keyword \"" + raw.text + "\" in the route", tok.name, baslik(raw), Tbl,
                raw.line > 0 ? "line " + std::to_string(raw.line + 1) +
                                   " of the route seems to be the title; the route ends at a blank line, and the "
                                   "title follows it"
                             : "");
      if (e->arg == KwArg::None && tok.hasval) {
        // A value that names what the suite does not do (Freq=Raman): why,
        // and for Freq without CIS what it needs besides, in one round.
        std::string why = "it takes no value";
        for (const std::string& it : tok.items)
          if (const KwEntry* l = kwfind(lacktab(), it)) {
            why += " (" + it + ": " + std::string(l->refuse) + ")";
            break;
          }
        const bool cis = std::any_of(Toks.begin(), Toks.end(), [&](const KwTok& t) {
          KwTok n;
          const KwEntry* k = kwsplt(t.text, n) ? kwfind(Tbl, n.name) : nullptr;
          return k && k->name == "CIS";
        });
        if (e->name == "Freq" && !cis) why += "; and Freq " + std::string(FreqCIS);
        malformed(tok, why);
      }
      if (e->arg != KwArg::None && !tok.hasval && !e->bare) malformed(tok, "it needs a value");
      if ((e->arg == KwArg::Int || e->arg == KwArg::Text) && tok.items.size() != 1)
        malformed(tok, "it takes a single value");
    }
    // A keyword given twice: the same word twice, a group's keyword (one
    // method, one kind of excited states), or a keyword of options once
    // without them, would be taken once, or as one of the two; only the
    // options of one keyword in several words (SCF=Tight SCF=Direct) add up.
    for (std::size_t k = 0; k < named.size(); ++k)
      if (named[k] == e->name &&
          (e->arg == KwArg::None || !e->group.empty() || (e->arg == KwArg::Options && (!valued[k] || !tok.hasval)))) {
        if (written[k] == raw.text) mrverr("Route keyword \"" + raw.text + "\" is given twice: give it once.");
        mrverr("Route keyword \"" + std::string(e->name) + "\" is given twice, as \"" + written[k] + "\" and \"" +
               raw.text + "\": give it once" +
               (e->arg == KwArg::Options ? ", with all its options in one list." : "."));
      }
    ++plan.ntok;
    apply(plan, *e, tok, std::string(e->name), true);
    named.emplace_back(e->name);
    written.push_back(raw.text);
    valued.push_back(tok.hasval);
    if (gradkw.empty() && std::find(e->links.begin(), e->links.end(), 703) != e->links.end()) gradkw = e->name;
    if (e->name != "IRCMax" && e->group != "method" && e->group != "basis") plan.ircrest.push_back(raw);
    if (e->act != nullptr && e->name == "ONIOM") continue;
    plan.onirest.push_back(raw);
  }
  if (plan.oniom.empty()) plan.onirest.clear();
  if (plan.ircmax.empty()) plan.ircrest.clear();
  // An NDO method brings its own basis, of s and p functions only: a basis
  // set, or pure or Cartesian d and f functions, cannot go with it.
  if (!plan.ndo.empty())
    for (const auto& [group, who] : plan.groups)
      if (group == "basis" || group == "functions")
        mrverr("Route keywords \"" + plan.ndo + "\" and \"" + who +
               "\" exclude each other: the NDO method uses its "
               "own minimal valence basis.");
  // The gradient's links work over Gaussian basis functions; the NDO
  // methods have no gradient in this build.
  if (!plan.ndo.empty() && std::find(plan.added.begin(), plan.added.end(), 703) != plan.added.end()) {
      mrverr("Route keywords \"" + plan.ndo + "\" and \"" + gradkw +
           "\" exclude each other: the NDO methods have no gradient in this build.");
  }
  // Combinations whose later steps have no wavefunction of the kind they
  // work on: refused here, in the route's terms, rather than by a step that
  // finds a record missing.  As: the keyword Kw as written (empty when the
  // route does not name it).
  auto as = [&](std::string_view Kw) {
    for (std::size_t i = 0; i < named.size(); ++i)
      if (named[i] == Kw) return written[i];
    return std::string();
  };
  auto excl = [](const std::string& A, const std::string& B, const std::string& Why) {
    mrverr("Route keywords \"" + A + "\" and \"" + B + "\" exclude each other: " + Why);
  };
  const std::string iso = as("IsoSolv"), stab = as("Stability"), cas = as("CASSCF"), oni = as("ONIOM");
  if (!iso.empty() && !plan.ndo.empty())
    excl(plan.ndo, iso,
         "the reaction field's cavity is a surface of the density of Gaussian basis functions, which the NDO "
         "methods do not have.");
  if (!oni.empty()) {
    if (!iso.empty()) excl(oni, iso, "a layered model has no reaction field in this build.");
    if (!plan.after.empty())
      excl(oni, stab, "the corrected wavefunction would be that of one layer's system only; run Stability alone.");
  }
  // The path's force constants from the input are those of its first
  // structure, which with LST is the one the interpolation finds: no input
  // can hold them.
  if (const std::string lst = as("LST"), rx = as("ReactionPath"); !lst.empty() && !rx.empty())
    if (std::any_of(plan.iops.begin(), plan.iops.end(),
                    [](const IOpSet& x) { return x.is(l115::FCSource) && x.v == 6; }))
      excl(lst, rx,
           "the force constants of the input would be those of the structure that LST has not found yet; "
           "ReactionPath=CalcFC computes them at that structure.");
  // The excited-state link works over Gaussian basis functions.
  if (!plan.ndo.empty())
    for (const char* kw : {"CIS", "TDHF", "TDDFT", "Stability"})
      if (const std::string x = as(kw); !x.empty())
        excl(plan.ndo, x,
             "the excited states and the stability analysis of this build work over Gaussian basis functions, "
             "which the NDO methods do not have.");
  // Stability with l914::Root of 0 or more would ask link 914 for excited
  // states, whose transition dipoles need integrals that only the
  // excited-state keywords have link 302 compute.
  if (!stab.empty())
    for (const IOpSet& u : plan.useriops)
      if (u.is(l914::Root) && u.v >= 0)
        mrverr("IOp(914/8=" + std::to_string(u.v) + ") turns the stability analysis of \"" + stab +
               "\" into excited states: IOp(914/8) stays below 0 with Stability; excited states are asked for with "
               "CIS, TDHF or TDDFT (Root=N).");
  // Every option given as IOp(L/n=v) against the values its link gives
  // it meaning (the link's table of ranges, morvane/iops/ranges.h): a value
  // outside them is refused here, before any link runs, as a keyword's
  // value is, rather than left to a link that would print a result of it.
  for (const IOpSet& u : plan.useriops)
    if (const IOpRange* r = iopbad(u.link, u.n, u.v))
      mrverr("IOp(" + std::to_string(u.link) + "/" + std::to_string(u.n) + "=" + std::to_string(u.v) + "): " +
             r->why + ".");
  // The MP2 density (l901::Density tens digit 1) is formed over every
  // orbital: with a frozen core (l502::Window 2) link 901 would refuse it
  // only after the whole MP2 energy.
  for (const IOpSet& u : plan.useriops) {
    if (!u.is(l901::Density) || digit(u.v, 1) != 1) continue;
    int4 win = 0;
    std::string who;
    for (const std::vector<IOpSet>* set : {&plan.iops, &plan.useriops})
      for (const IOpSet& w : *set)
        if (w.is(l502::Window)) {
          win = w.v;
          who = set == &plan.useriops ? "IOp(502/8=" + std::to_string(w.v) + ")" : "";
        }
    if (win != 2) break;
    if (who.empty())
      for (const char* kw : {"MP2", "UMP2"})
        if (const std::string x = as(kw); !x.empty()) who = x;
    excl(who, "IOp(901/30=" + std::to_string(u.v) + ")",
         "the MP2 density is formed with every orbital correlated, and the frozen core leaves the core orbitals "
         "out; run MP2 without FrozenCore for the density.");
  }
  // The excited-state link works on an RHF or UHF (or Kohn-Sham) reference.
  if (const std::string ro = as("ROHF"); !ro.empty())
    for (const char* kw : {"CIS", "TDHF", "TDDFT", "Stability"})
      if (const std::string x = as(kw); !x.empty())
        excl(ro, x, "the excited states and the stability analysis take an RHF or UHF reference (UHF for an "
                    "open shell).");
  // The MCSCF set-up takes the place of the SCF: no later step has an SCF
  // wavefunction to start from.
  if (!cas.empty())
    for (std::size_t i = 0; i < named.size(); ++i) {
      const KwEntry* k = kwfind(Tbl, named[i]);
      if (k && !k->links.empty() && named[i] != "CASSCF")
        excl(cas, written[i],
             "the MCSCF set-up takes the place of the SCF, and the job ends after it, so no later step has a "
             "wavefunction to start from.");
    }
  // The derivative links differentiate the SCF energy alone: with a method
  // whose energy has more terms they would print the derivatives of
  // another energy.
  // CIS with Gradient: the forces of the requested state.  Link 914 leaves
  // its relaxed density (density 6 of 603), its energy-weighted density
  // (571) and its two-particle density (602); link 701 takes density 6,
  // link 703 the two-particle density alone (docs/excite.md).
  const bool hascis = std::find(named.begin(), named.end(), "CIS") != named.end();
  const bool cisgrd = gradkw == "Gradient" && hascis;
  // CIS with Freq: the same road, link 914 also storing the state's AO
  // product (667, IOp(15) = 2) and link 703 the derivative matrices of the
  // SCF and of the state (IOp(20) = 2); bldrte adds link 1014 and the
  // second-derivative runs (docs/excitederiv.md).
  if (std::find(named.begin(), named.end(), "Freq") != named.end()) {
    if (gradkw != "Freq")
      mrverr("Route keywords \"Freq\" and \"" + gradkw + "\" exclude each other: Freq gives the forces too.");
    for (const char* kw : {"Gradient", "Hessian2E"})
      if (std::find(named.begin(), named.end(), kw) != named.end())
        mrverr("Route keywords \"Freq\" and \"" + std::string(kw) + "\" exclude each other: Freq gives the forces too.");
    if (!oni.empty())
      excl(oni, as("Freq"),
           "the force constants of a layered model combine those of all its levels, and this build computes "
           "complete force constants of a CIS excited state only, not those of the ground state of a lower level "
           "(Hessian2E combines the levels' two-electron part).");
    if (!hascis) mrverr("Route keyword \"Freq\" " + std::string(FreqCIS) + ".");
    plan.cisfrq = true;
  }
  // The state's relaxed density (l914::Relax = 1) is that of CIS on a
  // Hartree-Fock reference: CIS beside a functional has no derivatives.
  if ((cisgrd || plan.cisfrq) && std::any_of(plan.iops.begin(), plan.iops.end(),
                                             [](const IOpSet& s) { return s.is(l502::Functional) && s.v != 0; })) {
    std::string fn;
    for (const auto& [group, who] : plan.groups)
      if (group == "method") fn = who;
    excl(fn, as(gradkw),
         "the forces of a CIS state are computed on a Hartree-Fock reference only in this build (CIS beside a "
         "functional runs without them).");
  }
  // The CIS-MP2 correction is an energy alone: beside it the forces and
  // force constants would be those of the CIS state under the corrected
  // energy.
  if ((cisgrd || plan.cisfrq) && std::any_of(plan.iops.begin(), plan.iops.end(),
                                             [](const IOpSet& s) { return s.is(l914::MP2) && s.v != 0; }))
    excl("MP2", as(gradkw),
         "the CIS-MP2 correction (CIS=MP2) has no derivatives in this build; those of the CIS state itself are "
         "computed without MP2.");
  plan.cisgrd = cisgrd || plan.cisfrq;
  if (plan.cisgrd)
    for (const IOpSet& s : std::initializer_list<IOpSet>{
             {l914::Conver, 8}, {l914::GradTerms, 1}, {l914::Relax, 1}, {l701::Density, 6}, {l703::Density, 2}})
      plan.iops.push_back(s);
  // Polar: the polarizability of a CIS state (link 1014's field
  // derivatives of the state) or, without CIS, that of the Hartree-Fock
  // ground state (link 1014's SCF road, l1014::Method); no other method has
  // one in this build.  With ONIOM every level computes its own and link
  // 120 combines them.
  if (const std::string pol = as("Polar"); !pol.empty()) {
    const char* only =
        "only the polarizability of a CIS state or of the Hartree-Fock (RHF or UHF) ground state is "
        "computed in this build.";
    if (!gradkw.empty())
      mrverr("Route keywords \"Polar\" and \"" + gradkw +
             "\" exclude each other: link 1014 computes the polarizability alone in this build.");
    for (const char* kw : {"TDHF", "TDDFT", "Stability"})
      if (std::find(named.begin(), named.end(), kw) != named.end())
        mrverr("Route keywords \"Polar\" and \"" + std::string(kw) + "\" exclude each other: " + only);
    // The response of a Kohn-Sham reference needs its exchange-correlation
    // kernel, which the field response of link 1014 has not; a CIS state's
    // relaxed density is that of a Hartree-Fock reference.
    if (std::any_of(plan.iops.begin(), plan.iops.end(),
                    [](const IOpSet& s) { return s.is(l502::Functional) && s.v != 0; })) {
      std::string fn;
      for (const auto& [group, who] : plan.groups)
        if (group == "method") fn = who;
      excl(fn, pol,
           "the response of a density functional's SCF to a field is not computed in this build; that of "
           "Hartree-Fock is (HF Polar, or CIS beside HF).");
    }
    for (const char* kw : {"MP2", "UMP2"})
      if (const std::string x = as(kw); !x.empty())
        excl(x, pol, "the MP2 polarizability is not computed in this build (it would be the SCF's).");
    if (const std::string ro = as("ROHF"); !ro.empty())
      excl(ro, pol, "the polarizability of a restricted open shell is not computed in this build (that of UHF is).");
    if (!plan.ndo.empty())
      excl(plan.ndo, pol,
           "the field response of link 1014 works over Gaussian basis functions, which the NDO methods do not have.");
    if (!iso.empty())
      excl(iso, pol,
           "the reaction field's response to the field is not in this build: the polarizability would be "
           "that of the molecule in a frozen reaction field.");
    if (!hascis) plan.iops.push_back({l1014::Method, l1014::MethodSCF});
  }
  if (plan.cisfrq)
    for (const IOpSet& s : std::initializer_list<IOpSet>{{l914::GradTerms, 2}, {l703::DerMat, 2}, {l716::Mode, 3}})
      plan.iops.push_back(s);
  if (!gradkw.empty()) {
    static const std::pair<const char*, const char*> NoGrad[] = {
        {"MP2", "the MP2 energy has no derivatives in this build (they would be the SCF's)."},
        {"CIS", "of an excited state only the forces (Gradient) and the force constants (Freq) are computed in this "
                "build."},
        {"TDHF", "TDHF excited states have no derivatives in this build (those of a CIS state have: CIS(Root=N))."},
        {"TDDFT", "TDDFT excited states have no derivatives in this build (those of a CIS state on a Hartree-Fock "
                  "reference have: CIS(Root=N))."},
        {"Stability", "the stability analysis has no derivatives in this build."},
        {"IsoSolv", "the reaction field's terms of the derivatives are not in this build (they would be the "
                    "gas-phase terms of the solvated density)."},
    };
    for (const auto& [kw, why] : NoGrad)
      if (!((cisgrd || plan.cisfrq) && std::string_view(kw) == "CIS") &&
          std::find(named.begin(), named.end(), kw) != named.end())
        mrverr("Route keywords \"" + std::string(kw) + "\" and \"" + as(gradkw) + "\" exclude each other: " + why);
  }
  // TDDFT takes the functional of the route's SCF.
  if (std::find(named.begin(), named.end(), "TDDFT") != named.end() &&
      std::none_of(plan.iops.begin(), plan.iops.end(),
                   [](const IOpSet& s) { return s.is(l502::Functional) && s.v != 0; }))
    mrverr("Route keyword \"TDDFT\" needs a density functional in the route (TDHF for Hartree-Fock).");
  return plan;
}

std::vector<RouteEntry> bldirc(const JobPlan& Plan) {
  std::vector<KwTok> toks = Plan.ircrest;
  for (const KwTok& t : sptrte({"#" + Plan.ircmax})) toks.push_back(t);
  JobPlan p = mkrout(toks, kwtab());
  const std::string where = "The second method of IRCMax, \"" + Plan.ircmax + "\"";
  if (Plan.haslinks)
    mrverr("Route keywords \"IRCMax\" and \"Links\" exclude each other: IRCMax builds the road of both methods.");
  if (!p.ircmax.empty() || !p.oniom.empty() || p.haslinks)
    mrverr(where + ", cannot be a layered model or a road of its own.");
  // The search takes the energy of each point from word 43 of 501, which
  // the SCF writes and link 901 then overwrites with the MP2 energy: the
  // road of an SCF alone, or of an SCF and MP2 (links 802 and 901, which
  // MP2 and UMP2 add).
  const bool mp2 = !p.added.empty() && std::all_of(p.added.begin(), p.added.end(), [](int4 L) {
    return L == 802 || L == 901;
  });
  if (p.road != SinglePoint || (!p.added.empty() && !mp2) || !p.ndo.empty())
    mrverr(where + ": only an SCF energy (HF or a density functional) or an MP2 energy can be searched along the "
                   "path in this build.");
  // Its basis is its own: the route's is not taken over (link 301 of its
  // road would find none).
  if (std::none_of(p.groups.begin(), p.groups.end(), [](const auto& G) { return G.first == "basis"; }))
    mrverr(where + ", names no basis set: the second method is Method/Basis, IRCMax=(Energy=" + Plan.ircmax +
           "/6-31G*).");
  p.useriops.clear();
  std::vector<RouteEntry> er = bldrte(p);
  std::erase_if(er, [](const RouteEntry& e) { return e.link == 101; });
  JobPlan m = Plan;
  m.ircmax.clear();
  m.useriops.clear();
  std::vector<RouteEntry> route = bldrte(m);
  // The energy entry: link 115 with the path's options and IOp(48) = 2, once
  // per pass of the loop, before the path's own links.
  RouteEntry x = route.back();
  rteiop(x, l115::Mode) = 2;
  x.next0 = x.next1 = 0;
  x.maxrun = 0;
  er.push_back(x);
  // Route entry 2, where the path's loop goes back, becomes the first of
  // the second method's; the loop's other successor is the route's end.
  route.insert(route.begin() + 1, er.begin(), er.end());
  for (const IOpSet& s : Plan.useriops) setiop(route, s, true);
  return route;
}

namespace {

// The MP2 density of link 901 (l901::Density tens digit 1) is made from the
// (ia|bc) integrals as well as the (ia|jb) of the energy: the run of link
// 802 before it transforms up to that class (level 5, l802::Level = 4),
// whatever level the route gave it.
void mp2den(std::vector<RouteEntry>& Route) {
  constexpr int4 IaBc = 4;
  for (std::size_t i = 0; i < Route.size(); ++i) {
    if (Route[i].link != 901 || digit(rteiop(Route[i], l901::Density), 1) != 1) continue;
    for (std::size_t j = i; j-- > 0;)
      if (Route[j].link == 802) {
        rteiop(Route[j], l802::Level) = std::max(rteiop(Route[j], l802::Level), IaBc);
        break;
      }
  }
}

// The densities link 703 contracts on the road of a CIS state's forces
// (Freq: their derivatives too) are the state's two-particle density: link
// 914's (IOp(703/13) = 2, the road's, the generalized density IOp(703/12)
// then none or the state's relaxed one, 6), or the state's transition
// densities beside its relaxed density (IOp(703/13) = 4 or 5 with
// IOp(703/12) = 6 and IOp(703/14) the road's state); on the road of the
// force constants also the derivatives of the SCF density (IOp(703/13) =
// 6), which link 1014 writes (file 592), on a run after it.  A user's
// option that gives link 703 any other density would make it print or
// store the derivatives of no energy: the job ends here, before any link
// runs, naming the option.  So does a density other than the state's
// relaxed one (IOp(701/12) = 6, the road's) in link 701's one-electron
// terms.
void cisd2e(const std::vector<RouteEntry>& Route, const std::string& Road) {
  int4 root = 1, px1014 = 0;
  bool seen1014 = false, px703 = false;
  for (const RouteEntry& e : Route) {
    if (e.link == 914) root = std::max(1, rteiop(e, l914::Root));
    if (e.link == 1014) seen1014 = true, px1014 = rteiop(e, l1014::PxBy703);
    if (const int4 d = rteiop(e, l701::Density); e.link == 701 && d != 6)
      mrverr("The density of link 701 contradicts the road of a CIS state's " + Road + ": IOp(701/" +
             std::to_string(l701::Density.n) + "=" + std::to_string(d) + ") puts " +
             (d == 0 ? std::string("the SCF density") : "density " + std::to_string(d)) +
             " in the place of the state's relaxed density (6) in the one-electron terms.  The state's " + Road +
             " take its relaxed density: IOp(701/" + std::to_string(l701::Density.n) + "=6) (the road's).");
    if (e.link != 703) continue;
    px703 = px703 || (seen1014 && rteiop(e, l703::Density) % 10 == 6);
    const int4 i13 = rteiop(e, l703::Density), ty = i13 % 10 == 0 ? 1 : i13 % 10, gd = rteiop(e, l703::GenDen),
               st = rteiop(e, l703::State) == 0 ? 1 : rteiop(e, l703::State);
    const auto iop = [](IOpId Id, int4 V) {
      return "IOp(" + std::to_string(Id.link) + "/" + std::to_string(Id.n) + "=" + std::to_string(V) + ")";
    };
    std::string why;
    if (ty == 2 && gd != 0 && gd != 6)
      why = iop(l703::GenDen, gd) + " puts density " + std::to_string(gd) +
            " in the place of the state's relaxed density (6)";
    else if ((ty == 4 || ty == 5) && gd != 6)
      why = iop(l703::Density, i13) + " without " + iop(l703::GenDen, 6) +
            " takes the state's transition densities beside the SCF density, not its relaxed density";
    else if ((ty == 4 || ty == 5) && st != root)
      why = iop(l703::State, st) + " takes the transition densities of state " + std::to_string(st) +
            " beside the relaxed density of state " + std::to_string(root);
    else if (ty == 6 && !seen1014)
      why = iop(l703::Density, i13) +
            " takes the derivatives of the SCF density (file 592), which link 1014 writes on the road of the force "
            "constants (CIS(Root=N) Freq), where the option goes to a run of link 703 after it";
    else if (ty == 6 && gd != 0)
      why = iop(l703::GenDen, gd) + " beside " + iop(l703::Density, i13) +
            " asks for the derivatives of a generalized density, which no link of this build writes";
    else if (ty != 2 && ty != 4 && ty != 5 && ty != 6)
      why = iop(l703::Density, i13) + (ty == 1   ? " takes the SCF's two-particle density"
                                       : ty == 3 ? " adds the separable two-particle density to the state's, "
                                                   "which holds it already"
                                                 : " takes no density of the state");
    if (!why.empty())
      mrverr("The densities of link 703 contradict the road of a CIS state's " + Road + ": " + why +
             ".  The state's forces take its two-particle density: " + iop(l703::Density, 2) + " (the road's), or " +
             iop(l703::Density, 4) + " or 5 with " + iop(l703::GenDen, 6) + " and " + iop(l703::State, root) + ".");
  }
  // Link 1014 leaves the term of the SCF density's derivatives to link 703
  // exactly when a run of link 703 after it contracts them.
  if (seen1014 && (px1014 != 0) != px703)
    mrverr("The densities of link 703 contradict the road of a CIS state's " + Road + ": IOp(1014/" +
           std::to_string(l1014::PxBy703.n) + "=" + std::to_string(px1014) +
           (px703 ? ") makes link 1014 contract the SCF density's derivatives (file 592) that the run of link 703 "
                    "after it contracts (IOp(703/13=6)): they would count twice."
                  : ") leaves the SCF density's derivatives (file 592) to a run of link 703 after link 1014, and "
                    "there is none (IOp(703/13=6) adds it)."));
}

// The correction loop of Stability=Correct: the road ends with the
// analysis's links 918 and 502, and the SCF after the correction goes back
// to the analysis (link 914), so that each corrected wavefunction is
// analysed again.  The analysis leaves the loop with chainx(1) when the
// wavefunction is stable (to the entry after the loop, here the end of the
// route) and goes on to link 918 with chainx(0) when it is not; its pass
// limit, MaxCor + 1 runs and one for each retry of a correction whose SCF
// went back (StabMaxTry, util/scf/stbcor.h), bounds the loop, and link 914
// ends the job step in error when it still finds an instability after
// MaxCor corrections or on its last run.
void stabrte(std::vector<RouteEntry>& Route, int4 MaxCor) {
  const int4 n = static_cast<int4>(Route.size());
  if (n < 3 || Route[n - 2].link != 918 || Route[n - 1].link != 502) return;
  int4 a = 0;  // the analysis: the last run of link 914 before link 918
  for (int4 i = n - 2; i >= 1 && a == 0; --i)
    if (Route[i - 1].link == 914) a = i;
  if (a == 0) return;
  Route[a - 1].next1 = RouteEnd;
  Route[a - 1].maxrun = MaxCor + 1 + StabMaxTry;
  Route[n - 1].next0 = Route[n - 1].next1 = a;
  // The SCF after a correction starts from rotated orbitals out of aufbau
  // order; on an open shell its DIIS may stall there and the level-shifted
  // cycles that take over are slow (docs/scfconv.md).  Unless the route
  // sets SCF=MaxCycle, it may take twice the SCF's default 64 cycles.
  int4& maxcyc = rteiop(Route[n - 1], l502::MaxCyc);
  if (maxcyc <= 0) maxcyc = 128;
}

}  // namespace

std::vector<RouteEntry> bldrte(const JobPlan& Plan) {
  if (!Plan.oniom.empty()) return bldoni(Plan);
  if (!Plan.ircmax.empty()) return bldirc(Plan);
  std::vector<int4> road;
  if (Plan.haslinks) {
    road = Plan.links;
  } else {
    road = Plan.road;
    for (int4 l : Plan.added)
      if (std::find(road.begin(), road.end(), l) == road.end()) road.push_back(l);
    std::stable_sort(road.begin(), road.end());
    // The excited states come before the derivative links that take their
    // densities (CIS with Gradient).
    if (auto e = std::find(road.begin(), road.end(), 914), d = std::find(road.begin(), road.end(), 701);
        e != road.end() && d != road.end() && d < e)
      std::rotate(d, e, e + 1);
    // A looping link comes after the links that compute the energy of the
    // structure it leaves: at the end of the road.
    for (const RouteLoop& l : Plan.loops)
      if (auto it = std::find(road.begin(), road.end(), l.link); it != road.end()) {
        road.erase(it);
        road.push_back(l.link);
      }
    road.insert(road.end(), Plan.after.begin(), Plan.after.end());
  }
  std::vector<RouteEntry> route(road.size());
  for (std::size_t i = 0; i < road.size(); ++i) route[i].link = road[i];
  for (const IOpSet& s : Plan.iops) setiop(route, s, false);
  // CIS with Freq: before link 716, link 1014 for the state of link 914
  // (l1014::State = l914::Root; IOp(13) = 11, the field and the nuclear
  // degrees: force constants, dipole derivatives and polarizability), then
  // link 701 adding the one-electron and nuclear second derivatives of the
  // state's densities and the dipole derivatives' dipole-integral and
  // nuclear-charge terms (IOp(10) = 3) and
  // link 703 those of its two-particle density (IOp(10) = 1), each with
  // the options of its first run.
  // The user's IOp(703/13=6), the contraction of the SCF density's
  // derivatives (file 592, which link 1014 writes), goes to a run of link
  // 703 of its own after the others (first derivatives: the derivatives of
  // the gradient along each density derivative), and to it alone; link
  // 1014 then leaves that term to it (l1014::PxBy703).
  // CIS with Polar: each run of link 1014 on a state's road takes the
  // state that the run of link 914 before it (in the same level of a
  // layered model) solved for, as CIS Freq's run below is given: link 1014
  // looks the state's spin code and the states degenerate with it up by
  // its number.
  for (std::size_t i = 0, j = 0; i < route.size(); ++i) {
    if (route[i].link == 914)
      j = i + 1;
    else if (route[i].link == 120)
      j = 0;
    else if (route[i].link == 1014 && j > 0 && rteiop(route[i], l1014::Method) != l1014::MethodSCF)
      rteiop(route[i], l1014::State) = rteiop(route[j - 1], l914::Root);
  }
  const auto pxiop = [](const IOpSet& S) { return S.is(l703::Density) && S.v % 10 == 6; };
  std::size_t px = 0;  // the entry of that run (0: none)
  if (Plan.cisfrq) {
    const auto first = [&](int4 L) {
      return std::find_if(route.begin(), route.end(), [L](const RouteEntry& e) { return e.link == L; });
    };
    RouteEntry e1014, e701 = *first(701), e703 = *first(703), e703x = e703;
    e1014.link = 1014;
    rteiop(e1014, l1014::State) = rteiop(*first(914), l914::Root);
    rteiop(e1014, l1014::Degrees) = 11;
    rteiop(e701, l701::Mode) = 3;
    rteiop(e703, l703::DerMat) = 0;
    rteiop(e703, l703::Mode) = 1;
    std::vector<RouteEntry> add{e1014, e701, e703};
    if (std::any_of(Plan.useriops.begin(), Plan.useriops.end(), pxiop)) {
      rteiop(add[0], l1014::PxBy703) = 1;
      rteiop(e703x, l703::DerMat) = 0;
      rteiop(e703x, l703::Mode) = 0;
      add.push_back(e703x);
    }
    const std::size_t at = static_cast<std::size_t>(first(716) - route.begin());
    route.insert(route.begin() + static_cast<long>(at), add.begin(), add.end());
    if (add.size() == 4) px = at + 3;
  }
  for (const IOpSet& s : Plan.useriops) {
    if (px != 0 && s.is(l703::Density)) {
      std::vector<RouteEntry> one{route[px]};
      setiop(one, s, true);
      route[px] = one[0];
      continue;
    }
    setiop(route, s, true);
  }
  if (Plan.cisgrd) cisd2e(route, Plan.cisfrq ? "force constants" : "forces");
  mp2den(route);
  // The loops: back from the looping link to the links after link After.
  auto at = [&](int4 Link) {
    for (std::size_t i = 0; i < route.size(); ++i)
      if (route[i].link == Link) return static_cast<int4>(i) + 1;
    return 0;
  };
  for (const RouteLoop& l : Plan.loops) {
    const int4 e = at(l.link), a = at(l.after);
    if (e == 0 || a == 0 || a >= e)
      mrverr("The route has no loop from link " + std::to_string(l.link) + " back to the links after link " +
             std::to_string(l.after) + ": " +
             (e == 0   ? "link " + std::to_string(l.link) + " is not on it."
              : a == 0 ? "link " + std::to_string(l.after) + " is not on it."
                       : "link " + std::to_string(l.after) + " does not come before it."));
    RouteEntry& r = route[e - 1];
    // The other value goes on: to the following entry, or the end.
    int4& on = l.jump == 0 ? r.next1 : r.next0;
    if (on == 0) on = e < static_cast<int4>(route.size()) ? e + 1 : RouteEnd;
    (l.jump == 0 ? r.next0 : r.next1) = a + 1;
    r.maxrun = l.maxrun;
  }
  if (Plan.stabcor > 0 && !Plan.haslinks) stabrte(route, Plan.stabcor);
  return route;
}

}  // namespace mrv
