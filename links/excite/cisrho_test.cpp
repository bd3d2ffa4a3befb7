#include "cisrho.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/jkcase.h"
#include "testing/testrwf.h"
#include "util/ints/intst.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using Vec = Eigen::VectorXd;

// Water 6-31G* (19 functions) with orthonormal orbitals (C^T S C = 1) from
// the core Hamiltonian; the beta set of the open shell is the alpha one
// turned in two occupied-virtual planes.  Five alpha electrons and five
// (closed shell) or four (open shell) beta ones; the window leaves out the
// lowest orbital and the highest one.
struct Water {
  TestRwf rwf;
  int n = 0, purd = 0, purf = 0;
  Mat s, ca, cb;
  std::vector<Mat> r;  // x, y, z dipole integrals, square
  Water() {
    n = jkcase::water(purd, purf);
    const intfix::OneE m = intfix::onee(purd, purf, n, intfix::H2O);
    std::vector<double> h(m.T.size());
    for (std::size_t k = 0; k < h.size(); ++k) h[k] = m.T[k] - m.V[k];
    s = intfix::unpack(m.S, n);
    Eigen::GeneralizedSelfAdjointEigenSolver<Mat> es(intfix::unpack(h, n), s);
    ca = es.eigenvectors();
    cb = ca;
    for (int k = 0; k < 2; ++k) {
      const int i = 3 + k, a = 7 + 3 * k;
      const double t = 0.4 + 0.2 * k, c = std::cos(t), sn = std::sin(t);
      const Vec ci = cb.col(i), cv = cb.col(a);
      cb.col(i) = c * ci + sn * cv;
      cb.col(a) = -sn * ci + c * cv;
    }
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<double> d(3 * ntt);
    intdip(purd, purf, d.data());
    xwrite(IRwDip, d.data(), 3 * ntt);
    for (int c = 0; c < 3; ++c) r.push_back(intfix::unpack(std::vector<double>(d.begin() + c * ntt, d.begin() + (c + 1) * ntt), n));
  }
};

int putfile(const double* A, long Len) {
  const int f = igetrw(wlen(Len), 0);
  fileio(1, -f, wlen(Len), const_cast<double*>(A), 0);
  return f;
}
void putpacked(int File, const Mat& M) {
  std::vector<double> p(M.rows() * (M.rows() + 1) / 2);
  intfix::pack(M, p.data());
  xwrite(File, p.data(), wlen(p.size()));
}
std::vector<double> getwords(int File, long Len, long Pos) {
  std::vector<double> v(Len);
  fileio(2, -File, wlen(Len), v.data(), wlen(Pos));
  return v;
}

