// The read-write file: the job's container of numbered internal files.
//
// A job file (read-write file, checkpoint file, scratch file, ...) holds
// numbered internal files ("file" in the suite's messages), each a run of
// 8-byte words.  The routines below address them by number; a number made by
// filnum(IFile, IUnit) addresses internal file IFile of the job file on unit
// IUnit.  Lengths and positions are in 8-byte words.
#pragma once

#include <cstdint>

namespace mrv {

// Unit codes of the job files (the values stored in /Munit/).
constexpr int UnitRWF = 1;  // read-write file
constexpr int UnitChk = 2;  // checkpoint file
constexpr int UnitScr = 3;  // scratch file
constexpr int UnitInt = 4;  // integral file
constexpr int UnitD2E = 5;  // derivative file

using wlen = std::int64_t;  // a length or position in words

// IOper 1 writes Len words from Buf, 2 reads Len words into Buf, 0 creates
// IFile with Len words, 5 deletes it; the further operations are listed in
// docs/records.md.  IFile negative: the transfer starts at word IPos of
// internal file |IFile|; positive: it continues right after the previous
// transfer of the same kind on that file.  A transfer of 0 words only
// positions.
void fileio(int IOper, int IFile, wlen& Len, void* Buf, wlen IPos);
void fileio(int IOper, int IFile, wlen Len, void* Buf, wlen IPos);

// Length of the internal file in words; 0 or less when it does not exist.
wlen itqry(int IFile);
// Defines IFile with Len words before its first write.
void conddf(int IFile, wlen Len);
// The whole internal file IFile into (from) the N-word array A.
void xread(int IFile, void* A, wlen N);
void xwrite(int IFile, const void* A, wlen N);
// Number under which internal file IFile of the job file on unit IUnit is
// addressed by the routines above.
int filnum(int IFile, int IUnit);
// Words that hold N 4-byte integers: ceil(N/2).
inline wlen intowp(wlen n) { return (n + 1) / 2; }

}  // namespace mrv
