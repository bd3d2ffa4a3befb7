// Names and opening of the files of a program that reads a checkpoint file.
#pragma once

#include <string>
#include <string_view>

namespace mrv {

// Takes the file name in argument K of the command line (Default when that
// argument is absent or empty), completes it with the default extension of
// its kind when its last component has no "." (".chk" for a checkpoint file,
// ".fchk" for a formatted one; not for a formatted file that the name
// leads to a character device or a pipe, which is written as it is, while a
// block device, named with the extension or without, or another name in
// /dev is refused) and opens it: IUnit > 0 as the existing
// checkpoint job file on unit code IUnit, read-only (a tool never writes
// its input; an empty file is refused); IUnit < 0 as a new formatted file
// on sequential unit -IUnit, which must not be the checkpoint file itself,
// written whole or not at all (SeqStatus::Replace: a file of that name
// stays as it was until seqcls puts the new one in its place, and seqdrop
// leaves it so).  A formatted file that the name leads to the program's
// standard output (/dev/stdout, /dev/fd/1, the file or pipe it is) is
// written there in place (seqfd), and standard output becomes the
// program's standard error, so that its messages never mix with the data.
// Returns the completed name.  No name at all, or a file that cannot be
// opened, ends the program with a message.
std::string starck(int IUnit, int K, std::string_view Default = {});
// When argument K of the command line (the formatted file's name) leads to
// the program's standard output: keeps that output for the formatted file
// (starck writes it there) and sends the program's own lines to standard
// error from now on.  Called before anything is printed, so that no line
// of the program, a refusal either, lands among the data.
void stdsep(int K);
// Closes the checkpoint file on unit code IUnit; it is kept.
void endck(int IUnit);

}  // namespace mrv
