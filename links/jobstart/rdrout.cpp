#include "rdrout.h"

#include <algorithm>
#include <cctype>

#include "keywd.h"
#include "mkrout.h"

#include "sys/env.h"
#include "util/base/errend.h"
#include "util/input/cmdline.h"
#include "util/input/ffread.h"

namespace mrv {

namespace {

// A line before the route that begins with "%": the way other programs set
// the checkpoint file, the memory or the processes before their route.
// Here it would be skipped, and the job would run without what it asked
// for (a checkpoint file under another name, deleted at the end), so it
// ends the step with the route keyword that says the same.
[[noreturn]] void pctlin(const std::string& Card, long Line) {
  const std::string head =
      "Input line " + std::to_string(Line) + ", \"" + Card + "\", is not read: the lines before the route are skipped";
  std::string t = Card.substr(Card.find('%') + 1);
  const std::size_t eq = t.find('=');
  std::string name = t.substr(0, eq), value = eq == std::string::npos ? "" : t.substr(eq + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t b = value.find_first_not_of(" \t");
  value = b == std::string::npos ? "" : value.substr(b);
  name.erase(name.find_last_not_of(" \t") + 1);
  const bool blank = value.empty() || value.find_first_of(" \t") != std::string::npos;
  if (name == "chk")
    mrverr(head +
           ", so the checkpoint file would get another name and be deleted at the end of the job.  The "
           "checkpoint file is named in the route: " +
           (blank ? std::string("Checkpoint=NAME") : "Checkpoint=" + value) + ".");
  if (name == "mem")
    mrverr(head +
           ", so the job would run with the default working memory.  The working memory is given in the "
           "route, " +
           (blank || !memwhy("Memory", value).empty() ? std::string("Memory=N with a unit KB, MB or GB (Memory=1GB)")
                                                      : "Memory=" + value) +
           ", or for every job by the environment variable MORVA_MEMORY.");
  if (name.starts_with("nproc")) {
    long n = 0;
    mrverr(head +
           ", so the job would run on the default number of processes.  The number of processes is given "
           "in the route, " +
           (kwint(value, n) && n >= 1 ? "NProc=" + value : std::string("NProc=N")) +
           ", or for every job by the environment variable MORVA_NPROC.");
  }
  mrverr(head +
         ", and a line that begins with \"%\" would set nothing.  The settings of a job are keywords of the "
         "route: Checkpoint= (the checkpoint file), Memory= (the working memory), NProc= (the number of "
         "processes).");
}

}  // namespace

void rdrout(std::vector<std::string>& Lines) {
  Lines.clear();
  std::string card;
  bool inroute = false;
  // The first line whose "#" has blanks before it: a route the reader
  // skips, which the message names.
  long indline = 0;
  bool blank = true;  // no card but blank ones so far
  for (;;) {
    int r = inprd(card);
    if (r == 2) mrverr("Error reading the input after line " + std::to_string(inpcnt()) + ".");
    if (r != 0) break;
    std::size_t last = card.find_last_not_of(" \t");
    card.resize(last == std::string::npos ? 0 : last + 1);
    blank = blank && card.empty();
    if (!inroute) {
      if (const std::size_t c = card.find_first_not_of(" \t");
          indline == 0 && c != 0 && c != std::string::npos && card[c] == '#')
        indline = inpcnt();
      if (const std::size_t c = card.find_first_not_of(" \t"); c != std::string::npos && card[c] == '%')
        pctlin(card, inpcnt());
      if (card.empty() || card[0] != '#') continue;
      inroute = true;
    } else if (card.empty()) {
      break;
    }
    // A control character in the route could reach a file name
    // (Checkpoint=) or a message; the route is refused as any card is.
    chkctl(card, inpcnt());
    Lines.push_back(card);
  }
  // A job step after the first (the front end counts them, MORVA_JOBSTEP)
  // that holds nothing: the --Link1-- line before it ended the input.
  if (const long step = get_envcnt("MORVA_JOBSTEP", 1000000); !inroute && blank && step > 1)
    mrverr("Job step " + std::to_string(step) + " is empty: the --Link1-- line that ends step " +
           std::to_string(step - 1) +
           " has no job step after it.  A --Link1-- line stands between two job steps: take out the one after the "
           "last step.");
  if (!inroute && indline > 0)
    mrverr("No route in the input: no line starts with \"#\"; line " + std::to_string(indline) +
           " has blanks before its \"#\", and the route's \"#\" must be the first character of its line.");
  if (!inroute) mrverr("No route in the input: no line starts with \"#\".");
}

namespace {

// Splits Text at the separator characters Seps outside parentheses; empty
// pieces are dropped.  False on unbalanced parentheses.
bool cutout(const std::string& Text, const char* Seps, std::vector<std::string>& Pieces) {
  Pieces.clear();
  std::string cur;
  int depth = 0;
  for (char c : Text) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
    if (depth == 0 && std::string_view(Seps).find(c) != std::string_view::npos) {
      if (!cur.empty()) Pieces.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (depth != 0) return false;
  if (!cur.empty()) Pieces.push_back(cur);
  return true;
}

// Position of the first character C outside parentheses, or npos.
std::size_t findout(const std::string& Text, char C) {
  int depth = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '(') ++depth;
    if (Text[i] == ')') --depth;
    if (depth == 0 && Text[i] == C) return i;
  }
  return std::string::npos;
}

// Name is a method or an excited-state keyword: what a basis set may
// follow after a "/".
bool methkw(const std::string& Name) {
  const KwEntry* e = kwfind(kwtab(), Name);
  return e && (e->group == "method" || e->group == "excited");
}

}  // namespace

std::vector<KwTok> sptrte(const std::vector<std::string>& Lines) {
  std::string text;
  std::vector<std::size_t> starts;  // where each line starts in text
  // A later line may begin with "#" too, as the first does: it is read as
  // route all the same, its "#" dropped (docs/input.md, "The route").
  std::vector<char> hashed;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    text += ' ';
    starts.push_back(text.size());
    hashed.push_back(i == 0 || (!Lines[i].empty() && Lines[i][0] == '#'));
    text += hashed.back() ? Lines[i].substr(1) : Lines[i];
  }
  int lastline = -1;  // the line of the word before
  std::vector<std::string> words;
  if (!cutout(text, " \t", words)) mrverr("Unbalanced parentheses in the route.");
  std::vector<KwTok> toks;
  std::size_t at = 0;
  for (std::size_t iw = 0; iw < words.size(); ++iw) {
    const std::string& w = words[iw];
    // The line of the word: the words stand in text in their order.
    if (const std::size_t f = text.find(w, at); f != std::string::npos) at = f;
    const int line = static_cast<int>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
    const bool lead = line >= 0 && line != lastline && hashed[line];
    lastline = line;
    at += w.size();
    std::size_t slash = findout(w, '/');
    std::vector<std::string> parts;
    // A keyword spelt with a slash of its own ("ZINDO/S") is taken whole,
    // and so is one with "=" before the slash (Checkpoint=dir/x), unless
    // it is a method with its options (MP2=FrozenCore/6-31G*,
    // CIS=(Roots=4)/6-31G*): that is Method/Basis too.
    const std::size_t eq = findout(w, '=');
    if (slash != std::string::npos && !kwfind(kwtab(), w) &&
        (eq == std::string::npos || (eq < slash && methkw(w.substr(0, eq))))) {
      parts = {w.substr(0, slash), w.substr(slash + 1)};
      // A blank before or after the "/" ("HF / 6-31G*", "HF /6-31G*"): the
      // method and its basis set as one word, from the words beside it.
      if (parts[0].empty() || parts[1].empty()) {
        const std::string meth = !parts[0].empty() ? parts[0] : iw > 0 ? words[iw - 1] : "Method";
        const std::string bas = !parts[1].empty() ? parts[1] : iw + 1 < words.size() ? words[iw + 1] : "Basis";
        mrverr("Malformed keyword \"" + w +
               "\" in the route: a method and its basis set are one word, without "
               "blanks around the \"/\": " +
               meth + "/" + bas + ".");
      }
    } else {
      parts = {w};
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
      KwTok t;
      t.text = parts[k];
      t.basis = k == 1;
      t.line = std::max(line, 0);
      t.lead = lead && k == 0;
      toks.push_back(t);
    }
  }
  return toks;
}

