/*
 * Solves a spin-flip block and reports its roots. When the block's mode is not 3, the whole matrix
 * is diagonalised in core. Otherwise FABBA writes a scratch copy of the matrix with its diagonal
 * added, and DiskD iterates over it in product mode 0. A fresh run makes guesses and copies them
 * to PrevF, while a restart uses the vectors already on VecF and PrevF. H(Code) carries the root
 * count in and out. CISPt1 reads the energies and vectors back and prints each root.
 */
#include "dgabab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cisprt.h"
#include "diskd.h"
#include "lassw.h"
#include "mkcigs.h"
#include "morvane/recnums.h"
#include "symssw.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// The matrix of file MatF with the N values of DiagF added to its diagonal,
// to file Out, a column at a time ("FABBA").
void FABBA(int MatF, int DiagF, wlen N, int Out, real8* W, wlen LenW) {
  // W holds just one column at a time, so N words suffice.
  if (LenW < N) mrverr("MC<N in FABBA.");
  conddf(Out, N * N);
  std::vector<real8> d(N);
  fileio(2, -DiagF, N, d.data(), 0);
  for (wlen i = 0; i < N; ++i) {
    fileio(2, -MatF, N, W, i * N);
    // Columns are N words apart, so column i's diagonal element sits at W[i].
    W[i] += d[i];
    fileio(1, -Out, N, W, i * N);
  }
}

}  // namespace

void DgABAB(const ABArgs& A, int4 NWant, CISHead& H, real8* W, wlen LenW) {
  const wlen n = wlen(A.NOcc) * A.NVir;
  // The root count is capped at the block's dimension: with n = 6 and H(Code) = 10, six roots.
  int4 nroots = std::min<int4>(H(A.Code), int4(n));
  if (A.Mode == 1) mrverr(A.Code == 3 ? "AO davidson abab is not ready yet." : "AO davidson baba is not ready yet.");
  if (A.Code != 3 && A.Code != 5) mrverr("Logic error #1 in call to DgABAB.");
  if (A.Mode != 3) {
    // In core: the whole matrix diagonalised.
    std::printf(" In-Core diagonalization, size is%5ld\n", long(n));
    // The matrix takes W[0, n*n) and the eigenvalues start at W + n*n; the whole span is zeroed
    // before the reads.
    const wlen need = 2 * n * n + 2 * n;
    tstcor(need, LenW, "DgABAB");
    std::fill(W, W + need, 0.0);
    real8* eig = W + n * n;
    fileio(2, -A.MatF, n * n, W, 0);
    fileio(2, -A.DiagF, n, eig, 0);
    const std::string blk = A.Code == 3 ? "<AB|AB>" : "<BA|BA>";
    if (A.IPrint > 5) outmts(6, blk + " matrix before diagonals:", W, int4(n), int4(n), int4(n));
    for (wlen i = 0; i < n; ++i) W[i * n + i] += eig[i];
    if (A.IPrint > 5) outmts(6, blk + " matrix after diagonals:", W, int4(n), int4(n), int4(n));
    // syevd leaves the eigenvectors by columns with ascending eigenvalues, so the first nroots
    // columns written below are the lowest roots.
    syevd(int4(n), W, int4(n), eig);
    if (A.IPrint > 5) {
      std::printf(" Eigenvectors of <AB|AB> matrix:\n");
      matpt1(6, W, eig, int4(n), int4(n));
    }
    fileio(1, -A.VecF, wlen(nroots) * n, W, 0);
    fileio(1, -A.EigF, wlen(nroots), eig, 0);
    H(A.Code) = nroots;
    return;
  }
  // The Davidson iteration over the explicit matrix (product mode 0).
  ScrFile mat(n * n);
  // The stored MatF lacks the diagonal, and DiskD reads both products and preconditioner from this
  // one file.
  FABBA(A.MatF, A.DiagF, n, mat.num(), W, LenW);
  if (A.IRest == 0) {
    std::vector<real8> diff(n), vecs;
    fileio(2, -A.GuesF, n, diff.data(), 0);
    // One block of NOcc x NVir pairs: an "open shell" without beta pairs.
    nroots = MkCIGS(1, 1, 0, 0, A.NOcc, 0, A.NVir, 1, nroots, diff, nullptr, vecs, A.IPrint);
    fileio(1, -A.VecF, wlen(nroots) * n, vecs.data(), 0);
    trsfr(n * nroots, A.VecF, A.PrevF, W, LenW);
  }
  H(A.Code) = nroots;
  // A restart with no states asked for lets every root decide convergence.
  if (A.IRest != 0 && NWant <= 0) NWant = nroots;
  if (!DavGo(A.GuessMode, A.Thresh)) return;
  DavArgs d;
  DavCom(d, A);
  d.Mode = 0;
  d.N = n;
  d.MatDiag = mat.num();
  d.VecF = A.VecF;
  d.PrevF = A.PrevF;
  d.EigF = A.EigF;
  d.MSek = nroots;
  d.ISpin = 1;  // spin-flip vectors have no alpha and beta halves to balance
  d.Head = H.w;
  d.HIdx = A.Code;
  d.HeadRec = IRwCIS;
  d.Res1 = A.VecF;
  d.ResE = A.EigF;
  d.Followed = 0;
  d.NWant = NWant > 0 ? NWant : nroots;
  // At least one element, so data() is valid when no roots are sought.
  std::vector<real8> eig(std::max(nroots, 1));
  DiskD(d, eig.data(), W, LenW);
  // DiskD may change MSek, and the header keeps the count it ends with.
  H(A.Code) = d.MSek;
}

