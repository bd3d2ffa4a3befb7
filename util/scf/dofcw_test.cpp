// The frozen-orbital completion of the CIS gradient record: against its
// formula written out as loops on a synthetic record, and against the
// frozen-active blocks of the relaxed density of a frozen-core state.
#include "util/scf/dofcw.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cisblk.h"
#include "util/scf/cisrlx.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

std::vector<double> rdrec(int IRw, wlen Len) {
  std::vector<double> v(Len);
  fileio(2, -IRw, Len, v.data(), 0);
  return v;
}

void wrrec(int IRw, const std::vector<double>& V) {
  conddf(IRw, wlen(V.size()));
  fileio(1, -IRw, wlen(V.size()), const_cast<double*>(V.data()), 0);
}

// A record of random pieces and ascending orbital energies of both spins
// (NBsUse = 9: 4 and 3 occupied orbitals).
struct Synth {
  int uhf, nfc, nfv, nae = 4, nbe, nbs = 9;
  std::vector<double> r631, e;
  std::array<wlen, 12> off{};
  wlen len = 0;
  Synth(int Uhf, int Nfc, int Nfv) : uhf(Uhf), nfc(Nfc), nfv(Nfv), nbe(Uhf ? 3 : 4) {
    indlag(uhf, nae, nbe, nbs, 1, off, len);
    std::mt19937 g(7 + 3 * nfc + nfv + 11 * uhf);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    r631.resize(len);
    for (double& x : r631) x = u(g);
    for (int s = 0; s < 2; ++s) {
      double v = -20.0;
      for (int p = 0; p < nbs; ++p) e.push_back(v += 0.3 + std::abs(u(g)));
    }
    wrrec(IRwCGr, r631);
    wrrec(IRwEig, e);
  }
  void run(long Mdv = 1000) {
    std::vector<double> x(Mdv);
    dofcw(6, 0, uhf, nfc, nfv, nae, nbe, nbs - nae, nbs - nbe, IRwCGr, IRwEig, x.data(), Mdv);
  }
};

// Every element of the record after the call against the formula, element
// by element: the frozen rows and columns of F1ij and F1ab from S1ij, S1ab
// and the energies, the frozen-frozen elements zero, everything else as it
// was; a second call changes nothing.
TEST(DoFcw, FrozenRowsAndColumnsFromS1AndEnergies) {
  struct Case {
    const char* name;
    int uhf, nfc, nfv;
  };
  for (const Case c : {Case{"closed shell, one core orbital", 0, 1, 0}, Case{"closed shell, two virtual", 0, 0, 2},
                       Case{"open shell, two core, one virtual", 1, 2, 1}, Case{"nothing frozen", 1, 0, 0}}) {
    SCOPED_TRACE(c.name);
    TestRwf rwf;
    Synth s(c.uhf, c.nfc, c.nfv);
    s.run();
    std::vector<double> want = s.r631;
    for (int sp = 0; sp <= c.uhf; ++sp) {
      const int no = sp == 0 ? s.nae : s.nbe, nv = s.nbs - no;
      const double* e = s.e.data() + sp * s.nbs;
      const wlen fij = s.off[6 * sp + 2], fab = s.off[6 * sp + 3], sij = s.off[6 * sp + 4], sab = s.off[6 * sp + 5];
      for (int k = 0; k < c.nfc; ++k)
        for (int j = 0; j < no; ++j) {
          const double v = j < c.nfc ? 0.0 : s.r631[sij + j + no * k] / (e[k] - e[j]);
          want[fij + k + no * j] = want[fij + j + no * k] = v;
        }
      for (int k = nv - c.nfv; k < nv; ++k)
        for (int b = 0; b < nv; ++b) {
          const double v = b >= nv - c.nfv ? 0.0 : -s.r631[sab + b + nv * k] / (e[no + k] - e[no + b]);
          want[fab + k + nv * b] = want[fab + b + nv * k] = v;
        }
    }
    const std::vector<double> got = rdrec(IRwCGr, s.len);
    for (wlen w = 0; w < s.len; ++w) EXPECT_NEAR(got[w], want[w], 1e-13) << w;
    s.run();
    EXPECT_EQ(rdrec(IRwCGr, s.len), got);
  }
}

