/*
 * Drives the cube-file calculator: it reads answers line by line from standard input, asks for
 * cube files and their form, opens inputs on units 1 and 2 and an output on unit 3, and streams
 * grid values one record per (i, j) grid line. cubetool reads the headers, refuses inputs that do
 * not go together, and only then creates the output. In the loop, cubsta gathers each record into
 * a CubSta before and after the values are combined. Afterwards prsums and prdip multiply the sums
 * by the cell volume and print them. A failure inside the loop removes the partial output before
 * passing the error on.
 */
#include "cubetool.h"

#include <sys/stat.h>

#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sys/stop.h"
#include "util/base/errend.h"
#include "util/base/vecops.h"
#include "util/formats/sequnit.h"
#include "util/print/fmtnum.h"
#include "util/print/strout.h"
#include "util/print/upcase.h"

namespace mrv {

namespace {

// One record holds N3 * NVal values; cubetool checks this limit before it sizes its buffers.
constexpr long MaxRec = 100000;  // values in one record
constexpr int LName = 1024;      // longest file name

std::string trimmed(std::string_view s) { return std::string(s.substr(0, linend(s))); }

void say(const std::string& s) { std::printf("%s\n", s.c_str()); }

void prompt(const char* s) {
  std::fputs(s, stdout);
  std::fflush(stdout);
}

// The next line of standard input, without its line feed.
std::string answer() {
  std::string line;
  int c;
  bool any = false;
  // Reads one character at a time, so a last line without a line feed is still returned whole.
  while ((c = std::getchar()) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // Only an end of input before any character is an error; an empty line (a bare line feed)
  // returns "".
  if (!any) {
    std::printf("\n");
    mrverr("Unexpected end of input.");
  }
  // Drops the carriage return of input with CR-LF line ends.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Only the first letter counts: "yes" gives CubStd, "old" CubOld, "big" CubBig; "no", a blank (the
// empty answer) or any other letter gives CubUnf.
int formcode(char c) {
  switch (c) {
    case 'o':
    case 'O':
      return CubOld;
    case 'b':
    case 'B':
      return CubBig;
    case 'y':
    case 'Y':
      return CubStd;
    default:
      return CubUnf;
  }
}

std::string F16(double x) { return fmtF(x, 16, 10); }
std::string F16x3(const double* x) { return F16(x[0]) + F16(x[1]) + F16(x[2]); }

}  // namespace

CubFile AskCub(bool input, const char* label) {
  prompt((std::string(label) + "? ").c_str());
  CubFile f;
  f.name = trimmed(answer().substr(0, LName));
  prompt(input ? "Is it formatted [no,yes,old]?  " : "Should it be formatted [no,yes,old]?  ");
  std::string a = answer();
  f.form = formcode(a.empty() ? ' ' : a[0]);
  if (!input) {
    // Replacing an input by the output would destroy it before it is read.
    struct stat st;
    // Compares device and inode, so "./g.cube" is caught as the same file as "g.cube"; a name that
    // does not exist yet fails stat and needs no check. Inputs must already be open on units 1 and
    // 2 for seqid to see them.
    if (::stat(f.name.c_str(), &st) == 0)
      for (int u : {1, 2}) {
        unsigned long dev, ino;
        if (seqid(u, dev, ino) && dev == st.st_dev && ino == st.st_ino)
          mrverr("Output file " + f.name + " is one of the input files.");
      }
  }
  return f;
}

namespace {

// True when the file Name, to be read as unformatted records, begins with
// a line of text: its first four bytes, which would be the length of the
// first record, are printable, and that length is more than the file holds.
bool txtcub(const std::string& Name) {
  std::FILE* f = std::fopen(Name.c_str(), "rb");
  if (!f) return false;
  unsigned char b[4];
  const bool got = std::fread(b, 1, 4, f) == 4;
  const bool seek = std::fseek(f, 0, SEEK_END) == 0;
  const long size = seek ? std::ftell(f) : -1;
  std::fclose(f);
  if (!got || size < 0) return false;
  for (unsigned char c : b)
    if (c != '\t' && c != '\n' && c != '\r' && (c < 32 || c > 126)) return false;
  // Reads the four bytes as a little-endian record length; the 8 added are the length markers
  // before and after a record, so a record that cannot fit in the file means text.
  const unsigned long len = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned long>(b[3]) << 24);
  return len + 8 > static_cast<unsigned long>(size);
}

}  // namespace

int OpnCub(int unit, bool input, const CubFile& F) {
  // A cube file of text answered "no" would fail at its first record as a
  // truncated one, which does not say what to answer instead.
  if (input && F.form == CubUnf && txtcub(F.name))
    mrverr("File " + F.name +
           " holds text, and the answer \"no\" reads it as unformatted records: a cube file of "
           "text, as other programs write them, is formatted: answer \"yes\" to \"Is it formatted [no,yes,old]?\".");
  // Every form except CubUnf opens as formatted; inputs must exist, outputs are made anew.
  if (!seqopn(unit, F.name, F.form != CubUnf, input ? SeqStatus::Old : SeqStatus::New))
    mrverr("Cannot open file " + F.name + ": " + std::strerror(errno) + ".");
  // CubBig and CubStd are both reported as "special".
  const char* kind = F.form == CubUnf ? "unformatted" : F.form == CubOld ? "formatted" : "special";
  say(std::string("Opened ") + kind + " file " + F.name + ".");
  return F.form;
}

int OpnCub(int unit, bool input, const char* label) { return OpnCub(unit, input, AskCub(input, label)); }

// Example: titles of 50 and 40 characters with lim 76 are 14 too long, so ka = 50 - 7 = 43 and kb
// = 33. With 0 and 100, ka = -12 clamps to 0 while kb = 88 is taken from the unclamped ka; the
// separator then pushes the result past 80, leaving 76 b's.
std::string cattl(std::string_view a, std::string_view b, std::string_view sep, int lim) {
  std::string ta = trimmed(a), tb = trimmed(b);
  long la = static_cast<long>(ta.size()), lb = static_cast<long>(tb.size());
  if (la + lb > lim) {
    long ka = la - (la + lb - lim) / 2;
    long kb = lim - ka;
    la = std::clamp(ka, 0L, la);
    lb = std::clamp(kb, 0L, lb);
  }
  std::string t = ta.substr(0, la) + std::string(sep) + tb.substr(0, lb);
  if (t.size() > LCubTt) t.resize(LCubTt);
  return t;
}

void cubsta(const CubHdr& H, int i, int j, const double* v, CubSta& s) {
  double r[3];
  // Position of point (i, j, 1); each k then steps it by T3, matching records laid out k by k with
  // NVal values per point.
  for (int x = 0; x < 3; ++x) r[x] = H.Org[x] + (i - 1) * H.T1[x] + (j - 1) * H.T2[x];
  // Every value of a grid point sits at that point, also when a point holds
  // several values (the orbitals of an orbital file).
  for (int k = 0; k < H.N3; ++k) {
    for (int m = 0; m < H.NVal; ++m) {
      double a = v[static_cast<long>(k) * H.NVal + m];
      if (a >= 0)
        s.SumP += a;
      else
        s.SumN += a;
      // Max and Min both start at 0 and are tested with else-if, so a grid with no negative value
      // keeps Min 0 and XMin at its -9999 start.
      if (a > s.Max) {
        s.Max = a;
        std::memcpy(s.XMax, r, sizeof r);
      } else if (a < s.Min) {
        s.Min = a;
        std::memcpy(s.XMin, r, sizeof r);
      }
      s.Sum += a;
      for (int x = 0; x < 3; ++x) s.Dip[x] += a * r[x];
    }
    for (int x = 0; x < 3; ++x) r[x] += H.T3[x];
  }
}

// Triple product of the step vectors; the absolute value keeps a left-handed set positive.
// Example: (0.2,0,0), (0.1,0.2,0), (0,0.05,0.2) give 0.008.
double cubvol(const CubHdr& H) {
  const double *a = H.T1, *b = H.T2, *c = H.T3;
  return std::fabs(a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0]));
}

