// The two-electron integral file: its writer, its buffered reader, the
// labels, and the Fock-type contraction of a whole pass over it.
//
// The file is a run of buffers of /IBF/ word 29 four-byte integers in up to
// four segments, segment s an internal file of its own (its number, made by
// filnum, in /IBF/ word 6 + s); every segment but the last holds /IBF/ word
// 11 buffers.  A buffer starts with its control word (bit 0: the file's last
// buffer; bits 1-15: the entries of the first group; bits 16-30: those of
// the second) and holds one of two formats (/IBF/ word 2):
//   1 regular: an entry is a label word and the integral (ij|kl) as an
//     8-byte real in the next two integers, 3 integers in all (/IBF/ word
//     28); the first group (general list, four distinct indices) fills the
//     buffer upward from the word after the control word, the second group
//     (coincidence list, with the code of the coinciding indices) downward
//     from the end;
//   3, 4 Raffenetti-combined: the label words of the pairs of index pairs
//     after the control word, then (from an 8-byte boundary) per label the
//     P-type value (ij|kl) - [(ik|jl) + (il|jk)]/4 and the K-type value
//     (ik|jl) + (il|jk) (/IBF/ word 1 = 2 reals per label), both halved
//     when the two pairs are the same.
// /IBF/ word 30 set (1) marks a file of the skeleton of the integrals under
// the molecule's symmetry (wri2e's Sym): a Fock matrix built from it with
// a density of the symmetry is the whole integrals' once averaged over the
// operations (fsymm, util/fock/fsymm.h).  Only the readers that say they
// take it (I2Opt::Skel) read such a file; the others end the link.
// The full layout, with the /IBF/ words, is in docs/records.md ("The
// two-electron integral file").
#pragma once

#include <functional>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// Label formats (/IBF/ word 2).
constexpr int4 I2Reg = 1;   // regular integrals
constexpr int4 I2RafF = 3;  // Raffenetti-combined, fast kernel wanted (this build: the portable loop)
constexpr int4 I2RafP = 4;  // Raffenetti-combined, portable loop

// Largest basis a label can carry: 8 bits per index in the regular format,
// 16 bits per pair index in the Raffenetti format.
constexpr int4 I2MaxN = 255;
constexpr int4 I2MaxNRaf = 361;

// /Packed/: the label word (LabPk) and what the unpacking routines make of
// it (IPk, JPk, KPk, LPk).
struct Packed {
  int4 IPk = 0, JPk = 0, KPk = 0, LPk = 0, W5 = 0, W6 = 0, LabPk = 0;
};

// Label words: general (four indices), coincidence (three values and the
// code 0-7), Raffenetti (two pair indices).
int4 labgen(int4 I, int4 J, int4 K, int4 L);
int4 labcoi(int4 I, int4 J, int4 K, int4 Code);
int4 labraf(int4 P, int4 Q);
// LabPk to IPk, JPk, KPk, LPk: unpck1 the four indices of a general label;
// unpck2 the three values and (LPk) the code of a coincidence label; unpck3
// the pair indices (IPk, JPk) of a Raffenetti label.
void unpck1(Packed& P);
void unpck2(Packed& P);
void unpck3(Packed& P);

// Sorts the unique integral (ij|kl) (canonical: i >= j, k >= l, ij >= kl)
// into the list it belongs to: true for the general list (four distinct
// indices; I, J, K, L = i, j, k, l), false for the coincidence list with
// the values I, J, K and the code Code as the readers expect them (codes
// 0 (IJ|IK), 1 (IJ|JK), 2 (IJ|KJ), 3 (IJ|IJ), 4 (II|JK), 5 (IJ|KK), 6 with
// K the sub-code 1 (IJ|JJ), 2 (II|JJ), 3 (II|IJ), 7 (II|II)).
bool i2list(int4 i, int4 j, int4 k, int4 l, int4& I, int4& J, int4& K, int4& L);

// The canonical indices i >= j, k >= l, ij >= kl of the integral of a
// regular entry (Gen: of the general list), from its unpacked values: the
// inverse of i2list.
void i2can(bool Gen, int4 I, int4 J, int4 K, int4 L, int4& i, int4& j, int4& k, int4& l);

// Entries one buffer holds in the format of Ibf (from /IBF/ words 2 and 29).
int4 i2cap(const IBFRec& Ibf);

// The control word of the buffer in hand: Last 1 for the file's last buffer,
// else 0; /IBF/ words 13 and 14 the entries of its two groups.  A control
// word that cannot be one of this file's (counts beyond a buffer, or a
// second group in a Raffenetti buffer) is taken as an empty last buffer, so
// that a foreign file ends the pass with a wrong count.
void labscf(int4 Ctl, int4& Last, IBFRec& Ibf);

