#include "util/molecule/elements.h"

#include <cstdio>
#include <string>

#include "util/base/errend.h"
#include "util/input/ffread.h"

namespace mrv {

namespace {

// Symbols of atomic numbers -1 to 104.
constexpr std::string_view Sym[MaxElem - MinElem + 1] = {
    "X",  "Bq", "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",
    "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se",
    "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te",
    "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb",
    "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra",
    "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf"};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

[[noreturn]] void badfld(std::string_view Fld, const char* What) {
  std::printf(" Atom field \"%.*s\": %s.\n", static_cast<int>(Fld.size()), Fld.data(), What);
  ffshow();
  lnk1e(0);
}

}  // namespace

void fillel(int IFirst, int ILast, char (*ElTab)[2]) {
  for (int z = IFirst; z <= ILast; ++z) {
    std::string_view s = elsym(z);
    ElTab[z - IFirst][0] = s.empty() ? ' ' : s[0];
    ElTab[z - IFirst][1] = s.size() > 1 ? s[1] : ' ';
  }
}

std::string_view elsym(int Z) {
  if (Z < MinElem || Z > MaxElem) return {};
  return Sym[Z - MinElem];
}

int elnum(std::string_view S) {
  if (S.empty() || S.size() > 2) return NoElem;
  for (int z = MinElem; z <= MaxElem; ++z) {
    std::string_view t = Sym[z - MinElem];
    if (t.size() != S.size()) continue;
    bool eq = true;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (lower(t[i]) != lower(S[i])) eq = false;
    if (eq) return z;
  }
  return NoElem;
}

void msubst(std::string_view Fld, int4& IAn, int4& IAtTy, real8& Val) {
  IAn = 0;
  IAtTy = 0;
  Val = 0.0;
  std::size_t d1 = Fld.find('-');
  std::string_view name = Fld.substr(0, d1);
  std::size_t nl = 0;
  while (nl < name.size() && isletter(name[nl])) ++nl;
  if (nl == 0) badfld(Fld, "no element symbol at its start");
  int z = elnum(name.substr(0, nl));
  if (z == NoElem) {
    std::printf(" Unknown element \"%.*s\" in atom field \"%.*s\".\n", static_cast<int>(nl), name.data(),
                static_cast<int>(Fld.size()), Fld.data());
    ffshow();
    lnk1e(0);
  }
  if (z == 0) badfld(Fld, "a centre without a nucleus (Bq) is not allowed on a molecule card");
  IAn = z;
  if (d1 == std::string_view::npos) return;
  std::string_view rest = Fld.substr(d1 + 1);
  std::size_t d2 = rest.find('-');
  std::string_view type = rest.substr(0, d2);
  int4 i;
  real8 x;
  if (fftype(type, i, x) != FFInt) badfld(Fld, "the atom type after the first \"-\" must be an integer");
  IAtTy = i;
  if (d2 == std::string_view::npos) return;
  std::string_view val = rest.substr(d2 + 1);
  std::string_view k = fftype(val, i, x);
  if (k != FFInt && k != FFFp) badfld(Fld, "the value after the second \"-\" must be a number");
  Val = x;
}

}  // namespace mrv
