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
    if (!E.refuse.empty()) help += " (not in this build: " + std::string(E.refuse) + ")";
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

std::string docfill(const std::string& Doc, const std::vector<DocTab>& Tabs, std::vector<std::string>& Changed,
                    std::vector<std::string>& Missing) {
  Changed.clear();
  Missing.clear();
  std::string out = Doc;
  for (const DocTab& t : Tabs) {
    const std::string open = "<!-- doctab " + t.name + ":", close = "<!-- doctab end -->";
    const std::size_t a = out.find(open);
    const std::size_t body = a == std::string::npos ? a : out.find('\n', a);
    const std::size_t b = body == std::string::npos ? body : out.find(close, body);
    if (b == std::string::npos) {
      Missing.push_back(t.name);
      continue;
    }
    if (out.compare(body + 1, b - body - 1, t.text) != 0) {
      Changed.push_back(t.name);
      out.replace(body + 1, b - body - 1, t.text);
    }
  }
  return out;
}

}  // namespace mrv
