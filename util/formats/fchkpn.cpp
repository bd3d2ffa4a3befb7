#include "util/formats/fchkpn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/formats/sequnit.h"
#include "util/molecule/molchk.h"
#include "util/print/fmtnum.h"
#include "util/print/strout.h"
#include "util/scf/densto.h"
#include "util/scf/orbsiz.h"

namespace mrv {

namespace {

constexpr wlen TitleWord = 20000;  // word offset of the title in IRwLbl
constexpr int TitleLen = 400;
constexpr int TitleOut = 72;  // longest title line written
constexpr wlen HeadLen = 9;   // words of record IRwFHd: 72 characters

struct Out {
  int unit;
  // Writes TEXT, lines ended by '\n', one line at a time.
  void text(const std::string& t) const {
    std::size_t p = 0;
    while (p < t.size()) {
      std::size_t e = t.find('\n', p);
      if (e == std::string::npos) e = t.size();
      wrline(unit, std::string_view(t).substr(p, e - p));
      p = e + 1;
    }
  }
  // Section names stand left-justified in their 40 columns.
  static std::string name40(const char* name) {
    std::string s = name;
    s.resize(40, ' ');
    return s;
  }
  void ival(const char* name, long long v) const { text(fmt("(A40,3X,A1,5X,I12)", {name40(name), "I", v})); }
  void rval(const char* name, double v) const { text(fmt("(A40,3X,A1,5X,1PE22.15)", {name40(name), "R", v})); }
  void head(const char* name, const char* kind, long long n) const {
    text(fmt("(A40,3X,A1,3X,'N=',I12)", {name40(name), kind, n}));
  }
  void ints(const char* name, const std::vector<long long>& v) const {
    head(name, "I", static_cast<long long>(v.size()));
    text(fmt("(6I12)", fmtlist(v.data(), static_cast<long>(v.size()))));
  }
  void reals(const char* name, const std::vector<real8>& v) const {
    head(name, "R", static_cast<long long>(v.size()));
    text(fmt("(1P5E16.8)", fmtlist(v.data(), static_cast<long>(v.size()))));
  }
};

// The values of a real section, five to a line, as they come.
class Lines {
 public:
  explicit Lines(const Out& o) : out_(o) {}
  void push(real8 v) {
    buf_[n_++] = v;
    if (n_ == 5) flush();
  }
  void flush() {
    if (n_ > 0) out_.text(fmt("(1P5E16.8)", fmtlist(buf_, n_)));
    n_ = 0;
  }

 private:
  const Out& out_;
  real8 buf_[5];
  int n_ = 0;
};

// The basis set as the formatted file describes it: contracted shells with
// the format's type codes (0 s, 1 p, -1 sp, 2/-2 Cartesian/pure d, 3/-3 f,
// 4/-4 g), an s shell and the p shell after it on the same atom with the
// same exponents written as one sp shell, and the order of the basis
// functions in the file (perm[k]: the suite's function, from 0, that is
// the file's function k).
struct FBasis {
  std::vector<long long> type, nprim, atom;
  std::vector<real8> exps, coef, pcoef, cent;
  bool sp = false;
  int purd = 0, purf = 0;  // the file's flags: 0 pure, 1 Cartesian
  int maxl = 0, maxprm = 0;
  std::vector<long> perm;
};

int ncart(int l) { return (l + 1) * (l + 2) / 2; }

class Converter {
 public:
  Converter(int iout, int iunit, int ifunit, real8* x, wlen lx, std::vector<std::string>* remarks)
      : iout_(iout), iunit_(iunit), out_{ifunit}, x_(x), remarks_(remarks) {
    // Chunks of whole lines of five reals; two halves for comparisons.
    half_ = (lx / 2 / 5) * 5;
    if (half_ < 5) mrverr("fchkpn: too little working memory.");
  }

  wlen len(int rec) const { return itqry(filnum(rec, iunit_)); }

  // N words of REC from word POS into BUF.
  void get(int rec, wlen pos, wlen n, void* buf) const { fileio(2, -filnum(rec, iunit_), n, buf, pos); }

