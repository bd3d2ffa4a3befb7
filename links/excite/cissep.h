// Singlets and triplets of a closed shell kept apart.  A vector of the
// <AA,BB> block of a closed shell is an alpha part and a beta part of NOVA
// words each; a singlet has beta = alpha, a triplet beta = -alpha.  When
// both kinds are sought together these routines keep the vectors on their
// files exactly of one kind, sorted by kind, and balanced.  Vector k of a
// file (from 1) stands at word (k-1)*L.
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// Makes each of the vectors 1..NVec of IFile (L = 2 NOVA words each)
// exactly symmetric or antisymmetric, in place.  Elements below Thr are
// dropped first (ipopvc); the pair (a, b) = (alpha(p), beta(p)) at the
// position p of the largest element of either half (alpha when they are
// equal) decides: symmetric when |a+b| > |a-b| (on a tie: vector k odd) and
// |a+b| >= Thr, or when |a-b| < Thr; antisymmetric otherwise.  The beta half
// becomes the alpha half or its negative; a vector with a = b = 0 becomes 0.
// V holds LV words, at least L ("FixSSV").
void FixSSV(int IOut, real8 Thr, long L, long NVec, int IFile, real8* V, long LV);

// Sorts the vectors Offset+1 .. Offset+NVec of IFile (2 NOcc NVir words
// each) into singlets, then triplets, making each exactly of its kind: the
// pair at the largest alpha element decides (|a-b| < Thr singlet, else
// |a+b| < Thr triplet, else the smaller difference, with a line saying which
// was assumed; on a tie an odd position is a singlet).  NSing (also in
// NSing2) and NTrip are the counts; Target (a position among the NVec, from
// 1) follows its vector to its new position (a Target outside 1..NVec comes
// back as NSing).  V holds LV words, at least 2 NOcc NVir ("sortss").
void sortss(int IOut, real8 Thr, int4 NOcc, int4 NVir, int IFile, long Offset, long NVec, long& Target,
            long& NSing, long& NSing2, long& NTrip, real8* V, long LV);

// Keeps NOut of the first NIn vectors of IVec (2 NOcc NVir words each) and,
// in step, of their LSub-long coefficient columns on ICoef, at the front of
// both files, in their order: every vector whose kind LASSW cannot tell
// (threshold Thr, on a copy), and singlets and triplets each while their
// count is below (NOut - NUnk + 1)/2, the rest dropped.  The vectors are
// moved unchanged: LASSW's zeroing of the small elements would leave a
// set that the Davidson iteration restarts from no longer orthonormal.
// When Eig is given, its first NIn values (the eigenvalues of the vectors)
// are compacted the same way, so that the k-th value kept still belongs to
// the k-th vector kept.  Fewer than NOut kept ends the link with a line of
// the counts.  V holds LV words, at least 2 NOcc NVir + LSub ("DivMsk").
// With Rest the vectors not kept are not dropped: they follow the NOut kept
// on both files (and in Eig), in their order, so that the first NIn are
// reordered rather than compacted.
void DivMsk(int IOut, long NIn, long NOut, int IVec, real8 Thr, int4 NOcc, int4 NVir, long LSub, int ICoef,
            real8* V, long LV, real8* Eig = nullptr, bool Rest = false);

// Separates the singlets and triplets of a closed shell solved together
// whose excitation energies coincide.  Within an eigenvalue shared by a
// singlet and a triplet any combination of the two is an eigenvector, and
// the solvers may return such a mixture, which has no spin.  Since the
// spin operator commutes with the singles matrix, the singlet part
// (alpha + beta)/2 and the triplet part (alpha - beta)/2 of a vector of
// that eigenvalue are eigenvectors themselves.  The NVec vectors of Vec1
// (L = 2 NOVA words each; the right vectors X+Y of a non-Hermitian run)
// and of Vec2 (their left vectors X-Y, or their copies) with the
// eigenvalues Eig are taken in runs of energies within Tol of the next;
// the vectors of a run that are of neither kind (the smaller of the two
// parts' squared norms above Mix of their sum) are rotated among
// themselves so that each is of one kind (the eigenvectors of the
// singlet part's overlap over the vectors' own overlap: share 1 a
// singlet, 0 a triplet), made exactly of it, and normalised again
// ((X+Y).(X-Y) = 1 for a non-Hermitian run, unit length otherwise),
// singlets first; a run with one such vector keeps its larger part.
// Their eigenvalues become the mean of the run's, weighted by what each
// new vector takes of the old ones.  Returns the number of vectors changed.
//
// The energy window (hartree) and the share of the smaller spin part that
// SplitSS takes.  A vector of one kind from the solvers carries rounding
// of its other part alone; a mixture within an eigenvalue shared by a
// singlet and a triplet carries shares of any size.
constexpr real8 SSDegTol = 1.0e-6, SSDegMix = 1.0e-10;
long SplitSS(real8 Tol, real8 Mix, long L, long NVec, int Vec1, int Vec2, real8* Eig);

// The roots a solver returns of the E.size() it holds (energies E, kinds
// Kinds: a closed shell's 1 singlet, 3 triplet, 0 neither, or all 0 where
// the kinds are not told apart), the first Cut of which are the states
// wanted: those, and of the others every root of a kind among the wanted
// whose energy lies within Tol of the highest wanted root of that kind (or
// of such a root taken before it), so that a degenerate level cut at the
// last state wanted comes back whole.  Indices into E, in the order of
// the energies (stable).
std::vector<int4> DegSel(int4 Cut, const std::vector<real8>& E, const std::vector<int4>& Kinds, real8 Tol);

}  // namespace mrv
