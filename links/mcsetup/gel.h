// The Gelfand-tableau route of link 405: its shared state and its steps.
//
// Configurations are two-column Gelfand (Weyl) tableaux of the active
// electrons in the active orbitals, generated weight by weight (Gelfnd,
// smatel); their one-step generator entries are sorted into blocks by
// orbital pair and combined into the blocks of every generator E(i,j),
// record 613 (xsort, SEIJ); from these the coupling coefficients of every
// one- and two-electron block go to record 2800 or the file "NDATA"
// (SGenSu, sgen12, bilinr).  The steps meet in the shared blocks below and
// in scratch items of the read-write file (gelscr.h).
#pragma once

#include <cstdint>
#include <vector>

#include "mcopt.h"
#include "morvane/mcset.h"

namespace mrv {

struct Gel {
  McOpt& O;         // options, set-up parameters and the option block MCOpt
  GelWtRec wt{};    // weights and generator counts
  GelRefRec ref{};  // reference space
  GelScrRec scr{};  // block-stream bookkeeping
  int4 S12[14]{};  // buffer streams: word k+1 the position flag of stream k; 13 the pair table's length; 14 item 1300's
                   // flag
  int4 MaxCfW = 0;  // most configurations of one weight
  int4 NMatEl = 0;  // capacity of a sorted generator list
  int4 NBuff = 0;   // length of the generator-entry buffer
  int4 ISymCf = 0;  // irrep of the configuration tested last
  int4 NOrbGv = 0;  // orbitals of the GVBCAS numbering
  explicit Gel(McOpt& Opt) : O(Opt) {}
};

// A block of generator elements: orbital indices, labels and values.
struct GBlk {
  int4 I = 0, J = 0;
  std::vector<int4> l1, l2;
  std::vector<real8> v;
  long n() const { return static_cast<long>(v.size()); }
  void clear() {
    l1.clear();
    l2.clear();
    v.clear();
  }
  void push(int4 A, int4 B, real8 X) {
    l1.push_back(A);
    l2.push_back(B);
    v.push_back(X);
  }
};

// The route's steps (Gelfnd: sections, configuration generation, sort,
// products, clean-up and dump; SGenSu: the coupling coefficients).
void Gelfnd(Gel& G, real8* W);
void smatel(Gel& G, real8* W, long Words);
void xsort(Gel& G, real8* W, long Words);
void SEIJ(Gel& G);
void dumpco(Gel& G);
void gvbprt(Gel& G, long NTot, int A, int N, int n);
void SGenSu(Gel& G);

// The scratch items of the route (1001-1004, 1101-1110, 1201, 1300 and the
// pair files): removed by delgel; a GelGuard removes them also when the
// route ends in error.
void delgel(int NOrb);
struct GelGuard {
  int NOrb;
  bool armed = true;
  ~GelGuard() {
    if (!armed) return;
    try {
      delgel(NOrb);
    } catch (...) {
      // The error end under way reports the failure.
    }
  }
};

// Record number of pair file P (1, 2, ...).
int pairfile(int P);

}  // namespace mrv