  // A record that is there must hold at least NEED words.
  bool present(int rec, wlen need, const char* what) const {
    wlen l = len(rec);
    if (l <= 0) return false;
    if (l < need)
      mrverr("Checkpoint record " + std::to_string(rec) + " (" + what + ") holds " + std::to_string(l) +
             " words; the molecule needs " + std::to_string(need) + ".");
    return true;
  }

  // N words of REC from word POS, read a chunk of at most half the working
  // memory at a time: Fn(chunk, its length, its first word's place from POS).
  template <class Fn>
  void scan(int rec, wlen pos, wlen n, Fn&& fn) const {
    for (wlen i = 0; i < n; i += half_) {
      wlen m = std::min(half_, n - i);
      get(rec, pos + i, m, x_);
      fn(static_cast<const real8*>(x_), m, i);
    }
  }

  // Every one of N words of REC from word POS is a finite number: a value
  // that is none (a flipped bit of an exponent) is damage, not a result.
  void finite(int rec, wlen pos, wlen n, const char* what) const {
    scan(rec, pos, n, [&](const real8* x, wlen m, wlen i) {
      for (wlen k = 0; k < m; ++k)
        if (!std::isfinite(x[k]))
          mrverr("Checkpoint record " + std::to_string(rec) + " (" + what + ") is damaged: its word " +
                 std::to_string(pos + i + k + 1) + " is no number.");
    });
  }

  // True when words POS1.. of REC1 and POS2.. of REC2 agree over N words.
  bool same(int rec1, wlen pos1, int rec2, wlen pos2, wlen n) const {
    for (wlen i = 0; i < n; i += half_) {
      wlen m = std::min(half_, n - i);
      get(rec1, pos1 + i, m, x_);
      get(rec2, pos2 + i, m, x_ + half_);
      if (std::memcmp(x_, x_ + half_, m * sizeof(real8)) != 0) return false;
    }
    return true;
  }

  // A real section of N values taken from word POS of REC.
  void reals(const char* name, int rec, wlen pos, wlen n) const {
    out_.head(name, "R", n);
    scan(rec, pos, n, [&](const real8* x, wlen m, wlen) { out_.text(fmt("(1P5E16.8)", fmtlist(x, m))); });
  }

  void remark(const std::string& s) const {
    if (remarks_ != nullptr)
      remarks_->push_back(" " + s);
    else if (iout_ == 6)
      std::printf(" %s\n", s.c_str());
    else
      wrline(iout_, " " + s);
  }

  bool scfmol(long nb, long nm) const;
  enum class BasUse { None, Other, Ok };
  BasUse basis(long nb, FBasis& fb) const;
  void writebasis(const FBasis& fb) const;
  void orbitals(const char* name, int rec, long nb, long nm, const std::vector<long>& perm) const;
  void triangle(const char* name, int rec, long nb, const std::vector<long>& perm) const;
  void triangle(const char* name, long nb, const std::vector<long>& perm,
                const std::function<void(wlen, wlen, real8*)>& rows) const;
  // True when the checkpoint holds an MP2 density (of the molecule's
  // length; another ends the program).
  bool mp2len(long nb) const;
  void mp2den(long nb, const std::vector<long>& perm) const;
  std::string header() const;
  void run();

