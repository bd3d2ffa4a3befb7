// Dense helpers of link 1014's response phases: packed lower triangles,
// squares read from internal files, and the two-electron matrices of a
// batch of densities of both spins through the Coulomb and exchange
// service.
#pragma once

#include <Eigen/Dense>
#include <vector>

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv::exd {

using Mat = Eigen::MatrixXd;
using CMap = Eigen::Map<const Mat>;

// The symmetric square of the lower triangle T (order N, by rows), and
// back.
Mat unpack(const real8* T, long N);
void pack(const Mat& M, real8* T);

// Rows x Cols words of internal file F from word Pos, by columns.
Mat rdmat(int F, long Rows, long Cols, long Pos);

// The two-electron matrices of NDen densities of each spin (P: the alpha
// squares, then when IUnres is 1 the beta ones; N x N each, of symmetry
// Herm): per spin and density J[P_a + P_b] - K[P_s] (IUnres 1), 2 J - K of
// the alpha density (a closed-shell singlet) or -K (Trip, a closed-shell
// triplet).  Result: (IUnres + 1) NDen squares in P's order.
std::vector<Mat> gspin(const JkReq& Base, int4 IUnres, bool Trip, int NDen, long N, const std::vector<real8>& P,
                       int Herm);

}  // namespace mrv::exd
