// libint2 behind the integral layer: its engines over the shells of a basis
// made by cvbas (cvbas.h), each shell a libint2 Cartesian shell of the
// components there.  lbint.cpp is the only code that sees libint2 (it is
// slow to compile); this header keeps it out of sight.
#pragma once

#include <memory>
#include <vector>

#include "util/ints/cvbas.h"

namespace mrv {

// The operator of an engine.
enum class LbOp {
  Ovl,   // overlap
  Kin,   // kinetic energy
  Pot,   // attraction to point charges (charges), with libint2's negative sign
  Coul,  // electron repulsion (s1 s2|s3 s4)
  Dip,   // the overlap (component 0) and the dipole x, y, z (1 to 3) about the origin
};

// One engine of libint2 over the shells of C (shells numbered from 0).  The
// LbEngs of one operator and C's sizes (MaxNP, MaxL) that a thread makes
// share one libint2 engine, each with its own precision (lbint.cpp); those
// of LbOp::Pot, or all with MORVA_ENGFRESH=1, have one of their own.  A
// block comes back in libint2's component order, the function of the first
// shell slowest, and lives until the next call of an LbEng of the same
// operator and sizes in the thread; a null block is one libint2 found to
// vanish.
class LbEng {
 public:
  LbEng(const CvBas& C, LbOp Op);
  ~LbEng();
  LbEng(const LbEng&) = delete;
  LbEng& operator=(const LbEng&) = delete;

  // The NCen point charges of LbOp::Pot: Q(c) at XYZ(3c .. 3c + 2), bohr.
  void charges(int NCen, const double* Q, const double* XYZ);
  // The precision of the two-electron blocks: primitive quartets that
  // contribute less are left out (0: none).
  void setprec(double Prec);
  double prec() const;
  // libint2's data of the shell pairs (s1, s2), s2 in KL[s1] (s2 <= s1),
  // for two(): kept by the engine and used from then on.
  void pairs(const std::vector<std::vector<int>>& KL);

  // <s1|O|s2> (Ovl, Kin, Pot, Dip); component K of a multi-component
  // operator (Dip: 1 x, 2 y, 3 z).
  const double* one(int S1, int S2, int K = 0);
  // (s1 s2|s3 s4) (Coul); with the pair data of pairs() once made, where s2
  // <= s1 and s4 <= s3 must be pairs listed there.
  const double* two(int S1, int S2, int S3, int S4);

 private:
  struct Impl;
  std::unique_ptr<Impl> P;
};

}  // namespace mrv
