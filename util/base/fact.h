// Factorials.
#pragma once

namespace mrv {

// K! as a real (1 for K <= 1).
double fact(int K);

}  // namespace mrv