namespace {

// Nuclear dipole: each atom's charge times its coordinates, from the header.
void nucdip(const CubHdr& H, double* d) {
  d[0] = d[1] = d[2] = 0;
  for (int a = 0; a < H.NAtoms; ++a)
    for (int x = 0; x < 3; ++x) d[x] += H.Chg[a] * H.C[3 * a + x];
}

void prtitl(const CubHdr& H) {
  say("Input file titles:");
  say(trimmed(H.Title1));
  say(trimmed(H.Title2));
}

// Multiplies the sums in place by the cell volume to turn them into integrals, so each CubSta must
// pass through here once; Max and Min stay as raw values.
void prsums(const char* g, CubSta& s, double dv, bool points) {
  s.SumP *= dv;
  s.SumN *= dv;
  s.Sum *= dv;
  say("");
  say(std::string(" Sum") + g + "P=" + F16(s.SumP) + " Sum" + g + "N=" + F16(s.SumN) + " Sum" + g + "=" + F16(s.Sum));
  if (points) {
    say(std::string(" C") + g + "Max=" + F16(s.Max) + " XYZ=" + F16x3(s.XMax));
    say(std::string(" C") + g + "Min=" + F16(s.Min) + " XYZ=" + F16x3(s.XMin));
  } else {
    say(std::string(" C") + g + "Max=" + F16(s.Max) + " C" + g + "Min=" + F16(s.Min));
  }
}

// The electronic dipole is minus the volume-weighted sum of value times position; s.Dip itself
// stays unscaled.
void prdip(const char* g, const CubSta& s, const double* nuc, double dv) {
  double el[3], tot[3];
  for (int x = 0; x < 3; ++x) {
    el[x] = -dv * s.Dip[x];
    tot[x] = el[x] + nuc[x];
  }
  say(std::string(" Dip") + g + "E=" + F16x3(el));
  say(std::string(" Dip") + g + "N=" + F16x3(nuc));
  say(std::string(" Dip") + g + "= " + F16x3(tot));
}

}  // namespace

