// The route keywords of the job start: one table, one entry per keyword.
//
// A keyword's entry says what it does to the job step: the links it adds to
// the road, the options (IOp) it sets on links of the road, the job switches
// it sets, and, for a keyword that takes a list of options (SCF=(...)), the
// table of those options, whose entries have the same form.  A keyword whose
// effect does not fit these fields (Memory=, Checkpoint=, Links=, IOp(...))
// names an action routine instead.  To add a keyword, add its entry to
// kwtab() in keywd.cpp with its help text, document it in docs/input.md and
// regenerate the README's keyword table (build/bin/doctab --write
// README.md; docs/conventions.md, "Generated tables").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "morvane/iops/iopid.h"
#include "morvane/iops/l502.h"
#include "morvane/records.h"

namespace mrv {

// How an option is set.
enum class IOpHow {
  Set,    // IOp(n) = v
  Or,     // IOp(n) = IOp(n) | v
  Clear,  // IOp(n) = IOp(n) & ~v
  Arg,    // IOp(n) = the keyword's number (Name=N); v unused
};

// Option n of link L (L = 0: every link of the road).  A keyword names the
// option by its constant in the link's header (morvane/iops/l<L>.h), which
// the link's decoder reads by the same name; only the user's IOp(L/n=v)
// gives bare numbers (user()).
struct IOpSet {
  int4 link = 0;
  int4 n = 0;
  int4 v = 0;
  IOpHow how = IOpHow::Set;
  constexpr IOpSet() = default;
  constexpr IOpSet(IOpId Id, int4 V, IOpHow How = IOpHow::Set) : link(Id.link), n(Id.n), v(V), how(How) {}
  static constexpr IOpSet user(int4 Link, int4 N, int4 V) { return IOpSet({Link, N}, V); }
  // The option Id, whatever its value.
  constexpr bool is(IOpId Id) const { return link == Id.link && n == Id.n; }
};

// Job switch sw (read and set through ilsw) set to v.
struct SwSet {
  int4 sw = 0;
  int4 v = 0;
};

// What a keyword takes after its name.
enum class KwArg {
  None,     // the name alone: NoSymm
  Int,      // a whole number: NProc=4
  Text,     // a word: Checkpoint=water
  Options,  // one option or a list of them: SCF=Tight, SCF=(MaxIter=99,Tight), SCF(Tight)
  List,     // one item or a list of them, all left to the action: Links=(101,502)
};

// A loop of the route (util/rwf/route.h): the entry of link Link goes back,
// after chainx(Jump), to the entry that follows the entry of link After (the
// links that compute the energy of the structure Link left), and on after
// the other value.  MaxRun is its pass limit until the link sets its own.
struct RouteLoop {
  int4 link = 0;
  int4 after = 0;
  int4 jump = 0;
  int4 maxrun = 0;
};

struct JobPlan;
struct KwTok;

struct KwEntry {
  std::string_view name{};                  // as documented; compared without case
  std::vector<std::string_view> aliases{};  // other spellings: "6-31G(d)" for "6-31G*"
  KwArg arg = KwArg::None;
  std::string_view group{};                       // keywords of one group exclude each other ("method", "basis")
  std::vector<int4> links{};                      // links the keyword adds to the road
  std::vector<IOpSet> iops{};                     // options it sets
  std::vector<SwSet> sws{};                       // switches it sets
  std::vector<RouteLoop> loops{};                 // loops it makes on the road
  std::vector<KwEntry> opts{};                    // the options of a KwArg::Options keyword
  void (*act)(JobPlan&, const KwTok&) = nullptr;  // further work (or all of it)
  std::string_view refuse{};                      // not empty: known but not available; ends the step with this text
  bool bare = false;                              // an Options keyword that may stand alone, its options defaulted
  // For the README's keyword table (doctab, kwdoc.h): what the keyword does,
  // one sentence for a chemist, and how it is written when that is more
  // than the name and its argument kind say ("Memory=N[KB|MB|GB]").
  std::string_view help{};
  std::string_view form{};
};

// A keyword of the route as written, taken apart.
struct KwTok {
  std::string text;                // the whole keyword as written
  std::string name;                // before '=' or '('
  bool hasval = false;             // '=' or '(' follows the name
  std::string value;               // after '=' (without the parentheses of a list)
  std::vector<std::string> items;  // the value split at commas (a list, or one item)
  bool basis = false;              // written after the "/" of Method/Basis
  int line = 0;                    // the route line it stands on, from 0
  bool lead = false;               // the first word after the "#" that starts its line
};

// What the route asks of the job step, collected keyword by keyword.
struct JobPlan {
  std::vector<int4> road;   // links of the job type (the single-point road)
  std::vector<int4> added;  // links the keywords add
  // Links that run after the road (sorted and with its loops), in this
  // order and repeating links of the road: Stability=Correct's link 918
  // and the SCF again, from the corrected orbitals.
  std::vector<int4> after;
  // Stability=Correct: the most corrections of the wavefunction (0: no
  // correction asked).  The SCF after link 918 goes back to the analysis
  // (link 914), which leaves that loop once the wavefunction is stable.
  int4 stabcor = 0;
  std::vector<int4> links;  // Links=(...) when given: the road itself
  bool haslinks = false;
  // CIS with Freq: after the state's gradient road, link 1014 and the
  // one- and two-electron second-derivative runs of links 701 and 703.
  bool cisfrq = false;
  // CIS with Gradient or Freq: the forces of a CIS state, for which link
  // 703 contracts the state's two-particle density (bldrte refuses user's
  // options that give it another).
  bool cisgrd = false;
  std::vector<IOpSet> iops;                                 // options from the keywords, in route order
  std::vector<IOpSet> useriops;                             // IOp(L/n=v), applied last
  std::vector<SwSet> sws;                                   // switches
  std::vector<RouteLoop> loops;                             // loops of the road
  long memwords = 0;                                        // Memory=: words of working memory (0 not given)
  int nproc = 0;                                            // NProc= (0 not given)
  std::string chk;                                          // Checkpoint=: the checkpoint file's name (empty not given)
  std::vector<std::pair<std::string, std::string>> groups;  // group and the keyword that took it
  std::vector<std::string> gnames;                          // the name of that keyword's entry
  std::string ndo;                                          // the NDO method's keyword as written (empty: none)
  // ONIOM(...): the method of each layer as written, the innermost (high)
  // first, and the route's other keywords, which every layer calculation
  // gets (empty: no layered model).
  std::vector<std::string> oniom;
  std::vector<KwTok> onirest;
  bool onirst = false;  // ONIOM(...,Restart): combine the grid points of the checkpoint file
  // IRCMax=(Energy=...): the second method as written (empty: none), and
  // the route's keywords that hold for it too (all but its method, basis and
  // IRCMax itself).
  std::string ircmax;
  std::vector<KwTok> ircrest;
  // The settings the keywords have given so far (kwonce, mkrout.h): what
  // the setting is, its value, the keyword that gave it as written, which
  // keyword of the route that was (ntok when it was applied) and whether it
  // was the keyword's own default.
  struct Given {
    std::string what, value, kw;
    int tok = 0;
    bool weak = false;
  };
  std::vector<Given> given;
  int ntok = 0;  // the keywords of the route applied so far
};

// The most corrections Stability=Correct makes: the analysis runs at most
// once more than that in a job step, and an instability it still finds on
// its last run ends the job step in error.
inline constexpr int4 StabMaxCor = 5;

// The most SCF cycles a route asks for (SCF=MaxIter=N, IOp(502/7)), the
// bound of morvane/iops/l502.h.  MaxSCFWhy says why in a refusal.
inline constexpr int4 MaxSCFCyc = l502::MaxCycles;
inline constexpr std::string_view MaxSCFWhy =
    "the SCF sets (N+1)**2 words of its memory aside for the history of its cycles";

// The road of a single point: molecule, basis, one-electron integrals,
// guess, SCF.
extern const std::vector<int4> SinglePoint;
// The options the road's links get before any keyword: the SCF is direct
// (IOp(502/5) = 2), the suite having no stored two-electron integrals.
extern const std::vector<IOpSet> SinglePointIOps;
// The road of an NDO method: molecule, the method's integrals, guess, SCF.
extern const std::vector<int4> NDORoad;
// The road of the MCSCF set-up: molecule, basis, one-electron integrals,
// guess, the set-up (link 405).
extern const std::vector<int4> CASRoad;

// The keyword table of the route.
const std::vector<KwEntry>& kwtab();

// The solvents of IsoSolv=(Solvent=NAME): each entry's name and aliases,
// its dielectric constant as IOp(502/72) (in units of 1e-4) and, as its
// help, the constant written out.  The constants are those of NWChem
// 7.0.2's COSMO solvent table (water: 78.39, the keyword's default since
// it came, where that table has 78.4).
const std::vector<KwEntry>& solvtab();

// Keywords that users of other programs write for what this suite does not
// do (Opt, CCSD, Pop, SCRF, ...): each entry's refuse text says what the
// suite has instead, and its help where the README lists what it lacks.
// They are not route keywords: the route refuses them with that text.
const std::vector<KwEntry>& lacktab();

// The entry of Tbl whose name or alias is Name (without case); null when none.
const KwEntry* kwfind(const std::vector<KwEntry>& Tbl, std::string_view Name);
// The names and aliases of Tbl nearest to a misspelt Name (at most three,
// in table order), within the reach of a typing error: one character
// apart for names of up to four, two for up to eight, three beyond.
// Empty when none is that near.
std::vector<std::string> kwnear(const std::vector<KwEntry>& Tbl, std::string_view Name);

}  // namespace mrv
