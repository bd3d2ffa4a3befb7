#include "cycopn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cmbfoc.h"
#include "conopn.h"
#include "cycctl.h"
#include "denchk.h"
#include "dgfock.h"
#include "fofdft.h"
#include "inccof.h"
#include "orbdes.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/base/vecops.h"
#include "util/dft/getdft.h"
#include "util/fock/jk.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/scf/chkscf.h"
#include "util/scf/scfdis.h"

namespace mrv {

namespace {

void prtri(const char* Title, int4 N, const real8* A) {
  std::printf(" %s\n", Title);
  ltout(6, N, A);
}

// The share of exact exchange of the Fock build: that of the functional,
// all of it for Hartree-Fock.
real8 exfac(const SCFOpt& O) { return O.Fun.Ids.empty() ? 1.0 : O.Fun.ExxFrac; }

// The integral cutoff of the Fock build in this cycle.
real8 fcutof(const SCFOpt& O, const CycCtl& C, int4 N, real8 RMS) {
  if (O.IAcc == 1) return 0.0;
  if (O.IAcc == 2) return N == 1 ? O.CrRed / 10.0 : std::max(0.001 * RMS, 0.01 * O.CrRMS);
  return C.Stage == 0 ? O.CrRed / 10.0 : 0.01 * O.CrRMS;
}

// The request of the cycle's Fock build (util/fock/jk.h): the integrals
// recomputed, kept in memory (storage methods 3 and 4: the forms over the
// Cartesian components of a direct SCF, unless IOp(52) asks for the
// integrals to be recomputed all the same, or those over the functions
// made from the file of a conventional one) or read from the file; a
// functional without exact exchange takes the Coulomb matrix alone.  The
// forms of a direct SCF are built from on the processes that made them
// (rfmfock, kept over the cycles); never on parts forked for one build,
// which would first have to map their rows of the shared segment again,
// at more cost than the product they save (docs/parallel.md).
JkReq fockreq(const SCFOpt& O, const CycArg& A, int4 ISpin, real8 Cut, real8* X, long MDV) {
  JkReq q;
  q.Form = JkForm::Fock;
  q.IPurD = A.IPurD;
  q.IPurF = A.IPurF;
  q.N = A.N;
  q.ISpin = ISpin;
  q.PA = A.PA;
  q.PB = ISpin == 1 ? A.PB : nullptr;
  q.Coul = !O.Fun.Ids.empty() && exfac(O) == 0.0;
  q.ExFac = exfac(O);
  q.Thr = Cut;
  // A functional's Coulomb matrix of a conventional SCF comes from the file
  // (jandk), whatever forms of it are in memory.
  const bool mem = A.ISto >= 3 && (!O.Direct || O.NSave <= 0) && (O.Direct || !q.Coul);
  q.Way = mem ? JkWay::InMem : O.Direct ? JkWay::Direct : JkWay::Stored;
  q.IForm = A.ISto == 4 ? 2 : -2;
  q.Cart = O.Direct || A.CartMem;
  q.R1 = A.R1;
  q.R2 = A.R2;
  q.RXFac = A.RXFac;
  q.Ibf = A.Ibf;
  q.Buf = A.Buf2E;
  q.IRMode = const_cast<int4*>(&A.IRMode);
  q.Sym = A.I2Sym;
  q.NProc = mem ? 1 : 0;
  q.X = X;
  q.MDV = MDV;
  return q;
}

// Where the highest occupied orbital and the lowest virtual one tie (their
// energies within TieTol of each other and no third orbital with them), any
// combination of the two is as much the lowest as the other, and which one
// the diagonaliser returns is an accident of the last digits.  Two atoms far
// apart (H2 at 50 bohr) tie their bonding and antibonding orbitals; the
// diagonaliser may return an orbital on one atom, whose density is the
// ionic H-...H+ and whose Fock matrix puts the other atom's orbital half a
// hartree lower: the SCF then swings from one atom to the other.  The pair
// is turned to its combination of lowest energy, and the density formed
// again from it.  The closed-shell Hartree-Fock energy of the combination
// phi = cos(t) i + sin(t) a, the other occupied orbitals held, is
//   E(t) = const + sum_k x_k L_k + sum_kl x_k x_l Q_kl,
// x = (cos2, sin2, 2 cos sin), D = (i i^T, a a^T, (i a^T + a i^T)/2),
// L_k = 2 tr(D_k (h + G(Pc))), Q_kl = tr(D_k G(D_l)), G(D) = 2 J(D) - K(D)
// and Pc the density of the other occupied orbitals: four Fock builds.
// Returns whether the pair was turned.
bool tiepair(const CycArg& A, const JkReq& Req, const real8* H, const real8* E) {
  const int4 n = A.N, m = A.M, no = A.NAE;
  if (no < 1 || no >= m) return false;
  if (std::abs(E[no] - E[no - 1]) > TieTol) return false;
  if ((no >= 2 && E[no - 1] - E[no - 2] <= TieTol) || (no + 1 < m && E[no + 1] - E[no] <= TieTol)) return false;
  const wlen ntt = wlen(n) * (n + 1) / 2;
  std::vector<real8> c(wlen(n) * m);
  getblk(IRwCA, n, m, c.data());
  const real8* ci = c.data() + wlen(no - 1) * n;
  const real8* ca = c.data() + wlen(no) * n;
  // The densities: Pc, then D_ii, D_aa, D_ia.
  std::vector<real8> d(4 * ntt, 0.0), g(4 * ntt, 0.0);
  for (int4 p = 0; p < n; ++p)
    for (int4 q = 0; q <= p; ++q) {
      const wlen pq = wlen(p) * (p + 1) / 2 + q;
      for (int4 k = 0; k < no - 1; ++k) d[pq] += c[wlen(k) * n + p] * c[wlen(k) * n + q];
      d[ntt + pq] = ci[p] * ci[q];
      d[2 * ntt + pq] = ca[p] * ca[q];
      d[3 * ntt + pq] = 0.5 * (ci[p] * ca[q] + ca[p] * ci[q]);
    }
  for (int k = 0; k < 4; ++k) {
    if (k == 0 && no == 1) continue;
    JkReq q = Req;
    q.PA = d.data() + k * ntt;
    q.PB = nullptr;
    jkserve(q, g.data() + k * ntt, nullptr);
  }
  std::vector<real8> fc(ntt);
  for (wlen i = 0; i < ntt; ++i) fc[i] = H[i] + g[i];
  real8 l[3], qm[3][3];
  for (int k = 0; k < 3; ++k) {
    l[k] = 2.0 * scftrc(d.data() + (k + 1) * ntt, fc.data(), n, 1);
    for (int j = 0; j < 3; ++j) qm[k][j] = scftrc(d.data() + (k + 1) * ntt, g.data() + (j + 1) * ntt, n, 1);
  }
  auto energy = [&](real8 t) {
    const real8 x[3] = {std::cos(t) * std::cos(t), std::sin(t) * std::sin(t), 2.0 * std::cos(t) * std::sin(t)};
    real8 e = 0.0;
    for (int k = 0; k < 3; ++k) {
      e += x[k] * l[k];
      for (int j = 0; j < 3; ++j) e += x[k] * x[j] * qm[k][j];
    }
    return e;
  };
  // The angle of lowest energy on a grid of a tenth of a degree (E(t) has
  // the period pi), then refined by golden sections about it.
  constexpr int NGrid = 1800;
  const real8 pi = std::acos(-1.0), h = pi / NGrid;
  real8 best = 0.0, ebest = energy(0.0);
  for (int k = 1; k < NGrid; ++k)
    if (const real8 e = energy(k * h); e < ebest) ebest = e, best = k * h;
  real8 lo = best - h, hi = best + h;
  const real8 gr = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int it = 0; it < 60; ++it) {
    const real8 t1 = hi - gr * (hi - lo), t2 = lo + gr * (hi - lo);
    if (energy(t1) < energy(t2))
      hi = t2;
    else
      lo = t1;
  }
  const real8 t = 0.5 * (lo + hi);
  if (!(energy(t) < energy(0.0) - 1.0e-12)) return false;
  const real8 cs = std::cos(t), sn = std::sin(t);
  std::vector<real8> pa(ntt);
  for (int4 p = 0; p < n; ++p) {
    const real8 x = ci[p], y = ca[p];
    c[wlen(no - 1) * n + p] = cs * x + sn * y;
    c[wlen(no) * n + p] = -sn * x + cs * y;
  }
  for (int4 p = 0; p < n; ++p)
    for (int4 q = 0; q <= p; ++q) {
      const wlen pq = wlen(p) * (p + 1) / 2 + q;
      pa[pq] = d[pq] + c[wlen(no - 1) * n + p] * c[wlen(no - 1) * n + q];
    }
  putblk(IRwCA, n, m, c.data());
  puttri(IRwPA, n, pa.data());
  return true;
}

// The descent's view of the current orbitals (both spins, in the order of
// the symmetry blocks when orbital symmetry is used): the blocks, the
// length of each spin's rotations, the gradient g (the virtual-occupied
// block of the Fock matrix F in the orbitals), the orbital-energy
// differences e(a) - e(i) of each pair and the starting Hessian (the same
// with the floor DesGapMin), and C^T F C of each spin, packed.
struct DesFrame {
  int4 NSym = 1;
  std::vector<int4> NOrb, NOcc[2];
  wlen Len[2] = {0, 0};
  std::vector<real8> W, G, Gap, H0, FMo;
};

DesFrame desframe(const CycArg& A, const real8* F) {
  const int4 n = A.N, m = A.M;
  const wlen ntt = wlen(n) * (n + 1) / 2, nm = wlen(n) * m, mtt = wlen(m) * (m + 1) / 2;
  const bool blk = A.IRwSOC != 0;
  DesFrame f;
  f.NSym = blk ? int4(A.NOrbBk.size()) : 1;
  f.NOrb = blk ? A.NOrbBk : std::vector<int4>{m};
  f.NOcc[0] = blk ? A.NOccA : std::vector<int4>{A.NAE};
  f.NOcc[1] = blk ? A.NOccB : std::vector<int4>{A.NBE};
  for (int sp = 0; sp < 2; ++sp) f.Len[sp] = ndesc(f.NSym, f.NOrb.data(), f.NOcc[sp].data());
  f.W.resize(2 * nm);
  f.G.resize(f.Len[0] + f.Len[1]);
  f.Gap.resize(f.G.size());
  f.H0.resize(f.G.size());
  f.FMo.resize(2 * mtt);
  for (int sp = 0; sp < 2; ++sp)
    fileio(2, blk ? -A.IRwSOC : -(sp ? IRwCB : IRwCA), nm, f.W.data() + sp * nm, blk ? sp * nm : 0);
  for (int sp = 0, k = 0; sp < 2; ++sp) {
    const real8* r = f.FMo.data() + sp * mtt;
    vfvmul(0, 0, 0, 0, n, m, n, F + sp * ntt, f.W.data() + sp * nm, f.FMo.data() + sp * mtt, f.FMo.data() + sp * mtt,
           nullptr);
    for (int4 b = 0, off = 0; b < f.NSym; off += f.NOrb[b++])
      for (int4 i = off; i < off + f.NOcc[sp][b]; ++i)
        for (int4 a = off + f.NOcc[sp][b]; a < off + f.NOrb[b]; ++a, ++k) {
          f.G[k] = r[wlen(a) * (a + 1) / 2 + i];
          f.Gap[k] = r[wlen(a) * (a + 1) / 2 + a] - r[wlen(i) * (i + 1) / 2 + i];
          f.H0[k] = std::max(f.Gap[k], DesGapMin);
        }
  }
  return f;
}

// The product Y = Q X of the Hessian of the unrestricted Hartree-Fock
// energy over the rotations of the frame (E = E0 + 2 g.K + K.Q.K, the
// convention of orbdes.h) with X.  With D(s) = Cv K(s) Co^T + Co K(s)^T Cv^T
// the first-order change of each spin's density and G(s) = J(D(a) + D(b))
// - K(D(s)) its two-electron Fock matrix (one build of Req's kind),
//   (Q K)(a,i) = sum_b F(a,b) K(b,i) - sum_j K(a,j) F(j,i) + (Cv^T G Co)(a,i)
// for each spin, within each symmetry block.
void hesvec(const CycArg& A, const JkReq& Req, const DesFrame& Fr, const std::vector<real8>& X, std::vector<real8>& Y) {
  const int4 n = A.N, m = A.M;
  const wlen ntt = wlen(n) * (n + 1) / 2, nm = wlen(n) * m, mtt = wlen(m) * (m + 1) / 2, nsq = wlen(n) * n;
  auto fp = [](int4 p, int4 q) { return p >= q ? wlen(p) * (p + 1) / 2 + q : wlen(q) * (q + 1) / 2 + p; };
  // Each block of spin Sp with occupied and virtual orbitals: Fn(off, no,
  // nv, Co, Cv, the block's offset in the spin's rotations).
  auto blocks = [&](int sp, auto&& Fn) {
    wlen ik = sp ? Fr.Len[0] : 0;
    for (int4 b = 0, off = 0; b < Fr.NSym; off += Fr.NOrb[b++]) {
      const int4 no = Fr.NOcc[sp][b], nv = Fr.NOrb[b] - no;
      if (no == 0 || nv == 0) continue;
      const real8* co = Fr.W.data() + sp * nm + wlen(off) * n;
      Fn(off, no, nv, co, co + wlen(no) * n, ik);
      ik += wlen(no) * nv;
    }
  };
  std::vector<real8> d(2 * ntt, 0.0), g(2 * ntt, 0.0), sq(nsq), t;
  for (int sp = 0; sp < 2; ++sp) {
    std::fill(sq.begin(), sq.end(), 0.0);
    blocks(sp, [&](int4, int4 no, int4 nv, const real8* co, const real8* cv, wlen ik) {
      t.assign(wlen(n) * no, 0.0);
      gemm('N', 'N', n, no, nv, 1.0, cv, n, X.data() + ik, nv, 0.0, t.data(), n);
      gemm('N', 'T', n, n, no, 1.0, t.data(), n, co, n, 1.0, sq.data(), n);
    });
    for (int4 p = 0; p < n; ++p)
      for (int4 q = 0; q <= p; ++q) d[sp * ntt + wlen(p) * (p + 1) / 2 + q] = sq[p + wlen(q) * n] + sq[q + wlen(p) * n];
  }
  JkReq q = Req;
  q.PA = d.data();
  q.PB = d.data() + ntt;
  jkserve(q, g.data(), g.data() + ntt);
  Y.assign(X.size(), 0.0);
  for (int sp = 0; sp < 2; ++sp) {
    square(g.data() + sp * ntt, sq.data(), n, n, 0);
    const real8* fm = Fr.FMo.data() + sp * mtt;
    blocks(sp, [&](int4 off, int4 no, int4 nv, const real8* co, const real8* cv, wlen ik) {
      const real8* x = X.data() + ik;
      real8* y = Y.data() + ik;
      t.assign(wlen(n) * no, 0.0);
      gemm('N', 'N', n, no, n, 1.0, sq.data(), n, co, n, 0.0, t.data(), n);
      gemm('T', 'N', nv, no, n, 1.0, cv, n, t.data(), n, 0.0, y, nv);
      for (int4 i = 0; i < no; ++i)
        for (int4 a = 0; a < nv; ++a) {
          real8 s = 0.0;
          for (int4 c = 0; c < nv; ++c) s += fm[fp(off + no + a, off + no + c)] * x[c + wlen(i) * nv];
          for (int4 j = 0; j < no; ++j) s -= x[a + wlen(j) * nv] * fm[fp(off + j, off + i)];
          y[a + wlen(i) * nv] += s;
        }
    });
  }
}

// One quasi-Newton step of the orbitals of both spins (orbdes.h) from the
// frame Fr of the Fock matrices of their density and its energy E.  A step
// that raised the energy is taken back and tried again at half its length.
// With Given (a step off a saddle point, or Newton's) that step is taken
// in place of the quasi-Newton one, and the pairs are forgotten.  A step
// turns no pair by more than DesMaxRot.  The new orbitals go
// to the working and the final records, their densities to IRwPA and
// IRwPB, and the diagonal of the Fock matrix in the old orbitals stands for
// the orbital energies (the order of the final records).
void desstep(CycArg& A, const DesFrame& Fr, real8 E, OrbQN& Qn, std::vector<real8>& WPrev, std::vector<real8>& GPrev,
             std::vector<real8>& SPrev, real8& EPrev, const std::vector<real8>* Given) {
  const int4 n = A.N, m = A.M;
  const wlen ntt = wlen(n) * (n + 1) / 2, nm = wlen(n) * m, mtt = wlen(m) * (m + 1) / 2;
  const bool blk = A.IRwSOC != 0;
  const int4 nsym = Fr.NSym;
  const std::vector<int4>& norb = Fr.NOrb;
  const std::vector<int4>* nocc = Fr.NOcc;
  const wlen* len = Fr.Len;
  std::vector<real8> w = Fr.W, diag(2 * wlen(m));
  const std::vector<real8>& g = Fr.G;
  for (int sp = 0; sp < 2; ++sp)
    for (int4 p = 0; p < m; ++p) diag[sp * m + p] = Fr.FMo[sp * mtt + wlen(p) * (p + 1) / 2 + p];
  std::vector<real8> step;
  if (Given) {
    step = *Given;
    Qn.clear();
    WPrev = w;
    GPrev = g;
    EPrev = E;
  } else if (!WPrev.empty() && E > EPrev + DesRise) {
    // The last step raised the energy: back to its start, half the step.
    w = WPrev;
    step = SPrev;
    for (real8& v : step) v *= 0.5;
    Qn.clear();
  } else {
    if (!WPrev.empty()) {
      std::vector<real8> y(g.size());
      for (std::size_t k = 0; k < g.size(); ++k) y[k] = g[k] - GPrev[k];
      Qn.add(SPrev, y);
    }
    step = Qn.step(g, Fr.H0);
    WPrev = w;
    GPrev = g;
    EPrev = E;
  }
  real8 big = 0.0;
  for (real8 v : step) big = std::max(big, std::abs(v));
  if (big > DesMaxRot)
    for (real8& v : step) v *= DesMaxRot / big;
  SPrev = step;
  for (int sp = 0; sp < 2; ++sp) {
    real8* c = w.data() + sp * nm;
    rotblk(n, nsym, norb.data(), nocc[sp].data(), step.data() + (sp ? len[0] : 0), c);
    if (blk) fileio(1, -A.IRwSOC, nm, c, sp * nm);
    std::vector<real8> cw(c, c + nm), e(diag.begin() + sp * m, diag.begin() + (sp + 1) * m), s1(2 * wlen(n) + m),
        s2(2 * wlen(n) + m), p(ntt);
    std::vector<int4> nob = nocc[sp];
    if (nsym > 1) unpers(6, 0, 0, 0, 0, nsym, norb.data(), nob.data(), n, m, cw.data(), e.data(), nullptr, s1.data(), s2.data());
    putblk(sp ? IRwCB : IRwCA, n, m, cw.data());
    putblk(IRwEig, m, 1, e.data(), sp ? wlen(m) : 0);
    formpsa(6, true, 0, n, m, sp ? A.NBE : A.NAE, 0.0, nullptr, 0.0, nullptr, nullptr, cw.data(), p.data(), s1.data());
    puttri(sp ? IRwPB : IRwPA, n, p.data());
  }
}

// The highest eigenvalue of the occupied block of C^T F C and the lowest
// of the virtual block, C the N x M orbitals of record IRwC (the NOcc
// occupied first) and F the packed Fock matrix.
// The orbitals C (N x M) of record IRwC into C, and C^T F C packed into R.
void mofock(int4 N, int4 M, const real8* F, int4 IRwC, std::vector<real8>& C, std::vector<real8>& R) {
  C.resize(wlen(N) * M);
  R.resize(wlen(M) * (M + 1) / 2);
  getblk(IRwC, N, M, C.data());
  vfvmul(0, 0, 0, 0, N, M, N, F, C.data(), R.data(), R.data(), nullptr);
}

void crossck(int4 N, int4 M, int4 NOcc, const real8* F, int4 IRwC, real8& Hi, real8& Lo) {
  std::vector<real8> c, r;
  mofock(N, M, F, IRwC, c, r);
  // The occupied block leads the packed rows; the virtual one is taken out.
  const int4 nv = M - NOcc;
  std::vector<real8> v(wlen(nv) * (nv + 1) / 2), vec(wlen(std::max(NOcc, nv)) * std::max(NOcc, nv)),
      e(std::max(NOcc, nv));
  for (int4 i = 0; i < nv; ++i)
    for (int4 j = 0; j <= i; ++j) v[wlen(i) * (i + 1) / 2 + j] = r[wlen(NOcc + i) * (NOcc + i + 1) / 2 + NOcc + j];
  diagd(r.data(), vec.data(), e.data(), NOcc, nullptr, nullptr, NOcc, 0);
  Hi = e[NOcc - 1];
  diagd(v.data(), vec.data(), e.data(), nv, nullptr, nullptr, nv, 0);
  Lo = e[0];
}

// The orbitals of record IRwC (N x M) turned to the eigenvectors of their
// C^T F C in ascending order: their energies to record IRwEig at word
// IPosE, the density of the NOcc lowest to IRwP.
void relow(int4 N, int4 M, int4 NOcc, const real8* F, int4 IRwC, wlen IPosE, int4 IRwP) {
  std::vector<real8> c, r, v(wlen(M) * M), e(M), c2(wlen(N) * M), p(wlen(N) * (N + 1) / 2);
  mofock(N, M, F, IRwC, c, r);
  diagd(r.data(), v.data(), e.data(), M, nullptr, nullptr, M, 0);
  matmpy(N, M, M, c.data(), v.data(), c2.data());
  putblk(IRwC, N, M, c2.data());
  fileio(1, -IRwEig, M, e.data(), IPosE);
  formpsa(6, true, 0, N, M, NOcc, 0.0, nullptr, 0.0, nullptr, nullptr, c2.data(), p.data(), nullptr);
  puttri(IRwP, N, p.data());
}

// The first spin (0 alpha, 1 beta) of the SCF's NSpin+1 sets whose highest
// occupied orbital lies more than CrossTol above its lowest virtual one in
// the Fock matrix FLast of their density (both energies to Hi and Lo); -1
// when every set has its lowest orbitals occupied.
int4 crossspin(int4 N, int4 M, int4 NSpin, int4 NAE, int4 NBE, const real8* FLast, real8& Hi, real8& Lo) {
  const wlen ntt = wlen(N) * (N + 1) / 2;
  for (int4 sp = 0; sp <= NSpin; ++sp) {
    const int4 nocc = sp == 0 ? NAE : NBE;
    if (nocc < 1 || nocc >= M) continue;
    crossck(N, M, nocc, FLast + sp * ntt, sp == 0 ? IRwCA : IRwCB, Hi, Lo);
    if (Hi > Lo + CrossTol) return sp;
  }
  return -1;
}

}  // namespace

