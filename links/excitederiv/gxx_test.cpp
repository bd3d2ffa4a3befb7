// The G(x) steps of link 1014 on water 6-31G* (orbitals of the core
// Hamiltonian, random densities and orbital responses): Gxx against the
// Coulomb and exchange sums over the whole integral array, written out as
// loops, with the integrals recomputed, in memory and from the integral
// file (the same files); GxAdd, GxPAO and GxSplt against their formulas,
// GxSplt with room for one degree and for all.
#include "gxx.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <string>
#include <vector>

#include "exdfix.h"
#include "morvane/recnums.h"
#include "testing/intfix.h"
#include "testing/jkcase.h"
#include "testing/raffix.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/intfile/intfile.h"
#include "util/ints/eriuni.h"
#include "util/ints/interi.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using namespace exdfix;


// A water case shared by the Gxx test: the full four-index integral array and two orbital sets.
struct Water {
  int n = 0, pd = 0, pf = 0;
  std::vector<double> eri;
  Mat ca, cb;
  Water() {
    n = jkcase::water(pd, pf);
    eri.resize(long(n) * n * n * n);
    interi(pd, pf, eri.data());
    ca = intfix::coreorb(pd, pf, n, intfix::H2O).C;
    // The beta orbitals: the alpha ones turned in one occupied-virtual plane.
    cb = ca;
    // The rotation angle is 0.3 rad; mixing two columns by a rotation keeps cb orthonormal while
    // it differs from ca.
    const double c = std::cos(0.3), s = std::sin(0.3);
    cb.col(2) = c * ca.col(2) + s * ca.col(7);
    cb.col(7) = -s * ca.col(2) + c * ca.col(7);
  }
};

