// The read-write file: the job's container of numbered internal files.
//
// A job file (read-write file, checkpoint file, scratch file, integral and
// derivative files) holds numbered internal files ("file" in the suite's
// messages), each a run of 8-byte words.  The routines below address them by
// number; a number made by filnum(IFile, IUnit) addresses internal file IFile
// of the job file on unit IUnit.  Lengths and positions are in 8-byte words.
//
// Every job file is opened on a unit code through the job-file layer
// (jobopen ... jobclose) before its internal files are used.  What is on disk
// is consistent after every system call: a process that dies in the middle
// of a transfer leaves every internal file written before it intact, and the
// next process reopens the file as it was.  The on-disk layout, the numbering
// and the full table of operations are in docs/records.md.
#pragma once

#include <cstdint>

#include "sys/wordio.h"

namespace mrv {

// Unit codes of the job files (the values stored in /Munit/).
constexpr int UnitRWF = 1;   // read-write file
constexpr int UnitChk = 2;   // checkpoint file
constexpr int UnitScr = 3;   // scratch file
constexpr int UnitInt = 4;   // integral file
constexpr int UnitD2E = 5;   // derivative file
constexpr int MaxUnit = 20;  // unit codes run from 1 to MaxUnit

// filnum encoding: internal file f of the job file on unit u (u >= 2) is
// addressed as u * UnitStride + f; on the read-write file simply as f.
// Internal-file numbers run from 1 to UnitStride - 1.
constexpr int UnitStride = 100000000;
// igetrw and igetsf hand out numbers from here upwards (fixed records of the
// links stay below).
constexpr int ScratchBase = 20001;

// ---------------------------------------------------------------- job files
// The process that creates a job file is named in its header; only that
// process (a link and the links it execs into) empties or deletes it.
enum class JobOpen {
  New,  // create it (never through a symbolic link); an existing file is
        // refused unless it is a job file this process made, which is emptied
  Old,  // it must exist (an empty file is taken as a new, empty job file)
  Any,  // open it when it exists, else create it
};
// Opens the job file at Path on unit IUnit (1..MaxUnit), exclusively locked.
// A unit already open, a file that is not a regular file (refused before it
// is opened) or not a job file, or one that another process holds open is
// an error end with a message naming the file; the file is left as it was.
void jobopen(int IUnit, const char* Path, JobOpen How);
bool jobisopen(int IUnit);
// Length of the job file on IUnit in words (its size on disk); 0 when the
// unit is not open.
wlen joblen(int IUnit);
// Path of the job file on IUnit ("" when not open).
const char* jobpath(int IUnit);
// Closes the job file on IUnit, deleting it when Delete and this process made
// it (and its name still leads to it); nothing when the unit is not open.
// Positions, sub-files and windows on it are forgotten.
void jobclose(int IUnit, bool Delete);
// Closes every open job file without deleting any (the abnormal stop's step
// unless the runtime registers chainc instead).
void jobcloseall();
// True when the file at Path is a job file of this suite: a regular file
// that begins with the job files' header (a checkpoint file that an earlier
// job kept, say).  The file is only read, not locked.
bool isjobf(const char* Path);

// ------------------------------------------------------------ internal files
// IOper (see docs/records.md for the full table):
//   0 create (define) IFile with Len words (an existing file is resized)
//   1 write Len words from Buf        2 read Len words into Buf
//   4 Buf holds the list (-F, G): G becomes a second, independently positioned
//     name of internal file F (IFile is the list length, 2)
//   5 delete IFile (a sub-file or window name is released)
//   6 commit: every open job file is forced to disk (other arguments 0)
//  14 file-trace level IFile (0-3)
//  19 Len = how far IFile can still grow: -1 without limit, 0 not at all
//  20 grow IFile by Len words (zeros)
//  22 Len = transfer block size in words of the job file on unit IFile
// Transfers: IFile negative starts at word IPos of internal file |IFile|;
// positive continues after the previous transfer of the same kind (reads and
// writes keep separate positions) plus IPos words.  A transfer of 0 words only
// positions.  A write past the end lengthens the file (a sub-file or window
// cannot grow); a read past the end is an error end.
void fileio(int IOper, int IFile, wlen& Len, void* Buf, wlen IPos);
void fileio(int IOper, int IFile, const wlen& Len, void* Buf, wlen IPos);
void fileio(int IOper, int IFile, int4& Len, void* Buf, wlen IPos);

// The job file's descriptor and the word of it (Word) at which word Off of
// the internal file IFile lies; its words lie one after another there.  For
// a process forked before IFile was defined, whose copy of the directory
// does not know it, that writes into it with the word I/O (sys/wordio.h):
// such writes change neither its place nor its length.  IFile must exist
// and reach word Off.
int fileat(int IFile, wlen Off, wlen& Word);
// Length of the internal file in words; 0 when it does not exist.
wlen itqry(int IFile);
void tquery(int IFile, wlen& Len);
// Defines IFile with Len words (created, or resized keeping its first words;
// new words read as zeros).
void conddf(int IFile, wlen Len);
// The whole internal file IFile into (from) the N-word array A.  xread needs
// at least N words; xwrite leaves IFile exactly N words long.
void xread(int IFile, void* A, wlen N);
void xwrite(int IFile, const void* A, wlen N);
// Number under which internal file IFile of the job file on unit IUnit is
// addressed by the routines above (unit 0 or 1: the read-write file).
int filnum(int IFile, int IUnit);
// Words that hold N 4-byte integers: ceil(N/2).
inline wlen intowp(wlen n) { return (n + 1) / 2; }

// Scratch files: a new internal file of |Len| words (reading as zeros) on the
// job file of unit IUnit (0: the read-write file); its number is returned.
int igetrw(wlen Len, int IUnit);
int igetrz(wlen Len, int IUnit);
// A scratch file of |Len| words (reading as zeros) held in this process's
// memory instead of a job file: used by number as one (fileio 0, 1, 2, 5,
// 19 and 20, itqry, conddf, xread, xwrite, trsfr, fcopy, freerw) without a
// system call, for work that no other process and no later link reads.  A
// part, window or second name of it, or cpyfil and inibuc on it, end the
// link.  It needs no open job file and goes with freerw (or the process).
int igetmw(wlen Len);
// Releases a scratch file, sub-file or window; 0 and fixed numbers are left alone.
void freerw(int IFile);
// The tag of a scratch file held in memory (igetmw).
struct InMemory {};
// A scratch file of Len words on the read-write file (igetrw), or with
// InMemory in memory (igetmw), that is released (freerw) when the object
// goes, on every path out of its scope, an error end's unwinding included.
class ScrFile {
 public:
  explicit ScrFile(wlen Len) : f_(igetrw(Len, 0)) {}
  ScrFile(wlen Len, InMemory) : f_(igetmw(Len)) {}
  ~ScrFile() {
    try {
      freerw(f_);
    } catch (...) {  // an error end under way: the job files go with it
    }
  }
  ScrFile(ScrFile&& O) noexcept : f_(O.f_) { O.f_ = 0; }
  ScrFile(const ScrFile&) = delete;
  ScrFile& operator=(const ScrFile&) = delete;
  int num() const { return f_; }

