// Test helper: an option record with the given options set, the rest 0,
// for the table tests of the links' option decoders.
#pragma once

#include <utility>
#include <vector>

#include "morvane/records.h"

namespace mrv {

inline IOpRec iops(const std::vector<std::pair<int, int4>>& Set) {
  IOpRec r{};
  for (const auto& [n, v] : Set) r(n) = v;
  return r;
}

}  // namespace mrv
