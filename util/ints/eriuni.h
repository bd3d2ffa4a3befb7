// The unique two-electron integrals over the functions of the basis as used,
// one at a time, for the writer of the integral file.
#pragma once

#include <functional>

#include "morvane/records.h"

namespace mrv {

// Calls Put(i, j, k, l, V) once for every unique integral V = (ij|kl) over
// the functions of /B/ with d and f pure or Cartesian as IPurD, IPurF say
// (switches 2 and 16), with 1-based indices in canonical order: i >= j,
// k >= l and ij >= kl for the pair numbers ij = i(i-1)/2 + j.  Shell
// quartets whose Schwarz bound is below Cutoff (<= 0: 1.0D-14) are left
// out, and so is every integral whose magnitude is below it.  The order of
// the calls is that of the shell quartets (not canonical order overall).
// Quartets of groups that osown gives the suite's own kernel (erios.h; an
// sp shell of the basis file or a general contraction one group, as erican
// takes them) come from that kernel, the rest from libint2.
// Sym, when given (erisym, NOp above 1), lists the skeleton of the
// integrals under the molecule's symmetry instead, as erican makes it:
// only the quartets of groups whose set of four groups represents its
// images (the others are not computed), each integral times eriswt's factor.
struct EriSym;
void eriuni(int IPurD, int IPurF, real8 Cutoff, const std::function<void(int, int, int, int, real8)>& Put,
            const EriSym* Sym = nullptr);

}  // namespace mrv
