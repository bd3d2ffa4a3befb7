// The spin-flip blocks <AB|AB> (alpha occupied to beta virtual, block code
// 3) and <BA|BA> (beta occupied to alpha virtual, code 5): their solver
// over the stored block matrix (cismat.h) and their report.
#pragma once

#include "dgaabb.h"

namespace mrv {

struct ABArgs : DavSet {
  int4 Code = 3;       // 3 <AB>, 5 <BA>
  int4 Mode = 3;       // the block's digit of IOp(42): 3 Davidson, 1 refused, other in core
  int4 IUHF = 0;
  int4 NOcc = 0, NVir = 0;  // occupied orbitals of the spin excited from, virtual of the other
  int MatF = 0;        // the block's matrix (N x N, by columns, two-electron part)
  int DiagF = 0, GuesF = 0, VecF = 0, EigF = 0, PrevF = 0;
};

// Solves the block: on return VecF holds its NRoots (the header word of
// the block, H(Code), on entry and on return) vectors and EigF their
// excitation energies.  W/LenW the work area.
void DgABAB(const ABArgs& A, int4 NWant, CISHead& H, real8* W, wlen LenW);

// The report of a spin-flip block: per root its energy (eV) and
// wavelength, "Triplet" for a closed shell, the symmetry and the
// coefficients at least CoefThr in size, occupied orbitals NEFrom -
// NOccFrom + 1 .. NEFrom of the spin LFrom, virtual NETo + 1 .. NETo +
// NVirTo of LTo.  At print level 1 and up one line per root with the energy
// in hartree to twelve decimals.  IMOFrom and IMOTo are the window's
// orbitals of the two spins (NOccTo occupied ones of LTo before its
// virtual ones), for the symmetry of a state whose leading pair does not
// give it.
void CISPt1(int4 IUHF, int4 IPrint, int4 NEFrom, int4 NETo, int4 NOccFrom, int4 NVirTo, int EigF, int VecF, char LFrom,
            char LTo, int4& NRoots, real8 CoefThr, real8 PrtThr, real8 ConvA, real8 ConvB, int IMOFrom, int IMOTo,
            int4 NOccTo);

}  // namespace mrv
