// Density-derivative block steps: per-degree square MO matrices split into
// their orbital blocks (BrkAdd) and the occupied-occupied and
// virtual-virtual products of the state's amplitudes with the response
// vectors (CISDx).  Both stream their files in batches of degrees sized
// from the work area X (MDV words) and give the same files whatever the
// batch.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Adds the four blocks of every degree's square record of IFG (NSq words
// per degree from word IOff*NDOF: a virtual x occupied block, a second
// one, the occupied x occupied and the virtual x virtual block, each first
// index fastest) into the block files IFA, IFB, IFC, IFD (one block per
// degree).  Not one degree's record and largest block fitting: "No memory
// in BrkMat.".
void BrkAdd(int4 NOcc, int4 NVir, long OV, long NSq, int4 NDOF, int IFG, int IFA, int IFB, int IFC, int IFD,
            long IOff, real8* X, long MDV);

// For every degree k, from the amplitudes T (first OV words of IFT) and
// the response vector Tx_k (IFTx), both NVir x NOcc (virtual fastest):
//   IFOO block k (NOcc x NOcc): the symmetric part of P(i,j) = sum_a T(a,i) Tx_k(a,j);
//   IFVV block k (NVir x NVir): the symmetric part of Q(a,b) = sum_i T(a,i) Tx_k(b,i).
// "No memory in CISDx." when not one degree fits behind T and one product.
void CISDx(int4 NDOF, int4 NOcc, int4 NVir, long OV, int IFT, int IFTx, int IFOO, int IFVV, real8* X, long MDV);

}  // namespace mrv
