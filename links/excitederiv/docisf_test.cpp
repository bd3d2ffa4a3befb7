// The forces of a CIS state from link 1014's records against central
// differences of the state's energy: the records as the links leave them
// (the SCF and the state's densities, the relaxed density of 603, the
// state's vector), the derivative matrices (588, 589, 590, 668) by
// differences of the integrals at fixed densities.
#include "docisf.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "morvane/recnums.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cisrlx.h"
#include "util/scf/densto.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using intfix::Mol3;

using scffix::moved;

Mat sq(const std::vector<double>& V, int N) { return Eigen::Map<const Mat>(V.data(), N, N); }

std::vector<double> packed(const Mat& M) {
  std::vector<double> p(M.rows() * (M.rows() + 1) / 2);
  intfix::pack(M, p.data());
  return p;
}

// At M with fixed densities: S, H, the Fock matrices of the SCF densities
// and, per spin, J[Dt] - K[Ds^T] of the transition densities.
struct At {
  Mat S, H, FA, FB, GA, GB;
};
At at(const Mol3& M, const Mat& Pa, const Mat& Pb, const Mat& Da, const Mat& Db) {
  int pd = 1, pf = 1;
  const int n = intfix::basis(M, "6-31G*", 1, pd, pf);
  const intfix::OneE m = intfix::onee(pd, pf, n, M);
  At r;
  r.S = intfix::unpack(m.S, n);
  r.H = intfix::unpack(m.T, n) - intfix::unpack(m.V, n);
  const auto [fa, fb] = scffix::fockab(pd, pf, r.H, Pa, Pb);
  r.FA = fa, r.FB = fb;
  Mat d(n, 3 * n);
  d.leftCols(n) = Da + Db;
  d.middleCols(n, n) = Da.transpose();
  d.rightCols(n) = Db.transpose();
  Mat j(n, 3 * n), k(n, 3 * n);
  scffix::jkmats(pd, pf, 3, d.data(), JkNon, j.data(), k.data());
  r.GA = j.leftCols(n) - k.middleCols(n, n);
  r.GB = j.leftCols(n) - k.rightCols(n);
  return r;
}

struct Case {
  const char* name;
  Mol3 mol;
  int ispin;  // 0 closed-shell singlet, -1 triplet, 1 unrestricted
};

