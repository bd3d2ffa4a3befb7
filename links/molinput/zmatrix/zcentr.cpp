// Centre and value fields of a molecule card: zcentr, FndCen, ZValFd, StrpMn.
#include <cctype>
#include <cstdio>
#include <string>

#include "molinput.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/print/text.h"

namespace mrv {

namespace {

// After a card that ends before a field it needs: a line saying so when
// the input ends with that card, as a file cut short within it does (the
// link ends, so the line read to find out is not missed).
void cutnt() {
  std::string rest;
  if (inprd(rest) == 1)
    std::printf(" The input ends with this card: the file seems cut short within it.  Complete the card, and end "
                "the molecule with a blank line.\n");
}

}  // namespace

void zcentr(bool Echo, bool AllowEnd, bool AllowFP, int4& ICenter, const char* LabTxt, int NCard, real8& X) {
  FFld F = ffget();
  if (F.is(FFStr)) {
    if (F.S.size() > static_cast<std::size_t>(MaxLab)) {
      std::printf(" Center name \"%s\" is too long.\n", F.S.c_str());
      ffshow();
      lnk1e(0);
    }
    ICenter = FndCen(F.S, LabTxt, NCard - 1);
    if (Echo) SZPrnt(1, F.S, 4);
  } else if (F.is(FFInt)) {
    ICenter = F.I;
    if (Echo) SZPrnt(1, F.I, 1);
    // A centre number names an earlier card; only the first field may hold
    // 0 or a negative number (a Cartesian card).
    if (F.I >= NCard || (!AllowFP && F.I <= 0)) {
      if (F.I > 0)
        std::printf(" Center %d referred to on card %d is not defined before it.\n", F.I, NCard);
      else
        std::printf(" Center number %d on card %d is not a reference to an earlier card.\n", F.I, NCard);
      ffshow();
      lnk1e(0);
    }
    if (F.I < 0) {
      X = rffget(0, 0.0);
      if (Echo) SZPrnt(1, X, 2);
    }
  } else if (F.is(FFFp) && AllowFP) {
    ICenter = -2;
    X = F.X;
    if (Echo) SZPrnt(1, X, 2);
  } else if (F.is(FFEnd) && AllowEnd) {
    ICenter = 1;
  } else if (F.is(FFEnd) && (F.Num == 4 || F.Num == 6)) {
    // A card that stops after its distance (field 4) or its angle (field
    // 6): the reference atom and value it still needs.
    if (F.Num == 4)
      std::printf(" Card %d ends after its distance: an atom after the second needs a second reference atom and "
                  "the angle to it, as in \"H 1 0.96 2 104.5\".\n",
                  NCard);
    else
      std::printf(" Card %d ends after its angle: an atom after the third needs a third reference atom and the "
                  "dihedral angle to it, as in \"H 2 0.96 1 105.0 3 120.0\".\n",
                  NCard);
    ffshow();
    cutnt();
    lnk1e(0);
  } else {
    std::printf(" Center specification must be either integer or string.\n");
    fferr("");
  }
}

int FndCen(const std::string& Label, const char* LabTxt, int N) {
  int pos = 0;
  std::string item;
  int found = 0;
  for (int i = 1; i <= N; ++i) {
    getb(LabTxt, LenLab, pos, item);
    if (item != Label) continue;
    // A label that two cards carry names neither of them.
    if (found != 0) {
      std::printf(" Center name \"%s\" is the label of cards %d and %d: a reference to it on card %d could mean "
                  "either.  Give each card a label of its own, or refer to the card by its number.\n",
                  Label.c_str(), found, i, N + 1);
      ffshow();
      lnk1e(0);
    }
    found = i;
  }
  if (found != 0) return found;
  std::printf(" Unknown center %s\n", Label.c_str());
  ffshow();
  lnk1e(0);
}

void ZValFd(bool Echo, real8& Value, int4& Ref, char* SymTxt, int& Pos, int& NUndef, bool StoreNum, bool AllowSym,
            int NCard, int Slot, bool Cart) {
  FFld F = ffget();
  if (F.is(FFFp) || F.is(FFInt)) {
    Value = F.X;
    Ref = 2;
    if (Echo) SZPrnt(1, Value, 2);
    if (StoreNum && !putitm(SymTxt, LenSym, Pos, "0")) {
      std::printf(" The symbols of the Z-matrix exceed %d characters.\n", LenSym);
      ffshow();
      lnk1e(0);
    }
  } else if (F.is(FFStr) && AllowSym) {
    std::string sym = F.S;
    int sign;
    StrpMn(sym, sign);
    // A "-" with a blank after it: the sign parted from its number.
    if (sym.empty()) {
      ffshow();
      mrverr("Field " + std::to_string(F.Num) + (NCard > 0 ? " of card " + std::to_string(NCard) : std::string()) +
             " is a \"-\" alone: a minus sign is written against the number or the variable it belongs to, "
             "without a blank, as in \"-0.757\" or \"-r\".");
    }
    // "nan" and "inf" read as the names of variables, which no card defines:
    // said as what they are, numbers that are not finite.
    std::string low = sym;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low == "nan" || low == "inf" || low == "infinity") {
      ffshow();
      mrverr("\"" + F.S + "\" is not a finite number: the values of a molecule card are finite numbers or the names "
             "of variables.");
    }
    if (sym.size() > static_cast<std::size_t>(MaxNam)) {
      std::printf(" Symbol \"%s\" is longer than %d characters.\n", sym.c_str(), MaxNam);
      ffshow();
      lnk1e(0);
    }
    if (!putitm(SymTxt, LenSym, Pos, sym)) {
      std::printf(" The symbols of the Z-matrix exceed %d characters.\n", LenSym);
      ffshow();
      lnk1e(0);
    }
    Value = 0.0;
    Ref = 3 * sign;
    ++NUndef;
    if (Echo) SZPrnt(1, sym, 3 * sign);
  } else if (F.is(FFEnd) && Slot >= 0 && Slot <= 2) {
    // The value the card lacks, and a card of its kind that has it.
    static const char* what[2][3] = {{"bond length", "angle", "dihedral angle"},
                                     {"x coordinate", "y coordinate", "z coordinate"}};
    static const char* form[2][3] = {
        {"a Z-matrix card gives the centre it is bonded to and then the bond length, as in \"H 1 0.96\"",
         "from the third card on, a Z-matrix card gives a second centre and then the angle, as in \"H 1 0.96 2 "
         "104.5\"",
         "from the fourth card on, a Z-matrix card gives a third centre and then the dihedral angle, as in \"H 2 "
         "0.96 1 105.0 3 120.0\""},
        {"a card of Cartesian coordinates gives x, y and z after the atom, as in \"H 0.0 0.757 0.587\"",
         "a card of Cartesian coordinates gives x, y and z after the atom, as in \"H 0.0 0.757 0.587\"",
         "a card of Cartesian coordinates gives x, y and z after the atom, as in \"H 0.0 0.757 0.587\""}};
    std::printf(" Card %d ends before its %s: %s.\n", NCard, what[Cart][Slot], form[Cart][Slot]);
    ffshow();
    cutnt();
    lnk1e(0);
  } else {
    fferr(AllowSym ? "FP  STR " : "FP  ");
  }
}

void StrpMn(std::string& Sym, int& Sign) {
  Sign = 1;
  if (!Sym.empty() && Sym[0] == '-') {
    Sign = -1;
    Sym.erase(0, 1);
  }
}

}  // namespace mrv
