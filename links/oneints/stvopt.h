// The options of link 302, the one-electron integrals.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

struct STVOpt {
  // IOp(41), its digit of the hundred thousands: the NDO semi-empirical
  // method IXNDO (1 CNDO/2, 2 INDO/2, 3 ZINDO/1, 4 ZINDO/S), whose own
  // integrals replace the basis set's.  Default 0, none.
  bool NDO = false;
  int4 IXNDO = 0;
  // IOp(25) > 1: the NDO two-electron integrals go to the integral file too.
  bool NDO2E = false;
  // IOp(41) not 0: the nuclei are left out of the attraction.  Default 0,
  // the nuclei in.
  bool NoNuc = false;
  // IOp(32), the treatment of the overlap: 1 the eigenvalue check, 2 none,
  // 3 the eigenvalue check with dropped functions allowed, 4 the threshold
  // loop of orthogonalising vectors (the default, IOp 0, in dense mode; 2 in
  // sparse mode); any other value the eigenvalue check.  In sparse mode the
  // Cholesky factor of the overlap takes the place of them all.
  int4 Ovl = 4;
  // Functions may be dropped (the RedAO of the summary): Ovl 3 or 4.
  bool RedAO = true;
  // IOp(33), the print level; IOp(34) raises it when 2 or more.  Default 0.
  int4 IPrint = 0;
  // IOp(29) > 0: the integral cutoff 10**(-IOp(29)); default 1.0D-13.  The
  // attraction of a shell pair bounded below it is left out.
  real8 Cutoff = 1.0e-13;
  // IOp(59) not 0: the threshold 10**(-IOp(59)) of the overlap eigenvalues
  // (linear dependence); default 1.0D-4.  Doubled Sw49 times.
  real8 Thresh = 1.0e-4;
  // Switch 49 as the link finds it: the doublings of the threshold in
  // earlier runs.
  int4 Sw49 = 0;
  // IOp(62) not 0: the tolerance 10**(-IOp(62)) of the orthonormality of
  // the vectors; default 1.0D-9.
  real8 Tol = 1.0e-9;
  // IOp(43) not 0: the point charges of file 561 join the attraction; when
  // negative they are kept apart, in blocks 3 and 4 of file 515.  Default
  // 0, none.
  bool Chg = false;
  bool ChgApart = false;
  // IOp(40) not 0 or IOp(38) ending in 2: the integrals over shell pairs
  // on the Rys set-up in place of the basis-density engine (never with
  // symmetry).  RysMode, its value, is handed to that path.  Default the engine.
  bool Rys = false;
  int4 RysMode = 0;
  // IOp(57) = 1: sparse storage.  The matrices go to the sparse storage
  // (docs/records.md), elements not above ZThr dropped; the overlap is
  // conditioned by its sparse Cholesky factor (elements of the factor and
  // its inverse not above ZThr2 dropped) under the ordering of the units
  // digit of IOp(58) (CholOrder).  Default 0, dense.
  bool Sparse = false;
  real8 ZThr = 1.0e-12;
  real8 ZThr2 = 1.0e-14;
  int4 CholOrder = 0;
  // IOp(36), the tens digit of its magnitude: the absolute overlap, 2 over
  // the contracted functions, 3 over the primitives as well (any other
  // digit of 2 or more: the contracted functions).  Default 0, none.
  int4 IAbs = 0;
  // IOp(30) = 1: the integrals use the symmetry operations (when there are
  // any and no point charges).  Default 0, not.
  bool Sym = false;
  // IOp(44) = 1: the dipole integrals x, y, z about the origin to file 518
  // for a later link (set by the CIS keyword).  Default 0, not written.
  bool Dip = false;
  // The core potentials of file 512 (the basis step's) join the core
  // Hamiltonian: the file is there and IOp(52) is not 1.  Never with an NDO
  // method, whose parameters are made for the valence electrons and which
  // has no basis step of its own (a file 512 there is another basis's).
  bool Ecp = false;
  // The message of the first request the link refuses, "" when none, in the
  // order the link checks them: point charges with NDO integrals (IOp(43)
  // with IOp(41)), core potentials in sparse mode, IOp(23) = 1.
  std::string Err{};
};

// Decodes /IOp/ for link 302; Sw49 is switch 49 and ECP whether the
// core potentials' file 512 holds any.
STVOpt stvopt(const IOpRec& IOp, int4 Sw49, bool ECP);

}  // namespace mrv
