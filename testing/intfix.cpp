// The parts of the integral fixture (testing/intfix.h) that run Eigen's
// generalized eigensolver: compiled here once rather than in every test
// file that includes the header.
#include "testing/intfix.h"

namespace mrv::intfix {

CoreOrb coreorb(int purd, int purf, int n, const Mol3& M) {
  const OneE m = onee(purd, purf, n, M);
  std::vector<double> h(m.T.size());
  for (std::size_t k = 0; k < h.size(); ++k) h[k] = m.T[k] + m.V[k];
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(unpack(h, n), unpack(m.S, n));
  return {es.eigenvectors(), es.eigenvalues()};
}

Eigen::MatrixXd coreden(const Eigen::MatrixXd& S, const Eigen::MatrixXd& H, int nocc) {
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(H, S);
  Eigen::MatrixXd C = es.eigenvectors().leftCols(nocc);
  return C * C.transpose();
}

}  // namespace mrv::intfix
