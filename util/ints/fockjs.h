// The Coulomb and exchange build of the integral layer for square densities,
// symmetric or not, over the basis as used (conventions in integrals.h).
#pragma once

#include <functional>
#include <vector>

#include "morvane/records.h"

namespace mrv {

struct CvBas;

// The symmetry of a batch of densities:
// JkSym symmetric, JkAnti antisymmetric (P^T = -P), JkNon either or
// neither (each density is tested, and one that is not symmetric costs
// twice).
enum JkHerm : int { JkNon = 0, JkSym = 1, JkAnti = 2 };

// Coulomb and exchange matrices of NDen densities P that need not be
// symmetric (transition densities, trial vectors), each an N x N square
// stored column by column as the suite stores orbitals (P(mu,nu) at
// P[nu*N + mu]), N*N reals apart:
//   J(mu,nu) = sum over la,si of (mu nu|la si) P(la,si)
//   K(mu,nu) = sum over la,si of (mu la|nu si) P(la,si)
// for each density, into NDen squares each, stored the same way.  J depends
// on the symmetric part (P + P^T)/2 alone and is symmetric; K of a density
// that is not symmetric is not symmetric either (K(P)^T = K(P^T)).  J or K
// may be null when not wanted.  The cutoff screens as in fockjk, with the
// largest element of the symmetric and antisymmetric parts met; a symmetric
// density costs what it costs there.
void fockjs(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K);

// Part IPart (0 to NPart - 1) of the same build: the contributions of the
// quartets whose bra group pair belongs to that part (jkparts).  The parts
// of one split add up to fockjs's results, up to rounding.
void fockjsp(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, int IPart, int NPart);

// Which units (bra group pairs) of the build a process makes, in sets.
// Chunks false: the NSet parts of jkparts (about equal costs); true: the
// NSet chunks of jkchunks (decreasing costs), for processes that take
// chunks as they free up.  Take() gives the next set to build, -1 when none
// is left.  Raw: each set's results go to Done as its accumulators over the
// Cartesian components (fockjsraw words, J given, K null), for the caller
// to add up in a fixed order and take back once with fockjsfin, instead of
// being taken back to J and K set by set; with Into, a set's accumulators
// are made in place at Into(Set) instead of in scratch of the build.  With
// Lead as well, a set's accumulators are zeroed and made only over the
// leading Ext x Ext Cartesian components (the functions up to the last of
// the largest bra group among its units, which every quartet of the set
// stays within; the rest of its region is neither written nor to be read):
// Lead(Set, Ext) is called before they are made, for the caller to hand
// Ext on to fockjssum.  From6: the quartets whose components all lie
// among the first From6 Cartesian components are left out (their integrals
// are had elsewhere: the forms over those components held in memory); it
// must fall on a boundary of the groups of shells (ericof's units), and
// the units (bra group pairs) left out are those whose first group ends
// there or before, every quartet of a unit lying in groups up to its first.
struct JkSets {
  bool Chunks = false;
  int NSet = 1;
  std::function<int()> Take;
  bool Raw = false;
  std::function<real8*(int)> Into;
  std::function<void(int, int)> Lead;
  int From6 = 0;
};
// Takes set IPart of NPart parts, once.
JkSets jkonce(int IPart, int NPart);
// The NChunk chunks of a queue that Take hands out (the frame's queued form,
// util/base/prfrm.h).
JkSets jkqueue(int NChunk, std::function<int()> Take);
// Called after each set with its results (valid until it returns).
using JkDone = std::function<void(int Set, real8* J, real8* K)>;

// The build over the sets of S: the densities are prepared once, then for
// each set that Take gives, J and K (as fockjs's) are overwritten with the
// contributions of the quartets of its units and Done (when given) is
// called.  The sets of one split add up to fockjs's results, up to
// rounding, and each set's results do not depend on which process, or in
// which order, it was built.
void fockjsx(int IPurD, int IPurF, int NDen, const real8* P, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done);
// The same over the basis C (cvbas.h) for densities of the symmetry Herm:
// a symmetric batch is taken as symmetric (its symmetric part), an
// antisymmetric one costs what a symmetric one costs and its J are zero.
// The routines above are this one over the job's basis /B/ with JkNon.
void fockjsx(const CvBas& C, int NDen, const real8* P, int Herm, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done);
// The densities of a build prepared once for all the processes that share
// it: the NPart parts (the symmetric part of every density, then the
// antisymmetric part of each that has one) over the components, each an
// N6 x N6 square of Words / NPart words (fockjsprep: parts First to
// First + Cnt - 1 into D, their shell-block maxima max-merged into DM, NSh
// x NSh words the caller zeroed; processes may each take a share of the
// parts), and, from three parts up (Inter), laid out density fastest as the
// contraction reads them (fockjsweave: elements First to First + Cnt - 1 of
// every square of D into DI, Words words).  fockjsx with In (DI when Inter,
// else D) and the maxima DM merged over all the parts builds from them what
// it builds from P, the same bits.
struct JkPre {
  int NPart = 0;
  bool Inter = false;
  long Words = 0;
};
JkPre fockjspre(const CvBas& C, int NDen, const real8* P, int Herm, bool DoJ, bool DoK);
void fockjsprep(const CvBas& C, int NDen, const real8* P, int Herm, bool DoJ, bool DoK, int First, int Cnt, double* D,
                double* DM);
void fockjsweave(const CvBas& C, const JkPre& Pre, long First, long Cnt, const double* D, double* DI);
void fockjsx(const CvBas& C, int NDen, const real8* P, int Herm, real8 Cutoff, real8* J, real8* K, const JkSets& S,
             const JkDone& Done, const double* In, const double* DM);

// The words of a set's accumulators in the Raw form for the densities P
// (N*N squares) of the symmetry Herm, with J and K formed as DoJ and DoK
// say; and the sum Raw of such accumulators taken back to the basis as used
// into J and K (either null when not formed; Raw is changed), as
// fockjsx does for each set.
long fockjsraw(const CvBas& C, int NDen, const real8* P, int Herm, bool DoJ, bool DoK);
void fockjsfin(const CvBas& C, int NDen, const real8* P, int Herm, real8* Raw, real8* J, real8* K);
// The sum of NRaw such accumulators Raw[0], Raw[1], ... (each element added
// up in that order), for densities First to First + Cnt - 1 alone, taken
// back into their squares of J and K (arrays of all NDen densities, either
// null when not formed; the others' squares are not touched): the
// processes of a build can each take a share of the densities.  The same
// results as fockjsfin of the summed accumulators, bit for bit.  Ext, when
// given, holds the leading extent of each accumulator (JkSets::Lead): its
// elements beyond are zero and are not read.
void fockjssum(const CvBas& C, int NDen, const real8* P, int Herm, const real8* const* Raw, int NRaw, int First,
               int Cnt, real8* J, real8* K, const int* Ext = nullptr);

// The estimated cost of each bra group pair of es (a unit of the split), in
// the order of the build's loop: the sum over the ket pairs that it meets
// (every pair up to and including itself) whose quartet with it the Schwarz
// screening keeps (bound product at least Thr) of the quartet's cost
//   (components of the four groups) + 3 (primitive quartets of the
//   suite's kernel) + 10,
// the terms weighted as their times weigh in the build.
struct EriSet;
std::vector<double> jkcost(const EriSet& es, double Thr);

// The units (costs Cost) divided into NPart parts of about equal cost: the
// part of each.  The dearest unit goes first (ties: the earlier one), each to
// the part with the least cost so far (ties: the lowest part).
std::vector<int> jkparts(const std::vector<double>& Cost, int NPart);

// The units (costs Cost, in the order of the build's loop) divided into
// NChunk chunks whose target costs fall geometrically, by a factor of 20
// from the first chunk to the last: processes that take the chunks in order
// as they free up end with small ones, which keeps them level at the end.
// The units go in from the end of the loop (where the dearest are) each to
// the chunk in which the middle of its cost falls on the running sum: the
// chunk of each unit.  No cost at all: every unit in chunk 0.
std::vector<int> jkchunks(const std::vector<double>& Cost, int NChunk);

}  // namespace mrv
