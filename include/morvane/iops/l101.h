// Link 101, the molecule input.
// The options of link 101 that the job start's keywords and route builder
// set: each name's option, its values and the keywords that set it
// (morvane/iops/iopid.h says how the names are used).
#pragma once

#include "morvane/iops/iopid.h"

namespace mrv::l101 {

// Redundant internal coordinates: tens digit 2 generated from the geometry
// (Coord=Redundant), hundreds digit 1 also edited by cards after the
// molecule (Coord=RedEdit sets 120).
constexpr IOpId Redund{101, 18};
// The units of the input: bit 1 lengths in bohr (Units=AU; Units=Ang
// clears it), bit 2 angles in radians (Units=Rad; Units=Deg clears it).
constexpr IOpId Units{101, 20};
// 1: a product structure follows the reactant, for the linear synchronous
// transit (LST).
constexpr IOpId Product{101, 28};
// Where the structure comes from, units digit: 2 the checkpoint file
// (Geom=CheckPoint, ReactionPath=Restart), 4 and 5 the model builder's
// cards (Geom=ModelA, Geom=ModelB).
constexpr IOpId Source{101, 29};
// Units digit: the layers of a layered model, 2 or 3 (ONIOM(...)).
constexpr IOpId Layers{101, 52};

// The values of the options that have a bounded meaning (iopid.h).
// The others are flags tested for 0 or 1, print levels, counts and words
// handed on whole to the readers.
inline constexpr IOpRange Ranges[] = {
    {18, -1, 0, 9999999,
     "the redundant coordinates take at most seven digits: the tens digit 2, 3 or 5 redundant coordinates, the "
     "hundreds digit 1 edits after the molecule, the digits above them handed to their generation"},
    {20, -1, 0, 3,
     "the units of the input are 0, angstrom and degrees; 1, bohr and degrees (Units=AU); 2, angstrom and "
     "radians (Units=Rad); 3, bohr and radians"},
    {27, -1, 0, 99,
     "its units digit is the number of structures, 1 to 4, and its tens digit the interpolation fraction in "
     "tenths (0: 5)"},
    {29, -1, 0, 199999,
     "where the structure comes from takes at most six digits: its units digit the place, its hundreds digit "
     "the check of a generated Z-matrix, its thousands digit the flags of the variables"},
    {29, 0, 0, 7,
     "its units digit says where the structure comes from: 0 or 1 the input's cards, 2 the checkpoint file "
     "(Geom=CheckPoint), 3 the checkpoint's Cartesian coordinates, 4 or 5 the model builder (Geom=ModelA, "
     "Geom=ModelB), 6 the checkpoint with new values of its variables, 7 the checkpoint with its charge and "
     "multiplicity"},
    {52, -1, 0, 3, "the number of layers of a layered model is 1 (0 the same), 2 or 3"},
};

}  // namespace mrv::l101
