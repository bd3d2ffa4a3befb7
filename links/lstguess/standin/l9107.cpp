// A stand-in energy link for the tests of link 107: the energy of the
// structure in /Mol/ as an analytic function of the path parameter p,
// found from the distance of atoms 1 and 2, which the path interpolates
// linearly (exactly so for three atoms or fewer): p = (r12 - a) / (b - a)
// with a = IOp(1) and b = IOp(2) in microbohr, the distance at the
// reactant and at the product.  The energy, written to word 43 of internal
// file 501, is
//   E(p) = -1 + 0.01 p + 0.5 p (1 - p)**2  hartree,
// whose maximum on 0 < p < 1 lies at p = (4 - sqrt(3.76)) / 6.
#include <cmath>
#include <cstdio>

#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "runtime/linkmain.h"
#include "util/job/chainx.h"
#include "util/rwf/rwfile.h"

namespace {

void standin(mrv::real8*) {
  using namespace mrv;
  drum();
  const real8 a = IOp(1) * 1.0e-6, b = IOp(2) * 1.0e-6;
  real8 r = 0.0;
  for (int u = 0; u < 3; ++u) r += (Mol.C[1][u] - Mol.C[0][u]) * (Mol.C[1][u] - Mol.C[0][u]);
  const real8 p = (std::sqrt(r) - a) / (b - a);
  real8 en[47] = {};
  en[42] = -1.0 + 0.01 * p + 0.5 * p * (1.0 - p) * (1.0 - p);
  xwrite(IRwEn, en, 47);
  std::printf(" Stand-in energy at p=%12.8f: %18.12f\n", p, en[42]);
  chainx(0);
}

}  // namespace

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML9107", standin); }
