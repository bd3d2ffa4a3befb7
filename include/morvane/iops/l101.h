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

}  // namespace mrv::l101
