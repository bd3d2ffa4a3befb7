// The layer data of a layered (ONIOM) model, internal file 674.
#pragma once

#include "morvane/records.h"

namespace mrv {

// Most layers a model may have (entries of IChgL and MulL).
constexpr int MaxLay = 4;

// Words of the layer record for NAtoms atoms.
long lenlay(int NAtoms);

// IOper 1 writes internal file IFile (674, or its number on the checkpoint
// file), 2 reads it: the charge and multiplicity of each layer (IChgL,
// MulL, MaxLay entries each) and, per atom, the layer (1 the innermost),
// the atomic number, atom type and charge of the link atom that replaces
// the atom in an inner layer (IAnMod 0: none), the inner atom it is bonded
// to and its distance factor (0.0: not given).  Layout in docs/records.md.
// A record that does not hold NAtoms atoms (absent, another length, another
// count) ends the link with a message; nothing is read from it then.
void rdwron(int IOper, int IFile, int NAtoms, int4* IChgL, int4* MulL, int4* Layer, int4* IAnMod, int4* IAtMod,
            int4* LiAtom, real8* ACMod, real8* Distan);

}  // namespace mrv
