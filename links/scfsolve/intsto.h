// How the SCF's two-electron integrals reach the Fock build, and the layout
// of the SCF's work array.
#pragma once

#include "morvane/records.h"
#include "scfopt.h"

namespace mrv {

// The SCF in its memory checks (" Out of memory in ...:"): its routine,
// UHFOPN, runs every kind of wavefunction, so the line says which step it is
// for an RHF job too.
inline constexpr const char* SCFStep = "the SCF (UHFOPN, link 502, for RHF, ROHF and UHF alike)";

// Positions (1-based words of the work array) and sizes of the SCF's areas.
struct SCFLay {
  long NAll = 0, NAllTT = 0, NAllSq = 0, NWIIB = 0;
  long INEq = 1, LenNEq = 0, IMap = 0, LenMap = 0, ICoef = 0, ISym = 0, LenSym = 0;
  long IIJ = 0, ID = 0, IDA = 0, IDB = 0, IDD = 0, IF = 0, IFA = 0, IFB = 0, IFF = 0, IScr2 = 0, IV = 0, IBuf2E = 0,
       IMin1 = 0, IMin = 0, IEnd = 0, IEndB = 0, LenSav = 0;
  long IDIIS = 0, LDIIS = 0;        // the DIIS area handed to the cycle
  long IR1 = 0, IR2 = 0, LenR = 0;  // in-memory Raffenetti forms: starts, words of each form
};

// Inputs of the layout and of the storage choice besides the link's
// options (SCFOpt: the cycle limit, the period, the diagonaliser, the
// integrals to save, no integrals in memory, RComp, DIIS, direct SCF).
struct SCFLayIn {
  int4 N = 0, NB6 = 0, NAE = 0;
  int4 NProc = 1;
  bool CG = false, Onsager = false;
  bool TwoForms = false;  // both Raffenetti forms would be kept
  // The integral file of a conventional SCF (/IBF/ words 29 and 24): the
  // integers of one buffer and the buffers on the file (0 for direct SCF).
  int4 NWIIB = 0, NBufF = 0;
  // A conventional SCF of Gaussian functions whose integrals can be
  // computed into memory as a direct one's are (Hartree-Fock, nothing kept
  // by count): with the default request (IntTyp 0) and a file of more than
  // two buffers it keeps them there in canonical form when they fit.
  bool MemConv = false;
  long CycWork = 0;  // words the cycle takes after IEnd besides the areas
  // The indices of the canonical in-memory store: the N functions where
  // link 502 keeps the integrals over them (pure d and f, rfmmake's Pure),
  // 0 for the NB6 Cartesian components.
  int4 NSto = 0;
  // The words of one canonical form where link 502 keeps the skeleton of
  // the integrals under the molecule's symmetry, its rows that hold
  // nothing left out (rfmslen), 0 for the whole store.
  long NSkel = 0;
};

// The layout of the work array for storage method 1.
SCFLay scflay(const SCFOpt& O, const SCFLayIn& In);

// Words an in-memory method would need (-1: impossible): square form
// (method 4) and canonical form (method 3).
long nreqsq(const SCFOpt& O, const SCFLayIn& In, const SCFLay& L);
long nreqcn(const SCFOpt& O, const SCFLayIn& In, const SCFLay& L);

// The storage method for the request IntTyp (IOp(19) units digit, negative
// for the automatic choice) with MDV words at hand: 3 (Raffenetti forms in
// canonical form in memory) when they fit with the cycle's work (CycWork)
// and the request allows it (for a conventional SCF: asked for, or the
// default request with MemConv, the file's two buffers fitting as well);
// for a conventional SCF whose integral file has
// at most two buffers, 2 (the file read into the buffer area once, which
// then starts at IMin1 + 1) when IntTyp is 0 or 2 and it fits; otherwise 1
// (integrals recomputed, or read from the file, in every cycle); requests
// that cannot be met end the link with their messages.
// For method 3 the areas of the forms are placed after IV (IR1, IR2, LenR)
// and IV, IBuf2E, IMin1, IMin and IEnd move past them; NInMem is the count
// of integrals held (0 for method 1).  Method 4 (square form) is never
// chosen for a direct SCF.
int4 intsto(const SCFOpt& O, const SCFLayIn& In, SCFLay& L, int4 IntTyp, long MDV, long& NInMem);

// The Schwarz threshold of the store of significant integral blocks
// (util/ints/eristo.h) of a direct SCF whose integrals are recomputed by its
// own choice (storage method 1 for the automatic request, IntTyp 0 or
// less): a tenth of the tightest quartet threshold its Fock builds use (a
// hundredth of the Fock matrix's accuracy, fcutof), so that a density
// element up to 10 finds every block it needs kept.  0 (no store) for
// Kohn-Sham, RComp, a count of integrals to save, in-memory integrals turned
// off (IOp(29)), or recomputation asked for.
double stothr(const SCFOpt& O, int4 IntTyp, int4 ISto, bool Dft);

// The print of the layout (IOp(33) > 0).
void prlay(const SCFLay& L, int4 N);

}  // namespace mrv
