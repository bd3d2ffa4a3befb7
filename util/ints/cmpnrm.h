// The Cartesian components of a shell type up to f, as the one-electron
// kernels of the layer take them: their exponents and the factor that
// normalises each on its own relative to x^L (the contraction
// coefficients of /B/ carry the normalisation of x^L).
#pragma once

namespace mrv {

struct Cmp {
  int n = 0;         // components of the type
  int e[10][3]{};    // exponents of x, y, z of each, in the suite's order
  double f[10]{};    // sqrt((2L-1)!! / ((2i-1)!! (2j-1)!! (2k-1)!!))
};

// The components of type L (0 to 3).
const Cmp& cmps(int L);

}  // namespace mrv
