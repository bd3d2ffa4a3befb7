// Charge and multiplicity: SetChg, GetChg, prtchg.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "rdgeom.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/elements.h"
#include "util/print/fmtnum.h"
#include "util/rwf/ilsw.h"

namespace mrv {

namespace {

// The largest nuclear charge of a molecule (every atom of the heaviest
// element): no charge beyond it, and no multiplicity beyond the electrons
// of the most negative ion plus one, can fit any molecule.  The counts of
// electrons that the basis step forms from them stay far inside 4-byte
// integers.
constexpr long MaxNuc = static_cast<long>(MaxAtoms) * MaxElem;

void chgrng(int NLayer, const int4* IChgL, const int4* MulL) {
  for (int i = 0; i < NLayer; ++i) {
    if (IChgL[i] < -MaxNuc || IChgL[i] > MaxNuc)
      mrverr("Charge " + std::to_string(IChgL[i]) + " is out of range (" + std::to_string(-MaxNuc) + " to " +
             std::to_string(MaxNuc) + ").");
    if (MulL[i] > 2 * MaxNuc + 1)
      mrverr("Multiplicity " + std::to_string(MulL[i]) + " is out of range (1 to " + std::to_string(2 * MaxNuc + 1) +
             ").");
  }
}

// The line that says why a title that ran on into the molecule is the
// likely cause of a missing or defective charge card; empty when the title
// just read shows no sign of it.
std::string titlhn() {
  const TitlNt& t = titlnt();
  if (t.chg == 0 || t.end != inpcnt()) return {};
  return " The title runs to the first blank line: lines " + std::to_string(t.first) + " to " +
         std::to_string(t.last) + " were read as the title, and line " + std::to_string(t.chg) + ", \"" + t.chgcard +
         "\", looks like the charge and multiplicity card.\n" +
         (t.chg == t.first ? " Is the title missing?  A title line and a blank line come before that card."
                           : " Is the blank line after the title missing?");
}

// The structure GetChg reads (chgwhat): empty for the job's molecule.
std::string chgwhich, chgneeds;

// The message for a multiplicity of 0 or below: a negative one is not
// called zero.
std::string mulbad(int4 M) {
  return M == 0 ? "Multiplicity is zero." : "Multiplicity " + std::to_string(M) + " is negative.";
}

// The note on a card of the input before that message: the order of the
// pair, and the pair swapped when that is a sound one (a card "1 0"
// written for a neutral singlet).
std::string mulhow(int4 Q, int4 M) {
  std::string s = " The card gives the charge first and then the spin multiplicity 2S+1, which is at least 1 (\"0 1\" "
                  "for a neutral molecule whose electrons are all paired, \"0 2\" for one unpaired electron).";
  if (Q >= 1 && M >= -1 && M <= 1)
    s += "  Is \"" + std::to_string(M) + " " + std::to_string(Q) + "\" meant: charge " + std::to_string(M) +
         " and multiplicity " + std::to_string(Q) + "?";
  return s;
}

// The message for a pair of the card that is not two whole numbers: the
// first field at fault as the user wrote it, what it is, the card as it
// should be written when only the way of writing a whole number is wrong
// ("1e0 1", "0 2.0"), and what the card holds.
std::string pairbad(int NLayer, int Pair, const FFld& Q, const FFld& M) {
  const FFld& bad = Q.is(FFInt) ? M : Q;
  const std::string pair = NLayer > 1 ? " of pair " + std::to_string(Pair + 1) : "";
  const std::string what = std::string(&bad == &Q ? "charge \"" : "multiplicity \"") + bad.S + "\"" + pair;
  std::string msg;
  if (bad.is(FFEnd)) {
    msg = "The card holds the charge" + pair + ", " + Q.S + ", and no multiplicity after it.";
  } else if (bad.is(FFStr)) {
    msg = "The " + what + " is not a number.";
  } else if (bad.X != std::trunc(bad.X) || std::fabs(bad.X) > 2147483647.0) {
    msg = "The " + what + " is not a whole number.";
  } else {
    // A whole number written as a real: the card with each such field of
    // the pair written as an integer.
    std::string card = ffcard();
    const auto at = fffields(card);
    for (const FFld* f : {&M, &Q})
      if (f->is(FFFp) && f->X == std::trunc(f->X) && f->Num >= 1 && f->Num <= static_cast<int>(at.size()))
        card.replace(at[f->Num - 1].first, at[f->Num - 1].second, std::to_string(static_cast<long>(f->X)));
    msg = "The " + what + " is written as a real number: write it as a whole number, as in \"" + card + "\".";
  }
  return msg +
         "  The card gives the charge and then the spin multiplicity 2S+1 of the molecule, each a whole number: \"0 "
         "1\" for a neutral molecule whose electrons are all paired, \"0 3\" for one with two unpaired electrons, \"1 "
         "2\" for a cation with one" +
         (NLayer > 1 ? "; a layered model has a pair for each layer, the high level's first." : ".");
}

}  // namespace

void SetChg(int4 ISet, bool FromChk, bool ChkBlank, int NLayer, int4* IChgL, int4* MulL) {
  if (FromChk) {
    if (NLayer == 1) {
      IChgL[0] = Mol.ICharg;
      MulL[0] = Mol.Multip;
    }
    for (int i = 0; i < NLayer; ++i)
      if (MulL[i] <= 0) mrverr(mulbad(MulL[i]));
    ilsw(1, 1, MulL[NLayer - 1] > 1 ? 1 : 0);
  } else {
    GetChg(ISet, ChkBlank, NLayer, IChgL, MulL);
  }
  chgrng(NLayer, IChgL, MulL);
  Mol.ICharg = IChgL[NLayer - 1];
  Mol.Multip = MulL[NLayer - 1];
  prtchg(NLayer, IChgL, MulL);
}

void GetChg(int4 ISet, bool ChkBlank, int NLayer, int4* IChgL, int4* MulL) {
  ffset(ISet);
  const std::string hint = titlhn();
  if (ffread() != 0) {
    std::printf(" The input ends after line %ld, where the charge and multiplicity card should follow.\n", inpcnt());
    if (!hint.empty()) std::printf("%s\n", hint.c_str());
    if (!chgwhich.empty()) mrverr("The input has no " + chgwhich + ": " + chgneeds);
    mrverr("The input has no molecule: a title section, a blank line, the charge and multiplicity card and the "
           "molecule cards follow the route section.");
  }
  if (!hint.empty()) ffnote(hint);
  for (int i = 0; i < NLayer; ++i) {
    FFld q = ffget();
    // A blank card gives no charge: none is taken for granted, since a
    // blank line too many (or the card left out) would run a cation or a
    // radical as a neutral singlet without a word.
    if (q.is(FFEnd) && i == 0)
      mrverr("Input line " + std::to_string(inpcnt()) +
             ", where the charge and multiplicity card belongs, is blank: no charge or multiplicity is taken for "
             "granted.  Write them there (\"0 1\" for a neutral molecule whose electrons are all paired), or take "
             "out a blank line too many before it.");
    if (q.is(FFEnd)) {
      IChgL[i] = IChgL[i - 1];
      MulL[i] = MulL[i - 1];
      continue;
    }
    FFld m = ffget();
    if (q.is(FFInt) && m.is(FFInt) && m.I > 0) {
      IChgL[i] = q.I;
      MulL[i] = m.I;
      continue;
    }
    std::printf(" Charge and multiplicity card seems defective:\n");
    // An element symbol where the charge should be: the charge and
    // multiplicity card left out, the molecule's first card in its place.
    if (q.is(FFStr) && !q.S.empty()) {
      std::size_t nl = 0;
      while (nl < q.S.size() && std::isalpha(static_cast<unsigned char>(q.S[nl]))) ++nl;
      if (nl > 0 && elnum(std::string_view(q.S).substr(0, nl)) != NoElem)
        ffnote(" The card after the title's blank line gives the charge and the multiplicity (\"0 1\"), and the "
               "molecule follows it; \"" + q.S + "\" is an atom.  Is the charge and multiplicity card missing?");
    }
    if (q.is(FFInt) && m.is(FFInt)) ffnote(mulhow(q.I, m.I));
    ffshow();
    mrverr(q.is(FFInt) && m.is(FFInt) ? mulbad(m.I) : pairbad(NLayer, i, q, m));
  }
  // A pair beyond the model's layers would be dropped without a word.
  if (!ffget().is(FFEnd)) {
    ffshow();
    const std::string n = std::to_string(NLayer);
    mrverr("The charge and multiplicity card holds more than " + n + (NLayer == 1 ? " pair" : " pairs") +
           " of numbers: the model has " + n + (NLayer == 1 ? " layer" : " layers") +
           ", each with one pair, the high level's first.");
  }
  ilsw(1, 1, MulL[NLayer - 1] > 1 ? 1 : 0);
  if (ChkBlank) {
    if (ffread() != 0) return;
    if (!ffget().is(FFEnd)) {
      ffshow();
      mrverr("Z-Matrix unexpectedly found in input stream.");
    }
  }
}

void chgwhat(const std::string& Which, const std::string& Needs) {
  chgwhich = Which;
  chgneeds = Needs;
}

void prtchg(int NLayer, const int4* IChgL, const int4* MulL) {
  auto line = [](int4 q, int4 m, const char* tail) {
    std::printf(" Charge =%s Multiplicity =%s%s\n", fmtI(q, 3).c_str(), fmtI(m, 2).c_str(), tail);
  };
  line(IChgL[0], MulL[0], "");
  if (NLayer == 3) line(IChgL[1], MulL[1], " in medium level.");
  if (NLayer >= 2) line(IChgL[NLayer - 1], MulL[NLayer - 1], " in low level.");
}

}  // namespace mrv
