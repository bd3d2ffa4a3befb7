// Grid-value records of cube files in their four forms.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cubetool.h"
#include "util/base/errend.h"
#include "util/formats/sequnit.h"
#include "util/print/fmtnum.h"

namespace mrv {

namespace {

[[noreturn]] void badval(int unit, const std::string& what) {
  mrverr("Bad grid values in " + seqnam(unit) + ": " + what + ".");
}

// Values of the common layout not yet taken: writers differ in where they
// break lines, so this form is read as one stream of numbers.
std::map<int, std::deque<std::string>>& pending() {
  // One queue per unit number, kept between calls: numbers left on a line after one record's N
  // values become the first values of the next record read from that unit.
  static std::map<int, std::deque<std::string>> p;
  return p;
}

// The queue is refilled a whole line at a time, and only when it is empty. For example, with N = 4
// and the lines "1 2 3" and "4 5", it takes 1, 2, 3 and 4 and leaves "5" queued for the next call.
void rdstream(int unit, long n, double* v) {
  auto& q = pending()[unit];
  for (long i = 0; i < n; ++i) {
    std::string line;
    while (q.empty()) {
      if (!rdline(unit, line)) badval(unit, "the file ends early");
      std::istringstream is(line);
      for (std::string w; is >> w;) q.push_back(w);
    }
    if (!rdreal(q.front(), v[i])) badval(unit, "\"" + q.front() + "\" is not a number");
    q.pop_front();
  }
}

// Fixed fields of WIDTH columns, PERLINE to a line; each record starts on a
// new line.
void rdfields(int unit, long n, double* v, int width, int perline) {
  std::string line;
  for (long i = 0; i < n; i += perline) {
    if (!rdline(unit, line)) badval(unit, "the file ends early");
    // One line holds up to PERLINE values. With width 12, six to a line and N = 8, the first line
    // gives 6 fields and the second gives 2.
    long m = std::min<long>(perline, n - i);
    for (long k = 0; k < m; ++k) {
      // The start is clamped to the line's length, so a short line gives empty fields instead of
      // an out-of-range substr, which would throw.
      std::string_view f = std::string_view(line).substr(std::min(line.size(), std::size_t(k * width)), width);
      if (!rdreal(f, v[i + k])) badval(unit, "field \"" + std::string(f) + "\" is not a number");
    }
  }
}

void wrfields(int unit, long n, const double* v, int perline, std::string (*fmt)(double)) {
  std::string line;
  for (long i = 0; i < n; ++i) {
    line += fmt(v[i]);
    // A line is written after every PERLINE values and after the last value. For N = 8 and six to
    // a line, this gives a line of 6 values and then a line of 2.
    if ((i + 1) % perline == 0 || i + 1 == n) {
      wrline(unit, line);
      line.clear();
    }
  }
}

}  // namespace

// Each form code picks one layout, and WrCub writes the same layouts, so a record written by WrCub
// reads back under the same code. Every failure goes through badval, which is marked noreturn, so
// control never comes back from it.
void RdCub(int form, int unit, long n, double* v) {
  switch (form) {
    case CubUnf: {
      std::vector<char> rec;
      if (!rdrecu(unit, rec)) badval(unit, "the file ends early");
      // An unformatted record must hold exactly N doubles. The count in the message is the
      // record's size divided by sizeof(double), rounded down.
      if (rec.size() != static_cast<std::size_t>(n) * sizeof(double))
        badval(unit, "a record of " + std::to_string(rec.size() / sizeof(double)) + " values where " +
                         std::to_string(n) + " were expected");
      std::memcpy(v, rec.data(), rec.size());
      return;
    }
    case CubOld:
      rdfields(unit, n, v, 12, 6);
      return;
    case CubStd:
      rdstream(unit, n, v);
      return;
    // Any other form code reads and writes 23-column fields, three to a line.
    default:
      rdfields(unit, n, v, 23, 3);
      return;
  }
}

void WrCub(int form, int unit, long n, const double* v) {
  switch (form) {
    case CubUnf:
      wrrecu(unit, v, n * sizeof(double));
      return;
    case CubOld:
      wrfields(unit, n, v, 6, [](double x) { return fmtF(x, 12, 6); });
      return;
    case CubStd:
      // The common layout is written six to a line, but RdCub reads it as one stream of numbers,
      // so any line breaks are accepted on input.
      wrfields(unit, n, v, 6, [](double x) { return fmtE(x, 13, 5, 0, 1); });
      return;
    default:
      wrfields(unit, n, v, 3, [](double x) { return fmtD(x, 23, 16); });
      return;
  }
}

}  // namespace mrv
