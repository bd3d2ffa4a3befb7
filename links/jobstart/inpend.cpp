#include "inpend.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "mkrout.h"
#include "morvane/iops/l101.h"
#include "morvane/iops/l107.h"
#include "morvane/iops/l115.h"
#include "morvane/iops/l502.h"
#include "util/base/digit.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/input/getcrd.h"

namespace mrv {

namespace {

// The links that read nothing of the input.
constexpr int4 Silent[] = {301, 302, 401, 701, 703, 716, 802, 901, 1014};

// The fields of a card, as the free-format reader cuts them.
std::vector<std::string> fields(std::string_view Card) {
  std::vector<std::string> f;
  for (const auto& [at, n] : fffields(Card)) f.emplace_back(Card.substr(at, n));
  return f;
}

std::string_view kind(const std::string& Field) {
  int4 i = 0;
  real8 x = 0.0;
  return fftype(Field, i, x);
}

// Field F begins with Key (its first eight characters, letter case
// ignored), as "Variables:" and "Constants" are found.
bool begins(const std::string& F, std::string_view Key) {
  if (F.size() < Key.size()) return false;
  for (std::size_t i = 0; i < Key.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(F[i])) != std::tolower(static_cast<unsigned char>(Key[i]))) return false;
  return true;
}

// The input lines after the route section, read in order.
struct Cur {
  const std::vector<std::string>& L;
  std::size_t p = 0;
  // The next line; false at the end of the input.
  bool next(std::string& S) {
    if (p >= L.size()) return false;
    S = L[p++];
    return true;
  }
  // The fields of the next card; false at the end of the input.
  bool card(std::vector<std::string>& F) {
    std::string s;
    if (!next(s)) return false;
    F = fields(s);
    return true;
  }
  // Cards up to a blank card (consumed) or the end of the input.
  void section() {
    std::vector<std::string> f;
    while (card(f) && !f.empty()) {
    }
  }
  // The index of the first title section found empty (its first card
  // blank: a blank line too many after the route or the structure before
  // it), -1 when none.
  long empty = -1;
  // Title cards: up to a card of blanks and control characters alone.
  void title() {
    std::string s;
    const std::size_t at = p;
    while (next(s))
      if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 32 || c == 127; })) {
        if (p == at + 1 && empty < 0) empty = static_cast<long>(at);
        break;
      }
  }
  // The molecule cards, up to a blank card or a "Variables" card, then,
  // when they name symbols, the variables up to a blank card or a
  // "Constants" card, and, when symbols are still undefined, the
  // constants.  A symbol is a value field that is no number: fields 2, 4
  // and 6 after the atom of a Z-matrix card, 1 to 3 of a Cartesian card
  // whose first field is a real, 2 to 4 of one whose first is 0 or below.
  // A label of an earlier card in a value field counts as a symbol too:
  // link 101 may then read a section more than it does, never one less.
  void molecule() {
    std::set<std::string> sym;
    std::vector<std::string> f;
    while (card(f) && !f.empty() && !begins(f[0], "Variable")) {
      std::vector<std::size_t> vals = {2, 4, 6};
      if (f.size() > 1 && kind(f[1]) == FFFp) vals = {1, 2, 3};
      if (f.size() > 1 && kind(f[1]) == FFInt && std::atol(f[1].c_str()) <= 0) vals = {2, 3, 4};
      for (std::size_t v : vals)
        if (v < f.size() && kind(f[v]) == FFStr) sym.insert(f[v][0] == '-' || f[v][0] == '+' ? f[v].substr(1) : f[v]);
    }
    if (sym.empty()) return;
    for (int pass = 1; pass <= 2; ++pass) {
      while (card(f) && !f.empty() && !begins(f[0], "Constant")) sym.erase(f[0]);
      if (sym.empty()) return;
    }
  }
};

// The option N of link L on the route (its first entry), 0 when L is not on it.
int4 opt(const std::vector<RouteEntry>& Route, int4 L, int N) {
  for (const RouteEntry& e : Route)
    if (e.link == L) return e.iop[N - 1];
  return 0;
}

// Link 101's sections, as its options ask (links/molinput/molopt.h); false
// when it reads in a way not followed here.
bool rd101(const std::vector<RouteEntry>& R, Cur& C) {
  const int4 src = opt(R, 101, l101::Source.n);
  const int where = digit(src, 0) == 1 ? 0 : digit(src, 0);
  // The optimisation-flags card (a card per 50 variables, then one more),
  // and the title and charge of the checkpoint file.
  if (digit(src, 3) == 1 || where == 7) return false;
  const int red = digit(opt(R, 101, l101::Redund.n), 1);
  const bool redon = red == 2 || red == 3 || red == 5;
  const bool edits = redon && (digit(opt(R, 101, l101::Redund.n), 2) > 0 || where == 6);
  // The structures: IOp(27) units digit, 1 to 4; the product of LST.
  int nstr = std::clamp(digit(opt(R, 101, 27), 0), 1, 4);
  if (opt(R, 101, l101::Product.n) == 1) nstr = 2;
  for (int k = 0; k < nstr; ++k) {
    C.title();
    std::string chg;
    C.next(chg);
    if (where == 0) {
      C.molecule();
    } else if (where == 2 || where == 3 || where == 6) {
      // The blank card after the charge card, and new values of the
      // variables of a Z-matrix (IOp(29) 6 without redundant coordinates).
      C.next(chg);
      if (where == 6 && !redon) C.section();
    } else if (where == 4 || where == 5) {
      C.section();  // the model builder's cards
    } else {
      return false;
    }
    if (edits) C.section();
  }
  // Link 101 itself refuses two sections or more after the product of LST,
  // as a third structure.
  if (nstr == 2 && opt(R, 101, l101::Product.n) == 1) {
    int sections = 0;
    bool in = false;
    for (std::size_t i = C.p; i < C.L.size(); ++i) {
      const bool blank = fields(C.L[i]).empty();
      if (!blank && !in) ++sections;
      in = !blank;
    }
    if (sections >= 2) return false;
  }
  // Connectivity cards (IOp(57) units digit 2) and extra bonds (tens digit 1).
  const int4 con = opt(R, 101, 57);
  if (digit(con, 0) == 2) C.section();
  if (digit(con, 1) == 1) C.section();
  return true;
}

