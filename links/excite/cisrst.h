// Record 635, the results and restart record of link 914, prepared for a
// fresh run: its header, the vector and eigenvalue sections of the blocks
// solved (sub-files), and the previous-vector files of the solvers.
#pragma once

#include <vector>

#include "excopt.h"
#include "morvane/records.h"
#include "ssdiag.h"

namespace mrv {

// The words of 635 for a header (sections sized by words 7, 8, 9).
wlen CISLen(const CISHead& H);

// Mode 0: the header (words 1 and 7 NRoots when NAABB is not 0, 3 and 8
// when NAB is not 0, 5 and 9 when NBA is not 0; 2, 4, 6 the vector lengths
// NOVTot, NOccA*NVirB, NOccB*NVirA), 635 defined at CISLen and cleared, its
// sub-files F.Vec1, F.Vec2, F.Eig (then F.VecAB, F.EigAB, F.VecBA, F.EigBA)
// one after the other from word intowp(10), and the previous-vector files.
// The sub-files keep these places for good: a solver that finds fewer roots
// than reserved fills the first ones and sets the count word.
void CISRst(const CISFiles& F, int4 NAABB, int4 NAB, int4 NBA, wlen NOVTot, int4 NOccA, int4 NOccB, int4 NVirA,
            int4 NVirB, int4 NRoots, CISHead& H);

// What a restart needs beyond the counts of a fresh run.
struct RestArgs {
  int4 Mode = 0;     // 1: 635 of the read-write file; 2: of the checkpoint file;
                     // 3: 633 of the checkpoint file; 4: 633 of the read-write file
  int4 RestartVecs = 0;  // IOp(39): fresh guesses added to the stored vectors (>= 0), or
                         // the stored states chosen from the input (< 0)
  int4 IUHF = 0, ISpin = 1, NFrzO = 0, NFrzV = 0;
  bool DoRPA = false;
  int4 NBasis = 0, NBsUse = 0, MaxDav = 0;
  int4 IPrint = 0;         // IOp(33), for the fresh guesses added
  int IMOA = 0, IMOB = 0;  // the window's coefficient files (modes 3 and 4)
  // The present window's orbitals, alpha then beta (NBasis x (NOcc + NVir)
  // each): the stored vectors are carried onto them (modes 1 and 2).
  const real8* C = nullptr;
};

// What the states stored on the checkpoint file were computed over (the
// checkpoint's record 636 beside its 635 and 633): the basis functions, the
// reference (0 closed, 1 open shell), the window's occupied and virtual
// counts of each spin, the functions in use.  CISChk writes it with /B/;
// a restart from the checkpoint file (modes 2 and 3) refuses states whose
// record differs from the present job's or is missing (" ... they are not
// read."), so that nothing is read over another molecule or basis set.
// Behind /B/ the record holds the window's orbitals the states are over
// (alpha then beta, NBasis x (NOccA + NVirA) each), so that a restart
// carries the stored vectors onto its own orbitals; a record without them
// (written before they were kept) is read as it is, its vectors taken as
// they stand.  The same record is left on the read-write file for a
// restart within the job step (mode 1).
struct CISSig {
  int4 w[8] = {};  // NBasis, IUHF, NOccA, NVirA, NOccB, NVirB, NBsUse, 0
};
CISSig cissig(int4 NBasis, int4 IUHF, int4 NOccA, int4 NVirA, int4 NOccB, int4 NVirB, int4 NBsUse);
void ChkSig(const CISSig& S);
// The orbitals record K (636 or its checkpoint copy) holds behind /B/ for
// the signature S, into C (2 NBasis (NOccA + NVirA) words); false when it
// holds none.
bool Sig636Orb(int K, const CISSig& S, std::vector<real8>& C);

// Restart modes 1 to 4.  Modes 1 and 2: 635 (copied from the checkpoint
// file first in mode 2) is checked against the present excitation space,
// its vectors carried onto the present orbitals when the orbitals they
// were solved over are stored (636: X' = Ov^T X Oo, Oo and Ov the overlaps
// C_old^T S C of the occupied and of the virtual orbitals, so that states
// over degenerate orbitals that the SCF turned come back as they were),
// then IOp(39) fresh guesses are added to its stored <AA,BB> vectors
// (SwGues), or with IOp(39) < 0 the stored states named on one input line
// are kept (RestXY).  Modes 3 and 4: 635 is made from the transition
// densities of 633 (of the checkpoint file in mode 3, " MaxDav too small in
// CISRst." when it holds more states than the solver may keep), over the
// present orbitals.  Then RstFit makes the start vectors those of the
// problem asked for.  On entry NRoots is the number of roots the request
// seeks (twice the states for singlets and triplets together); on return
// NRoots and NStates are those the solver seeks, 635's sub-files are
// defined and the previous-vector file holds the start vectors; returns
// the number of start vectors of the second set (the restart count) the
// solver may take as extra vectors.
int4 CISRsR(const CISFiles& F, const RestArgs& R, wlen NOVTot, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int4& NStates, int4& NRoots, CISHead& H);

// The kind of a closed shell's <AA,BB> vector (alpha part, then beta part
// of Half words each): 1 a singlet (the halves equal), 3 a triplet (the
// beta half the negative of the alpha one), 0 neither.
int4 SSKind(wlen Half, const real8* V);

// The start vectors of the problem asked for from the stored <AA,BB>
// vectors of 635 (header H): a closed shell's stored vectors of the kind
// asked for (R.ISpin 1 singlets, 3 triplets, 0 both) are kept in their
// order, the others dropped (a line says how many of each kind fit); an
// open shell's all fit.  Each kind sought gets max(the roots a fresh run
// seeks of it, the vectors of it kept) start vectors, and the guesses of
// a fresh run of that kind (MkCIGS on the lowest orbital-energy
// differences) as well: the lowest of them make up the missing start
// vectors, the others follow the second set's as extra vectors (header
// word 7 counts them too), so that the iteration meets every symmetry a
// fresh run does whatever the stored states cover; both kinds the same
// number when they are sought together.
// NWant: the roots a fresh run seeks (both kinds together).  Chosen (IOp(39) < 0): the kept states are
// the request, no guess is added, and a chosen state of another kind ends
// the link naming the mismatch.  635 is rewritten with the start vectors
// (both sets; zero eigenvalues) and H set; returns their number.
int4 RstFit(const CISFiles& F, const RestArgs& R, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NWant,
            bool Chosen, CISHead& H);

// Appends NNew fresh guesses to the stored vectors of the <AA,BB> section
// of 635 (both sets; zero eigenvalues), rewriting 635 at its new length.
void SwGues(const CISFiles& F, const RestArgs& R, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int4 NNew,
            CISHead& H);

// Keeps the stored states of a section of 635 (at word Offset: NSets sets
// of Reserved vectors of VecLen words, then Reserved eigenvalues; Count of
// them stored) that the next input line names, in its order, in every set
// and in the eigenvalues; Count becomes their number.  An absent section
// (Reserved 0) reads no line; the input at its end (or a blank line) leaves
// the section as it was; a number above Count ends the link ("State number
// out of range in RestXY.").
void RestXY(const char* Name, wlen Offset, int4 NSets, int4 Reserved, int4& Count, wlen VecLen);

// The record of what the states are over (636: S, then /B/, then the
// window's orbitals C, alpha then beta, 2 NBasis (NOccA + NVirA) words) on
// the read-write file, and the copy of 635, 633 and 636 on the checkpoint
// file (when one is open), for a restart from it in a later job or job step.
void CISChk(const CISSig& S, const real8* C);

// Writes the header over the first intowp(10) words of 635, the rest kept.
void CISHdW(const CISHead& H);

// Defines the sub-files of 635 for the header H (as CISRst lays them out)
// without touching their contents: used when 635 is read back.
void CISSub(const CISFiles& F, const CISHead& H);

}  // namespace mrv
