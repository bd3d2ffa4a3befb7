#include "symssw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "morvane/recnums.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// States whose energies differ by less than this (hartree) may be one
// degenerate set.
constexpr real8 DegTolS = 1.0e-5;
// A set of d states is carried into itself when the squared norm of its
// images' projection on it is at least d (1 - this): the vectors are
// converged to far less than its square root.
constexpr real8 InvTolS = 1.0e-3;
constexpr int MaxSetS = 5;

void nodet() { std::printf(" Excited state symmetry could not be determined.\n"); }

}  // namespace

int symssw(int4 IOcc, int4 IVir, const int4* LabO, const int4* LabV, const RepComRec& R, int4* Work, std::string& Lab,
           bool Quiet, const real8* Gnd) {
  Lab.clear();
  const int4 p = LabO[IOcc - 1], q = LabV[IVir - 1];
  if (p < 1 || p > RepMxIrr || q < 1 || q > RepMxIrr || p > R.NIrr || q > R.NIrr) {
    if (!Quiet) nodet();
    return 1;
  }
  // The characters of the product, compared as they are: rounded to
  // integers they would miss the irrational characters of the five-fold
  // and eight-fold groups.
  real8 prod[RepMxOp];
  for (int i = 0; i < R.NOp; ++i) {
    prod[i] = R.Chi[q - 1][i] * R.Chi[p - 1][i] * (Gnd ? Gnd[i] : 1.0);
    Work[i] = static_cast<int4>(std::lround(prod[i]));
  }
  for (int k = 0; k < R.NIrr; ++k) {
    bool eq = true;
    for (int i = 0; i < R.NOp && eq; ++i) eq = std::abs(R.Chi[k][i] - prod[i]) < 1e-6;
    if (eq) {
      Lab = replab(R, k + 1);
      return 0;
    }
  }
  if (!Quiet) nodet();
  return 2;
}

bool gndchr(const RepComRec& R, int4 NA, const int4* LabA, int4 NB, const int4* LabB, real8* G) {
  std::vector<int4> na(R.NIrr, 0), nb(R.NIrr, 0);
  auto tally = [&R](int4 N, const int4* Lab, std::vector<int4>& C) {
    for (int4 i = 0; i < N; ++i) {
      if (Lab[i] < 1 || Lab[i] > R.NIrr) return false;
      ++C[Lab[i] - 1];
    }
    return true;
  };
  if (!tally(NA, LabA, na) || !tally(NB, LabB, nb)) return false;
  std::fill(G, G + R.NOp, 1.0);
  for (int k = 0; k < R.NIrr; ++k) {
    const int4 d = std::max<int4>(R.Dim[k], 1), n = na[k] + nb[k];
    if (d == 1) {
      for (int i = 0; i < R.NOp; ++i)
        for (int4 j = 0; j < n; ++j) G[i] *= R.Chi[k][i];
    } else if (na[k] % d != 0 || nb[k] % d != 0 || (n / d) % 2 != 0) {
      return false;
    }
  }
  return true;
}

void ExcSym::ground(int4 NAE, int4 NBE) {
  if (!ok_) return;
  const wlen lw = intowp(nb_);
  std::vector<int4> la(2 * static_cast<std::size_t>(lw), 0), lb(la.size(), 0);
  if (itqry(IRwSymA) < lw || itqry(IRwSymB) < lw || NAE > nb_ || NBE > nb_) {
    gndbad_ = true;
    return;
  }
  fileio(2, -IRwSymA, lw, la.data(), 0);
  fileio(2, -IRwSymB, lw, lb.data(), 0);
  gnd_.assign(RepMxOp, 1.0);
  gndbad_ = !gndchr(rc_, NAE, la.data(), NBE, lb.data(), gnd_.data());
}

ExcSym::ExcSym(int4 NBasis, int4 RecO, int4 RecV, const std::vector<ExcBlk>& Blk, int VecF, int4 NRoots,
               const real8* Eig)
    : nb_(NBasis), blk_(Blk), vecf_(VecF), nroots_(NRoots), eig_(Eig) {
  const wlen lw = intowp(NBasis);
  if (itqry(RecO) < lw || itqry(RecV) < lw || itqry(IRwRepC) < static_cast<wlen>(sizeof(RepComRec) / 8)) return;
  labo_.assign(2 * static_cast<std::size_t>(lw), 0);
  labv_.assign(labo_.size(), 0);
  fileio(2, -RecO, lw, labo_.data(), 0);
  fileio(2, -RecV, lw, labv_.data(), 0);
  xread(IRwRepC, &rc_, sizeof rc_ / 8);
  ok_ = rc_.NOp >= 1 && rc_.NOp <= RepMxOp && rc_.NIrr >= 1 && rc_.NIrr <= RepMxIrr;
}

std::string ExcSym::label(int4 K, int4 IOcc, int4 IVir, bool Quiet) {
  std::string lab;
  if (IOcc < 1 || IVir < 1 || IOcc > nb_ || IVir > nb_ || gndbad_) {
    if (!Quiet) nodet();
    return lab;
  }
  int4 work[RepMxOp];
  const int r = symssw(IOcc, IVir, labo_.data(), labv_.data(), rc_, work, lab, true, gnd_.empty() ? nullptr : gnd_.data());
  if (r == 0) return lab;
  // Two degenerate orbitals: their product holds several representations,
  // and the state's vector says which.
  if (r == 2 && vecsym(K, lab)) return lab;
  if (!Quiet) nodet();
  return "";
}

