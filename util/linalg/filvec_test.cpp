#include "util/linalg/filvec.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <vector>

#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

class FilVec : public ::testing::Test {
 protected:
  TestRwf rwf;
  std::mt19937 gen{11};
  Mat rnd(int r, int c) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Mat m(r, c);
    for (int j = 0; j < c; ++j)
      for (int i = 0; i < r; ++i) m(i, j) = u(gen);
    return m;
  }
  // A scratch file holding the columns of M.
  int put(const Mat& M) {
    const int f = igetrw(M.size(), 0);
    fileio(1, -f, M.size(), const_cast<double*>(M.data()), 0);
    return f;
  }
  Mat get(int F, int r, int c) {
    Mat m(r, c);
    fileio(2, -F, m.size(), m.data(), 0);
    return m;
  }
};

// Orthogonalisation: of four vectors the third is a combination of the
// first two and the fourth is tiny; two survive, orthogonal to the vector
// held already and to each other, spanning what they spanned, with their
// lengths as norms (and as nrmbuc finds them).  Work arrays of the least
// size make every routine work in pieces.
TEST_F(FilVec, OrthogonalisationKeepsNewDirectionsOnly) {
  const int l = 13;
  Mat held = rnd(l, 1), src = rnd(l, 4);
  src.col(2) = 0.3 * src.col(0) - 2.0 * src.col(1) + 0.7 * held.col(0);
  src.col(3) *= 1e-9;
  const int fv = igetrw(l, 0), fs = put(src);
  fileio(1, -fv, l, held.data(), 0);
  std::vector<double> nrm(6), v(2 * l);
  nrm[0] = held.norm();
  int nnew = 0;
  ortvec(l * 1e-12, 1e-6, l, 4, 0, fs, fv, 1, nnew, nrm.data(), v.data(), v.size());
  ASSERT_EQ(nnew, 2);
  const Mat q = get(fv, l, 3);
  EXPECT_NEAR((q.transpose() * q - Mat(q.colwise().squaredNorm().asDiagonal())).cwiseAbs().maxCoeff(), 0.0, 1e-13);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(nrm[k], q.col(k).norm(), 1e-14);
  // src.col(0) lies in the span of the kept vectors.
  const Mat c = q.colPivHouseholderQr().solve(src.col(0));
  EXPECT_NEAR((q * c - src.col(0)).norm(), 0.0, 1e-12);
  std::vector<double> n2(3), w(1);
  nrmbuc(3, l, fv, n2.data(), w.data(), 1);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(n2[k], nrm[k], 1e-14);
  // With room for every vector (held in memory, panels by matrix
  // products) the same vectors and norms.
  const int fv2 = igetrw(l, 0);
  fileio(1, -fv2, l, held.data(), 0);
  std::vector<double> nrm2(6), big(64 * l);
  nrm2[0] = held.norm();
  int nnew2 = 0;
  ortvec(l * 1e-12, 1e-6, l, 4, 0, fs, fv2, 1, nnew2, nrm2.data(), big.data(), big.size());
  ASSERT_EQ(nnew2, 2);
  EXPECT_NEAR((get(fv2, l, 3) - q).cwiseAbs().maxCoeff(), 0.0, 1e-13);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(nrm2[k], nrm[k], 1e-14);
  EXPECT_NE(errcapt([&] { ortvec(0, 0, l, 1, 0, fs, fv, 3, nnew, nrm.data(), v.data(), 2 * l - 1); })
                .find("Out of memory in ortvec"),
            std::string::npos);
}

