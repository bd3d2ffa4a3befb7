#include "util/formats/fchkpn.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/formats/sequnit.h"
#include "util/print/fmtnum.h"
#include "util/print/strout.h"
#include "util/scf/orbsiz.h"

namespace mrv {

namespace {

constexpr wlen TitleWord = 20000;  // word offset of the title in IRwLbl
constexpr int TitleLen = 400;
constexpr int TitleOut = 72;  // longest title line written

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
};

class Converter {
 public:
  Converter(int iout, int iunit, int ifunit, real8* x, wlen lx) : iout_(iout), iunit_(iunit), out_{ifunit}, x_(x) {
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
    for (wlen i = 0; i < n; i += half_) {
      wlen m = std::min(half_, n - i);
      get(rec, pos + i, m, x_);
      out_.text(fmt("(1P5E16.8)", fmtlist(x_, m)));
    }
  }

  void remark(const std::string& s) const {
    if (iout_ == 6)
      std::printf(" %s\n", s.c_str());
    else
      wrline(iout_, " " + s);
  }

  bool scfmol(long nb, long nm) const;
  void run();

 private:
  int iout_, iunit_;
  Out out_;
  real8* x_;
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

void Converter::run() {
  if (len(IRwMol) <= 0) mrverr("The checkpoint file holds no molecule (internal file " + std::to_string(IRwMol) + ").");
  present(IRwMol, MolWords, "/Mol/");
  get(IRwMol, 0, MolWords, &Mol);
  const long nat = Mol.NAtoms;
  if (nat <= 0 || nat > MaxAtoms) mrverr("The molecule of the checkpoint file has " + std::to_string(nat) + " atoms.");
  const long n3 = 3 * nat;

  // Title and the line of job type, method and basis.
  std::string title;
  if (present(IRwLbl, TitleWord + TitleLen / 8, "title")) {
    title.resize(TitleLen);
    get(IRwLbl, TitleWord, TitleLen / 8, title.data());
    title.resize(std::min(linend(title), TitleOut));
    for (char& c : title)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  out_.text(title + "\n");
  out_.text(fmt("(A10,A30,A30)", {"", "", ""}));

  out_.ival("Number of atoms", nat);
  out_.ival("Charge", Mol.ICharg);
  out_.ival("Multiplicity", Mol.Multip);
  out_.ival("Number of electrons", Mol.NE);
  out_.ival("Number of alpha electrons", Mol.NAE);
  out_.ival("Number of beta electrons", Mol.NBE);
  const long nb = Mol.NBasis;
  const long nm = Mol.NBsUse > 0 ? Mol.NBsUse : nb;
  if (nb > 0) out_.ival("Number of basis functions", nb);
  if (Mol.NBsUse > 0) out_.ival("Number of independent functions", Mol.NBsUse);
  out_.head("Atomic numbers", "I", nat);
  out_.text(fmt("(6I12)", fmtlist(Mol.IAn, nat)));
  out_.head("Nuclear charges", "R", nat);
  out_.text(fmt("(1P5E16.8)", fmtlist(Mol.AtmChg, nat)));
  out_.head("Current cartesian coordinates", "R", n3);
  out_.text(fmt("(1P5E16.8)", fmtlist(&Mol.C[0][0], n3)));

  // SCF results: energies, orbitals and densities, when they belong to the
  // molecule.
  const bool scf = scfmol(nb, nm);
  if (scf && present(IRwEn, 47, "energies")) {
    real8 e[47];
    get(IRwEn, 0, 47, e);
    if (e[31] != 0) {
      out_.rval("SCF Energy", e[31]);
      out_.rval("S**2", e[43]);
    }
    if (e[42] != 0) out_.rval("Total Energy", e[42]);
  } else if (scf) {
    remark("The checkpoint file holds no SCF results.");
  }
  if (scf && nb > 0 && nm > 0) {
    const wlen nbm = nb * nm, ntt = nb * (nb + 1) / 2;
    bool orbe = present(IRwEig, 2 * nm, "orbital energies");
    bool ca = present(IRwCA, nbm, "alpha orbitals"), cb = present(IRwCB, nbm, "beta orbitals");
    // Restricted wavefunctions carry the same beta orbitals as alpha ones:
    // those are written once.
    bool open = (orbe && !same(IRwEig, 0, IRwEig, nm, nm)) || (ca && cb && !same(IRwCA, 0, IRwCB, 0, nbm));
    if (orbe) reals("Alpha Orbital Energies", IRwEig, 0, nm);
    if (orbe && open) reals("Beta Orbital Energies", IRwEig, nm, nm);
    if (ca) reals("Alpha MO coefficients", IRwCA, 0, nbm);
    if (cb && open) reals("Beta MO coefficients", IRwCB, 0, nbm);
    if (present(IRwPT, ntt, "total density")) reals("Total SCF Density", IRwPT, 0, ntt);
    if (present(IRwPS, ntt, "spin density")) {
      bool zero = true;
      for (wlen i = 0; i < ntt && zero; i += half_) {
        wlen m = std::min(half_, ntt - i);
        get(IRwPS, i, m, x_);
        for (wlen k = 0; k < m; ++k) zero = zero && x_[k] == 0;
      }
      if (!zero) reals("Spin SCF Density", IRwPS, 0, ntt);
    }
  }

  // Derivatives of the energy with respect to the nuclear coordinates.
  if (present(IRwFrc, n3, "Cartesian gradient")) reals("Cartesian Gradient", IRwFrc, 0, n3);
  if (present(IRwFC, n3 * (n3 + 1) / 2, "Cartesian force constants"))
    reals("Cartesian Force Constants", IRwFC, 0, n3 * (n3 + 1) / 2);
}

}  // namespace

void fchkpn(int IOut, int IUnit, int IFUnit, bool, real8* X, wlen LX) { Converter(IOut, IUnit, IFUnit, X, LX).run(); }

}  // namespace mrv
