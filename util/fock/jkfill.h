// The Raffenetti forms filled once for a link's requests of the Coulomb and
// exchange service, where they fit in its working memory.
#pragma once

#include <cstddef>

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

// The words of NForm canonical forms over the Cartesian components of the
// request's basis (R.Bas, R.IPurD, R.IPurF).
long jkfneed(const JkReq& R, int NForm);

// What the three forms of jkfill hold beyond the working memory: on several
// processes the processes that filled and keep them (rfxmake) and the
// private mapping of their rows.  Given back by drop, or when it goes.
class JkHeld {
 public:
  JkHeld() = default;
  ~JkHeld() { drop(); }
  JkHeld(const JkHeld&) = delete;
  JkHeld& operator=(const JkHeld&) = delete;
  // Ends the processes that keep the forms and unmaps their rows; the
  // forms in the working memory are the caller's to reuse.
  void drop();

 private:
  friend void rfxfill(real8*, int, int, int, int, bool, real8, bool, JkHeld&, real8*&, real8*&, real8*&);
  void* At = nullptr;
  std::size_t Len = 0;
  bool Kept = false;
};

// Fills NForm (1, 2 or 3) canonical forms over the Cartesian components
// (regraf.h) over the first Held of them (Held = N6, all; else a boundary
// of ericof's units), every integral kept: R1, R2 and R3, J and K apart of
// any batch; or, JmK, R1 holding 2J - RX K of a symmetric density and R3
// (NForm 2; none for 1) the exchange of an antisymmetric one.  Mem holds
// their NForm rflen(-2, Held) words in the working memory; on several
// processes they go to a private mapping instead (H's), where, Pool, each
// process fills and keeps its own rows and multiplies them (rfxmake; the
// service's parts, forked for each request, would otherwise fault in the
// working memory's shared pages of every row again in every request), or,
// not Pool, this process fills them all.  R1, R2 (null for JmK) and R3
// (null for one form) point at them.  H.drop() once the last request is
// made.
void rfxfill(real8* Mem, int IPurD, int IPurF, int Held, int NForm, bool JmK, real8 RX, bool Pool, JkHeld& H,
             real8*& R1, real8*& R2, real8*& R3);

// Fills NForm Raffenetti forms of the Hartree-Fock share over the Cartesian
// components, canonical (regraf.h), every integral kept (cutoff 1.0D-14),
// at the end of the MDV words at X when they fit there with Reserve words
// to spare, and points the request at them: the in-memory way, its working
// memory the MDV words less the forms'.  Returns the words taken, 0 (the
// request unchanged) when they do not fit or the requests may go to network
// parts or the sub-process (prnetuse), which do not see this memory.
//   NForm 1 (R1) or 2 (R1 and R2): filled on the processes the memory is
//     shared by (rfmmake; the same elements on any count); rfmend(true)
//     once the last request is made.
//   NForm 3 (R1, R2 and R3, J and K apart of a batch of any symmetry as
//     three supermatrix products; Held needed): rfxfill's, the working
//     memory's words counted as taken where they went to Held's mapping;
//     Held->drop() once the last request is made.
// The forms' elements are the same on any process count.
long jkfill(JkReq& R, int NForm, real8* X, long MDV, long Reserve, JkHeld* Held = nullptr);

}  // namespace mrv
