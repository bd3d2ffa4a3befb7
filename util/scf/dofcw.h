// The CIS gradient record 631 that links 914 and 1014 share: its layout
// (indlag), the print of one spin's pieces (prtcfs) and the frozen-orbital
// completion of its density pieces (dofcw).
//
// Per spin, over all NO occupied and NV virtual orbitals (the NFC frozen
// core orbitals first among the occupied ones, the NFV frozen virtual
// orbitals last among the virtual ones), column by column: C1 (NV x NO),
// C2 (NV x NO), F1ij (NO x NO), F1ab (NV x NV), S1ij (NO x NO), S1ab
// (NV x NV); the beta part after the alpha one (util/scf/cisblk.h has the
// elements, docs/records.md the record).
#pragma once

#include <array>

#include "morvane/records.h"

namespace mrv {

// The word offsets of the twelve pieces, alpha C1, C2, F1ij, F1ab, S1ij,
// S1ab then the beta ones (zero for a closed shell), and the length of the
// record.  NV = NBsUse - NAE (NBsUse - NBE) counts every virtual orbital.
// IUHF 0 closed shell, 1 open shell; Key (1) belongs to the calling
// sequence.
void indlag(int4 IUHF, int4 NAE, int4 NBE, int4 NBsUse, int4 Key, std::array<wlen, 12>& Off, wlen& Len);

// Prints one spin's six pieces P (laid out as in 631, from the spin's C1)
// under the titles "C1-Alpha:" ... "S1ab-Alpha:" (Spin 1) or "...-Beta:"
// (Spin 2).  IOut belongs to the calling sequence (standard output).
void prtcfs(int4 IOut, int4 Spin, int4 NO, int4 NV, const real8* P);

// Completes record IRw631 in place with the frozen orbitals' rows and
// columns of the density pieces, from the S1 pieces and the orbital
// energies e of record IRw522 (NBsUse = NAE + NVA alpha values, then as
// many beta values), for each spin:
//   F1ij(k,j) = F1ij(j,k) =  S1ij(j,k) / (e_k - e_j)   k frozen core, j active occupied
//   F1ab(k,b) = F1ab(b,k) = -S1ab(b,k) / (e_k - e_b)   k frozen virtual, b active virtual
// and the frozen-frozen elements zero.  These are the core-active (and
// frozen-active virtual) blocks of the state's difference density that keep
// the orbitals canonical: the rotation of a frozen orbital into an active
// one changes the excitation energy by 2 S1 and the Fock matrix by (e_k -
// e_j) times the rotation.  Only F1ij and F1ab change, and only from S1 and
// the energies, so a second call leaves the record as it is.  With NFC and
// NFV both 0 nothing is read or written.  Two orbitals of one such pair
// whose energies lie within 1.0D-6 end the link with a message.  IOut and
// IPrint belong to the calling sequence; X holds MDV words of work (the
// energies and one spin's part of the record; "dofcw" when too few).
void dofcw(int4 IOut, int4 IPrint, int4 IUHF, int4 NFC, int4 NFV, int4 NAE, int4 NBE, int4 NVA, int4 NVB,
           int4 IRw631, int4 IRw522, real8* X, long MDV);

}  // namespace mrv