// The excited-state densities of every state hold the electron count
// (tr P S) and the dipole that the vector gives in the orbital basis; the
// transition dipoles from the stored transition densities and the dipole
// integrals of 518 equal -sum X(a,i) <a|r|i> over both spins, the
// oscillator strengths (2/3) dE |mu|^2; moments only for the first NSt
// states; the content flags and the growth of 633 follow the level.
TEST(Cisrho, DensitiesTransitionDipolesAndTheStateFile) {
  Water w;
  const int n = w.n, nae = 5;
  const long ntt = long(n) * (n + 1) / 2, nb2 = long(n) * n;
  for (int uhf : {0, 1})
    for (int idens : {1, 2}) {
      SCOPED_TRACE((uhf ? "open shell, level " : "closed shell, level ") + std::to_string(idens));
      const int nbe = uhf ? 4 : 5, ns = uhf ? 2 : 1;
      const Mat& cb = uhf ? w.cb : w.ca;
      // The window: orbitals 2 to 18 (from 1).
      const int noa = nae - 1, nva = n - nae - 1, nob = nbe - 1, nvb = n - nbe - 1;
      const Mat wa = w.ca.middleCols(1, noa + nva), wb = cb.middleCols(1, nob + nvb);
      const int imoa = putfile(wa.data(), wa.size()), imob = uhf ? putfile(wb.data(), wb.size()) : imoa;
      const Mat pa = w.ca.leftCols(nae) * w.ca.leftCols(nae).transpose();
      const Mat pb = cb.leftCols(nbe) * cb.leftCols(nbe).transpose();
      putpacked(IRwPA, uhf ? pa : Mat(pa + pb));
      if (uhf) putpacked(IRwPB, pb);
      const long nova = long(noa) * nva, novb = long(nob) * nvb, l = nova + novb, nst = 2;
      const long nstate = 3;
      std::mt19937 gen(7 + uhf);
      std::normal_distribution<double> g;
      std::vector<Vec> x;
      std::vector<double> vecs;
      for (long k = 0; k < nstate; ++k) {
        Vec v(l);
        for (long p = 0; p < l; ++p) v(p) = g(gen) / (1 + p % 7);
        // A closed shell's states are singlets and triplets.
        if (!uhf) v.tail(nova) = (k % 2 == 0 ? 1.0 : -1.0) * v.head(nova);
        v.normalize();
        x.push_back(v);
        vecs.insert(vecs.end(), v.data(), v.data() + l);
      }
      const int ivec = putfile(vecs.data(), long(vecs.size()));
      const std::vector<double> eig = {0.31, 0.42, 0.55};
      const int ieig = putfile(eig.data(), 3);
      // The file as the report starts it.
      const long p0 = intowp(nstate) + 1, size1 = ns * ntt * nstate;
      const int irho = IRwCDn;
      conddf(irho, p0 + size1);
      real8 h = 0;
      bnpack(1, nstate, &h);
      fileio(1, -irho, wlen(1), &h, 0);

      std::vector<double> osc(nstate, 0.0), dip(9 * nstate, 0.0), e(nstate, 0.0);
      long nout = 0;
      const long lw = 2 * nova + 2 * novb + 4 * nb2 + n;
      std::vector<double> work(lw);
      testing::internal::CaptureStdout();
      cisrho(6, 0, false, idens, uhf, imoa, imob, IRwPA, IRwPB, ivec, 0, irho, nova, novb, n, noa, nva, nob, nvb,
             osc.data(), dip.data(), e.data(), nout, nst, ieig, work.data(), lw);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(nout, nstate);
      h = getwords(irho, 1, 0)[0];
      int4 flags = 0, nn = 0;
      bnupak(&h, flags, nn);
      EXPECT_EQ(flags, idens == 1 ? 3 : 7);
      EXPECT_EQ(nn, nstate);
      EXPECT_EQ(itqry(irho), p0 + size1 + (idens == 2 ? nstate * ns * nb2 : 0));
      EXPECT_NE(out.find(" 1PDM for each excited state written to RWF  633"), std::string::npos) << out;

      for (long k = 0; k < nstate; ++k) {
        SCOPED_TRACE("state " + std::to_string(k + 1));
        // Block 1.
        const Mat da = intfix::unpack(getwords(irho, ntt, p0 + k * ns * ntt), n);
        const Mat db = uhf ? intfix::unpack(getwords(irho, ntt, p0 + (k * ns + 1) * ntt), n) : da;
        EXPECT_NEAR((da * w.s).trace() + (db * w.s).trace(), nae + nbe, 1e-10);
        // The dipole of the state's density against the orbital basis:
        // sum X(b,i) X(a,i) r(a,b) - sum X(a,j) X(a,i) r(i,j) per spin.
        for (int c = 0; c < 3; ++c) {
          double want = 0.0, got = 0.0;
          for (int sp = 0; sp < 2; ++sp) {
            const Mat& wc = sp == 0 ? wa : wb;
            const int no = sp == 0 ? noa : nob, nv = sp == 0 ? nva : nvb;
            const Mat rm = wc.transpose() * w.r[c] * wc;
            const Eigen::Map<const Mat> xs(x[k].data() + (sp == 0 ? 0 : nova), nv, no);
            want += (xs.transpose() * xs * rm.topLeftCorner(no, no)).trace() * -1.0 +
                    (xs * xs.transpose() * rm.bottomRightCorner(nv, nv)).trace();
            want += ((sp == 0 ? Mat(uhf ? pa : 0.5 * (pa + pb)) : Mat(uhf ? pb : 0.5 * (pa + pb))) * w.r[c]).trace();
          }
          got = ((da + db) * w.r[c]).trace();
          EXPECT_NEAR(got, want, 1e-10) << "component " << c;
        }
        if (idens < 2) continue;
        // Block 2 and the moments.
        double mu2 = 0.0;
        for (int c = 0; c < 3; ++c) {
          double want = 0.0, fromfile = 0.0;
          for (int sp = 0; sp < 2; ++sp) {
            const Mat& wc = sp == 0 ? wa : wb;
            const int no = sp == 0 ? noa : nob, nv = sp == 0 ? nva : nvb;
            const Mat rm = wc.transpose() * w.r[c] * wc;
            const Eigen::Map<const Mat> xs(x[k].data() + (sp == 0 ? 0 : nova), nv, no);
            want -= (xs.cwiseProduct(rm.bottomLeftCorner(nv, no))).sum();
            if (sp == 1 && !uhf) continue;
            const std::vector<double> tw = getwords(irho, nb2, p0 + size1 + (k * ns + sp) * nb2);
            const Eigen::Map<const Mat> t(tw.data(), n, n);
            fromfile -= t.cwiseProduct(w.r[c]).sum() / std::sqrt(2.0);
          }
          // A closed shell stores the alpha density alone: a singlet's beta
          // density is the same, a triplet's its negative (no dipole).
          if (!uhf) fromfile *= k % 2 == 0 ? 2.0 : 0.0;
          EXPECT_NEAR(fromfile, want, 1e-10) << "component " << c << " from the file";
          if (k < nst) {
            EXPECT_NEAR(dip[9 * k + c], want, 1e-10) << "component " << c;
            mu2 += want * want;
          } else {
            EXPECT_EQ(dip[9 * k + c], 0.0);
          }
        }
        EXPECT_EQ(e[k], eig[k]);
        if (k < nst) EXPECT_NEAR(osc[k], 2.0 / 3.0 * eig[k] * mu2, 1e-12);
        else EXPECT_EQ(osc[k], 0.0);
      }
      if (idens == 2) {
        EXPECT_NE(out.find(" Ground to excited state Transition electric dipole moments (Au):\n"
                           "       state          X           Y           Z          Osc.\n"
                           "         1    "),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(" Ground to excited state transition densities written to RWF  633"), std::string::npos);
      }
      fileio(5, irho, wlen(0), nullptr, 0);
    }
}

