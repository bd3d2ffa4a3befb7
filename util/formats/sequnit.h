// Sequential files on numbered units.
//
// A unit is either formatted (lines of text) or unformatted (records, each
// framed by its length in bytes as a 4-byte integer before and after it, the
// layout the Linux Fortran compilers write).  Errors in reading or writing
// end the program through mrverr with a message that names the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

enum class SeqStatus {
  Old,   // an existing file, read
  New,   // a file written from its start: created, or emptied when it exists
  Excl,  // a new file written from its start: created, never over a file (or
         // symbolic link) that is there (errno EEXIST then)
  Replace,  // a file written whole or not at all: written under a new name
            // beside it and put in its place by seqcls once complete, so
            // that a file of that name stays as it was until then (a
            // symbolic link stays, its target is replaced); a name that is
            // there as no regular file (a device, a pipe) is written as New
};

// Opens NAME on UNIT (any earlier file on it is closed first).  False, with
// errno set, when the file cannot be opened.
bool seqopn(int unit, const std::string& name, bool formatted, SeqStatus status);
// Closes UNIT (nothing when it is not open); a pending write error ends the
// program.  A unit opened as Replace then takes the place of its name (the
// new file gets the mode of the file it replaces, or that of a file
// created); after an error the file of the name stays as it was.
void seqcls(int unit);
// Closes UNIT without a message and drops what it wrote: a unit opened as
// Replace leaves no file and the file of its name as it was; a unit opened
// as New or Excl is removed by name when it is a regular file (a device or
// a pipe stays).  For a program that ends in error with its output cut
// short.  Nothing when the unit is not open.
void seqdrop(int unit);
// Opens UNIT for writing on a duplicate of the open descriptor FD (standard
// output), written where it stands; NAME is the name it was given by.
// seqcls and seqdrop close it and never remove its file.  False, with
// errno set, when the descriptor cannot be used.
bool seqfd(int unit, int fd, const std::string& name, bool formatted);
// Makes the signals that end a program by default and that it can catch
// (HUP, INT, QUIT, PIPE, ALRM, TERM, USR1, USR2, VTALRM, PROF, XCPU) remove
// the temporary file of every Replace unit being written before the
// program ends by the signal, as it would have; a signal the program was
// started with ignored stays ignored.  KILL and STOP cannot be caught: a
// program killed outright leaves its temporary file.  For a program that
// takes no signal of its own.
void seqtrap();
// Name and form of the file open on UNIT (empty, false when none).
const std::string& seqnam(int unit);
bool seqfmt(int unit);
// Device and inode of the file open on UNIT; false when none.
bool seqid(int unit, unsigned long& dev, unsigned long& ino);

// Formatted units: the next line without its line feed (false at the end of
// the file), and one line written with its line feed.
bool rdline(int unit, std::string& line);
void wrline(int unit, std::string_view line);

// Unformatted units: the next record (false at the end of the file; a
// truncated or badly framed record ends the program), and one record written.
bool rdrecu(int unit, std::vector<char>& rec);
void wrrecu(int unit, const void* buf, std::size_t n);

// A real read from a formatted field as Fortran input reads one: blanks
// around it, an optional sign, digits with an optional point, and an
// optional exponent with E, D or a sign alone ("1.5D+02", "1.5-102").
// False when the field holds anything else or nothing.
bool rdreal(std::string_view field, double& x);
// An integer field: blanks around an optionally signed run of digits.
bool rdint(std::string_view field, long& n);

}  // namespace mrv
