/*
 * Builds the CIS singles matrix blocks on files from the MO-integral buckets, checks that those
 * buckets exist, and applies the blocks to vectors. CISMat fills AA, AB, BA, BB, MatA and MatB,
 * using two scratch files. CISMBk overwrites a block's diagonal. CISMOP and FrmAAB only read the
 * finished files, so CISMat must run before them. MOPres tells whether CISMat's inputs have the
 * lengths it needs.
 */
#include "cismat.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "util/base/errend.h"
#include "util/bucket/bucket.h"
#include "util/linalg/filvec.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Bucket K of /BuckNr/.
int4 buck(const MatArgs& A, int K) { return (*A.BuckNr)[K - 1]; }

// The same-spin block of one spin on file To: -<IA||JB> reordered to
// (ia|jb) - (ij|ab), and with DoStab + <IJ||AB> reordered to (ia|jb) -
// (ib|ja).
void samesp(const MatArgs& A, int4 NO, int4 NV, int BIAJB, int BIJAB, int To, int T1, int T2, real8* W, wlen LenW) {
  const wlen lb = LenW / 2, nov = wlen(NO) * NV;
  mattrn(NO, NV, NO, NV, 4, BIAJB, T1, lb, W);
  // T1 is free again after this step, so the DoStab branch reuses it for the expanded <IJ||AB>.
  mattrn(NO, NV, NV, NO, 3, T1, To, lb, W);
  // The negation comes before the sum, so the stability term is added with a plus sign.
  multvc(To, nov * nov, -1.0, W, LenW);
  if (A.DoStab) {
    expand(BIJAB, T1, NO, NV, W, LenW);
    mattrn(NO, NO, NV, NV, 2, T1, T2, lb, W);
    sumn(T2, To, nov * nov, 1.0, W, LenW);
  }
}

// A spin-flip block on file To: -(ij|ab) of the rectangle of symmetric
// pairs on bucket From.
void flip(int4 NO, int4 NV, int From, int To, int T1, real8* W, wlen LenW) {
  const wlen n = wlen(NO) * NV;
  exp78(NO, NV, From, T1, W, LenW);
  mattrn(NO, NO, NV, NV, 4, T1, To, LenW / 2, W);
  multvc(To, n * n, -1.0, W, LenW);
}

}  // namespace

void CISMat(const MatArgs& A, real8* W, wlen LenW) {
  const wlen nova = wlen(A.NOccA) * A.NVirA, novb = wlen(A.NOccB) * A.NVirB;
  const wlen noavb = wlen(A.NOccA) * A.NVirB, nobva = wlen(A.NOccB) * A.NVirA;
  const bool open = A.IOpCl != 0;
  const bool any = A.NAABB >= 2 || A.NAB > 1 || A.NBA > 1;
  // With no block requested, no scratch file is taken and no file is written.
  if (!any) return;
  // Both scratch files hold at least one word, so a zero NSq still gets a file.
  const int t1 = igetrw(std::max<wlen>(A.NSq, 1), 0);
  const int t2 = A.DoStab ? igetrw(std::max<wlen>(A.NSq, 1), 0) : 0;
  const CISFiles& f = A.F;
  if (A.NAABB >= 2 && nova > 0) {
    samesp(A, A.NOccA, A.NVirA, buck(A, 5), buck(A, 1), f.AA, t1, t2, W, LenW);
    if (A.DoStab && novb > 0) {
      conddf(f.MatA, nova * novb);
      // MatA is bucket 2 copied and then doubled; it is only written when DoStab holds and there
      // are beta pairs.
      trsfr(nova * novb, buck(A, 2), f.MatA, W, LenW);
      multvc(f.MatA, nova * novb, 2.0, W, LenW);
    }
  }
  if (A.NAB > 1 && noavb > 0) flip(A.NOccA, A.NVirB, buck(A, 7), f.AB, t1, W, LenW);
  if (open) {
    if (A.NAABB >= 2) {
      // An open shell's MatB is MatA transposed, nova by novb into novb by nova.
      if (nova > 0 && novb > 0) transp(int4(nova), int4(novb), f.MatA, f.MatB, W, LenW);
      if (novb > 0) samesp(A, A.NOccB, A.NVirB, buck(A, 10), buck(A, 3), f.BB, t1, t2, W, LenW);
    }
    if (A.NBA > 1 && nobva > 0) flip(A.NOccB, A.NVirA, buck(A, 8), f.BA, t1, W, LenW);
  }
  freerw(t1);
  if (t2 != 0) freerw(t2);
  // The zero vector z replaces the whole diagonal of AA, and of BB for an open shell.
  if (A.DgFlag && A.NAABB >= 2) {
    std::vector<real8> z(std::max(nova, novb), 0.0);
    if (nova > 0) CISMBk(nova, f.AA, z.data(), W, LenW);
    if (open && novb > 0) CISMBk(novb, f.BB, z.data(), W, LenW);
  }
  // The six files of the blocks at print level 7 and up, each matrix by
  // columns under its label (a closed shell's beta-beta and <BA> files are
  // its alpha-alpha and <AB> ones, MatB its MatA).
  if (A.IPrint >= 7) {
    const struct {
      const char* lab;
      int file;
      wlen rows, cols;
    } dump[] = {{"ISS1:", f.AA, nova, nova},   {"ISS2:", f.AB, noavb, noavb},
                {"ISS3:", f.BA, open ? nobva : noavb, open ? nobva : noavb},
                {"ISS4:", f.BB, open ? novb : nova, open ? novb : nova},
                {"ISS5:", f.MatA, novb, nova}, {"ISS6:", f.MatB, open ? nova : novb, open ? novb : nova}};
    for (const auto& d : dump) {
      const wlen len = d.rows * d.cols, have = itqry(d.file);
      std::printf(" %s file %d, %ld words\n", d.lab, d.file, long(std::max<wlen>(have, 0)));
      // A file that is empty, shorter than its matrix, or larger than W has only its size printed.
      if (len < 1 || have < len || len > LenW) continue;
      fileio(2, -d.file, len, W, 0);
      outmat(6, 0, W, int4(d.rows), int4(d.cols), int4(d.rows));
    }
  }
}