 private:
  int iout_, iunit_;
  Out out_;
  real8* x_;
  std::vector<std::string>* remarks_;
  wlen half_;
};

// True when the SCF records belong to the molecule of 997 (NB basis
// functions, NM in use), or when there are no orbitals.  The SCF stores
// /Mol/ with its basis counts beside its records, but link 101 of every
// later job with the same checkpoint file stores the molecule again at once
// (NBasis 0 until the basis step, or another molecule) and leaves the
// earlier job's SCF records in place.  So the size of the orbitals is taken
// from their records, as a guess read from the checkpoint file takes it, and
// orbitals of another size than the molecule's are left out with a remark
// rather than written over its counts.  Records that do not fit together
// (a damaged file) end the program.
bool Converter::scfmol(long nb, long nm) const {
  bool any = false;
  for (int rec : {IRwEig, IRwCA, IRwCB, IRwPA, IRwPT, IRwPS}) any = any || len(rec) > 0;
  if (!any) return true;
  int4 n = 0, m = 0;
  if (!orbsiz(len(IRwPT) > 0 ? len(IRwPT) : len(IRwPA), len(IRwCA), len(IRwEig), n, m)) {
    if (nb > 0 && nm > 0) {  // name a record too short for the molecule
      present(IRwEig, 2 * nm, "orbital energies");
      present(IRwCA, nb * nm, "alpha orbitals");
      present(IRwPT, nb * (nb + 1) / 2, "total density");
    }
    mrverr("The SCF records of the checkpoint file (orbital energies " + std::to_string(IRwEig) + ", orbitals " +
           std::to_string(IRwCA) + ", density " + std::to_string(IRwPT) + " or " + std::to_string(IRwPA) +
           ") do not fit together.");
  }
  if (n == nb && m == nm) return true;
  remark("The SCF results of the checkpoint file (orbitals over " + std::to_string(n) + " basis functions, " +
         std::to_string(m) + " in use) do not belong to its molecule (" + std::to_string(nb) + " basis functions, " +
         std::to_string(nm) + " in use): they are left out.");
  return false;
}

// The basis set of the checkpoint (506, the SCF's /B/) in the file's
// terms.  None when there is no record or a basis without Gaussian shells
// (the NDO methods); Other, with a remark, for the basis of another
// molecule (another number of functions than NB, or shells away from the
// atoms of 997: the molecule stored again since the SCF).  A record whose
// shells do not hang together ends the program.
Converter::BasUse Converter::basis(long nb, FBasis& fb) const {
  if (len(IRwB) <= 0) return BasUse::None;
  if (len(IRwB) != BWords)
    mrverr("The basis set of the checkpoint file (file " + std::to_string(IRwB) + ") holds " +
           std::to_string(len(IRwB)) + " words, not " + std::to_string(BWords) + ".");
  auto b = std::make_unique<BRec>();
  get(IRwB, 0, BWords, b.get());
  const long ns = b->NShell;
  if (ns == 0) return BasUse::None;
  const std::string damaged = "The basis set of the checkpoint file (file " + std::to_string(IRwB) + ") is damaged";
  if (ns < 0 || ns > MaxShl) mrverr(damaged + ": " + std::to_string(ns) + " shells.");
  // Functions of each shell from the first function of the next; 2L+1 of
  // a type L (d and up) are pure functions, (L+1)(L+2)/2 Cartesian ones.
  std::vector<int> nf(ns + 1);
  int pure[5] = {-1, -1, -1, -1, -1};
  for (long s = 1; s <= ns; ++s) {
    const int l = b->ShellT(s), a = b->ShellA(s), n = b->ShellN(s), at = b->JAn(s);
    // The primitives of the shells follow one another from the first, each
    // with a positive exponent and a coefficient (a count or a start that
    // does not add up would read another shell's numbers or none).
    const int from = s == 1 ? 1 : b->ShellA(s - 1) + b->ShellN(s - 1);
    if (l < 0 || l > 4 || n < 1 || a != from || a > MaxPrm - n + 1 || at < 1 || at > Mol.NAtoms || b->AOS(s) < 1)
      mrverr(damaged + " at shell " + std::to_string(s) + ".");
    for (int p = a; p < a + n; ++p)
      if (!(b->EXX(p) > 0 && std::isfinite(b->EXX(p)) && std::isfinite(b->CC(p))))
        mrverr(damaged + " at shell " + std::to_string(s) + ", primitive " + std::to_string(p - a + 1) + ".");
    const long next = s < ns ? b->AOS(s + 1) : nb + 1;
    nf[s] = static_cast<int>(std::clamp<long>(next - b->AOS(s), -1, 99));
    if (s == 1 && b->AOS(1) != 1) mrverr(damaged + " at shell 1.");
    if (nf[s] != ncart(l) && nf[s] != 2 * l + 1) {
      if (s < ns) mrverr(damaged + " at shell " + std::to_string(s) + ".");
      remark("The basis set of the checkpoint file does not belong to its molecule (" + std::to_string(nb) +
             " basis functions): it is left out, and so are the SCF results.");
      return BasUse::Other;
    }
    if (l >= 2) {
      const int p = nf[s] == 2 * l + 1 ? 1 : 0;
      if (pure[l] >= 0 && pure[l] != p) mrverr(damaged + ": pure and Cartesian shells of one type.");
      pure[l] = p;
    }
  }
  // The shells must stand on the atoms that the file gives.
  for (long s = 1; s <= ns; ++s) {
    const int at = b->JAn(s);
    const real8 d = std::abs(b->ShellX(s) - Mol.C[at - 1][0]) + std::abs(b->ShellY(s) - Mol.C[at - 1][1]) +
                    std::abs(b->ShellZ(s) - Mol.C[at - 1][2]);
    if (!(d <= 1.0e-6)) {
      remark("The basis set of the checkpoint file has shell " + std::to_string(s) + " away from atom " +
             std::to_string(at) + " of its molecule: it belongs to another structure and is left out, and so "
             "are the SCF results.");
      return BasUse::Other;
    }
  }
  // g shells follow the choice of f shells.  Without d shells the d flag
  // is the f shells', without f and g shells the f flag is d's; pure when
  // there are none.
  fb.purd = pure[2] >= 0 ? 1 - pure[2] : pure[3] >= 0 ? 1 - pure[3] : 0;
  fb.purf = pure[3] >= 0 ? 1 - pure[3] : pure[4] >= 0 ? 1 - pure[4] : fb.purd;

  fb.perm.resize(nb);
  for (long k = 0; k < nb; ++k) fb.perm[k] = k;
  for (long s = 1; s <= ns; ++s) {
    const int l = b->ShellT(s), a = b->ShellA(s), n = b->ShellN(s);
    // Cartesian g functions stand in the file in the reverse of the
    // suite's order (zzzz, yzzz, yyzz, ..., xxxx); the others in the same.
    if (l == 4 && nf[s] == 15)
      for (int k = 0; k < 15; ++k) fb.perm[b->AOS(s) - 1 + k] = b->AOS(s) - 1 + 14 - k;
    fb.maxl = std::max(fb.maxl, l);
    fb.maxprm = std::max(fb.maxprm, n);
    // An s shell and the p shell after it with the same exponents: one sp
    // shell of the file (its coefficients of p in the second array).
    if (l == 1 && s > 1 && !fb.type.empty() && fb.type.back() == 0 && b->ShellT(s - 1) == 0 &&
        b->JAn(s - 1) == b->JAn(s) && b->ShellN(s - 1) == n &&
        std::equal(&b->EXX(a), &b->EXX(a) + n, &b->EXX(b->ShellA(s - 1)))) {
      fb.type.back() = -1;
      fb.sp = true;
      std::copy(&b->CC(a), &b->CC(a) + n, fb.pcoef.end() - n);
      continue;
    }
    fb.type.push_back(l >= 2 && nf[s] == 2 * l + 1 ? -l : l);
    fb.nprim.push_back(n);
    fb.atom.push_back(b->JAn(s));
    fb.exps.insert(fb.exps.end(), &b->EXX(a), &b->EXX(a) + n);
    fb.coef.insert(fb.coef.end(), &b->CC(a), &b->CC(a) + n);
    fb.pcoef.insert(fb.pcoef.end(), n, 0.0);
    fb.cent.insert(fb.cent.end(), {b->ShellX(s), b->ShellY(s), b->ShellZ(s)});
  }
  return BasUse::Ok;
}

void Converter::writebasis(const FBasis& fb) const {
  out_.ival("Number of contracted shells", static_cast<long long>(fb.type.size()));
  out_.ival("Number of primitive shells", static_cast<long long>(fb.exps.size()));
  out_.ival("Pure/Cartesian d shells", fb.purd);
  out_.ival("Pure/Cartesian f shells", fb.purf);
  out_.ival("Highest angular momentum", fb.maxl);
  out_.ival("Largest degree of contraction", fb.maxprm);
  out_.ints("Shell types", fb.type);
  out_.ints("Number of primitives per shell", fb.nprim);
  out_.ints("Shell to atom map", fb.atom);
  out_.reals("Primitive exponents", fb.exps);
  out_.reals("Contraction coefficients", fb.coef);
  if (fb.sp) out_.reals("P(S=P) Contraction coefficients", fb.pcoef);
  out_.reals("Coordinates of each shell", fb.cent);
}

// NM orbitals of NB functions from REC, each in the file's order of the
// functions.
void Converter::orbitals(const char* name, int rec, long nb, long nm, const std::vector<long>& perm) const {
  if (nb > half_) mrverr("fchkpn: too little working memory for orbitals of " + std::to_string(nb) + " functions.");
  out_.head(name, "R", static_cast<long long>(nb) * nm);
  Lines l(out_);
  for (long j = 0; j < nm; ++j) {
    get(rec, j * nb, nb, x_);
    for (long k = 0; k < nb; ++k) l.push(x_[perm[k]]);
  }
  l.flush();
}

// A symmetric matrix of NB functions, stored in REC as its lower triangle
// by rows, written in the file's order of the functions.  The order
// changes only within a shell, so the rows of one shell (at most 15) are
// read at a time.
void Converter::triangle(const char* name, int rec, long nb, const std::vector<long>& perm) const {
  triangle(name, nb, perm, [&](wlen off, wlen n, real8* to) { get(rec, off, n, to); });
}

// The same, the N words of the triangle from word OFF put at TO by ROWS.
void Converter::triangle(const char* name, long nb, const std::vector<long>& perm,
                         const std::function<void(wlen, wlen, real8*)>& rows) const {
  if (15 * nb > half_) mrverr("fchkpn: too little working memory for a matrix of " + std::to_string(nb) + " functions.");
  out_.head(name, "R", static_cast<long long>(nb) * (nb + 1) / 2);
  Lines l(out_);
  for (long lo = 0; lo < nb;) {
    // Rows lo..hi: the functions that perm moves among themselves.
    long hi = lo;
    for (long k = lo; k <= hi; ++k) hi = std::max(hi, perm[k]);
    const long off = lo * (lo + 1) / 2;
    rows(off, (hi + 1) * (hi + 2) / 2 - off, x_);
    for (long i = lo; i <= hi; ++i)
      for (long j = 0; j <= i; ++j) {
        const long a = std::max(perm[i], perm[j]), c = std::min(perm[i], perm[j]);
        l.push(x_[a * (a + 1) / 2 + c - off]);
      }
    lo = hi + 1;
  }
  l.flush();
}

// The MP2 density of link 901 (density 8 of the directory 603) as the
// total density, alpha and beta added for two sets of orbitals.
bool Converter::mp2len(long nb) const {
  const wlen ntt = wlen(nb) * (nb + 1) / 2, l = denlen(filnum(IRwGDn, iunit_), 8);
  if (l < 0) return false;
  if (l != ntt && l != 2 * ntt)
    mrverr("Checkpoint record " + std::to_string(IRwGDn) + " (the MP2 density) holds a density of " +
           std::to_string(l) + " words; the molecule needs " + std::to_string(ntt) + ", or " +
           std::to_string(2 * ntt) + " for two sets of orbitals.");
  return true;
}

void Converter::mp2den(long nb, const std::vector<long>& perm) const {
  const int rec = filnum(IRwGDn, iunit_);
  const wlen ntt = wlen(nb) * (nb + 1) / 2, l = denlen(rec, 8);
  std::vector<real8> p(l);
  denget(rec, 8, l, p.data());
  if (l == 2 * ntt)
    for (wlen k = 0; k < ntt; ++k) p[k] += p[ntt + k];
  triangle("Total MP2 Density", nb, perm,
           [&](wlen off, wlen n, real8* to) { std::copy(p.begin() + off, p.begin() + off + n, to); });
}

// Line 2: the job type, the method and the basis set (A10, A30, A30) that
// the SCF stored beside its results; blank without them.
std::string Converter::header() const {
  std::string h(HeadLen * 8, ' ');
  if (len(IRwFHd) == HeadLen) {
    get(IRwFHd, 0, HeadLen, h.data());
    for (char& c : h)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = ' ';
  }
  return h.substr(0, 70);
}

void Converter::run() {
  if (len(IRwMol) <= 0) mrverr("The checkpoint file holds no molecule (internal file " + std::to_string(IRwMol) + ").");
  present(IRwMol, MolWords, "/Mol/");
  get(IRwMol, 0, MolWords, &Mol);
  // The checks of link 101 that reads the molecule back (Geom=CheckPoint).
  molchk(Mol, IRwMol);
  const long nat = Mol.NAtoms;
  const long n3 = 3 * nat;

  const long nb = Mol.NBasis;
  const long nm = Mol.NBsUse > 0 ? Mol.NBsUse : nb;

  // The SCF results, with the basis set they are over, when they belong to
  // the molecule; the order of the functions in the file.
  bool scf = scfmol(nb, nm);
  FBasis fb;
  const BasUse bas = scf && nb > 0 ? basis(nb, fb) : BasUse::None;
  if (bas == BasUse::Other) scf = false;
  if (bas != BasUse::Ok) {
    fb.perm.resize(std::max(nb, 0L));
    for (long k = 0; k < nb; ++k) fb.perm[k] = k;
  }

  // The energy record.  Word 46 marks an SCF that did not converge (its
  // last cycle's energy and orbitals, which the checkpoint file keeps so
  // that a later job may start from them): a formatted file of them would
  // pass for a result with every program that reads it, so none is written.
  real8 e[47] = {};
  const bool ens = scf && present(IRwEn, 47, "energies");
  if (ens) get(IRwEn, 0, 47, e);
  // The SCF's method on line 2 (blank without the record).
  std::string method = header().substr(10, 30);
  method.erase(method.find_last_not_of(' ') + 1);
  if (ens && e[45] != 0) {
    char en[40];
    std::snprintf(en, sizeof en, "%.9f", e[31]);
    mrverr("The SCF of the checkpoint file did not converge (" + (method.empty() ? std::string("SCF") : method) +
           ", the last cycle's energy " + en +
           "): its energy and orbitals are no result, and no formatted file is written.  A job that starts from "
           "them (Guess=Read) and converges leaves a checkpoint file to format.");
  }
  // Every record written is checked against the molecule's counts before
  // the first line, so that a refusal never follows the announcement.
  const bool hastitle = present(IRwLbl, TitleWord + TitleLen / 8, "title");
  const bool orbs = scf && nb > 0 && nm > 0;
  const wlen nbm = wlen(nb) * nm, ntt = wlen(nb) * (nb + 1) / 2;
  const bool orbe = orbs && present(IRwEig, 2 * nm, "orbital energies");
  const bool ca = orbs && present(IRwCA, nbm, "alpha orbitals"), cb = orbs && present(IRwCB, nbm, "beta orbitals");
  const bool pt = orbs && present(IRwPT, ntt, "total density"), ps = orbs && present(IRwPS, ntt, "spin density");
  const bool mp2 = orbs && e[32] != 0 && mp2len(nb);
  const bool frc = present(IRwFrc, n3, "Cartesian gradient");
  const bool fc = present(IRwFC, n3 * (n3 + 1) / 2, "Cartesian force constants");
  if (!ens && scf) remark("The checkpoint file holds no SCF results.");
  if (ens && !std::all_of(e, e + 47, [](real8 v) { return std::isfinite(v); }))
    mrverr("Checkpoint record " + std::to_string(IRwEn) + " (energies) is damaged: a value in it is no number.");
  if (orbe) finite(IRwEig, 0, 2 * nm, "orbital energies");
  if (ca) finite(IRwCA, 0, nbm, "alpha orbitals");
  if (cb) finite(IRwCB, 0, nbm, "beta orbitals");
  if (pt) finite(IRwPT, 0, ntt, "total density");
  if (ps) finite(IRwPS, 0, ntt, "spin density");
  if (frc) finite(IRwFrc, 0, n3, "Cartesian gradient");
  if (fc) finite(IRwFC, 0, n3 * (n3 + 1) / 2, "Cartesian force constants");
  // A restricted SCF (its method RHF, ROHF, RB3LYP, ...) keeps beta
  // orbitals and energies equal to the alpha ones, written once: beta ones
  // that differ are damage on one side or the other, not an open shell.
  const bool open = (orbe && !same(IRwEig, 0, IRwEig, nm, nm)) || (ca && cb && !same(IRwCA, 0, IRwCB, 0, nbm));
  if (open && method.starts_with('R'))
    mrverr("Checkpoint records " + std::to_string(IRwEig) + " and " + std::to_string(IRwCB) +
           " (orbital energies and beta orbitals) are damaged: the restricted SCF's beta orbitals differ from its "
           "alpha ones.");
  // Every refusal has been made: the file is written from here on.

  // Title and the line of job type, method and basis.
  std::string title;
  if (hastitle) {
    title.resize(TitleLen);
    get(IRwLbl, TitleWord, TitleLen / 8, title.data());
    title.resize(std::min(linend(title), TitleOut));
    for (char& c : title)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  out_.text(title + "\n");
  out_.text(scf ? header() : std::string(70, ' '));

  out_.ival("Number of atoms", nat);
  out_.ival("Charge", Mol.ICharg);
  out_.ival("Multiplicity", Mol.Multip);
  out_.ival("Number of electrons", Mol.NE);
  out_.ival("Number of alpha electrons", Mol.NAE);
  out_.ival("Number of beta electrons", Mol.NBE);
  if (nb > 0) out_.ival("Number of basis functions", nb);
  if (Mol.NBsUse > 0) out_.ival("Number of independent functions", Mol.NBsUse);
  out_.head("Atomic numbers", "I", nat);
  out_.text(fmt("(6I12)", fmtlist(Mol.IAn, nat)));
  out_.head("Nuclear charges", "R", nat);
  out_.text(fmt("(1P5E16.8)", fmtlist(Mol.AtmChg, nat)));
  out_.head("Current cartesian coordinates", "R", n3);
  out_.text(fmt("(1P5E16.8)", fmtlist(&Mol.C[0][0], n3)));
  if (bas == BasUse::Ok) writebasis(fb);

  // SCF results: energies, orbitals and densities.  Word 43 is the job's
  // final energy (the SCF's, or that of the link that ran last on these
  // orbitals: MP2, an excited state, a layered model's combination).  An
  // excited state's energy stands in word 25 as well, with word 42 (the
  // SCF sets it to 0) at 1 and word 47 (1 after MP2) at 0.
  if (ens) {
    if (e[31] != 0) {
      out_.rval("SCF Energy", e[31]);
      out_.rval("S**2", e[43]);
    }
    if (e[42] != 0) out_.rval("Total Energy", e[42]);
    if (e[24] != 0 && e[41] == 1.0 && e[46] == 0) out_.rval("CIS Energy", e[24]);
  }
  if (orbs) {
    // Restricted wavefunctions carry the same beta orbitals as alpha ones:
    // those are written once.
    if (orbe) reals("Alpha Orbital Energies", IRwEig, 0, nm);
    if (orbe && open) reals("Beta Orbital Energies", IRwEig, nm, nm);
    if (ca) orbitals("Alpha MO coefficients", IRwCA, nb, nm, fb.perm);
    if (cb && open) orbitals("Beta MO coefficients", IRwCB, nb, nm, fb.perm);
    if (pt) triangle("Total SCF Density", IRwPT, nb, fb.perm);
    if (ps) {
      bool zero = true;
      scan(IRwPS, 0, ntt, [&](const real8* x, wlen m, wlen) {
        zero = zero && std::all_of(x, x + m, [](real8 v) { return v == 0; });
      });
      if (!zero) triangle("Spin SCF Density", IRwPS, nb, fb.perm);
    }
    // Link 901 keeps its density beside its energies (word 33, EUMP2),
    // which an SCF run later with the same file sets to 0: a density of
    // other orbitals than these is left out.
    if (mp2) mp2den(nb, fb.perm);
  }

  // Derivatives of the energy with respect to the nuclear coordinates.
  if (frc) reals("Cartesian Gradient", IRwFrc, 0, n3);
  if (fc) reals("Cartesian Force Constants", IRwFC, 0, n3 * (n3 + 1) / 2);
}

}  // namespace

void fchkpn(int IOut, int IUnit, int IFUnit, bool, real8* X, wlen LX, std::vector<std::string>* Remarks) {
  Converter(IOut, IUnit, IFUnit, X, LX, Remarks).run();
}

}  // namespace mrv
