/*
 * Checks the frozen-core steps of link 1014 against loops written out here. DoFCWx is checked
 * against a 1-based reference kernel and, separately, against a central finite difference of
 * dofcw's completion of the CIS gradient record. LinWx, DxZMul and W0xFxD are checked against
 * direct sums. Each test writes its inputs to the files of a TestRwf. Several tests run once with
 * a roomy work area and once with a small one and require bit-identical results. Two tests expect
 * ErrorEnd from calls that cannot go on.
 */
#include "fcterm.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include "exdfix.h"
#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/testrwf.h"
#include "util/scf/dofcw.h"

namespace mrv {
namespace {

using namespace exdfix;

// The frozen-core terms written out from the formulas, 1-based as they
// read: the block of order n, frozen set [f0, f1], energies e, A, M with
// offset d, sign s.
void refkern(int n, int f0, int f1, const std::vector<real8>& e, const real8* A, const real8* M, int nmo, int d,
             real8 s, std::vector<real8>& Dx, const std::vector<real8>& Wx) {
  // Column-major, 1-based accessors. Blocks of order n use n as their leading dimension, while Mm
  // reads the degree's whole square with leading dimension nmo. Mm(k + d, m + d) therefore reaches
  // the block's orbitals through the offset d: 0 for the occupied block, no for the virtual one.
  const auto D = [&](int r, int c) -> real8& { return Dx[(r - 1) + n * (c - 1)]; };
  const auto W = [&](int r, int c) { return Wx[(r - 1) + n * (c - 1)]; };
  const auto Aa = [&](int r, int c) { return A[(r - 1) + n * (c - 1)]; };
  const auto Mm = [&](int r, int c) { return M[(r - 1) + nmo * (c - 1)]; };
  const auto E = [&](int p) { return e[p - 1]; };
  // An orbital is active when it lies outside the frozen range [f0, f1]; with f0 = f1 = 1 only the
  // first orbital is frozen.
  const auto act = [&](int p) { return p < f0 || p > f1; };
  for (int k = f0; k <= f1; ++k) {
    // Elements between frozen orbitals are zeroed first, so no input value there reaches the
    // result.
    for (int j = f0; j <= f1; ++j) D(k, j) = 0.0;
    for (int j = 1; j <= n; ++j) {
      if (!act(j)) continue;
      // This overwrites the input Dx value, so a frozen row keeps only the formula's terms. Frozen
      // and active energies must differ or the division fails, which the test's evenly spaced
      // energies ensure.
      D(k, j) = W(j, k) / (E(k) - E(j));
      for (int m = f0; m <= f1; ++m) D(k, j) -= Aa(j, m) * Mm(k + d, m + d) / ((E(m) - E(j)) * (E(k) - E(j)));
    }
    // The second sum adds to D(k, i) after the loop above has finished it, so it builds on the
    // first two terms.
    for (int i = 1; i <= n; ++i) {
      if (!act(i)) continue;
      for (int j = 1; j <= n; ++j)
        if (act(j)) D(k, i) += Mm(j + d, i + d) * Aa(j, k) / ((E(k) - E(j)) * (E(k) - E(i)));
    }
    // Last the row is scaled by -s and mirrored into the column; with s = -1, as for the virtual
    // block, the values keep their sign.
    for (int j = 1; j <= n; ++j)
      if (act(j)) {
        const real8 v = -s * D(k, j);
        D(k, j) = v;
        D(j, k) = v;
      }
  }
}

// Replaces each off-diagonal pair by its mean in place and leaves the diagonal as it is, as the
// symmetrising step the header gives DoFCWx.
void symm(int n, real8* a) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) a[i + n * j] = a[j + n * i] = 0.5 * (a[i + n * j] + a[j + n * i]);
}

// DoFCWx over two spins (one frozen core and one frozen virtual orbital)
// against the formulas, whatever the batch.
TEST(DoFCWx, FrozenCoreTermsSymmetrisedAndWxNegated) {
  TestRwf rwf;
  const int no = 3, nv = 3, nmo = 6, nd = 3, no2 = 9, nv2 = 9, nmo2 = 36;
  std::vector<real8> e(2 * nmo);
  // Energies rise by 0.37 per orbital within a spin, and the beta set is 0.01 higher: alpha runs
  // -2.0, -1.63, ..., -0.15. So every denominator of the kernel is nonzero and the two spins
  // differ.
  for (int p = 0; p < 2 * nmo; ++p) e[p] = -2.0 + 0.37 * (p % nmo) + 0.01 * (p / nmo);
  xwrite(IRwEig, e.data(), 2 * nmo);
  // Per spin, 656 holds the occupied square and then the virtual one (no2 + nv2 words). Per spin,
  // 649 holds nd squares of order nmo.
  const std::vector<real8> s656 = rnd(2 * (no2 + nv2), 1), m649 = rnd(2 * nd * nmo2, 2);
  xwrite(IRwCS1, s656.data(), long(s656.size()));
  xwrite(649, m649.data(), long(m649.size()));
  const std::vector<real8> dij0 = rnd(2 * nd * no2, 3), dab0 = rnd(2 * nd * nv2, 4), wij0 = rnd(2 * nd * no2, 5),
                           wab0 = rnd(2 * nd * nv2, 6);
  // Expected values start as copies of the inputs, since the kernel rewrites only frozen rows and
  // columns and the rest changes only by symmetrising.
  std::vector<real8> dij = dij0, dab = dab0, wij = wij0, wab = wab0;
  for (int s = 0; s < 2; ++s) {
    const std::vector<real8> es(e.begin() + s * nmo, e.begin() + s * nmo + no),
        ev(e.begin() + s * nmo + no, e.begin() + (s + 1) * nmo);
    const real8* aoo = s656.data() + s * (no2 + nv2);
    for (int k = 0; k < nd; ++k) {
      // Degree k of spin s uses square s*nd + k of 649; its blocks sit at offset b within the
      // stacked per-spin arrays.
      const real8* m = m649.data() + (s * nd + k) * nmo2;
      const long b = long(s * nd + k) * no2;
      std::vector<real8> dx(dij.begin() + b, dij.begin() + b + no2), wx(wij.begin() + b, wij.begin() + b + no2);
      // Occupied block: orbital 1 frozen at the front, offset 0, sign 1. The kernel reads the
      // original Wx values.
      refkern(no, 1, 1, es, aoo, m, nmo, 0, 1.0, dx, wx);
      wx[0] = 0.0;  // Wx between frozen orbitals
      symm(no, dx.data());
      symm(no, wx.data());
      // Wx is stored negated after symmetrising, the sign change the header gives the Wx blocks.
      for (int w = 0; w < no2; ++w) dij[b + w] = dx[w], wij[b + w] = -wx[w];
      std::vector<real8> dv(dab.begin() + b, dab.begin() + b + nv2), wv(wab.begin() + b, wab.begin() + b + nv2);
      // Virtual block: the last of the three virtuals is frozen, with energies and 649 rows
      // shifted by no and sign -1.
      refkern(nv, 3, 3, ev, aoo + no2, m, nmo, no, -1.0, dv, wv);
      // Element (3,3), 1-based, is the only pair of frozen virtuals and is zeroed as in the
      // occupied case.
      wv[2 + nv * 2] = 0.0;
      symm(nv, dv.data());
      symm(nv, wv.data());
      for (int w = 0; w < nv2; ++w) dab[b + w] = dv[w], wab[b + w] = -wv[w];
    }
  }
  std::vector<std::vector<real8>> runs;
  // The second work area is 97 words (6 + 1 + 9 + 9 + 36 + 36), far below the first, so the
  // answers are also checked under a tight work area.
  for (long mdv : {100000L, long(nmo + 1 + no2 + nv2 + 2 * (no2 + nv2) + nmo2)}) {
    // The files are rebuilt on every pass because DoFCWx rewrites them in place. fa holds the
    // alpha files and fb the beta ones, each in the order DxIJ, DxAB, WxIJ, WxAB.
    const int fa[4] = {mk(std::vector<real8>(dij0.begin(), dij0.begin() + nd * no2)),
                       mk(std::vector<real8>(dab0.begin(), dab0.begin() + nd * nv2)),
                       mk(std::vector<real8>(wij0.begin(), wij0.begin() + nd * no2)),
                       mk(std::vector<real8>(wab0.begin(), wab0.begin() + nd * nv2))};
    const int fb[4] = {mk(std::vector<real8>(dij0.begin() + nd * no2, dij0.end())),
                       mk(std::vector<real8>(dab0.begin() + nd * nv2, dab0.end())),
                       mk(std::vector<real8>(wij0.begin() + nd * no2, wij0.end())),
                       mk(std::vector<real8>(wab0.begin() + nd * nv2, wab0.end()))};
    std::vector<real8> x(mdv);
    // The file arguments interleave the spins (DxIJA, DxIJB, DxABA, ...), hence fa[0], fb[0],
    // fa[1], fb[1] and so on.
    DoFCWx(1, nd, 1, 1, no, no, nv, nv, nmo, fa[0], fb[0], fa[1], fb[1], fa[2], fb[2], fa[3], fb[3], IRwCS1, IRwEig,
           649, x.data(), mdv);
    std::vector<real8> all;
    for (int s = 0; s < 2; ++s) {
      const int* f = s == 0 ? fa : fb;
      const auto part = [&](const std::vector<real8>& v, long l) {
        return std::vector<real8>(v.begin() + s * nd * l, v.begin() + (s + 1) * nd * l);
      };
      near(get(f[0]), part(dij, no2));
      near(get(f[1]), part(dab, nv2));
      near(get(f[2]), part(wij, no2));
      near(get(f[3]), part(wab, nv2));
      for (int q = 0; q < 4; ++q) {
        const std::vector<real8> v = get(f[q]);
        all.insert(all.end(), v.begin(), v.end());
      }
    }
    runs.push_back(all);
  }
  // Both work areas must give bit-identical files, not merely close ones.
  EXPECT_EQ(runs[0], runs[1]);
  // Ten words hold less than one degree, so the call must end the link, seen here as ErrorEnd.
  std::vector<real8> x(10);
  EXPECT_THROW(DoFCWx(0, nd, 1, 1, no, no, nv, nv, nmo, 0, 0, 0, 0, 0, 0, 0, 0, IRwCS1, IRwEig, 649, x.data(), 10),
               ErrorEnd);
}

