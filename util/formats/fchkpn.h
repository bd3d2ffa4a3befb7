// The formatted checkpoint file: the checkpoint's molecule and results as
// text in the layout that chemistry programs exchange.
//
// Line 1 is the title, line 2 the job type, method and basis (A10, A30,
// A30, as the SCF stored them).  Then named sections, one per quantity:
// the name in 40 columns, 3 blanks, its kind (I integer, R real), and
// either its value (I12 or 1PE22.15 after 5 blanks) or "N=" with the
// number of values (after 3 blanks, I12), followed by the values six
// integers (6I12) or five reals (1P5E16.8) to a line.  Coordinates are in
// bohr, matrices are lower triangles by rows, orbital coefficients column
// by column.  The basis set is written in the format's terms (shell type
// codes, sp shells, normalised contractions), and the orbitals and
// densities over its functions in the format's order (which differs from
// the suite's for Cartesian g functions alone).  docs/records.md lists the
// sections and the checkpoint records they come from.
#pragma once

#include <string>
#include <vector>

#include "util/rwf/rwfile.h"

namespace mrv {

// Writes the checkpoint file open on job-file unit IUnit as a formatted
// checkpoint file on the formatted sequential unit IFUnit; remarks go to
// unit IOut (6, standard output).  Sections whose record the checkpoint does
// not hold are left out, and so are SCF results whose orbitals (their size
// taken from their records) are not over the molecule's basis counts, or
// whose basis set stands elsewhere than the molecule's atoms: an earlier
// job's, left beside a molecule stored again since (remark on IOut).  A
// checkpoint without a molecule, or a record whose length does not fit the
// molecule, or a basis set that does not hang together, or the results of
// an SCF that did not converge (word 46 of the energy record set), ends
// the program with a message (the last before anything is written).  The
// records pass through the LX words of working memory at X.  Flag is the
// "-c" request, which leaves the layout unchanged.  Every refusal is made
// before the first line is written.  Remarks, when given, receives the
// remarks (lines with their leading blank) in place of IOut, for the
// caller to print once the file is written and announced.
void fchkpn(int IOut, int IUnit, int IFUnit, bool Flag, real8* X, wlen LX, std::vector<std::string>* Remarks = nullptr);

}  // namespace mrv