void CISMBk(wlen N, int File, const real8* V, real8* W, wlen LenW) {
  // l is the number of whole columns that fit in W; for example, N = 10 and LenW = 35 give column
  // groups 0-2, 3-5, 6-8 and 9.
  const wlen l = N > 0 ? LenW / N : 0;
  if (l < 1) {
    // When not even one column fits, each diagonal word is written alone at offset i*N + i.
    for (wlen i = 0; i < N; ++i) fileio(1, -File, 1, const_cast<real8*>(V + i), i * N + i);
    return;
  }
  for (wlen c0 = 0; c0 < N; c0 += l) {
    const wlen nc = std::min(l, N - c0);
    fileio(2, -File, nc * N, W, c0 * N);
    // Column c0 + c of the group holds its diagonal element at row c0 + c.
    for (wlen c = 0; c < nc; ++c) W[c * N + c0 + c] = V[c0 + c];
    fileio(1, -File, nc * N, W, c0 * N);
  }
}

bool MOPres(const MatArgs& A) {
  const wlen nova = wlen(A.NOccA) * A.NVirA, novb = wlen(A.NOccB) * A.NVirB;
  const wlen noavb = wlen(A.NOccA) * A.NVirB, nobva = wlen(A.NOccB) * A.NVirA;
  auto has = [&](int K, wlen Len) { return itqry(buck(A, K)) == Len; };
  auto pairs = [](int4 N) { return wlen(N) * (N - 1) / 2; };
  auto tri = [](int4 N) { return wlen(N) * (N + 1) / 2; };
  bool ok = true;
  if (A.NAABB >= 2) {
    ok = ok && has(5, nova * nova) && has(2, nova * novb);
    // A spin with fewer than two occupied or virtual orbitals has no pairs; for example, NOccA = 1
    // gives 0, and bucket 1 is not required.
    if (A.DoStab) ok = ok && (pairs(A.NOccA) * pairs(A.NVirA) == 0 || has(1, pairs(A.NOccA) * pairs(A.NVirA)));
    if (A.IOpCl != 0) {
      ok = ok && has(10, novb * novb);
      if (A.DoStab) ok = ok && (pairs(A.NOccB) * pairs(A.NVirB) == 0 || has(3, pairs(A.NOccB) * pairs(A.NVirB)));
    }
  }
  // The flip buckets hold symmetric pairs, so they are counted with triangles, N(N+1)/2, rather
  // than pairs.
  if (A.NAB > 1) ok = ok && has(7, tri(A.NOccA) * tri(A.NVirB));
  if (A.IOpCl != 0 && A.NBA > 1) ok = ok && has(8, tri(A.NOccB) * tri(A.NVirA));
  (void)noavb;
  (void)nobva;
  return ok;
}

