// The options of link 101, the molecule input.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

// The most room for redundant internal coordinates IOp(47) may ask for,
// per input structure: far beyond the list of the largest molecule, and
// within what the link can hold for four structures.
constexpr int MaxMRd = 10000000;

struct MolOpt {
  // IOp(29) units digit: where the structure comes from.  0 (the default)
  // the molecule cards of the input; 1 the cards as well, the Z-matrix not
  // kept (no 507, 570) and the coordinates always built from the cards; 2
  // the Z-matrix of the checkpoint file (its Cartesian coordinates when it
  // has none); 3 the checkpoint's Cartesian coordinates; 6 as 2, with new
  // values of the variables read from the input; 7 as 2, with the title and
  // the charge and multiplicity from the checkpoint as well; 4 and 5 the
  // model builder's cards, model A and model B (docs/model.md); any other
  // value ends the link when the structure is read.  Where is the source the structure reader takes (0
  // for 1), Cart is units digit 1, FromChk a source on the checkpoint file
  // (2, 3, 6, 7).
  int Where = 0;
  bool Cart = false;
  bool FromChk = false;
  // IOp(29) thousands digit: 1 an optimisation-flags card follows the
  // variables (ReadFrz); 2 or 5 frozen variables are unfrozen (Unfrz);
  // default 0, neither.
  bool ReadFrz = false;
  bool Unfrz = false;
  // IOp(29) ten-thousands digit: 0 or 1 (the default 0) constants become
  // frozen variables; 2 or more they stay constants.
  bool ConVar = true;
  // IOp(29) hundred-thousands digit 1: the geometry is kept as Cartesian
  // variables; default 0, not.
  bool CartV = false;
  // IOp(29) tens digit: added to the print level of the model builder
  // (ModPrt); hundreds digit 2: a generated Z-matrix with more variables
  // than degrees of freedom ends the link (GenChk); default 0, neither.
  int ModPrt = 0;
  bool GenChk = false;
  // IOp(20): units of the input, also switch 14: lengths in bohr when odd
  // (else angstrom), angles in radians when IOp(20) mod 4 is 2 or 3 (else
  // degrees); default 0.
  int4 Units = 0;
  // IOp(24): 0 (the default) or 1 angles close to tetrahedral are replaced
  // by the exact value; any other value, not.
  bool TetChk = true;
  // IOp(32): non-zero, the title is written to standard error as well;
  // default 0.
  int4 TitleErr = 0;
  // IOp(33): print level, 2 or more prints the connectivity; default 0.
  int4 IPrint = 0;
  // IOp(34): free-format set-up value of the charge card (ffset); default 0.
  int4 ChargeFmt = 0;
  // IOp(52) units digit: layers of the model, 0 (the default) one; 4 to 9
  // are refused (Err).
  int NLayer = 1;
  // IOp(57): the connectivity.  Units digit 0 (the default) from the
  // checkpoint's 503 for a structure from there that has one, else from the
  // geometry; 1 none; 2 cards of the input; 3 from the geometry; 4 and 5
  // recovered from 503, of the checkpoint file (ConChk) for units digit 4 or
  // a structure from the checkpoint, else of the read-write file.  Tens
  // digit 1: extra-bond cards follow.
  int4 Con = 0;
  bool ConChk = false;
  // IOp(18): redundant internal coordinates.  Tens digit 2, 3 or 5 turns
  // them on (RedOn), 1 keeps them off even for a checkpoint structure that
  // has a list (0 takes that list), 4 and 6 to 9 mean nothing; 5 with IOp(42) 0 also asks for the G matrix of the
  // list (671, FastTr).  Hundreds digit above 0, or Where 6 with RedOn: edit
  // cards follow the molecule (Edits).  Hundred-thousands digit above 0: the
  // list is not generated from the geometry (NoGen).  Millions digit not 1
  // (the default 0): no atom is held fixed (NoFrz).  IOp(47): the room for
  // coordinates of one structure (MaxRed), 0 for 50000, at most MaxMRd.
  bool RedOn = false;
  bool FastTr = false;
  bool Edits = false;
  bool NoGen = false;
  bool NoFrz = true;
  int MaxRed = 50000;
  // The number of input structures read one after the other (IOp(27) units
  // digit, taken as 1 to 4); more than one needs RedOn.
  int NStruct = 1;
  // IOp(28) 1: the product of a linear synchronous transit (link 107)
  // follows the structure, read as a structure of its own (title, charge
  // and multiplicity, molecule), and is kept in internal file 588 while
  // the first structure, the reactant, becomes the molecule (docs/lst.md).
  // Not with several input structures or a structure from the checkpoint
  // file.
  bool Prod = false;
  // IOp(27) tens digit: where the transition-state structure between two
  // input structures is put, Frac = digit / 10 of the way from the second
  // (0) to the first (1); 0 (the default) is 0.5, the midpoint.
  real8 Frac = 0.5;
  // IOp(42) not 0 with RedOn: a path run (PathMd) of IOp(42) points; the
  // structure after the input structures is the next point of the path,
  // Frac = NPt / (NPt + 1) of the way from the last input structure to the
  // first, NPt = IOp(42) less one for each of the units and tens digits of
  // IOp(49) that is 1 or less, or (IOp(42) - 1) / 2 for three structures;
  // an NPt below 0 is taken as 0.  CopyFst (IOp(49) units digit 1 or less):
  // the next point is a copy of the first structure.
  bool PathMd = false;
  bool CopyFst = false;
  // IOp(41): a step saved by an optimisation or path run (575 of the
  // checkpoint file) whose geometry replaces that of a structure from the
  // checkpoint file; -1 is step 0, 0 (the default) none.
  int4 Step = 0;
  // IOp(60) 1: scan codes are allowed on the variable cards; default 0, not.
  bool Scan = false;
  // /Munit/ word 9, the unit of the checkpoint file, and whether it is open.
  int ChkUnit = 0;
  bool ChkOpen = false;
  // The message of the first request the link refuses ("" when none), in
  // the order the link checks them: an IOp(18) tens digit that means
  // nothing, an IOp(47) below 0 or above MaxMRd, more than one structure
  // (IOp(27) units digit above 1) from the checkpoint file, a checkpoint structure without
  // a checkpoint file, more than one structure without redundant internal
  // coordinates, then what this build does not provide: the model builder.
  std::string Err;
};

// Decodes /IOp/ for link 101; ChkUnit is /Munit/ word 9, ChkOpen tells
// whether the checkpoint file is open on it.
MolOpt molopt(const IOpRec& IOp, int ChkUnit, bool ChkOpen);

// The message of a request this build does not provide: What on a line of
// its own, then the line every such refusal ends with.
std::string unsupp(const std::string& What);

}  // namespace mrv
