// Printing of matrices in the log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// Prints the M x N matrix A (column by column, leading dimension LDA) in
// blocks of five columns: a line of column numbers, then one line per row
// with the row number and the values (1P D14.6).  IOut and Key (0) belong to
// the calling sequence; the lines go to the output (standard output).
void outmat(int4 IOut, int4 Key, const real8* A, int4 M, int4 N, int4 LDA);

// Prints the packed symmetric matrix A of order N as its lower triangle, in
// the layout of outmat.
void ltout(int4 IOut, int4 N, const real8* A);

// ltout under a title line (" " and Title).  Key and Key2 belong to the
// calling sequence (0 or 1) and do not change the layout.
void ltouts(int4 IOut, std::string_view Title, int4 Key, int4 N, const real8* A, int4 Key2);

// outmat under a title line (" " and Title); nothing more when the matrix
// is empty.
void outmts(int4 IOut, std::string_view Title, const real8* A, int4 M, int4 N, int4 LDA);

// Prints the M orbitals of C (N x M, column by column) in the layout of
// outmat with a line " Eigval" of their orbital energies E (1P D14.6)
// under the orbital numbers, and before it, when Lab is given (one text per
// orbital), a line " Sym" of their symmetry labels.
void matpt1(int4 IOut, const real8* C, const real8* E, int4 N, int4 M, const std::vector<std::string>* Lab = nullptr);

}  // namespace mrv
