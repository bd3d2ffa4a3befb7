// The solve of the CIS response equations on the states of water 6-31G*
// (RHF singlet and triplet, with and without a frozen core) and of the NH2
// doublet (UHF): every Tx satisfies (A - w) Tx = R in the complement of the
// state to 1e-8 when the products are formed afresh, and is orthogonal to
// it; tsttxt's threshold and message.
#include "sltxmo.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using intfix::Mol3;
// Mol3 gives a name, the nuclear charges, the coordinates, then the alpha and beta electron
// counts; NH2 has 5 alpha and 4 beta electrons.
const Mol3 Wat{"H2O", {8, 1, 1}, {{0, 0, 0.222593}, {0, 1.427624, -0.890370}, {0, -1.427624, -0.890370}}, 5, 5};
const Mol3 NH2{"NH2", {7, 1, 1}, {{0, 0, 0.2829}, {0, 1.5266, -0.9903}, {0, -1.5266, -0.9903}}, 5, 4};

// iunres selects unrestricted, code is the multiplicity code (2 for a triplet), nfc is the number
// of frozen-core orbitals and mode is the frozen-orbital mode.
struct SltCase {
  const char* name;
  Mol3 mol;
  int4 iunres, code, nfc, mode;
};

// For each case, builds an SCF and takes the lowest eigenpair of the whole response matrix as the
// state. The right-hand sides come from the dipole integrals. After sltxmo runs, the test checks
// that each Tx is orthogonal to the state and satisfies (A − w) Tx = P R, where P projects the
// state out of R.
TEST(SlTxMO, ResponseVectorsSolveTheirEquationsAndAvoidTheState) {
  const SltCase cases[] = {{"water singlet", Wat, 0, 1, 0, 0},
                        {"water triplet", Wat, 0, 2, 0, 0},
                        {"water singlet, frozen core in mode 4", Wat, 0, 1, 1, 4},
                        {"NH2 doublet", NH2, 1, 0, 0, 0}};
  for (const SltCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestRwf rwf;
    int pd = 1, pf = 1;
    const int n = intfix::basis(c.mol, "6-31G*", 1, pd, pf);
    const scffix::Scf w = scffix::uscf(pd, pf, n, c.mol.nae, c.mol.nbe);
    xwrite(IRwCA, w.CA.data(), w.CA.size());
    if (c.iunres == 1) xwrite(IRwCB, w.CB.data(), w.CB.size());
    std::vector<double> e(w.EA.data(), w.EA.data() + n);
    e.insert(e.end(), w.EB.data(), w.EB.data() + n);
    // The equations of the window: the orbitals after the frozen core.
    const int ispin = c.iunres == 1 ? 1 : c.code == 2 ? -1 : 0;
    CpReq q = scffix::cpreq(w, CpKind::A, ispin);
    // Shifts the coefficients, energies and occupied counts past the frozen core so that the
    // reference equations cover only the window.
    q.CA = w.CA.data() + static_cast<long>(n) * c.nfc, q.EA = w.EA.data() + c.nfc;
    q.CB = w.CB.data() + static_cast<long>(n) * c.nfc, q.EB = w.EB.data() + c.nfc;
    q.NOA -= c.nfc, q.NOB -= c.nfc;
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(scffix::whole(q));
    const double om = es.eigenvalues()(0);
    const Eigen::VectorXd t = es.eigenvectors().col(0);
    const long nova = static_cast<long>(q.NOA) * q.NVA, novb = static_cast<long>(q.NOB) * q.NVB;
    const long len = cplen(q);
    xwrite(IRwCISA, t.data(), nova);
    if (c.iunres == 1) {
      xwrite(IRwCISB, t.data() + nova, novb);
    } else {
      // The triplet's beta vector is stored negated, matching the sign relation checked for TxB
      // below.
      Eigen::VectorXd tb = c.code == 2 ? Eigen::VectorXd(-t) : t;
      xwrite(IRwCISB, tb.data(), nova);
    }
    // Right-hand sides: the dipole integrals' occupied-virtual blocks of
    // the full window, one degree per axis.
    const auto dip = scffix::dipints(pd, pf, n);
    const int ndof = 3, noa = c.mol.nae, nva = n - noa, nob = c.mol.nbe, nvb = n - nob;
    std::vector<double> ra, rb;
    for (int x = 0; x < 3; ++x) {
      // Each block is virtual × occupied and stored column-major, so element (a, i) lands at i·nva
      // + a; the index at 830 assumes this layout.
      const Eigen::MatrixXd a = w.CA.rightCols(nva).transpose() * dip[x] * w.CA.leftCols(noa);
      const Eigen::MatrixXd b = w.CB.rightCols(nvb).transpose() * dip[x] * w.CB.leftCols(nob);
      ra.insert(ra.end(), a.data(), a.data() + a.size());
      rb.insert(rb.end(), b.data(), b.data() + b.size());
    }
    TxSolve s;
    s.IUnres = c.iunres;
    s.Code = c.code;
    s.NOccAw = q.NOA, s.NVirAw = q.NVA, s.NOccBw = q.NOB, s.NVirBw = q.NVB;
    s.NOccA = noa, s.NVirA = nva, s.NOccB = nob, s.NVirB = nvb;
    s.NFC = c.nfc, s.Mode = c.mode;
    s.NBasis = n, s.NDOF = ndof;
    s.TxA = igetrw(ndof * static_cast<long>(noa) * nva, 0);
    // A separate beta file exists only when unrestricted or for a triplet, and a triplet's beta
    // file starts with the alpha right-hand sides.
    s.TxB = c.iunres == 1 || c.code == 2 ? igetrw(ndof * static_cast<long>(nob) * nvb, 0) : s.TxA;
    xwrite(s.TxA, ra.data(), static_cast<wlen>(ra.size()));
    if (s.TxB != s.TxA) xwrite(s.TxB, (c.code == 2 ? ra : rb).data(), static_cast<wlen>(rb.size()));
    s.Omega = om;
    s.E = e.data();
    s.Jk = q.Jk;
    if (c.mode == 4) {
      // In mode 4, sltxmo reads the window energies, those after the frozen core, from IRwOrbE.
      std::vector<double> e47(e.begin() + c.nfc, e.begin() + n);
      xwrite(IRwOrbE, e47.data(), static_cast<wlen>(e47.size()));
    }
    std::vector<double> v(100000);
    testing::internal::CaptureStdout();
    sltxmo(s, v.data(), static_cast<long>(v.size()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Max Tx.T ="), std::string::npos) << out;
    // Tx of the window, and the residuals (A - w) Tx - P R in it.
    std::vector<double> xa(ndof * static_cast<long>(noa) * nva), xb;
    fileio(2, -s.TxA, static_cast<wlen>(xa.size()), xa.data(), 0);
    if (c.iunres == 1) {
      xb.resize(ndof * static_cast<long>(nob) * nvb);
      fileio(2, -s.TxB, static_cast<wlen>(xb.size()), xb.data(), 0);
    }
    std::vector<double> u(ndof * len), r(ndof * len);
    for (int d = 0; d < ndof; ++d)
      for (int i = 0; i < q.NOA; ++i)
        for (int a = 0; a < q.NVA; ++a) {
          // Maps window occupied index i to full index i + nfc, so frozen-core entries are left
          // out of u and r.
          const long full = d * static_cast<long>(noa) * nva + static_cast<long>(i + c.nfc) * nva + a;
          u[d * len + static_cast<long>(i) * q.NVA + a] = xa[full];
          r[d * len + static_cast<long>(i) * q.NVA + a] = ra[full];
        }
    if (c.iunres == 1)
      for (int d = 0; d < ndof; ++d)
        for (long k = 0; k < novb; ++k) {
          u[d * len + nova + k] = xb[d * novb + k];
          r[d * len + nova + k] = rb[d * novb + k];
        }
    if (c.mode == 4) {
      for (int d = 0; d < ndof; ++d)
        for (int a = 0; a < nva; ++a) EXPECT_EQ(xa[d * static_cast<long>(noa) * nva + a], 0.0);  // the frozen core
    }
    std::vector<double> m(ndof * len);
    q.Shift = om;
    // Applies (A − w) to every Tx of the window, using the state's own excitation energy as the
    // shift.
    cpprod(q, ndof, u.data(), m.data());
    for (int d = 0; d < ndof; ++d) {
      const Eigen::Map<Eigen::VectorXd> ud(u.data() + d * len, len), rd(r.data() + d * len, len),
          md(m.data() + d * len, len);
      EXPECT_LT(std::abs(ud.dot(t)), 1e-10) << d;
      // Subtracts the projected right-hand side R − (R·t) t, because the solve works in the
      // complement of the state.
      const Eigen::VectorXd res = md - (rd - rd.dot(t) * t);
      EXPECT_LT(res.cwiseAbs().maxCoeff(), 1e-8) << d;
    }
    if (c.code == 2) {
      std::vector<double> b(xa.size());
      fileio(2, -s.TxB, static_cast<wlen>(b.size()), b.data(), 0);
      // For a triplet, the beta file must hold exactly the negated alpha Tx.
      for (std::size_t k = 0; k < b.size(); ++k) EXPECT_EQ(b[k], -xa[k]);
    }
  }
}

// tsttxt: the largest |Tx.T| at the threshold passes, above it the link
// ends; all zero gives 0 at degree 0.
TEST(SlTxMO, OrthogonalityCheck) {
  // With T = (1, 0), NDOF 2 and NOVAw 2, each degree's dot product is its first Tx entry. Zero Tx
  // gives 0 at degree 0; −5e-6 at degree 2 equals the threshold and passes, while −6e-6 ends the
  // link.
  TestRwf rwf;
  const std::vector<double> t = {1.0, 0.0}, tx0(4, 0.0);
  xwrite(IRwCISA, t.data(), 2);
  const int f = igetrw(4, 0);
  xwrite(f, tx0.data(), 4);
  testing::internal::CaptureStdout();
  EXPECT_EQ(tsttxt(0, 0, 2, 2, 0, IRwCISA, IRwCISB, f, f, 5.0e-6), 0.0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(" Max Tx.T =      0.000000000000 for Degree =     0"),
            std::string::npos);
  const std::vector<double> at = {0.0, 0.0, -5.0e-6, 0.3};
  xwrite(f, at.data(), 4);
  testing::internal::CaptureStdout();
  EXPECT_NEAR(tsttxt(0, 0, 2, 2, 0, IRwCISA, IRwCISB, f, f, 5.0e-6), 5.0e-6, 1e-20);
  testing::internal::GetCapturedStdout();
  const std::vector<double> over = {0.0, 0.0, -6.0e-6, 0.3};
  xwrite(f, over.data(), 4);
  const std::string out = errcapt([&] { tsttxt(0, 0, 2, 2, 0, IRwCISA, IRwCISB, f, f, 5.0e-6); });
  EXPECT_NE(out.find(" Max Tx.T =      0.000006000000 for Degree =     2"), std::string::npos) << out;
  EXPECT_NE(out.find("Tx not orthogonal to T."), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv
