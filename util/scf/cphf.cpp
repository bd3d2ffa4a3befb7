// The coupled-perturbed equations: products through the Coulomb and
// exchange service, and a subspace solver for many right-hand sides.
//
// The solver keeps an orthonormal basis V of the space searched and the
// products M V.  Each iteration solves the projected equations (V^T M V) c
// = V^T R of every right-hand side, forms the residual R - M V c, and adds
// the unconverged residuals, divided by the diagonal, to the basis (made
// orthogonal to it and to the vectors the solutions must avoid).  Each
// iteration costs one build of Coulomb and exchange matrices for the
// vectors it adds.
#include "util/scf/cphf.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"

namespace mrv {

long cplen(const CpReq& Q) {
  long n = static_cast<long>(Q.NVA) * Q.NOA;
  if (Q.ISpin == 1) n += static_cast<long>(Q.NVB) * Q.NOB;
  return n;
}

namespace {

struct Spin {
  int NO, NV;
  const real8 *C, *E;
  long Off;  // of its part in a vector
};

std::vector<Spin> spins(const CpReq& Q) {
  std::vector<Spin> s{{Q.NOA, Q.NVA, Q.CA, Q.EA, 0}};
  if (Q.ISpin == 1) s.push_back({Q.NOB, Q.NVB, Q.CB, Q.EB, static_cast<long>(Q.NVA) * Q.NOA});
  return s;
}

// The diagonal e_a - e_i - Shift.
std::vector<real8> cpdiag(const CpReq& Q) {
  std::vector<real8> d(cplen(Q));
  for (const Spin& s : spins(Q))
    for (int i = 0; i < s.NO; ++i)
      for (int a = 0; a < s.NV; ++a) d[s.Off + a + static_cast<long>(s.NV) * i] = s.E[s.NO + a] - s.E[i] - Q.Shift;
  return d;
}

void chkreq(const CpReq& Q) {
  if (Q.NBasis <= 0 || Q.NOA < 0 || Q.NVA < 0 || Q.CA == nullptr || Q.EA == nullptr ||
      (Q.ISpin == 1 && (Q.NOB < 0 || Q.NVB < 0 || Q.CB == nullptr || Q.EB == nullptr)) ||
      (Q.ISpin != 0 && Q.ISpin != -1 && Q.ISpin != 1))
    mrverr("cphf: the orbitals of the equations are not given.");
}

}  // namespace

void cpprod(const CpReq& Q, int NVec, const real8* V, real8* W) {
  chkreq(Q);
  if (NVec <= 0) return;
  const std::vector<Spin> sp = spins(Q);
  const int ns = static_cast<int>(sp.size());
  const long n = Q.NBasis, nsq = n * n, len = cplen(Q);
  // The AO densities D = Cv U Co^T of every vector and spin, made
  // symmetric (A + B), antisymmetric (A - B) or left as they are (A).  The
  // symmetric densities of A + B with the Coulomb term go to the service's
  // G form, the alpha ones first; the others vector by vector.
  const int nd = NVec * ns;
  const bool gway = Q.Kind == CpKind::ApB && Q.ISpin != -1;
  auto at = [&](int v, int k) { return gway ? static_cast<long>(k) * NVec + v : static_cast<long>(v) * ns + k; };
  std::vector<real8> d(static_cast<size_t>(nd) * nsq), t;
  for (int v = 0; v < NVec; ++v)
    for (int k = 0; k < ns; ++k) {
      const Spin& s = sp[k];
      real8* dk = d.data() + at(v, k) * nsq;
      if (s.NO == 0 || s.NV == 0) continue;
      t.assign(n * s.NO, 0.0);
      // t = Cv U (n x NO), then D = t Co^T.
      gemm('N', 'N', n, s.NO, s.NV, 1.0, s.C + n * s.NO, n, V + v * len + s.Off, s.NV, 0.0, t.data(), n);
      gemm('N', 'T', n, n, s.NO, 1.0, t.data(), n, s.C, n, 0.0, dk, n);
      if (Q.Kind != CpKind::A) {
        const real8 sg = Q.Kind == CpKind::ApB ? 1.0 : -1.0;
        for (long i = 0; i < n; ++i)
          for (long j = 0; j <= i; ++j) {
            const real8 a = dk[j * n + i], b = dk[i * n + j];
            dk[j * n + i] = a + sg * b;
            dk[i * n + j] = b + sg * a;
          }
      }
    }
  JkReq r = Q.Jk;
  r.Form = gway ? JkForm::G : JkForm::JK;
  r.ISpin = ns == 2 ? 1 : 0;
  r.NDen = nd;
  r.P = d.data();
  r.Herm = Q.Kind == CpKind::ApB ? JkSym : Q.Kind == CpKind::AmB ? JkAnti : JkNon;
  r.Packed = false;
  const bool doj = Q.Kind != CpKind::AmB && Q.ISpin != -1;
  // G of each spin: the Coulomb matrix of both spins' densities less the
  // exchange of its own; closed-shell singlets count the Coulomb term
  // twice (the G form's sums), triplets not at all.
  // kx: K, or G from the G form.
  std::vector<real8> j(doj && !gway ? d.size() : 0), kx(d.size());
  jkserve(r, gway ? kx.data() : doj ? j.data() : nullptr, gway ? nullptr : kx.data());
  std::vector<real8> g(nsq), h;
  for (int v = 0; v < NVec; ++v)
    for (int k = 0; k < ns; ++k) {
      const Spin& s = sp[k];
      real8* w = W + v * len + s.Off;
      if (s.NO == 0 || s.NV == 0) continue;
      const real8* gk = gway ? kx.data() + at(v, k) * nsq : g.data();
      if (!gway) {
        const long base = static_cast<long>(v) * ns;
        for (long e = 0; e < nsq; ++e) {
          real8 x = -kx[(base + k) * nsq + e];
          if (doj) {
            if (ns == 2)
              x += j[base * nsq + e] + j[(base + 1) * nsq + e];
            else
              x += 2.0 * j[base * nsq + e];
          }
          g[e] = x;
        }
      }
      // w = Cv^T G Co.
      h.assign(s.NV * n, 0.0);
      gemm('T', 'N', s.NV, n, n, 1.0, s.C + n * s.NO, n, gk, n, 0.0, h.data(), s.NV);
      gemm('N', 'N', s.NV, s.NO, n, 1.0, h.data(), s.NV, s.C, n, 0.0, w, s.NV);
    }
  const std::vector<real8> dg = cpdiag(Q);
  for (int v = 0; v < NVec; ++v)
    for (long e = 0; e < len; ++e) W[v * len + e] += dg[e] * V[v * len + e];
}

CpRes cphf(const CpReq& Q) {
  chkreq(Q);
  CpRes res;
  const long len = cplen(Q);
  const int nr = Q.NRhs;
  if (nr <= 0 || len == 0) {
    if (len == 0 && nr > 0) std::fill(Q.U, Q.U + static_cast<long>(nr) * len, 0.0);
    res.Conv = true;
    return res;
  }
  const real8 conv = Q.Conv > 0.0 ? Q.Conv : 1.0e-8;
  const int maxit = Q.MaxIt > 0 ? Q.MaxIt : 100;
  const std::vector<real8> dg = cpdiag(Q);

  // The vectors to avoid, orthonormal.
  std::vector<real8> pj;
  auto ortho = [&](std::vector<real8>& basis, long nb, real8* x) {
    for (int pass = 0; pass < 2; ++pass) {
      for (long b = 0; b < nb; ++b) {
        const real8* q = basis.data() + b * len;
        const real8 s = sprod(len, q, x);
        for (long e = 0; e < len; ++e) x[e] -= s * q[e];
      }
    }
  };
  long npj = 0;
  for (int p = 0; p < Q.NProj; ++p) {
    std::vector<real8> x(Q.Proj + p * len, Q.Proj + (p + 1) * len);
    ortho(pj, npj, x.data());
    const real8 nrm = std::sqrt(sprod(len, x.data(), x.data()));
    if (nrm < 1.0e-12) continue;
    for (real8& e : x) e /= nrm;
    pj.insert(pj.end(), x.begin(), x.end());
    ++npj;
  }
  // The right-hand sides in the complement of those vectors.
  std::vector<real8> rhs(Q.R, Q.R + nr * len);
  for (int k = 0; k < nr; ++k) ortho(pj, npj, rhs.data() + k * len);

  std::vector<real8> vb, mv;  // the basis and its products
  long nb = 0;
  // Adds the candidates (NC vectors) to the basis and forms their products.
  auto grow = [&](std::vector<real8>& cand, int nc) {
    const long first = nb;
    for (int c = 0; c < nc; ++c) {
      real8* x = cand.data() + c * len;
      real8 n0 = std::sqrt(sprod(len, x, x));
      if (n0 == 0.0) continue;
      for (long e = 0; e < len; ++e) x[e] /= n0;
      ortho(pj, npj, x);
      ortho(vb, nb, x);
      const real8 nrm = std::sqrt(sprod(len, x, x));
      if (nrm < 1.0e-10) continue;
      for (long e = 0; e < len; ++e) x[e] /= nrm;
      vb.insert(vb.end(), x, x + len);
      ++nb;
    }
    const long add = nb - first;
    if (add > 0) {
      mv.resize(nb * len);
      cpprod(Q, static_cast<int>(add), vb.data() + first * len, mv.data() + first * len);
    }
    return add;
  };
  auto precond = [&](const real8* r, real8* x) {
    for (long e = 0; e < len; ++e) {
      real8 d = dg[e];
      if (std::abs(d) < 1.0e-4) d = d < 0.0 ? -1.0e-4 : 1.0e-4;
      x[e] = r[e] / d;
    }
  };

  std::vector<real8> cand(nr * len);
  int nc = 0;
  for (int k = 0; k < nr; ++k) {
    const real8* r = rhs.data() + k * len;
    real8 big = 0.0;
    for (long e = 0; e < len; ++e) big = std::max(big, std::abs(r[e]));
    if (big > conv) precond(r, cand.data() + nc++ * len);
  }
  std::fill(Q.U, Q.U + nr * len, 0.0);
  if (nc == 0) {
    res.Conv = true;
    return res;
  }
  std::vector<real8> resid(nr * len);
  for (int it = 1;; ++it) {
    const long add = grow(cand, nc);
    res.NIt = it;
    if (add == 0) break;
    // The projected matrix and the solutions in the subspace.
    Eigen::MatrixXd g(nb, nb);
    for (long a = 0; a < nb; ++a)
      for (long b = 0; b < nb; ++b) g(a, b) = sprod(len, vb.data() + a * len, mv.data() + b * len);
    g = 0.5 * (g + g.transpose()).eval();
    Eigen::MatrixXd rb(nb, nr);
    for (int k = 0; k < nr; ++k)
      for (long a = 0; a < nb; ++a) rb(a, k) = sprod(len, vb.data() + a * len, rhs.data() + k * len);
    const Eigen::MatrixXd c = g.fullPivLu().solve(rb);
    real8 worst = 0.0;
    nc = 0;
    for (int k = 0; k < nr; ++k) {
      real8* u = Q.U + k * len;
      real8* r = resid.data() + k * len;
      std::fill(u, u + len, 0.0);
      std::copy(rhs.data() + k * len, rhs.data() + (k + 1) * len, r);
      for (long a = 0; a < nb; ++a) {
        const real8 ca = c(a, k);
        const real8 *v = vb.data() + a * len, *m = mv.data() + a * len;
        for (long e = 0; e < len; ++e) {
          u[e] += ca * v[e];
          r[e] -= ca * m[e];
        }
      }
      ortho(pj, npj, r);
      real8 big = 0.0;
      for (long e = 0; e < len; ++e) big = std::max(big, std::abs(r[e]));
      worst = std::max(worst, big);
      if (big > conv) precond(r, cand.data() + nc++ * len);
    }
    res.Resid = worst;
    if (Q.IPrint >= 1)
      std::printf(" CPHF iteration %3d: %5ld vectors, %3d equations left, largest residual %.3E\n", it, nb, nc, worst);
    if (nc == 0) {
      res.Conv = true;
      break;
    }
    if (it >= maxit) break;
  }
  if (!res.Conv)
    std::printf(" CPHF: no convergence after %d iterations; largest residual %.3E (wanted %.3E).\n", res.NIt, res.Resid,
                conv);
  return res;
}

}  // namespace mrv