// The buffered reader.  Unit is a segment's internal-file number (/IBF/
// words 7-10).  iwind positions it at its first buffer; iread reads its next
// buffer into slot Half (1 or 2) of Buf, which begins at integer IBF(15 +
// Half) (1-based); iwait waits for that read (transfers are synchronous, so
// there is nothing to wait for).  A segment that ends before a whole buffer
// gives an empty last buffer instead: a truncated file is never read past
// its end.
void iwind(int4 Unit);
void iread(int4 Unit, int4 Half, int4* Buf, IBFRec& Ibf);
void iwait(int4 Unit);

// The error ends of a pass: a label outside the basis (" Integral label out
// of range in the integral file."), and a count of entries read (/IBF/ word
// 25) other than the file's (word 26), or than Expect: " Bad integral
// count:  is N should be M" (nothing when they agree).
[[noreturn]] void i2badl();
void i2cnt(const IBFRec& Ibf);
void i2cnt(const IBFRec& Ibf, long Expect);

// What a pass does beyond handing on its entries.
struct I2Opt {
  // The reader takes a file of the skeleton under symmetry (/IBF/ word 30
  // set); a reader that does not ends the link at the start of its pass
  // (i2skel).
  bool Skel = false;
  // The fast kernels a buffer is offered to first (raf0op, raf2op): Reg
  // the first group of a regular buffer, Raf a Raffenetti buffer, with the
  // buffer's control word and its end flag; true when the kernel contracted
  // those entries itself (they count as read), false to have the pass hand
  // them on.
  std::function<bool(const int4* Ctl, int4 Last)> Reg, Raf;
  // Raffenetti entries expanded over the operations (i2fock): NOp
  // operations and the map of the pairs, NTT x NOp integers, entry (p, o)
  // at Map[(o - 1) NTT + p - 1] the pair (1-based) that operation o carries
  // pair p to, negative when the integral changes sign; null for none.
  int4 NOp = 1;
  const int4* Map = nullptr;
};

// The end of a reader that cannot take a file of the skeleton under
// symmetry: " The integral file holds the skeleton of the integrals under
// the molecule's symmetry, which this step cannot read." and the error end.
[[noreturn]] void i2skel();

// The library's fast kernels of the file, offered every buffer by the
// stored Fock build (I2Opt): raf0op the first group of a regular buffer,
// raf2op a Raffenetti buffer (once per operation of an expansion, then for
// the identity), each true when it contracted the entries itself; assmok(0)
// whether the fast Raffenetti kernel may be used.  This build has no fast
// kernel: raf0op and raf2op answer false (the portable loops contract the
// entries), assmok true.
bool raf0op(int4 N, int4 Last, int4 NEnt, const int4* First, const real8* D1, const real8* D2, real8* G1,
            real8* G2);
bool raf2op(real8* G1, const real8* D1, real8* G2, const real8* D2, int4 NEnt, const int4* Ctl, const IBFRec& Ibf,
            int4 Last, bool Expand, const int4* MapCol);
bool assmok(int4 I);

// The writer: Open starts a file of the given format in Units (1 to 4
// segment file numbers) with NWIIB-integer buffers (even, at least 16) and
// BufSeg buffers per segment, and sets /IBF/ to describe it; Add appends one
// entry (regular: the canonical integral (ij|kl); Raffenetti: the pair
// indices P >= Q and the two values); Close writes the last buffer and
// completes /IBF/ (words 24 and 26: buffers and entries on the file).
class IntWri {
 public:
  IntWri(IBFRec& Ibf, int4 Format, int4 N, const std::vector<int4>& Units, int4 NWIIB, int4 BufSeg);
  void add(int4 i, int4 j, int4 k, int4 l, real8 V);
  void addraf(int4 P, int4 Q, real8 VP, real8 VK);
  void close();
  long count() const { return NTot_; }

 private:
  void flush(bool Last);
  IBFRec& Ibf_;
  std::vector<int4> Buf_;
  std::vector<int4> Units_;
  int4 Cap_ = 0, N1_ = 0, N2_ = 0, Seg_ = 0, BufSeg_ = 0, NInSeg_ = 0;
  long NTot_ = 0, NBuf_ = 0;
  wlen Pos_ = 0;
  bool Full_ = false;
};

// One pass over the integral file described by Ibf (steps of the stored
// Fock build): the two-electron Fock parts G1 and G2 (packed, order N,
// added to) of the densities D1 and D2 (packed).  Regular integrals:
//   G1 = J(D1 + D2) - K(D1), G2 = J(D1 + D2) - K(D2);
// with Coul, G1 = G2 = J(D1 + D2) (regular integrals only).
// Raffenetti integrals (/IBF/ word 1 > 0): the P-type values with D1 into
// G1 and the K-type values with D2 into G2, as the caller combined the
// densities before (rafcmb) and recombines the results after (rafrec).
// Buf holds two buffers of /IBF/ word 29 integers.  IRMode below 2 reads
// the file (and becomes 2 when it was 1); 2 or more uses the two buffers as
// they stand (a file of at most two buffers kept in memory).  A count of
// entries that differs from /IBF/ word 26 (a file that ended early, or a
// foreign one) ends the link with " Bad integral count:", a label outside
// the basis with "Integral label out of range in the integral file.".
// Opt: a file of the skeleton under symmetry taken as it stands (the
// caller averages the results), the fast kernels offered each buffer, and
// Raffenetti entries expanded over the operations of Opt's map: each
// entry's pairs carried by every operation 2 to NOp contracted as well
// (a negative map entry flips the sign of both values, two cancel), every
// image counted, NOp times /IBF/ word 26 expected.
void i2fock(IBFRec& Ibf, int4* Buf, int4& IRMode, int4 N, const real8* D1, const real8* D2, real8* G1, real8* G2,
            bool Coul = false, const I2Opt& Opt = {});

