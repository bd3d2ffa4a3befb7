// The quadrature tables that link 307 carries for the integral routines,
// filled when the program is loaded:
//   hermrw (72 reals): the Gauss-Hermite rules of n = 2, 4, ..., 16 points
//     for the weight exp(-x^2), each by its n/2 positive nodes ascending;
//     words 1-36 the nodes rule after rule, words 37-72 their weights.
//   t2w2 (7525 reals): Rys rules of 1 to 5 roots tabulated against X,
//     roots u = t^2 and squared weights w^2 (docs/solvation.md, "Link 307").
#pragma once

#include "morvane/records.h"

extern "C" {
extern double hermrw[72];
extern double t2w2[7525];
}

namespace mrv {

// The layout of t2w2: the scale and the intervals of the rules of
// 1 to 5 roots, the first root-table word (from 1) and the distance of the
// weight tables from the root tables.
constexpr int4 T2Rules = 5;
constexpr real8 T2Scale = 0.25;
constexpr int4 T2Int[T2Rules] = {100, 100, 200, 200, 400};
constexpr int4 T2Base = 30;
constexpr int4 T2WOff = 3745;

// The abscissa of grid point j (from -2) of a rule of N intervals.
inline real8 t2x(int4 j, int4 N) { return j / (T2Scale * (N - j)); }

// Fills hermrw and t2w2 (done once when the program is loaded).
void bdrys();

// True once the tables are filled; a program that names it carries them.
extern const bool BdrysLd;

}  // namespace mrv
