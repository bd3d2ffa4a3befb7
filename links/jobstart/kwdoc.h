// The README's tables of route keywords and basis sets, made from the
// code's own tables (kwtab() and `BasSets`), so that the README cannot
// drift from the program.  The program doctab (doctab/main.cpp) writes
// them into README.md; a test fails when the README's differ
// (docs/conventions.md, "Generated tables").
//
// In the document a table stands between two marker lines:
//   <!-- doctab keywords: ... -->
//   ... the generated table ...
//   <!-- doctab end -->
// The text after the block's name on the first line is free (it says how
// to regenerate); everything between the markers is the tool's.
#pragma once

#include <string>
#include <vector>

#include "keywd.h"

namespace mrv {

// One generated block: its name on the marker line and its text (lines
// ending in "\n").
struct DocTab {
  std::string name;
  std::string text;
};

// The keyword table of Tbl: one row per keyword, each keyword that takes
// options followed by a row per option; the methods first, then the basis
// sets (one row that points at their own table), then the rest, each in
// the order of Tbl.  Keywords without a value that have the same help text
// (the functionals, say) share a row.  An entry without a help text ends the link with a
// message that names it.
std::string kwtable(const std::vector<KwEntry>& Tbl);
// The basis-set table: every set of `BasSets` with its other spellings,
// the elements its file holds for the suite and the default form of its
// d and f functions.
std::string bastable();
// Both, by the names of their markers: "keywords" and "basis sets".
std::vector<DocTab> doctabs();

// Doc with the text between the markers of each block of Tabs replaced by
// the block's text.  Changed gets the names of the blocks whose text was
// different, Missing those whose markers Doc lacks (or holds out of order).
std::string docfill(const std::string& Doc, const std::vector<DocTab>& Tabs, std::vector<std::string>& Changed,
                    std::vector<std::string>& Missing);

// The text of Doc between the markers of block Name ("<!-- doctab Name:"
// to "<!-- doctab end -->"); false when Doc has no such block.
bool docblk(const std::string& Doc, const std::string& Name, std::string& Text);

// The keywords and options of Tbl that a hand-written block of tables
// (docs/input.md, "What each keyword sets": the block "covered") leaves
// out, as "Name" or "Name=Option".  A keyword is covered when a table row
// names it in code (between backquotes) in its first cell; an option when
// one of its keyword's rows names it in code, or a row of its own starts
// with it (the SCF's options).  Names are compared without case; the basis
// sets, which have a table of their own, are not asked for.
std::vector<std::string> kwcover(const std::string& Block, const std::vector<KwEntry>& Tbl);

}  // namespace mrv
