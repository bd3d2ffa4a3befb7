// The T and F matrices of one excited state: the gradient record 631 of
// link 914 built with the piece builders of util/scf/cisblk.h.
#pragma once

#include <array>

#include "morvane/records.h"
#include "util/scf/cisblk.h"
#include "util/scf/dofcw.h"

namespace mrv {

// The offsets of the S1ij and S1ab pieces of each spin in record 656
// (alpha S1ij, alpha S1ab, beta S1ij, beta S1ab) and its length.
void indls1(int4 IUHF, int4 NAE, int4 NBE, int4 NBsUse, std::array<wlen, 4>& Off, wlen& Len);

// The counts of the orbital window of one state's pieces.
struct TFWin {
  int4 NOccA = 0, NVirA = 0, NOccB = 0, NVirB = 0;  // active counts
  int4 NOrbAc = 0;                                 // active orbitals of a spin (/Orb/ word 3)
};

// Forms F of each spin from the AO matrices G (NBasis^2 words, alpha then,
// open shell, beta) and the orbitals of 524 (526), prints T and F at print
// level 2 and up, builds the six pieces of each spin (printed at print
// level 1 and up) and writes them to record IRw631 and, with GrdFlg, the
// S1 pieces to record IRw656; both records must be defined at their full
// lengths.  T holds the alpha vector (NOccA NVirA words) then the beta
// one.  W1 to W5 are five work arrays of NBasis^2 words.  G null: W1 (and
// for an open shell W4) hold F already, the MO-integral route's.
void PrTFMt(int4 IOut, bool GrdFlg, int4 IRw656, int4 NBasis, int4 NBsUse, int4 NAE, int4 IUHF, int4 IPrint,
            int4 IRw631, const TFWin& Win, const real8* G, const real8* T, real8* W1, real8* W2, real8* W3, real8* W4,
            real8* W5);

}  // namespace mrv
