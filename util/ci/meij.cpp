/*
 * Writes and reads the matrix-element stream as 8-byte words, each integer held in the first 4
 * bytes of its own word (iword, wordi). opmeij must open a record first and marks it in Msmeij(3).
 * wrmeij checks that mark before each block and clears it on the all-zero end. dfmeij writes the
 * Gelfand route's header words, and rdmeij walks a finished stream from a given word.
 */
#include "util/ci/meij.h"

#include <cstring>
#include <string>

#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

MsmeijRec Msmeij = {};

namespace {

// One word holding integer V in its first 4 bytes.
real8 iword(int4 V) {
  real8 w = 0.0;
  // The zero second entry clears the word's last 4 bytes, so the word depends on V alone.
  int4 p[2] = {V, 0};
  static_assert(sizeof p == sizeof w);
  std::memcpy(&w, p, sizeof w);
  return w;
}

int4 wordi(real8 W) {
  int4 p[2];
  std::memcpy(p, &W, sizeof W);
  return p[0];
}

}  // namespace

void opmeij(int IFile, int4 NConf, int4 NOrb) {
  real8 w[2] = {iword(NConf), iword(NOrb)};
  fileio(1, IFile, wlen(2), w, 0);
  Msmeij(3) = IFile;
}

void wrmeij(int IFile, int4 Label, real8 Val, int4 Count, const int4* ILab, const real8* Vals) {
  if (Msmeij(3) != IFile)
    mrverr("Matrix-element stream of file " + std::to_string(IFile) + " written before it is open.");
  // Count is written even when zero; with Label 0 that three-word head is the stream's end.
  real8 head[3] = {iword(Label), iword(Count), Val};
  fileio(1, IFile, wlen(3), head, 0);
  if (Count > 0) {
    std::vector<real8> lab(Count);
    for (int4 m = 0; m < Count; ++m) lab[m] = iword(ILab[m]);
    fileio(1, IFile, wlen(Count), lab.data(), 0);
    // All the values follow all the labels, the order rdmeij expects when it reads the values c
    // words past the labels.
    fileio(1, IFile, wlen(Count), const_cast<real8*>(Vals), 0);
  }
  // Closing the stream makes any later wrmeij on IFile end the link until opmeij opens it again.
  if (Label == 0 && Count == 0) Msmeij(3) = 0;
}

void dfmeij(int IFile, int4 NOrb, int4 NWt, int4 MaxCnf, int4 NCnfMx) {
  // For example, NOrb 4 gives ntt 10 and nint 55.
  const wlen ntt = wlen(NOrb) * (NOrb + 1) / 2, nint = ntt * (ntt + 1) / 2;
  const wlen g = wlen(NCnfMx) * nint;
  conddf(IFile, intowp(g) + g + nint * NWt * 3);
  Msmeij(1) = static_cast<int4>(2 * intowp(MaxCnf) + MaxCnf + 3);
  Msmeij(2) = NOrb;
  int4 h[6] = {Msmeij(1), Msmeij(2), NWt, MaxCnf, NCnfMx, 0};
  // The six 4-byte integers fill three words, paired as the header lists them.
  fileio(1, -IFile, wlen(3), h, 0);
  Msmeij(4) += 3;
}

MeStream rdmeij(int IFile, wlen Off) {
  const wlen len = itqry(IFile);
  wlen at = Off;
  auto need = [&](wlen n) {
    if (at + n > len)
      mrverr("The matrix-element stream of file " + std::to_string(IFile) + " runs past its end (word " +
             std::to_string(at + n) + " of " + std::to_string(len) + ").");
  };
  MeStream s;
  need(2);
  real8 w[3];
  fileio(2, -IFile, wlen(2), w, at);
  at += 2;
  s.nconf = wordi(w[0]);
  s.norb = wordi(w[1]);
  for (;;) {
    need(3);
    fileio(2, -IFile, wlen(3), w, at);
    at += 3;
    MeBlock b;
    b.label = wordi(w[0]);
    const int4 c = wordi(w[1]);
    b.val = w[2];
    // The end is recognised by label and count alone; its real word is not checked.
    if (b.label == 0 && c == 0) break;
    // This check comes before need and the resizes, so a negative count never sizes a vector.
    if (c < 0) mrverr("Negative element count in the matrix-element stream of file " + std::to_string(IFile) + ".");
    need(2 * wlen(c));
    std::vector<real8> lab(c);
    b.vals.resize(c);
    if (c > 0) {
      fileio(2, -IFile, wlen(c), lab.data(), at);
      fileio(2, -IFile, wlen(c), b.vals.data(), at + c);
    }
    at += 2 * wlen(c);
    for (real8 x : lab) b.ilab.push_back(wordi(x));
    s.blocks.push_back(std::move(b));
  }
  return s;
}

}  // namespace mrv
