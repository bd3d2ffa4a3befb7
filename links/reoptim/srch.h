// The two univariate searches of link 918 in the rotation parameter lambda
// (or its one rotation), as a state machine over the steps of one point
// that a subclass supplies: the orbitals at lambda with the following of
// the previous point's, their writing and their energy.  The searches and
// their printed lines are the link's; the orbitals and files the
// subclass's (second.cpp on the job's records, the tests on model
// energies).
#pragma once

#include "morvane/records.h"
#include "reoopt.h"

namespace mrv {

// A line of N asterisks (under a title of the link's output).
void stars(int N);

// Two of the NPts abscissae XP of a search's fit closer than StallTol
// times their span: the points fix no polynomial (equal ones make its
// conditions singular), the search has stopped moving.
constexpr real8 StallTol = 1.0e-8;
bool stalled(int4 NPts, const real8* XP);

class UniSrch {
 public:
  // O the options, P the search parameters, E0 the energy at lambda = 0,
  // Curv d2E/dlambda2 there.
  UniSrch(const ReoOpt& O, const SrchPar& P, real8 E0, real8 Curv);
  virtual ~UniSrch() = default;

  // The two searches: NotSym, 0 when they came out symmetric (the MO
  // coefficients then hold the first search's result), 1 when not (the
  // MO coefficients hold the result of lower energy, the first's also on
  // the first-search files).  With the one rotation: -1, the rotated
  // orbitals on the MO coefficients.
  int4 run();

 protected:
  // The orbitals at Lambda, try NTry of the point: true when the following
  // asks for a retry (it has halved Tau).  AMin takes the smallest best
  // overlap.
  virtual bool rotate(real8 Lambda, int4 NTry, real8& Tau, real8& AMin) = 0;
  // The transformation to the unit matrix (the start of a search).
  virtual void reset() = 0;
  // The orbitals of the last rotate written: to the MO coefficients (ToMO)
  // or the first search's files; Final: the orbitals a search keeps.
  virtual void write(bool ToMO, bool Final) = 0;
  // The energy of the orbitals on the MO coefficients (FromMO) or the first
  // search's files.
  virtual real8 energy(bool FromMO) = 0;
  // The first search's orbitals onto the MO coefficients.
  virtual void keep1st() = 0;

 private:
  enum class Next { Point, Fit, Search, Done };
  static constexpr int LDFit = 10;

  ReoOpt o;
  SrchPar p;
  real8 E0 = 0.0, Curv = 0.0, Tau = 0.25, Lambda = 0.0, AMin = 1.0e16, EMin = 0.0;
  int4 NRedMx = 4, NSrch = 0, IPt = 2, NTry = 0, NRed = 0, NSave = 0, NSym = 0;
  bool Sgn = true, First = true, Final = false;
  real8 X[LDFit] = {}, E[LDFit][2] = {}, ESave[4] = {};

  int i1() const { return (IPt - 1) % p.MaxPt; }
  int i2() const { return (IPt - 2) % p.MaxPt; }
  void lower();
  void orbitals(bool Recompute);
  void search();
  Next point();
  void fit();
};

}  // namespace mrv
