/*
 * Decodes /IOp/, switch 49 and the presence of core potentials into an STVOpt, filling in
 * defaults, thresholds and the first refused request.
 */
#include "stvopt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "morvane/iops/l302.h"
#include "util/base/digit.h"

namespace mrv {

namespace {

// tenpow(n) is 10**(-n): IOp(29) = 10 gives 1.0e-10, and a negative n gives a power above 1, as
// IOp(59) = -1 gives 10.
real8 tenpow(int4 n) { return std::pow(10.0, -static_cast<real8>(n)); }

}  // namespace

STVOpt stvopt(const IOpRec& IOp, int4 Sw49, bool ECP) {
  STVOpt o;
  o.IXNDO = digit(IOp(l302::NDO), 5);
  o.NDO = o.IXNDO != 0;
  o.NDO2E = IOp(l302::NDOInts) > 1;
  o.NoNuc = IOp(l302::NDO) != 0;
  // A negative IOp(38) never asks for the Rys set-up.
  o.Rys = IOp(40) != 0 || (IOp(38) > 0 && digit(IOp(38), 0) == 2);
  o.RysMode = IOp(40);
  o.IAbs = digit(IOp(36), 1);
  o.Sparse = IOp(57) == 1;
  o.Ecp = IOp(52) != 1 && ECP && !o.NDO;
  // The checks form one else-if chain, so Err keeps only the first refusal that applies.
  if (o.NDO && IOp(43) < 0)
    o.Err = "No NDO with separate point charges yet.";
  else if (o.NDO && IOp(43) > 0)
    o.Err = "Point charges (IOp(43)) are not provided with the NDO methods.";
  else if (o.Ecp && o.Sparse)
    o.Err = "No sparse with ECPs yet.";
  else if (IOp(23) == 1)
    o.Err = "The IOp(23)=1 step (zaph) is not provided.";

  o.CholOrder = IOp(58);
  o.Ovl = IOp(32) != 0 ? IOp(32) : (o.Sparse || o.NDO) ? 2 : 4;
  o.RedAO = o.Ovl == 3 || o.Ovl == 4;
  o.IPrint = IOp(34) >= 2 ? std::max(IOp(lall::Print), IOp(34)) : IOp(lall::Print);
  o.Cutoff = IOp(29) > 0 ? tenpow(IOp(29)) : 1.0e-13;
  o.Sw49 = Sw49;
  o.Thresh = IOp(59) != 0 ? tenpow(IOp(59)) : 1.0e-4;
  // Each earlier doubling counts: Sw49 = 3 turns 1.0e-4 into 8.0e-4; a zero or negative Sw49
  // leaves Thresh unchanged.
  if (Sw49 > 0) o.Thresh *= std::ldexp(1.0, Sw49);
  o.Tol = IOp(62) != 0 ? tenpow(IOp(62)) : 1.0e-9;
  o.Chg = IOp(43) != 0;
  o.ChgApart = IOp(43) < 0;
  o.Sym = IOp(30) == 1 && !o.Rys;
  o.Dip = IOp(l302::Dipole) == 1;
  return o;
}

}  // namespace mrv
