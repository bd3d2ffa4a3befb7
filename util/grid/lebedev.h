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
// The point counts of the rules the data holds, ascending (read once per
// process; a missing file ends the link as lebedev does).
const std::vector<int>& lebnums();

// Angular quadrature on the unit sphere of NAng1 * NAng2 directions: the
// Lebedev rule of that many points when NAng1 or NAng2 is 1, otherwise the
// product rule of NAng1 Gauss-Legendre nodes in cos(theta) by NAng2
// equally spaced azimuths phi = 2 pi (j - 1/2) / NAng2.  Direction k is
// U(3k .. 3k+2) (x, y, z), its weight W(k); the weights sum to 4 pi.  A
// count below 1 or a Lebedev rule the data lacks ends the link.
void angqad(int NAng1, int NAng2, double* U, double* W);

// The grid directory: MORVA_GRIDDIR when set, otherwise data/grids two
// levels above the running program (build/bin/../../data/grids in the build
// tree); no trailing slash.
std::string grddir();

}  // namespace mrv