void cubetool() {
  prompt("Action [Add, Copy, Difference, Properties, SUbtract, SCale]? ");
  // Example: "Scale" gives "SC" and "su" gives "SU"; a lone "s" stays "S " and is rejected, since
  // S alone does not pick between them.
  std::string act = answer().substr(0, 2);
  act.resize(2, ' ');
  upcase(act);
  switch (act[0]) {
    case 'A':
      act = "AD";
      break;
    case 'C':
      act = "CO";
      break;
    case 'D':
      act = "DI";
      break;
    case 'P':
      act = "PR";
      break;
  }
  const bool two = act == "AD" || act == "SU" || act == "DI";
  const bool one = act == "CO" || act == "PR" || act == "SC";
  if (!two && !one) {
    say("Unrecognized action \"" + act + "\"");
    lnk1e();
  }
  // Difference and Properties write no file, but Difference still keeps statistics of its result.
  const bool out = act != "DI" && act != "PR";
  const bool keepo = out || act == "DI";

  int fa = OpnCub(1, true, two ? "First input" : "Input file");
  int fb = two ? OpnCub(2, true, "Second input") : CubUnf;
  // The output is asked for here and made only once the inputs are found
  // to go together: a refusal leaves no file behind.
  const CubFile of = out ? AskCub(false, "Output file") : CubFile{};
  double scale = 1.0;
  if (act == "SC") {
    prompt("Scale factor? ");
    std::string a = answer();
    // The factor is the first word after leading blanks, ended by a comma, blank or tab: " 2.5, x"
    // gives "2.5".
    std::string w = a.substr(0, a.find_first_of(", \t", a.find_first_not_of(" \t")));
    if (!rdreal(w, scale)) mrverr("Bad scale factor \"" + trimmed(a) + "\".");
  }

  CubHdr A, B;
  // A negative unit tells rdcubh the file is formatted.
  rdcubh(fa == CubUnf ? 1 : -1, A);
  double nuca[3], nucb[3] = {0, 0, 0};
  nucdip(A, nuca);
  prtitl(A);
  // The output takes A's grid, atoms and titles; only the titles are changed below.
  CubHdr O = A;
  if (act == "SC") {
    std::string t = trimmed(A.Title2) + " scaled by" + fmtF(scale, 12, 6);
    O.Title2 = t.substr(0, LCubTt);
  }
  if (two) {
    rdcubh(fb == CubUnf ? 2 : -2, B);
    if (A.LMO != B.LMO || A.NVal != B.NVal) {
      say(std::string(" Mis-match between cubes, MOAB=") + (A.LMO ? 'T' : 'F') + (B.LMO ? 'T' : 'F') +
          " NValAB=" + fmtI(A.NVal, 3) + fmtI(B.NVal, 3));
      lnk1e();
    }
    nucdip(B, nucb);
    prtitl(B);
    O.Title1 = cattl(A.Title1, B.Title1, " || ", 76);
    O.Title2 = cattl(A.Title2, B.Title2, act == "AD" ? " + " : " - ", 77);
    // Values of grids of different shapes belong to different points:
    // combining them point by point would give meaningless numbers.
    if (A.N1 != B.N1 || A.N2 != B.N2 || A.N3 != B.N3) {
      auto pts = [](const CubHdr& H) {
        return std::to_string(H.N1) + " x " + std::to_string(H.N2) + " x " + std::to_string(H.N3);
      };
      mrverr("The grids of the two files differ in size (" + pts(A) + " points against " + pts(B) +
             "); they cannot be combined.");
    }
    // Only a different atom count is tolerated; the output and its nuclear dipole still use A's
    // atoms.
    if (A.NAtoms != B.NAtoms) {
      say("Warning:  Mismatch in files:");
      say("NAtomA=" + fmtI(A.NAtoms, 5) + " NAtomB=" + fmtI(B.NAtoms, 5));
      say("N1A=   " + fmtI(A.N1, 5) + " N1B=   " + fmtI(B.N1, 5));
      say("N2A=   " + fmtI(A.N2, 5) + " N2B=   " + fmtI(B.N2, 5));
      say("N3A=   " + fmtI(A.N3, 5) + " N3B=   " + fmtI(B.N3, 5));
    }
  }

  const long n = static_cast<long>(A.N3) * A.NVal;
  if (n > MaxRec)
    mrverr("A record of " + std::to_string(n) + " values is more than the " + std::to_string(MaxRec) + " allowed.");
  // The output is created only here, after every check on the inputs, so a refusal leaves no file
  // and an existing one untouched.
  const int fo = out ? OpnCub(3, false, of) : CubUnf;
  const double dv = cubvol(A);
  std::vector<double> va(n), vb(two ? n : 0);
  CubSta sa, sb, so;
  try {
    if (out) {
      // Orbital numbers of the output are rewritten as 1 to NVal.
      for (int k = 0; k < O.NVal && O.LMO; ++k) O.MOs[k] = k + 1;
      cubhed(fo == CubUnf ? 3 : -3, O);
    }
    for (int i = 1; i <= A.N1; ++i) {
      for (int j = 1; j <= A.N2; ++j) {
        RdCub(fa, 1, n, va.data());
        cubsta(A, i, j, va.data(), sa);
        if (two) {
          RdCub(fb, 2, n, vb.data());
          cubsta(B, i, j, vb.data(), sb);
        }
        // The result overwrites va in place, after A's statistics are taken; two inputs other than
        // Add are Subtract or Difference, both giving A - B.
        if (act == "AD")
          aadd(n, va.data(), vb.data(), va.data());
        else if (two)
          asub(n, va.data(), vb.data(), va.data());
        else if (act == "SC")
          ascale(n, scale, va.data(), va.data());
        if (out) WrCub(fo, 3, n, va.data());
        // The result's statistics use A's header for point positions.
        if (keepo) cubsta(A, i, j, va.data(), so);
      }
    }
    if (out) seqcls(3);
  } catch (const ErrorEnd&) {
    // An output cut short is worse than none.
    if (out) {
      // A failing close is ignored here so that the file is still removed and the first error is
      // passed on.
      try {
        seqcls(3);
      } catch (const ErrorEnd&) {
      }
      std::remove(of.name.c_str());
    }
    throw;
  }

  prsums("A", sa, dv, true);
  if (two) prsums("B", sb, dv, false);
  if (keepo) prsums("O", so, dv, false);
  say("");
  prdip("A", sa, nuca, dv);
  if (two) prdip("B", sb, nucb, dv);
  // The result's nuclear dipole is A's, since its atoms are A's.
  if (keepo) prdip("O", so, nuca, dv);

  seqcls(1);
  if (two) seqcls(2);
}

}  // namespace mrv
