// The size of a set of stored orbitals, taken from the lengths of its
// records: a reader of an earlier job's orbitals (a guess read from the
// checkpoint file, the formatted-checkpoint converter) cannot take it from
// /Mol/, which every later job's link 101 stores again.
#pragma once

#include "morvane/records.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// LDen words of a packed density over the basis (N(N+1)/2), LCoef words of
// the N x M orbitals (N·M) and LEner words of their energies (at least M).
// Returns true, with N and M set, when the three lengths fit together with
// 0 < M <= N; otherwise false (N and M 0).
bool orbsiz(wlen LDen, wlen LCoef, wlen LEner, int4& N, int4& M);

}  // namespace mrv