// More new vectors than a panel holds: the panels (matrix products against
// the vectors before them) keep the same vectors as the one-by-one route,
// dropping a combination within a panel, one across panels and a tiny one.
TEST_F(FilVec, OrthogonalisationInPanelsKeepsWhatOneByOneKeeps) {
  const int l = 60, m = 40;
  // The vectors held are orthogonal (not normalised), as ortvec keeps them.
  const Mat held = Mat(Eigen::HouseholderQR<Mat>(rnd(l, 3)).householderQ() * Mat::Identity(l, 3)) * 2.0;
  Mat src = rnd(l, m);
  src.col(10) = src.col(2) - 0.5 * held.col(0);
  src.col(35) = 2.0 * src.col(33) + src.col(5);
  src.col(20) *= 1e-9;
  const int fs = put(src);
  Mat kept[2];
  std::vector<double> nrm[2];
  for (int big = 0; big < 2; ++big) {
    const int fv = put(held);
    nrm[big].assign(3 + m, 0.0);
    for (int k = 0; k < 3; ++k) nrm[big][k] = held.col(k).norm();
    std::vector<double> v(big ? 75 * l + 43 * 32 : 2 * l);  // room for all, and a panel
    int nnew = 0;
    ortvec(l * 1e-12, 1e-6, l, m, 0, fs, fv, 3, nnew, nrm[big].data(), v.data(), v.size());
    ASSERT_EQ(nnew, m - 3) << (big ? "in panels" : "one by one");
    kept[big] = get(fv, l, 3 + nnew);
  }
  EXPECT_NEAR((kept[1] - kept[0]).cwiseAbs().maxCoeff(), 0.0, 1e-12);
  for (int k = 0; k < 3 + m - 3; ++k) EXPECT_NEAR(nrm[1][k], nrm[0][k], 1e-12);
  const Mat& q = kept[1];
  const Mat g = q.transpose() * q;
  EXPECT_NEAR((g - Mat(g.diagonal().asDiagonal())).cwiseAbs().maxCoeff(), 0.0, 1e-12);
}

// Dot products, combinations, the transpose, the rescaling and the removal
// of a vector, each against the same operation on the matrices in memory,
// with work arrays that force pieces of a few rows.
TEST_F(FilVec, FileMatrixOperations) {
  const int l = 17, na = 3, nb = 4;
  const Mat a = rnd(l, na), b = rnd(l, nb), y = rnd(nb, na);
  const int fa = put(a), fb = put(b), fy = put(y), fo = igetrw(0, 0);
  std::vector<double> v(na * nb + 2 * (na + 1));
  matca1(l, na, nb, fa, fb, fo, v.data(), v.size());
  EXPECT_NEAR((get(fo, nb, na) - b.transpose() * a).cwiseAbs().maxCoeff(), 0.0, 1e-13);
  v.assign(nb * na + 3 * (na + 1), 0.0);
  matca2(nb, na, l, fy, fb, fo, v.data(), v.size());
  EXPECT_NEAR((get(fo, l, na) - b * y).cwiseAbs().maxCoeff(), 0.0, 1e-13);
  v.assign(nb * na + l * (na + nb), 0.0);  // the whole vectors at once
  matca2(nb, na, l, fy, fb, fo, v.data(), v.size());
  EXPECT_NEAR((get(fo, l, na) - b * y).cwiseAbs().maxCoeff(), 0.0, 1e-13);
  // A block of dot products of vectors 1..2 of b with 1..2 of a, into a
  // corner of a larger array (leading dimension 5): in pieces of 4
  // elements and whole.
  for (const std::size_t lv : {std::size_t(4 * 4), std::size_t(l * 4)}) {
    std::vector<double> c(5 * 3, -7.0), vw(lv);
    matdot(l, 2, 1, fb, 2, 1, fa, c.data() + 5 + 1, 5, vw.data(), wlen(vw.size()));
    const Mat want = b.middleCols(1, 2).transpose() * a.middleCols(1, 2);
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 5; ++j) {
        const bool in = j >= 1 && j < 3 && k >= 1;
        if (in)
          EXPECT_NEAR(c[k * 5 + j], want(j - 1, k - 1), 1e-13) << j << " " << k;
        else
          EXPECT_EQ(c[k * 5 + j], -7.0) << j << " " << k;
      }
  }
  std::vector<double> w(2 * l * na);
  transp(na, l, fa, fo, w.data(), w.size());
  EXPECT_EQ(get(fo, na, l), a.transpose());
  const std::vector<double> nrm = {2.0, 0.5, 4.0, 8.0};
  const Mat sq = rnd(nb, nb);
  const int fsq = put(sq), fby = put(y);
  rescal(1, nb, nb, nrm.data(), fsq, w.data(), w.size());
  rescal(3, nb, na, nrm.data(), fby, w.data(), w.size());
  const Eigen::Map<const Eigen::VectorXd> nv(nrm.data(), nb);
  EXPECT_NEAR((get(fsq, nb, nb) - nv.cwiseInverse().asDiagonal() * sq * nv.cwiseInverse().asDiagonal())
                  .cwiseAbs()
                  .maxCoeff(),
              0.0, 1e-14);
  EXPECT_NEAR((get(fby, nb, na) - nv.cwiseInverse().asDiagonal() * y).cwiseAbs().maxCoeff(), 0.0, 1e-14);
  delvec(l, nb, 2, fb, w.data(), 5);
  const Mat d = get(fb, l, nb);
  EXPECT_EQ(d.col(0), b.col(0));
  EXPECT_EQ(d.col(1), b.col(2));
  EXPECT_EQ(d.col(2), b.col(3));
  // A file made to take a write beyond its end.
  fixfil(fo, 100, 20, nullptr, 0);
  EXPECT_EQ(itqry(fo), 120);
}

