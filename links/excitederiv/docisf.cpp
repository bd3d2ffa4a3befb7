/*
 * Assembles the CIS state's nuclear gradient from traced terms and builds the transition-density
 * matrices behind two of them. CISTAO carries a virtual-occupied vector to the AO basis, and
 * CISTAO5 adds the orbital-derivative part. TyGxT writes one AO matrix per degree and the
 * transposed 668 matrices to scratch files, then hands both to matca1. DoGnsI traces the CISTAO
 * matrix against each 668 matrix. DoCISF fills d term by term, scales it through add, sums it into
 * f and writes f to IRwFrc.
 */
#include "docisf.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/ints/d1e.h"
#include "util/linalg/filvec.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"
#include "util/scf/densto.h"
#include "util/scf/trden.h"

namespace mrv {

namespace {

void dump(const char* Label, const std::vector<real8>& G) {
  std::printf(" %s\n", Label);
  // Prints one row per atom with a one-based index; words beyond a multiple of three are not
  // printed.
  for (std::size_t a = 0; a < G.size() / 3; ++a)
    std::printf(" %5zu %20.12f%20.12f%20.12f\n", a + 1, G[3 * a], G[3 * a + 1], G[3 * a + 2]);
}

}  // namespace

void CISTAO(int4 NBasis, int4 NOcc, int4 NVir, const real8* V, const real8* C, real8* Out) {
  const long nb = NBasis, no = NOcc, nv = NVir;
  // Out is cleared first, so an empty occupied or virtual space gives a zero matrix.
  std::fill(Out, Out + nb * nb, 0.0);
  if (no == 0 || nv == 0) return;
  // Out = Cv (-V) Co^T.
  std::vector<real8> t(nb * no);
  // The virtual columns of C follow the NOcc occupied ones, hence C + nb*no; t = -Cv V is NBasis x
  // NOcc.
  gemm('N', 'N', nb, no, nv, -1.0, C + nb * no, nb, V, nv, 0.0, t.data(), nb);
  gemm('N', 'T', nb, nb, no, 1.0, t.data(), nb, C, nb, 0.0, Out, nb);
}

void CISTAO5(int4 NBasis, int4 NOcc, int4 NVir, const real8* V, const real8* C, const real8* T, const real8* Cx,
             real8 TScl, real8* Out) {
  const long nb = NBasis, no = NOcc, nv = NVir;
  CISTAO(NBasis, NOcc, NVir, V, C, Out);
  if (no == 0 || nv == 0) return;
  // TScl ((Cx Tm) C^T + (C Tm) Cx^T) = TScl (Cx_v T Co^T + Cv T Cx_o^T).
  std::vector<real8> t(nb * no);
  gemm('N', 'N', nb, no, nv, TScl, Cx + nb * no, nb, T, nv, 0.0, t.data(), nb);
  // Beta 1 accumulates onto the CISTAO result; t is then reused for the second pair.
  gemm('N', 'T', nb, nb, no, 1.0, t.data(), nb, C, nb, 1.0, Out, nb);
  gemm('N', 'N', nb, no, nv, TScl, C + nb * no, nb, T, nv, 0.0, t.data(), nb);
  gemm('N', 'T', nb, nb, no, 1.0, t.data(), nb, Cx, nb, 1.0, Out, nb);
}

void TyGxT(int4 IUnres, int4 NDOF, int4 NFld, int4 NOcc, int4 NVir, int4 NBasis, int I668, int ITx, int IMO, int IOut,
           int IAmp, int ICx, int4 ISpin, long IOff, real8 TScl, real8* X, long MDV) {
  (void)IUnres;
  const long nnuc = NDOF - NFld, nb2 = long(NBasis) * NBasis, ov = long(NOcc) * NVir, norb = NOcc + NVir;
  const long lc = long(NBasis) * norb;
  // The file must reach the end of this spin's set: for beta (IOff = NBasis^2), with NBasis 6 and
  // 6 nuclear coordinates, that is 36*6 + 36*6 = 432 words.
  if (itqry(I668) < IOff * nnuc + nb2 * nnuc)
    mrverr("TyGxT: the derivative two-electron matrices of the state (file 668) are not there.");
  const std::vector<real8> c = rdneed(IMO, lc, "TyGxT", "orbitals");
  std::vector<real8> t(ov, 0.0), v(ov, 0.0), cx(lc), u(nb2), g(nb2);
  // With OV zero, t and v stay empty and the amplitude file is not read.
  if (ov > 0) t = rdneed(IAmp, ov, "TyGxT", "state's amplitudes");
  // IU: the AO matrix of every degree; IT: the spin's 668 matrices, transposed.
  const int iu = igetrw(nb2 * NDOF, 0), it = igetrw(nb2 * nnuc, 0);
  for (long d = 0; d < NDOF; ++d) {
    if (ov > 0) fileio(2, -ITx, ov, v.data(), d * ov);
    // The derivative coefficients of all alpha degrees come first, so beta degree d sits at word
    // (d + NDOF) lc.
    fileio(2, -ICx, lc, cx.data(), (d + long(ISpin) * NDOF) * lc);
    CISTAO5(NBasis, NOcc, NVir, v.data(), c.data(), t.data(), cx.data(), TScl, u.data());
    fileio(1, -iu, nb2, u.data(), d * nb2);
  }
  // Only the NNuc nuclear coordinates have 668 matrices; field degrees get a U_d but no 668_n.
  for (long n = 0; n < nnuc; ++n) {
    fileio(2, -I668, nb2, g.data(), IOff * nnuc + n * nb2);
    for (long p = 0; p < NBasis; ++p)
      for (long q = 0; q < NBasis; ++q) u[p + q * NBasis] = g[q + p * NBasis];
    fileio(1, -it, nb2, u.data(), n * nb2);
  }
  // 1/TScl removes the TScl carried by U_d, and ISpin decides whether IOut is written or added to.
  matca1(0, nb2, nnuc, NDOF, it, iu, IOut, 1.0 / TScl, ISpin, X, MDV);
  freerw(it);
  freerw(iu);
}

std::vector<real8> DoGnsI(int4 IUnres, int4 N3, int4 NOcc, int4 NVir, int4 NBasis, int I668, int IAmp, int IMO,
                          long IOff) {
  const long nb2 = long(NBasis) * NBasis, ov = long(NOcc) * NVir;
  // The factor 2 folds the two equal spins of a closed shell into one term.
  const real8 s = IUnres == 1 ? 1.0 : 2.0;
  std::vector<real8> term(N3, 0.0);
  // An empty virtual-occupied block returns zeros before any file is read.
  if (ov == 0) return term;
  const std::vector<real8> v = rdneed(IAmp, ov, "DoGnsI", "state's amplitudes");
  const std::vector<real8> c = rdneed(IMO, long(NBasis) * (NOcc + NVir), "DoGnsI", "orbitals");
  std::vector<real8> iu(nb2), g(nb2);
  CISTAO(NBasis, NOcc, NVir, v.data(), c.data(), iu.data());
  if (itqry(I668) < IOff * N3 + nb2 * N3)
    mrverr("DoGnsI: the derivative two-electron matrices of the state (file 668) are not there.");
  for (int n = 0; n < N3; ++n) {
    fileio(2, -I668, nb2, g.data(), IOff * N3 + n * nb2);
    real8 d = 0.0;
    for (long p = 0; p < NBasis; ++p)
      for (long q = 0; q < NBasis; ++q) d += iu[p + q * NBasis] * g[q + p * NBasis];
    term[n] = -s * d;
  }
  return term;
}

void DoCISF(int4 IPrint, int4 IUnres, int4 NBasis, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB, int AmpA, int AmpB) {
  const int4 nat = Mol.NAtoms, n3 = 3 * nat;
  // This is the word count of one packed lower triangle, e.g. 28 for NBasis 7.
  const long ntt = long(NBasis) * (NBasis + 1) / 2;
  const int nsp = IUnres == 1 ? 2 : 1;
  std::vector<real8> f(n3), d(n3), z(nat), xyz(n3);
  for (int a = 0; a < nat; ++a) {
    z[a] = Mol.AtmChg[a];
    for (int k = 0; k < 3; ++k) xyz[3 * a + k] = Mol.C[a][k];
  }
  // add scales d in place, so the printed term already carries Fac, then sums it into f; each term
  // must refill d before calling add.
  const auto add = [&](const char* Label, real8 Fac) {
    for (int k = 0; k < n3; ++k) d[k] *= Fac;
    if (IPrint >= 2) dump(Label, d);
    for (int k = 0; k < n3; ++k) f[k] += d[k];
  };
  // The repulsion of the nuclei.
  d1enuc(nat, z.data(), xyz.data(), d.data());
  add("Vx", 1.0);
  // The state's energy-weighted density with the overlap derivatives (571
  // holds W as the derivative links read it: the term is -W S^x).
  std::vector<real8> e = rdneed(IRwW, ntt, "DoCISF", "energy-weighted density of the state");
  diptrc(NBasis, n3, IRwSx, e.data(), nullptr, d.data());
  add("<WSx>", -1.0);
  // Half the SCF density with the core-Hamiltonian derivatives.
  e = rdneed(IRwPA, ntt, "DoCISF", "SCF density");
  if (nsp == 2) {
    const std::vector<real8> pb = rdneed(IRwPB, ntt, "DoCISF", "beta SCF density");
    e.insert(e.end(), pb.begin(), pb.end());
  }
  // pt is the total SCF density: alpha plus beta when unrestricted, the single IRwPA density
  // otherwise.
  std::vector<real8> pt(e.begin(), e.begin() + ntt);
  if (nsp == 2)
    for (long k = 0; k < ntt; ++k) pt[k] += e[ntt + k];
  diptrc(NBasis, n3, IRwHx, pt.data(), nullptr, d.data());
  add("<PHx>", 0.5);
  // The relaxed density less half the SCF density with the Fock-type
  // derivatives, per spin.
  std::vector<real8> fm(nsp * ntt);
  if (!denget(IRwGDn, 6, wlen(nsp * ntt), fm.data()))
    mrverr(" DoCISF: the CIS density (code 6 of file 603) is not there.");
  // e holds alpha then beta, in the same order as fm, so word k subtracts the same spin's density.
  for (long k = 0; k < nsp * ntt; ++k) fm[k] -= 0.5 * e[k];
  if (itqry(IRwFx) < nsp * n3 * ntt) mrverr("DoCISF: the Fock-type derivatives (file 590) are not there.");
  for (int s = 0; s < nsp; ++s) {
    // For beta, igetsf gives a file on the set behind the alpha derivatives; that file is freed
    // after its trace.
    const int w = s == 0 ? IRwFx : igetsf(IRwFx, wlen(n3) * ntt, wlen(n3) * ntt);
    diptrc(NBasis, n3, w, fm.data() + s * ntt, nullptr, d.data());
    add(nsp == 1 ? "<(G-P/2)Fx>" : s == 0 ? "<(G-P/2)Fx alpha>" : "<(G-P/2)Fx beta>", 1.0);
    if (w != IRwFx) freerw(w);
  }
  // The transition density's two-electron term, per spin.
  d = DoGnsI(IUnres, n3, NOccA, NVirA, NBasis, IRwGTx, AmpA, IRwCA, 0);
  add(nsp == 1 ? "<GnsIx>" : "<GnsIx> alpha", 1.0);
  if (nsp == 2) {
    // IOff NBasis^2 starts the beta 668 matrices at word NBasis^2 * 3N, behind the alpha set.
    d = DoGnsI(IUnres, n3, NOccB, NVirB, NBasis, IRwGTx, AmpB, IRwCB, long(NBasis) * NBasis);
    add("<GnsIx> beta", 1.0);
  }
  if (IPrint >= 1) dump("Final Forces in DoCISF:", f);
  xwrite(IRwFrc, f.data(), n3);
}

}  // namespace mrv