long cycwrk(int4 N, int4 M, int4 ISpin) {
  const wlen ntt = wlen(N) * (N + 1) / 2, nsq = wlen(N) * N;
  return 3 * wlen(ISpin + 1) * ntt + 3 * nsq + 5 * wlen(N) + 3 * wlen(M);
}

void CycOpn(const SCFOpt& O, CycArg& A) {
  const int4 n = A.N, m = A.M;
  const wlen ntt = wlen(n) * (n + 1) / 2, nsq = wlen(n) * n;
  const int4 ispin = O.Closed ? 0 : 1;  // spin count of the build and the density test
  const bool prt = O.IPrint > 0 || ipsave(0) == 0;
  const int4 irws = O.UnitS ? 0 : IRwS;
  const int4 nspf = ispin + 1;  // density (and Fock) matrices per stored change

  // Scratch files: the stored densities and Fock matrices of incremental
  // formation, the combined Fock matrix of a restricted open shell, the
  // densities the safeguard keeps in the reduced-accuracy stage.
  const int4 irwip = O.Incr ? igetrw(wlen(nspf) * O.Period * ntt, 0) : 0;
  const int4 irwif = O.Incr ? igetrw(wlen(nspf) * O.Period * ntt, 0) : 0;
  const int4 irwcmb = O.RO ? igetrw(ntt, 0) : 0;
  const int4 irwsav = (O.IAcc == 3 || O.IAcc == 4) ? igetrw(2 * ntt, 0) : 0;
  std::vector<real8> cinc(std::max(O.Period, O.MaxCyc) + 1, 0.0);  // coefficients of the stored changes
  int4 ninc = 0;

  // Work from the free memory.
  const wlen lden = wlen(ispin + 1) * ntt;
  const wlen need = cycwrk(n, m, ispin);
  tstcor(need, A.LFree, "CycOpn-DgFock");
  real8* w = A.Free;
  real8* dp = w + lden;
  real8* pw = dp + lden;
  real8* v1 = pw + lden;
  real8* v2 = v1 + nsq;
  real8* coef = v2 + nsq + n;
  real8* eorb = coef + nsq;
  real8* scr = eorb + n;
  real8* occ = scr + 2 * wlen(n);
  real8* eprev = occ + m;
  real8* ha = A.H;
  real8* hb = A.H + ntt;

  // The core Hamiltonian of both spins (blocks 1 and 2 of 515).
  gettri(IRwH, n, ha);
  if (itqry(IRwH) >= 2 * ntt)
    gettri(IRwH, n, hb, 1);
  else
    std::copy(ha, ha + ntt, hb);

  CycCtl C(O);
  C.start();
  conini();

  real8 rms = 2.0, dmax = 0.0, e = 0.0, t = O.T0, efa = 0.0;
  real8 hist[3] = {0.0, 0.0, 0.0};
  int4 icount = 0, ncyc = 0;
  A.E = A.E1 = A.E2 = A.EFirst = 0.0;
  A.VShLast = 0;
  bool failed = false;
  bool smeared = false;  // the last density had fractional occupations
  bool smprev = false;   // so had the one before it (that of the last energy)
  bool rstdis = false;   // DIIS starts again in the next cycle (after the smearing was ended)
  // The Fock matrices of the last density, before extrapolation.
  std::vector<real8> flast(wlen(ispin + 1) * ntt);
  const std::vector<int4> occa0 = A.NOccA, occb0 = A.NOccB;
  // Times the SCF went on from the lowest orbitals after converging on
  // others.
  constexpr int MaxLow = 3;
  int nlow = 0;
  // The crossing found when the last convergence was judged: -2 not
  // judged there (the end judges it).
  int4 cross = -2;
  real8 crhi = 0.0, crlo = 0.0;
  // DIIS that stalls on an unrestricted open shell (diisstall, cycctl.h):
  // the errors of the DIIS run, whether the orbitals now follow the
  // quasi-Newton descent (orbdes.h) in place of the diagonalisation, and
  // its steps.
  const bool stallok = ispin == 1 && !O.RO && O.DIIS;
  std::vector<real8> errs;
  bool descent = false;
  int4 ndes = 0;
  OrbQN qn;
  // The descent's last accepted point: its orbitals (both spins, in the
  // working order), energy and gradient, and the step taken from it.
  std::vector<real8> wprev, gprev, sprev;
  real8 edes = 0.0;
  // The curvature near the point the descent comes down to (a
  // Hartree-Fock Hessian: a functional's kernel and a solvent's field are
  // not in it): whether it is used, the convergence was met during the
  // descent, the saddle points left so far, the direction found at the
  // last check, whether the point ahead is a minimum, Newton's steps taken.
  const bool curvok = stallok && O.Fun.Ids.empty() && !A.Sci;
  bool desconv = false;
  int ndneg = 0;
  std::vector<real8> curvvec;
  bool minok = false;
  int nnewt = 0;

  bool stdnext = false;  // the next cycle diagonalises with the standard diagonaliser
  for (;;) {
    // Density change, convergence test and extrapolation.
    const real8 dex = C.PrevE - e;
    int4 iextp = 0;
    bool conv = false;
    conopn(6, ispin, n, n, static_cast<int4>(ntt), rms, iextp, O.Extrap, w, dp, pw, C.CurRMS, C.CurMax, O.SPCut, dex,
           dmax, icount, conv, IRwPA, IRwPB, A.IRwExP, A.IRwExA, A.IRwExB, false);
    conv = conv && C.Diag;
    if (conv && descent) {
      // The descent's orbitals are not those of a diagonalisation: the
      // last cycles diagonalise, with DIIS, once this cycle has found the
      // point a minimum (below).
      conv = false;
      desconv = true;
    }
    if (conv && C.IDiag == 3) {
      // The orbitals of a pseudo-diagonalisation (IOp(16) negative) are
      // not the Fock matrix's eigenvectors: the SCF would end with orbital
      // energies, and excited states and forces built on them, that are
      // not the converged Fock matrix's.  One more cycle diagonalises it.
      conv = false;
      stdnext = true;
    }
    if (conv && (smeared || smprev)) {
      // The last density, or the one of the last energy, still has the
      // fractional occupations of the smearing: end the annealing and go on
      // with whole occupations, so that the converged density and energy
      // are those of the occupied orbitals.  DIIS starts again here and in
      // the next cycle, the first whose density has whole occupations: a
      // Fock matrix of a smeared density has a small error against its own
      // density and would be taken as the solution.
      conv = false;
      t = 0.0;
      C.Mark = C.NNonEx;
      rstdis = true;
    } else if (rstdis) {
      C.Mark = C.NNonEx;
      rstdis = false;
    }
    const bool extrap = iextp != 0;
    ++ncyc;
    if (prt) {
      if (ncyc > 1) std::printf(" RMSDP=%s MaxDP=%s\n\n", fmtD(rms, 8, 2, 1).c_str(), fmtD(dmax, 8, 2, 1).c_str());
      tstamp(1, "Start of iteration.");
    }
    if (!extrap) ++C.NNonEx;
    // The safeguard of the reduced-accuracy stage: keep the new densities,
    // or put the last accepted ones back when the energy rose (or fell)
    // implausibly or the density jumped.
    bool denprb = false;
    if ((O.IAcc == 3 || O.IAcc == 4) && C.Stage == 0 && C.Diag)
      denprb = DenChk(ncyc, e, e - C.PrevE, rms, static_cast<int4>(ntt), IRwPA, O.RComp ? 0 : IRwPB, irwsav, w);
    const CycOut out = cycdec(C, ncyc, conv, extrap, rms, e, denprb, icount);
    if (stdnext && out == CycOut::Go) {
      C.IDiag = 1;
      stdnext = false;
    }
    if (out == CycOut::Failed) {
      failed = true;
      break;
    }
    if (out == CycOut::Converged) {
      // Converged, but are the occupied orbitals the lowest of the Fock
      // matrix of their density?  The extrapolated matrix they come from
      // can say so where they are not (two atoms far apart: the pair of
      // one atom, H-...H+, whose Fock matrix puts the other atom's orbital
      // far below).  Where they are not, the SCF goes on from the lowest
      // orbitals of that matrix, a few times;
      // orbitals of the blocks of orbital symmetry, and a restricted open
      // shell's (which answer to the combined matrix), are left as they
      // are and judged at the end.
      cross = -2;
      if (!O.RO && A.IRwSOC == 0 && nlow < MaxLow)
        cross = crossspin(n, m, ispin, A.NAE, A.NBE, flast.data(), crhi, crlo);
      if (cross < 0) break;
      cross = -2;  // the orbitals change: the end judges them again
      ++nlow;
      std::printf(" The occupied orbitals are not the lowest of the Fock matrix of their density: the SCF goes on from the lowest.\n");
      for (int4 sp = 0; sp <= ispin; ++sp)
        relow(n, m, sp == 0 ? A.NAE : A.NBE, flast.data() + sp * ntt, sp == 0 ? IRwCA : IRwCB, sp == 0 ? 0 : m,
              sp == 0 ? IRwPA : IRwPB);
      // The next iteration measures the change from these densities and
      // starts the DIIS subspace again.
      C.Mark = C.NNonEx;
      continue;
    }

    // Densities and their one-electron energy.
    gettri(IRwPA, n, A.PA);
    if (!O.RComp) {
      if (O.Closed) {
        std::copy(A.PA, A.PA + ntt, A.PB);
      } else {
        gettri(IRwPB, n, A.PB);
      }
    }
    if (O.IPrint > 2) {
      prtri("Core hamiltonian (alpha):", n, ha);
      if (!O.RComp) prtri("Core hamiltonian (beta):", n, hb);
      prtri("Alpha density matrix:", n, A.PA);
      if (!O.RComp) prtri("Beta density matrix:", n, A.PB);
    }
    if (O.Renorm == 2 || (O.Renorm == 1 && ncyc == 1)) {
      // Renormalise the densities to the electron counts.
      std::vector<real8> s(ntt);
      if (!O.UnitS) gettri(IRwS, n, s.data());
      auto count = [&](const real8* p) { return O.UnitS ? tralt(p, n) : scftrc(p, s.data(), n, 1); };
      const real8 ca = count(A.PA);
      if (ca != 0.0) ascale(ntt, A.NAE / ca, A.PA, A.PA);
      if (A.NBE > 0 && !O.RComp) {
        const real8 cb = count(A.PB);
        if (cb != 0.0) ascale(ntt, A.NBE / cb, A.PB, A.PB);
      }
    }
    puttri(IRwPA, n, A.PA);
    if (!O.RComp) puttri(IRwPB, n, A.PB);
    tstamp(1, "After PChk2N.");
    const real8 e1 = O.RComp ? 2.0 * scftrc(ha, A.PA, n, 1) : scftrc(ha, A.PA, n, 1) + scftrc(hb, A.PB, n, 1);
    if (prt) std::printf(" Cycle%4d  Pass%2d  IDiag%2d:\n", ncyc, C.Stage, C.IDiag);
    if (O.IPrint > 0) std::printf(" One-electron energy=%s\n", fmtD(e1, 19, 12).c_str());

    // Fock matrices.
    // A restart of incremental formation builds the whole density again; the
    // DIIS subspace goes on through it (its Fock matrices are those of their
    // densities either way), so that the restart does not throw away the
    // subspace in the middle of the convergence.
    if (C.NDIIS > 1 && C.Stage != 2 && O.Incr && (ncyc - C.StgBeg) % O.Period == 0)
      std::printf(" Restarting incremental Fock formation.\n");
    // A solvent field kept over cycles (update digits above 3) that is
    // computed again starts the DIIS subspace again: its Fock matrices
    // belong to the old field.
    if (A.Sci && C.NDIIS > 1 && C.Stage != 2 && O.FldUp > 3 && C.FldUpd && !C.PrevFldUpd) {
      std::printf(" Restarting incremental Fock formation.\n");
      C.NDIIS = -1;
      C.Mark = C.NNonEx - 1;
    }
    // Incremental formation: the first cycle of a stage, every Period-th
    // cycle and the final iteration build the whole density.  The full
    // scheme builds what remains of the density after its projection on the
    // stored changes (inccof) and adds their stored Fock matrices with the
    // coefficients; the simple scheme builds the change since the last cycle
    // and adds the last total Fock matrices.
    const bool restart = (ncyc - C.StgBeg) % O.Period == 0;
    const bool incr = O.Incr && !restart && !C.First && C.Stage != 2;
    const bool full = O.Incr && O.IAcc != 2;
    real8* pb = O.RComp ? A.PA : A.PB;
    if (incr && full) {
      inccof(6, ipsave(0) == 0 ? 1 : 0, ispin, n, static_cast<int4>(ntt), ninc, irwip, w, cinc.data(), A.PA, pb);
    } else if (incr) {
      ninc = 0;
      fileio(2, -irwip, ntt, w, 0);
      asub(ntt, A.PA, w, A.PA);
      if (ispin == 1) {
        fileio(2, irwip, ntt, w, 0);
        asub(ntt, A.PB, w, A.PB);
      } else if (!O.RComp) {
        std::copy(A.PA, A.PA + ntt, A.PB);
      }
    } else {
      ninc = 0;
    }
    if (full) {
      fileio(1, -irwip, ntt, A.PA, wlen(nspf) * ninc * ntt);
      if (ispin == 1) fileio(1, irwip, ntt, A.PB, 0);
    }
    tstamp(1, "Before 2e terms.");
    const JkReq fq = fockreq(O, A, ispin, fcutof(O, C, ncyc, rms), A.Free + need, A.LFree - need);
    // Kohn-Sham from the integrals in memory forms each spin's matrices: it
    // needs both sets.
    if (fq.Way == JkWay::InMem && O.Direct && !O.Fun.Ids.empty() && O.RComp)
      mrverr(exfac(O) != 0.0 && ispin == 1 ? "In-core and RComp error #2." : "In-core and RComp error #1.");
    jkserve(fq, A.FA, O.RComp ? nullptr : A.FB);
    if (full) {
      fileio(1, -irwif, ntt, A.FA, wlen(nspf) * ninc * ntt);
      if (ispin == 1) fileio(1, irwif, ntt, A.FB, 0);
      if (incr) {
        fileio(2, -irwif, wlen(0), w, 0);
        for (int4 k = 0; k < ninc; ++k) {
          fileio(2, irwif, ntt, w, 0);
          for (wlen i = 0; i < ntt; ++i) A.FA[i] += cinc[k] * w[i];
          if (ispin == 1) {
            fileio(2, irwif, ntt, w, 0);
            for (wlen i = 0; i < ntt; ++i) A.FB[i] += cinc[k] * w[i];
          }
        }
        if (ispin == 0 && !O.RComp) std::copy(A.FA, A.FA + ntt, A.FB);
      }
    }
    ++ninc;
    if (!incr || full) {
      aadd(ntt, A.FA, ha, A.FA);
      if (!O.RComp) aadd(ntt, A.FB, hb, A.FB);
    } else {
      fileio(2, -irwif, ntt, w, 0);
      aadd(ntt, A.FA, w, A.FA);
      if (ispin == 1) fileio(2, irwif, ntt, w, 0);
      if (!O.RComp) aadd(ntt, A.FB, w, A.FB);
    }
    gettri(IRwPA, n, A.PA);
    if (!O.RComp) gettri(IRwPB, n, A.PB);
    if (O.Incr && !full) {
      fileio(1, -irwif, ntt, A.FA, 0);
      if (ispin == 1) fileio(1, irwif, ntt, A.FB, 0);
      fileio(1, -irwip, ntt, A.PA, 0);
      if (ispin == 1) fileio(1, irwip, ntt, A.PB, 0);
    }
    real8 e2 = O.RComp ? scftrc(A.FA, A.PA, n, 1) - 0.5 * e1
                       : 0.5 * (scftrc(A.FA, A.PA, n, 1) + scftrc(A.FB, A.PB, n, 1) - e1);
    tstamp(1, "After 2e terms");
    if (!O.Fun.Ids.empty()) {
      // Kohn-Sham: the exchange-correlation matrices and energy.
      if (O.IPrint > 0) std::printf(" 1/2 <PJ(P)>=%s\n", fmtF(e2, 25, 12).c_str());
      if (O.StopJ) mrverr("Stop after computing J.");
      // The grid level of the stage (getdft's grid flag is 1 with
      // single-point cutoffs) and the quadrature word of IOp(48), marked
      // when this cycle's density check was relaxed or smearing is on.
      const int4 lvl = dftlvl(O.SPCut ? 1 : 0, C.Stage);
      const bool relax = O.Renorm == 2 || (O.Renorm == 1 && ncyc == 1) || t != 0.0;
      const DFTStep d =
          fofdft(O.Fun, O.Grid, lvl, dftqwd(IOp(48), relax), O.Closed, O.RComp, n, A.IPurD, A.IPurF, A.PA, A.PB, A.FA,
                 O.RComp ? nullptr : A.FB, A.NAE + A.NBE, A.Free + need, A.LFree - need);
      e2 += d.Ex + d.Ec;
      A.NElec = d.NElec;
      tstamp(1, "After DFT XC");
      if (O.IPrint > 0)
        std::printf(" Ex=%s Ec=%s\n 1/2 <PJ(P)> + E(ex) + E(corr)=%s\n", fmtF(d.Ex, 25, 12).c_str(),
                    fmtF(d.Ec, 25, 12).c_str(), fmtF(e2, 25, 12).c_str());
    } else if (O.IPrint > 0) {
      std::printf(" 1/2 <PG(P)>=%s\n", fmtF(e2, 25, 12).c_str());
    }
    if (A.Sci) {
      // The reaction field of the solvent: half its term in each Fock
      // matrix, its polarisation energy in the energy.  It is computed when
      // the cycle's update flag says so or the update digit is 3 or less;
      // digits above 3 keep the field of the last update in the other
      // cycles (5 averages each new field with the kept one), to first
      // order in the density's change.
      SciStep& st = *A.Sci;
      const int4 d = O.FldUp;
      real8* fb = O.RComp ? nullptr : A.FB;
      const real8* pb = O.RComp ? nullptr : A.PB;
      if (C.FldUpd || d <= 3) {
        const real8 ep = SCISCF(st, O.IPrint, C.Stage, n, A.IPurD, A.IPurF, A.PA, pb, A.FA, fb, A.LFree - need);
        if (d == 5 && st.Saved) {
          if (ipsave(0) == 0) std::printf(" Average SCRF with previous value.\n");
          e2 += scikep(st, n, A.PA, pb, A.FA, fb, true, ep);
        } else {
          e2 += ep;
          if (d > 3) scisav(st);
        }
      } else {
        if (ipsave(0) == 0) std::printf(" Recover SCRF 1e matrix.\n");
        e2 += scikep(st, n, A.PA, pb, A.FA, fb);
      }
    }
    tstamp(1, "After SCRF");

    // Energy.
    C.PrevE = e;
    e = e1 + e2;
    A.E1 = e1;
    A.E2 = e2;
    A.E = e;
    if (ncyc == 1) A.EFirst = e;
    puttri(IRwFA, n, A.FA);
    if (!O.RComp) puttri(IRwFB, n, A.FB);
    std::copy(A.FA, A.FA + ntt, flast.begin());
    if (ispin == 1) std::copy(A.FB, A.FB + ntt, flast.begin() + ntt);
    if (O.IPrint > 2) {
      prtri("Alpha Fock matrix:", n, A.FA);
      if (!O.RComp) prtri("Beta Fock matrix:", n, A.FB);
    }
    if (prt) {
      if (extrap)
        std::printf(" E=   (Non-Variational)  \n");
      else if (ncyc == 1)
        std::printf(" E=%s\n", fmtD(e, 22, 15).c_str());
      else
        std::printf(" E=%s Delta-E=%s\n", fmtD(e, 22, 15).c_str(), fmtF(e - C.PrevE, 22, 12).c_str());
    }

    // The combined Fock matrix of a restricted open shell takes the place of
    // the two for DIIS and the diagonalisation.
    const int4 irwfd = O.RO ? irwcmb : IRwFA;
    if (O.RO) CmbFoc(6, O.IPrint, n, m, A.NAE, A.NBE, irwcmb, IRwCA, irws, A.FA, A.FB, v1, v2, scr);

    // DIIS.
    if (!extrap && C.UseDIIS) {
      hist[2] = hist[1];
      hist[1] = hist[0];
      const int4 ipr = std::max(O.IPrint, ipsave(0) == 0 ? 1 : 0);
      hist[0] = scfdis(6, ipr, O.MaxDIIS, O.DIISCtl, C.NDIIS, std::abs(O.DiagCh), n, m, IRwPA, irwfd,
                       O.Closed || O.RO ? 0 : IRwPB, O.Closed || O.RO ? 0 : IRwFB, irws, A.IRwX, !O.RO);
      if (C.NDIIS <= 1) hist[1] = hist[0];
      if (C.NDIIS <= 2) hist[2] = hist[1];
      tstamp(1, "After DIIS");
      if (stallok) {
        if (C.NDIIS <= 1) errs.clear();
        errs.push_back(hist[0]);
        if (!descent && diisstall(errs)) {
          descent = true;
          ndes = 0;
          qn.clear();
          wprev.clear();
          std::printf(" DIIS has stalled (error %s): quasi-Newton steps of the orbitals follow.\n",
                      fmtD(hist[0], 9, 2, 1).c_str());
        }
        if (descent) {
          // The extrapolated Fock matrices are set aside: the orbitals
          // answer to the Fock matrices of their own density.
          puttri(IRwFA, n, flast.data());
          puttri(IRwFB, n, flast.data() + ntt);
        }
      }
    }

    // New orbitals and densities.
    C.Diag = true;
    const int4 vshift = ncyc == 1 ? 0 : O.VShift;
    // The descent's view of the orbitals and the step computed for it here
    // (off a saddle point, or Newton's), if any.
    DesFrame fr;
    std::vector<real8> given;
    if (descent) fr = desframe(A, flast.data());
    // The last step raised the energy: the descent takes it back first.
    const bool rose = descent && !wprev.empty() && e > edes + DesRise;
    if (descent && curvok && hist[0] >= DesNewt && !desconv) minok = false;
    if (descent && curvok && !rose && (hist[0] < DesNewt || desconv)) {
      // Near a stationary point.  The descent comes down to it along its
      // gradients, which say nothing of a direction of negative curvature
      // where the gradient has no component along it (a point of higher
      // symmetry than the minimum): the lowest curvature of the orbital
      // Hessian decides whether it is a saddle point, to be left along
      // that direction, or a minimum, reached by Newton's steps.
      const JkReq hq = fockreq(O, A, 1, fcutof(O, C, ncyc, rms), A.Free + need, A.LFree - need);
      const HessProd prod = [&](const std::vector<real8>& x, std::vector<real8>& y) { hesvec(A, hq, fr, x, y); };
      if (!minok && ndneg < DesMaxNeg) {
        const LowCurv lc = lowcurv(fr.Gap, prod, curvvec);
        curvvec = lc.Vec;
        if (lc.Val < -DesNeg) {
          real8 gd = 0.0;
          for (std::size_t k = 0; k < fr.G.size(); ++k) gd += fr.G[k] * lc.Vec[k];
          given = lc.Vec;
          for (real8& v : given) v *= gd > 0.0 ? -DesMaxRot : DesMaxRot;
          ++ndneg;
          std::printf(" Lowest curvature over the orbital rotations %s: a saddle point; the orbitals turn along it.\n",
                      fmtD(lc.Val, 9, 2, 1).c_str());
        } else {
          minok = true;
          std::printf(" Lowest curvature over the orbital rotations %s.\n", fmtD(lc.Val, 9, 2, 1).c_str());
        }
      }
      if (minok && !desconv && nnewt < DesMaxNewt) {
        int np = 0;
        std::vector<real8> x;
        if (newtcg(fr.G, fr.H0, prod, x, np)) {
          given = std::move(x);
          ++nnewt;
        } else {
          minok = false;
        }
      }
    }
    // The curvature hands the SCF back to DIIS only at a point it found a
    // minimum (or once it may be used no more): a DIIS started beside a
    // saddle point converges on it.
    const bool nocurv = !curvok || ndneg >= DesMaxNeg;
    if (descent && given.empty() && (!curvok || !rose) &&
        ((desconv && (minok || nocurv)) || (hist[0] < DesEnd && (nocurv || (minok && nnewt >= DesMaxNewt))))) {
      // At the minimum (or, without the curvature, near it): this cycle
      // diagonalises the Fock matrices of its own density, and DIIS starts
      // afresh with the next one.
      descent = false;
      errs.clear();
      C.Mark = C.NNonEx;
      if (desconv)
        std::printf(" DIIS starts again after %d quasi-Newton steps.\n", ndes);
      else
        std::printf(" DIIS starts again after %d quasi-Newton steps (error %s).\n", ndes, fmtD(hist[0], 9, 2, 1).c_str());
    }
    desconv = false;
    A.VShLast = vshift;
    const real8* ea = eprev;
    const real8* eb = eprev + m;
    if (ncyc > 1) getblk(IRwEig, m, 2, eprev);
    // With orbital symmetry the occupations are the blocks' own: no
    // smearing by energies across them.
    const int4 isch = A.NOrbBk.size() > 1 ? 0 : occsch(O.IDIIS - 3, ncyc, A.NAE, m, ea, eb);
    t = anneal(t, O.T0, O.AnnCyc, ncyc, isch);
    auto diag = [&](int4 irwf, int4 irwc, wlen ipe, int4 irwp, int4 nocc, const char* label, bool alpha) {
      // With orbital symmetry the working orbitals (in the order of the
      // blocks) are the getsoc file's, the final ones irwc's.
      std::vector<int4> norb{m}, nocbk{nocc};
      int4 irww = irwc;
      wlen ipw = 0;
      if (A.IRwSOC != 0) {
        norb = A.NOrbBk;
        nocbk = alpha ? A.NOccA : A.NOccB;
        irww = A.IRwSOC;
        ipw = alpha ? 0 : wlen(n) * m;
      }
      int4 nsym = int4(norb.size());
      DgFock(6, O.IPrint, 0, O.UnitS, O.RComp, vshift, C.IDiag, O.KeepOcc ? 0 : 1, 0, true, nsym, n, m, nocc, A.IRwX,
             irwf, irwc, irww,
             ipw, IRwEig, ipe, irwp, 0, norb.data(), nocbk.data(), false, nullptr, 1.0e-6, label, ncyc, isch, alpha,
             O.T0, t, efa, occ, hist, v1, v2, coef, eorb, 0, scr);
      // The occupied orbitals of each block as the aufbau chose them.
      if (A.IRwSOC != 0 && nsym > 1) (alpha ? A.NOccA : A.NOccB) = nocbk;
      if (A.IRwSOC != 0 && nsym == 1 && A.NOrbBk.size() > 1) {
        A.NOrbBk = {m};
        A.NOccA = {A.NAE};
        A.NOccB = {A.NBE};
      }
      if (t > 0.0 && isch > 0)
        for (int4 i = 0; i < m; ++i)
          if (occ[i] > 1.0e-10 && occ[i] < 1.0 - 1.0e-10) smeared = true;
    };
    smprev = smeared;
    smeared = false;
    if (O.Closed) {
      diag(IRwFA, IRwCA, 0, IRwPA, A.NAE, "Alpha", true);
      // A tie at the Fermi level of a Hartree-Fock closed shell with whole
      // occupations, without orbital symmetry (whose blocks keep the two
      // apart): the pair's combination of lowest energy.
      // The Fock matrices of the DIIS subspace belong to the density the
      // pair left: the subspace starts again with the next cycle's.
      if (O.Fun.Ids.empty() && !A.Sci && A.IRwSOC == 0 && !(t > 0.0 && isch > 0) && !O.UnitS &&
          tiepair(A, fockreq(O, A, 0, fcutof(O, C, ncyc, rms), A.Free + need, A.LFree - need), ha, eorb)) {
        C.Mark = C.NNonEx;
        if (O.IPrint > 0)
          std::printf(" The highest occupied and lowest virtual orbitals tie: their combination of lowest energy is occupied.\n");
      }
    } else if (O.RO) {
      // One set of orbitals: the beta density from its NBE lowest, and the
      // same orbitals and energies stored for beta.
      diag(irwfd, IRwCA, 0, IRwPA, A.NAE, "Alpha", true);
      real8 efb = 0.0;
      efermi(isch > 0, false, m, A.NBE, eorb, O.T0, t, hist, efb, occ);
      formpsa(6, true, isch, n, m, A.NBE, efb, occ, t, hist, eorb, coef, v2, scr);
      if (O.IPrint > 2) prtri("Beta density at cycle", n, v2);
      puttri(IRwPB, n, v2);
      putblk(IRwCB, n, m, coef);
      putblk(IRwEig, m, 1, eorb, m);
    } else if (descent) {
      desstep(A, fr, e, qn, wprev, gprev, sprev, edes, given.empty() ? nullptr : &given);
      ++ndes;
    } else {
      diag(IRwFA, IRwCA, 0, IRwPA, A.NAE, "Alpha", true);
      diag(IRwFB, IRwCB, m, IRwPB, A.NBE, "Beta", false);
    }
    if (O.ChkOrb) chkscf(2, wlen(n) * m, IRwCA, IRwCB, 0, 0, scr);
    C.PrevFldUpd = C.FldUpd;
    tstamp(1, "End of iteration.");
  }

  for (int4 f : {irwip, irwif, irwcmb, irwsav})
    if (f != 0) freerw(f);

  // The count of cycles run: the last iteration, which only judged the
  // previous cycle's density (converged, over the cycle limit, diverged),
  // is not counted.
  A.NCyc = ncyc - 1;
  A.RMS = rms;
  if (!failed) {
    // Are the occupied orbitals the lowest of the Fock matrix of the last
    // density?  (The extrapolated matrix the orbitals come from can say
    // they are where they are not.)  A restricted open shell's orbitals
    // answer to the combined matrix and are left out.
    if (cross == -2 && !O.RO) cross = crossspin(n, m, ispin, A.NAE, A.NBE, flast.data(), crhi, crlo);
    A.CrossSpin = cross < 0 ? -1 : cross;
    if (A.CrossSpin >= 0) A.CrossOcc = crhi, A.CrossVir = crlo;
    if (A.IRwSOC != 0 && A.NOrbBk.size() > 1 && (A.NOccA != occa0 || A.NOccB != occb0)) {
      A.EndOccA = A.NOccA;
      A.EndOccB = A.NOccB;
    }
    ilsw(1, 5, 0);
    gettri(IRwPA, n, A.PA);
    if (!O.RComp) {
      if (O.Closed)
        std::copy(A.PA, A.PA + ntt, A.PB);
      else
        gettri(IRwPB, n, A.PB);
    }
    puttri(IRwPA, n, A.PA);
    if (!O.RComp) puttri(IRwPB, n, A.PB);
  }
}

}  // namespace mrv