void CISPt1(int4 IUHF, int4 IPrint, int4 NEFrom, int4 NETo, int4 NOccFrom, int4 NVirTo, int EigF, int VecF, char LFrom,
            char LTo, int4& NRoots, real8 CoefThr, real8 PrtThr, real8 ConvA, real8 ConvB, int IMOFrom, int IMOTo,
            int4 NOccTo) {
  const wlen n = wlen(NOccFrom) * NVirTo;
  NRoots = std::min<int4>(NRoots, int4(n));
  std::vector<real8> v(n), e(std::max(NRoots, 1));
  if (NRoots > 0) fileio(2, -EigF, wlen(NRoots), e.data(), 0);
  // The orbital symmetry records of the two spins (563 alone for a closed
  // shell).
  auto rec = [IUHF](char L) { return IUHF == 1 && L == 'B' ? IRwSymB : IRwSymA; };
  ExcSym sym(Mol.NBasis, rec(LFrom), rec(LTo), {{NOccFrom, NVirTo, IMOFrom, IMOTo, 0, NOccTo}}, VecF, NRoots, e.data());
  if (IUHF == 1) sym.ground(Mol.NAE, Mol.NBE);
  if (const std::string sub = sym.subgroup(); !sub.empty() && NRoots > 0)
    std::printf(" State symmetry: %s.\n", sub.c_str());
  for (int4 k = 0; k < NRoots; ++k) {
    fileio(2, -VecF, n, v.data(), wlen(k) * n);
    // The wavelength is ConvB / e, and 0 when |e| < 1e-10, avoiding a near-zero divisor.
    const real8 lam = std::abs(e[k]) >= 1e-10 ? ConvB / e[k] : 0.0;
    std::printf(" \n Excited state %3d : %11.5f eV %11.5f nm\n", k + 1, e[k] * ConvA, lam);
    std::string line = IUHF == 0 ? " Triplet-" : " ";
    int4 iocc = 0, ivir = 0, spin = 0;
    LASSW(6, PrtThr, 0, iocc, ivir, spin, NOccFrom, NVirTo, v.data());
    std::string lab;
    if (!sym.ok())
      std::printf(" CIS wavefunction symmetry could not be determined.\n");
    else if (iocc > 0)
      lab = sym.label(k, iocc + NEFrom - NOccFrom, NETo + ivir - NOccFrom);
    if (lab.empty()) lab = "?Sym";
    // Short labels are padded to three characters.
    if (lab.size() < 3) lab.resize(3, ' ');
    line += lab;
    std::printf("%s\n", line.c_str());
    outgw(LFrom, LTo, CoefThr, NEFrom - NOccFrom + 1, NEFrom, NETo + 1, NETo + NVirTo, v.data());
  }
  if (IPrint >= 1)
    for (int4 k = 0; k < NRoots; ++k)
      std::printf(" State %4d: excitation energy %19.12E hartree\n", k + 1, e[k]);
}

}  // namespace mrv
