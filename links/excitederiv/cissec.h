// Link 1014: the second derivatives of one CIS excited state.  CisSec
// decodes the options, sets up the orbital window and the per-degree
// scratch files, runs the twenty phases in their fixed order (the table in
// cissec.cpp) and chains.  Phases exchange bulk data only through the
// files named in SecCtx; the driver scales and combines them between
// phases.  docs/excitederiv.md describes the run and its decisions.
#pragma once

#include <string>
#include <vector>

#include "exdopt.h"
#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

// Everything the phases share: the options and plan, the counts, the
// file numbers and where the free working memory starts.  A beta file not
// needed (closed shell) carries the alpha file's number; the driver makes
// every beta-only operation conditional on IUnres = 1 so that such a file
// is never scaled or added twice.
struct SecCtx {
  ExdOpt O;
  ExdPlan P;
  int4 IUnres = 0;               // 0 closed shell, 1 unrestricted
  int4 NAtoms = 0, NAE = 0, NBE = 0, NBasis = 0, NBsUse = 0;
  int4 NOrbAc = 0, NFC = 0, NFV = 0;
  int4 NOccA = 0, NVirA = 0, NOccB = 0, NVirB = 0;      // the full window (after ldorb)
  int4 NOccAw = 0, NVirAw = 0, NOccBw = 0, NVirBw = 0;  // the amplitude window as saved
  long OVA = 0, OVB = 0;         // /Orb/ words 9 and 12
  long NTT = 0, NTTU = 0, NB2 = 0, NU2 = 0;
  OrbRec Orb{};
  int4 Code = 0;                 // multiplicity code of the state from 633 (0 when unavailable)
  int AmpA = 25, AmpB = 26;      // amplitude files
  int AmpSA = 0, AmpSB = 0;      // the amplitudes times sqrt(2), the response phases' normalization
  int IFPol = 0, IFDD = 0, IFFC = 0;  // accumulators (0: not used)
  int DxIJA = 0, DxIJB = 0, DxABA = 0, DxABB = 0;
  int WxIJA = 0, WxIJB = 0, WxABA = 0, WxABB = 0;
  int LaiA = 0, LaiB = 0, LiaA = 0, LiaB = 0;
  int TxA = 0, TxB = 0;          // response vectors (TxB separate when IUnres = 1 or Code = 2)
  int SqF = 0;                   // the square-matrix file, NU2 per degree and spin
  int IFCx = 0, CMOx2 = 0;       // MO derivative data and derivative MO coefficients
  int GamA = 0, GamB = 0, GamOOA = 0, GamOOB = 0, GamVOA = 0, GamVOB = 0, GamVVA = 0, GamVVB = 0;
  int DxFile = 0, IDDen = 0, WxPQ = 0;
  bool UseSym = false;           // IOp(31) = 0 and switch 26 = 0
  bool Has608 = false, Ok608 = false;
  bool Direct = false;           // G(x) without the stored AO integrals
  // The way of the phases' Coulomb and exchange builds: recomputed (the
  // default request), or from the forms CisSec holds in memory (jkfill).
  JkReq Jk{};
  IBFRec IBF{};
  long IFree = 0;                // first free word of X (0-based) for the phases
};

// The driver, called by the main program with the working memory.
void CisSec(real8* X);

// The set-up of CisSec after drum and the memory grant (steps 2 to 14):
// the options, the window, 633's multiplicity code, 585 cleared, the
// accumulators and per-degree files.  Returns false when the run has no
// degree of freedom (nothing is then written).  Separate from CisSec so
// that tests run it over records of their own.
bool secsetup(SecCtx& C, real8* X, long MDV);

// The multiplicity code of state IState from the CIS state file IFile
// (633): Avail when the file holds the densities (flags mod 4 >= 2) and
// the state exists; then Code is the state's spin code when the codes are
// stored (odd flags), else -1.  Code is left as it is when not Avail (an
// absent file included).  Buf must hold intowp(NSt) words.
void CISSpn(int IFile, bool& Avail, real8* Buf, int4& Code, int4 IState);

// The states degenerate with state IState (from 1): those of link 914's
// results (635: its <AA,BB> excitation energies, docs/records.md) whose
// energy lies within Tol hartree of the state's and, for a closed shell
// (IUnres 0), whose spin code in 633 is the state's (a singlet and a
// triplet of one energy do not mix).  E gets the state's excitation
// energy.  Empty when 635 does not hold the state.
std::vector<int4> CISDeg(int4 IState, int4 IUnres, real8 Tol, real8& E);

// The phases of the run, in order: number, whether it runs (from the
// plan), the routine and its name.
using PhaseFn = void (*)(SecCtx& C, real8* X, long MDV);
struct Phase {
  int N;
  int When;  // 0 always, 1 nuclear, 2 field, 3 field only
  const char* Name;
  PhaseFn Fn;
};
bool phaseruns(const Phase& Ph, const ExdPlan& P);
// The state's vector times sqrt(2) (the squares of both spins' parts
// summing to two), the normalization the response phases take, into
// AmpSA and AmpSB (once; the beta copy is the alpha one when AmpB is).
void ampscl(SecCtx& C);
// Runs phases From..To of the table.
void secphases(SecCtx& C, real8* X, long MDV, int From, int To);

}  // namespace mrv
