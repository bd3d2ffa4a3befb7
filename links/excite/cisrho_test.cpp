#include "cisrho.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "rhtoib.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/jkcase.h"
#include "testing/testrwf.h"
#include "util/ints/interi.h"
#include "util/ints/intst.h"
#include "util/ints/intvel.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"
#include "util/scf/trden.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using Vec = Eigen::VectorXd;

// Water 6-31G* (19 functions) with orthonormal orbitals (C^T S C = 1) from
// the core Hamiltonian; the beta set of the open shell is the alpha one
// turned in two occupied-virtual planes.  Five alpha electrons and five
// (closed shell) or four (open shell) beta ones; the window leaves out the
// lowest orbital and the highest one.
struct RhoWater {
  TestRwf rwf;
  int n = 0, purd = 0, purf = 0;
  Mat s, ca, cb;
  std::vector<Mat> r;  // x, y, z dipole integrals, square
  RhoWater() {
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

// NState random vectors of L words, normalised over both spins, their
// elements damped along the vector (by 1 + p mod Mod); a closed shell's
// beta half equals its alpha half (NOVA words), or its negative for the
// states Trip names.  Vecs gets them one after the other.
std::vector<Vec> rndstates(bool Uhf, long NOVA, long L, long NState, unsigned Seed, int Mod,
                           const std::function<bool(long)>& Trip, std::vector<double>& Vecs) {
  std::mt19937 gen(Seed);
  std::normal_distribution<double> g;
  std::vector<Vec> x;
  for (long k = 0; k < NState; ++k) {
    Vec v(L);
    for (long p = 0; p < L; ++p) v(p) = g(gen) / (1 + p % Mod);
    if (!Uhf) v.tail(NOVA) = (Trip(k) ? -1.0 : 1.0) * v.head(NOVA);
    v.normalize();
    x.push_back(v);
    Vecs.insert(Vecs.end(), v.data(), v.data() + L);
  }
  return x;
}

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
  RhoWater w;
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
      std::vector<double> vecs;
      // A closed shell's states are singlets and triplets.
      const std::vector<Vec> x = rndstates(uhf, nova, l, nstate, 7 + uhf, 7, [](long k) { return k % 2 == 1; }, vecs);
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
      // Print level 1: the line of where the densities went.
      cisrho(6, 1, false, idens, uhf, imoa, imob, IRwPA, IRwPB, ivec, 0, irho, nova, novb, n, noa, nva, nob, nvb,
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

// Block 3 (IDens 3) of a closed and an open shell: for each pair of states
// the transition density of each spin equals C G C^T with G(i,j) = -sum_a
// X_m(a,j) X_n(a,i) and G(b,a) = sum_i X_m(b,i) X_n(a,i) (the density
// <m|a+_p a_q|n>), and the moments of the pairs among the first NSt states
// are those of G formed directly over the orbitals: the electric one
// -sum_pq G(p,q) <p|r|q> over both spins, the velocity and magnetic ones
// sum_pq G(p,q) <p|op|q>, the strength (2/3) (E_n - E_m) |mu|^2; the flags
// become 15 and the file grows by the pairs.  TDHF states are refused.
TEST(Cisrho, TransitionDensitiesAmongTheExcitedStates) {
  RhoWater w;
  const int n = w.n, nae = 5;
  const long ntt = long(n) * (n + 1) / 2, nb2 = long(n) * n;
  std::vector<double> vel(6 * ntt);
  intvel(w.purd, w.purf, vel.data());
  xwrite(IRwVel, vel.data(), 6 * ntt);
  std::vector<Mat> op;
  for (int c = 0; c < 6; ++c) {
    Mat a = Mat::Zero(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) {
        a(i, j) = vel[c * ntt + long(i) * (i + 1) / 2 + j];
        a(j, i) = -a(i, j);
      }
    op.push_back(a);
  }
  for (int uhf : {0, 1}) {
    SCOPED_TRACE(uhf ? "open shell" : "closed shell");
    const int nbe = uhf ? 4 : 5, ns = uhf ? 2 : 1;
    const Mat& cb = uhf ? w.cb : w.ca;
    const int noa = nae - 1, nva = n - nae - 1, nob = nbe - 1, nvb = n - nbe - 1;
    const Mat wa = w.ca.middleCols(1, noa + nva), wb = cb.middleCols(1, nob + nvb);
    const int imoa = putfile(wa.data(), wa.size()), imob = uhf ? putfile(wb.data(), wb.size()) : imoa;
    putpacked(IRwPA, Mat(w.ca.leftCols(nae) * w.ca.leftCols(nae).transpose() * (uhf ? 1.0 : 2.0)));
    if (uhf) putpacked(IRwPB, Mat(cb.leftCols(nbe) * cb.leftCols(nbe).transpose()));
    const long nova = long(noa) * nva, novb = long(nob) * nvb, l = nova + novb, nstate = 4, nst = 3;
    std::vector<double> vecs;
    const std::vector<Vec> x = rndstates(uhf, nova, l, nstate, 11 + uhf, 5, [](long k) { return k == 2; }, vecs);
    const int ivec = putfile(vecs.data(), long(vecs.size()));
    const std::vector<double> eig = {0.31, 0.42, 0.55, 0.61};
    const int ieig = putfile(eig.data(), nstate);
    const long p0 = intowp(nstate) + 1, size1 = ns * ntt * nstate, size2 = nstate * ns * nb2;
    conddf(IRwCDn, p0 + size1);
    real8 h = 0;
    bnpack(1, nstate, &h);
    fileio(1, -IRwCDn, wlen(1), &h, 0);
    const long ntr = nst * (nst + 1) / 2;
    std::vector<double> osc(std::max(ntr, nstate), 0.0), dip(9 * ntr, 0.0), e(nstate, 0.0);
    long nout = 0;
    const long lw = 2 * nova + 2 * novb + 4 * nb2 + n + p0 + size1 + size2;
    std::vector<double> work(lw);
    testing::internal::CaptureStdout();
    cisrho(6, 0, false, 3, uhf, imoa, imob, IRwPA, IRwPB, ivec, 0, IRwCDn, nova, novb, n, noa, nva, nob, nvb,
           osc.data(), dip.data(), e.data(), nout, nst, ieig, work.data(), lw);
    const std::string out = testing::internal::GetCapturedStdout();
    h = getwords(IRwCDn, 1, 0)[0];
    int4 flags = 0, nn = 0;
    bnupak(&h, flags, nn);
    EXPECT_EQ(flags, 15);
    const long npair = nstate * (nstate - 1) / 2;
    EXPECT_EQ(itqry(IRwCDn), p0 + size1 + size2 + npair * ns * nb2);
    EXPECT_NE(out.find(" Excited to excited state transition electric dipole moments (Au):\n"
                       "                              X           Y           Z          Osc.\n"
                       " States   2 and   1    "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" Transition densities among all excited states written to RWF  633"), std::string::npos);
    long pair = 0, p = 0;
    for (long nn2 = 1; nn2 < nstate; ++nn2)
      for (long m = 0; m < nn2; ++m, ++pair) {
        SCOPED_TRACE("states " + std::to_string(nn2 + 1) + " and " + std::to_string(m + 1));
        double mu[9] = {};
        for (int sp = 0; sp < 2; ++sp) {
          const Mat& wc = sp == 0 ? wa : wb;
          const int no = sp == 0 ? noa : nob, nv = sp == 0 ? nva : nvb;
          const Eigen::Map<const Mat> xm(x[m].data() + (sp == 0 ? 0 : nova), nv, no);
          const Eigen::Map<const Mat> xn(x[nn2].data() + (sp == 0 ? 0 : nova), nv, no);
          Mat gm = Mat::Zero(no + nv, no + nv);
          gm.topLeftCorner(no, no) = -(xn.transpose() * xm);
          gm.bottomRightCorner(nv, nv) = xm * xn.transpose();
          const Mat gao = wc * gm * wc.transpose();
          if (sp == 0 || uhf) {
            const std::vector<double> gw = getwords(IRwCDn, nb2, p0 + size1 + size2 + (pair * ns + sp) * nb2);
            const Eigen::Map<const Mat> got(gw.data(), n, n);
            EXPECT_LT((Mat(got) - gao).cwiseAbs().maxCoeff(), 1e-12) << "spin " << sp;
          }
          for (int c = 0; c < 3; ++c) mu[c] -= gao.cwiseProduct(w.r[c]).sum();
          for (int c = 0; c < 6; ++c) mu[3 + c] += gao.cwiseProduct(op[c]).sum();
        }
        if (nn2 >= nst) continue;
        const double* d = dip.data() + 9 * (nst + p);
        for (int c = 0; c < 9; ++c) EXPECT_NEAR(d[c], mu[c], 1e-11) << "component " << c;
        EXPECT_NEAR(osc[nst + p], 2.0 / 3.0 * (eig[nn2] - eig[m]) * (mu[0] * mu[0] + mu[1] * mu[1] + mu[2] * mu[2]),
                    1e-12);
        // A closed shell's singlet and triplet (state 3) have no moment.
        if (!uhf && (nn2 == 2) != (m == 2)) {
          for (int c = 0; c < 9; ++c) EXPECT_NEAR(d[c], 0.0, 1e-12) << "component " << c;
        }
        ++p;
      }
    fileio(5, IRwVel, wlen(0), nullptr, 0);
    xwrite(IRwVel, vel.data(), 6 * ntt);
    fileio(5, IRwCDn, wlen(0), nullptr, 0);
  }
  double d = 0;
  long nout = 0;
  EXPECT_NE(errcapt([&] {
              cisrho(6, 0, true, 3, 0, 1, 1, IRwPA, IRwPB, 2, 0, IRwCDn, 1, 1, 2, 1, 1, 1, 1, &d, &d, &d, nout, 1, 2,
                     &d, 1);
            }).find("Transition densities among the excited states (IOp(44) >= 3) are formed for CI-singles states "
                    "only, not for TDHF or TDDFT."),
            std::string::npos);
}

// Water 6-31G* (Cartesian d) at O (0, 0, 0.222593), H (0, +-1.427624,
// -0.890370) bohr: the RHF orbitals (a Roothaan loop with DIIS over all the
// two-electron integrals) and the singlet CI-singles states from the whole
// matrix give the reference's energy and excitation energies; cisrho's
// oscillator strengths of the five lowest singlets (vectors normalised over
// both spins, x/sqrt(2) in each half) are the reference's (computed with
// NWChem 7.0.2, its CIS, RHF -76.010481078).
TEST(Cisrho, WaterSingletOscillatorStrengthsAgainstTheReference) {
  TestRwf rwf;
  const intfix::Mol3 wat{
      "H2O", {8, 1, 1}, {{0, 0, 0.222593}, {0, 1.427624, -0.890370}, {0, -1.427624, -0.890370}}, 5, 5};
  int purd = 0, purf = 0;
  const int n = intfix::basis(wat, "6-31G*", 1, purd, purf), no = 5, nv = n - no;
  ASSERT_EQ(n, 19);
  const intfix::OneE m = intfix::onee(purd, purf, n, wat);
  std::vector<double> hp(m.T.size());
  for (std::size_t k = 0; k < hp.size(); ++k) hp[k] = m.T[k] - m.V[k];
  const Mat h = intfix::unpack(hp, n), s = intfix::unpack(m.S, n);
  std::vector<double> eri(long(n) * n * n * n);
  interi(purd, purf, eri.data());
  auto g = [&](int p, int q, int r, int t) { return eri[((long(p) * n + q) * n + r) * n + t]; };
  double enuc = 0.0;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < a; ++b) {
      double r2 = 0.0;
      for (int k = 0; k < 3; ++k) r2 += std::pow(wat.c[a][k] - wat.c[b][k], 2);
      enuc += wat.z[a] * wat.z[b] / std::sqrt(r2);
    }
  // RHF: F = H + J(P) - K(P)/2, P the total density.
  auto fock = [&](const Mat& P) {
    Mat f = h;
    for (int p = 0; p < n; ++p)
      for (int q = 0; q < n; ++q) {
        double v = 0.0;
        for (int r = 0; r < n; ++r)
          for (int t = 0; t < n; ++t) v += P(r, t) * (g(p, q, r, t) - 0.5 * g(p, r, q, t));
        f(p, q) += v;
      }
    return f;
  };
  Eigen::GeneralizedSelfAdjointEigenSolver<Mat> es(h, s);
  Mat c = es.eigenvectors(), p = 2.0 * c.leftCols(no) * c.leftCols(no).transpose();
  Vec eps = es.eigenvalues();
  std::vector<Mat> fs, errs;
  double e = 0.0, eold = 1.0;
  for (int it = 0; it < 100 && std::abs(e - eold) > 1e-12; ++it) {
    Mat f = fock(p);
    eold = e;
    e = 0.5 * (p.cwiseProduct(h + f)).sum() + enuc;
    fs.push_back(f);
    errs.push_back(f * p * s - s * p * f);
    if (fs.size() > 8) fs.erase(fs.begin()), errs.erase(errs.begin());
    const int k = int(fs.size());
    Mat b = Mat::Constant(k + 1, k + 1, -1.0);
    b(k, k) = 0.0;
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) b(i, j) = errs[i].cwiseProduct(errs[j]).sum();
    Vec rhs = Vec::Zero(k + 1);
    rhs(k) = -1.0;
    const Vec w = b.colPivHouseholderQr().solve(rhs);
    Mat fd = Mat::Zero(n, n);
    for (int i = 0; i < k; ++i) fd += w(i) * fs[i];
    es.compute(fd, s);
    c = es.eigenvectors();
    eps = es.eigenvalues();
    p = 2.0 * c.leftCols(no) * c.leftCols(no).transpose();
  }
  es.compute(fock(p), s);
  c = es.eigenvectors();
  eps = es.eigenvalues();
  ASSERT_NEAR(e, -76.010481078, 1e-8);
  // The singlet matrix over the pairs (a fastest): (e_a - e_i) + 2 (ia|jb) - (ij|ab).
  const long nov = long(no) * nv;
  std::vector<double> half(long(n) * n * n * n, 0.0), mo(long(n) * n * n * n, 0.0);
  // (pq|rs) over the orbitals, one index at a time.
  auto tr = [&](const std::vector<double>& in, std::vector<double>& out, int pos) {
    std::fill(out.begin(), out.end(), 0.0);
    long st[4] = {long(n) * n * n, long(n) * n, n, 1};
    for (long x = 0; x < long(n) * n * n * n; ++x) {
      if (in[x] == 0.0) continue;
      const long mu = (x / st[pos]) % n, base = x - mu * st[pos];
      for (int q = 0; q < n; ++q) out[base + q * st[pos]] += c(mu, q) * in[x];
    }
  };
  tr(eri, half, 0);
  tr(half, mo, 1);
  tr(mo, half, 2);
  tr(half, mo, 3);
  auto gm = [&](int p, int q, int r, int t) { return mo[((long(p) * n + q) * n + r) * n + t]; };
  Mat a(nov, nov);
  for (int i = 0; i < no; ++i)
    for (int aa = 0; aa < nv; ++aa)
      for (int j = 0; j < no; ++j)
        for (int b = 0; b < nv; ++b)
          a(i * nv + aa, j * nv + b) = (i == j && aa == b ? eps(no + aa) - eps(i) : 0.0) +
                                       2.0 * gm(i, no + aa, j, no + b) - gm(i, j, no + aa, no + b);
  Eigen::SelfAdjointEigenSolver<Mat> cis(a);
  const double eref[5] = {0.352497127, 0.420784676, 0.455804373, 0.526789355, 0.572807499};
  const double fref[5] = {0.0171188679, 0.0, 0.1201497118, 0.1058737328, 0.4301160932};
  for (int k = 0; k < 5; ++k) ASSERT_NEAR(cis.eigenvalues()(k), eref[k], 1e-8) << k;

  // The records cisrho reads, as link 914 leaves them.
  const int imo = putfile(c.data(), c.size());
  putpacked(IRwPA, p);
  const long ntt = long(n) * (n + 1) / 2, nb2 = long(n) * n;
  std::vector<double> d(3 * ntt);
  intdip(purd, purf, d.data());
  xwrite(IRwDip, d.data(), 3 * ntt);
  const long nst = 5;
  std::vector<double> vecs;
  for (int k = 0; k < nst; ++k) {
    const Vec x = cis.eigenvectors().col(k) / std::sqrt(2.0);
    vecs.insert(vecs.end(), x.data(), x.data() + nov);
    vecs.insert(vecs.end(), x.data(), x.data() + nov);
  }
  const int ivec = putfile(vecs.data(), long(vecs.size()));
  const int ieig = putfile(cis.eigenvalues().data(), nst);
  conddf(IRwCDn, intowp(nst) + 1 + nst * ntt);
  real8 hd = 0;
  bnpack(1, int4(nst), &hd);
  fileio(1, -IRwCDn, wlen(1), &hd, 0);
  std::vector<double> osc(nst), dip(9 * nst, 0.0), eig(nst);
  std::vector<double> work(4 * nov + 4 * nb2 + n);
  long nout = 0;
  testing::internal::CaptureStdout();
  cisrho(6, 0, false, 2, 0, imo, imo, IRwPA, IRwPB, ivec, 0, IRwCDn, nov, nov, n, no, nv, no, nv, osc.data(),
         dip.data(), eig.data(), nout, nst, ieig, work.data(), long(work.size()));
  const std::string out = testing::internal::GetCapturedStdout();
  for (int k = 0; k < nst; ++k) EXPECT_NEAR(osc[k], fref[k], 1e-7) << "state " << k + 1 << "\n" << out;
}

// The restart vectors from stored transition densities: the density that
// fs0rho forms of X (CI singles) or of X+Y and X-Y (TDHF), read back by
// RhToXY over the same orbitals from its place in a file, gives the
// vectors again (both sets); a closed shell's beta halves follow the spin
// code; a state of mixed spin is refused.
TEST(Cisrho, RestartVectorsFromTransitionDensities) {
  RhoWater w;
  const int n = w.n, no = 4, nv = n - 6;
  const Mat wa = w.ca.middleCols(1, no + nv);
  const int imo = putfile(wa.data(), wa.size());
  putpacked(IRwS, w.s);
  const long nov = long(no) * nv, nb2 = long(n) * n;
  std::mt19937 gen(3);
  std::normal_distribution<double> g;
  std::vector<double> x(nov), y(nov);
  for (long k = 0; k < nov; ++k) x[k] = g(gen), y[k] = 0.2 * g(gen);
  int f = 0;
  for (bool rpa : {false, true})
    for (int spin : {0, 2}) {
      SCOPED_TRACE(std::string(rpa ? "TDHF" : "CIS") + " spin code " + std::to_string(spin));
      std::vector<double> v(2 * nov), t(3 + nb2, 0.0), work(nb2), wn(n);
      for (long k = 0; k < nov; ++k) {
        v[k] = rpa ? x[k] + y[k] : x[k];
        v[nov + k] = rpa ? x[k] - y[k] : x[k];
      }
      fs0rho(rpa, 1, n, no, nv, v.data(), imo, t.data() + 3, work.data(), wn.data());
      f = putfile(t.data(), long(t.size()));
      conddf(IRwCIS, 4 * nov);
      RhToXY(rpa, 0, 0, 2 * nov, no, nv, n, f, 3, imo, spin);
      const std::vector<double> got = getwords(IRwCIS, 4 * nov, 0);
      const double sg = spin == 2 ? -1.0 : 1.0;
      for (long k = 0; k < nov; ++k) {
        EXPECT_NEAR(got[k], v[k], 1e-12) << k;
        EXPECT_NEAR(got[nov + k], sg * v[k], 1e-12) << k;
        EXPECT_NEAR(got[2 * nov + k], v[nov + k], 1e-12) << k;
        EXPECT_NEAR(got[3 * nov + k], sg * v[nov + k], 1e-12) << k;
      }
    }
  EXPECT_NE(errcapt([&] { RhToXY(false, 0, 0, 2 * nov, no, nv, n, f, 3, imo, -1); })
                .find("Unable to restart since not pure spin-state."),
            std::string::npos);
}

// RhoExt grows the file keeping its head, or says how much memory it
// lacks.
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
}

}  // namespace
}  // namespace mrv