void CISMOP(const MatArgs& A, const real8* Dg, int NVec, const real8* X, real8* Y, real8* W, wlen LenW) {
  // With no vectors, Y is left untouched.
  if (NVec <= 0) return;
  const wlen nova = wlen(A.NOccA) * A.NVirA, novb = wlen(A.NOccB) * A.NVirB, nov = nova + novb;
  const CISFiles& f = A.F;
  // The two halves of the vectors and of the products on files, vector
  // after vector.
  std::vector<real8> xa(nova * NVec), xb(novb * NVec), pa(nova * NVec, 0.0), pb(novb * NVec, 0.0);
  for (int v = 0; v < NVec; ++v) {
    std::copy(X + v * nov, X + v * nov + nova, xa.begin() + v * nova);
    std::copy(X + v * nov + nova, X + (v + 1) * nov, xb.begin() + v * novb);
  }
  // Each scratch file holds at least one word, so a spin with no pairs still has a file; its
  // product stays at the zeros of pa or pb.
  ScrFile fxa(std::max<wlen>(nova * NVec, 1)), fxb(std::max<wlen>(novb * NVec, 1)),
      fpa(std::max<wlen>(nova * NVec, 1)), fpb(std::max<wlen>(novb * NVec, 1));
  if (nova > 0) {
    fileio(1, -fxa.num(), nova * NVec, xa.data(), 0);
    // PA = AA^T XA + MatA^T XB (the blocks by columns, the contracted pair
    // fastest).
    matca1(1, nova, nova, NVec, f.AA, fxa.num(), fpa.num(), 1.0, 0, W, LenW);
  }
  if (novb > 0) {
    fileio(1, -fxb.num(), novb * NVec, xb.data(), 0);
    matca1(1, novb, novb, NVec, f.BB, fxb.num(), fpb.num(), 1.0, 0, W, LenW);
    if (nova > 0) {
      matca1(1, novb, nova, NVec, f.MatA, fxb.num(), fpa.num(), 1.0, 1, W, LenW);
      matca1(1, nova, novb, NVec, f.MatB, fxa.num(), fpb.num(), 1.0, 1, W, LenW);
    }
  }
  if (nova > 0) fileio(2, -fpa.num(), nova * NVec, pa.data(), 0);
  if (novb > 0) fileio(2, -fpb.num(), novb * NVec, pb.data(), 0);
  for (int v = 0; v < NVec; ++v)
    for (wlen p = 0; p < nov; ++p) {
      const real8 g = p < nova ? pa[v * nova + p] : pb[v * novb + p - nova];
      // Dg is the diagonal for each pair; with Dg all zero, as CISGrM passes it, Y is the
      // two-electron part alone.
      Y[v * nov + p] = Dg[p] * X[v * nov + p] + g;
    }
}

void FrmAAB(const MatArgs& A, const real8* Dg, real8* M) {
  const wlen nova = wlen(A.NOccA) * A.NVirA, novb = wlen(A.NOccB) * A.NVirB, n = nova + novb;
  const CISFiles& f = A.F;
  std::vector<real8> col(std::max(nova, novb));
  // Columns of the alpha pairs: AA over MatA; of the beta pairs: MatB over BB.
  for (wlen c = 0; c < nova; ++c) {
    // M is n by n by columns; for example, nova = 2 and novb = 3 give n = 5, and alpha column 1
    // starts at M + 5.
    fileio(2, -f.AA, nova, M + c * n, c * nova);
    if (novb > 0) fileio(2, -f.MatA, novb, M + c * n + nova, c * novb);
  }
  for (wlen c = 0; c < novb; ++c) {
    if (nova > 0) fileio(2, -f.MatB, nova, M + (nova + c) * n, c * nova);
    fileio(2, -f.BB, novb, M + (nova + c) * n + nova, c * novb);
  }
  // The diagonal is added only after every column has been read.
  for (wlen i = 0; i < n; ++i) M[i * n + i] += Dg[i];
}

}  // namespace mrv