bool ExcSym::vecsym(int4 K, std::string& Lab) {
  if (!haverep_) {
    haverep_ = true;
    repok_ = rdrepc(os_) && rdmap(os_) && os_.NBasis == nb_;
    if (repok_) {
      const wlen ntt = wlen(nb_) * (nb_ + 1) / 2;
      std::vector<real8> s(ntt);
      xread(IRwS, s.data(), ntt);
      auto rep = [&](int F, int4 Col0, int4 NCol) {
        std::vector<real8> c(wlen(nb_) * NCol);
        if (NCol > 0) fileio(2, -F, wlen(nb_) * NCol, c.data(), wlen(nb_) * Col0);
        return orbrep(os_, NCol, c.data(), s.data());
      };
      for (const ExcBlk& b : blk_) {
        dOcc_.push_back(rep(b.OccF, b.OccCol0, b.NOcc));
        dVir_.push_back(rep(b.VirF, b.VirCol0, b.NVir));
      }
    }
  }
  if (!repok_ || !eig_) return false;
  // The run of states degenerate with K.
  int4 k0 = K, k1 = K;
  while (k0 > 0 && std::abs(eig_[k0 - 1] - eig_[k0]) < DegTolS) --k0;
  while (k1 + 1 < nroots_ && std::abs(eig_[k1 + 1] - eig_[k1]) < DegTolS) ++k1;
  int d = k1 - k0 + 1;
  if (d > MaxSetS) return false;
  wlen len = 0;
  for (const ExcBlk& b : blk_) len += wlen(b.NOcc) * b.NVir;
  std::vector<real8> x(len * d), y(len), t;
  fileio(2, -vecf_, len * d, x.data(), wlen(k0) * len);
  for (int i = 0; i < d; ++i) {
    real8 q = 0.0;
    for (wlen j = 0; j < len; ++j) q += x[i * len + j] * x[i * len + j];
    if (q == 0.0) return false;
    for (wlen j = 0; j < len; ++j) x[i * len + j] /= std::sqrt(q);
  }
  const ChrTab& T = os_.T;
  // y = R x_j for the operation of class c, block by block: Dvir X Docc^T.
  auto image = [&](int c, const real8* xj) {
    wlen off = 0;
    for (std::size_t b = 0; b < blk_.size(); ++b) {
      const int4 no = blk_[b].NOcc, nv = blk_[b].NVir;
      if (no > 0 && nv > 0) {
        t.assign(wlen(nv) * no, 0.0);
        const real8* dv = dVir_[b].data() + wlen(c) * nv * nv;
        const real8* dox = dOcc_[b].data() + wlen(c) * no * no;
        gemm('N', 'N', nv, no, nv, 1.0, dv, nv, xj + off, nv, 0.0, t.data(), nv);
        gemm('N', 'T', nv, no, no, 1.0, t.data(), nv, dox, no, 0.0, y.data() + off, nv);
      }
      off += wlen(no) * nv;
    }
  };
  // The characters of the set in each class, or false when an operation
  // does not carry the set into itself.
  std::vector<real8> chi(T.NCls, 0.0);
  auto characters = [&]() {
    std::fill(chi.begin(), chi.end(), 0.0);
    for (int c = 0; c < T.NCls; ++c) {
      real8 f = 0.0;
      for (int j = 0; j < d; ++j) {
        image(c, x.data() + j * len);
        for (int i = 0; i < d; ++i) {
          real8 g = 0.0;
          for (wlen m = 0; m < len; ++m) g += x[i * len + m] * y[m];
          f += g * g;
          if (i == j) chi[c] += g;
        }
      }
      if (f < d * (1.0 - InvTolS)) return false;
      if (!gnd_.empty()) chi[c] *= gnd_[c];
    }
    return true;
  };
  if (!characters()) {
    // Not carried into itself: a degenerate set cut by the number of
    // states sought, one component of a pair among the states and its
    // partner not.  The set is completed by the images of its vectors
    // under the operations (one of each class: such a set of operations
    // generates the group), orthonormalised, until no image adds a
    // direction; the space so spanned is the degenerate level's, and its
    // representation the cut state's.
    // V less its projection on the first N vectors of the set; its squared
    // norm left.
    auto orth = [&](real8* V, int N) {
      for (int i = 0; i < N; ++i) {
        real8 g = 0.0;
        for (wlen m = 0; m < len; ++m) g += x[i * len + m] * V[m];
        for (wlen m = 0; m < len; ++m) V[m] -= g * x[i * len + m];
      }
      real8 q = 0.0;
      for (wlen m = 0; m < len; ++m) q += V[m] * V[m];
      return q;
    };
    for (int i = 0; i < d; ++i) {
      real8* xi = x.data() + i * len;
      const real8 q = orth(xi, i);
      if (q < 0.5) return false;
      for (wlen m = 0; m < len; ++m) xi[m] /= std::sqrt(q);
    }
    for (int j = 0; j < d; ++j)
      for (int c = 0; c < T.NCls; ++c) {
        image(c, x.data() + j * len);
        const real8 q = orth(y.data(), d);
        // A new direction, not the rounding of the converged vectors.
        if (q < std::sqrt(InvTolS)) continue;
        if (d == MaxSetS) return false;
        x.resize(len * (d + 1));
        for (wlen m = 0; m < len; ++m) x[d * len + m] = y[m] / std::sqrt(q);
        ++d;
      }
    if (!characters()) return false;
  }
  const std::vector<real8> m = chtred(T, chi.data());
  int k1r = -1, cnt = 0;
  for (int k = 0; k < T.NIrr; ++k) {
    const real8 r = std::round(m[k]);
    if (std::abs(m[k] - r) > 0.1 || r < 0) return false;
    if (r > 0) {
      if (k1r >= 0) return false;
      k1r = k;
      cnt = static_cast<int>(r);
    }
  }
  if (k1r < 0 || cnt * T.Dim[k1r] != d) return false;
  Lab = T.Label[k1r];
  return true;
}

}  // namespace mrv
