// What the two-electron builds of the layer (fockjs, erican) keep of a
// basis: the Schwarz bounds of its shell pairs and the pairs they leave,
// the Coulomb engine with libint2's data of those pairs, and the shells
// grouped for the suite's own kernel (erios.h) with its pair data.  Made
// once per basis, on first need.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "util/ints/cvbas.h"
#include "util/ints/erios.h"
#include "util/ints/lbint.h"

namespace mrv {

// The shells of a basis grouped for the Coulomb and exchange builds:
// consecutive shells up to f on one centre with the same exponents are one
// group (an sp shell of the basis file, the contractions of a general
// contraction; at most OSMaxSub), any other shell a group of its own.
// Groups up to f carry the shell for erios, with the pair data of every two
// of them (GSp); osown decides which of their quartets erios computes, the
// rest are left to libint2.
struct OSGrp {
  int First = 0, NSub = 1;  // first shell (0-based) and shells in the group
  bool Own = false;         // erios may compute quartets of it
  OSShl Shl;                // when Own
};
std::vector<OSGrp> osgrps(const CvBas& C);

struct EriSet {
  long Gen = 0;                       // the basis (CvBas::Gen) this was made for
  std::vector<double> Q;              // Schwarz bounds sqrt(max |(ab|ab)|) of the shells, NSh x NSh
  double QMax = 0.0;                  // the largest of them
  std::vector<std::vector<int>> KL;   // for each s1: the s2 <= s1 with a non-zero bound, ascending
  std::unique_ptr<LbEng> Coul;        // Coulomb engine of the builds, with the pair data of KL
  std::vector<OSGrp> Grp;             // the groups (osgrps)
  std::vector<int> GOff6, GNC;        // first Cartesian component and Cartesian components of each group
  std::vector<double> GQ;             // Schwarz bound of each pair of groups, NG x NG
  std::vector<std::vector<int>> GKL;  // for each group: the groups <= it with a non-zero bound, ascending
  std::vector<OSPair> GSp;            // pair data of two groups G >= H at G(G+1)/2 + H (Made: up to f)
  long MaxBlk = 0;                    // reals of the largest block of four groups (erios's output)
};

// The set-up of the basis C, made when C is new (the last few are kept, as
// cvbas keeps its bases).
EriSet& eriset(const CvBas& C);

// Calls Fn(s1, s2, s3, s4, buf) for every unique shell quartet of Es over
// its significant pairs (s2 <= s1 from KL, s3 <= s1, (s3 s4) no later than
// (s1 s2)) whose Schwarz bound reaches Thr, with libint2's buffer of its
// integrals over the Cartesian components (libint2's order, s4 fastest);
// the engine's precision follows Thr.
template <class F>
void eachuq(EriSet& Es, int NSh, double Thr, F&& Fn) {
  LbEng& e = *Es.Coul;
  e.setprec(std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * Thr));
  for (int s1 = 0; s1 < NSh; ++s1)
    for (int s2 : Es.KL[s1]) {
      const double q12 = Es.Q[s1 * NSh + s2];
      for (int s3 = 0; s3 <= s1; ++s3) {
        const int s4max = s3 == s1 ? s2 : s3;
        for (int s4 : Es.KL[s3]) {
          if (s4 > s4max) break;
          if (q12 * Es.Q[s3 * NSh + s4] < Thr) continue;
          const double* buf = e.two(s1, s2, s3, s4);
          if (buf != nullptr) Fn(s1, s2, s3, s4, buf);
        }
      }
    }
}

// As eachuq above, over every unique shell quartet: Fn(s1, s2, s3, s4, buf)
// for those whose integrals are computed, Skip(s1, s2, s3, s4) for the
// others (a pair without a bound, a quartet below Thr, or one the engine
// finds zero), so that a caller can write every element without first
// clearing the whole store.
template <class F, class S>
void eachuq(EriSet& Es, int NSh, double Thr, F&& Fn, S&& Skip) {
  LbEng& e = *Es.Coul;
  e.setprec(std::max(std::numeric_limits<double>::epsilon(), 1.0e-3 * Thr));
  for (int s1 = 0; s1 < NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const double q12 = Es.Q[s1 * NSh + s2];
      for (int s3 = 0; s3 <= s1; ++s3) {
        const int s4max = s3 == s1 ? s2 : s3;
        for (int s4 = 0; s4 <= s4max; ++s4) {
          const double q34 = Es.Q[s3 * NSh + s4];
          const double* buf = q12 == 0.0 || q34 == 0.0 || q12 * q34 < Thr ? nullptr : e.two(s1, s2, s3, s4);
          if (buf != nullptr)
            Fn(s1, s2, s3, s4, buf);
          else
            Skip(s1, s2, s3, s4);
        }
      }
    }
}

// Calls Fn(G2, G3, G4) for every unique quartet of groups (G1 G2|G3 G4)
// whose first group is G1: G2 <= G1, G3 <= G1, G4 <= G3, and (G3 G4) no
// later than (G1 G2).
template <class F>
void eachgq(int G1, F&& Fn) {
  for (int g2 = 0; g2 <= G1; ++g2)
    for (int g3 = 0; g3 <= G1; ++g3) {
      const int g4max = g3 == G1 ? g2 : g3;
      for (int g4 = 0; g4 <= g4max; ++g4) Fn(g2, g3, g4);
    }
}

// Calls Fn(s1, s2, s3, s4) for every unique shell quartet of the unique
// quartet of groups (G1 G2|G3 G4) (as eachgq gives them), in the order of
// the shells.
template <class F>
void eachsq(const EriSet& Es, int G1, int G2, int G3, int G4, F&& Fn) {
  const OSGrp &A = Es.Grp[G1], &B = Es.Grp[G2], &C = Es.Grp[G3], &D = Es.Grp[G4];
  const bool same = G1 == G3 && G2 == G4;
  for (int s1 = A.First; s1 < A.First + A.NSub; ++s1)
    for (int s2 = B.First; s2 < B.First + B.NSub && (G1 != G2 || s2 <= s1); ++s2)
      for (int s3 = C.First; s3 < C.First + C.NSub && (!same || s3 <= s1); ++s3)
        for (int s4 = D.First; s4 < D.First + D.NSub && (G3 != G4 || s4 <= s3); ++s4) {
          if (same && s3 == s1 && s4 > s2) break;
          Fn(s1, s2, s3, s4);
        }
}

// The largest element of M (NSh x NSh over the shells) within each pair of
// groups: NG x NG.
std::vector<double> grpmax(const std::vector<OSGrp>& Grp, int NSh, const std::vector<double>& M);

}  // namespace mrv
