// A stand-in for the energy and gradient links, for the reaction path's
// tests only: the energy of an analytic surface of the two bonds from atom
// 1 of a triatomic molecule, r1 = |atom 2 - atom 1| and r2 = |atom 3 - atom
// 1| (bohr), with a saddle point at r1 = r2 = 2:
//
//   V = -1 - kb/2 d1^2 + ka/2 d2^2 + c d1^2 d2 + d d1^4,  d_i = r_i - 2,
//
// kb = 0.1, ka = 0.5, c = 0.2, d = 0.05 (hartree, bohr).  Writes V as word
// 43 of record 501 and its Cartesian gradient as record 584, as the SCF and
// the gradient's links do, and hands over with chainx(0).
#include <cmath>
#include <cstdio>

#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "runtime/linkmain.h"
#include "util/base/errend.h"
#include "util/job/chainx.h"
#include "util/rwf/rwfile.h"

namespace {

void surf(mrv::real8*) {
  using namespace mrv;
  drum();
  if (Mol.NAtoms != 3) mrverr("The surface of link 9115 is one of three atoms.");
  real8 d[2], u[2][3], r[2];
  for (int b = 0; b < 2; ++b) {
    real8 s = 0.0;
    for (int k = 0; k < 3; ++k) {
      u[b][k] = Mol.C[b + 1][k] - Mol.C[0][k];
      s += u[b][k] * u[b][k];
    }
    r[b] = std::sqrt(s);
    d[b] = r[b] - 2.0;
    for (int k = 0; k < 3; ++k) u[b][k] /= r[b];
  }
  const real8 kb = 0.1, ka = 0.5, c = 0.2, q = 0.05;
  const real8 v = -1.0 - 0.5 * kb * d[0] * d[0] + 0.5 * ka * d[1] * d[1] + c * d[0] * d[0] * d[1] +
                  q * d[0] * d[0] * d[0] * d[0];
  const real8 g1 = -kb * d[0] + 2.0 * c * d[0] * d[1] + 4.0 * q * d[0] * d[0] * d[0];
  const real8 g2 = ka * d[1] + c * d[0] * d[0];
  real8 e[47] = {};
  e[42] = v;
  if (itqry(IRwEn) != 47) conddf(IRwEn, 47);
  fileio(1, -IRwEn, 47, e, 0);
  real8 g[9];
  for (int k = 0; k < 3; ++k) {
    g[3 + k] = g1 * u[0][k];
    g[6 + k] = g2 * u[1][k];
    g[k] = -g[3 + k] - g[6 + k];
  }
  if (itqry(IRwFrc) != 9) conddf(IRwFrc, 9);
  fileio(1, -IRwFrc, 9, g, 0);
  std::printf(" Surface: E = %.12f at r1 = %.8f, r2 = %.8f\n", v, r[0], r[1]);
  chainx(0);
}

}  // namespace

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML9115", surf); }