TEST(Gxx, TwoElectronResponseOfTheDensityOnEveryRoute) {
  const Water w;
  const int n = w.n, nd = 4;
  const long nttu = long(n) * (n + 1) / 2, n2 = long(n) * n;
  std::vector<double> r1, r2;
  intfix::rafforms(-2, w.pd, w.pf, n, getnb6(), r1, r2);
  for (int iu : {0, 1}) {
    SCOPED_TRACE(iu == 0 ? "closed shell" : "unrestricted");
    // Each shell kind gets a fresh read-write file, so no record carries over between the two
    // passes.
    TestRwf rwf;
    const int ns = iu + 1;
    xwrite(IRwCA, w.ca.data(), n2);
    // Beta orbitals are written even for a closed shell; Gxx then reads only IRwCA.
    xwrite(IRwCB, w.cb.data(), n2);
    IBFRec ibf{};
    {
      // The integrals are written to a file for the stored route; the scope closes the writer
      // before Gxx runs.
      IntWri iw(ibf, I2Reg, n, {3001}, 4096, 1 << 20);
      eriuni(w.pd, w.pf, 1.0e-16, [&iw](int i, int j, int k, int l, double v) { iw.add(i, j, k, l, v); });
      iw.close();
    }
    // Distinct seeds keep U, Dx and the two densities from coinciding.
    std::vector<double> u = rnd(ns * nd * n2, 11), dx = rnd(ns * nd * nttu, 12);
    xwrite(IRwUx, u.data(), long(u.size()));
    const int dxf = mk(dx);
    // Each P is symmetric because it is unpacked from a random triangle.
    const Mat pa = unpk(rnd(nttu, 13).data(), n), pb = unpk(rnd(nttu, 14).data(), n);
    const std::vector<double> ta = pk(pa), tb = pk(pb);
    // The reference: the densities and their G as loops over the integrals.
    std::vector<double> ref(ns * nd * nttu);
    std::vector<Mat> dao(ns * nd);
    for (int s = 0; s < ns; ++s)
      for (int x = 0; x < nd; ++x) {
        const Mat um = Eigen::Map<const Mat>(u.data() + (s * nd + x) * n2, n, n);
        const Mat p = s == 0 ? pa : pb;
        const Mat& c = s == 0 ? w.ca : w.cb;
        // Written out as the symmetric part: (P U^T)^T = U P^T, since P is symmetric.
        const Mat dm = 0.5 * (p * um.transpose() + um * p.transpose()) + unpk(dx.data() + (s * nd + x) * nttu, n);
        dao[s * nd + x] = c * dm * c.transpose();
      }
    for (int s = 0; s < ns; ++s)
      for (int x = 0; x < nd; ++x) {
        const Mat& c = s == 0 ? w.ca : w.cb;
        // a uses the alpha density of degree x, and b uses the beta one; for a closed shell both
        // are the alpha density.
        const intfix::JKRef a = intfix::jkref(w.eri, dao[x]);
        const intfix::JKRef b = intfix::jkref(w.eri, dao[(ns - 1) * nd + x]);
        const Mat ks = s == 0 ? a.K : b.K;
        // For a closed shell, 2J - K equals J[Da + Db] - K[Da] with Db = Da.
        const Mat g = iu == 0 ? Mat(2.0 * a.J - a.K) : Mat(a.J + b.J - ks);
        const std::vector<double> t = pk(c.transpose() * g * c);
        std::copy(t.begin(), t.end(), ref.begin() + (s * nd + x) * nttu);
      }
    struct Route {
      const char* name;
      JkWay way;
    };
    // All three integral routes take the same inputs and must match the same reference.
    for (const Route& r : {Route{"direct", JkWay::Direct}, Route{"in memory", JkWay::InMem},
                           Route{"stored", JkWay::Stored}}) {
      SCOPED_TRACE(r.name);
      GxxArgs g;
      g.IUnres = iu, g.NDOF = nd, g.NBasis = n, g.NBsUse = n;
      g.Jk.IPurD = w.pd, g.Jk.IPurF = w.pf, g.Jk.Thr = 1.0e-16, g.Jk.NProc = 1;
      g.Jk.Way = r.way;
      g.Jk.R1 = r1.data(), g.Jk.R2 = r2.data(), g.Jk.IForm = -2, g.Jk.Ibf = &ibf;
      // A record of ns*nd*nttu words, the whole GxP layout for this shell kind.
      const int gxp = igetrw(ns * nd * nttu, 0);
      Gxx(g, ta.data(), tb.data(), gxp, dxf);
      near(get(gxp), ref, 1e-11);
      freerw(gxp);
    }
  }
}