// One pass over a file of regular integrals (read from the file), every
// integral handed to Put(i, j, k, l, V) in canonical order; the count and
// labels are checked as by i2fock.  Skel: the reader takes a file of the
// skeleton under symmetry.
void i2each(IBFRec& Ibf, int4* Buf, int4 N, const std::function<void(int4, int4, int4, int4, real8)>& Put,
            bool Skel = false);

// The densities for a Raffenetti pass: D1 = 2(a + b) and D2 = 2(a - b)
// off the diagonal, a + b and a - b on it (a = D1, b = D2 before); and the
// results back to the spins: G1 = g1 - g2/4, G2 = g1 + g2/4.
void rafcmb(long NTT, real8* D1, real8* D2, int4 N);
void rafrec(long NTT, real8* G1, real8* G2);

// The integral file of the job's integral step: every unique integral
// (eriuni, cutoff Cutoff) of the basis as used (IPurD, IPurF) in the
// regular format, one segment (IRwI2E of the job's integral file, /Munit/
// word 12) with buffers of NWIIB integers; /IBF/ is stored in 508.  A basis
// above I2MaxN functions ends the link with a message.  Sym (erisym, more
// than one operation): the skeleton of the integrals under those
// operations instead (eriuni's Sym), /IBF/ word 30 = 1.
struct EriSym;
void wri2e(int4 IPurD, int4 IPurF, int4 N, real8 Cutoff, int4 NWIIB, IBFRec& Ibf, const EriSym* Sym = nullptr);
// The same file from the unique integrals of the N functions held in
// memory in canonical order, (ij|kl) for ij >= kl at ij(ij-1)/2 + kl
// (1-based pair numbers; erican's layout): each whose magnitude reaches
// Cutoff, in canonical order.
void wri2c(int4 N, real8 Cutoff, int4 NWIIB, const real8* R, IBFRec& Ibf);
// The same with the store read a row at a time: Row(First, Count) points
// at its elements First to First + Count - 1 (0-based; the Count = ij
// elements of row ij, in order), valid until the next call.
void wri2c(int4 N, real8 Cutoff, int4 NWIIB, const std::function<const real8*(long First, long Count)>& Row,
           IBFRec& Ibf);

// The same file written by the processes that hold the store, each from
// its own rows, those of the functions I0 + 1 to I1 (0 <= I0 <= I1 <= N)
// of the store R in its memory (R as wri2c's; its rows read in place), in
// the buffers wri2c makes, word for word:
//   wri2cn, in each process: the entries its rows make;
//   wri2co, in this process, with their sum Total: opens the file as wri2c
//     does, makes its segment hold every buffer, and says in Plan (3
//     words: Total, the job file's descriptor and the word the segment
//     starts at) where they go;
//   wri2cp, in each process, with the entries of the processes before it
//     (Before) and its own (Mine): writes the buffers that hold its entries
//     alone, and puts in Out (wri2cw(NWIIB) words) its entries of the two
//     buffers it may share with the processes before and after it;
//   wri2ce, in this process, with every process's Before, Mine and Out:
//     writes the shared buffers and completes /IBF/, stored in 508.
long wri2cn(int4 I0, int4 I1, real8 Cutoff, const real8* R);
void wri2co(int4 N, int4 NWIIB, long Total, IBFRec& Ibf, real8* Plan);
long wri2cw(int4 NWIIB);
void wri2cp(int4 NWIIB, real8 Cutoff, int4 I0, int4 I1, const real8* R, long Before, long Mine, const real8* Plan,
            real8* Out);
void wri2ce(int4 NWIIB, const real8* Plan, const std::vector<long>& Before, const std::vector<long>& Mine,
            const std::vector<const real8*>& Out, IBFRec& Ibf);

// The collector of a step that makes its integrals one at a time (the
// semi-empirical integrals of link 302): Op -1 opens the integral file as
// wri2e does (regular format, order N, NWIIB-integer buffers), 1 adds the
// integral (IJ|KL) = Value with its indices in any order, 0 closes it and
// stores /IBF/ in 508.  The same label given twice is stored twice (the
// Fock build adds both).  Adding to, or closing, a collector that is not
// open ends the link.
void out2e(int4 Op, int4 I, int4 J, int4 K, int4 L, real8 Value, int4 N = 0, int4 NWIIB = 65536);

}  // namespace mrv