// A frozen orbital as low as an active one, and a work area too small for
// one spin's part, end the call with a message; with nothing frozen the
// records are not even looked at.
TEST(DoFcw, Refusals) {
  {
    TestRwf rwf;
    Synth s(0, 1, 0);
    s.e[1] = s.e[0];
    wrrec(IRwEig, s.e);
    const std::string out = errcapt([&] { s.run(); });
    EXPECT_NE(out.find("dofcw: the frozen core orbital 1 and the active orbital 2 have the same energy"),
              std::string::npos)
        << out;
  }
  {
    TestRwf rwf;
    Synth s(1, 1, 0);
    const std::string out = errcapt([&] { s.run(20); });
    EXPECT_NE(out.find(" Out of memory in dofcw:"), std::string::npos) << out;
  }
  {
    TestRwf rwf;
    std::vector<double> x(1);
    dofcw(6, 0, 1, 0, 0, 4, 3, 5, 6, IRwCGr, IRwEig, x.data(), 1);
    EXPECT_LT(itqry(IRwCGr), 1);
  }
}

// The lowest state over a window without the lowest occupied orbital
// (and the highest virtual ones): the pieces of its vector T (the halves'
// squares summing to one) and of F = U^T G^T U, G the AO product of the
// state as link 914 keeps it (J(Da + Db) - K(Ds), D = Co T Cv^T of each
// spin), completed by dofcw, against the relaxed density of the same state
// (cisrlx): in the orbital basis, U^T S (PR - PU) S U holds in the frozen
// rows and columns the frozen-active blocks, -F1ij on the occupied side
// (F1ij is the positive sum of T T) and F1ab on the virtual side.
TEST(DoFcw, FrozenRowsAreThoseOfTheRelaxedDensity) {
  struct Case {
    const char* name;
    const intfix::Mol3& mol;
    int uhf, nfc, nfv;
  };
  for (const Case c : {Case{"water singlet, frozen core", scffix::CisWat, 0, 1, 0},
                       Case{"NH2 doublet, frozen core and virtuals", scffix::CisNH2, 1, 1, 2}}) {
    SCOPED_TRACE(c.name);
    TestRwf rwf;
    const scffix::Scf w = scffix::scf631(c.mol);
    const int n = w.N, nfc = c.nfc, nfv = c.nfv;
    const int no[2] = {w.NA, w.NB}, nv[2] = {n - w.NA, n - w.NB};
    const int nocc[2] = {no[0] - nfc, no[1] - nfc}, nvir[2] = {nv[0] - nfv, nv[1] - nfv};
    const Eigen::VectorXd x = scffix::lowcis(w, c.uhf, nfc, nfv).second;
    const long nova = long(nocc[0]) * nvir[0];
    CisRlxIn in;
    in.ISpin = c.uhf;
    in.NBasis = n;
    in.NOA = no[0], in.NOB = no[1], in.NVA = nv[0], in.NVB = nv[1];
    in.NFC = nfc, in.NFV = nfv;
    in.CA = w.CA.data(), in.CB = w.CB.data(), in.EA = w.EA.data(), in.EB = w.EB.data();
    in.XA = x.data(), in.XB = x.data() + (c.uhf ? nova : 0);
    in.Conv = 1.0e-10;
    in.Jk.IPurD = w.PurD, in.Jk.IPurF = w.PurF, in.Jk.Thr = 1.0e-16;
    const CisRlx r = cisrlx(in);
    const intfix::OneE m = intfix::onee(w.PurD, w.PurF, n, c.mol);
    const Mat s = intfix::unpack(m.S, n);

    // The halves of the vector, their AO products and the pieces.
    const Mat* cs[2] = {&w.CA, &w.CB};
    Mat t[2], d[2];
    for (int sp = 0; sp < 2; ++sp) {
      const double* xs = x.data() + (c.uhf && sp == 1 ? nova : 0);
      t[sp] = Eigen::Map<const Mat>(xs, nvir[sp], nocc[sp]) / (c.uhf ? x.norm() : std::sqrt(2.0) * x.norm());
      const Mat cw = cs[sp]->middleCols(nfc, nocc[sp] + nvir[sp]);
      d[sp] = Mat(n, n);
      CISXAO(n, nocc[sp], nvir[sp], cw.data(), t[sp].data(), d[sp].data());
    }
    Mat dd(n, 3 * n), jj(n, 3 * n), kk(n, 3 * n);
    dd << d[0] + d[1], d[0], d[1];
    scffix::jkmats(w.PurD, w.PurF, 3, dd.data(), JkNon, jj.data(), kk.data());
    std::array<wlen, 12> off{};
    wlen len = 0;
    indlag(c.uhf, no[0], no[1], n, 1, off, len);
    std::vector<double> rec(len, 0.0), e(2 * n);
    for (int sp = 0; sp <= c.uhf; ++sp) {
      const Mat g = jj.leftCols(n) - kk.middleCols((1 + sp) * n, n);
      const Mat f = cs[sp]->transpose() * g.transpose() * *cs[sp];
      TFBlkC(nocc[sp], nvir[sp], no[sp], t[sp].data(), rec.data() + off[6 * sp + 2]);
      TFBlkD(nocc[sp], nvir[sp], nv[sp], t[sp].data(), rec.data() + off[6 * sp + 3]);
      TFBlkE(nocc[sp], nvir[sp], no[sp], n, t[sp].data(), f.data(), rec.data() + off[6 * sp + 4]);
      TFBlkF(nocc[sp], nvir[sp], no[sp], nv[sp], n, t[sp].data(), f.data(), rec.data() + off[6 * sp + 5]);
    }
    std::copy(w.EA.data(), w.EA.data() + n, e.begin());
    std::copy(w.EB.data(), w.EB.data() + n, e.begin() + n);
    wrrec(IRwCGr, rec);
    wrrec(IRwEig, e);
    std::vector<double> work(2 * len);
    dofcw(6, 0, c.uhf, nfc, nfv, no[0], no[1], nv[0], nv[1], IRwCGr, IRwEig, work.data(), long(work.size()));
    const std::vector<double> got = rdrec(IRwCGr, len);
    for (int sp = 0; sp <= c.uhf; ++sp) {
      SCOPED_TRACE(sp == 0 ? "alpha" : "beta");
      const std::vector<double>& pr = sp == 0 ? r.PRA : r.PRB;
      const std::vector<double>& pu = sp == 0 ? r.PUA : r.PUB;
      const Mat pf = cs[sp]->transpose() * s *
                     (Eigen::Map<const Mat>(pr.data(), n, n) - Eigen::Map<const Mat>(pu.data(), n, n)) * s * *cs[sp];
      const Eigen::Map<const Mat> f1ij(got.data() + off[6 * sp + 2], no[sp], no[sp]);
      const Eigen::Map<const Mat> f1ab(got.data() + off[6 * sp + 3], nv[sp], nv[sp]);
      double big = 0.0;
      for (int k = 0; k < nfc; ++k)
        for (int j = nfc; j < no[sp]; ++j) {
          EXPECT_NEAR(-f1ij(k, j), pf(k, j), 1e-10) << k << " " << j;
          EXPECT_NEAR(-f1ij(j, k), pf(j, k), 1e-10) << k << " " << j;
          big = std::max(big, std::abs(pf(k, j)));
        }
      for (int k = nv[sp] - nfv; k < nv[sp]; ++k)
        for (int b = 0; b < nvir[sp]; ++b) {
          EXPECT_NEAR(f1ab(k, b), pf(no[sp] + k, no[sp] + b), 1e-10) << k << " " << b;
          EXPECT_NEAR(f1ab(b, k), pf(no[sp] + b, no[sp] + k), 1e-10) << k << " " << b;
          big = std::max(big, std::abs(pf(no[sp] + k, no[sp] + b)));
        }
      EXPECT_GT(big, 1e-7);
    }
  }
}

}  // namespace
}  // namespace mrv
