// Test fixture: the scratch files and the common options of a run of the
// Davidson iteration (DiskD) on vectors of length N seeking MSek roots.
#pragma once

#include "diskd.h"
#include "util/rwf/rwfile.h"

namespace mrv {

struct DavFiles {
  ScrFile vecf, prev, eig, r1, r2, re;
  DavFiles(wlen N, int4 MSek)
      : vecf(N * MSek), prev(N * MSek), eig(MSek), r1(N * MSek), r2(N * MSek), re(MSek) {}
  // Options shared by the tests: tight convergence, room for many
  // iterations, the diagonal (or matrix) on file MatDiag.
  DavArgs args(wlen N, int4 MSek, int4 Mode, int MatDiag) const {
    DavArgs a;
    a.MaxMI = 200;
    a.MaxDav = 400;
    a.ConvIn = 1e-7;
    a.PrtThr = 1e-4;
    a.Mode = Mode;
    a.N = N;
    a.MatDiag = MatDiag;
    a.VecF = vecf.num();
    a.PrevF = prev.num();
    a.EigF = eig.num();
    a.MSek = MSek;
    a.NWant = MSek;
    a.ConvE = 1e-10;
    a.Res1 = r1.num();
    a.Res2 = r2.num();
    a.ResE = re.num();
    return a;
  }
};

}  // namespace mrv
