/*
 * Holds the element symbols for atomic numbers -1 to 104 and the masses for 1 to 104, and turns an
 * atom field into atomic number, atom type and value. Lookups by number index the tables with an
 * offset (Z - MinElem for symbols, Z - 1 for masses), while elnum searches the symbol table
 * linearly, ignoring letter case. msubst splits the field at up to two '-' signs, finds the
 * element through elnum and reads type and value with fftype. Any bad part prints a message naming
 * the field, shows the current input line through ffshow and calls lnk1e.
 */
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

// Masses (amu) of atomic numbers 1 to 104: the most abundant isotope, or
// for an element without a stable one the isotope of the published table
// (Atomic Mass Evaluation 2016, as the NIST table of isotopic compositions
// lists it).
constexpr real8 Mass[MaxElem] = {
    1.00782503223,  4.00260325413,  7.0160034366,  9.012183065,   11.00930536,    12.0,          14.00307400443,
    15.99491461957, 18.99840316273, 19.9924401762, 22.989769282,  23.985041697,   26.98153853,   27.97692653465,
    30.97376199842, 31.9720711744,  34.968852682,  39.9623831237, 38.9637064864,  39.962590863,  44.95590828,
    47.94794198,    50.94395704,    51.94050623,   54.93804391,   55.93493633,    58.93319429,   57.93534241,
    62.92959772,    63.92914201,    68.9255735,    73.921177761,  74.92159457,    79.9165218,    78.9183376,
    83.9114977282,  84.9117897379,  87.9056125,    88.9058403,    89.9046977,     92.906373,     97.90540482,
    97.9072124,     101.9043441,    102.905498,    105.9034804,   106.9050916,    113.90336509,  114.903878776,
    119.90220163,   120.903812,     129.906222748, 126.9044719,   131.9041550856, 132.905451961, 137.905247,
    138.9063563,    139.9054431,    140.9076576,   141.907729,    144.9127559,    151.9197397,   152.921238,
    157.9241123,    158.9253547,    163.9291819,   164.9303288,   165.9302995,    168.9342179,   173.9388664,
    174.9407752,    179.946557,     180.9479958,   183.95093092,  186.9557501,    191.961477,    192.9629216,
    194.9647917,    196.96656879,   201.9706434,   204.9744278,   207.9766525,    208.9803991,   208.9824308,
    209.9871479,    222.0175782,    223.019736,    226.0254103,   227.0277523,    232.0380558,   231.0358842,
    238.0507884,    237.0481736,    244.0642053,   243.0613813,   247.0703541,    247.0703073,   251.0795886,
    252.08298,      257.0951061,    258.0984315,   259.10103,     266.11983,      267.12179};

// Plain A-Z range tests, so the results do not depend on the locale or on whether char is signed.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Marked noreturn, so msubst goes past each check only with a valid part.
[[noreturn]] void badfld(std::string_view Fld, const char* What) {
  std::printf(" Atom field \"%.*s\": %s.\n", static_cast<int>(Fld.size()), Fld.data(), What);
  ffshow();
  lnk1e(0);
}

}  // namespace

// The mass table starts at hydrogen, hence Z - 1; X (-1), Bq (0) and numbers past 104 give 0.0.
real8 amass(int Z) { return Z >= 1 && Z <= MaxElem ? Mass[Z - 1] : 0.0; }

void fillel(int IFirst, int ILast, char (*ElTab)[2]) {
  for (int z = IFirst; z <= ILast; ++z) {
    std::string_view s = elsym(z);
    // A one-letter symbol is padded with a blank, and a number outside the table, whose symbol is
    // empty, gives two blanks.
    ElTab[z - IFirst][0] = s.empty() ? ' ' : s[0];
    ElTab[z - IFirst][1] = s.size() > 1 ? s[1] : ' ';
  }
}

std::string_view elsym(int Z) {
  // An empty view comes back outside -1 to 104, and elnum turns that into NoElem.
  if (Z < MinElem || Z > MaxElem) return {};
  return Sym[Z - MinElem];
}

int elnum(std::string_view S) {
  // Only one- or two-character texts can match, so longer ones are refused before the search.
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
  // Outputs are cleared first, so a field without type or value leaves 0 and 0.0 in them.
  IAn = 0;
  IAtTy = 0;
  Val = 0.0;
  std::size_t d1 = Fld.find('-');
  // Name is the text before the first '-', or the whole field when there is none.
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
  // Bq passes elnum with 0 but is refused here; X (-1) is accepted as a dummy centre.
  if (z == 0) badfld(Fld, "a centre without a nucleus (Bq) is not allowed on a molecule card");
  IAn = z;
  if (d1 == std::string_view::npos) return;
  std::string_view rest = Fld.substr(d1 + 1);
  std::size_t d2 = rest.find('-');
  // Type runs to the next '-': for "N-2--0.8" rest is "2--0.8", type is "2" and the value "-0.8"
  // keeps its own minus sign.
  std::string_view type = rest.substr(0, d2);
  int4 i;
  real8 x;
  // An empty type, as in "C-", fails this check too, as the tests show.
  if (fftype(type, i, x) != FFInt) badfld(Fld, "the atom type after the first \"-\" must be an integer");
  IAtTy = i;
  if (d2 == std::string_view::npos) return;
  std::string_view val = rest.substr(d2 + 1);
  std::string_view k = fftype(val, i, x);
  // An integer value is taken through x as well: "Na-1-1" gives 1.0.
  if (k != FFInt && k != FFFp) badfld(Fld, "the value after the second \"-\" must be a number");
  Val = x;
}

}  // namespace mrv
