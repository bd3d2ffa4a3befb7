/*
 * Reads the basis set files of the known sets and loads shells for the molecule's atoms into the
 * shared record B. rdgbs parses a file into per-element shells and core potentials. basisset finds
 * the set by name or alias and reads its file from gbsdir. For each atom it then normalises every
 * contraction, appends shells, primitives and function offsets to B, and collects core potentials
 * for the caller. The other helpers count the functions of a shell from the pure or Cartesian
 * flags and name the sets that cover an element when one is missing.
 */
#include "util/basis/basisset.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/basis/ecp.h"
#include "util/molecule/elements.h"

namespace mrv {

// basisset zeroes and fills this record; nogshl, getnb6 and nbasb read it.
BRec B;

// Each entry holds a code, a name, aliases, a file under gbsdir and, for two sets, the atomic
// number (EcpFrom) from which the set's functions need a core potential.
const BasSet BasSets[12] = {
    {1, "STO-3G", {}, "sto-3g.gbs"},
    {2, "3-21G", {}, "3-21g.gbs"},
    {3, "6-31G", {}, "6-31g.gbs"},
    {4, "6-31G*", {"6-31G(d)"}, "6-31gs.gbs"},
    {5, "6-31G**", {"6-31G(d,p)"}, "6-31gss.gbs"},
    {6, "cc-pVDZ", {}, "cc-pvdz.gbs"},
    {7, "6-31+G*", {"6-31+G(d)"}, "6-31pgs.gbs"},
    {8, "6-311G**", {"6-311G(d,p)"}, "6-311gss.gbs"},
    {9, "cc-pVTZ", {}, "cc-pvtz.gbs"},
    {10, "aug-cc-pVDZ", {}, "aug-cc-pvdz.gbs"},
    {11, "def2-SVP", {"Def2SVP"}, "def2-svp.gbs", 37},
    {12, "def2-TZVP", {"Def2TZVP"}, "def2-tzvp.gbs", 37},
};

// Linear search by code; returns nullptr for a code that is not in the table.
const BasSet* bassetc(int Code) {
  for (const auto& s : BasSets)
    if (s.code == Code) return &s;
  return nullptr;
}

namespace {

// One contracted shell of a basis file; an sp shell carries both sets of
// coefficients.
struct GShell {
  int type = 0;  // angular momentum; -1 for sp
  std::vector<double> alpha, c1, c2;
};

struct GbsFile {
  bool pure = false;                        // first line "spherical"
  std::map<int, std::vector<GShell>> elem;  // atomic number -> shells
  std::map<int, AtmEcp> ecp;                // atomic number -> core potential (Atom 0)
};

// Atomic number of an element symbol; 0 when it is none.
int atnum(const std::string& sym) {
  int z = elnum(sym);
  return z >= 1 ? z : 0;
}

// Every parse error ends through mrverr with the file and the line counted by rdgbs, so this never
// returns.
[[noreturn]] void baddat(const std::string& path, int line, const char* what) {
  mrverr("Error in basis set file " + path + " at line " + std::to_string(line) + ": " + what + ".");
}

// Reads a number written with an E or D exponent; false when the field is
// not a number.
bool getnum(std::string f, double& x) {
  // D exponents become E so that strtod reads "1.5D-02". The number must fill the whole field and
  // be finite.
  for (char& c : f)
    if (c == 'D' || c == 'd') c = 'E';
  char* end = nullptr;
  x = std::strtod(f.c_str(), &end);
  return end && *end == '\0' && !f.empty() && std::isfinite(x);
}

std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Maps a shell letter to angular momentum: S=0, P=1 up to I=6. SP or L gives -1 (a combined sp
// shell), and anything else gives -2, which rdgbs rejects.
int lsym(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (t == "SP" || t == "L") return -1;
  static const std::string L = "SPDFGHI";
  if (t.size() == 1 && L.find(t[0]) != std::string::npos) return static_cast<int>(L.find(t[0]));
  return -2;
}

// The symbol of an ECP block's header ("I-ECP"), upper case; empty when
// the field is no such header.
std::string ecpsym(const std::string& f) {
  // For example, "I-ECP" gives "I". Five characters is the shortest field with a symbol before
  // "-ECP".
  if (f.size() < 5) return {};
  std::string u = f;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (u.compare(u.size() - 4, 4, "-ECP") != 0) return {};
  return u.substr(0, u.size() - 4);
}

// A whole number of a field within [Lo, Hi]; false when it is none.
bool getint(const std::string& f, long Lo, long Hi, long& n) {
  // n is set even when the result is false.
  char* end = nullptr;
  n = std::strtol(f.c_str(), &end, 10);
  return !f.empty() && *end == '\0' && n >= Lo && n <= Hi;
}

// The format is a first line "cartesian" or "spherical", then blocks. Each block is an element
// symbol line followed by either one core potential or shells, and a line starting with ****
// closes it. Only fields count, so the element line's further fields are ignored.
GbsFile rdgbs(const std::string& path) {
  errno = 0;
  std::ifstream in(path);
  // The system's reason: a missing file is not the only one (too many open
  // files, no permission).
  if (!in) mrverr("Cannot open basis set file " + path + (errno ? ": " + std::string(std::strerror(errno)) : "") + ".");
  GbsFile g;
  std::string line;
  int nline = 0;
  // Whether the cartesian/spherical line has been read.
  bool head = false;
  int z = 0;          // element of the current block, 0 between blocks
  bool fresh = false;  // the line before was the block's element line
  // The next line with fields (comments and blank lines skipped); false at
  // the end of the file.
  auto next = [&](std::vector<std::string>& w) {
    while (std::getline(in, line)) {
      ++nline;
      w = fields(line);
      // A comment line is one whose first field starts with "!".
      if (!w.empty() && w[0][0] != '!') return true;
    }
    return false;
  };
  std::vector<std::string> w;
  while (next(w)) {
    if (!head) {
      std::string h = w[0];
      for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (h == "spherical")
        g.pure = true;
      else if (h != "cartesian")
        baddat(path, nline, "first line must be cartesian or spherical");
      head = true;
      continue;
    }
    // After this line, the next line with fields must name a new element.
    if (w[0].rfind("****", 0) == 0) {
      z = 0;
      continue;
    }
    if (z == 0) {
      z = atnum(w[0]);
      if (z == 0) baddat(path, nline, "unknown element symbol");
      fresh = true;
      continue;
    }
    // Only the line right after the element line can open a core potential. The potential then
    // closes the block, so one block holds either a potential or shells, never both.
    if (fresh && !ecpsym(w[0]).empty()) {
      // A core potential: "XX-ECP Lmax Ncore", then the local term (of
      // momentum Lmax) and the semi-local ones of s, p, ... up to Lmax-1,
      // each a title line, the number of terms and one line "n a d" a term.
      std::string sym(elsym(z));
      for (char& c : sym) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      long lmax = 0, ncore = 0;
      // The header symbol must be the block's own element, compared in upper case.
      if (ecpsym(w[0]) != sym) baddat(path, nline, "core potential of another element");
      // ncore must lie in 0..z-1, so at least one electron stays outside the core.
      if (w.size() < 3 || !getint(w[1], 0, EcpMaxL, lmax) || !getint(w[2], 0, z - 1, ncore))
        baddat(path, nline, "core potential header expected (XX-ECP, highest momentum, core electrons)");
      if (g.ecp.count(z)) baddat(path, nline, "second core potential of the element");
      AtmEcp u;
      u.NCore = static_cast<int4>(ncore);
      u.LMax = static_cast<int4>(lmax);
      auto more = [&]() {
        if (!next(w)) baddat(path, nline, "file ends inside a core potential");
      };
      for (long k = 0; k <= lmax; ++k) {
        // k = 0 reads the local term as L = lmax, and k = 1..lmax read L = 0..lmax-1. For example,
        // lmax 2 reads L = 2, then 0, then 1.
        const int4 l = static_cast<int4>(k == 0 ? lmax : k - 1);
        long nt = 0;
        more();  // the title of the term
        more();
        if (w.size() != 1 || !getint(w[0], 1, 1000, nt)) baddat(path, nline, "number of terms expected");
        for (long t = 0; t < nt; ++t) {
          EcpTerm e;
          long n = 0;
          e.L = l;
          more();
          // n, the power of r, must lie in 0..4.
          if (w.size() < 3 || !getint(w[0], 0, 4, n) || !getnum(w[1], e.A) || !getnum(w[2], e.D))
            baddat(path, nline, "power of r, exponent and coefficient expected");
          if (e.A <= 0.0) baddat(path, nline, "exponent not positive");
          e.N = static_cast<int4>(n);
          u.T.push_back(e);
        }
      }
      g.ecp[z] = std::move(u);
      // z = 0 makes the next line with fields an element symbol (or ****).
      z = 0;
      fresh = false;
      continue;
    }
    if (fresh) {
      // The first shell of a block drops shells stored by an earlier block for the same element,
      // so the later block replaces them.
      g.elem[z].clear();
      fresh = false;
    }
    // A shell: type, number of primitives, scale factor.
    int l = lsym(w[0]);
    if (l < -1 || w.size() < 2) baddat(path, nline, "shell line expected");
    char* end = nullptr;
    long np = std::strtol(w[1].c_str(), &end, 10);
    if (*end != '\0' || np < 1 || np > 1000) baddat(path, nline, "bad number of primitives");
    double scale = 1.0;
    // A missing scale factor means 1; a given one must be positive.
    if (w.size() > 2 && !getnum(w[2], scale)) baddat(path, nline, "bad scale factor");
    if (scale <= 0.0) baddat(path, nline, "bad scale factor");
    GShell sh;
    sh.type = l;
    for (long p = 0; p < np; ++p) {
      // Primitive lines are read raw, not through next, so a blank or comment line among them
      // fails the check below.
      if (!std::getline(in, line)) baddat(path, nline, "file ends inside a shell");
      ++nline;
      auto v = fields(line);
      double a, c, d = 0.0;
      // An sp line carries an exponent plus s and p coefficients; other shells keep 0 as their
      // second coefficient.
      size_t need = l == -1 ? 3 : 2;
      if (v.size() < need || !getnum(v[0], a) || !getnum(v[1], c) || (l == -1 && !getnum(v[2], d)))
        baddat(path, nline, "exponent and coefficient expected");
      if (a <= 0.0) baddat(path, nline, "exponent not positive");
      // Exponents scale by the square of the factor: with scale 1.2, exponent 0.5 becomes 0.72.
      sh.alpha.push_back(a * scale * scale);
      sh.c1.push_back(c);
      sh.c2.push_back(d);
    }
    g.elem[z].push_back(std::move(sh));
  }
  // head stays false only when the file has no line with fields.
  if (!head) mrverr("Basis set file " + path + " is empty.");
  return g;
}

// Coefficients of a normalised contraction: the file's coefficients refer to
// normalised primitives; they are scaled so that the contracted function is
// normalised too.
std::vector<double> normcc(int l, const std::vector<double>& a, const std::vector<double>& c) {
  // s is the self-overlap of the contraction. Two normalised primitives of momentum l overlap by
  // (2√(ab)/(a+b))^(l+1.5), which is 1 when a = b. For example, a single primitive with c = 0.5
  // gives s = 0.25 and a final coefficient of 1. When s <= 0 the coefficients stay as they are.
  double s = 0.0;
  for (size_t p = 0; p < a.size(); ++p)
    for (size_t q = 0; q < a.size(); ++q)
      s += c[p] * c[q] * std::pow(2.0 * std::sqrt(a[p] * a[q]) / (a[p] + a[q]), l + 1.5);
  std::vector<double> out(c);
  if (s > 0.0)
    for (double& x : out) x /= std::sqrt(s);
  return out;
}

// Blanks and case are dropped, so "6-31g(d)" and "6-31G (d)" both find 6-31G*.
std::string upname(std::string_view name) {
  std::string u;
  for (char c : name)
    if (!std::isspace(static_cast<unsigned char>(c)))
      u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

// Double factorial n·(n-2)·…; it is 1 for n <= 1, so dfact(-1) = 1 for s shells. For example,
// dfact(5) = 15.
double dfact(int n) {
  double f = 1.0;
  for (int k = n; k > 1; k -= 2) f *= k;
  return f;
}

// A flag of 0 makes the shell pure: IPurD governs d shells, IPurF governs f and higher, and s and
// p shells (and sp) are never pure.
bool shlpur(int Type, int IPurD, int IPurF) { return (Type == 2 && IPurD == 0) || (Type >= 3 && IPurF == 0); }

// A d shell gives 5 pure or 6 Cartesian functions; an f shell gives 7 or 10.
int shlfun(int Type, int IPurD, int IPurF) {
  return shlpur(Type, IPurD, IPurF) ? 2 * Type + 1 : (Type + 1) * (Type + 2) / 2;
}

void nogshl(std::string_view Step) {
  // Type 4 is g; MaxTyp is the highest shell type basisset loaded.
  if (B.MaxTyp < 4) return;
  int iat = 0;
  // The message names the atom of the first g shell; JAn is 1-based into Mol.IAn.
  for (int s = 1; s <= B.NShell && iat == 0; ++s)
    if (B.ShellT(s) >= 4) iat = B.JAn(s);
  const int z = iat >= 1 ? Mol.IAn[iat - 1] : 0;
  mrverr(std::string(Step) + " cannot take g functions, and the basis has shells of type g (on " +
         (z >= 1 ? std::string(elsym(z)) + ", atom " : std::string("atom ")) + std::to_string(iat) +
         "): run it in a basis set without g functions.");
}

// The count with every shell Cartesian (both flags 1), whatever the basis's own flags.
int getnb6() {
  int n = 0;
  for (int s = 1; s <= B.NShell; ++s) n += shlfun(B.ShellT(s), 1, 1);
  return n;
}

int nbasb(int IPurD, int IPurF) {
  int n = 0;
  for (int s = 1; s <= B.NShell; ++s) n += shlfun(B.ShellT(s), IPurD, IPurF);
  return n;
}

// Matches the set's name first, then each alias; null alias entries are skipped.
const BasSet* bassetn(std::string_view Name) {
  std::string u = upname(Name);
  for (const auto& s : BasSets) {
    if (u == upname(s.name)) return &s;
    for (const char* a : s.alias)
      if (a && u == upname(a)) return &s;
  }
  return nullptr;
}

std::string gbsfil(std::string_view Name) {
  const BasSet* s = bassetn(Name);
  return s ? s->file : std::string();
}

std::string gbsdir() {
  // MORVA_BASDIR wins when it is set and not empty. Trailing slashes are dropped, but "/" alone
  // stays.
  if (const char* e = std::getenv("MORVA_BASDIR"); e && *e) {
    std::string d = e;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
  }
  char buf[4096];
  // Otherwise the directory is data/basis two levels above the executable's directory. When
  // /proc/self/exe cannot be read, it is taken relative to the working directory.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "data/basis";
  std::string exe(buf, static_cast<size_t>(n));
  std::string dir = exe.substr(0, exe.rfind('/'));
  return dir + "/../../data/basis";
}

// An element counts only when all its shells are within MaxL and, for a set with EcpFrom, it lies
// below EcpFrom or has a core potential. The file is read anew on each call.
GbsSum gbssum(const BasSet& Set) {
  const GbsFile g = rdgbs(gbsdir() + "/" + Set.file);
  GbsSum r;
  r.pure = g.pure;
  for (const auto& [z, shells] : g.elem)
    if (std::all_of(shells.begin(), shells.end(), [](const GShell& s) { return s.type <= MaxL; }) &&
        (Set.EcpFrom == 0 || z < Set.EcpFrom || g.ecp.count(z)))
      r.elem.push_back(z);
  return r;
}

std::string mp2red(int NBasis, int NBsUse) {
  // The removed count is NBasis - NBsUse.
  return "MP2 cannot use this basis: the check of linear dependence removed " + std::to_string(NBasis - NBsUse) +
         " of its " + std::to_string(NBasis) +
         " functions, and the transformation of the integrals works over the whole basis.  A basis set with fewer "
         "diffuse functions, or a lower threshold of the check (IOp(302/59=N)), keeps it whole.";
}

std::string basnames() {
  std::string t;
  for (const BasSet& s : BasSets) t += std::string(t.empty() ? "" : ", ") + s.name;
  return t;
}

// Reads every set's file through gbssum, so any file that cannot be opened ends the job here too.
std::string baswith(int Z) {
  std::string t;
  for (const BasSet& s : BasSets) {
    const std::vector<int> e = gbssum(s).elem;
    if (std::find(e.begin(), e.end(), Z) != e.end()) t += std::string(t.empty() ? "" : ", ") + s.name;
  }
  return t;
}

void basisset(std::string_view Name, int IOvrD, int IOvrF, int& IPurD, int& IPurF, int& NBasis,
              std::vector<AtmEcp>* Ecp) {
  const BasSet* set = bassetn(Name);
  if (!set) mrverr("Basis set " + std::string(Name) + " is not known; the sets available are " + basnames() + ".");
  std::string path = gbsdir() + "/" + set->file;
  GbsFile g = rdgbs(path);
  // An override >= 0 sets the flag directly (nonzero becomes 1). A negative one follows the file:
  // spherical gives 0 (pure), cartesian gives 1.
  IPurD = IOvrD >= 0 ? (IOvrD ? 1 : 0) : (g.pure ? 0 : 1);
  IPurF = IOvrF >= 0 ? (IOvrF ? 1 : 0) : (g.pure ? 0 : 1);

  // Clears whatever an earlier basis left in B before loading.
  std::memset(&B, 0, sizeof B);
  // Running counts of shells, primitives, and functions in the chosen form and all-Cartesian; they
  // end as B.NShell and NBasis.
  int ns = 0, np = 0, nf = 0, nf6 = 0, maxtyp = 0;
  auto addshl = [&](int iat, int l, const std::vector<double>& a, const std::vector<double>& c) {
    if (l > MaxL)
      mrverr("Basis set " + std::string(Name) + " has shells of type h or higher for " +
             std::string(elsym(Mol.IAn[iat - 1])) + "; the suite handles s, p, d, f and g functions only.");
    int n = static_cast<int>(a.size());
    // Checked before any write, so B's arrays of MaxShl shells and MaxPrm primitives hold
    // everything loaded.
    if (ns + 1 > MaxShl || np + n > MaxPrm)
      mrverr("The basis is too large: more than " + std::to_string(MaxShl) + " shells or " + std::to_string(MaxPrm) +
             " primitives.");
    ++ns;
    std::vector<double> cc = normcc(l, a, c);
    B.JAn(ns) = iat;
    // ShellA is the shell's 1-based first primitive; ShellC is the same start offset by MaxPrm.
    B.ShellA(ns) = np + 1;
    B.ShellN(ns) = n;
    B.ShellT(ns) = l;
    B.ShlSub(ns) = 0;
    B.ShellC(ns) = MaxPrm + np + 1;
    B.ShellX(ns) = Mol.C[iat - 1][0];
    B.ShellY(ns) = Mol.C[iat - 1][1];
    B.ShellZ(ns) = Mol.C[iat - 1][2];
    // AOS(ns) is the shell's first function in the chosen form, and AOS(MaxShl + ns) its first
    // with all shells Cartesian. For example, after an s shell and a pure d shell, the next shell
    // starts at 7 and at 8.
    B.AOS(ns) = nf + 1;
    B.AOS(MaxShl + ns) = nf6 + 1;
    const double pi = std::acos(-1.0);
    for (int p = 0; p < n; ++p) {
      ++np;
      B.EXX(np) = a[p];
      B.CC(np) = cc[p];
      // CN folds in the primitive's normalisation (2a/π)^(3/4)·(4a)^(l/2)/√((2l-1)!!), the factor
      // of an x^l component. For s shells this reduces to (2a/π)^(3/4).
      B.CN(np) = cc[p] * std::pow(2.0 * a[p] / pi, 0.75) * std::pow(4.0 * a[p], 0.5 * l) / std::sqrt(dfact(2 * l - 1));
    }
    nf += shlfun(l, IPurD, IPurF);
    nf6 += shlfun(l, 1, 1);
    maxtyp = std::max(maxtyp, l);
  };
  // The list holds only this call's potentials.
  if (Ecp) Ecp->clear();
  for (int iat = 1; iat <= Mol.NAtoms; ++iat) {
    if (Mol.IAtTyp[iat - 1] == PtChg) continue;  // a point charge of a layered model's system
    int z = Mol.IAn[iat - 1];
    auto it = g.elem.find(z);
    const std::string el =
        z >= 1 && !elsym(z).empty() ? "element " + std::string(elsym(z)) : "atomic number " + std::to_string(z);
    // An element the file gives no shells ends the job and names the sets that do have it, which
    // reads every set's file.
    if (it == g.elem.end() || it->second.empty()) {
      // The sets that have the element: what to name instead.
      const std::string sym = z >= 1 && !elsym(z).empty() ? std::string(elsym(z)) : "it";
      const std::string with = baswith(z);
      mrverr("Basis set " + std::string(Name) + " has no functions for " + el + " (atom " + std::to_string(iat) +
             "); " +
             (with.empty() ? "no basis set of this build has " + sym
                           : "the sets of this build that have " + sym + " are " + with) +
             ".");
    }
    // The functions of a heavy atom in a set made for core potentials
    // assume its core potential: without it the atom would hold every
    // electron in functions made for the valence alone.
    auto ie = g.ecp.find(z);
    // An element at or past EcpFrom must have a core potential in the file.
    if (ie == g.ecp.end() && set->EcpFrom > 0 && z >= set->EcpFrom)
      mrverr("Basis set " + std::string(Name) + " has no core potential for " + el + " (atom " + std::to_string(iat) +
             "), and its functions from " + std::string(elsym(set->EcpFrom)) + " on are made for one.");
    // A core potential requires a caller that passes Ecp. Each one is copied with Atom set to the
    // 1-based atom number.
    if (ie != g.ecp.end()) {
      if (!Ecp)
        mrverr("Basis set " + std::string(Name) + " gives " + el + " (atom " + std::to_string(iat) +
               ") a core potential, which this step does not take.");
      AtmEcp u = ie->second;
      u.Atom = iat;
      Ecp->push_back(std::move(u));
    }
    for (const GShell& sh : it->second) {
      // An sp shell loads as an s shell and then a p shell on the same exponents, with c1 and c2
      // respectively.
      if (sh.type == -1) {
        addshl(iat, 0, sh.alpha, sh.c1);
        addshl(iat, 1, sh.alpha, sh.c2);
      } else {
        addshl(iat, sh.type, sh.alpha, sh.c1);
      }
    }
  }
  B.NShell = ns;
  B.MaxTyp = maxtyp;
  // NBasis counts functions in the form the pure/Cartesian flags chose.
  NBasis = nf;
}

}  // namespace mrv
