// The summary of a reaction path and the IRCMax search along it, both read
// from the path table (rxlay.h: row k of NExtra header words, then the
// variables, the path direction and the G F vector of point k).
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// The summary as a table: one row per point 0 to NPtDon, the header words
// then the variables (lengths in angstrom, A0 angstrom per bohr, angles in
// degrees); the transition structure and the points of negative reaction
// coordinate reversed (unless Dir, IOp(22), is 1, 4 or 5), then the rows
// sorted by the reaction coordinate (rcsort).  Energies of column 1 are
// shifted by Shift (the integer part of point 0's energy) when that is
// below -999, else Shift is 0.
struct SumTab {
  std::vector<std::string> Cols;
  std::vector<std::vector<real8>> Rows;
  long Shift = 0;
};
SumTab sumtab(const real8* PathTb, long NVar, long NExtra, long NPer, long NPtDon, int4 Dir,
              const std::vector<bool>& IsLen, const std::vector<std::string>& Names, real8 A0, bool LowLevel);

// Sorts the rows ascending by column 2; rows of equal reaction coordinate
// keep their order.
void rcsort(std::vector<std::vector<real8>>& Rows);

// Prints the summary: its title (the IRCMax form when IrcMxS), the
// shift, the table, the number of gradient calculations GCount and the
// points.
void irctab(const SumTab& T, bool IrcMxS, long GCount, long NPtDon);

// One iteration of the IRCMax search on points 0 to NPtDon (the higher
// energy in column 3): the best point b, its neighbours a and e along the
// reaction coordinate, the parabola's maximum (EStar at RStar), the
// geometry's distance from the interpolated one (DMax, DRms) against the
// thresholds (TMax, TRms: 0.0009 and 0.0006, or 1.5 and 1 times 0.001 /
// TolDiv when TolDiv, IOp(79), is not 0), and the point q to restart from
// with the step Delta.
struct IrcFit {
  long b = 0, a = 0, e = 0, q = 0;
  // The structure at the maximum: each variable's parabola through points
  // a, b and e at RStar (without a fit, the variables of b).
  std::vector<real8> XStar;
  real8 EStar = 0.0, RStar = 0.0, DMax = 0.0, DRms = 0.0, TMax = 0.0, TRms = 0.0, Delta = 0.0;
  bool Fit = false;  // false: the three points do not make a parabola; EStar, RStar those of b
  bool Conv = false;
};
IrcFit ircfit(const real8* PathTb, long NVar, long NExtra, long NPer, long NPtDon, int4 TolDiv);

}  // namespace mrv
