#include "util/print/matout.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "util/print/fmtnum.h"

namespace mrv {

namespace {

constexpr int4 PerBlock = 5;

// x as 1P D14.6.
void putnum(std::string& Out, real8 x) { Out += fmtD(x, 14, 6, 1); }

// The lines gathered in Out to the log, when they reach Least bytes.  The
// log is line-buffered: a call per line made a system call of every line
// (22 thousand for the one-electron matrices of a 230-function molecule at
// print level 1), where a call of several lines that fit in the stream's
// buffer (BUFSIZ, 8 KB) makes one.
void putout(std::string& Out, std::size_t Least) {
  if (Out.empty() || Out.size() < Least) return;
  std::fputs(Out.c_str(), stdout);
  Out.clear();
}

// Element (i, j), 0-based, of the matrix being printed; Eig, when given,
// the values printed under the column numbers.
template <class At>
void print(int4 M, int4 N, bool lower, At at, const real8* Eig = nullptr,
           const std::vector<std::string>* Lab = nullptr) {
  std::string out;
  for (int4 j0 = 0; j0 < N; j0 += PerBlock) {
    const int4 j1 = std::min(N, j0 + PerBlock);
    out += "       ";
    for (int4 j = j0; j < j1; ++j) out += fmtI(j + 1, 14);
    out += '\n';
    if (Lab) {
      out += " Sym   ";
      for (int4 j = j0; j < j1; ++j) out += fmtA((*Lab)[j], 14);
      out += '\n';
    }
    if (Eig) {
      out += " Eigval";
      for (int4 j = j0; j < j1; ++j) putnum(out, Eig[j]);
      out += '\n';
    }
    for (int4 i = lower ? j0 : 0; i < M; ++i) {
      out += ' ' + fmtI(i + 1, 6);
      for (int4 j = j0; j < j1 && (!lower || j <= i); ++j) putnum(out, at(i, j));
      out += '\n';
      putout(out, 6000);
    }
    putout(out, 0);
  }
}

}  // namespace

void outmat(int4, int4, const real8* A, int4 M, int4 N, int4 LDA) {
  print(M, N, false, [&](int4 i, int4 j) { return A[static_cast<long>(j) * LDA + i]; });
}

void ltout(int4, int4 N, const real8* A) {
  print(N, N, true, [&](int4 i, int4 j) { return A[static_cast<long>(i) * (i + 1) / 2 + j]; });
}

void ltouts(int4 IOut, std::string_view Title, int4, int4 N, const real8* A, int4) {
  std::printf(" %.*s\n", static_cast<int>(Title.size()), Title.data());
  ltout(IOut, N, A);
}

void outmts(int4 IOut, std::string_view Title, const real8* A, int4 M, int4 N, int4 LDA) {
  std::printf(" %.*s\n", static_cast<int>(Title.size()), Title.data());
  if (M > 0 && N > 0) outmat(IOut, 0, A, M, N, LDA);
}

void matpt1(int4, const real8* C, const real8* E, int4 N, int4 M, const std::vector<std::string>* Lab) {
  print(
      N, M, false, [&](int4 i, int4 j) { return C[static_cast<long>(j) * N + i]; }, E, Lab);
}

}  // namespace mrv