// The frozen-core terms are the derivative of the frozen-orbital rows that
// link 914's dofcw puts into the CIS gradient record, with DxIJ and DxAB
// the derivatives of -F1ij and -F1ab, WxIJ and WxAB those of the S1 pieces
// of 656.  For a degree t that changes the Fock matrix into diag(e) + t M
// and the S1 pieces into A + t W: dofcw at t +- h (a synthetic record in
// the orbitals that keep the frozen and the active blocks of diag(e) + t M
// diagonal, the pieces rotated there and back), differentiated, against
// DoFCWx with M as 649 and W as the Wx files.
TEST(DoFCWx, DerivativeOfTheCompletionOfDofcw) {
  using Mat = Eigen::MatrixXd;
  TestRwf rwf;
  // Two frozen core and two frozen virtual orbitals out of four occupied and five virtual, so each
  // block has several frozen and several active orbitals.
  const int no = 4, nv = 5, nmo = 9, nfc = 2, nfv = 2;
  Eigen::VectorXd e(nmo);
  // The energies are well separated, so the perturbation t M with t = +-h keeps every denominator
  // clear of zero.
  e << -20.3, -11.1, -0.9, -0.5, 0.2, 0.45, 0.8, 1.4, 2.1;
  const Mat r649 = Eigen::Map<const Mat>(rnd(nmo * nmo, 21).data(), nmo, nmo);
  // M is made symmetric so that diag(e) + t M stays a symmetric Fock matrix for the eigensolver.
  const Mat m = 0.5 * (r649 + r649.transpose());
  const Mat aoo = Eigen::Map<const Mat>(rnd(no * no, 22).data(), no, no),
            avv = Eigen::Map<const Mat>(rnd(nv * nv, 23).data(), nv, nv),
            woo = Eigen::Map<const Mat>(rnd(no * no, 24).data(), no, no),
            wvv = Eigen::Map<const Mat>(rnd(nv * nv, 25).data(), nv, nv);
  // indlag fills the offsets and the length of the gradient record. The test writes the S1 pieces
  // at off[4] and off[5] and reads the F1 blocks from off[2] and off[3].
  std::array<wlen, 12> off{};
  wlen len = 0;
  indlag(0, no, no, nmo, 1, off, len);
  // The frozen-orbital rows of F1ij and F1ab (all orbitals of the block)
  // at t, through dofcw in the orbitals that diagonalise the blocks.
  const auto completion = [&](double t, Mat& Fij, Mat& Fab) {
    const Mat f = Mat(e.asDiagonal()) + t * m;
    Mat u = Mat::Zero(nmo, nmo);
    Eigen::VectorXd eps(nmo);
    // The four blocks are the frozen core, the active occupied, the active virtual and the frozen
    // virtual orbitals. Diagonalising each one separately keeps every orbital within its class
    // while making each block diagonal; eps holds the eigenvalues.
    for (auto [p0, n] : {std::pair{0, nfc}, std::pair{nfc, no - nfc}, std::pair{no, nv - nfv},
                         std::pair{nmo - nfv, nfv}}) {
      Eigen::SelfAdjointEigenSolver<Mat> es(f.block(p0, p0, n, n));
      u.block(p0, p0, n, n) = es.eigenvectors();
      eps.segment(p0, n) = es.eigenvalues();
    }
    const Mat uo = u.topLeftCorner(no, no), uv = u.bottomRightCorner(nv, nv);
    std::vector<real8> rec(len, 0.0);
    // The S1 pieces at t are rotated into these orbitals before dofcw sees them, and F1 is rotated
    // back afterwards, so the differences compare matrices in the fixed orbitals of t = 0.
    Eigen::Map<Mat>(rec.data() + off[4], no, no) = uo.transpose() * (aoo + t * woo) * uo;
    Eigen::Map<Mat>(rec.data() + off[5], nv, nv) = uv.transpose() * (avv + t * wvv) * uv;
    // Each call rewrites the record and the energies, so the runs at +h and -h do not mix.
    conddf(IRwCGr, len);
    fileio(1, -IRwCGr, len, rec.data(), 0);
    conddf(IRwEig, nmo);
    fileio(1, -IRwEig, nmo, eps.data(), 0);
    std::vector<real8> x(2 * len);
    dofcw(6, 0, 0, nfc, nfv, no, no, nv, nv, IRwCGr, IRwEig, x.data(), long(x.size()));
    fileio(2, -IRwCGr, len, rec.data(), 0);
    Fij = uo * Eigen::Map<const Mat>(rec.data() + off[2], no, no) * uo.transpose();
    Fab = uv * Eigen::Map<const Mat>(rec.data() + off[3], nv, nv) * uv.transpose();
  };
  // A central difference with h = 1e-4 errs by about h^2 times the third derivative, well below
  // the 1e-7 tolerance.
  const double h = 1.0e-4;
  Mat pij, pab, mij, mab;
  completion(h, pij, pab);
  completion(-h, mij, mab);
  const Mat dij = (pij - mij) / (2 * h), dab = (pab - mab) / (2 * h);

  std::vector<real8> s656(aoo.data(), aoo.data() + no * no);
  s656.insert(s656.end(), avv.data(), avv.data() + nv * nv);
  xwrite(IRwCS1, s656.data(), long(s656.size()));
  xwrite(IRwEig, e.data(), nmo);
  xwrite(649, m.data(), nmo * nmo);
  // The Dx files start at zero, so the result holds only the frozen-core terms. The Wx files hold
  // W, and the closed-shell call passes each alpha file number again as beta.
  const int fdij = mk(std::vector<real8>(no * no, 0.0)), fdab = mk(std::vector<real8>(nv * nv, 0.0)),
            fwij = mk(std::vector<real8>(woo.data(), woo.data() + no * no)),
            fwab = mk(std::vector<real8>(wvv.data(), wvv.data() + nv * nv));
  std::vector<real8> x(10000);
  DoFCWx(0, 1, nfc, nfv, no, no, nv, nv, nmo, fdij, fdij, fdab, fdab, fwij, fwij, fwab, fwab, IRwCS1, IRwEig, 649,
         x.data(), long(x.size()));
  const std::vector<real8> gij = get(fdij), gab = get(fdab);
  // Only frozen rows and columns are compared: frozen core k against active j, and in the virtual
  // block the last nfv against the active b.
  for (int k = 0; k < nfc; ++k)
    for (int j = nfc; j < no; ++j) {
      EXPECT_NEAR(gij[k + no * j], -dij(k, j), 1e-7) << k << " " << j;
      EXPECT_NEAR(gij[j + no * k], -dij(j, k), 1e-7) << k << " " << j;
    }
  for (int k = nv - nfv; k < nv; ++k)
    for (int b = 0; b < nv - nfv; ++b) {
      EXPECT_NEAR(gab[k + nv * b], -dab(k, b), 1e-7) << k << " " << b;
      EXPECT_NEAR(gab[b + nv * k], -dab(b, k), 1e-7) << k << " " << b;
    }
  // The derivative must be sizeable, so the agreement above cannot come from both sides being near
  // zero.
  EXPECT_GT(dij.block(0, nfc, nfc, no - nfc).cwiseAbs().maxCoeff(), 1e-3);
  EXPECT_GT(dab.block(nv - nfv, 0, nfv, nv - nfv).cwiseAbs().maxCoeff(), 1e-3);
}

