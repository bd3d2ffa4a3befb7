// The parts of the SCF fixture (util/scf/scffix.h) that run Eigen's solvers
// and the Fock builds: compiled here once rather than in every test file
// that includes the header.
#include "util/scf/scffix.h"

namespace mrv::scffix {

// Sums Z_a Z_b / r_ab over each unordered atom pair once (b < a), using the atomic numbers in
// Mol.IAn as the nuclear charges and Mol.C as the positions.
double enuc() {
  double e = 0.0;
  for (int a = 0; a < Mol.NAtoms; ++a)
    for (int b = 0; b < a; ++b) {
      double r2 = 0.0;
      for (int k = 0; k < 3; ++k) r2 += std::pow(Mol.C[a][k] - Mol.C[b][k], 2);
      e += Mol.IAn[a] * Mol.IAn[b] / std::sqrt(r2);
    }
  return e;
}

// intdip fills three packed lower triangles one after another, each N(N+1)/2 long; for N = 7 that
// is 28 values per component and 84 in all, with x in d[0, 28). Each triangle is then unpacked to
// a full N x N matrix.
std::vector<Eigen::MatrixXd> dipints(int PurD, int PurF, int N) {
  const long ntt = static_cast<long>(N) * (N + 1) / 2;
  std::vector<double> d(3 * ntt);
  intdip(PurD, PurF, d.data());
  std::vector<Eigen::MatrixXd> r;
  for (int x = 0; x < 3; ++x)
    r.push_back(intfix::unpack(std::vector<double>(d.begin() + x * ntt, d.begin() + (x + 1) * ntt), N));
  return r;
}

// Densities are passed side by side, column by column: NDen blocks of N x N in P, with J and K
// laid out the same way.
void jkmats(int PurD, int PurF, int NDen, const double* P, int Herm, double* J, double* K) {
  JkReq q;
  q.NDen = NDen;
  q.P = P;
  q.Herm = Herm;
  q.IPurD = PurD;
  q.IPurF = PurF;
  q.Thr = 1.0e-16;
  jkserve(q, J, K);
}

// Both spin densities go into one N x 2N array so that a single jkserve call returns both J and K
// blocks. Each spin's Fock matrix is H + (J_a + J_b) - K_own.
std::pair<Eigen::MatrixXd, Eigen::MatrixXd> fockab(int PurD, int PurF, const Eigen::MatrixXd& H,
                                                   const Eigen::MatrixXd& Pa, const Eigen::MatrixXd& Pb) {
  const long N = H.rows();
  Eigen::MatrixXd P(N, 2 * N);
  P.leftCols(N) = Pa;
  P.rightCols(N) = Pb;
  Eigen::MatrixXd J(N, 2 * N), K(N, 2 * N);
  jkmats(PurD, PurF, 2, P.data(), JkSym, J.data(), K.data());
  const Eigen::MatrixXd jt = J.leftCols(N) + J.rightCols(N);
  return {H + jt - K.leftCols(N), H + jt - K.rightCols(N)};
}

// Runs unrestricted SCF from the core-Hamiltonian guess, with DIIS over at most the last 8
// Fock/error pairs. It stops when the largest |FPS - SPF| falls below 1e-11, or after 300 passes;
// in both cases it returns the last state.
Scf uscf(int PurD, int PurF, int N, int NA, int NB, const double* Field) {
  const intfix::OneE m = intfix::onee(PurD, PurF, N, intfix::H2O);
  const Eigen::MatrixXd S = intfix::unpack(m.S, N);
  Eigen::MatrixXd H = intfix::unpack(m.T, N) - intfix::unpack(m.V, N);
  // A non-null Field adds Field[k] times each dipole component to the one-electron Hamiltonian.
  if (Field != nullptr) {
    const auto r = dipints(PurD, PurF, N);
    for (int k = 0; k < 3; ++k) H += Field[k] * r[k];
  }
  const double en = enuc();
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(H, S);
  Scf r{es.eigenvectors(), es.eigenvectors(), es.eigenvalues(), es.eigenvalues(), 0.0, NA, NB, N, PurD, PurF};
  std::vector<Eigen::MatrixXd> fs, errs;
  for (int it = 0; it < 300; ++it) {
    const Eigen::MatrixXd ca = r.CA.leftCols(NA), cb = r.CB.leftCols(NB);
    const Eigen::MatrixXd pa = ca * ca.transpose(), pb = cb * cb.transpose();
    const auto [fa, fb] = fockab(PurD, PurF, H, pa, pb);
    // The energy is computed before the convergence test, so the returned E always belongs to the
    // density of the final pass.
    r.E = 0.5 * (pa.cwiseProduct(H + fa)).sum() + 0.5 * (pb.cwiseProduct(H + fb)).sum() + en;
    Eigen::MatrixXd err(N, 2 * N), f(N, 2 * N);
    err.leftCols(N) = fa * pa * S - S * pa * fa;
    err.rightCols(N) = fb * pb * S - S * pb * fb;
    f.leftCols(N) = fa;
    f.rightCols(N) = fb;
    // The first pass never exits, so at least one DIIS-extrapolated Fock matrix is diagonalized.
    if (err.cwiseAbs().maxCoeff() < 1.0e-11 && it > 0) break;
    fs.push_back(f);
    errs.push_back(err);
    if (fs.size() > 8) fs.erase(fs.begin()), errs.erase(errs.begin());
    const int k = static_cast<int>(fs.size());
    // This is the bordered DIIS system: a -1 border, a 0 corner and right-hand side (0, ..., 0,
    // -1) impose sum c_i = 1. With k = 2 the system is 3 x 3.
    Eigen::MatrixXd b = Eigen::MatrixXd::Constant(k + 1, k + 1, -1.0);
    b(k, k) = 0.0;
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) b(i, j) = errs[i].cwiseProduct(errs[j]).sum();
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(k + 1);
    rhs(k) = -1.0;
    // Full-pivot LU still yields a solution when the stored error vectors become nearly dependent.
    const Eigen::VectorXd c = b.fullPivLu().solve(rhs);
    Eigen::MatrixXd fx = Eigen::MatrixXd::Zero(N, 2 * N);
    for (int i = 0; i < k; ++i) fx += c(i) * fs[i];
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ea(fx.leftCols(N), S), eb(fx.rightCols(N), S);
    r.CA = ea.eigenvectors(), r.EA = ea.eigenvalues();
    r.CB = eb.eigenvectors(), r.EB = eb.eigenvalues();
  }
  return r;
}

