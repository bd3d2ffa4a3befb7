// Basis sets: the data files of data/basis and the filling of /B/.
//
// The sets the suite ships are those of `BasSets` below, by the names a
// route uses (case does not matter).  The files are read at run time from the basis directory: the
// directory named by the environment variable MORVA_BASDIR when it is set,
// otherwise data/basis two levels above the directory of the running
// program (build/bin/../../data/basis in the build tree).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/basis/ecp.h"

namespace mrv {

// One basis set the suite ships: its code (option 5 of the basis step, as
// the route sets it), its route name and other spellings, its file in the
// basis directory, and the first element whose functions in the set are
// made for a core potential (0 when none are).
struct BasSet {
  int code;
  const char* name;
  const char* alias[2];
  const char* file;
  int EcpFrom = 0;
};
// Every set, in the order of their codes 1, 2, ...
extern const BasSet BasSets[12];
// The set of a code, or nullptr when there is none.
const BasSet* bassetc(int Code);
// The set of a route's name (any of its spellings, case and blanks
// ignored), or nullptr when there is none.
const BasSet* bassetn(std::string_view Name);

// The names of every set, in the order of their codes, separated by ", ":
// "STO-3G, 3-21G, ..., def2-TZVP".
std::string basnames();

// Why MP2 cannot run on a basis whose linear-dependence check (link 302)
// kept NBsUse of its NBasis functions: the transformation of the
// integrals works over the whole basis.  Link 302 says it as soon as the
// check drops functions on a route with MP2, link 802 when it starts.
std::string mp2red(int NBasis, int NBsUse);

// The highest shell type /B/ holds: g.
constexpr int MaxL = 4;

// Pure or Cartesian d and f functions, in the convention of switches 2 and
// 16 (and of the /IPure/ words): 0 pure, non-zero Cartesian.  g shells
// follow the f shells' choice (switch 16).
bool shlpur(int Type, int IPurD, int IPurF);  // a shell of this type is pure
int shlfun(int Type, int IPurD, int IPurF);   // functions of a shell of this type

// The double factorial n!! = n (n-2) (n-4) ..., 1 for n <= 1 (so for -1 and
// 0 too): the normalisation of Gaussian functions and their components.
double dfact(int n);

// Fills /B/ for the molecule in /Mol/ (NAtoms, IAn, C) from the basis set
// Name.  IOvrD and IOvrF choose pure (0) or Cartesian (1) d and f functions;
// -1 follows the first line of the basis file.  Returns in IPurD and IPurF
// the choice made (the values for switches 2 and 16) and in NBasis the
// number of basis functions.  The core potentials the set gives the atoms
// come back in Ecp, in the order of the atoms; a caller that passes none
// takes no core potential, and a set that gives one ends the link.  An
// unknown name, an element the set lacks, an element whose functions are
// made for a core potential the file does not give, a missing or damaged
// file and a basis too large for /B/ end the link with a message that names
// them.
void basisset(std::string_view Name, int IOvrD, int IOvrF, int& IPurD, int& IPurF, int& NBasis,
              std::vector<AtmEcp>* Ecp = nullptr);

// The file name that a route's basis name maps to ("6-31gs.gbs" for
// "6-31G(d)"), or empty when the suite has no such set.
std::string gbsfil(std::string_view Name);
// The basis directory (see above), without a trailing slash.
std::string gbsdir();
// What the file of a set holds: the elements a job can use it for (atomic
// numbers, ascending; an element with h or higher shells is left out, /B/
// holds s to g, and so is one whose functions are made for a core
// potential the file does not give) and whether its d and f functions are
// pure by default (the first line "spherical").  A file that cannot be read ends the link.
struct GbsSum {
  std::vector<int> elem;
  bool pure = false;
};
GbsSum gbssum(const BasSet& Set);
// The names of the sets that a job can use for element Z (as gbssum finds
// it), separated by ", "; empty when no set has it.
std::string baswith(int Z);

// Ends the link, before it does any work, when /B/ holds g shells and the
// step named ("The one-electron terms of the gradient", ...) cannot take them: the message names
// the step, the g functions and the first atom that carries them.
void nogshl(std::string_view Step);

// Number of Cartesian basis functions of /B/ (NB6).
int getnb6();
// Number of basis functions of /B/ with pure or Cartesian d and f.
int nbasb(int IPurD, int IPurF);

}  // namespace mrv
