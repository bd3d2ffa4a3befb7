// Character tables of the point groups, and the class of each of a
// molecule's symmetry operations in the table that labels its orbitals and
// states.
//
// A table is over real classes (an operation together with its inverse,
// which every real character takes alike) and real representations: a pair
// of complex-conjugate representations (the E of C3, S4, T ...) is one
// two-dimensional representation with the sum of their characters, as
// chemists label it.  Tables hold at most ChtMxCls classes and ChtMxIrr
// representations; a group with more (D6h, C7v, D8h ...), or whose
// operations do not sit on the axes the table expects, is labelled in the
// subgroup of its operations that are diagonal in the standard axes (D2h or
// one of its subgroups).  The conventions are in docs/symmetry.md.
#pragma once

#include <string>
#include <vector>

#include "morvane/types.h"
#include "util/symm/symm.h"

namespace mrv {

constexpr int ChtMxCls = 10;  // classes of a table
constexpr int ChtMxIrr = 16;  // representations of a table
constexpr int ChtLenL = 8;    // characters of a label

struct ChrTab {
  std::string Group = "C1";             // point group of the labels ("C2V", "D3H", "IH")
  int Order = 1;                        // its operations
  int NCls = 1;                         // classes, the identity first
  int NIrr = 1;                         // representations, the totally symmetric one first
  std::vector<int> Size{1};             // operations of each class
  std::vector<std::string> Label{"A"};  // "A1", "B1U", "E'", "A2\"", "T2G"
  std::vector<int> Dim{1};              // orbitals in one set of the representation
  std::vector<int> Norm{1};             // 1, or 2 for a pair of complex representations taken together
  std::vector<real8> Chi{1.0};          // character of representation k in class c at k * NCls + c
  real8 chi(int K, int C) const { return Chi[static_cast<std::size_t>(K) * NCls + C]; }
};

// The table that labels the molecule S: its own point group's when the
// suite has it and every operation of S is one of the table's in the
// standard axes of S, else that of the operations of S diagonal in the
// standard axes.  OpCls[k] is the class (from 0) of operation k of S, -1 for
// an operation outside the labelling group.  A molecule without symmetry
// (NoSym, one operation) gets C1.
void symtab(const SymRes& S, ChrTab& T, std::vector<int>& OpCls);

// The table of the point group named as symm names it ("C2V", "OH"), with
// the operations of that group in the standard axes (9 reals each, column
// by column) and the class of each; false for a group the suite has no
// table of.  Variant 1 is the icosahedral groups in their second
// orientation (five-fold axes in the xz planes instead of the yz planes).
bool chtab(const std::string& Group, int Variant, ChrTab& T, std::vector<real8>& Ops, std::vector<int>& OpCls);

// The multiplicities of the representations of T in the characters Chi
// (one per class) of a set of functions: Chi's projection on each
// representation, (1 / (Order Norm)) sum over classes of Size Chi chi.
std::vector<real8> chtred(const ChrTab& T, const real8* Chi);

}  // namespace mrv