Scf scf631(const intfix::Mol3& M, const double* Field) {
  int pd = 1, pf = 1;
  const int n = intfix::basis(M, "6-31G*", 1, pd, pf);
  return uscf(pd, pf, n, M.nae, M.nbe, Field);
}

// The request holds pointers into W's matrices, so W must outlive it.
CpReq cpreq(const Scf& W, CpKind Kind, int ISpin) {
  CpReq q;
  q.Kind = Kind;
  q.ISpin = ISpin;
  q.NBasis = W.N;
  q.NOA = W.NA, q.NVA = W.N - W.NA;
  q.NOB = W.NB, q.NVB = W.N - W.NB;
  q.CA = W.CA.data(), q.EA = W.EA.data();
  q.CB = W.CB.data(), q.EB = W.EB.data();
  q.Jk.IPurD = W.PurD;
  q.Jk.IPurF = W.PurF;
  q.Jk.Thr = 1.0e-16;
  return q;
}

// Applying the product to every column of the identity gives the whole len x len matrix.
Eigen::MatrixXd whole(const CpReq& q) {
  const long len = cplen(q);
  Eigen::MatrixXd id = Eigen::MatrixXd::Identity(len, len), m(len, len);
  cpprod(q, static_cast<int>(len), id.data(), m.data());
  return m;
}

// In each spin block the index is base + a + nv*i, with the virtual index running fastest. For
// example, with NA = 5 and N = 13 (nv = 8), NFC = 1 drops indices 0-7 and NFV = 2 drops a = 6, 7
// in every row.
std::pair<double, Eigen::VectorXd> lowcis(const Scf& W, int ISpin, int NFC, int NFV) {
  const Eigen::MatrixXd m = whole(cpreq(W, CpKind::A, ISpin));
  std::vector<int> keep;
  const int ns = ISpin == 1 ? 2 : 1;
  for (int s = 0, base = 0; s < ns; ++s) {
    const int no = s == 0 ? W.NA : W.NB, nv = W.N - no;
    for (int i = 0; i < no; ++i)
      for (int a = 0; a < nv; ++a)
        if (i >= NFC && a < nv - NFV) keep.push_back(base + a + nv * i);
    base += no * nv;
  }
  const int k = static_cast<int>(keep.size());
  Eigen::MatrixXd w(k, k);
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) w(i, j) = m(keep[i], keep[j]);
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(w);
  // Eigen returns eigenvalues in ascending order, so column 0 is the lowest root.
  return {es.eigenvalues()(0), es.eigenvectors().col(0)};
}

}  // namespace mrv::scffix
