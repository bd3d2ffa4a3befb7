#include "util/print/matout.h"

#include <algorithm>
#include <cstdio>

#include "util/print/fmtnum.h"

namespace mrv {

namespace {

constexpr int4 PerBlock = 5;

// x as 1P D14.6.
void putnum(real8 x) { std::fputs(fmtD(x, 14, 6, 1).c_str(), stdout); }

void header(int4 j0, int4 j1) {
  std::fputs("       ", stdout);
  for (int4 j = j0; j < j1; ++j) std::printf("%14d", j + 1);
  std::fputc('\n', stdout);
}

// Element (i, j), 0-based, of the matrix being printed; Eig, when given,
// the values printed under the column numbers.
template <class At>
void print(int4 M, int4 N, bool lower, At at, const real8* Eig = nullptr,
           const std::vector<std::string>* Lab = nullptr) {
  for (int4 j0 = 0; j0 < N; j0 += PerBlock) {
    const int4 j1 = std::min(N, j0 + PerBlock);
    header(j0, j1);
    if (Lab) {
      std::fputs(" Sym   ", stdout);
      for (int4 j = j0; j < j1; ++j) std::printf("%14.14s", (*Lab)[j].c_str());
      std::fputc('\n', stdout);
    }
    if (Eig) {
      std::fputs(" Eigval", stdout);
      for (int4 j = j0; j < j1; ++j) putnum(Eig[j]);
      std::fputc('\n', stdout);
    }
    for (int4 i = lower ? j0 : 0; i < M; ++i) {
      std::printf(" %6d", i + 1);
      for (int4 j = j0; j < j1 && (!lower || j <= i); ++j) putnum(at(i, j));
      std::fputc('\n', stdout);
    }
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