TEST(DoCISF, ForcesAgainstEnergyDifferences) {
  TestRwf rwf;
  for (const Case& c : {Case{"water singlet", scffix::CisWat, 0}, Case{"water triplet", scffix::CisWat, -1},
                        Case{"NH2 doublet", scffix::CisNH2, 1}}) {
    SCOPED_TRACE(c.name);
    const scffix::Scf w = scffix::scf631(c.mol);
    const int n = w.N, na = w.NA, nb = w.NB, nva = n - na, nvb = n - nb;
    const long ntt = long(n) * (n + 1) / 2, nb2 = long(n) * n;
    const bool open = c.ispin == 1;
    const Eigen::VectorXd x = scffix::lowcis(w, c.ispin).second;
    CisRlxIn in;
    in.ISpin = c.ispin;
    in.NBasis = n;
    in.NOA = na, in.NVA = nva, in.NOB = nb, in.NVB = nvb;
    in.CA = w.CA.data(), in.EA = w.EA.data(), in.CB = w.CB.data(), in.EB = w.EB.data();
    in.XA = x.data();
    in.XB = x.data() + long(na) * nva;
    in.Conv = 1.0e-10;
    in.Jk.IPurD = w.PurD, in.Jk.IPurF = w.PurF, in.Jk.Thr = 1.0e-16;
    const CisRlx r = cisrlx(in);
    ASSERT_TRUE(r.Res.Conv);
    const Mat pa = w.CA.leftCols(na) * w.CA.leftCols(na).transpose();
    const Mat pb = w.CB.leftCols(nb) * w.CB.leftCols(nb).transpose();
    const Mat da = sq(r.DA, n), db = sq(r.DB, n);
    // The derivative matrices, differences at h and 2h combined.
    const double h = 1.0e-4;
    std::vector<double> sx, hx, fx(2 * 9 * ntt), g(2 * 9 * nb2);
    for (int k = 0; k < 9; ++k) {
      At v[4];
      const double st[4] = {h, -h, 2 * h, -2 * h};
      for (int i = 0; i < 4; ++i) v[i] = at(moved(c.mol, k / 3, k % 3, st[i]), pa, pb, da, db);
      const auto der = [&](Mat At::*M) { return Mat((8.0 * (v[0].*M - v[1].*M) - (v[2].*M - v[3].*M)) / (12 * h)); };
      for (double e : packed(der(&At::S))) sx.push_back(e);
      for (double e : packed(der(&At::H))) hx.push_back(e);
      intfix::pack(der(&At::FA), fx.data() + k * ntt);
      intfix::pack(der(&At::FB), fx.data() + (9 + k) * ntt);
      Eigen::Map<Mat>(g.data() + k * nb2, n, n) = der(&At::GA);
      Eigen::Map<Mat>(g.data() + (9 + k) * nb2, n, n) = der(&At::GB);
    }
    int pd = 1, pf = 1;
    intfix::basis(c.mol, "6-31G*", 1, pd, pf);
    xwrite(IRwSx, sx.data(), 9 * ntt);
    xwrite(IRwHx, hx.data(), 9 * ntt);
    xwrite(IRwFx, fx.data(), (open ? 18 : 9) * ntt);
    xwrite(IRwGTx, g.data(), (open ? 18 : 9) * nb2);
    // The SCF's records, the state's W (571) and relaxed density (code 6).
    const auto wr = [](int R, const std::vector<double>& V) { xwrite(R, V.data(), wlen(V.size())); };
    wr(IRwW, packed(sq(r.WA, n) + sq(r.WB, n)));
    std::vector<double> p6;
    if (open) {
      wr(IRwPA, packed(pa));
      wr(IRwPB, packed(pb));
      p6 = packed(pa + sq(r.PRA, n));
      for (double e : packed(pb + sq(r.PRB, n))) p6.push_back(e);
    } else {
      wr(IRwPA, packed(pa + pb));
      p6 = packed(pa + pb + sq(r.PRA, n) + sq(r.PRB, n));
    }
    densto(6, IRwGDn, 6, 0, wlen(p6.size()), p6.data(), nullptr, 0);
    xwrite(IRwCA, w.CA.data(), nb2);
    xwrite(IRwCB, w.CB.data(), nb2);
    // The vector as link 914 stores it: the squares of both parts sum to
    // one (a closed shell's two halves equal, or opposite for a triplet).
    Eigen::VectorXd va = x.head(long(na) * nva), vb = open ? Eigen::VectorXd(x.tail(long(nb) * nvb)) : va;
    if (!open) va /= std::sqrt(2.0), vb = (c.ispin == -1 ? -1.0 : 1.0) * va;
    xwrite(IRwCISA, va.data(), va.size());
    xwrite(IRwCISB, vb.data(), vb.size());
    DoCISF(0, open ? 1 : 0, n, na, nb, nva, nvb, IRwCISA, IRwCISB);
    std::vector<double> f(9);
    fileio(2, -IRwFrc, 9, f.data(), 0);
    const auto ecis = [&](const Mol3& M) {
      const scffix::Scf s = scffix::scf631(M);
      return s.E + scffix::lowcis(s, c.ispin).first;
    };
    for (auto [a, k] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{1, 2}, std::pair{1, 0}}) {
      const double fd = (ecis(moved(c.mol, a, k, 1e-3)) - ecis(moved(c.mol, a, k, -1e-3))) / 2e-3;
      EXPECT_NEAR(f[3 * a + k], fd, 1e-6) << a << " " << k;
    }
    double sum[3] = {0, 0, 0};
    for (int e = 0; e < 9; ++e) sum[e % 3] += f[e];
    for (double s : sum) EXPECT_NEAR(s, 0.0, 1e-7);
    intfix::basis(c.mol, "6-31G*", 1, pd, pf);
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// Ty.Gx(T) against its formula written out as loops, on synthetic files:
// M(n, d) = sum over mu, nu of U_d(mu, nu) 668_n(nu, mu) / s, U_d = Cv
// (-Tx_d) Co^T + s (Cx_v T Co^T + Cv T Cx_o^T) (s the scale of the vector
// behind Tx, 1 and sqrt(2)); the alpha part written, the beta part
// (its 668 set behind the alpha one, its degrees' coefficients behind the
// alpha degrees') added; with and without field degrees, and with a work
// area that takes the products in pieces.
TEST(TyGxT, ProductsAgainstLoops) {
  TestRwf rwf;
  struct TCase {
    int nfld;
    long work;
    double ts;
  };
  for (const TCase& tc : {TCase{3, 100000, std::sqrt(2.0)}, TCase{0, 100000, 1.0}, TCase{3, 80, std::sqrt(2.0)}}) {
    SCOPED_TRACE(testing::Message() << "NFld " << tc.nfld << " work " << tc.work << " scale " << tc.ts);
    const int nb = 6, no = 2, nv = 4, norb = no + nv, nnuc = 6, nd = tc.nfld + nnuc;
    const long nb2 = nb * nb, ov = no * nv, lc = long(nb) * norb;
    const auto fill = [](long N, double A) {
      std::vector<double> v(N);
      for (long k = 0; k < N; ++k) v[k] = std::sin(A * (k + 1) + 0.3 * A);
      return v;
    };
    std::vector<double> c[2] = {fill(lc, 0.7), fill(lc, 1.1)}, t[2] = {fill(ov, 0.9), fill(ov, 1.7)},
                              tx[2] = {fill(ov * nd, 1.3), fill(ov * nd, 0.5)}, g = fill(2 * nnuc * nb2, 0.37),
                              cx = fill(2 * nd * lc, 0.23);
    const int fc[2] = {igetrw(lc, 0), igetrw(lc, 0)}, ft[2] = {igetrw(ov, 0), igetrw(ov, 0)},
              ftx[2] = {igetrw(ov * nd, 0), igetrw(ov * nd, 0)}, fg = igetrw(2 * nnuc * nb2, 0),
              fcx = igetrw(2 * nd * lc, 0), out = igetrw(long(nnuc) * nd, 0);
    for (int s = 0; s < 2; ++s) {
      fileio(1, -fc[s], lc, c[s].data(), 0);
      fileio(1, -ft[s], ov, t[s].data(), 0);
      fileio(1, -ftx[s], ov * nd, tx[s].data(), 0);
    }
    fileio(1, -fg, 2 * nnuc * nb2, g.data(), 0);
    fileio(1, -fcx, 2 * nd * lc, cx.data(), 0);
    std::vector<double> x(tc.work);
    for (int s = 0; s < 2; ++s)
      TyGxT(1, nd, tc.nfld, no, nv, nb, fg, ftx[s], fc[s], out, ft[s], fcx, s, s == 0 ? 0 : nb2, tc.ts, x.data(),
            tc.work);
    std::vector<double> m(long(nnuc) * nd);
    fileio(2, -out, long(m.size()), m.data(), 0);
    for (int d = 0; d < nd; ++d)
      for (int n = 0; n < nnuc; ++n) {
        double want = 0.0;
        for (int s = 0; s < 2; ++s) {
          const double* C = c[s].data();
          const double* Cx = cx.data() + (long(s) * nd + d) * lc;
          const double* G = g.data() + (long(s) * nnuc + n) * nb2;
          for (int mu = 0; mu < nb; ++mu)
            for (int nu = 0; nu < nb; ++nu) {
              double u = 0.0;
              for (int i = 0; i < no; ++i)
                for (int a = 0; a < nv; ++a) {
                  const double ta = t[s][a + nv * i], txa = tx[s][d * ov + a + nv * i];
                  u += -C[mu + nb * (no + a)] * txa * C[nu + nb * i] +
                       tc.ts * (Cx[mu + nb * (no + a)] * ta * C[nu + nb * i] + C[mu + nb * (no + a)] * ta * Cx[nu + nb * i]);
                }
              want += u * G[nu + nb * mu] / tc.ts;
            }
        }
        EXPECT_NEAR(m[n + nnuc * d], want, 1e-12) << n << " " << d;
      }
    for (int f : {fc[0], fc[1], ft[0], ft[1], ftx[0], ftx[1], fg, fcx, out}) freerw(f);
  }
}

}  // namespace
}  // namespace mrv
