// Small system services: clock, process, user and file facts, random
// numbers, bit operations, numbers into text, standard streams, block moves.
//
// The names are the suite's; several equal C library names (time, getpid,
// unlink, exit, stat, rand, srand, drand48, getcwd), so inside namespace mrv
// they hide the library's: call those as ::name where the library's is meant.
// and, or, xor are C++ keywords and carry a trailing underscore.
#pragma once

#include <cstdint>
#include <ctime>

#include "morvane/types.h"

namespace mrv {

std::int32_t time();
// T[0] user, T[1] system CPU time of the process in seconds; returns the sum.
float etime(float T[2]);
// The first 24 characters of the current date and time ("Mon Mar  5 10:11:12 2001").
void fdate(char* S);
// 12 characters: day of month in 2 columns, "-", month abbreviation, "-",
// 4-digit year, one blank: " 5-Mar-2001 ".
void header(char* S, std::time_t When = std::time(nullptr));
// The current directory into Buf, the rest of its Len characters NUL.
void getcwd(char* Buf, int Len);
int hostnm(char* Buf, int Len);
// Login name, else the real user's name, else "UNKNOWN": at most Max-1
// characters and a NUL; L its length.
int guname(int4& L, char* Name, int Max);
int machin(int4& M, int4& N);  // M = 28, N = 1
int4 getpid();
int unlink(const char* Path);
[[noreturn]] void exit(int Status);
int stat(const char* Path);  // 0 when the path exists, else -1
std::intptr_t loc(const void* X);
int rand();
void srand(unsigned Seed);
double drand48();
void gsr48(long Seed);
int getprio(int4& P);
int setprio(int4 P);

int4 and_(int4 I, int4 J);
int4 or_(int4 I, int4 J);
int4 xor_(int4 I, int4 J);
// Shift left, or right with the sign bit copied, by N modulo 32.
int4 lshift(int4 I, int4 N);
int4 rshift(int4 I, int4 N);
// N > 0 shifts left by N, N < 0 right by -N copying the sign bit, N = 0
// gives I.  Shifts of 32 or more give 0 (left) or the sign (0 or -1, right).
int4 ishft(int4 I, int4 N);

// Writes X with D digits after the point ("%.*f"; appfpd: "%1.<D>e") into Str
// after its first Pos characters, adds the length written to Pos and
// returns it.  Str must have room; the text is shorter than 128 characters.
int appfp(double X, int D, char* Str, int& Pos);
int appfpd(double X, int D, char* Str, int& Pos);
int ifalph(char Ch);
// Ch as a digit of base Radix ('0'-'9' 0-9, 'A'-'Z' and 'a'-'z' 10-35), -1
// when it is none or not below Radix.
int intchr(char Ch, int Radix);

void fixinout(const char* In, const char* Out);
void fixstdin();  // standard output becomes the log stream (logstream, sys/stop.h)
void mrvfls();    // flushes every output stream

// The complementary error function erfc(X), not scaled.
double erfcx(double X);

// Copies of N 8-byte words or 4-byte integers from A to B; overlapping
// blocks are handled.
void amove(long N, const double* A, double* B);
void bkmove(long N, const double* A, double* B);
void imove(long N, const int4* A, int4* B);
void ibkmov(long N, const int4* A, int4* B);
void bkimov(long N, const int4* A, int4* B);

}  // namespace mrv
