/*
 * Builds the Markdown tables for the README from the keyword table and the basis sets, puts them
 * into marked blocks of a document, and checks a document's table against the keyword table.
 * kwtable walks the keyword table in three passes (methods, then basis sets, then the rest), and
 * merges plain keywords that share a help text into one row. bastable gives each basis set its
 * aliases, its elements as runs and whether its functions are pure or Cartesian. docfill swaps the
 * text between a "<!-- doctab NAME:" line and the next "<!-- doctab end -->" for the table of that
 * name. kwcover reads a table block back and lists the keywords and options that no row names.
 */
#include "kwdoc.h"

#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/molecule/elements.h"

namespace mrv {

namespace {

// Text for a cell of a Markdown table: "|" would end the cell.
std::string cell(std::string_view S) {
  std::string r;
  for (char c : S) {
    // Each "|" gets a backslash in front of it, so "a|b" becomes "a\|b".
    if (c == '|') r += '\\';
    r += c;
  }
  return r;
}

std::string code(std::string_view S) { return "`" + cell(S) + "`"; }

// How a keyword (or an option, Owner its keyword) is written.
std::string form(const KwEntry& E, const std::string& Owner = "") {
  std::string f;
  if (!E.form.empty()) {
    // A given form replaces both the name and the argument kind, but an Owner is still put in
    // front: option MaxIter (Int) of SCF gives "SCF=MaxIter=N".
    f = E.form;
  } else {
    f = E.name;
    switch (E.arg) {
      case KwArg::None:
        break;
      case KwArg::Int:
        f += "=N";
        break;
      case KwArg::Text:
        f += "=TEXT";
        break;
      case KwArg::Options:
        f += "=(option,...)";
        break;
      case KwArg::List:
        f += "=(item,...)";
        break;
    }
  }
  return Owner.empty() ? f : Owner + "=" + f;
}

void needhelp(const KwEntry& E, const std::string& Owner) {
  // Every keyword and option that goes into the table needs help text; when it is missing, mrverr
  // is called with the entry's full name.
  if (E.help.empty())
    mrverr("Route keyword " + (Owner.empty() ? "" : Owner + "=") + std::string(E.name) +
           " has no help text: give its entry in kwtab() (links/jobstart/keywd.cpp) a .help.");
}

// Atomic numbers as runs of element symbols: "H-Ar, Ca, Ga-Kr".
std::string elruns(const std::vector<int>& Z) {
  std::string r;
  for (std::size_t i = 0; i < Z.size();) {
    std::size_t j = i;
    while (j + 1 < Z.size() && Z[j + 1] == Z[j] + 1) ++j;
    if (!r.empty()) r += ", ";
    r += elsym(Z[i]);
    // A run of two is written as two symbols and a longer run with a dash: {1,2,3,5,6} gives
    // "H-Li, B, C".
    if (j > i) r += std::string(j == i + 1 ? ", " : "-") + std::string(elsym(Z[j]));
    i = j + 1;
  }
  return r;
}

}  // namespace

std::string kwtable(const std::vector<KwEntry>& Tbl) {
  // Rows in the order of the table; keywords of one help text share the
  // row of the first of them.
  struct Row {
    std::string names, aliases, help;
  };
  std::vector<Row> rows;
  // Only the first entry of the basis group adds a row, a placeholder; the others add nothing
  // here.
  bool basis = false;
  auto add = [&](const KwEntry& E, const std::string& Owner) {
    needhelp(E, Owner);
    std::string names = code(form(E, Owner)), aliases;
    for (std::string_view a : E.aliases) aliases += (aliases.empty() ? "" : ", ") + code(a);
    if (E.group == "basis") {
      // The sets have a table of their own.
      if (basis) return;
      basis = true;
      rows.push_back({"*a basis set*", "", cell(E.help)});
      return;
    }
    std::string help(E.help);
    // A refused keyword keeps its row, and its help names the refuse text.
    if (!E.refuse.empty()) help += " (not in this build: " + std::string(E.refuse) + ")";
    // Only plain top-level keywords (no argument, no options) are merged into an earlier row. The
    // comparison uses the escaped help, because rows store cell(help).
    if (Owner.empty() && E.arg == KwArg::None && E.opts.empty())
      for (Row& r : rows)
        if (r.help == cell(help)) {
          r.names += ", " + names;
          if (!aliases.empty()) r.aliases += (r.aliases.empty() ? "" : ", ") + aliases;
          return;
        }
    rows.push_back({names, aliases, cell(help)});
  };
  // The methods first, then the basis sets, then the rest, each in the
  // order of the table.
  for (int pass = 0; pass < 3; ++pass)
    for (const KwEntry& e : Tbl) {
      // The pass number picks the group: 0 for method, 1 for basis, 2 for every other group.
      if ((e.group == "method" ? 0 : e.group == "basis" ? 1 : 2) != pass) continue;
      add(e, "");
      for (const KwEntry& o : e.opts) add(o, std::string(e.name));
    }
  std::string t = "| keyword | also written | what it does |\n|---|---|---|\n";
  for (const Row& r : rows) t += "| " + r.names + " | " + r.aliases + " | " + r.help + " |\n";
  return t;
}

std::string bastable() {
  std::string t = "| basis set | also written | elements | d, f and g functions |\n|---|---|---|---|\n";
  for (const BasSet& s : BasSets) {
    std::string aliases;
    for (const char* a : s.alias)
      if (a) aliases += (aliases.empty() ? "" : ", ") + code(a);
    const GbsSum g = gbssum(s);
    t += "| " + code(s.name) + " | " + aliases + " | " + elruns(g.elem) + " | " + (g.pure ? "pure" : "Cartesian") +
         " |\n";
  }
  return t;
}

std::vector<DocTab> doctabs() { return {{"keywords", kwtable(kwtab())}, {"basis sets", bastable()}}; }

bool docblk(const std::string& Doc, const std::string& Name, std::string& Text) {
  const std::size_t a = Doc.find("<!-- doctab " + Name + ":");
  // When a marker is missing, npos is carried through body to b, so the function returns false and
  // Text is left unchanged.
  const std::size_t body = a == std::string::npos ? a : Doc.find('\n', a);
  const std::size_t b = body == std::string::npos ? body : Doc.find("<!-- doctab end -->", body);
  if (b == std::string::npos) return false;
  // The block is the text after the opening marker's line, up to the end marker.
  Text = Doc.substr(body + 1, b - body - 1);
  return true;
}

namespace {

// The code spans (text between backquotes) of a line.
std::vector<std::string> spans(const std::string& Line) {
  std::vector<std::string> r;
  // Backquotes are paired in order; a last unpaired backquote starts no span.
  for (std::size_t a = Line.find('`'); a != std::string::npos;) {
    const std::size_t b = Line.find('`', a + 1);
    if (b == std::string::npos) break;
    r.push_back(Line.substr(a + 1, b - a - 1));
    a = Line.find('`', b + 1);
  }
  return r;
}

bool alnum(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'); }

std::string lower(std::string_view S) {
  std::string r(S);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Name stands in a code span of Text as a word of its own (not inside a
// longer name); At0: only at a span's start.
bool names(const std::string& Text, std::string_view Name, bool At0 = false) {
  const std::string n = lower(Name);
  for (const std::string& sp : spans(Text)) {
    const std::string t = lower(sp);
    // With At0 only the first occurrence in each span is tried, and it counts only at position 0.
    for (std::size_t p = t.find(n); p != std::string::npos; p = At0 ? std::string::npos : t.find(n, p + 1)) {
      const std::size_t e = p + n.size();
      // The match must be a whole word: "SCF" counts in "`SCF=Tight`" but not in "`QCSCF`".
      if ((At0 && p != 0) || (p > 0 && alnum(t[p - 1]))) continue;
      if (e < t.size() && alnum(t[e])) continue;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> kwcover(const std::string& Block, const std::vector<KwEntry>& Tbl) {
  // The table rows: the first cell, and the whole row (an escaped "\|"
  // stays inside its cell).
  struct Row {
    std::string first, all;
  };
  std::vector<Row> rows;
  std::size_t at = 0;
  while (at < Block.size()) {
    std::size_t e = Block.find('\n', at);
    if (e == std::string::npos) e = Block.size();
    const std::string line = Block.substr(at, e - at);
    at = e + 1;
    if (line.empty() || line[0] != '|') continue;
    std::size_t end = 1;
    while (end < line.size() && !(line[end] == '|' && line[end - 1] != '\\')) ++end;
    rows.push_back({line.substr(1, end - 1), line});
  }
  std::vector<std::string> miss;
  for (const KwEntry& k : Tbl) {
    if (k.group == "basis") continue;
    std::vector<const Row*> own;
    for (const Row& r : rows)
      if (names(r.first, k.name)) own.push_back(&r);
    if (own.empty()) miss.emplace_back(k.name);
    for (const KwEntry& o : k.opts) {
      bool ok = false;
      // An option counts as covered when its name is anywhere in one of its keyword's rows, or
      // starts a span in the first cell of any row.
      for (const Row* r : own) ok = ok || names(r->all, o.name);
      for (const Row& r : rows) ok = ok || names(r.first, o.name, true);
      if (!ok) miss.push_back(std::string(k.name) + "=" + std::string(o.name));
    }
  }
  return miss;
}

std::string docfill(const std::string& Doc, const std::vector<DocTab>& Tabs, std::vector<std::string>& Changed,
                    std::vector<std::string>& Missing) {
  Changed.clear();
  Missing.clear();
  std::string out = Doc;
  for (const DocTab& t : Tabs) {
    const std::string open = "<!-- doctab " + t.name + ":", close = "<!-- doctab end -->";
    const std::size_t a = out.find(open);
    const std::size_t body = a == std::string::npos ? a : out.find('\n', a);
    // The search runs on out, so blocks replaced for earlier tables are already in the text.
    const std::size_t b = body == std::string::npos ? body : out.find(close, body);
    if (b == std::string::npos) {
      Missing.push_back(t.name);
      continue;
    }
    // A block is only rewritten when its text differs, so an empty Changed means the result equals
    // Doc.
    if (out.compare(body + 1, b - body - 1, t.text) != 0) {
      Changed.push_back(t.name);
      out.replace(body + 1, b - body - 1, t.text);
    }
  }
  return out;
}

}  // namespace mrv
