/*
 * Reads and writes the header of a cube file on a sequential unit, choosing the text layout or
 * binary records by the sign of the unit number. The text reader takes lines with rdline, splits
 * them into whitespace fields and converts each field with a check. The binary reader takes each
 * record whole through RecReader and consumes fixed-width pieces in order. Every malformed item
 * goes through bad, which does not return. The writer produces both layouts field for field in the
 * order the readers expect, so each reader accepts what cubhed writes.
 */
#include "util/formats/cubhed.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/formats/sequnit.h"
#include "util/print/fmtnum.h"

namespace mrv {

namespace {

// Never returns, so each check that calls it can be followed by code that assumes the check
// passed; the message names the unit through seqnam.
[[noreturn]] void bad(int unit, const std::string& what) {
  mrverr("Bad cube-file header in " + seqnam(unit) + ": " + what + ".");
}

// Keeps at most LCubTt characters, then drops trailing blanks and carriage returns, so a CRLF line
// or a title padded to 80 columns comes back as its text: "abc  \r" gives "abc".
std::string cut80(std::string s) {
  if (s.size() > LCubTt) s.resize(LCubTt);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// Whitespace-separated fields of the next header line.
std::vector<std::string> fields(int unit, const char* what) {
  std::string line;
  // A missing line is an error naming what was expected; an empty line yields no fields and is
  // left to the caller's field-count check.
  if (!rdline(unit, line)) bad(unit, std::string("the file ends before ") + what);
  std::istringstream is(line);
  std::vector<std::string> f;
  for (std::string w; is >> w;) f.push_back(w);
  return f;
}

long intof(int unit, const std::string& f, const char* what) {
  long n;
  if (!rdint(f, n)) bad(unit, std::string("\"") + f + "\" is not an integer (" + what + ")");
  return n;
}

double realof(int unit, const std::string& f, const char* what) {
  double x;
  if (!rdreal(f, x)) bad(unit, std::string("\"") + f + "\" is not a number (" + what + ")");
  return x;
}

// A count of points along an axis and its step vector.
void axis(int unit, const std::vector<std::string>& f, int& n, double* t, const char* what) {
  // Four fields are needed, the count and three step components; any further fields are ignored.
  if (f.size() < 4) bad(unit, std::string("short line for ") + what);
  long k = intof(unit, f[0], what);
  // A negative count means lengths in angstrom, as the header file describes; such a header is
  // refused, not converted.
  if (k < 0) bad(unit, std::string("lengths in angstrom (negative point count) are not supported, ") + what);
  // The upper bound keeps the count within int for the cast below.
  if (k == 0 || k > 100000000) bad(unit, std::string("point count out of range, ") + what);
  n = static_cast<int>(k);
  for (int x = 0; x < 3; ++x) t[x] = realof(unit, f[1 + x], what);
}

// The atom count as written (negative for an orbital file): the number of
// atoms is its size, at most MaxAtoms.  Returns that number.
int checkatoms(int unit, long n) {
  // The range is checked on the signed value before any negation. The size is formed in unsigned
  // arithmetic, so the most negative long, as in the test's -9223372036854775808, is reported
  // without overflow.
  if (n < -MaxAtoms || n > MaxAtoms) {
    const unsigned long size = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    bad(unit, std::to_string(size) + " atoms, more than the " + std::to_string(MaxAtoms) + " allowed");
  }
  // Within the range checked above, the negation cannot overflow and the result fits in int.
  return static_cast<int>(n < 0 ? -n : n);
}

// Reads in strict order: two titles, the count-and-origin line, three axis lines, one line per
// atom, then for an orbital file the orbital list.
void rdfmt(int unit, CubHdr& H) {
  std::string line;
  if (!rdline(unit, line)) bad(unit, "the file is empty");
  H.Title1 = cut80(line);
  if (!rdline(unit, line)) bad(unit, "the file ends in the titles");
  H.Title2 = cut80(line);

  auto f = fields(unit, "the atom count");
  if (f.size() < 4) bad(unit, "short line for the atom count and origin");
  const long na = intof(unit, f[0], "atom count");
  // The sign of the atom count alone decides whether the file holds orbitals.
  H.LMO = na < 0;
  H.NAtoms = checkatoms(unit, na);
  for (int x = 0; x < 3; ++x) H.Org[x] = realof(unit, f[1 + x], "origin");
  H.NVal = 1;
  // A fifth field gives the values per point; on a plain grid only 1 is accepted, while an orbital
  // file's NVal comes from its orbital list instead.
  if (f.size() > 4 && !H.LMO && intof(unit, f[4], "values per point") != 1)
    bad(unit, "several values per point are supported only for orbitals");

  axis(unit, fields(unit, "axis 1"), H.N1, H.T1, "axis 1");
  axis(unit, fields(unit, "axis 2"), H.N2, H.T2, "axis 2");
  axis(unit, fields(unit, "axis 3"), H.N3, H.T3, "axis 3");

  // The arrays are resized to the atom count before they are filled, which replaces anything
  // already in H; C holds x, y, z of atom a at 3a, 3a+1 and 3a+2.
  H.IAn.assign(H.NAtoms, 0);
  H.Chg.assign(H.NAtoms, 0.0);
  H.C.assign(3 * H.NAtoms, 0.0);
  for (int a = 0; a < H.NAtoms; ++a) {
    f = fields(unit, "the atoms");
    if (f.size() < 5) bad(unit, "short atom line");
    H.IAn[a] = static_cast<int>(intof(unit, f[0], "atomic number"));
    H.Chg[a] = realof(unit, f[1], "nuclear charge");
    for (int x = 0; x < 3; ++x) H.C[3 * a + x] = realof(unit, f[2 + x], "atom coordinates");
  }

  H.MOs.clear();
  if (H.LMO) {
    // The orbital count and the orbital numbers, over as many lines as they take.
    std::vector<long> v;
    // -1 marks a count not yet read. The first integer is the count and the rest are orbital
    // numbers, and lines are read until that many numbers have come. For the line " 1 5 6" the
    // count is 1, 5 is stored and 6 is refused.
    long nmo = -1;
    while (nmo < 0 || static_cast<long>(v.size()) < nmo) {
      f = fields(unit, "the orbital list");
      for (auto& w : f) {
        long k = intof(unit, w, "orbital list");
        if (nmo < 0) {
          if (k <= 0 || k > 100000) bad(unit, "orbital count out of range");
          nmo = k;
        } else if (static_cast<long>(v.size()) < nmo) {
          v.push_back(k);
        } else {
          bad(unit, "more orbital numbers than orbitals");
        }
      }
    }
    // NVal becomes the orbital count, replacing the 1 set above.
    H.NVal = static_cast<int>(nmo);
    H.MOs.assign(v.begin(), v.end());
  }
}

// Unformatted records: fixed pieces taken in order from one record.
class RecReader {
 public:
  // The whole record is read when the object is built; what names the header part in error
  // messages.
  RecReader(int unit, const char* what) : unit_(unit) {
    if (!rdrecu(unit, rec_)) bad(unit, std::string("the file ends before ") + what);
    what_ = what;
  }
  template <class T>
  T get() {
    T v;
    // Each piece must lie inside the record; its bytes are copied as stored, with no byte-order
    // conversion.
    if (pos_ + sizeof v > rec_.size()) bad(unit_, std::string("short record for ") + what_);
    std::memcpy(&v, rec_.data() + pos_, sizeof v);
    pos_ += sizeof v;
    return v;
  }
  // Takes the whole record, whatever the read position; this is used for the title records.
  std::string text() { return std::string(rec_.begin(), rec_.end()); }
  // Bytes left unread are an error, so a record longer than its fields fails just as a shorter one
  // does.
  void done() {
    if (pos_ != rec_.size()) bad(unit_, std::string("long record for ") + what_);
  }

 private:
  int unit_;
  std::vector<char> rec_;
  std::size_t pos_ = 0;
  const char* what_;
};

// Reads one record per line of the text layout; counts are 32-bit integers and reals are doubles.
void rdunf(int unit, CubHdr& H) {
  H.Title1 = cut80(RecReader(unit, "the titles").text());
  H.Title2 = cut80(RecReader(unit, "the titles").text());
  RecReader r(unit, "the atom count");
  const long na = r.get<std::int32_t>();
  H.LMO = na < 0;
  H.NAtoms = checkatoms(unit, na);
  for (double& x : H.Org) x = r.get<double>();
  r.done();
  int* n[3] = {&H.N1, &H.N2, &H.N3};
  double* t[3] = {H.T1, H.T2, H.T3};
  for (int a = 0; a < 3; ++a) {
    RecReader q(unit, "an axis");
    long k = q.get<std::int32_t>();
    // Unlike the text reader, this one reports a negative count with the general range message,
    // not the angstrom one.
    if (k <= 0 || k > 100000000) bad(unit, "point count out of range");
    *n[a] = static_cast<int>(k);
    for (int x = 0; x < 3; ++x) t[a][x] = q.get<double>();
    q.done();
  }
  H.IAn.assign(H.NAtoms, 0);
  H.Chg.assign(H.NAtoms, 0.0);
  H.C.assign(3 * H.NAtoms, 0.0);
  for (int a = 0; a < H.NAtoms; ++a) {
    RecReader q(unit, "the atoms");
    H.IAn[a] = q.get<std::int32_t>();
    H.Chg[a] = q.get<double>();
    for (int x = 0; x < 3; ++x) H.C[3 * a + x] = q.get<double>();
    q.done();
  }
  // NVal and MOs are reset so that a reused H keeps nothing from an earlier read.
  H.NVal = 1;
  H.MOs.clear();
  if (H.LMO) {
    RecReader q(unit, "the orbital list");
    long nmo = q.get<std::int32_t>();
    if (nmo <= 0 || nmo > 100000) bad(unit, "orbital count out of range");
    // The orbital numbers must be in the same record as their count; done() then rejects any extra
    // bytes.
    for (long k = 0; k < nmo; ++k) H.MOs.push_back(q.get<std::int32_t>());
    q.done();
    H.NVal = static_cast<int>(nmo);
  }
}

// Appends the raw bytes of v. The template argument fixes the width, so put<std::int32_t> writes
// four bytes whatever type the caller passes.
template <class T>
void put(std::vector<char>& rec, T v) {
  const char* p = reinterpret_cast<const char*>(&v);
  rec.insert(rec.end(), p, p + sizeof v);
}

}  // namespace

// The sign of IUnit selects the layout, and its magnitude is the unit number.
void rdcubh(int IUnit, CubHdr& H) {
  if (IUnit < 0)
    rdfmt(-IUnit, H);
  else
    rdunf(IUnit, H);
}

void cubhed(int IUnit, const CubHdr& H) {
  int unit = IUnit < 0 ? -IUnit : IUnit;
  // The orbital flag is carried as the sign of the atom count, as both readers expect.
  int na = H.LMO ? -H.NAtoms : H.NAtoms;
  const int* n[3] = {&H.N1, &H.N2, &H.N3};
  const double* t[3] = {H.T1, H.T2, H.T3};
  if (IUnit < 0) {
    wrline(unit, cut80(H.Title1));
    wrline(unit, cut80(H.Title2));
    // Counts take five columns and reals twelve with six decimals, so the text layout rounds
    // values to 1e-6; -1.5 prints as "   -1.500000".
    wrline(unit, fmtI(na, 5) + fmtF(H.Org[0], 12, 6) + fmtF(H.Org[1], 12, 6) + fmtF(H.Org[2], 12, 6));
    for (int a = 0; a < 3; ++a)
      wrline(unit, fmtI(*n[a], 5) + fmtF(t[a][0], 12, 6) + fmtF(t[a][1], 12, 6) + fmtF(t[a][2], 12, 6));
    for (int a = 0; a < H.NAtoms; ++a) {
      std::string s = fmtI(H.IAn[a], 5) + fmtF(H.Chg[a], 12, 6);
      for (int x = 0; x < 3; ++x) s += fmtF(H.C[3 * a + x], 12, 6);
      wrline(unit, s);
    }
    if (H.LMO) {
      // (10I5): the count, then the orbital numbers, ten fields to a line.
      std::string s = fmtI(static_cast<long>(H.MOs.size()), 5);
      // The count fills the first of ten five-column fields on the first line. With 12 orbitals,
      // the first line holds the count and nine numbers, and the second holds the last three.
      int k = 1;
      for (int mo : H.MOs) {
        // A full line is written only when another number follows it, so the last line is written
        // after the loop and is never empty.
        if (k == 10) {
          wrline(unit, s);
          s.clear();
          k = 0;
        }
        s += fmtI(mo, 5);
        ++k;
      }
      wrline(unit, s);
    }
    return;
  }
  // Titles are cut and then padded with blanks to exactly LCubTt bytes; the reader's cut80 strips
  // that padding again.
  std::string t1 = cut80(H.Title1), t2 = cut80(H.Title2);
  t1.resize(LCubTt, ' ');
  t2.resize(LCubTt, ' ');
  wrrecu(unit, t1.data(), t1.size());
  wrrecu(unit, t2.data(), t2.size());
  std::vector<char> rec;
  // na is negative for an orbital file, as in the text layout.
  put<std::int32_t>(rec, na);
  for (double x : H.Org) put(rec, x);
  wrrecu(unit, rec.data(), rec.size());
  for (int a = 0; a < 3; ++a) {
    rec.clear();
    put<std::int32_t>(rec, *n[a]);
    for (int x = 0; x < 3; ++x) put(rec, t[a][x]);
    wrrecu(unit, rec.data(), rec.size());
  }
  for (int a = 0; a < H.NAtoms; ++a) {
    rec.clear();
    put<std::int32_t>(rec, H.IAn[a]);
    put(rec, H.Chg[a]);
    for (int x = 0; x < 3; ++x) put(rec, H.C[3 * a + x]);
    wrrecu(unit, rec.data(), rec.size());
  }
  if (H.LMO) {
    rec.clear();
    put<std::int32_t>(rec, static_cast<std::int32_t>(H.MOs.size()));
    for (int mo : H.MOs) put<std::int32_t>(rec, mo);
    wrrecu(unit, rec.data(), rec.size());
  }
}

}  // namespace mrv
