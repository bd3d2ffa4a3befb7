/*
 * Prints the sparse overlap, kinetic and potential matrices, then stores S, T and the core
 * Hamiltonian T - V at sparse record offsets.
 */
#include "morvane/recnums.h"
#include "oneints.h"

namespace mrv {

void STVSpr(int4 IOut, int4 IPrint, const SpMat& S, const SpMat& T, const SpMat& V) {
  (void)IPrint;
  sprprt(IOut, "Overlap matrix", S);
  spstor(IRwSpr + IRwS, S);
  sprprt(IOut, "Kinetic matrix", T);
  spstor(IRwSpr + IRwT, T);
  sprprt(IOut, "Potential matrix", V);
  const SpMat h = spad2(T, -1.0, V);
  sprprt(IOut, "Core Ham.", h);
  spstor(IRwSpr + IRwH, h);
}

}  // namespace mrv