TEST(LinWx, SquaresBecomeTrianglesInPlace) {
  TestRwf rwf;
  const int n = 3, nd = 4;
  const std::vector<real8> sqv = rnd(n * n * nd, 7);
  std::vector<real8> want;
  // Expected triangles are read row by row from each square, element (i, j) for j <= i, the packed
  // layout LinWx writes from word 0.
  for (int k = 0; k < nd; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) want.push_back(sqv[k * 9 + i + 3 * j]);
  // 15 words are less than two squares of 9, so the in-place rewrite is also run with a small work
  // area.
  for (long mdv : {1000L, 15L}) {
    const int f = mk(sqv);
    std::vector<real8> x(mdv);
    LinWx(nd, n, f, x.data(), mdv);
    // Only the first 24 words, the four triangles, are compared, with zero tolerance since the
    // values are copies.
    near(get(f, long(want.size())), want, 0.0);
  }
  const int f = mk(sqv);
  std::vector<real8> x(4);
  LinWx(0, n, f, x.data(), 4);  // no degree: untouched
  EXPECT_EQ(get(f), sqv);
}

TEST(DxZMul, ProductsWithTheVirtualOccupiedBlock) {
  TestRwf rwf;
  const int no = 2, nmo = 5, nv = 3, nd = 4, ov = 6, nmo2 = 25;
  const std::vector<real8> z = rnd(ov, 8), m = rnd(2 * nd * nmo2, 9);
  xwrite(649, m.data(), long(m.size()));
  std::vector<real8> want(nd * ov);
  const long pos = nd * nmo2;  // the beta part
  // Z is stored virtual fastest (a + nv*j); the M square has leading dimension nmo, and its
  // virtual block starts at row and column no.
  for (int k = 0; k < nd; ++k) {
    const real8* M = m.data() + pos + k * nmo2;
    for (int i = 0; i < no; ++i)
      for (int a = 0; a < nv; ++a) {
        real8 v = 0;
        for (int j = 0; j < no; ++j) v += z[a + nv * j] * M[i + nmo * j];
        for (int b = 0; b < nv; ++b) v -= M[(no + b) + nmo * (no + a)] * z[b + nv * i];
        want[k * ov + a + nv * i] = v;
      }
  }
  std::vector<std::vector<real8>> runs;
  for (long mdv : {100000L, long(nmo2 + 2 * ov)}) {  // the small one: one block buffered, one square read
    const int out = mk(std::vector<real8>(nd * ov));
    std::vector<real8> x(mdv);
    DxZMul(mk(z), out, 649, pos, nd, no, nmo, x.data(), mdv);
    near(get(out), want);
    runs.push_back(get(out));
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST(W0xFxD, HalfTheSymmetrisedProductWithTheFullDensity) {
  TestRwf rwf;
  const int no = 2, nv = 3, n = 5, nd = 3, n2 = 25, nt = 15;
  const std::vector<real8> goo = rnd(no * no, 10), gvv = rnd(nv * nv, 11), gvo = rnd(no * nv, 12),
                           m = rnd(nd * n2, 13);
  xwrite(649, m.data(), long(m.size()));
  // The full density: the occupied and virtual squares on the diagonal, 2 GamVO in the
  // occupied-row, virtual-column corner, and zeros in the other corner.
  std::vector<real8> d(n2, 0.0), want;
  for (int i = 0; i < no; ++i)
    for (int j = 0; j < no; ++j) d[i + n * j] = goo[i + no * j];
  for (int a = 0; a < nv; ++a)
    for (int b = 0; b < nv; ++b) d[(no + a) + n * (no + b)] = gvv[a + nv * b];
  for (int i = 0; i < no; ++i)
    for (int a = 0; a < nv; ++a) d[i + n * (no + a)] = 2.0 * gvo[a + nv * i];
  for (int k = 0; k < nd; ++k) {
    std::vector<real8> p(n2, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int q = 0; q < n; ++q) p[i + n * j] += m[k * n2 + i + n * q] * d[q + n * j];
    // 0.25 (p + p^T) is half the symmetric part (p + p^T)/2, stored as the lower triangle by rows.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) want.push_back(0.25 * (p[i + n * j] + p[j + n * i]));
  }
  std::vector<std::vector<real8>> runs;
  // 75 words, three squares of order 5.
  for (long mdv : {100000L, 3L * n2}) {
    const int w = mk(std::vector<real8>(nd * nt));
    std::vector<real8> x(mdv);
    W0xFxD(0, 6, nd, no, nv, no * nv, n, mk(goo), mk(gvv), mk(gvo), 649, 0, w, x.data(), mdv);
    near(get(w), want);
    runs.push_back(get(w));
  }
  EXPECT_EQ(runs[0], runs[1]);
  std::vector<real8> x(100);
  // NBsUse of 6 against NOcc + NVir = 5 must end the call with ErrorEnd.
  EXPECT_THROW(W0xFxD(0, 6, nd, no, nv, no * nv, n + 1, 0, 0, 0, 649, 0, 0, x.data(), 100), ErrorEnd);
}

}  // namespace
}  // namespace mrv
