// /Mol/ on the read-write file (internal file 997, docs/records.md): the
// restore at every link's start (drum) and the store at its end (chainx).
#pragma once

namespace mrv {

// Restores /Mol/ from 997 (nothing when the file does not exist): its used
// part, the seven counts, NBsUse and the atoms 1..NAtoms of each column (IAn,
// AtmChg, C, IAtTyp, AtmPCh), a few KB of the record's 0.96 MB for a small
// molecule.  What /Mol/ held past them, to the NAtoms it held before, is
// cleared, so that /Mol/ is what a whole read gives from a record that is zero
// past its atoms.  A count out of range, a record of another length, or the
// environment's MORVA_MOLWHOLE=1 read the record whole.
void rdmol();
// Stores /Mol/ as 997: the counts, NBsUse and the atoms 1..N of each column,
// N the larger of NAtoms and the NAtoms of the last rdmol, at their places in
// the record, which is then the /Mol/ of memory byte for byte as a whole
// write leaves it.  The record is written whole when the last rdmol did not
// restore a used part (no record yet, or it was read whole), when it has
// another length, NAtoms is out of range, or MORVA_MOLWHOLE=1.
void wrmol();

}  // namespace mrv
