// A store of the significant integral blocks for the recomputing (direct)
// Coulomb and exchange build: where the whole canonical array does not fit
// in memory (or is not wanted), the blocks of four groups of shells up to f
// (computed by the suite's kernel, also where a recomputing build would take
// libint2 for them) whose Schwarz bound reaches a fixed threshold
// are kept in a region of the caller's memory the first time a build meets
// them, and read back in every later build instead of being recomputed.
// Each kept block's largest element is kept before it: the build
// (fockjs.h) screens a kept block by that times the density it meets (the
// bound of a recomputed block is the Schwarz product, which can lie far
// above the block's integrals), so a density change skips at least as
// much as before; blocks
// below the store's threshold, and quartets with a shell above f, are
// computed as without a store.
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

struct CvBas;
struct EriSet;

// The store as the build sees it (nothing registered: Base null).
struct EriSto {
  long Gen = 0;            // the basis (CvBas::Gen) it was laid out for
  real8* Base = nullptr;   // the region: a flag per unit, then the blocks, each after its largest element
  double S0 = 0.0;         // blocks whose Schwarz bound reaches it are kept
  double Prec = 0.0;       // the kernel's primitive screening of the kept blocks
  int NG = 0;              // groups of shells
  std::vector<long> Off;   // first word of each unit (bra group pair g1 g2 at g1 NG + g2), -1: not kept
  std::vector<char> All;   // per unit: every block of groups up to f kept (1), or those osown gives the kernel (0)
  long Words = 0;          // words of the region in use
};

// The words the region needs for the basis C with threshold S0: the flags
// and every kept block (nothing is allocated).
long erisln(const CvBas& C, double S0);

// Registers Cap words at Base as the store of the basis C for the builds
// that follow in this process and in processes it forks (Base must then lie
// in memory shared with them, so that what a child fills is read by the
// others).  Where not every unit fits, the blocks that cost the most to
// recompute for their words go first: each unit's blocks that osown gives
// the suite's kernel (contracted shells, groups), in the order of the
// build's loop while they fit, then, with the room left, every block up to
// f of those units in the same order (the uncontracted blocks libint2
// recomputes fastest); the others stay recomputed.  Returns the words used (0 when not a
// single unit fits: nothing is registered).  Any earlier store is dropped.
long erisreg(const CvBas& C, real8* Base, long Cap, double S0);

// Drops the store (its memory is the caller's again).
void erisend();

// The registered store for the set-up Es of a build, or null when none is
// registered for its basis.
const EriSto* erisget(const EriSet& Es);

}  // namespace mrv
