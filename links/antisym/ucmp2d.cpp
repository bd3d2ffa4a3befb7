// The MP2 one-particle density: the MO blocks from the amplitudes and the
// double-bar integrals, the orbital response of the occupied-virtual
// block, the AO density with the SCF density added.
#include "ucmp2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/base/vecops.h"
#include "util/bucket/bucket.h"
#include "util/intfile/intfile.h"
#include "util/linalg/filvec.h"
#include "util/linalg/linalg.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/scf/densto.h"

namespace mrv {

namespace {

// The occupied-virtual block (i, a) of the packed G: Co^T G Cv.
void gov(long N, long NO, long NV, const real8* C, const real8* G, real8* Out) {
  // G is stored packed, so square unpacks it to N by N. Then t = G Cv, with Cv the columns of C
  // after the first NO, and Out = Co^T t, an NO by NV array with i fastest (leading dimension NO).
  std::vector<real8> g(N * N), t(N * NV);
  square(G, g.data(), int4(N), int4(N), 0);
  gemm('N', 'N', int4(N), int4(NV), int4(N), 1.0, g.data(), int4(N), C + N * NO, int4(N), 0.0, t.data(), int4(N));
  gemm('T', 'N', int4(NO), int4(NV), int4(N), 1.0, C, int4(N), t.data(), int4(N), 0.0, Out, int4(NO));
}

// D = Co Y Cv^T + Cv Y^T Co^T, packed.
void dens(long N, long NO, long NV, const real8* C, const real8* Y, real8* D) {
  std::vector<real8> t(N * NV), m(N * N);
  // t = Co Y is N by NV, and m = t Cv^T is N by N in column-major order, so m[j*N+i] is its (i, j)
  // element.
  gemm('N', 'N', int4(N), int4(NV), int4(NO), 1.0, C, int4(N), Y, int4(NO), 0.0, t.data(), int4(N));
  gemm('N', 'T', int4(N), int4(N), int4(NV), 1.0, t.data(), int4(N), C + N * NO, int4(N), 0.0, m.data(), int4(N));
  // Packing m plus its transpose gives the symmetric D. Element (i, j) with j <= i sits at
  // i(i+1)/2 + j, so (2, 1) lands at 4.
  for (long i = 0; i < N; ++i)
    for (long j = 0; j <= i; ++j) D[i * (i + 1) / 2 + j] = m[j * N + i] + m[i * N + j];
}

}  // namespace

void mp2rlx(int4 NBasis, int4 NA, bool Open, RlxSpin* S) {
  const long n = NBasis, ntt = n * (n + 1) / 2;
  const int ns = Open ? 2 : 1;
  IBFRec ibf{};
  // Either check ends the link: the /IBF/ record must hold at least intowp(30) words, and its
  // entry 26 must be positive.
  if (itqry(IRwIBF) < intowp(30)) mrverr("The MP2 density needs the integral file (/IBF/, file 508).");
  xread(IRwIBF, ibf.data(), intowp(30));
  if (ibf(26) <= 0) mrverr("The MP2 density needs the integral file (/IBF/, file 508, names none).");
  // The max keeps the integer buffer non-empty when intowp(ibf(29)) is 0.
  std::vector<int4> buf(2 * std::max<long>(intowp(ibf(29)), 1) * 2);
  // G of the densities of both spins, taken to the occupied-virtual blocks.
  auto apply = [&](const std::vector<real8>* D, std::vector<real8>* Out) {
    std::vector<real8> g1(ntt, 0.0), g2(ntt, 0.0);
    // A closed shell passes its one density as the density of both spins.
    const real8* d2 = Open ? D[1].data() : D[0].data();
    int4 mode = 0;
    i2fock(ibf, buf.data(), mode, NBasis, D[0].data(), d2, g1.data(), g2.data());
    for (int s = 0; s < ns; ++s) {
      // The virtual count is what the NA active orbitals leave after this spin's occupied ones.
      const long no = S[s].NO, nv = NA - no;
      Out[s].assign(no * nv, 0.0);
      gov(n, no, nv, S[s].C.data(), s == 0 ? g1.data() : g2.data(), Out[s].data());
    }
  };
  std::vector<real8> dd[2], gv[2], r[2], z[2], p[2], ap[2];
  // The right-hand side.
  for (int s = 0; s < ns; ++s) dd[s] = S[s].D2;
  // gv is the occupied-virtual G of the densities D2, which the right-hand side subtracts from
  // delta times Y.
  apply(dd, gv);
  auto delta = [&](int s, long k) {
    // k runs with i fastest, as gov lays out its blocks: with no = 3, k = 7 gives i = 1, a = 2 and
    // delta = E[5] - E[1].
    const long no = S[s].NO, i = k % no, a = k / no;
    return S[s].E[no + a] - S[s].E[i];
  };
  real8 bnorm = 0.0;
  std::vector<real8> b[2];
  for (int s = 0; s < ns; ++s) {
    b[s].resize(S[s].Y.size());
    for (long k = 0; k < long(b[s].size()); ++k) b[s][k] = delta(s, k) * S[s].Y[k] - gv[s][k];
  }
  // op applies the response matrix: each spin's Y becomes a symmetric AO density, its G is taken
  // to the occupied-virtual blocks, and delta times Y is added. It overwrites dd, so D2 is lost
  // after the first call, which is why gv is formed first.
  auto op = [&](std::vector<real8>* Y, std::vector<real8>* Out) {
    for (int s = 0; s < ns; ++s) {
      const long no = S[s].NO;
      dd[s].assign(ntt, 0.0);
      dens(n, no, NA - no, S[s].C.data(), Y[s].data(), dd[s].data());
    }
    apply(dd, Out);
    for (int s = 0; s < ns; ++s)
      for (long k = 0; k < long(Out[s].size()); ++k) Out[s][k] += delta(s, k) * Y[s][k];
  };
  // The closed shell's vector stands for both spins: its norms count twice.
  const real8 wt = Open ? 1.0 : 2.0;
  auto dot = [&](std::vector<real8>* A, std::vector<real8>* B) {
    real8 d = 0.0;
    for (int s = 0; s < ns; ++s)
      for (long k = 0; k < long(A[s].size()); ++k) d += A[s][k] * B[s][k];
    return wt * d;
  };
  std::vector<real8> yv[2];
  for (int s = 0; s < ns; ++s) yv[s] = S[s].Y;
  // The start is the unrelaxed block S.Y itself. The first residual is b - A Y, and dividing it by
  // delta preconditions it with the diagonal.
  op(yv, ap);
  for (int s = 0; s < ns; ++s) {
    r[s].resize(b[s].size());
    z[s].resize(b[s].size());
    for (long k = 0; k < long(b[s].size()); ++k) {
      r[s][k] = b[s][k] - ap[s][k];
      z[s][k] = r[s][k] / delta(s, k);
    }
    p[s] = z[s];
  }
  bnorm = std::sqrt(dot(b, b));
  real8 rz = dot(r, z);
  // The tolerance is relative only for large right-hand sides: |b| = 0.5 gives 1e-10, and |b| = 40
  // gives 4e-9.
  const real8 tol = 1.0e-10 * std::max(1.0, bnorm);
  int it = 0;
  // Preconditioned conjugate gradients run for at most 100 steps and stop once the weighted
  // residual norm reaches the tolerance.
  for (; it < 100 && std::sqrt(dot(r, r)) > tol; ++it) {
    op(p, ap);
    // The step length along the search direction p is rz / (p . Ap).
    const real8 alpha = rz / dot(p, ap);
    for (int s = 0; s < ns; ++s)
      for (long k = 0; k < long(r[s].size()); ++k) {
        yv[s][k] += alpha * p[s][k];
        r[s][k] -= alpha * ap[s][k];
        z[s][k] = r[s][k] / delta(s, k);
      }
    const real8 rz1 = dot(r, z);
    for (int s = 0; s < ns; ++s)
      for (long k = 0; k < long(p[s].size()); ++k) p[s][k] = z[s][k] + rz1 / rz * p[s][k];
    rz = rz1;
  }
  // A residual still above the tolerance after 100 steps ends the link, reporting its size.
  if (std::sqrt(dot(r, r)) > tol)
    mrverr("The orbital response of the MP2 density did not converge in 100 steps (residual " +
           std::to_string(std::sqrt(dot(r, r))) + ").");
  // Only a converged Y replaces each spin's block.
  for (int s = 0; s < ns; ++s) S[s].Y = yv[s];
}

void UCMP2D(int4 IPrint, int4 IUnres, int4 NBasis, const real8* E, real8* Work, wlen N) {
  OrbRec orb{};
  xread(IRwOrb, orb.data(), intowp(28));
  const wlen na = orb(3), noa = orb(4), nva = orb(5), nob = orb(6), nvb = orb(7);
  // Frozen orbitals end the link: the active window must match the basis and electron counts of
  // Mol.
  if (na != Mol.NBsUse || noa != Mol.NAE || nob != Mol.NBE)
    mrverr("The MP2 density needs every orbital active: the window (file 545, /Orb/) leaves out " +
           std::to_string(Mol.NAE - noa) + " core and " + std::to_string(Mol.NBsUse - na - (Mol.NAE - noa)) +
           " virtual orbitals.");
  const wlen nova = noa * nva, novb = nob * nvb, novov = nova * novb, nooab = noa * nob, nvvab = nva * nvb;
  // These counts are the same-spin pairs i < j or a < b; for example, 5 occupied orbitals give 10.
  const wlen nsoa = noa * (noa - 1) / 2, nsva = nva * (nva - 1) / 2, nsob = nob * (nob - 1) / 2,
             nsvb = nvb * (nvb - 1) / 2;
  const bool unres = IUnres != 0;
  for (int k : {22, 23}) {
    // A missing amplitude bucket ends the link only when it would hold values.
    if (itqry(k) == 0 && ((k == 22 && nsoa * nsva > 0) || (k == 23 && novov > 0)))
      mrverr("The MP2 density needs the amplitude bucket " + std::to_string(k) +
             ", which is not there (switch 3 keeps link 901 from making it).");
  }
  const wlen mx = std::max({noa, nva, nob, nvb});
  // Each scratch file is sized for the largest four-index block: the cube of the largest orbital
  // count times the larger occupied count.
  const wlen lt = mx * mx * mx * std::max(noa, nob);
  const int t1 = igetrw(lt, 0), t2 = igetrw(lt, 0), t3 = igetrw(lt, 0);
  // blk reserves a file of L words and zeroes it, so the blocks below can be accumulated into it.
  auto blk = [&](wlen L) {
    const int f = igetrw(L, 0);
    inibuc(f, L, 0.0, Work, N);
    return f;
  };
  const int ooa = blk(noa * noa);
  // A block that cannot exist gets file 0, which the steps below test for.
  const int ova = nva > 0 ? blk(nova) : 0, vva = nva > 0 ? blk(nva * nva) : 0;
  int oob = 0, ovb = 0, vvb = 0;
  if (unres && nob > 0) oob = blk(nob * nob), ovb = blk(novb), vvb = blk(nvb * nvb);
  auto cp = [&](wlen L, int From, int To) { trsfr(L, From, To, Work, N); };
  const wlen buf = N / 2;

  // Occupied-occupied blocks.
  if (noa >= 2 && nva >= 2) {
    // The packed same-spin amplitudes are expanded and contracted with a copy of themselves, with
    // factor -1, into the alpha occupied-occupied block.
    expija(22, t1, noa, nsva, Work, N);
    cp(noa * noa * nsva, t1, t2);
    matca1(0, nsva * noa, noa, noa, t1, t2, ooa, -1.0, 1, Work, N);
  }
  if (nva > 0 && nob > 0) {
    // The mixed-spin amplitudes of bucket 23 add their term to the same block.
    cp(novov, 23, t1);
    matca1(0, novb * nva, noa, noa, 23, t1, ooa, -1.0, 1, Work, N);
  }
  if (unres && nob > 0) {
    if (nob >= 2 && nvb >= 2) {
      expija(24, t1, nob, nsvb, Work, N);
      cp(nob * nob * nsvb, t1, t2);
      matca1(0, nsvb * nob, nob, nob, t1, t2, oob, -1.0, 1, Work, N);
    }
    if (nva > 0) {
      // For the beta block, bucket 23 is first reordered with kind 2 over its noa and nob
      // dimensions.
      mattrn(1, noa, nob, nvvab, 2, 23, t1, buf, Work);
      cp(novov, t1, t2);
      matca1(0, nova * nvb, nob, nob, t1, t2, oob, -1.0, 1, Work, N);
    }
  }
  // Occupied-virtual blocks (the amplitude and integral terms of the
  // orbital gradient, halved and completed with the orbital energies).
  auto ovblk = [&](wlen NO, wlen NV, wlen NOx, wlen NVx, int Amp, int B15, int B11, int Bx16, int Bx12, int OV,
                   const real8* ES, bool Alpha) {
    const wlen nov = NO * NV, novx = NOx * NVx;
    if (NO >= 2 && NV >= 2) {
      // The same-spin terms pair the amplitudes with the expanded integrals of B15 and then B11,
      // each reordered by mattrn before matca1 adds it into OV.
      expand(Amp, t1, NO, NV, Work, N);
      expaba(B15, t3, nov, NV, Work, N);
      mattrn(1, NO, NV, NV * NV, 2, t3, t2, buf, Work);
      matca1(0, nov * NV, NO, NV, t1, t2, OV, -1.0, 1, Work, N);
      cp(nov * nov, t1, t2);
      mattrn(1, NO * NO, NV, NV, 2, t2, t1, buf, Work);
      expija(B11, t3, NO, nov, Work, N);
      mattrn(1, NO * NO, NO, NV, 2, t3, t2, buf, Work);
      matca1(0, nov * NO, NO, NV, t2, t1, OV, -1.0, 1, Work, N);
    }
    // The halving reaches only the same-spin terms, because the mixed-spin terms are added after
    // it.
    multvc(OV, nov, 0.5, Work, N);
    if (NOx > 0 && NVx > 0) {
      if (Alpha) {
        // Bucket 23 runs alpha-first, so the alpha block needs one transposition and the beta
        // block two (kinds 2 then 4).
        mattrn(NO, NOx, NV, NVx, 2, 23, t1, buf, Work);
      } else {
        mattrn(1, NOx, NO, NVx * NV, 2, 23, t3, buf, Work);
        mattrn(NO, NOx, NVx, NV, 4, t3, t1, buf, Work);
      }
      expabs(Bx16, t3, novx, NV, Work, N);
      mattrn(1, novx, NV * NV, 1, 2, t3, t2, buf, Work);
      matca1(0, novx * NV, NO, NV, t1, t2, OV, 1.0, 1, Work, N);
      cp(novov, t1, t3);
      mattrn(1, NO, NV, novx, 2, t3, t1, buf, Work);
      expijs(Bx12, t3, NO, novx, Work, N);
      mattrn(1, NO, NO, novx, 2, t3, t2, buf, Work);
      matca1(0, novx * NO, NO, NV, t2, t1, OV, -1.0, 1, Work, N);
    }
    formc1(OV, OV, ES, 0.0, NO, NO + NV, 1, Work, N);
  };
  // The alpha block takes its mixed integrals from bucket 17 when unrestricted and from 16 when
  // not. The beta block takes the energies after the na alpha ones.
  if (nva > 0) ovblk(noa, nva, nob, nvb, 22, 15, 11, unres ? 17 : 16, 12, ova, E, true);
  if (unres && nob > 0) ovblk(nob, nvb, noa, nva, 24, 18, 14, 16, 13, ovb, E + na, false);
  // Virtual-virtual blocks.
  if (noa >= 2 && nva >= 2) {
    expaba(22, t1, nsoa, nva, Work, N);
    cp(nsoa * nva * nva, t1, t2);
    // The virtual-virtual blocks mirror the occupied-occupied ones, with factor +1 and matcab for
    // the same-spin pairs.
    matcab(0, nsoa * nva, nva, nva, t1, t2, vva, 1.0, 1, Work, N);
  }
  if (nva > 0 && nob > 0) {
    mattrn(1, nooab, nva, nvb, 2, 23, t1, buf, Work);
    cp(novov, t1, t2);
    matca1(0, novb * noa, nva, nva, t1, t2, vva, 1.0, 1, Work, N);
  }
  if (unres && nob > 0) {
    if (nob >= 2 && nvb >= 2) {
      expaba(24, t1, nsob, nvb, Work, N);
      cp(nsob * nvb * nvb, t1, t2);
      matcab(0, nsob * nvb, nvb, nvb, t1, t2, vvb, 1.0, 1, Work, N);
    }
    if (nva > 0) {
      cp(novov, 23, t1);
      matcab(0, nova * nob, nvb, nvb, 23, t1, vvb, 1.0, 1, Work, N);
    }
  }
  // Only the scratch files are freed; the six blocks stay for the response and the density.
  freerw(t1);
  freerw(t2);
  freerw(t3);

  // The orbital response of the occupied-virtual blocks.
  const long n = NBasis, ntt = n * (n + 1) / 2;
  const int ns = unres ? 2 : 1;
  RlxSpin sp[2];
  const int oo[2] = {ooa, oob}, ov[2] = {ova, ovb}, vv[2] = {vva, vvb};
  for (int s = 0; s < ns; ++s) {
    const wlen no = s == 0 ? noa : nob, nv = na - no;
    sp[s].NO = int4(no);
    sp[s].C.resize(n * na);
    // The coefficients of spin s start at word s n na of IRwCAct.
    fileio(2, -IRwCAct, n * na, sp[s].C.data(), s * n * na);
    sp[s].E.assign(E + s * na, E + (s + 1) * na);
    sp[s].Y.assign(no * nv, 0.0);
    // The response starts from the occupied-virtual block that ovblk built.
    if (ov[s] != 0 && no * nv > 0) fileio(2, -ov[s], no * nv, sp[s].Y.data(), 0);
    sp[s].D2.assign(ntt, 0.0);
    // D2 merges only the occupied-occupied and virtual-virtual blocks, with the ov file given as
    // 0. It is the density whose G forms the right-hand side.
    mergzd(6, 0, no, nv, n, no > 0 ? oo[s] : 0, 0, nv > 0 ? vv[s] : 0, 1.0, 0.0, 1.0, sp[s].C.data(), sp[s].D2.data());
  }
  // The response runs only when some spin has occupied-virtual pairs.
  if (std::any_of(sp, sp + ns, [](const RlxSpin& x) { return !x.Y.empty(); })) mp2rlx(NBasis, int4(na), unres, sp);
  for (int s = 0; s < ns; ++s)
    if (ov[s] != 0 && !sp[s].Y.empty()) fileio(1, -ov[s], wlen(sp[s].Y.size()), sp[s].Y.data(), 0);

  // The AO density: the correction of each spin, the SCF density added.
  tstcor(ntt * (1 + IUnres) + 3 * n * n, N, "UCMP2D");
  real8* p = Work;
  for (int s = 0; s < ns; ++s) {
    const wlen no = sp[s].NO, nv = na - no;
    // This merge takes all three blocks into spin s's packed correction, with the spins placed ntt
    // words apart in Work.
    mergzd(6, IPrint, no, nv, n, no > 0 ? oo[s] : 0, nv > 0 ? ov[s] : 0, nv > 0 ? vv[s] : 0, 1.0, 1.0, 1.0,
           sp[s].C.data(), p + s * ntt);
  }
  // A closed shell's one-spin correction is doubled so that it stands for both spins.
  if (!unres) ascale(ntt, 2.0, p, p);
  std::vector<real8> scf(ntt);
  // The alpha SCF density is added to the first correction, and for an unrestricted reference the
  // beta one to the second.
  gettri(IRwPA, int4(n), scf.data());
  aadd(ntt, p, scf.data(), p);
  if (unres) {
    gettri(IRwPB, int4(n), scf.data());
    aadd(ntt, p + ntt, scf.data(), p + ntt);
  }
  // The total density, ntt words per spin, is stored to IRwGDn.
  densto(6, IRwGDn, 8, -1, ntt * (1 + IUnres), p, nullptr, 0);
  for (int f : {ooa, ova, vva, oob, ovb, vvb}) freerw(f);
  fileio(6, 0, 0, nullptr, 0);
}

}  // namespace mrv
