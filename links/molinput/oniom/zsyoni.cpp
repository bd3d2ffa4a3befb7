// zsyoni: the layer fields at the end of a molecule card.
#include <cctype>
#include <cstdio>
#include <string>

#include "links/molinput/zmatrix/molinput.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/molecule/elements.h"
#include "util/print/text.h"

namespace mrv {

namespace {
constexpr std::size_t LenFld = 40;  // longest layer field
}  // namespace

void zsyoni(int N, bool DefBnd, const ZMatRec& Z, const ZLayer& L, bool Print) {
  int k = N - 1;
  L.LayerZ[k] = 1;
  L.LnkIAn[k] = 0;
  L.LnkTyp[k] = 0;
  L.LnkChg[k] = 0.0;
  L.LnkBnd[k] = 0;
  L.LnkScl[k] = 0.0;

  // Layer word.
  FFld F = ffget();
  if (F.is(FFEnd)) return;
  if (!F.is(FFStr)) {
    // A number after the coordinates: a field too many, or, after the z of
    // a Cartesian card, a number split in two by a blank ("0.22 2593" typed
    // for "0.222593").
    std::string split;
    const std::string& card = ffcard();
    const auto at = fffields(card);
    if (Z.IZ(N, 1) <= 0 && F.is(FFInt) && std::isdigit(static_cast<unsigned char>(F.S[0])) && F.Num >= 2 &&
        F.Num <= static_cast<int>(at.size())) {
      const std::string prev = card.substr(at[F.Num - 2].first, at[F.Num - 2].second);
      if (prev.find('.') != std::string::npos && prev.find_first_of("EeDd") == std::string::npos)
        split = "  A blank within a number splits it in two: is \"" + prev + " " + F.S + "\" meant to be \"" + prev +
                F.S + "\"?";
    }
    ffshow();
    mrverr("Card " + std::to_string(N) + " has a field too many: \"" + F.S +
           "\" follows its coordinates, where the card ends (or where a layered model's card gives its layer: High, "
           "Medium or Low).  Remove it." +
           split);
  }
  int n = static_cast<int>(F.S.size());
  if (steqhc(F.S, "High", n))
    L.LayerZ[k] = 1;
  else if (steqhc(F.S, "Medium", n))
    L.LayerZ[k] = 2;
  else if (steqhc(F.S, "Low", n))
    L.LayerZ[k] = 3;
  else {
    std::printf(" Unrecognized layer \"%s\".\n", F.S.c_str());
    if (Print) SZPrnt(2);
    ffshow();
    lnk1e(0);
  }
  if (Print) SZPrnt(1, std::string_view(F.S).substr(0, 2), 4);

  // Link-atom field.
  F = ffget();
  if (F.is(FFEnd)) return;
  if (!F.is(FFStr)) fferr("STR END ");
  // A link atom takes an atom's place in the systems of the layers inside
  // its own: an atom of the high layer is in every system, and its field
  // would be printed as a cut that no system makes.
  if (L.LayerZ[k] == 1) {
    std::printf(" Card %d gives a link atom (\"%s\") to an atom of the high layer: only atoms of the medium and low "
                "layers, which a link atom replaces in the inner systems, have one.\n",
                N, F.S.c_str());
    if (Print) SZPrnt(2);
    ffshow();
    lnk1e(0);
  }
  if (F.S.size() > LenFld) {
    std::printf(" Link-atom field of card %d is longer than %zu characters.\n", N, LenFld);
    ffshow();
    lnk1e(0);
  }
  if (Print) SZPrnt(1, F.S, 3);
  msubst(F.S, L.LnkIAn[k], L.LnkTyp[k], L.LnkChg[k]);

  // Bonded centre.
  F = ffget();
  if (F.is(FFInt)) {
    L.LnkBnd[k] = F.I;
    F = ffget();
  } else if (F.is(FFEnd)) {
    if (DefBnd) L.LnkBnd[k] = Z.IZ(N, 1) > 0 ? Z.IZ(N, 1) : 0;
  } else {
    std::printf(" Link atom not specified for center%5d.\n", N);
    if (Print) SZPrnt(2);
    ffshow();
    lnk1e(0);
  }
  if (Print) SZPrnt(1, L.LnkBnd[k], 1);

  // Scale factor (a whole number is taken as a real).
  if (F.is(FFFp) || F.is(FFInt)) {
    if (F.X < 0.0) {
      std::printf(" The scale factor of the link atom of card %d is negative.\n", N);
      ffshow();
      lnk1e(0);
    }
    L.LnkScl[k] = F.X;
    F = ffget();
  } else if (!F.is(FFEnd)) {
    fferr("FP  END ");
  }
  if (Print) SZPrnt(1, L.LnkScl[k], 2);
  if (!F.is(FFEnd)) fferr("END ");
}

}  // namespace mrv
