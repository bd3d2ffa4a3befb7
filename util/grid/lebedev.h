// Lebedev-Laikov rules on the unit sphere, read from data/grids/lebedev.tsv.
#pragma once

#include <string>
#include <vector>

namespace mrv {

struct LebRule {
  std::vector<double> X, Y, Z;  // points on the unit sphere
  std::vector<double> W;        // weights, summing to 4 pi
};

// The rule of NAng points (6, 14, 26, 38, 50, 74, 86, 110, 146, 170, 194,
// 230, 266, 302, ..., 5810); read once per process and kept.  A number the
// data does not hold, or a missing or damaged file, ends the link with a
// message that names it.
const LebRule& lebedev(int NAng);

// The grid directory: MORVA_GRIDDIR when set, otherwise data/grids two
// levels above the running program (build/bin/../../data/grids in the build
// tree); no trailing slash.
std::string grddir();

}  // namespace mrv
