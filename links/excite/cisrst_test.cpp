// The restart modes that read the read-write file (1: its 635; 4: its 633)
// against those that read the checkpoint copies (2 and 3): the same start
// for the solver, the stored states themselves.  (A job step reaches the
// checkpoint modes only; tests/jobs/excite/excite_test.cpp has those in whole
// jobs, converging in their first iteration.)
#include "cisrst.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/input/ffread.h"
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
  Mat c;  // the orbitals (every one in the window)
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
    c = es.eigenvectors();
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
    // The guess diagonal: the orbital-energy differences of both halves.
    std::vector<double> dg(novtot);
    for (int i = 0; i < no; ++i)
      for (int a = 0; a < nv; ++a) dg[i * nv + a] = dg[nov + i * nv + a] = es.eigenvalues()(no + a) - es.eigenvalues()(i);
    xwrite(f.GuesAABB, dg.data(), novtot);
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
    Mat cc(n, 2 * n);
    cc << c, c;
    CISChk(cissig(n, 0, no, nv, no, nv, n), cc.data());
    cnow = cc;

    r.RestartVecs = 0;
    r.IUHF = 0, r.ISpin = 1;
    r.NBasis = n, r.NBsUse = n, r.MaxDav = 20;
    r.IMOA = r.IMOB = imo;
    r.C = cnow.data();
  }
  Mat cnow;  // the present orbitals, alpha then beta
  // One restart: 635 as it leaves it and the previous-vector file, the
  // counts.
  struct Out {
    std::vector<double> rec, prev;
    int4 nstates, nroots, count;
    std::string out;
  };
  Out run(int Mode, int4 NRoots = 3, bool Capture = true) {
    r.Mode = Mode;
    Out o;
    o.nstates = NRoots, o.nroots = NRoots;
    CISHead h;
    if (Capture) testing::internal::CaptureStdout();
    o.count = CISRsR(f, r, novtot, no, no, nv, nv, o.nstates, o.nroots, h);
    if (Capture) o.out = testing::internal::GetCapturedStdout();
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

// The stored singlets against the states a restart asks for: kept when
// they fit, dropped when not, fresh guesses of the kind asked for making
// up the roots sought (both kinds in equal numbers when they are sought
// together); the stored vectors kept stand first, as stored; the states
// to report stay those asked for.
TEST(CISRsR, TheStartVectorsAreThoseOfTheProblemAskedFor) {
  // Water STO-3G has 10 pairs: each kind sought gets as many fresh
  // guesses as its start vectors (the roots asked for of it, or the
  // stored ones kept when more), as a fresh run would, the missing ones
  // among the start vectors and the others as extra vectors.
  struct Case {
    int4 ispin, roots;      // asked for (roots: twice the states for both kinds)
    int4 total, kept;       // start vectors, the stored ones among them
    int4 singlets, triplets;
    int4 count;             // the second set: the start vectors and the extra ones
  };
  for (const Case& c : {Case{1, 3, 3, 3, 3, 0, 6}, Case{1, 5, 5, 3, 5, 0, 8}, Case{1, 2, 3, 3, 3, 0, 6},
                        Case{3, 3, 3, 0, 0, 3, 3}, Case{0, 6, 6, 3, 3, 3, 9}, Case{0, 2, 6, 3, 3, 3, 9}}) {
    SCOPED_TRACE("spin " + std::to_string(c.ispin) + ", " + std::to_string(c.roots) + " roots");
    TestRwf t(true);
    Stored s;
    s.r.ISpin = c.ispin;
    const Stored::Out o = s.run(2, c.roots);
    EXPECT_EQ(o.nroots, c.total);
    EXPECT_EQ(o.count, c.count);
    // The states reported stay those asked for, however many start
    // vectors there are.
    EXPECT_EQ(o.nstates, c.roots);
    int4 ns = 0, nt = 0;
    for (int4 k = 0; k < c.total; ++k) {
      const int4 kind = SSKind(s.nov, o.rec.data() + intowp(10) + k * s.novtot);
      ns += kind == 1;
      nt += kind == 3;
    }
    EXPECT_EQ(ns, c.singlets);
    EXPECT_EQ(nt, c.triplets);
    for (int4 k = 0; k < c.kept; ++k)
      for (wlen q = 0; q < s.novtot; ++q) EXPECT_NEAR(o.rec[intowp(10) + k * s.novtot + q], s.x(q, k), 1e-14) << k;
    // The second set holds the same start vectors first.
    for (wlen q = 0; q < c.total * s.novtot; ++q)
      EXPECT_EQ(o.rec[intowp(10) + c.count * s.novtot + q], o.rec[intowp(10) + q]);
    EXPECT_EQ(long(o.rec.size()), intowp(10) + (2 * s.novtot + 1) * c.count);
    EXPECT_NE(o.out.find("    3 stored states: 3 singlets, 0 triplets, 0 of neither kind; " + std::to_string(c.kept) +
                         " fit the "),
              std::string::npos)
        << o.out;
  }
  // Stored states chosen from the input that do not fit are refused, named.
  TestRwf t(true);
  Stored s;
  s.r.ISpin = 3;
  s.r.RestartVecs = -1;
  inptxt("2\n");
  EXPECT_NE(errcapt([&] { s.run(2, 3, false); })
                .find("State 1 of those chosen from the input is a singlet, which does not fit the triplets asked for"),
            std::string::npos);
}

// Orbitals turned within the occupied and within the virtual orbitals
// (as an SCF turns degenerate ones) between the run that stored the states
// and the restart: the vectors are carried onto the new orbitals, so that
// each state's transition density C_v X C_o^T is the stored one.
TEST(CISRsR, StoredVectorsAreCarriedOntoTurnedOrbitals) {
  TestRwf t(true);
  Stored s;
  const int no = s.no, nv = s.nv, n = s.n;
  Mat rot = Mat::Identity(n, n);
  for (auto [p, q, a] : {std::tuple{1, 3, 0.7}, std::tuple{2, 4, -0.4}, std::tuple{5, 6, 1.1}}) {
    rot(p, p) = rot(q, q) = std::cos(a);
    rot(p, q) = std::sin(a);
    rot(q, p) = -std::sin(a);
  }
  const Mat cn = s.c * rot;
  fileio(1, -s.imo, wlen(cn.size()), const_cast<double*>(cn.data()), 0);
  s.cnow << cn, cn;
  const Stored::Out o = s.run(2);
  EXPECT_NE(o.out.find(" The stored vectors are carried onto the present orbitals.\n"), std::string::npos) << o.out;
  for (int k = 0; k < 3; ++k)
    for (int set = 0; set < 2; ++set) {
      const Eigen::Map<const Mat> xo(s.x.col(k).data(), nv, no);
      const Eigen::Map<const Mat> xn(o.rec.data() + intowp(10) + (set * o.count + k) * s.novtot, nv, no);
      const Mat before = s.c.rightCols(nv) * xo * s.c.leftCols(no).transpose();
      const Mat after = cn.rightCols(nv) * xn * cn.leftCols(no).transpose();
      EXPECT_LT((after - before).cwiseAbs().maxCoeff(), 1e-12) << "state " << k + 1 << " set " << set;
      // Both halves alike: still a singlet.
      EXPECT_EQ(SSKind(s.nov, o.rec.data() + intowp(10) + (set * o.count + k) * s.novtot), 1);
    }
  for (std::size_t q = 0; q < 3 * std::size_t(s.novtot); ++q) EXPECT_EQ(o.prev[q], o.rec[intowp(10) + q]);
}

// A record 636 written before it held the orbitals (the signature and /B/
// alone) is read as it is: the stored vectors are taken as they stand.
TEST(CISRsR, ARecordWithoutTheOrbitalsIsReadAsItIs) {
  TestRwf t(true);
  Stored s;
  const int k = filnum(IRwCSg, UnitChk);
  const std::vector<double> head = words(k, intowp(8) + BWords);
  fileio(5, k, wlen(0), nullptr, 0);
  conddf(k, wlen(head.size()));
  fileio(1, -k, wlen(head.size()), const_cast<double*>(head.data()), 0);
  const Stored::Out o = s.run(2);
  EXPECT_EQ(o.out.find("carried"), std::string::npos) << o.out;
  for (long q = 0; q < s.x.size(); ++q) EXPECT_EQ(o.rec[intowp(10) + q], s.x.data()[q]) << q;
}

}  // namespace
}  // namespace mrv