// Inversion with both refinements; a singular matrix is refused with its
// determinant near zero.
TEST_F(FilVec, InversionAndItsRefinement) {
  const int n = 6;
  const Mat a = rnd(n, n) + 3.0 * Mat::Identity(n, n);
  const int fa = put(a);
  for (int mode : {1, -1, 0}) {
    SCOPED_TRACE(mode);
    Mat x = a;
    std::vector<double> w(2 * n * n);
    double det = 0.0;
    ASSERT_TRUE(inv2(0, mode, n, x.data(), w.data(), w.size(), fa, det));
    EXPECT_NEAR((a * x - Mat::Identity(n, n)).cwiseAbs().maxCoeff(), 0.0, 1e-14);
    EXPECT_NEAR(det / a.determinant(), 1.0, 1e-12);
  }
  Mat s = a;
  s.col(3) = 2.0 * s.col(1) - s.col(0);
  double det = 1.0;
  std::vector<double> w(2 * n * n);
  EXPECT_FALSE(inv2(0, 1, n, s.data(), w.data(), w.size(), 0, det));
  EXPECT_NEAR(det, 0.0, 1e-10);
}

// The vector to drop from a singular reduced matrix is the one the null
// vector lies on; its row, column and norm leave.
TEST_F(FilVec, DropFromASingularMatrix) {
  Mat a(3, 3);
  a << 0.0, 0.0, 0.0, 0.0, 0.5, 0.1, 0.0, 0.2, 2.0;
  std::vector<double> nrm = {1.0, 2.0, 3.0};
  int drop = 0;
  reddim(3, drop, nrm.data(), a.data());
  EXPECT_EQ(drop, 1);
  EXPECT_EQ(nrm[0], 2.0);
  EXPECT_EQ(nrm[1], 3.0);
  const Eigen::Map<Mat> r(a.data(), 2, 2);
  EXPECT_EQ(r(0, 0), 0.5);
  EXPECT_EQ(r(1, 0), 0.2);
  EXPECT_EQ(r(0, 1), 0.1);
  EXPECT_EQ(r(1, 1), 2.0);
}

// DIIS on y = B + R y reaches the solution of (1 - R) y = B, also where
// the plain iteration diverges (R with eigenvalues beyond 1), for two
// right-hand sides at once, within about N steps.
TEST_F(FilVec, DiisSolvesTheReducedProblem) {
  const int n = 9, nr = 2;
  const Mat r = 0.9 * rnd(n, n), b = rnd(n, nr);
  ASSERT_GT(Eigen::EigenSolver<Mat>(r).eigenvalues().cwiseAbs().maxCoeff(), 1.0);
  const int frt = put(r.transpose()), fb = put(b), fx = igetrw(n * nr, 0);
  int idiis = 0;
  diis(0, frt, fb, fx, n, nr, 1e-12, 1e-12, idiis, nullptr, 0);
  const Mat ref = (Mat::Identity(n, n) - r).lu().solve(b);
  EXPECT_NEAR((get(fx, n, nr) - ref).cwiseAbs().maxCoeff(), 0.0, 1e-11);
  EXPECT_LE(idiis, n + 3);
}

}  // namespace
}  // namespace mrv
