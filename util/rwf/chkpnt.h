// The state of a multi-pass link kept in the checkpoint file, so that a
// later job can take the path up where this one stopped.
#pragma once

#include <string>

namespace mrv {

// Mode 0: copies the internal files of the path state that exist on the
// read-write file into the checkpoint file (/Munit/ word 9), replacing
// them there; mode 1: copies those the checkpoint file holds back onto the
// read-write file.  The files: 507 /ZMat/, 570 /ZSubst/, 511 /Grdnt/, 575
// the path record of link 115, 587 the interpolation record of link 107.
// Nothing is done when the checkpoint file is not open.  Returns the number
// of files copied.
int chkpnt(int Mode);

// Copies internal file Rec of the read-write file to the checkpoint file
// (/Munit/ word 9), replacing it there, when the job keeps a checkpoint file
// (its keep flag set and the file open) and the read-write file holds Rec.
// A link whose result supersedes what the checkpoint file holds (its energy
// record, 501) calls it, so that the formatted checkpoint file gives the
// job's own result.  True when the record was copied.
bool tochk(int Rec);

// Names Method on the second line of the formatted checkpoint file
// (columns 11-40 of the checkpoint file's record 637, which the SCF writes
// with its own method), when the job keeps a checkpoint file that holds
// the record: a link whose energy and gradient supersede the SCF's in the
// checkpoint file (the energy record, 501) calls it with the method they
// are of.  True when the record was rewritten.
bool chkmeth(const std::string& Method);

}  // namespace mrv