// Link 502's reaction-field line (IsoSolv=Read) and, for origins 5, the
// line of atom numbers after it.
void rd502(const std::vector<RouteEntry>& R, Cur& C) {
  if (opt(R, 502, l502::SciRead.n) % 2 == 0) return;
  std::vector<std::string> f;
  if (!C.card(f)) return;
  // Without a dielectric constant from the route the line starts with one.
  const std::size_t isurf = opt(R, 502, l502::SciEps.n) == 0 ? 4 : 3;
  if (f.size() > isurf && f[isurf] == "5") C.card(f);
}

}  // namespace

long inpend(const std::vector<RouteEntry>& Route, const std::vector<std::string>& Lines, long First, std::string& Card,
            long* Empty) {
  // The molecule is read once, by link 101 (a route without it, or with it
  // twice, is not followed).
  if (std::count_if(Route.begin(), Route.end(), [](const RouteEntry& e) { return e.link == 101; }) != 1) return 0;
  Cur c{Lines};
  std::set<int4> seen;
  for (const RouteEntry& e : Route) {
    if (!seen.insert(e.link).second) continue;  // a link reads its input in its first run
    if (std::find(std::begin(Silent), std::end(Silent), e.link) != std::end(Silent)) continue;
    switch (e.link) {
      case 101:
        if (!rd101(Route, c)) return 0;
        break;
      case 502:
        rd502(Route, c);
        break;
      case 107:
        // The re-ordering list of the product's atoms (ReadOrder): one
        // section of cards, after any blank ones.
        if (opt(Route, 107, l107::Order.n) == 2) {
          while (c.p < Lines.size() && fields(Lines[c.p]).empty()) ++c.p;
          c.section();
        }
        break;
      case 115:
        // Force constants (HessInput, HessPairs, FCInput), masses, the
        // control card (IOp(12)) and the step size (a Step below 0) from
        // the input are not followed.
        if (const int4 s = opt(Route, 115, l115::FCSource.n);
            s == 1 || s == 2 || s == 6 || opt(Route, 115, 45) != 0 || opt(Route, 115, 12) != 0 ||
            opt(Route, 115, l115::Step.n) < 0)
          return 0;
        break;
      case 918:
        // The parameter card of the search (IOp(14) odd) is not followed.
        if (opt(Route, 918, 14) % 2 != 0) return 0;
        break;
      case 914:
        // Restart cards (IOp(39) below 0) and guess pairs (IOp(41) below 0).
        if (opt(Route, 914, 39) < 0 || opt(Route, 914, 41) < 0) return 0;
        break;
      case 120:
        // The frequency scale factors (IOp(54) = -1).
        if (opt(Route, 120, 54) == -1) return 0;
        break;
      default:
        return 0;
    }
  }
  for (std::size_t i = c.p; i < Lines.size(); ++i)
    if (!fields(Lines[i]).empty()) {
      Card = Lines[i];
      if (Empty) *Empty = c.empty < 0 ? 0 : First + c.empty;
      return First + static_cast<long>(i);
    }
  return 0;
}

void chkend(const std::vector<RouteEntry>& Route) {
  const long at = inpcnt();
  std::vector<std::string> lines;
  std::string line;
  while (inprd(line) == 0) lines.push_back(line);
  long nread = 0;
  inpskp(at, nread);
  std::string card;
  long empty = 0;
  const long n = inpend(Route, lines, at + 1, card, &empty);
  if (n == 0) return;
  if (lk1near(card, true))
    mrverr("Input line " + std::to_string(n) + ", \"" + card +
           "\", is no step separator: did you mean --Link1--?  As it stands, no link of this route reads it or what "
           "follows.");
  // An empty title shifts every section after it by one: the line left over
  // is then the symptom, and the blank line the cause.
  if (empty > 0)
    mrverr("Input line " + std::to_string(empty) +
           " is blank where a title is wanted: the title section is empty, or a blank line too many stands before "
           "it, and every section after it is read one section early.  A title of one line or more is wanted, with "
           "one blank line before it and one after it.");
  // A line of control characters alone, which the log would show as "":
  // the end-of-file mark that some editors and systems add (Ctrl-Z), or
  // another, named by its code.
  if (const int u = ctlchr(card);
      u >= 0 && card.find_first_not_of(std::string(1, static_cast<char>(u)) + " \t") == std::string::npos)
    mrverr("Input line " + std::to_string(n) + " holds the control character of code " + std::to_string(u) +
           (u == 26 ? " (Ctrl-Z, the end-of-file mark that some editors and systems add)" : "") +
           " and nothing else, after the last section the route reads: delete the line.");
  mrverr("Input line " + std::to_string(n) + ", \"" + card +
         "\", is read by no link of this route: it follows the last section the route reads.  A keyword that "
         "reads it may be missing from the route, or a --Link1-- line before it.");
}

}  // namespace mrv
