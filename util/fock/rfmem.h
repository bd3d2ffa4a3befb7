// The SCF's integrals in memory on several processes that live from the
// fill to the last Fock build of the SCF (docs/parallel.md, "In-memory
// builds on several processes").
#pragma once

#include <functional>
#include <vector>

#include "morvane/records.h"
#include "util/fock/fsymm.h"
#include "util/ints/erican.h"

namespace mrv {

// The integrals handed over by rfmmake: Row(First, Count) points at the
// elements First to First + Count - 1 (0-based) of the canonical store, at
// most one stored row (NB6(NB6+1)/2 elements), valid until the next call.
using RfmRow = std::function<const real8*(long First, long Count)>;

// The integrals themselves handed over by rfmmake.  Where this process sees
// every row, Rows reads them all through its argument.  Where each process
// keeps its rows apart (rfmmake's Apart on several processes), each reads
// its own instead, those of the components C0 to C1 - 1 of the canonical
// store at R (read in place, R as Row's), in two runs:
//   Count(C0, C1, R), in each process: a count of what its rows give;
//   Plan(Total, Plan), in this process, with the sum of the counts: what
//     the second run needs, in NPlan words;
//   Put(C0, C1, R, Before, Mine, Plan, Out), in each process: its rows
//     again, with the counts of the processes before it and its own, the
//     plan, and NOut words of its own for what it gives back;
//   End(Before, Mine, Out), in this process, with every process's.
struct RfmRaw {
  std::function<void(const RfmRow&)> Rows;
  std::function<long(int C0, int C1, const real8* R)> Count;
  std::function<void(long Total, real8* Plan)> Plan;
  std::function<void(int C0, int C1, const real8* R, long Before, long Mine, const real8* Plan, real8* Out)> Put;
  std::function<void(const std::vector<long>& Before, const std::vector<long>& Mine,
                     const std::vector<const real8*>& Out)>
      End;
  long NPlan = 0, NOut = 0;
};

// Fills R1 (and R2 when NForm is 2) with the Raffenetti forms of the
// integrals over the Cartesian components in the form IForm (-2 canonical,
// 2 square), as erican followed by regraf, on NProc processes (R1 and R2
// must then lie in memory shared with forked children), and keeps the processes
// for the Fock builds from them (rfmfock) until rfmend or the next
// rfmmake.  Every element is computed the same way whatever the process
// count, so the forms do not depend on it.  XFac is the share of exchange
// R1 holds (regraf.h): 0 leaves R1 the integrals themselves, the Coulomb
// form of a functional without exact exchange.
// Raw, when given, hands the integrals themselves over (canonical form, all
// processes' work done) before the forms are made of them (the
// conventional SCF's integral file is written from them), as RfmRaw says.
// Apart: the caller reads the forms only through rfmfock (and rfmfock must
// then make every build of them): on several processes each may keep its
// rows of the canonical form in private memory, which costs less to map and
// to give back than shared memory; this process then sees only its own
// (Raw is then read by each process, its own rows).
// Pure: the integrals and their forms over the N functions of the basis as
// used (erican's Pure) instead of the NB6 components, every length above
// with N for NB6 (R1 and R2 then need rflen(IForm, N) words each, Raw's
// rows and components are the functions); rfmfock builds from them with the
// functions' densities directly.  Only for a caller that reads the forms
// through rfmfock alone (the other builds take them as over the
// components).
// Sym: the integrals made as the skeleton under the molecule's symmetry
// (erican.h's EriSym, about a share 1/NOp of them computed) instead; only
// in canonical form, with Apart and without Raw.  The rows that hold
// nothing in the skeleton (erican.h's eriliv) are left out of the store,
// which then holds rfmslen words for each form, each component's rows
// after those of the last live component before it; on one process
// rfmmake itself makes present the pages of the store (the caller makes
// none present).  Every build makes its Fock matrices those of the whole
// integrals (fskel, fsymm.h): averaged over the operations, or built from
// the images of densities without the symmetry.
// The words of one form of rfmmake's canonical store for Sym: those of
// the rows that hold something in the skeleton (rflen over the store's
// indices without a group beyond the identity).
long rfmslen(int IPurD, int IPurF, bool Pure, const EriSym& Sym);
void rfmmake(int NProc, int IPurD, int IPurF, real8 Cutoff, int IForm, int NForm, real8* R1, real8* R2,
             real8 XFac = 1.0, const RfmRaw* Raw = nullptr, bool Apart = false,
             bool Pure = false, const SkelSym* Sym = nullptr);

// fofmem (fofmem.h, the same arguments and results) from the forms that
// rfmmake made last at R1, on its processes: the supermatrix products in
// a fixed number of blocks of rows, each block's product summed in block
// order, so that the results are the same bits on any number of
// processes.  False, having done nothing, when R1 is not where rfmmake
// left its forms or the build may go to network parts or the sub-process
// (prnetuse: PrRfSu then takes it).
bool rfmfock(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
             const real8* PA, const real8* PB, real8* FA, real8* FB);

// Ends the processes of rfmmake.  Free: the integrals are not needed any
// more; where rfmmake gave the processes' rows mappings of their own, each
// process first gives its rows' pages back to the system (side by side,
// where the last process to end would free them all alone), and the rows
// then read as zeros.
void rfmend(bool Free = false);

// The first Cartesian component (0-based) of each of the NChunk blocks of
// the products, NB6 after the last: block c holds the stored rows of the
// components Cut[c] to Cut[c + 1] - 1, about a share 1/NChunk of the
// elements of the form IForm each.  The rows of the components c whose
// Skip[c] is set are not counted (nothing is read of them).
std::vector<int> rfmcuts(int IForm, int NB6, int NChunk, const std::vector<char>& Skip = {});

// The forms R1, R2 and R3 of regraf (R1 with the share XFac of exchange,
// R3 the antisymmetric exchange form) over the Cartesian components in
// canonical form, made and kept on NProc processes for the JK service's
// products of a link's iteration (link 914's Davidson products): R1, R2 and
// R3 must lie in a private mapping of this process that nothing has written
// yet; R2 or R3 null is a form not made (a closed shell's singlets need R1
// and R3 alone, jk.h's G form).  Each
// process takes a run of the integrals' units (ericun), whole stored rows
// of about a share 1/NProc of the elements, fills them (erican's elements)
// and makes their forms (regrafi) in its own copy of the mapping, huge
// pages where the system gives them, and keeps them: no process ever holds
// or reads another's rows, so nothing is copied, shared or faulted in twice,
// and the fill and every product run side by side.  The forms' elements
// are those of erican and regraf on one process.  Ends the processes of
// the last rfxmake first.  Held (0: all): the forms over the first Held
// components alone (a boundary of ericof's units; rflen(-2, Held) words
// each), where memory holds no more; rfxprod's vectors are then over their
// Held(Held+1)/2 pairs.
void rfxmake(int NProc, int IPurD, int IPurF, real8* R1, real8* R2, real8* R3, real8 XFac = 1.0, int Held = 0);
// Whether R1 is where rfxmake left its forms (its rows then lie apart in
// its processes, and only rfxprod reads them).
bool rfxhas(const real8* R1);
// The processes of rfxmake (0 when none).
int rfxnproc();
// The products of rfxmake's forms with ND vectors over the T component
// pairs (T x ND, column by column; the pairs of its Held components): G1 = R1 S, G2 = R2 S, G3 = R3 A (each
// overwritten, only those whose Y is set, of forms made), every process the
// rows of its units, the processes' parts added in their order.
void rfxprod(int ND, const real8* S, const real8* A, bool Y1, bool Y2, bool Y3, real8* G1, real8* G2, real8* G3);
// Ends the processes of rfxmake (their rows go with them).
void rfxend();

}  // namespace mrv