bool kwsplt(const std::string& Text, KwTok& Tok) {
  Tok = KwTok{};
  Tok.text = Text;
  std::size_t eq = findout(Text, '=');
  std::size_t par = Text.find('(');
  std::size_t cut = std::min(eq, par);
  Tok.name = Text.substr(0, cut);
  if (Tok.name.empty()) return false;
  if (cut == std::string::npos) return true;
  Tok.hasval = true;
  std::string rest = Text.substr(cut == eq ? cut + 1 : cut);
  if (rest.empty()) return false;
  if (rest.front() == '(') {
    if (rest.back() != ')' || findout(rest, ')') != rest.size() - 1) return false;
    Tok.value = rest.substr(1, rest.size() - 2);
    std::vector<std::string> items;
    if (!cutout(Tok.value, ",", items)) return false;
    for (std::string& it : items) {
      std::size_t b = it.find_first_not_of(" \t"), e = it.find_last_not_of(" \t");
      if (b == std::string::npos) return false;  // an empty item: "(101,,502)"
      Tok.items.push_back(it.substr(b, e - b + 1));
    }
    if (Tok.items.empty()) return false;
  } else {
    if (cut == par) return false;  // Name(...)text
    Tok.value = rest;
    Tok.items = {rest};
  }
  return true;
}

}  // namespace mrv