// RhoExt grows the file keeping its head, or says how much memory it
// lacks; the levels and methods not formed are refused before any work.
TEST(Cisrho, LevelsRefusedAndTooLittleMemory) {
  TestRwf rwf;
  std::vector<double> buf(4);
  const int f = 700;
  std::vector<double> head = {1, 2, 3, 4, 5};
  xwrite(f, head.data(), 5);
  std::vector<double> big(5);
  RhoExt(6, f, 5, 7, big.data(), 5);
  EXPECT_EQ(itqry(f), 12);
  EXPECT_EQ(getwords(f, 5, 0), head);
  EXPECT_NE(errcapt([&] { RhoExt(6, f, 12, 3, buf.data(), 4); })
                .find(" RhoExt needs more memory. Have           4 need          12"),
            std::string::npos);
  double d = 0;
  long nout = 0;
  EXPECT_NE(errcapt([&] {
              cisrho(6, 0, false, 3, 0, 1, 1, IRwPA, IRwPB, 2, 0, IRwCDn, 1, 1, 2, 1, 1, 1, 1, &d, &d, &d, nout, 1, 2,
                     &d, 1);
            }).find("Transition densities among the excited states (IOp(44) >= 3) are not formed in this build."),
            std::string::npos);
  EXPECT_NE(errcapt([&] {
              cisrho(6, 0, true, 2, 0, 1, 1, IRwPA, IRwPB, 2, 0, IRwCDn, 1, 1, 2, 1, 1, 1, 1, &d, &d, &d, nout, 1, 2,
                     &d, 1);
            }).find("Transition densities of TDHF (RPA) states are not formed in this build."),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
