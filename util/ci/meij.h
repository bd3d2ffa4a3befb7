// The coupling-coefficient stream ("matrix elements") of record 2800.
//
// The writer of the record first puts its header words at the record's
// start (three on both routes of link 405) and adds their number to
// /MSMEIJ/ word 4; opmeij then opens the stream right behind them, wrmeij
// appends blocks and a wrmeij of all-zero arguments ends it.  The stream's
// words (8 bytes; an integer in the first 4 bytes of its word):
//   opening     2 words: the number of configurations, the active orbitals
//   each block  3 words: its label (pk4 of its orbital indices), its element
//               count c, a real passed by the writer (0.0); then c words of
//               element labels (pk2 of the two configuration numbers) and
//               c real values
//   end         3 words: 0, 0, 0.0
// An element (first, second, v) adds v times the block's integral to the
// CI Hamiltonian at (first, second) and at (second, first): a diagonal
// element counts twice.  One-electron blocks have the label pk4(0, i, 0, j)
// and the integral h_ij; two-electron blocks pk4(i, j, k, l) and (ij|kl).
// rdmeij reads the stream back.
#pragma once

#include <vector>

#include "morvane/mcset.h"

namespace mrv {

// /MSMEIJ/: word 4 the header words in front of the stream; word 3 the
// record the stream is open on (0 none); words 1 and 2 the first header
// word's two integers on the Gelfand route (dfmeij).
extern MsmeijRec Msmeij;

// Opens the stream on record IFile right after the previous write on it.
void opmeij(int IFile, int4 NConf, int4 NOrb);
// Appends a block (Label 0 and Count 0: the end of the stream).
void wrmeij(int IFile, int4 Label, real8 Val, int4 Count, const int4* ILab, const real8* Vals);
// Words the stream takes for NBlk blocks of NElem elements in all.
inline wlen lnmeij(wlen NBlk, wlen NElem) { return 2 + 3 * NBlk + 2 * NElem + 3; }
// Gelfand route: defines IFile for NOrb orbitals and NWt weights of at most
// MaxCnf configurations (NCnfMx in all), writes the three header words
//   (Msmeij(1), Msmeij(2)), (NWt, MaxCnf), (NCnfMx, 0)
// and adds 3 to Msmeij(4).  Msmeij(1) = the words of one weight's block of
// generator elements as record 613 stores it, Msmeij(2) = NOrb.
void dfmeij(int IFile, int4 NOrb, int4 NWt, int4 MaxCnf, int4 NCnfMx);

// One block read back.
struct MeBlock {
  int4 label = 0;
  real8 val = 0.0;
  std::vector<int4> ilab;
  std::vector<real8> vals;
};
struct MeStream {
  int4 nconf = 0, norb = 0;
  std::vector<MeBlock> blocks;  // in stream order, without the end
};
// The stream of record IFile that starts at word Off.  A stream that runs
// past the record's end, or is not ended, ends the link.
MeStream rdmeij(int IFile, wlen Off);

}  // namespace mrv
