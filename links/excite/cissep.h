// Singlets and triplets of a closed shell kept apart.  A vector of the
// <AA,BB> block of a closed shell is an alpha part and a beta part of NOVA
// words each; a singlet has beta = alpha, a triplet beta = -alpha.  When
// both kinds are sought together these routines keep the vectors on their
// files exactly of one kind, sorted by kind, and balanced.  Vector k of a
// file (from 1) stands at word (k-1)*L.
#pragma once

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
// (threshold Thr; its small elements zeroed), and singlets and triplets
// each while their count is below (NOut - NUnk + 1)/2, the rest dropped.
// When Eig is given, its first NIn values (the eigenvalues of the vectors)
// are compacted the same way, so that the k-th value kept still belongs to
// the k-th vector kept.  Fewer than NOut kept ends the link with a line of
// the counts.  V holds LV words, at least 2 NOcc NVir + LSub ("DivMsk").
void DivMsk(int IOut, long NIn, long NOut, int IVec, real8 Thr, int4 NOcc, int4 NVir, long LSub, int ICoef,
            real8* V, long LV, real8* Eig = nullptr);

}  // namespace mrv
