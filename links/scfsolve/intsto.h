// How the SCF's two-electron integrals reach the Fock build, and the layout
// of the SCF's work array.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Positions (1-based words of the work array) and sizes of the SCF's areas.
struct SCFLay {
  long NAll = 0, NAllTT = 0, NAllSq = 0, NWIIB = 0;
  long INEq = 1, LenNEq = 0, IMap = 0, LenMap = 0, ICoef = 0, ISym = 0, LenSym = 0;
  long IIJ = 0, ID = 0, IDA = 0, IDB = 0, IDD = 0, IF = 0, IFA = 0, IFB = 0, IFF = 0, IScr2 = 0, IV = 0,
       IBuf2E = 0, IMin1 = 0, IMin = 0, IEnd = 0, IEndB = 0, LenSav = 0;
  long IDIIS = 0, LDIIS = 0;  // the DIIS area handed to the cycle
};

// Inputs of the layout and of the storage choice.
struct SCFLayIn {
  int4 N = 0, NB6 = 0, NAE = 0;
  int4 MaxCyc = 64;     // IOp(7)
  int4 Period = 20;     // IOp(37) period
  int4 IOp16 = 1;
  int4 IOp49 = 0;
  int4 IOp52 = 0;
  int4 IOp29 = 0;
  int4 NProc = 1;
  bool RComp = false, DIIS = true, CG = false, Direct = true, Onsager = false;
  bool TwoForms = false;  // both Raffenetti forms would be kept
};

// The layout of the work array for storage method 1.
SCFLay scflay(const SCFLayIn& In);

// Words an in-memory method would need (-1: impossible): square form
// (method 4) and canonical form (method 3).
long nreqsq(const SCFLayIn& In, const SCFLay& L);
long nreqcn(const SCFLayIn& In, const SCFLay& L);

// The storage method of a direct SCF for the request IntTyp (IOp(19) units
// digit, negative for the automatic choice) with MDV words at hand.  This
// build computes the integrals anew in every cycle (method 1): a request it
// cannot meet ends the link with the message of that request; where the
// automatic choice would keep the integrals in memory in canonical form,
// InMemDef is set and the caller says that it recomputes them instead.
int4 intsto(const SCFLayIn& In, const SCFLay& L, int4 IntTyp, long MDV, bool& InMemDef);

// The print of the layout (IOp(33) > 0).
void prlay(const SCFLay& L, int4 N);

}  // namespace mrv
