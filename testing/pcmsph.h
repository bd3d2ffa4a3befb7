// Test helper: a cavity surface of the reaction field that is a sphere of
// Lebedev points (included by tests only; the grid directory must be set,
// testing/datadirs.h).
#pragma once

#include <cmath>
#include <vector>

#include "util/grid/lebedev.h"
#include "util/scipcm/scisrf.h"
#include "util/scipcm/srfker.h"

namespace mrv {

// The NAng points of radius R about Cen with outward normals, area
// elements R^2 w and the self terms 2 pi - sum_j a_j n_j.(r_j - r_i)/r^3,
// all of origin 1.
inline SciSrf pcmsph(int NAng, double R, const double* Cen) {
  const LebRule& l = lebedev(NAng);
  SciSrf s;
  s.NPts = NAng;
  s.XSrf.resize(3 * NAng), s.NrmSrf.resize(3 * NAng), s.WSrf.resize(NAng), s.DSelf.resize(NAng);
  s.IOrgP.assign(NAng, 1);
  s.XOrg.assign(Cen, Cen + 3);
  for (int k = 0; k < NAng; ++k) {
    const double u[3] = {l.X[k], l.Y[k], l.Z[k]};
    for (int d = 0; d < 3; ++d) s.XSrf[d * NAng + k] = Cen[d] + R * u[d], s.NrmSrf[d * NAng + k] = u[d];
    s.WSrf[k] = R * R * l.W[k];
  }
  const double twopi = 2.0 * std::acos(-1.0);
  for (int i = 1; i <= NAng; ++i)
    s.DSelf[i - 1] = twopi - SolAng(1, i - 1, i, NAng, s.XSrf.data(), s.NrmSrf.data(), s.WSrf.data()) -
                     SolAng(i + 1, NAng, i, NAng, s.XSrf.data(), s.NrmSrf.data(), s.WSrf.data());
  s.Area = 4.0 * std::acos(-1.0) * R * R;
  return s;
}

}  // namespace mrv
