// The restart modes that read the read-write file (1: its 635; 4: its 633)
// against those that read the checkpoint copies (2 and 3): the same start
// for the solver, the stored states themselves.  (A job step reaches the
// checkpoint modes only; tests/jobs/excite_test.cpp has those in whole
// jobs, converging in their first iteration.)
#include "cisrst.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"
#include "util/scf/trden.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

std::vector<double> words(int File, wlen Len, wlen Pos = 0) {
  std::vector<double> v(Len);
  fileio(2, -File, Len, v.data(), Pos);
  return v;
}

// Water STO-3G, closed shell, every orbital in the window (5 occupied, 2
// virtual): three singlet states (equal halves, the squares of a state
// summing to one) stored as link 914 leaves them, 635 with the vectors
// and energies and 633 with the spin codes and the ground-to-excited
// transition densities, both copied to the checkpoint file with 636.
struct Stored {
  int n = 0, no = 5, nv = 0, imo = 0;
  wlen nov = 0, novtot = 0;
  Mat x;  // NOVTot x 3
  CISFiles f;
  RestArgs r;
  Stored() {
    int purd = 1, purf = 1;
    n = intfix::basis(intfix::H2O, "STO-3G", 1, purd, purf);
    nv = n - no;
    nov = wlen(no) * nv, novtot = 2 * nov;
    const intfix::OneE m = intfix::onee(purd, purf, n, intfix::H2O);
    std::vector<double> h(m.T.size());
    for (std::size_t k = 0; k < h.size(); ++k) h[k] = m.T[k] - m.V[k];
    const Mat s = intfix::unpack(m.S, n);
    Eigen::GeneralizedSelfAdjointEigenSolver<Mat> es(intfix::unpack(h, n), s);
    const Mat c = es.eigenvectors();
    imo = igetrw(wlen(c.size()), 0);
    fileio(1, -imo, wlen(c.size()), const_cast<double*>(c.data()), 0);
    std::vector<double> sp(m.S.begin(), m.S.end());
    xwrite(IRwS, sp.data(), wlen(sp.size()));

    std::mt19937 g(5);
    std::normal_distribution<double> u;
    const int nst = 3;
    x = Mat(novtot, nst);
    for (int k = 0; k < nst; ++k) {
      Eigen::VectorXd a(nov);
      for (wlen q = 0; q < nov; ++q) a(q) = u(g);
      a /= std::sqrt(2.0) * a.norm();
      x.col(k) << a, a;
    }
    std::array<int4, 50> bucknr{};
    f = CISFNr(0, false, bucknr);
    CISHead hd;
    CISRst(f, 1, 0, 0, novtot, no, no, nv, nv, nst, hd);
    fileio(1, -f.Vec1, wlen(x.size()), x.data(), 0);
    fileio(1, -f.Vec2, wlen(x.size()), x.data(), 0);
    const double eig[3] = {0.31, 0.37, 0.52};
    fileio(1, -f.Eig, wlen(nst), const_cast<double*>(eig), 0);

    const wlen ntt = wlen(n) * (n + 1) / 2, nb2 = wlen(n) * n, blk2 = 1 + intowp(nst) + nst * ntt;
    std::vector<double> d633(blk2 + nst * nb2, 0.0), w(nb2), wn(n);
    bnpack(1 | 2 | 4, nst, d633.data());
    for (int k = 0; k < nst; ++k) {
      std::vector<double> v(2 * nov);  // the first set and the second (CI singles: the same)
      std::copy(x.col(k).data(), x.col(k).data() + nov, v.begin());
      std::copy(x.col(k).data(), x.col(k).data() + nov, v.begin() + nov);
      fs0rho(false, 1, n, no, nv, v.data(), imo, d633.data() + blk2 + k * nb2, w.data(), wn.data());
    }
    xwrite(IRwCDn, d633.data(), wlen(d633.size()));
    CISChk(cissig(n, 0, no, nv, no, nv, n));

    r.IOp39 = 0;
    r.IUHF = 0, r.ISpin = 1;
    r.NBasis = n, r.NBsUse = n, r.MaxDav = 20;
    r.IMOA = r.IMOB = imo;
  }
  // One restart: 635 as it leaves it and the previous-vector file, the
  // counts.
  struct Out {
    std::vector<double> rec, prev;
    int4 nstates, nroots, count;
  };
  Out run(int Mode) {
    r.Mode = Mode;
    Out o;
    o.nstates = 3, o.nroots = 3;
    CISHead h;
    testing::internal::CaptureStdout();
    o.count = CISRsR(f, r, novtot, no, no, nv, nv, o.nstates, o.nroots, h);
    testing::internal::GetCapturedStdout();
    o.rec = words(IRwCIS, itqry(IRwCIS));
    o.prev = words(f.PrevAABB, wlen(h(7)) * h(2));
    return o;
  }
};

TEST(CISRsR, ReadWriteFileModesRestartAsTheCheckpointModes) {
  for (auto [rwf, chk] : {std::pair{1, 2}, std::pair{4, 3}}) {
    SCOPED_TRACE("mode " + std::to_string(rwf));
    Stored::Out a, b;
    Mat x;
    {
      TestRwf t(true);
      Stored s;
      a = s.run(rwf);
      x = s.x;
    }
    {
      TestRwf t(true);
      Stored s;
      b = s.run(chk);
    }
    EXPECT_EQ(a.nroots, 3);
    EXPECT_EQ(a.nroots, b.nroots);
    EXPECT_EQ(a.nstates, b.nstates);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.rec, b.rec);
    // The solver starts from the stored states: the first set of 635 and
    // the previous vectors are the vectors stored (rebuilt from the
    // transition densities in modes 3 and 4).
    ASSERT_GE(a.prev.size(), std::size_t(x.size()));
    for (long q = 0; q < x.size(); ++q) EXPECT_NEAR(a.prev[q], x.data()[q], 1e-12) << q;
    for (long q = 0; q < x.size(); ++q) EXPECT_NEAR(a.rec[intowp(10) + q], x.data()[q], 1e-12) << q;
  }
}

}  // namespace
}  // namespace mrv
