// The options of link 1014, the excited-state second-derivative link,
// decoded from /IOp/, and the plan that follows from them: the degrees of
// freedom, the accumulators and the property records touched.
#pragma once

#include <string>

#include "morvane/records.h"

namespace mrv {

struct ExdOpt {
  int4 ScfAcc = 0;        // IOp(7): the SCF accuracy code (scfacc)
  int4 RespOpt = 2;       // IOp(8): handed to the response step (0 means 2)
  int4 Method = 5;        // IOp(12), 0 means 5: a CIS state; 1 the SCF (its polarizability alone)
  bool DoNuc = true;      // IOp(13) units digit >= 1 (0 means 11: both)
  bool DoFld = true;      // IOp(13) tens digit >= 1
  int4 ZeroThr = 0;       // IOp(16): 0 the zero threshold mdcuto(0); n: 10**-n
  int4 FrozenCore = 0;    // IOp(17): frozen-core handling (0, 2, 3, 4; see fcmode)
  bool ForceDir = false;  // IOp(20) units digit 2: every build direct (no forms in memory, G(x) not from the file)
  int4 GxOpt = 0;         // (IOp(20) mod 1000) div 10, handed to the G(x) step
  int4 IOrbTp = 3;        // IOp(23) units digit, 0 means 3
  int4 IState = 1;        // IOp(28), 0 means 1: the excited state
  int4 GxCtl = 0;         // IOp(29): handed to the G(x) step
  bool NoSym = false;     // IOp(31) != 0 switches symmetry off
  int4 IPrint = 0;        // IOp(33)
  int4 IPrtLv = 0;        // max(IPrint - 1, 0): print level of the property stores
  // IOp(40) non-zero: the two-electron term of the SCF density derivatives (592
  // with the derivative integrals and the SCF density) is left to a run of
  // link 703 after this link (IOp(703/13=6)).
  bool PxBy703 = false;
};

ExdOpt exdopt(const IOpRec& IOp);

// The plan of a run over NAtoms atoms: field components first (NFld 3 or
// 0), then the NNuc = 3 NAtoms nuclear coordinates (or 0).  The
// accumulator lengths are 0 for an accumulator not used.
struct ExdPlan {
  int4 NFld = 0, NNuc = 0, NDOF = 0;
  int4 NAt3 = 0;          // 3 NAtoms, always
  long NTT3 = 0;          // 3N(3N+1)/2, always (585 is cleared with it)
  bool Mixed = false;     // field and nuclear derivatives at once
  long LenPol = 0;        // polarizability accumulator (6) with field derivatives
  long LenDD = 0;         // dipole-derivative accumulator (9N) when mixed
  long LenFC = 0;         // force-constant accumulator (NTT3) with nuclear derivatives
  bool Forces = false;    // 584 written (nuclear derivatives)
  bool Touch619 = false;  // 619 incremented or its dipole replaced (field derivatives)
  bool Dipole = false;    // the state's dipole replaces that of 619 (field derivatives only)
};

ExdPlan exdplan(const ExdOpt& O, int4 NAtoms);

// The frozen-core mode after the window is known: IOp(17) taken as 4 when
// it is 0 and frozen orbitals exist (NFC or NFV positive).  Err is the
// message of a frozen window together with the non-canonical formalisms
// (IOrbTp 1 or 4), "" otherwise.
struct FCMode {
  int4 FrozenCore = 0;  // IOp(17) as taken
  std::string Err;
};
FCMode fcmode(int4 IOp17, int4 NFC, int4 NFV, int4 IOrbTp);

}  // namespace mrv
