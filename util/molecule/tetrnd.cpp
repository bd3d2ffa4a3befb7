/*
 * Snaps angles within 0.05 degree of the tetrahedral angle or its supplement to the exact value.
 */
#include "util/molecule/tetrnd.h"

#include <cmath>

namespace mrv {

real8 tetang() { return std::acos(-1.0 / 3.0); }

bool tetrnd(real8& Ang) {
  const real8 pi = 4.0 * std::atan(1.0);
  // 0.05 degree in radians.
  const real8 tol = 0.05 * pi / 180.0;
  const real8 t = tetang();
  // An angle already exact counts as not replaced.
  if (std::fabs(Ang - t) < tol && Ang != t) {
    Ang = t;
    return true;
  }
  if (std::fabs(Ang - (pi - t)) < tol && Ang != pi - t) {
    Ang = pi - t;
    return true;
  }
  return false;
}

}  // namespace mrv
