// The options of link 401, the initial guess.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

struct GesOpt {
  // IOp(5): where the guess comes from: 0 (the default) the superposition
  // of atomic densities (SadGs); 1 the orbitals of an earlier job on the
  // checkpoint file (RdGues, the route's Guess=Read); 2 the core
  // Hamiltonian (WrGues, Guess=Core).  Any other value is refused.
  enum class Src { Sad, Read, Core };
  Src From = Src::Sad;
  // The message of a refused value, "" when none.
  std::string Err;
};

// Decodes /IOp/ for link 401.
GesOpt gesopt(const IOpRec& IOp);

}  // namespace mrv
