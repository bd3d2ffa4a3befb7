// The one formatter of printed numbers: Fortran-style edit descriptors.
//
// Each function returns the field of exactly w characters (w = 0 for I, F
// and A: as narrow as the value allows).  A value that does not fit fills
// the field with asterisks.  Rounding is to nearest on the exact binary
// value, ties to even; a negative value that rounds to zero keeps its sign
// ("-0.00"), as does a negative zero.  NaN prints as "NaN", infinities as
// "Infinity" or "Inf" with their sign, right-justified.
//
// fmt() applies a whole format such as "(1X,5I13)" to a list of items and
// returns the lines it makes, each ended by '\n'.  Descriptors: Iw[.m],
// Fw.d, Ew.d[Ee], Dw.d, ESw.d, Gw.d[Ee], Lw, A[w], kP, nX, Tn, TLn, TRn, /,
// :, 'text' and "text" (a doubled quote stands for one), repeat counts r
// before descriptors and before parenthesised groups.  Output stops at the
// first data descriptor (or colon) met when the items are used up; items
// left at the end of the format start a new line and reuse the format from
// its last top-level group (or from its start), as Fortran does.  A kP
// scale factor holds for the rest of the format: it multiplies F output by
// 10^k and moves the decimal point of E and D output (1PD9.2 of 1.0D-04
// gives " 1.00D-04"); G uses it only when it takes the exponent form.
// A descriptor meeting an item of the wrong kind prints asterisks (an
// integer is accepted where a real is expected, and G takes any kind).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

std::string fmtI(long long v, int w, int m = -1);
std::string fmtF(double x, int w, int d, int scale = 0);
std::string fmtE(double x, int w, int d, int e = 0, int scale = 0, char letter = 'E');
std::string fmtD(double x, int w, int d, int scale = 0);
std::string fmtES(double x, int w, int d, int e = 0);
std::string fmtG(double x, int w, int d, int e = 0, int scale = 0);
std::string fmtL(bool v, int w);
std::string fmtA(std::string_view s, int w = 0);

// One item of an output list.
struct FmtItem {
  enum Kind { Int, Real, Logical, Text };
  Kind kind;
  long long i = 0;
  double x = 0;
  std::string_view s;
  FmtItem(int v) : kind(Int), i(v) {}
  FmtItem(long v) : kind(Int), i(v) {}
  FmtItem(long long v) : kind(Int), i(v) {}
  FmtItem(double v) : kind(Real), x(v) {}
  FmtItem(bool v) : kind(Logical), i(v) {}
  FmtItem(const char* v) : kind(Text), s(v) {}
  FmtItem(std::string_view v) : kind(Text), s(v) {}
  FmtItem(const std::string& v) : kind(Text), s(v) {}
};

// Items from an array (integers, reals): fmt("(1X,5I13)", fmtlist(IOp.v, 100)).
template <class T>
std::vector<FmtItem> fmtlist(const T* a, long n) {
  std::vector<FmtItem> v;
  v.reserve(n > 0 ? n : 0);
  for (long i = 0; i < n; ++i) v.emplace_back(a[i]);
  return v;
}

std::string fmt(std::string_view format, const std::vector<FmtItem>& items);
std::string fmt(std::string_view format, std::initializer_list<FmtItem> items = {});

// The first number of this process that a field lost, as the end of a
// sentence: "does not fit its field (2147483.647 in a field of 7
// characters)" or "is not finite (NaN)"; empty while every field held its
// number.  A link's normal end refuses to end
// normally after such a field (runtime/chain.cpp, docs/log.md): a printed
// result that is stars or NaN is no result.
const std::string& fmtlost();
void fmtlostclear();

}  // namespace mrv
