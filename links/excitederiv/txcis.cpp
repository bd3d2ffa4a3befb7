/*
 * Builds and solves the first-order response of the state's amplitude vector for every degree of
 * freedom. TxCis drives a fixed chain through files. makfx writes the negated derivative Fock
 * matrices to 649. DxZMul and sumn subtract their products with the amplitudes from the Tx files.
 * CISRHS removes E(x) T, BlkDia zeroes frozen entries when Mode is not 0, and sltxmo solves. The
 * Tx files are then negated and CISTx forms their blocks with the state's F. Each step reads what
 * the previous one left, so the order cannot change.
 */
#include "txcis.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cisgrx.h"
#include "exdio.h"
#include "exdmat.h"
#include "exdprt.h"
#include "fcterm.h"
#include "morvane/recnums.h"
#include "sltxmo.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/bucket/bucket.h"
#include "util/print/matout.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"

namespace mrv {

using namespace exd;

namespace {

// File number that makfx writes the derivative Fock matrices to and TxCis reads back through
// DxZMul.
constexpr int R649 = 649;


}  // namespace

void makfx(const FxArgs& A) {
  const long n = A.NBasis, nu = A.NBsUse, nu2 = nu * nu, n2 = n * n, ntt = n * (n + 1) / 2;
  const int nd = A.NDOF, nsp = A.IUnres + 1;
  const std::vector<real8> e = rdneed(IRwEig, nsp * nu, "makfx", "orbital energies");
  std::vector<Mat> c(nsp);
  for (int s = 0; s < nsp; ++s) {
    const std::vector<real8> cv =
        rdneed(s == 0 ? IRwCA : IRwCB, n * nu, "makfx", s == 0 ? "alpha orbitals" : "beta orbitals");
    c[s] = CMap(cv.data(), n, nu);
  }
  std::vector<real8> dip;
  if (A.NFld > 0) dip = rdneed(IRwDip, 3 * ntt, "makfx", "dipole integrals");
  const long nnuc = nd - A.NFld;
  // Each spin needs nnuc packed triangles of ntt words in 590, so a shorter record cannot supply
  // every nuclear degree; runs with only field degrees skip the check.
  if (nnuc > 0 && itqry(IRwFx) < nsp * nnuc * ntt)
    mrverr("makfx: the Fock-type derivative matrices (file 590) are short.");
  // The density derivatives of every degree and spin, and their J and K.
  std::vector<real8> p(nsp * nd * n2);
  std::vector<Mat> u(nsp * nd);
  for (int s = 0; s < nsp; ++s) {
    const int no = s == 0 ? A.NAE : A.NBE;
    for (int d = 0; d < nd; ++d) {
      u[s * nd + d] = rdmat(IRwUx, nu, nu, nu2 * (long(s) * nd + d));
      const Mat& ux = u[s * nd + d];
      const Mat cx = c[s] * ux;
      // The density derivative keeps only the first no occupied columns and is stored at block
      // s*nd + d of p. This lets gspin build G for all degrees and spins in one call.
      Eigen::Map<Mat>(p.data() + (long(s) * nd + d) * n2, n, n) =
          cx.leftCols(no) * c[s].leftCols(no).transpose() + c[s].leftCols(no) * cx.leftCols(no).transpose();
    }
  }
  const std::vector<Mat> gs = gspin(A.Jk, A.IUnres, false, nd, n, p, JkSym);
  for (int s = 0; s < nsp; ++s)
    for (int d = 0; d < nd; ++d) {
      const Mat& g = gs[s * nd + d];
      Mat h;
      // Field degrees come first. When d < NFld the dipole component d is used; otherwise the code
      // takes triangle s*nnuc + (d - NFld) of 590. For example, with NFld = 3 and d = 4 it reads
      // triangle s*nnuc + 1.
      if (d < A.NFld) {
        h = unpack(dip.data() + d * ntt, n);
      } else {
        std::vector<real8> t(ntt);
        fileio(2, -IRwFx, ntt, t.data(), ntt * (long(s) * nnuc + d - A.NFld));
        h = unpack(t.data(), n);
      }
      const Eigen::Map<const Eigen::VectorXd> es(e.data() + s * nu, nu);
      const Mat& ux = u[s * nd + d];
      Mat f = -(c[s].transpose() * (h + g) * c[s] + ux.transpose() * es.asDiagonal() + es.asDiagonal() * ux);
      fileio(1, -R649, nu2, f.data(), nu2 * (long(s) * nd + d));
    }
}

void CISRHS(int4 NDOF, long NOV, int IFE, int IFAmp, int IFTx, real8* V, long LenV) {
  if (NOV < 1 || NDOF < 1) return;
  // V holds e (NDOF words), T (NOV words), one more word, and then nb whole vectors. For LenV =
  // 100, NDOF = 5 and NOV = 12, nb = (100-5-12-1)/12 = 6.
  const long nb = (LenV - NDOF - NOV - 1) / NOV;
  if (nb <= 0) mrverr("No memory in CISRHS.");
  real8* e = V;
  real8* t = V + NDOF;
  real8* w = t + NOV;
  rpos(IFE, 0);
  rd(IFE, NDOF, e);
  rpos(IFAmp, 0);
  rd(IFAmp, NOV, t);
  rpos(IFTx, 0);
  // The read and write positions both start at 0, so each batch of m vectors goes back where it
  // was read.
  wpos(IFTx, 0);
  for (long done = 0; done < NDOF;) {
    const long m = std::min<long>(nb, NDOF - done);
    rd(IFTx, m * NOV, w);
    for (long k = 0; k < m; ++k)
      for (long j = 0; j < NOV; ++j) w[k * NOV + j] -= e[done + k] * t[j];
    wr(IFTx, m * NOV, w);
    done += m;
  }
}

void ZerFrz(long N, int4 NFC, int4 NFV, int4 NOcc, int4 NVir, real8* Vec) {
  const long nov = long(NOcc) * NVir;
  for (long k = 0; k < N; ++k) {
    real8* v = Vec + k * nov;
    for (long i = 0; i < NOcc; ++i)
      for (long a = 0; a < NVir; ++a)
        if (i < NFC || a >= NVir - NFV) v[i * NVir + a] = 0.0;
  }
}

void BlkDia(int4 IUnres, int4 NDOF, int4 NFC, int4 NFV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int IFA,
            int IFB, real8* V, long LenV) {
  for (int s = 0; s <= IUnres; ++s) {
    const int4 no = s == 0 ? NOccA : NOccB, nv = s == 0 ? NVirA : NVirB;
    const int f = s == 0 ? IFA : IFB;
    const long nov = long(no) * nv;
    if (nov <= 0) continue;
    // The batch size is the number of whole vectors that fit in LenV, capped at NDOF. A spin with
    // no occupied-virtual pairs was skipped above.
    const long nb = std::min<long>(LenV / nov, NDOF);
    if (nb <= 0) mrverr("No memory in BlkDia.");
    rpos(f, 0);
    wpos(f, 0);
    for (long done = 0; done < NDOF;) {
      const long m = std::min<long>(nb, NDOF - done);
      rd(f, m * nov, V);
      ZerFrz(m, NFC, NFV, no, nv, V);
      wr(f, m * nov, V);
      done += m;
    }
  }
}

void CISTx(const TxArgs& A) {
  const long n = A.NBasis, nu = A.NBsUse, n2 = n * n, nu2 = nu * nu;
  // 667 must hold one n x n matrix per spin, two when unrestricted, before any orbitals are read.
  if (itqry(IRwCAO) < (A.IUnres + 1) * n2) mrverr("CISTx: the state's AO product (file 667) is not there.");
  std::vector<real8> blk(nu2);
  for (int s = 0; s <= A.IUnres; ++s) {
    const int4 nocc = s == 0 ? A.NOccA : A.NOccB, nvir = s == 0 ? A.NVirA : A.NVirB;
    const int4 no = s == 0 ? A.NAE : A.NBE;
    const std::vector<real8> cv = rdneed(s == 0 ? IRwCA : IRwCB, n * nu, "CISTx", "orbitals");
    const CMap c(cv.data(), n, nu);
    const Mat f = A.GScale * c.transpose() * rdmat(IRwCAO, n, n, n2 * s).transpose() * c;
    if (A.IPrint >= 3) {
      std::printf(" %s F Matrix in CISTx\n", s == 0 ? "Alpha" : "Beta");
      outmat(6, 0, f.data(), int4(nu), int4(nu), int4(nu));
    }
    const long nov = long(nocc) * nvir;
    // The buffer has at least one word so data() stays valid for an empty window. In that case
    // nothing is read and FrmCSx receives the zeroed buffer.
    std::vector<real8> tx(std::max<long>(nov, 1));
    for (int d = 0; d < A.NDOF; ++d) {
      if (nov > 0) fileio(2, -(s == 0 ? A.TxA : A.TxB), nov, tx.data(), nov * d);
      if (A.IPrint >= 2 && nov > 0) {
        std::printf(" %s T in CISTx for IX=%d\n", s == 0 ? "Alpha" : "Beta", d + 1);
        outmat(6, 0, tx.data(), nvir, nocc, nvir);
      }
      FrmCSx(nocc, nvir, no, int4(nu) - no, tx.data(), f.data(), blk.data(), nullptr);
      fileio(1, -A.SqF, nu2, blk.data(), nu2 * (long(s) * A.NDOF + d));
    }
  }
}

void TxCis(const TxArgs& A, real8* V, long MDV) {
  const int nsp = A.IUnres + 1;
  const long nu = A.NBsUse;
  const int nd = A.NDOF;
  // The orbital energies of the full window, alpha then beta.
  const int erec = A.Mode != 0 ? IRwEig : IRwOrbE;
  const std::vector<real8> e = rdneed(erec, nsp * nu, "TxCis", "orbital energies");
  std::vector<real8> ew(e.begin(), e.begin() + nu);
  // ew holds the alpha energies and, when unrestricted, the beta ones after them.
  if (A.IUnres == 1) ew.insert(ew.end(), e.begin() + nu, e.begin() + 2 * nu);
  // 649.
  FxArgs fa;
  fa.IUnres = A.IUnres, fa.NDOF = nd, fa.NFld = A.NFld;
  fa.NAE = A.NAE, fa.NBE = A.NBE, fa.NBasis = A.NBasis, fa.NBsUse = A.NBsUse;
  fa.Jk = A.Jk;
  makfx(fa);
  const std::vector<real8> en = rdneed(IRwEn, 47, "TxCis", "energies");
  const real8 omega = en[24] - en[31];
  if (A.IPrint >= 3) prblocks("I(x)*T", A.TxA, A.NVirA, A.NOccA, nd, V, MDV);
  if (A.IUnres == 1) if (A.IPrint >= 3) prblocks("I(x)*T beta", A.TxB, A.NVirB, A.NOccB, nd, V, MDV);
  // H(x) T: the Fock-derivative products of the state's vector.
  const long nova = long(A.NOccA) * A.NVirA, novb = long(A.NOccB) * A.NVirB;
  {
    // The scratch file is sized for the larger spin window times nd, so one file serves both the
    // alpha and beta DxZMul calls.
    ScrFile z(std::max(nova, novb) * nd);
    DxZMul(A.AmpA, z.num(), R649, 0, nd, A.NOccA, int4(nu), V, MDV);
    if (nova > 0) sumn(z.num(), A.TxA, nova * nd, -1.0, V, MDV);
    if (A.IUnres == 1) {
      // The beta matrices of 649 start after the nd alpha ones, at offset nu*nu*nd.
      DxZMul(A.AmpB, z.num(), R649, nu * nu * nd, nd, A.NOccB, int4(nu), V, MDV);
      if (novb > 0) sumn(z.num(), A.TxB, novb * nd, -1.0, V, MDV);
    }
  }
  if (A.IPrint >= 3) prblocks("H(x)*T", A.TxA, A.NVirA, A.NOccA, nd, V, MDV);
  if (A.IUnres == 1) if (A.IPrint >= 3) prblocks("H(x)*T beta", A.TxB, A.NVirB, A.NOccB, nd, V, MDV);
  // E(x) = T . w(x), a closed shell's twice the alpha product.
  const int fe = igetrw(nd, 0);
  {
    std::vector<real8> ex(nd, 0.0), t, w;
    for (int s = 0; s < nsp; ++s) {
      const long nov = s == 0 ? nova : novb;
      if (nov == 0) continue;
      t = rdneed(s == 0 ? A.AmpA : A.AmpB, nov, "TxCis", "vector of the state");
      w.resize(nov);
      for (int d = 0; d < nd; ++d) {
        fileio(2, -(s == 0 ? A.TxA : A.TxB), nov, w.data(), nov * d);
        for (long k = 0; k < nov; ++k) ex[d] += t[k] * w[k];
      }
    }
    // A closed shell stores only the alpha half, and the beta half equals it, so E(x) is doubled.
    if (A.IUnres == 0)
      for (real8& x : ex) x *= 2.0;
    fileio(1, -fe, nd, ex.data(), 0);
    if (A.IPrint >= 3) {
      std::printf(" E(x)\n");
      outmat(6, 0, ex.data(), nd, 1, nd);
    }
  }
  // Both spins subtract the same E(x) from fe, which is why fe is freed only after both calls.
  CISRHS(nd, nova, fe, A.AmpA, A.TxA, V, MDV);
  if (A.IUnres == 1) CISRHS(nd, novb, fe, A.AmpB, A.TxB, V, MDV);
  freerw(fe);
  if (A.Mode != 0) BlkDia(A.IUnres, nd, A.NFC, A.NFV, A.NOccA, A.NOccB, A.NVirA, A.NVirB, A.TxA, A.TxB, V, MDV);
  if (A.IPrint >= 3) prblocks("(E(x) - H(x))*T alpha", A.TxA, A.NVirA, A.NOccA, nd, V, MDV);
  if (A.IUnres == 1) if (A.IPrint >= 3) prblocks("(E(x) - H(x))*T beta", A.TxB, A.NVirB, A.NOccB, nd, V, MDV);
  TxSolve s;
  s.IPrint = A.IPrint, s.IUnres = A.IUnres, s.Code = A.Code;
  s.NOccAw = A.NOccAw, s.NVirAw = A.NVirAw, s.NOccBw = A.NOccBw, s.NVirBw = A.NVirBw;
  s.NOccA = A.NOccA, s.NVirA = A.NVirA, s.NOccB = A.NOccB, s.NVirB = A.NVirB;
  s.NFC = A.NFC, s.NFV = A.NFV, s.Mode = A.Mode;
  s.NBasis = A.NBasis, s.NDOF = nd;
  s.AmpA = A.Mode == 4 ? IRwCISA : A.AmpA;
  s.AmpB = A.Mode == 4 ? IRwCISB : A.AmpB;
  s.TxA = A.TxA, s.TxB = A.TxB;
  s.Omega = omega;
  s.E = ew.data();
  s.Conv = A.Conv;
  s.Jk = A.Jk;
  sltxmo(s, V, MDV);
  // Tx = -dT/dx, the sign the later phases take.
  multvc(A.TxA, nova * nd, -1.0, V, MDV);
  // A closed shell shares one file between the spins, so a second negation would undo the first.
  if (A.TxB != A.TxA) multvc(A.TxB, novb * nd, -1.0, V, MDV);
  tstcor(5 * long(A.NBasis) * A.NBasis, MDV, "TxCis");
  // CISTx reads the Tx files after the sign flip, so it sees -dT/dx.
  CISTx(A);
}

}  // namespace mrv
