// The options of link 101: /IOp/ settings -> fields.
#include "molopt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// Ties every field of MolOpt into one tuple of references, so a single EXPECT_EQ compares them all
// and prints both sides on a mismatch; a field added to MolOpt must be added here or the test will
// not check it.
auto fields(const MolOpt& o) {
  return std::tie(o.Where, o.Cart, o.FromChk, o.ReadFrz, o.Unfrz, o.ConVar, o.CartV, o.Units, o.TetChk, o.TitleErr,
                  o.IPrint, o.ChargeFmt, o.NLayer, o.Con, o.ConChk, o.Scan, o.ChkUnit, o.ChkOpen, o.Err, o.RedOn,
                  o.FastTr, o.Edits, o.NoGen, o.NoFrz, o.MaxRed, o.NStruct, o.Frac, o.Step, o.PathMd, o.CopyFst,
                  o.ModPrt, o.GenChk, o.Prod);
}

TEST(MolOpt, SettingsGiveFields) {
  // The tail that unsupp appends; it hides the function of the same name inside this test.
  const std::string unsupp = "\n Unsupported molecule input.";
  const auto red = [](MolOpt& o) { o.RedOn = true; };
  struct Case {
    std::vector<std::pair<int, int4>> iops;
    bool open;                          // the checkpoint file is open
    // Each case applies its changes to a MolOpt that already holds ChkUnit=UnitChk and
    // ChkOpen=true, so it lists only what it expects to differ.
    std::function<void(MolOpt&)> want;  // the fields that differ from the defaults
  };
  const auto none = [](MolOpt&) {};
  // A checkpoint source also sets ConChk, because molopt sets ConChk whenever FromChk is set.
  const auto chk = [](int W) {
    return [W](MolOpt& o) {
      o.Where = W;
      o.FromChk = o.ConChk = true;
    };
  };
  const std::vector<Case> cases = {
      {{}, true, none},
      {{}, false, [](MolOpt& o) { o.ChkOpen = false; }},
      // IOp(29): the source, digit by digit.
      {{{29, 1}}, true, [](MolOpt& o) { o.Cart = true; }},
      {{{29, 2}}, true, chk(2)},
      {{{29, 3}}, true, chk(3)},
      {{{29, 6}}, true, chk(6)},
      {{{29, 7}}, true, chk(7)},
      {{{29, 8}}, true, [](MolOpt& o) { o.Where = 8; }},
      {{{29, 1000}}, true, [](MolOpt& o) { o.ReadFrz = true; }},
      {{{29, 2000}}, true, [](MolOpt& o) { o.Unfrz = true; }},
      {{{29, 5000}}, true, [](MolOpt& o) { o.Unfrz = true; }},
      {{{29, 3000}}, true, none},
      {{{29, 10000}}, true, none},
      {{{29, 20000}}, true, [](MolOpt& o) { o.ConVar = false; }},
      {{{29, 100000}}, true, [](MolOpt& o) { o.CartV = true; }},
      {{{29, 200000}}, true, none},
      {{{29, 121003}},
       true,
       [&](MolOpt& o) {
         // The digits of 121003 are units 3, thousands 1, ten-thousands 2 and hundred-thousands 1,
         // each read on its own.
         chk(3)(o);
         o.ReadFrz = o.CartV = true;
         o.ConVar = false;
       }},
      // A negative value has the digits of its magnitude.
      {{{29, -1001}},
       true,
       [](MolOpt& o) {
         // Units digit 1 sets Cart while Where stays 0, and thousands digit 1 sets ReadFrz.
         o.Cart = true;
         o.ReadFrz = true;
       }},
      // The values taken as they are, and the yes-or-no ones.
      {{{20, 3}, {32, 1}, {33, 2}, {34, 5}},
       true,
       [](MolOpt& o) {
         // These words are copied without being decoded.
         o.Units = 3;
         o.TitleErr = 1;
         o.IPrint = 2;
         o.ChargeFmt = 5;
       }},
      {{{24, 1}}, true, none},
      {{{24, 2}}, true, [](MolOpt& o) { o.TetChk = false; }},
      {{{24, -1}}, true, [](MolOpt& o) { o.TetChk = false; }},
      {{{60, 1}}, true, [](MolOpt& o) { o.Scan = true; }},
      {{{60, 2}}, true, none},
      {{{52, 1}}, true, none},
      {{{52, 10}}, true, none},
      // IOp(57): the mode as given; 503 of the checkpoint for units digit 4
      // or a structure from there.
      {{{57, 4}},
       true,
       [](MolOpt& o) {
         o.Con = 4;
         o.ConChk = true;
       }},
      {{{57, 14}},
       true,
       [](MolOpt& o) {
         // Only the units digit 4 of 14 sets ConChk; the tens digit stays in Con.
         o.Con = 14;
         o.ConChk = true;
       }},
      {{{57, 5}}, true, [](MolOpt& o) { o.Con = 5; }},
      {{{57, 5}, {29, 2}},
       true,
       [&](MolOpt& o) {
         // Units digit 5 alone would not set ConChk; the checkpoint source sets it.
         chk(2)(o);
         o.Con = 5;
       }},
      // The refusals, in the order the link checks them.
      {{{27, 1}}, true, none},
      {{{28, 1}}, true, [](MolOpt& o) { o.Prod = true; }},
      {{{28, 1}, {27, 2}, {18, 20}},
       true,
       [&](MolOpt& o) {
         // RedOn is set so the multi-structure check cannot be the one that fires, and the product
         // check, which comes first, gives the message.
         red(o);
         o.Prod = true;
         o.NStruct = 2;
         o.Err =
             "The reactant and product of the linear synchronous transit are read from the input, one structure "
             "each: not with several input structures (IOp(27)) or a structure from the checkpoint file.";
       }},
      {{{28, 1}, {29, 2}},
       true,
       [&](MolOpt& o) {
         chk(2)(o);
         o.Prod = true;
         o.Err =
             "The reactant and product of the linear synchronous transit are read from the input, one structure "
             "each: not with several input structures (IOp(27)) or a structure from the checkpoint file.";
       }},
      {{{27, 2}, {29, 2}},
       true,
       [&](MolOpt& o) {
         chk(2)(o);
         o.NStruct = 2;
         o.Err = "Only one structure can be retrieved from the checkpoint file.";
       }},
      {{{27, 2}, {29, 2}},
       false,
       [&](MolOpt& o) {
         // Both the closed file and two structures conflict, and the two-structure check comes
         // first in the chain.
         chk(2)(o);
         o.ChkOpen = false;
         o.NStruct = 2;
         o.Err = "Only one structure can be retrieved from the checkpoint file.";
       }},
      {{{29, 3}, {18, 20}},
       false,
       [&](MolOpt& o) {
         // IOp(18)=20 turns redundant coordinates on, so only the closed file is left to refuse.
         chk(3)(o);
         o.ChkOpen = false;
         o.RedOn = true;
         o.Err = "There is no checkpoint file to read.";
       }},
      {{{27, 2}},
       true,
       [](MolOpt& o) {
         o.NStruct = 2;
         o.Err = "More than one input structure requires red. int. coordinates.";
       }},
      {{{27, 9}, {52, 2}},
       true,
       [](MolOpt& o) {
         // Units digit 9 of IOp(27) is clamped to 4 structures, and without redundant coordinates
         // that count is refused.
         o.NLayer = 2;
         o.NStruct = 4;
         o.Err = "More than one input structure requires red. int. coordinates.";
       }},
      // Options that mean nothing, or more than the link can hold, come
      // first.
      {{{18, 40}},
       true,
       [](MolOpt& o) {
         o.Err =
             "IOp(18)=40: the tens digit 4 means nothing (0 or 1 no redundant internal coordinates, 2, 3 or 5 "
             "redundant ones).";
       }},
      {{{18, 1090}, {27, 2}},
       true,
       [](MolOpt& o) {
         // Tens digit 9 leaves RedOn off, so Edits stays off; the digit error comes before the
         // two-structure check.
         o.Edits = false;
         o.NStruct = 2;
         o.Err =
             "IOp(18)=1090: the tens digit 9 means nothing (0 or 1 no redundant internal coordinates, 2, 3 or 5 "
             "redundant ones).";
       }},
      {{{18, 10}}, true, none},
      // A count of layers beyond the three layer words: the pairs of the
      // charge card would overrun the link's arrays.
      {{{52, 9}, {18, 40}},
       true,
       [](MolOpt& o) {
         // Both IOp(52) and IOp(18) are wrong, and the layer check comes first; NLayer stays 1.
         o.Err = "IOp(52)=9: the units digit 9 is no number of layers (a layered model has 2 or 3, any other "
                 "molecule 1; 0 is 1).";
       }},
      {{{52, 14}},
       true,
       [](MolOpt& o) {
         o.Err = "IOp(52)=14: the units digit 4 is no number of layers (a layered model has 2 or 3, any other "
                 "molecule 1; 0 is 1).";
       }},
      {{{52, 13}}, true, [](MolOpt& o) { o.NLayer = 3; }},
      {{{18, 20}, {47, -5}},
       true,
       [&](MolOpt& o) {
         // MaxRed keeps 50000 while Err reports the value.
         red(o);
         o.Err = "IOp(47)=-5: the room for redundant internal coordinates is 1 to 10000000 (0: 50000).";
       }},
      {{{18, 20}, {47, 10000001}},
       true,
       [&](MolOpt& o) {
         red(o);
         o.Err = "IOp(47)=10000001: the room for redundant internal coordinates is 1 to 10000000 (0: 50000).";
       }},
      // IOp(18), IOp(42), IOp(47): redundant internal coordinates.
      {{{18, 20}}, true, red},
      // IOp(27): the number of structures, its units digit; the tens digit
      // is the interpolation fraction.
      {{{27, 32}, {18, 20}},
       true,
       [](MolOpt& o) {
         // IOp(27)=32 gives units digit 2 (two structures) and tens digit 3, so Frac=3/10.0, equal
         // to the literal 0.3.
         o.RedOn = true;
         o.NStruct = 2;
         o.Frac = 0.3;
       }},
      {{{27, 92}, {18, 20}},
       true,
       [](MolOpt& o) {
         o.RedOn = true;
         o.NStruct = 2;
         o.Frac = 0.9;
       }},
      {{{27, 3}, {18, 20}},
       true,
       [](MolOpt& o) {
         // Tens digit 0 leaves Frac at the midpoint, 0.5.
         o.RedOn = true;
         o.NStruct = 3;
       }},
      {{{18, 30}}, true, red},
      {{{18, -20}}, true, red},
      {{{18, 2}}, true, none},
      {{{18, 50}},
       true,
       [](MolOpt& o) {
         o.RedOn = true;
         o.FastTr = true;
       }},
      {{{18, 120}},
       true,
       [](MolOpt& o) {
         o.RedOn = true;
         o.Edits = true;
       }},
      {{{18, 100}}, true, none},  // edits without redundant coordinates: nothing to edit
      {{{18, 20}, {29, 6}},
       true,
       [&](MolOpt& o) {
         chk(6)(o);
         o.RedOn = o.Edits = true;
       }},
      {{{18, 1100020}},
       true,
       [](MolOpt& o) {
         // In 1100020 the tens digit 2 turns redundant coordinates on, the hundred-thousands digit
         // 1 sets NoGen, and the millions digit 1 clears NoFrz.
         o.RedOn = o.NoGen = true;
         o.NoFrz = false;
       }},
      {{{18, 2000000}}, true, none},
      {{{18, 20}, {47, 300}},
       true,
       [](MolOpt& o) {
         o.RedOn = true;
         o.MaxRed = 300;
       }},
      // IOp(42) with redundant coordinates: a path, NPt points between the
      // structures, Frac = NPt / (NPt + 1); no G matrix (671).
      {{{18, 50}, {42, 10}},
       true,
       [&](MolOpt& o) {
         // IOp(49)=0 has both digits at or below 1: NPt=10-1-1=8, so Frac=8/9 and the first
         // structure is copied. FastTr stays off because IOp(42) is not 0.
         o.RedOn = o.PathMd = o.CopyFst = true;
         o.Frac = 8.0 / 9.0;
       }},
      {{{18, 20}, {42, 10}, {27, 3}},
       true,
       [&](MolOpt& o) {
         // Three structures give NPt=(10-1)/2=4, so Frac=4/5.
         o.RedOn = o.PathMd = o.CopyFst = true;
         o.NStruct = 3;
         o.Frac = 4.0 / 5.0;
       }},
      {{{18, 20}, {42, 10}, {49, 22}, {27, 2}},
       true,
       [&](MolOpt& o) {
         // IOp(49)=22 has both digits above 1, so NPt=10, Frac=10/11, and nothing is copied.
         o.RedOn = o.PathMd = true;
         o.NStruct = 2;
         o.Frac = 10.0 / 11.0;
       }},
      {{{18, 20}, {42, 10}, {49, 12}},
       true,
       [&](MolOpt& o) {
         o.RedOn = o.PathMd = true;
         o.Frac = 9.0 / 10.0;
       }},
      {{{18, 20}, {42, 1}},
       true,
       [&](MolOpt& o) {
         // NPt=1-1-1=-1 is raised to 0, giving Frac=0.
         o.RedOn = o.PathMd = o.CopyFst = true;
         o.Frac = 0.0;
       }},
      {{{42, 10}}, true, none},
      {{{27, 2}, {18, 20}, {52, 2}},
       true,
       [&](MolOpt& o) {
         o.RedOn = true;
         o.NLayer = 2;
         o.NStruct = 2;
       }},
      {{{52, 13}}, true, [](MolOpt& o) { o.NLayer = 3; }},
      {{{52, 12}, {29, 4}},
       true,
       [&](MolOpt& o) {
         // The layer count is kept, but the model builder source is refused because there are two
         // layers.
         o.NLayer = 2;
         o.Where = 4;
         o.Err = "The model builder builds a molecule of one layer." + unsupp;
       }},
      {{{29, 4}}, true, [](MolOpt& o) { o.Where = 4; }},
      {{{29, 234}},
       true,
       [](MolOpt& o) {
         // In 234 the units digit 4 is the model builder, the tens digit 3 is ModPrt, and the
         // hundreds digit 2 is GenChk.
         o.Where = 4;
         o.ModPrt = 3;
         o.GenChk = true;
       }},
      {{{29, 105}}, true, [](MolOpt& o) { o.Where = 5; }},
      {{{29, 5}, {41, 1}},
       true,
       [&](MolOpt& o) {
         // Step is kept as given, whatever the source.
         o.Where = 5;
         o.Step = 1;
       }},
      {{{29, 7}, {41, 3}},
       true,
       [&](MolOpt& o) {
         chk(7)(o);
         o.Step = 3;
       }},
      {{{41, -1}}, true, [](MolOpt& o) { o.Step = -1; }},
  };
  for (const Case& c : cases) {
    // Value-initialised, so every word a case does not list is 0, the default.
    IOpRec iop{};
    std::string trace = "open " + std::to_string(c.open);
    for (auto [n, v] : c.iops) {
      iop(n) = v;
      trace += " IOp(" + std::to_string(n) + ")=" + std::to_string(v);
    }
    // Labels any failure with the case's settings, since the cases share a single EXPECT_EQ.
    SCOPED_TRACE(trace);
    MolOpt want;
    want.ChkUnit = UnitChk;
    want.ChkOpen = true;
    c.want(want);
    // The expected value and molopt compute Frac by the same division, so exact equality holds for
    // the double.
    EXPECT_EQ(fields(molopt(iop, UnitChk, c.open)), fields(want));
  }
}

}  // namespace
}  // namespace mrv
