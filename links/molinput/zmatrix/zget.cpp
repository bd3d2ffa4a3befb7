// The symbolic Z-matrix reader: zget, ZSymb, BndAll.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "molinput.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/elements.h"
#include "util/print/text.h"

namespace mrv {

namespace {

constexpr std::size_t LenAtm = 80;  // longest atom field

[[noreturn]] void overfl(const char* What, int N) {
  std::printf(" The %s exceed %d characters.\n", What, N);
  ffshow();
  lnk1e(0);
}

// A card of the atom and three numbers, the first without a decimal point,
// is no molecule card of any form: the reader takes that first number for a
// centre number (or for the 0 of "0 x y z"), where the writer most likely
// meant x of Cartesian coordinates.  The note says so with the card as it
// should be written; the card's error end prints it.
void cartnt() {
  const std::string& card = ffcard();
  const auto at = fffields(card);
  if (at.size() != 4) return;
  int4 iv = 0;
  real8 xv = 0.0;
  if (fftype(std::string_view(card).substr(at[1].first, at[1].second), iv, xv) != FFInt) return;
  for (int k = 2; k <= 3; ++k)
    if (fftype(std::string_view(card).substr(at[k].first, at[k].second), iv, xv) == FFStr) return;
  fftype(std::string_view(card).substr(at[1].first, at[1].second), iv, xv);
  const std::string first = card.substr(at[1].first, at[1].second);
  const std::string fixed = card.substr(0, at[1].first + at[1].second) + ".0" + card.substr(at[1].first + at[1].second);
  const std::string as = iv == 0  ? "the 0 that starts a card \"0 x y z\""
                         : iv < 0 ? "the -n that starts a card \"-n x y z\""
                                  : "the number of an earlier centre (a Z-matrix card)";
  ffnote(" The first number, \"" + first + "\", has no decimal point: it is read as " + as +
         ", not as x.\n For Cartesian coordinates write x as a real: \"" + fixed + "\".");
}

}  // namespace

void unitfc(int4 Units, real8 PhyCon1, real8& Lf, real8& Af) {
  Lf = (Units % 2 != 0) ? 1.0 : 1.0 / PhyCon1;
  Af = (((Units % 4) + 4) % 4 >= 2) ? 1.0 : std::atan(1.0) / 45.0;
}

void ZSymb(bool Print, int& NUndef, char* SymTxt, ZMatRec& Z, char* LabTxt, const ZLayer& L) {
  if (Print) SZPrnt(0);
  Z.NZ = 0;
  NUndef = 0;
  int symPos = 0, labPos = 0;
  for (;;) {
    if (ffread() != 0)
      mrverr("The input ends within the molecule cards, after line " + std::to_string(inpcnt()) +
             ": a blank line must follow the last of them.");

    // The atom field: an atomic number or an atom field with the label.
    FFld F = ffget();
    if (F.is(FFEnd)) break;
    std::string text;
    if (F.is(FFInt)) {
      text = decchr(F.I);
    } else if (F.is(FFStr)) {
      if (steqhc(F.S, "Variable", 8)) break;
      // The constants' header right after the molecule cards: only a blank
      // card or the variables' header ends them.
      if (steqhc(F.S, "Constant", 8)) {
        ffshow();
        mrverr("\"" + F.S +
               "\" follows the molecule cards directly, but the molecule cards end at a blank line or at a \"Variables:\" line, and the constants come after the variables.  Put a "
               "\"Variables:\" line (or a blank line) before \"" +
               F.S + "\".");
      }
      text = F.S;
    } else {
      fferr("INT STR ");
    }
    if (Print) SZPrnt(1, text, 20);
    cartnt();
    std::string label;
    if (text.size() == 1 || text[0] == '-' || text[1] == '-')
      label = text.substr(0, 1);
    else
      label = text.substr(0, text.find('-'));
    // Options in parentheses after the element, as other programs read
    // them (H(Iso=2), H(Fragment=1)): none of them is read here.
    if (const std::size_t par = text.find('('); par != std::string::npos) {
      ffshow();
      mrverr("The atom \"" + text +
             "\" has options in parentheses after its element, which this suite does not "
             "read: write the element (or a label of up to " +
             std::to_string(MaxLab) + " characters) alone, as in \"" + text.substr(0, par) +
             "\"; every atom has the mass of its element's most abundant isotope, and "
             "fragments are not marked.");
    }
    if (label.size() > static_cast<std::size_t>(MaxLab)) {
      std::printf(" The name of the center is too long.\n");
      fferr("");
    }
    if (!putitm(LabTxt, LenLab, labPos, label)) overfl("labels of the Z-matrix", LenLab);

    int n = ++Z.NZ;
    if (n > MaxZ) {
      std::printf(" The maximum of %d Z-matrix cards has been exceeded.\n", MaxZ);
      lnk1e(0);
    }
    int k = n - 1;
    if (F.is(FFInt)) {
      if (F.I < 1 || F.I > MaxElem) {
        std::printf(" Atomic number %d of card %d is out of range (1 to %d).\n", F.I, n, MaxElem);
        ffshow();
        lnk1e(0);
      }
      Z.IAnZ[k] = F.I;
    } else {
      if (text.size() > LenAtm) {
        std::printf(" The atom field of card %d is longer than %zu characters.\n", n, LenAtm);
        ffshow();
        lnk1e(0);
      }
      // A card "name value" after cards with symbols still undefined: the
      // variables' section, run on into the Z-matrix without the blank
      // line that separates them.
      if (NUndef > 0) {
        const std::string& card = ffcard();
        const auto f = fffields(card);
        int4 iv = 0;
        real8 xv = 0.0;
        if (f.size() == 2 && fftype(std::string_view(card).substr(f[1].first, f[1].second), iv, xv) != "STR ")
          ffnote(" This looks like a variable of the Z-matrix: its variables follow a blank line after the last "
                 "atom's card.  Is that blank line missing?");
      }
      msubst(text, Z.IAnZ[k], Z.IAtTyZ[k], Z.ZChg[k]);
    }

    // First reference, or the start of a Cartesian card.
    real8 x = 0.0;
    zcentr(Print, n == 1, true, Z.IZ(n, 1), LabTxt, n, x);
    if (Z.IZ(n, 1) < 0) Z.BL[k] = x;
    if ((n >= 2 && Z.IZ(n, 1) > 0) || Z.IZ(n, 1) == 0)
      ZValFd(Print, Z.BL[k], Z.LBl[k], SymTxt, symPos, NUndef, true, true, n, 0, Z.IZ(n, 1) <= 0);
    else if (!putitm(SymTxt, LenSym, symPos, "0"))
      overfl("symbols of the Z-matrix", LenSym);
    if (Z.IZ(n, 1) == -2) Z.IZ(n, 1) = 0;
    bool sym = Z.IZ(n, 1) >= 0;

    // Angle and second angle (or y and z).
    if (n >= 3 && Z.IZ(n, 1) > 0) zcentr(Print, false, false, Z.IZ(n, 2), LabTxt, n, x);
    if (n >= 3 || Z.IZ(n, 1) <= 0)
      ZValFd(Print, Z.Alpha[k], Z.LAlpha[k], SymTxt, symPos, NUndef, true, sym, n, 1, Z.IZ(n, 1) <= 0);
    else if (!putitm(SymTxt, LenSym, symPos, "0"))
      overfl("symbols of the Z-matrix", LenSym);
    if (n >= 4 && Z.IZ(n, 1) > 0) zcentr(Print, false, false, Z.IZ(n, 3), LabTxt, n, x);
    if (n >= 4 || Z.IZ(n, 1) < 1)
      ZValFd(Print, Z.Beta[k], Z.LBeta[k], SymTxt, symPos, NUndef, true, sym, n, 2, Z.IZ(n, 1) <= 0);
    else if (!putitm(SymTxt, LenSym, symPos, "0"))
      overfl("symbols of the Z-matrix", LenSym);

    if (Z.IZ(n, 1) > 0 && n >= 4) {
      // The fourth integer: 0 a dihedral, 1 or -1 a second angle.
      FFld G = ffget();
      if (G.is(FFInt)) {
        if (G.I < -1 || G.I > 1) {
          std::printf(" The fourth integer of card %d must be -1, 0 or 1.\n", n);
          ffshow();
          lnk1e(0);
        }
        Z.IZ(n, 4) = G.I;
      } else if (G.is(FFEnd)) {
        Z.IZ(n, 4) = 0;
      } else {
        fferr("INT END ");
      }
      if (Print) SZPrnt(1, Z.IZ(n, 4), 1);
    }
    // The reference centres of a Z-matrix card are distinct.
    if (Z.IZ(n, 1) > 0 && n >= 3) {
      int nref = std::min(n - 1, 3);
      for (int a = 1; a <= nref; ++a)
        for (int b = a + 1; b <= nref; ++b)
          if (Z.IZ(n, a) == Z.IZ(n, b)) {
            std::printf(" Card %d refers to center %d more than once.\n", n, Z.IZ(n, a));
            ffshow();
            lnk1e(0);
          }
    }

    zsyoni(n, true, Z, L, Print);
    if (Print) SZPrnt(2);
  }
  if (!putdel(SymTxt, LenSym, symPos, DelEnd)) overfl("symbols of the Z-matrix", LenSym);

  // A link atom is bonded to a centre of the molecule.
  for (int n = 1; n <= Z.NZ; ++n) {
    int b = L.LnkBnd[n - 1];
    if (b < 0 || b > Z.NZ) {
      std::printf(" The link atom of card %d is bonded to center %d, which does not exist.\n", n, b);
      lnk1e(0);
    }
  }
}

void BndAll(bool& Found, const char* SymTxt, const std::string& Name, real8 Value, bool IsVar, int NVar, int& NUndef,
            ZMatRec& Z) {
  Found = false;
  int pos = 0;
  for (int i = 0; i < Z.NZ; ++i) {
    BndSym(IsVar, NVar, Name, Value, SymTxt, pos, Z.LBl[i], Z.BL[i], NUndef, Found);
    BndSym(IsVar, NVar, Name, Value, SymTxt, pos, Z.LAlpha[i], Z.Alpha[i], NUndef, Found);
    BndSym(IsVar, NVar, Name, Value, SymTxt, pos, Z.LBeta[i], Z.Beta[i], NUndef, Found);
  }
  if (!Found) {
    std::printf(" Symbol \"%s\" not found in Z-matrix.\n", Name.c_str());
    ffshow();
    lnk1e(0);
  }
}

void zget(bool Print, bool AllowScan, int4 IOp20, const PhyConRec& PC, bool FromInp, bool ConVar, ZMatRec& Z,
          ZSubstRec& S, char* SymTxt, char* LabTxt, const ZLayer& L) {
  std::memset(&Z, 0, sizeof Z);
  std::memset(S.ZNames, ' ', sizeof S.ZNames);
  std::fill(S.ZVals, S.ZVals + MaxVar, 0.0);
  std::fill(S.ZFlags, S.ZFlags + MaxVar, 0);
  std::fill(S.ZSteps, S.ZSteps + MaxVar, 0.0);
  int namPos = 0;
  putdel(S.ZNames, LenNam, namPos, DelEnd);

  int NUndef = 0;
  ZSymb(Print, NUndef, SymTxt, Z, LabTxt, L);
  for (int4* ref : {Z.LBl, Z.LAlpha, Z.LBeta})
    for (int i = 0; i < Z.NZ; ++i) {
      if (ref[i] == 2) ref[i] = 0;
      ref[i] *= 1000;
    }

  // The variables (pass 1) and the constants (pass 2).  A name defined a
  // second time is reported and not bound again, so that it can not hide a
  // symbol that is never defined; both end the link below.
  Z.NVar = 0;
  std::set<std::string> defined;
  int ndup = 0;
  bool closed = false;
  for (int pass = 1; pass <= 2; ++pass) {
    if (NUndef == 0) continue;
    bool isVar = pass == 1 || ConVar;
    if (Print) std::printf("%s\n", pass == 1 ? "       Variables:" : "       Constants:");
    std::string name;
    bool haveVal, haveFlag, haveStep;
    real8 value = 0.0, step = 0.0;
    int4 code = 0;
    for (;;) {
      value = 0.0;
      code = 0;
      step = 0.0;
      if (!RdVCrd(AllowScan, name, haveVal, value, haveFlag, code, haveStep, step)) break;
      if (!defined.insert(name).second) {
        std::printf(" Symbol \"%s\" is defined more than once.\n", name.c_str());
        ffshow();
        ++ndup;
        continue;
      }
      if (isVar) {
        if (++Z.NVar > MaxVar) {
          std::printf(" The maximum of %d variables has been exceeded.\n", MaxVar);
          lnk1e(0);
        }
        int v = Z.NVar - 1;
        S.ZVals[v] = value;
        S.ZFlags[v] = code;
        S.ZSteps[v] = step;
        if (!putitm(S.ZNames, LenNam, namPos, name)) overfl("variable names", LenNam);
      }
      bool found;
      BndAll(found, SymTxt, name, value, isVar, Z.NVar, NUndef, Z);
      if (Print) PrVar(found, haveFlag, name, value, code, step);
      if (pass == 2 && ConVar && S.ZFlags[Z.NVar - 1] > -1000) S.ZFlags[Z.NVar - 1] = -1;
    }
    if (!closed && (NUndef == 0 || (pass == 1 && !ConVar))) {
      if (!putdel(S.ZNames, LenNam, namPos, DelEnd)) overfl("variable names", LenNam);
      closed = true;
    }
  }

  if (NUndef != 0 || ndup != 0) {
    // The fields of a Z-matrix card, and of a Cartesian one (its first
    // centre 0 or below).
    // The symbol as written comes from the card's three items of SymTxt,
    // in the order BndAll reads them.
    static const char* what[2][3] = {{"bond length", "angle alpha", "angle beta"}, {"x", "y", "z"}};
    int pos = 0;
    for (int i = 0; i < Z.NZ; ++i) {
      const int4 refs[3] = {Z.LBl[i], Z.LAlpha[i], Z.LBeta[i]};
      const int cart = Z.IZ(i + 1, 1) <= 0 ? 1 : 0;
      for (int j = 0; j < 3; ++j) {
        std::string sym;
        getb(SymTxt, LenSym, pos, sym);
        if (std::abs(refs[j]) == 3000)
          std::printf(
              " Undefined symbol \"%s\" (the %s of card %d): no variable or constant of that name follows "
              "the molecule.\n",
              sym.c_str(), what[cart][j], i + 1);
      }
    }
    if (ndup != 0) mrverr("Duplicate variable definitions found.");
    lnk1e(0);
  }

  // Units: to bohr and radians.
  if (!FromInp) return;
  real8 Lf, Af;
  unitfc(IOp20, PC(1), Lf, Af);
  std::vector<char> dist(Z.NVar + 1, 0), ang(Z.NVar + 1, 0);
  for (int i = 0; i < Z.NZ; ++i) {
    Z.BL[i] *= Lf;
    bool zm = Z.IZ(i + 1, 1) > 0;
    Z.Alpha[i] *= zm ? Af : Lf;
    Z.Beta[i] *= zm ? Af : Lf;
    int b = std::abs(Z.LBl[i]), a = std::abs(Z.LAlpha[i]), c = std::abs(Z.LBeta[i]);
    dist[b] = 1;
    (zm ? ang : dist)[a] = 1;
    (zm ? ang : dist)[c] = 1;
  }
  // Angles read in radians that were written in degrees (Units=Rad and
  // "104.5"): an angle of a Z-matrix card lies within 0 to pi, so one
  // beyond it says how the card was meant, where the geometry would
  // otherwise fail without a reason or, for a dihedral, wrap round.
  if (Af == 1.0)
    for (int i = 2; i < Z.NZ; ++i) {
      if (Z.IZ(i + 1, 1) <= 0) continue;
      const int v = std::abs(Z.LAlpha[i]);
      const real8 a = v >= 1 && v <= Z.NVar ? S.ZVals[v - 1] : Z.Alpha[i];
      if (std::fabs(a) <= 4.0 * std::atan(1.0) + 1.0e-12) continue;
      char val[32];
      std::snprintf(val, sizeof val, "%.10g", a);
      mrverr("The angles are read in radians (Units=Rad), and the angle alpha of card " + std::to_string(i + 1) +
             ", " + val +
             ", lies beyond pi: it looks like degrees.  Degrees are the default: leave Rad out of Units, or give "
             "every angle in radians.");
    }
  for (int v = 1; v <= Z.NVar; ++v) {
    if (dist[v] && ang[v]) {
      std::printf(" Variable%4d is used for an angle and a distance.\n", v);
      lnk1e(0);
    }
    real8 f = dist[v] ? Lf : Af;
    S.ZVals[v - 1] *= f;
    if (S.ZFlags[v - 1] != 1) S.ZSteps[v - 1] *= f;
  }
}

}  // namespace mrv
