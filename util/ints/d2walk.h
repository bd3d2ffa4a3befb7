// The order of the external two-particle density stream that link 703 reads
// (records 602 and 650, docs/records.md): every canonical shell quartet of
// /B/ in the order of the quartet loop, its elements over the functions of
// the basis as used.
#pragma once

#include <functional>

namespace mrv {

// Calls F(i, j, k, l, m) for every element of the stream in order: i, j, k,
// l the basis functions (0-based) of the element, m the number of index
// orders of (ij|kl) it stands for (2 when i != j, times 2 when k != l,
// times 2 when the pairs differ).
void d2walk(int IPurD, int IPurF, const std::function<void(long, long, long, long, double)>& F);

// The number of elements of the stream (the words of the file).
long d2count(int IPurD, int IPurF);

}  // namespace mrv
