// cubetool: the cube-file calculator.  It asks on standard input for an
// action and for its files, adds, subtracts, scales or copies the grid
// values of cube files, writes the resulting cube file, and prints the
// integrals, extreme values and dipole moments of the grids it handled.
#pragma once

#include <string>
#include <string_view>

#include "util/formats/cubhed.h"

namespace mrv {

// Form codes of the grid values of a cube file.
constexpr int CubUnf = 0;  // unformatted records
constexpr int CubOld = 1;  // formatted, (6F12.6)
constexpr int CubBig = 2;  // formatted, (3D23.16)
constexpr int CubStd = 3;  // formatted, ((6(1PE13.5))): the common layout

// A cube file named in the dialogue: its name and form code.
struct CubFile {
  std::string name;
  int form = CubUnf;
};
// Asks for the name of a cube file ("LABEL? ") and for its form; an output
// (not INPUT) that names an open input file is refused.
CubFile AskCub(bool input, const char* label);
// Opens F on UNIT (an existing file to read when INPUT, else a file written
// anew), says so, and returns its form code.
int OpnCub(int unit, bool input, const CubFile& F);
// Both: asks for the file and opens it.
int OpnCub(int unit, bool input, const char* label);
// One record of N grid values, read or written in form FORM on UNIT.
void RdCub(int form, int unit, long n, double* v);
void WrCub(int form, int unit, long n, const double* v);

// Title of the result of two inputs: A and B without trailing blanks, joined
// by SEP, cut evenly so that both parts together keep at most LIM
// characters, and cut at 80.
std::string cattl(std::string_view a, std::string_view b, std::string_view sep, int lim);

// Sums, extreme values and dipole sum of the values of one grid.
struct CubSta {
  double SumP = 0, SumN = 0, Sum = 0;  // positive, negative and all values
  double Max = 0, Min = 0;
  double XMax[3] = {-9999.0, -9999.0, -9999.0};  // points of the extreme values
  double XMin[3] = {-9999.0, -9999.0, -9999.0};
  double Dip[3] = {0, 0, 0};  // sum of value times position
};
// Adds the record of grid line (I, J) (from 1) of the grid of header H to S.
void cubsta(const CubHdr& H, int i, int j, const double* v, CubSta& s);
// Volume of one cell of the grid: |T1 . (T2 x T3)|.
double cubvol(const CubHdr& H);

// The whole dialogue and computation.
void cubetool();

}  // namespace mrv
