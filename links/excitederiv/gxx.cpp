/*
 * Builds each degree's MO two-electron response matrix on GxP and then adjusts it and distributes
 * it. Gxx forms each spin and degree's MO density from P, the U(x) record and the DxFile triangle,
 * takes it to the AO basis, has gspin build G, and writes C^T G C. GxAdd, GxPAO and GxSplt each
 * read what is already on GxP, so they rely on Gxx having written it. GxAdd subtracts the 655 term
 * in place, and GxPAO folds the 654 term into the nuclear slots. GxSplt adds the virtual-occupied
 * block into Lai and, optionally, the occupied triangle into WxIJ. All of them share GxP's layout:
 * spin-major, degree within spin, NTTU words each.
 */
#include "gxx.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "exdio.h"
#include "exdmat.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/print/matout.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"

namespace mrv {

using namespace exd;

namespace {

// For example, M = [[0,2],[0,0]] gives [[0,1],[1,0]].
Mat sympart(const Mat& M) { return 0.5 * (M + M.transpose()); }

Mat orbs(int Rec, long NBasis, long NMO) {
  // The record must hold NBasis*NMO words, one column per MO; Rec only chooses which label the
  // message uses.
  const std::vector<real8> c = rdneed(Rec, NBasis * NMO, "Gxx", Rec == IRwCA ? "alpha orbitals" : "beta orbitals");
  // The result is built as its own NBasis by NMO matrix, so the local vector may go out of scope
  // on return.
  return CMap(c.data(), NBasis, NMO);
}

}  // namespace

void prtgx(int4 Both, const char* Label, int4 N, long Len, long Count, const real8* A, const real8* B) {
  // Triangles are Len words apart, and degrees are numbered from 1 in the heading; B is read only
  // when Both is nonzero, so it may be null otherwise.
  for (long d = 0; d < Count; ++d) {
    std::printf(" Matrix in %s for degree=%4ld\n", Label, d + 1);
    ltout(6, N, A + d * Len);
    if (Both != 0) ltout(6, N, B + d * Len);
  }
}

void Gxx(const GxxArgs& A, const real8* PA, const real8* PB, int GxP, int DxFile) {
  // The triangles are packed lower triangles of order NBsUse; for example, nu = 7 gives nttu = 28
  // words.
  const long n = A.NBasis, nu = A.NBsUse, n2 = n * n, nu2 = nu * nu, nttu = nu * (nu + 1) / 2;
  const int nd = A.NDOF, nsp = A.IUnres + 1;
  std::vector<Mat> c(nsp);
  // Only NBsUse columns are read, so both transforms map between n AO functions and nu MOs.
  for (int s = 0; s < nsp; ++s) c[s] = orbs(s == 0 ? IRwCA : IRwCB, n, nu);
  // The AO densities of every degree and spin.
  std::vector<real8> d(nsp * nd * n2);
  std::vector<real8> t(nttu);
  for (int s = 0; s < nsp; ++s) {
    // P is unpacked once per spin and is reused for all nd degrees.
    const Mat p = unpack(s == 0 ? PA : PB, nu);
    for (int x = 0; x < nd; ++x) {
      Mat u(nu, nu);
      // Block s*nd + x of IRwUx; for example, with nd = 4, spin 1 and degree 2 is block 6, at word
      // 6*nu2.
      fileio(2, -IRwUx, nu2, u.data(), nu2 * (long(s) * nd + x));
      fileio(2, -DxFile, nttu, t.data(), nttu * (long(s) * nd + x));
      // The symmetric part of P U^T plus the degree's DxFile triangle, both in the MO basis.
      const Mat dm = sympart(p * u.transpose()) + unpack(t.data(), nu);
      // d is filled spin-major with degree inside, n2 words per AO density, as it is handed to
      // gspin.
      Eigen::Map<Mat>(d.data() + (long(s) * nd + x) * n2, n, n) = c[s] * dm * c[s].transpose();
    }
  }
  if (A.Jk.Way == JkWay::Stored && A.IPrint > 0) std::printf(" Using AO integrals in Gxx.\n");
  // The matrices come back indexed s*nd + x, in the same order as d.
  const std::vector<Mat> gs = gspin(A.Jk, A.IUnres, false, nd, n, d, JkSym);
  // One spin's nd triangles are collected here; the buffer is overwritten for the next spin.
  std::vector<real8> out(nd * nttu);
  for (int s = 0; s < nsp; ++s) {
    for (int x = 0; x < nd; ++x) {
      const Mat& g = gs[s * nd + x];
      pack(c[s].transpose() * g * c[s], out.data() + x * nttu);
    }
    if (A.IPrint >= 3) prtgx(0, "Gxx", int4(nu), nttu, nd, out.data(), nullptr);
    // Each spin's block goes to word s*nd*nttu, so beta follows all alpha degrees.
    fileio(1, -GxP, nd * nttu, out.data(), long(s) * nd * nttu);
  }
}

void GxAdd(int4 IUnres, int4 NDOF, int4 NBsUse, int I655, int GxP, real8* X, long MDV) {
  const long nu = NBsUse, nu2 = nu * nu, nttu = nu * (nu + 1) / 2;
  tstcor(2 * nttu + 2 * nu2 + nu + 1, MDV, "GxAdd");
  (void)X;
  // F is 2 for a closed shell and 1 for unrestricted.
  const real8 f = 2.0 - IUnres;
  // Both spins' 655 triangles are read once, alpha first, nttu words each.
  const std::vector<real8> t655 = rdneed(I655, (IUnres + 1) * nttu, "GxAdd", "two-electron matrix of the state's density");
  std::vector<real8> g(nttu), r(nttu);
  for (int s = 0; s <= IUnres; ++s) {
    const Mat tm = unpack(t655.data() + s * nttu, nu);
    for (int x = 0; x < NDOF; ++x) {
      Mat u(nu, nu);
      fileio(2, -IRwUx, nu2, u.data(), nu2 * (long(s) * NDOF + x));
      pack(sympart(tm * u), r.data());
      const long pos = (long(s) * NDOF + x) * nttu;
      // This is a read-modify-write of the same triangle, so the Gxx result already there is kept
      // and reduced.
      fileio(2, -GxP, nttu, g.data(), pos);
      for (long k = 0; k < nttu; ++k) g[k] -= f * r[k];
      fileio(1, -GxP, nttu, g.data(), pos);
    }
  }
}

void GxPAO(int4 IPrint, int4 NNuc, int4 NFld, int4 NOrbAc, int4 NBasis, int I654, long Offset, int MORec, int GxP,
           long GxPos, real8* X, long MDV) {
  const long n = NBasis, ntt = n * (n + 1) / 2, nta = long(NOrbAc) * (NOrbAc + 1) / 2;
  tstcor(n + n * n + 2 * ntt, MDV, "GxPAO");
  (void)X;
  // The 654 file must reach Offset plus NNuc AO triangles, or the link ends.
  if (itqry(I654) < Offset + NNuc * ntt) mrverr("GxPAO: the derivative two-electron matrices (file 654) are short.");
  const Mat c = orbs(MORec, n, NOrbAc);
  std::vector<real8> a(ntt), g(nta), m(nta);
  for (int u = 0; u < NNuc; ++u) {
    fileio(2, -I654, ntt, a.data(), Offset + u * ntt);
    pack(c.transpose() * unpack(a.data(), n) * c, m.data());
    if (IPrint >= 3) prtgx(0, "GxPAO", NOrbAc, nta, 1, m.data(), nullptr);
    // Field degrees come first in each spin's block; for example, NFld = 3 and u = 1 address
    // triangle 4 after GxPos.
    const long pos = GxPos + (long(NFld) + u) * nta;
    fileio(2, -GxP, nta, g.data(), pos);
    // The stored triangle is doubled and the MO-transformed 654 term is added.
    for (long k = 0; k < nta; ++k) g[k] = m[k] + 2.0 * g[k];
    fileio(1, -GxP, nta, g.data(), pos);
  }
}

void GxSplt(int4 NDOF, int4 IUnres, bool DoFCW, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, long NTTU, int GxP,
            int LaiA, int WxIJA, int LaiB, int WxIJB, real8* X, long MDV) {
  // foo scales the occupied triangle, 0.5 for a closed shell and 1 for unrestricted; fvo scales
  // the virtual-occupied block.
  const real8 foo = IUnres == 0 ? 0.5 : 1.0, fvo = 2.0;
  for (int s = 0; s <= IUnres; ++s) {
    const long no = s == 0 ? NOccA : NOccB, nv = s == 0 ? NVirA : NVirB, to = no * (no + 1) / 2;
    const int lai = s == 0 ? LaiA : LaiB, wx = s == 0 ? WxIJA : WxIJB;
    // b is how many degrees fit at once, each needing nv*no + to + NTTU words of X.
    const long b = nbatch(MDV, nv * no + to + NTTU, NDOF, "No memory in GxSplt.");
    // X is split into b GxP triangles, then b occupied triangles, then b Lai blocks.
    real8* g = X;
    real8* w = g + b * NTTU;
    real8* l = w + b * to;
    // GxP is read sequentially from the spin's first triangle.
    rpos(GxP, long(s) * NDOF * NTTU);
    // Read and write positions both start at 0, so each batch is written back over the words it
    // was read from.
    if (DoFCW) rpos(wx, 0), wpos(wx, 0);
    rpos(lai, 0);
    wpos(lai, 0);
    for (long done = 0; done < NDOF;) {
      // The last batch may be short; for example, NDOF = 5 and b = 2 give batches of 2, 2 and 1.
      const long h = std::min<long>(b, NDOF - done);
      rd(GxP, h * NTTU, g);
      if (DoFCW) rd(wx, h * to, w);
      rd(lai, h * nv * no, l);
      for (long x = 0; x < h; ++x) {
        const real8* gx = g + x * NTTU;
        // The occupied triangle is the first to words of the MO triangle, since rows below no come
        // first.
        if (DoFCW)
          for (long k = 0; k < to; ++k) w[x * to + k] -= foo * gx[k];
        // Element (no+a, i) of the lower triangle, with a running fastest in Lai; for example, no
        // = 3, a = 0, i = 1 gives word 7.
        for (long i = 0; i < no; ++i)
          for (long a = 0; a < nv; ++a) l[x * nv * no + i * nv + a] += fvo * gx[(no + a) * (no + a + 1) / 2 + i];
      }
      if (DoFCW) wr(wx, h * to, w);
      wr(lai, h * nv * no, l);
      done += h;
    }
  }
}

}  // namespace mrv
