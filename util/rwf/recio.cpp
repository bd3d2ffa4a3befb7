/*
 * Each wrapper works out a word count and offset and makes one fileio or xwrite call.
 */
#include "util/rwf/recio.h"

#include <algorithm>

#include "util/rwf/rwfile.h"

namespace mrv {

// Block IBlk starts IBlk*ntri(N) words in, so N=3 with IBlk=1 reads words 6 to 11.
void gettri(int IRec, int N, real8* A, int IBlk) { fileio(2, -IRec, ntri(N), A, IBlk * ntri(N)); }

std::vector<real8> gettri(int IRec, int N, int IBlk) {
  std::vector<real8> a(ntri(N));
  gettri(IRec, N, a.data(), IBlk);
  return a;
}

void puttri(int IRec, int N, const real8* A, int IBlk) {
  fileio(1, -IRec, ntri(N), const_cast<real8*>(A), IBlk * ntri(N));
}

void getblk(int IRec, wlen N, wlen M, real8* A, wlen Off) { fileio(2, -IRec, N * M, A, Off); }

void putblk(int IRec, wlen N, wlen M, const real8* A, wlen Off) { fileio(1, -IRec, N * M, const_cast<real8*>(A), Off); }

std::vector<int4> getint(int IRec, int N) {
  // The buffer holds whole words, so N=5 reads 3 words (six integers) and is then trimmed to 5.
  std::vector<int4> w(2 * intowp(N), 0);
  fileio(2, -IRec, intowp(N), w.data(), 0);
  w.resize(std::max(N, 0));
  return w;
}

void putint(int IRec, const int4* I, int N) {
  // Zero-filling writes the unused half of the last word as 0.
  std::vector<int4> w(2 * intowp(N), 0);
  std::copy(I, I + std::max(N, 0), w.begin());
  xwrite(IRec, w.data(), intowp(N));
}

}  // namespace mrv
