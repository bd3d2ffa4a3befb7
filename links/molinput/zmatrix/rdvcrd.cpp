// Definition cards of variables and constants: RdVCrd, PrVar, BndSym, AllCon.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "molinput.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/print/text.h"

namespace mrv {

int4 scncod(const FFld& F) {
  if (F.I < 0 || F.I > MaxScn) {
    std::printf(" The number of scan steps %d is out of range (0 to %d).\n", F.I, MaxScn);
    ffshow();
    lnk1e(0);
  }
  return -1001 - F.I;
}

namespace {

// A definition card written "name=value", as some programs take it: here
// a name and its value are two fields, and "roh=0.96" would be one name
// that no molecule card holds.  The card as it is meant.
[[noreturn]] void eqcard() {
  std::string meant;
  for (char c : ffcard()) {
    if (c == '=') c = ' ';
    if (c == ' ' && (meant.empty() || meant.back() == ' ')) continue;
    meant += c;
  }
  while (!meant.empty() && meant.back() == ' ') meant.pop_back();
  ffshow();
  mrverr("A variable's or a constant's value follows its name after a blank, without \"=\": write \"" + meant + "\".");
}

bool isflag(const FFld& F) { return F.is(FFStr) && F.S.size() == 1 && std::strchr("FTADSHftadsh", F.S[0]) != nullptr; }

}  // namespace

bool RdVCrd(bool AllowScan, std::string& Name, bool& HaveVal, real8& Value, bool& HaveFlag, int4& Code, bool& HaveStep,
            real8& Step) {
  if (ffread() != 0) return false;
  Name.clear();
  FFld F = ffget();
  if (F.is(FFEnd)) return false;
  if (F.is(FFStr) && steqhc(F.S, "Constant", 8)) return false;
  if (!F.is(FFStr)) {
    // A card of numbers among the definitions: most often a list that
    // follows the molecule (LST=ReadOrder's atom order) without the blank
    // line that ends the variables before it.
    ffshow();
    mrverr("A card among the variables begins with a variable's name, as in \"r1 0.96\"; this one begins with the "
           "number \"" + F.S +
           "\".  A blank line ends the variables: is it missing before this card?  A list that follows the "
           "molecule (the atom order of LST=ReadOrder) comes after that blank line.");
  }
  if (F.S.find('=') != std::string::npos) eqcard();
  if (F.S.size() > static_cast<std::size_t>(MaxNam)) {
    std::printf(" Variable name \"%s\" is longer than %d characters.\n", F.S.c_str(), MaxNam);
    ffshow();
    lnk1e(0);
  }
  Name = F.S;
  HaveFlag = false;
  HaveVal = false;
  HaveStep = false;

  // Field 2: a value, "*", a flag letter, or nothing (a name alone).
  FFld Flag = ffget();
  if (Flag.is(FFStr) && Flag.S.front() == '=') eqcard();
  if (Flag.is(FFFp) || Flag.is(FFInt)) {
    HaveVal = true;
    Value = Flag.X;
  } else if (isflag(Flag)) {
    HaveFlag = true;
  } else if (!(Flag.is(FFStr) && Flag.S == "*") && !Flag.is(FFEnd)) {
    // A name where the value goes: one variable given by another.
    const bool named = std::isalpha(static_cast<unsigned char>(Flag.S[0])) != 0;
    ffshow();
    mrverr("The value of " + Name + ", \"" + Flag.S + "\", is not a number: a variable's or a constant's value is a "
           "number, as in \"" + Name + " 0.96\"" +
           (named ? ", and one variable cannot be given by another.  To give two coordinates the same value, write "
                    "one name on both molecule cards."
                  : "."));
  }
  if (!HaveFlag && !Flag.is(FFEnd)) {
    Flag = ffget();
    HaveFlag = !Flag.is(FFEnd);
  }
  if (!HaveFlag) return true;

  // The flag field: an integer code or a letter.
  if (Flag.is(FFInt)) {
    if (AllowScan) {
      Code = scncod(Flag);
    } else {
      if (Flag.I < -1 || Flag.I > 3) {
        std::printf(" Flag code %d of variable %s is out of range (-1 to 3).\n", Flag.I, Name.c_str());
        ffshow();
        lnk1e(0);
      }
      Code = Flag.I;
    }
  } else if (isflag(Flag)) {
    switch (Flag.S[0] | 0x20) {
      case 'f':
        Code = -1;
        break;
      case 't':
      case 'a':
        Code = 0;
        break;
      case 'h':
        Code = 1;
        break;
      case 'd':
        Code = 3;
        break;
      default: {  // 's': a scan, of the number of steps that follows
        Code = -1001;
        FFld N = ffget();
        if (N.is(FFInt))
          Code = scncod(N);
        else if (!N.is(FFEnd))
          fferr("INT ");
      }
    }
  } else if (Flag.is(FFFp)) {
    // A real where the flag goes: a force constant or step written without
    // the letter that says what it is.
    const std::string& card = ffcard();
    const auto f = fffields(card);
    std::string fix = card;
    if (f.size() >= 3) fix.insert(f[2].first, "H ");
    while (!fix.empty() && (fix.back() == '\n' || fix.back() == '\r' || fix.back() == ' ')) fix.pop_back();
    std::printf(" Variable %s: field 3 \"%s\" is a number where its flag goes (a letter F, H, D, A, T or S, or a "
                "code).  A second derivative after the value needs the flag H before it, as in \"%s\".\n",
                Name.c_str(), Flag.S.c_str(), fix.c_str());
    ffshow();
    lnk1e(0);
  } else {
    fferr("INT ");
  }

  // The step.
  FFld St = ffget();
  if (St.is(FFEnd)) return true;
  if (!St.is(FFFp) && !St.is(FFInt)) fferr("FP  ");
  HaveStep = true;
  Step = St.X;
  if (!ffget().is(FFEnd)) fferr("END ");
  return true;
}

void PrVar(bool Found, bool HaveFlag, const std::string& Name, real8 Value, int4 Code, real8 Step) {
  constexpr int LenLin = 80;
  char line[LenLin];
  std::memset(line, ' ', sizeof line);
  // A real with its decimal point lined up: position P, one further when not
  // negative, below 100 and below 10.
  auto putval = [&](int P, real8 X) {
    int p = P + (X >= 0.0) + (std::fabs(X) < 100.0) + (std::fabs(X) < 10.0);
    putfp(line, LenLin, p, X, 5);
    if (p < LenLin) line[p] = ' ';
  };
  int p = 1;
  putb(line, LenLin, p, Name);
  putval(20, Value);
  if (HaveFlag) {
    if (Code < -1000) {
      p = 30;
      putb(line, LenLin, p, "Scan ");
      puti(line, LenLin, p, -1001 - Code);
    } else {
      p = Code < 10 ? 31 : 30;
      puti(line, LenLin, p, Code);
    }
    if (p < LenLin) line[p] = ' ';
    putval(38, Step);
  }
  if (!Found) {
    p = 48;
    putb(line, LenLin, p, "NOT FOUND IN Z-MATRIX.");
  }
  int n = LenLin;
  while (n > 0 && line[n - 1] == ' ') --n;
  std::printf("%.*s\n", n, line);
}

void BndSym(bool IsVar, int IVar, const std::string& Name, real8 Value, const char* SymTxt, int& Pos, int4& Ref,
            real8& ZVal, int& NUndef, bool& Found) {
  std::string item;
  getb(SymTxt, LenSym, Pos, item);
  if (item != Name) return;
  Found = true;
  // A value bound by an earlier definition of the same name keeps that
  // binding; zget reports the second definition.
  if (std::abs(Ref) != 3000) return;
  --NUndef;
  if (IsVar) {
    Ref = Ref < 0 ? -IVar : IVar;
  } else {
    ZVal = Ref < 0 ? -Value : Value;
    Ref = 0;
  }
}

bool AllCon(const ZMatRec& Z) {
  if (Z.NZ <= 0) return false;
  for (int i = 1; i <= Z.NZ; ++i)
    if (Z.IZ(i, 1) > 0 || Z.LBl[i - 1] != 0 || Z.LAlpha[i - 1] != 0 || Z.LBeta[i - 1] != 0) return false;
  return true;
}

}  // namespace mrv