TEST(Gxx, OrbitalRotationDerivativeIntegralAndSplitSteps) {
  TestRwf rwf;
  // Three field degrees and two nuclear ones; nbas (6) differs from n (7), so GxPAO's AO-to-MO
  // step changes the order.
  const int n = 7, nd = 5, nfld = 3, nnuc = nd - nfld, nbas = 6;
  const long nttu = long(n) * (n + 1) / 2, n2 = long(n) * n, ntt = long(nbas) * (nbas + 1) / 2;
  for (int iu : {0, 1}) {
    SCOPED_TRACE(iu == 0 ? "closed shell" : "unrestricted");
    const int ns = iu + 1;
    const std::vector<double> g0 = rnd(ns * nd * nttu, 20), u = rnd(ns * nd * n2, 21), t655 = rnd(ns * nttu, 22);
    xwrite(IRwUx, u.data(), long(u.size()));
    xwrite(655, t655.data(), long(t655.size()));
    // GxAdd: G(x) - F sym(T U(x)).
    const int gxp = mk(g0);
    std::vector<double> x(100000);
    // The work area is large enough for the tstcor checks.
    GxAdd(iu, nd, n, 655, gxp, x.data(), long(x.size()));
    std::vector<double> ref = g0;
    const double f = 2.0 - iu;
    for (int s = 0; s < ns; ++s)
      for (int d = 0; d < nd; ++d) {
        const Mat t = unpk(t655.data() + s * nttu, n);
        const Mat um = Eigen::Map<const Mat>(u.data() + (s * nd + d) * n2, n, n);
        // Since t is symmetric, (t um)^T = um^T t, so this is the symmetric part of t um.
        const std::vector<double> p = pk(0.5 * (t * um + um.transpose() * t));
        for (long k = 0; k < nttu; ++k) ref[(s * nd + d) * nttu + k] -= f * p[k];
      }
    std::vector<double> got = get(gxp);
    near(got, ref);
    // GxPAO: the nuclear triangles twice their value plus C^T A C.
    const Mat c = rmat(nbas, n, 23);
    xwrite(IRwCA, c.data(), long(c.size()));
    const std::vector<double> a654 = rnd(ns * nnuc * ntt, 24);
    xwrite(654, a654.data(), long(a654.size()));
    for (int s = 0; s < ns; ++s) {
      // Beta reuses the same orbital matrix under IRwCA.
      if (s == 1) xwrite(IRwCA, c.data(), long(c.size()));
      // Offset and GxPos select the spin's slice of 654 and of GxP.
      GxPAO(0, nnuc, nfld, n, nbas, 654, s * nnuc * ntt, IRwCA, gxp, s * nd * nttu, x.data(), long(x.size()));
      for (int u2 = 0; u2 < nnuc; ++u2) {
        const std::vector<double> m = pk(c.transpose() * unpk(a654.data() + (s * nnuc + u2) * ntt, nbas) * c);
        for (long k = 0; k < nttu; ++k) {
          double& r = ref[(s * nd + nfld + u2) * nttu + k];
          r = m[k] + 2.0 * r;
        }
      }
    }
    got = get(gxp);
    near(got, ref);
    // GxSplt, with and without the frozen-core flag, room for one degree
    // and for all.
    const int no = 3, nv = n - no;
    const long to = no * (no + 1) / 2;
    for (bool fcw : {false, true})
      for (long mdv : {long(nv * no + to + nttu), 100000L}) {
        SCOPED_TRACE(std::string(fcw ? "frozen-core flag" : "no flag") + ", work " + std::to_string(mdv));
        // The same seeds on every pass, so each pass starts Lai and WxIJ from the same values.
        const std::vector<double> l0 = rnd(ns * nd * nv * no, 30), w0 = rnd(ns * nd * to, 31);
        const std::vector<double> la(l0.begin(), l0.begin() + nd * nv * no), wa(w0.begin(), w0.begin() + nd * to);
        const int lai = mk(la), wxa = mk(wa);
        // For a closed shell the beta arguments name the alpha files.
        int laib = lai, wxb = wxa;
        if (iu == 1) {
          laib = mk(std::vector<double>(l0.begin() + nd * nv * no, l0.end()));
          wxb = mk(std::vector<double>(w0.begin() + nd * to, w0.end()));
        }
        GxSplt(nd, iu, fcw, no, no, nv, nv, nttu, gxp, lai, wxa, laib, wxb, x.data(), mdv);
        const double foo = iu == 0 ? 0.5 : 1.0;
        for (int s = 0; s < ns; ++s) {
          std::vector<double> lr(l0.begin() + s * nd * nv * no, l0.begin() + (s + 1) * nd * nv * no),
              wr(w0.begin() + s * nd * to, w0.begin() + (s + 1) * nd * to);
          for (int d = 0; d < nd; ++d) {
            // got holds GxP after GxPAO, and GxSplt only reads GxP, so it is the right input for
            // the reference.
            const double* gx = got.data() + (s * nd + d) * nttu;
            if (fcw)
              for (long k = 0; k < to; ++k) wr[d * to + k] -= foo * gx[k];
            // (d*no + i)*nv + a is the same word as x*nv*no + i*nv + a in GxSplt.
            for (int i = 0; i < no; ++i)
              for (int a = 0; a < nv; ++a) lr[(d * no + i) * nv + a] += 2.0 * gx[(no + a) * (no + a + 1) / 2 + i];
          }
          near(get(s == 0 ? lai : laib), lr);
          near(get(s == 0 ? wxa : wxb), wr);
        }
      }
  }
}

}  // namespace
}  // namespace mrv
