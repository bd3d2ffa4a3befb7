// Decimal digits of option values.
//
// The links decode their /IOp/ options digit by digit: IOp(5) = 1012 is the
// units digit 2, the tens digit 1, the hundreds digit 0 and the thousands
// digit 1.  The digits are those of the magnitude, so a negative value has
// the digits of its absolute value.
#pragma once

#include "morvane/types.h"

namespace mrv {

// Decimal digit K of |V| (K = 0 the units digit, 1 the tens digit, ...).
constexpr int4 digit(int4 V, int K) {
  long v = V < 0 ? -static_cast<long>(V) : V;
  for (int i = 0; i < K; ++i) v /= 10;
  return static_cast<int4>(v % 10);
}

// |V| without its K lowest digits: the value of the digits from K upwards
// (digits above the K-th, as one number).  digits(1234567, 5) = 12.
constexpr int4 digits(int4 V, int K) {
  long v = V < 0 ? -static_cast<long>(V) : V;
  for (int i = 0; i < K; ++i) v /= 10;
  return static_cast<int4>(v);
}

}  // namespace mrv
