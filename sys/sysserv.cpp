/*
 * Wraps system and C library services for callers that pass fixed-length character buffers and
 * int4 values: clock and date texts, names of the directory, host and user, priority, bit
 * operations and shifts, number text appended at a running position, and block moves. Failures of
 * getcwd, gethostname and freopen end the link through gperror.
 */
#include "sys/sysserv.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/times.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sys/stop.h"

namespace mrv {

std::int32_t time() { return static_cast<std::int32_t>(std::time(nullptr)); }

float etime(float T[2]) {
  struct tms t;
  ::times(&t);
  // Clock ticks from times are turned into seconds, and the return value is the sum of user and
  // system seconds.
  double tick = 1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  T[0] = static_cast<float>(t.tms_utime * tick);
  T[1] = static_cast<float>(t.tms_stime * tick);
  return T[0] + T[1];
}

void fdate(char* S) {
  std::time_t now = std::time(nullptr);
  char buf[32];
  ::ctime_r(&now, buf);
  // Only the 24 characters of ctime's text are copied, leaving out its line end, and S gets no
  // terminator.
  std::memcpy(S, buf, 24);
}

void header(char* S, std::time_t When) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  ::localtime_r(&When, &tm);
  char buf[32];
  // %2d pads the day and the year is cut to four digits, so the 12 bytes copied are day, month,
  // year and a space, with no terminator.
  std::snprintf(buf, sizeof buf, "%2d-%s-%04d ", tm.tm_mday, months[tm.tm_mon], (tm.tm_year + 1900) % 10000);
  std::memcpy(S, buf, 12);
}

void getcwd(char* Buf, int Len) {
  std::memset(Buf, 0, Len);
  if (Len <= 0 || ::getcwd(Buf, Len) == nullptr) gperror("getcwd failed.");
}

int hostnm(char* Buf, int Len) {
  std::memset(Buf, 0, Len);
  if (::gethostname(Buf, Len) != 0) gperror("hostnm");
  return 0;
}

int guname(int4& L, char* Name, int Max) {
  const char* n = ::getlogin();
  if (!n) {
    struct passwd* pw = ::getpwuid(::getuid());
    n = pw ? pw->pw_name : nullptr;
  }
  if (!n) n = "UNKNOWN";
  L = 0;
  // The name is cut to Max-1 characters, so with Max of 5 "operator" becomes "oper" and L is 4.
  if (Max <= 0) return 0;
  std::size_t k = std::min(std::strlen(n), static_cast<std::size_t>(Max - 1));
  std::memcpy(Name, n, k);
  Name[k] = '\0';
  L = static_cast<int4>(k);
  return 0;
}

int machin(int4& M, int4& N) {
  M = 28;
  N = 1;
  return 0;
}

int4 getpid() { return static_cast<int4>(::getpid()); }
int unlink(const char* Path) { return ::unlink(Path) == 0 ? 0 : -1; }
void exit(int Status) { std::exit(Status); }

int stat(const char* Path) {
  struct ::stat st;
  return ::stat(Path, &st) == 0 ? 0 : -1;
}

std::intptr_t loc(const void* X) { return reinterpret_cast<std::intptr_t>(X); }
int rand() { return std::rand(); }
void srand(unsigned Seed) { std::srand(Seed); }
double drand48() { return ::drand48(); }
void gsr48(long Seed) { ::srand48(Seed); }

int getprio(int4& P) {
  errno = 0;
  P = ::getpriority(PRIO_PROCESS, 0);
  return 0;
}

int setprio(int4 P) {
  ::setpriority(PRIO_PROCESS, 0, P);
  return 0;
}

int4 and_(int4 I, int4 J) { return I & J; }
int4 or_(int4 I, int4 J) { return I | J; }
int4 xor_(int4 I, int4 J) { return I ^ J; }

int4 lshift(int4 I, int4 N) {
  // The shift works on the unsigned value with the count masked to 0..31, so N of 33 shifts by 1.
  return static_cast<int4>(static_cast<std::uint32_t>(I) << (static_cast<std::uint32_t>(N) & 31u));
}

int4 rshift(int4 I, int4 N) { return I >> (static_cast<std::uint32_t>(N) & 31u); }

int4 ishft(int4 I, int4 N) {
  if (N == 0) return I;
  if (N > 0) return N >= 32 ? 0 : static_cast<int4>(static_cast<std::uint32_t>(I) << N);
  return N <= -32 ? (I < 0 ? -1 : 0) : I >> -N;
}

int appfp(double X, int D, char* Str, int& Pos) {
  char buf[128];
  // Longer text is cut to 127 characters. Str gets no terminator, and appending "3.14" at Pos 5
  // leaves Pos at 9.
  int n = std::snprintf(buf, sizeof buf, "%.*f", D, X);
  if (n >= static_cast<int>(sizeof buf)) n = sizeof buf - 1;
  std::memcpy(Str + Pos, buf, n);
  Pos += n;
  return n;
}

int appfpd(double X, int D, char* Str, int& Pos) {
  char f[32], buf[128];
  std::snprintf(f, sizeof f, "%%1.%de", D);
  int n = std::snprintf(buf, sizeof buf, f, X);
  if (n >= static_cast<int>(sizeof buf)) n = sizeof buf - 1;
  std::memcpy(Str + Pos, buf, n);
  Pos += n;
  return n;
}

int ifalph(char Ch) { return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z') ? 1 : 0; }

int intchr(char Ch, int Radix) {
  int v = -1;
  if (Ch >= '0' && Ch <= '9')
    v = Ch - '0';
  else if (Ch >= 'A' && Ch <= 'Z')
    v = Ch - 'A' + 10;
  else if (Ch >= 'a' && Ch <= 'z')
    v = Ch - 'a' + 10;
  // Letters count from 10, so 'f' in radix 16 is 15 and 'g' gives -1.
  return v >= 0 && v < Radix ? v : -1;
}

void fixinout(const char* In, const char* Out) {
  if (!std::freopen(In, "r", stdin)) gperror("fixinout");
  if (!std::freopen(Out, "w", stdout)) gperror("fixinout");
}

void fixstdin() { logstream(); }
void mrvfls() { std::fflush(nullptr); }

double erfcx(double X) { return std::erfc(X); }

void amove(long N, const double* A, double* B) {
  // memmove allows the ranges to overlap in either direction, which is why bkmove, ibkmov and
  // bkimov can share these bodies.
  if (N > 0 && A != B) std::memmove(B, A, static_cast<std::size_t>(N) * sizeof(double));
}
void bkmove(long N, const double* A, double* B) { amove(N, A, B); }
void imove(long N, const int4* A, int4* B) {
  if (N > 0 && A != B) std::memmove(B, A, static_cast<std::size_t>(N) * sizeof(int4));
}
void ibkmov(long N, const int4* A, int4* B) { imove(N, A, B); }
void bkimov(long N, const int4* A, int4* B) { imove(N, A, B); }

}  // namespace mrv