 private:
  int f_;
};
// Name of the window of Len words at word Off of IFile (IFile itself when the
// window is the whole file); release it with freerw when it differs.
int igetsf(int IFile, wlen Len, wlen Off);
// Defines sub-file |ISub| of |IFile| with Len words: at word Off of IFile when
// IFile is negative, else Off words after the previous sub-file (the write
// position of IFile), which then moves past the new sub-file.
void defsf(int IFile, int ISub, wlen Off, wlen Len);
// Defines the bucket file IFile with Len words before its first write, with
// its read and write positions at its start, so that appends (fileio with a
// positive number) fill it from word 0.
void defbuc(int IFile, wlen Len);
// Makes IFile Len words long with every word Val (a sub-file or window keeps
// its length and gets Val in its first Len words).  Work is not needed.
void inibuc(int IFile, wlen Len, real8 Val, real8* Work, wlen LWork);
// Copies: N words from the start of From to the start of To; N words from
// the read position of From to the write position of To; the whole of From
// into To (To made the same length).  Work/LWork may lend a buffer;
// cpyfil without one has the system copy between job files
// (copy_file_range), where it can, not through a buffer of the process.
void trsfr(wlen N, int From, int To, real8* Work, wlen LWork);
void fcopy(int From, int To, wlen N, real8* Work, wlen LWork);
void cpyfil(int From, int To, real8* Work, wlen LWork);

// Statistics of the job file on IUnit: 1 when it is open, else 0.  NUsed
// internal files, NFree free directory slots, WUsed words in internal files,
// WInt words of header and directory, WEnd words up to the end of the last
// extent, HiFile the highest internal-file number.
int fistat(int IUnit, wlen& NUsed, wlen& NFree, wlen& WUsed, wlen& WInt, wlen& WEnd, int& HiFile);
// File-trace printing on (IFlag -1, lines on standard output) or off (0).
void ntrprt(int IUnit, int IFlag);
// Asynchronous transfers are carried out synchronously: nothing to set.
void ntrasy(int IUnit, int IFlag);
// Prints the directory of every open job file.
void fdump();

}  // namespace mrv
