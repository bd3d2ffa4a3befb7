/*
 * Turns the /IOp/ words of link 101 into a MolOpt in one pass, reading each field from a whole
 * word or from one decimal digit of it (digit(v, 0) the units, 1 the tens, and so on) and putting
 * defaults in place of 0 or out-of-range values. Derived fields come after the fields they rest
 * on: ConChk after FromChk, Edits and PathMd after RedOn, the path Frac after NStruct. A chain of
 * checks then sets Err to the first conflict; every field is filled even then, so the caller must
 * test Err before using them.
 */
#include "molopt.h"

#include <algorithm>
#include <string>

#include "morvane/iops/l101.h"
#include "util/base/digit.h"

namespace mrv {

// Puts What first, then a newline and the fixed line, so each refusal message ends the same way.
std::string unsupp(const std::string& What) { return What + "\n Unsupported molecule input."; }

MolOpt molopt(const IOpRec& IOp, int ChkUnit, bool ChkOpen) {
  MolOpt o;
  const int src = digit(IOp(l101::Source), 0);
  // Source 1 reads the same cards as 0 and only adds Cart, so the reader is handed 0; 8 or 9 pass
  // through unchanged and are refused later.
  o.Where = src == 1 ? 0 : src;
  o.Cart = src == 1;
  o.FromChk = src == 2 || src == 3 || src == 6 || src == 7;
  const int frz = digit(IOp(l101::Source), 3);
  o.ReadFrz = frz == 1;
  o.Unfrz = frz == 2 || frz == 5;
  o.ConVar = digit(IOp(l101::Source), 4) <= 1;
  o.CartV = digit(IOp(l101::Source), 5) == 1;
  o.ModPrt = digit(IOp(l101::Source), 1);
  o.GenChk = digit(IOp(l101::Source), 2) == 2;
  o.Units = IOp(l101::Units);
  o.TetChk = IOp(24) == 0 || IOp(24) == 1;
  o.TitleErr = IOp(32);
  o.IPrint = IOp(lall::Print);
  o.ChargeFmt = IOp(34);
  // The layer words of the cards (High, Medium, Low) give at most three
  // layers, and the link's arrays of a pair per layer hold no more: a
  // larger count is refused below and leaves one layer here.
  const int lay = digit(IOp(l101::Layers), 0);
  // For example, IOp(52)=13 gives 3 layers, while 0 or 9 give 1.
  o.NLayer = lay == 0 || lay > 3 ? 1 : lay;
  o.Con = IOp(57);
  // Units digit 4 of IOp(57) (4 or 14) or any checkpoint source reads the connectivity from the
  // checkpoint file.
  o.ConChk = o.FromChk || digit(o.Con, 0) == 4;
  o.Scan = IOp(60) == 1;
  o.Step = IOp(41);
  o.ChkUnit = ChkUnit;
  o.ChkOpen = ChkOpen;

  const int red = digit(IOp(l101::Redund), 1);
  const bool redOn = red == 2 || red == 3 || red == 5;
  o.RedOn = redOn;
  // With IOp(42) set, tens digit 5 starts a path run instead, and FastTr stays off.
  o.FastTr = red == 5 && IOp(42) == 0;
  // Edit cards need a list to edit, so IOp(18)=100 without redundant coordinates gives no Edits.
  o.Edits = redOn && (digit(IOp(l101::Redund), 2) > 0 || o.Where == 6);
  o.NoGen = digit(IOp(l101::Redund), 5) > 0;
  o.NoFrz = digit(IOp(l101::Redund), 6) != 1;
  // A negative or too large IOp(47) falls back to 50000 here and is refused below.
  o.MaxRed = IOp(47) > 0 && IOp(47) <= MaxMRd ? IOp(47) : 50000;
  o.NStruct = std::clamp(digit(IOp(27), 0), 1, 4);
  o.Prod = IOp(l101::Product) == 1;
  o.Frac = (digit(IOp(27), 1) == 0 ? 5 : digit(IOp(27), 1)) / 10.0;
  o.PathMd = redOn && IOp(42) != 0;
  if (o.PathMd) {
    o.CopyFst = digit(IOp(49), 0) <= 1;
    // For example, IOp(42)=10 and IOp(49)=12: the units digit 2 keeps the count and the tens digit
    // 1 takes one off, so NPt=9 and Frac=9/10.
    int npt = IOp(42) - (digit(IOp(49), 0) <= 1 ? 1 : 0) - (digit(IOp(49), 1) <= 1 ? 1 : 0);
    if (o.NStruct > 2) npt = (IOp(42) - 1) / 2;
    // IOp(42)=1 with IOp(49)=0 gives 1-1-1=-1, taken as 0, so Frac=0.
    npt = std::max(npt, 0);
    o.Frac = static_cast<real8>(npt) / (npt + 1);
  }
  const bool multi = o.NStruct > 1;
  // Only the first failing check sets Err, so the order of this chain decides which message a run
  // with several conflicts gets.
  if (lay > 3)
    o.Err = "IOp(52)=" + std::to_string(IOp(l101::Layers)) + ": the units digit " + std::to_string(lay) +
            " is no number of layers (a layered model has 2 or 3, any other molecule 1; 0 is 1).";
  else if (red == 4 || red >= 6)
    o.Err = "IOp(18)=" + std::to_string(IOp(l101::Redund)) + ": the tens digit " + std::to_string(red) +
            " means nothing (0 or 1 no redundant internal coordinates, 2, 3 or 5 redundant ones).";
  else if (IOp(47) < 0 || IOp(47) > MaxMRd)
    o.Err = "IOp(47)=" + std::to_string(IOp(47)) + ": the room for redundant internal coordinates is 1 to " +
            std::to_string(MaxMRd) + " (0: 50000).";
  else if (o.Prod && (multi || o.FromChk))
    o.Err = "The reactant and product of the linear synchronous transit are read from the input, one structure "
            "each: not with several input structures (IOp(27)) or a structure from the checkpoint file.";
  else if (o.FromChk && multi)
    o.Err = "Only one structure can be retrieved from the checkpoint file.";
  else if (o.FromChk && !ChkOpen)
    o.Err = "There is no checkpoint file to read.";
  else if (multi && !redOn)
    o.Err = "More than one input structure requires red. int. coordinates.";
  else if ((o.Where == 4 || o.Where == 5) && o.NLayer > 1)
    o.Err = unsupp("The model builder builds a molecule of one layer.");
  return o;
}

}  // namespace mrv
