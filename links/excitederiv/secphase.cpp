/*
 * Runs the phases of an excited-state second-derivative driver over one shared SecCtx and one work
 * area X of MDV words. The phases build and negate the density-derivative blocks, add the
 * frozen-core and linear W terms, combine the generalized densities with the Lagrangian blocks,
 * and turn the results into MO and then AO density derivatives. Each phase stores the file numbers
 * it creates (DxFile, IDDen, WxPQ) in the context for later phases, and frees files that later
 * phases no longer read (LiaA/LiaB, CMOx2, IFFC, IFDD, IFPol). They must run in order: ph13ddn
 * reads GamA from ph8gam, ph14pol and ph15trc read IDDen from ph13ddn, and ph16pol reads what
 * ph14pol added to IFPol.
 */
#include "secphase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bacdrv.h"
#include "cissec.h"
#include "dblk.h"
#include "ewdb.h"
#include "exdio.h"
#include "exdprt.h"
#include "fcterm.h"
#include "gendens.h"
#include "morvane/recnums.h"
#include "strdd.h"
#include "util/base/errend.h"
#include "util/base/finchk.h"
#include "util/base/tstcor.h"
#include "util/bucket/bucket.h"
#include "util/linalg/filvec.h"
#include "util/linalg/linalg.h"
#include "util/print/elprop.h"
#include "util/print/fmtnum.h"
#include "util/print/matout.h"
#include "util/print/tstamp.h"
#include "util/rwf/scfunc.h"
#include "util/scf/densto.h"
#include "util/scf/trden.h"

namespace mrv {

using namespace exd;

namespace {

// Records of the derivative and response data the phases read.
constexpr int R588 = 588, R590 = 590, R591 = 591, R592 = 592, R593 = 593, R649 = 649, R654 = 654, R659 = 659;

// Multiplies the first N words of file F by S in place. A file number of zero or an empty length
// is skipped, so callers can pass beta or optional files that were never allocated.
void scale(int F, long N, real8 S, real8* X, long MDV) {
  if (F != 0 && N > 0) multvc(F, N, S, X, MDV);
}

// Prints the eight Dx/Wx blocks of both spins under Cap. The flag passed to PrDxWx is true when a
// frozen core is set or there are nuclear degrees of freedom.
void prdxwx(const SecCtx& C, const char* Cap, real8* X, long MDV) {
  PrDxWx(6, Cap, C.IUnres, C.O.FrozenCore != 0 || C.P.NNuc > 0, C.P.NDOF, C.NOccA, C.NOccB, C.NVirA, C.NVirB, C.DxIJA,
         C.DxABA, C.DxIJB, C.DxABB, C.WxIJA, C.WxABA, C.WxIJB, C.WxABB, X, MDV);
}

// Block sizes are squares of orbital counts; for example, NOccA 2 with NDOF 9 gives 4 × 9 = 36
// words.
long sq(long n) { return n * n; }

}  // namespace

// Scales the amplitudes, builds each spin's Dx blocks from its amplitudes and Tx with CISDx, then
// negates the Dx and Wx blocks.
void ph6dx(SecCtx& C, real8* X, long MDV) {
  ampscl(C);
  const long nd = C.P.NDOF;
  CISDx(C.P.NDOF, C.NOccA, C.NVirA, C.OVA, C.AmpSA, C.TxA, C.DxIJA, C.DxABA, X, MDV);
  if (C.IUnres == 1) CISDx(C.P.NDOF, C.NOccB, C.NVirB, C.OVB, C.AmpSB, C.TxB, C.DxIJB, C.DxABB, X, MDV);
  // Runs once for a closed shell (IUnres 0) and twice when unrestricted; s == 0 selects the alpha
  // files.
  for (int s = 0; s <= C.IUnres; ++s) {
    // Occupied blocks hold NOcc² words and virtual blocks NVir² words per degree of freedom.
    const long no2 = sq(s == 0 ? C.NOccA : C.NOccB) * nd, nv2 = sq(s == 0 ? C.NVirA : C.NVirB) * nd;
    scale(s == 0 ? C.DxIJA : C.DxIJB, no2, -1.0, X, MDV);
    scale(s == 0 ? C.DxABA : C.DxABB, nv2, -1.0, X, MDV);
    scale(s == 0 ? C.WxIJA : C.WxIJB, no2, -1.0, X, MDV);
    scale(s == 0 ? C.WxABA : C.WxABB, nv2, -1.0, X, MDV);
  }
  if (C.O.IPrint >= 2) prdxwx(C, " before DoFCWx ", X, MDV);
}

// Adds the frozen-core terms (DoFCWx, which reads IRwCS1, IRwEig and 649), applies LinWx to each W
// block, and then negates the occupied W block of each spin.
void ph7fcw(SecCtx& C, real8* X, long MDV) {
  DoFCWx(C.IUnres, C.P.NDOF, C.NFC, C.NFV, C.NOccA, C.NOccB, C.NVirA, C.NVirB, C.NOrbAc, C.DxIJA, C.DxIJB, C.DxABA,
         C.DxABB, C.WxIJA, C.WxIJB, C.WxABA, C.WxABB, IRwCS1, IRwEig, R649, X, MDV);
  if (C.O.IPrint >= 2) prdxwx(C, " After DoFCWx", X, MDV);
  LinWx(C.P.NDOF, C.NOccA, C.WxIJA, X, MDV);
  LinWx(C.P.NDOF, C.NVirA, C.WxABA, X, MDV);
  // The negated length is Orb(14) × NDOF words for alpha, and Orb(16) × NDOF words for beta.
  scale(C.WxIJA, long(C.Orb(14)) * C.P.NDOF, -1.0, X, MDV);
  if (C.IUnres == 1) {
    LinWx(C.P.NDOF, C.NOccB, C.WxIJB, X, MDV);
    LinWx(C.P.NDOF, C.NVirB, C.WxABB, X, MDV);
    scale(C.WxIJB, long(C.Orb(16)) * C.P.NDOF, -1.0, X, MDV);
  }
}

// Takes the generalized-density files from GetGam and copies their numbers into the context, where
// ph13ddn and ph15trc read them. For each spin it then forms Lai(x) from the Lai and Lia files and
// the DxZMul product.
void ph8gam(SecCtx& C, real8* X, long MDV) {
  GamFiles g;
  GetGam(6, C.O.IPrint, C.IUnres, 6, C.NOccA, C.NOccB, C.NVirA, C.NVirB, C.NBasis, C.NBsUse, g, X, MDV);
  C.GamA = g.GamA;
  C.GamB = g.GamB;
  C.GamOOA = g.GamOOA;
  C.GamOOB = g.GamOOB;
  C.GamVOA = g.GamVOA;
  C.GamVOB = g.GamVOB;
  C.GamVVA = g.GamVVA;
  C.GamVVB = g.GamVVB;
  const long nd = C.P.NDOF;
  for (int s = 0; s <= C.IUnres; ++s) {
    const long ov = s == 0 ? C.OVA : C.OVB;
    const int lai = s == 0 ? C.LaiA : C.LaiB, lia = s == 0 ? C.LiaA : C.LiaB;
    const int4 nocc = s == 0 ? C.NOccA : C.NOccB, nvir = s == 0 ? C.NVirA : C.NVirB;
    if (ov * nd > 0) {
      // Subtracts Lia from Lai, then multiplies Lai by 2 − IUnres (2 for a closed shell, 1 when
      // unrestricted) and halves Lia.
      sumn(lia, lai, ov * nd, -1.0, X, MDV);
      scale(lai, ov * nd, 2.0 - C.IUnres, X, MDV);
      scale(lia, ov * nd, 0.5, X, MDV);
    }
    if (C.O.IPrint >= 1) prblocks(s == 0 ? "Lai(x) alpha" : "Lai(x) beta", lai, nvir, nocc, nd, X, MDV);
    const int gvo = s == 0 ? C.GamVOA : C.GamVOB;
    // GamVO is doubled before the contraction; scale skips this when the file is 0 or the spin has
    // no occupied-virtual pairs.
    scale(gvo, ov, 2.0, X, MDV);
    if (gvo == 0 || ov * nd == 0) continue;
    const int f = igetrw(ov * nd, 0);
    // The beta part of 649 starts NOrbAc² × NDOF words in. The product goes into a scratch file
    // that is added into Lai and freed on each pass.
    DxZMul(gvo, f, R649, s == 0 ? 0 : sq(C.NOrbAc) * nd, C.P.NDOF, nocc, C.NOrbAc, X, MDV);
    if (C.O.IPrint >= 1) prblocks(s == 0 ? "D(x)Z alpha" : "D(x)Z beta", f, nvir, nocc, nd, X, MDV);
    sumn(f, lai, ov * nd, 1.0, X, MDV);
    freerw(f);
  }
}

// Allocates DxFile for both spins and converts the Dx blocks with DxdDrv. The factor for the
// occupied block is −1 for a closed shell and −0.5 when unrestricted; the virtual factor is its
// negative.
void ph9dxd(SecCtx& C, real8* X, long MDV) {
  const real8 foo = C.IUnres == 0 ? -1.0 : -0.5, fvv = -foo;
  C.DxFile = igetrw((C.IUnres + 1) * long(C.P.NDOF) * C.NTTU, 0);
  DxdDrv(6, C.O.IPrint, C.NOccA, C.NVirA, C.NBsUse, C.P.NDOF, C.DxFile, 0, C.DxIJA, C.DxABA, foo, fvv, X, MDV);
  if (C.IUnres == 1)
    DxdDrv(6, C.O.IPrint, C.NOccB, C.NVirB, C.NBsUse, C.P.NDOF, C.DxFile, C.NTTU, C.DxIJB, C.DxABB, foo, fvv, X, MDV);
}

// Contracts 591 with LaiA, and with LaiB added in (accumulate flag 1), into a square NDOF × NDOF
// matrix, then hands it to savpdf. It checks for 2·NDOF² words first; NDOF 9 needs 162.
void ph12int(SecCtx& C, real8* X, long MDV) {
  const long nd = C.P.NDOF, nd2 = nd * nd;
  tstcor(2 * nd2, MDV, "CisSec");
  std::printf(" Interchange theorem applied.\n");
  // M(y, x) = U(y) . Lai(x): the response of the state's Z vector to the
  // degree x (in Lai(x)) met by the SCF's orbital response to y (591), the
  // rows the coordinate of the gradient, the columns the perturbing degree,
  // as savpdf takes them and as the traces of phase 15 and Ty.Gx(T) form
  // theirs (the derivative along x of the gradient's terms along y).  The
  // polarizability and the force constants take its symmetric part; the
  // dipole derivatives take the field columns of its nuclear rows, the
  // derivative of the forces in a field, whose other terms (Ty.Gx(T), the
  // traces) are formed with the field as x.
  const int f = igetrw(nd2, 0);
  matca1(0, C.OVA, nd, nd, R591, C.LaiA, f, 1.0, 0, X, MDV);
  if (C.IUnres == 1) {
    // The beta part of 591 begins OVA × NDOF words in and is read through a subfile; when OVA is
    // 0, 591 itself is used, and only a real subfile is freed.
    const int w = C.OVA == 0 ? R591 : igetsf(R591, C.OVB * nd, C.OVA * nd);
    matca1(0, C.OVB, nd, nd, w, C.LaiB, f, 1.0, 1, X, MDV);
    if (w != R591) freerw(w);
  }
  if (C.O.IPrtLv >= 1) std::printf(" Contribution from Interchange\n");
  // savpdf gets one buffer after the matrix of at least 6, NTT3 or 3·NAt3 words, passed for both
  // of its buffer arguments.
  const long lbuf = std::max({6L, C.P.NTT3, 3L * C.P.NAt3});
  tstcor(nd2 + lbuf, MDV, "CisSec");
  savpdf(6, C.O.IPrtLv, C.P.NFld > 0, C.P.Mixed, C.P.NNuc > 0, C.P.NAt3, int4(nd), int4(nd), X, X + nd2, X + nd2, f,
         C.IFFC, C.IFPol, C.IFDD);
  freerw(f);
  // Lai files are cleared to zero after the interchange has consumed them.
  inibuc(C.LaiA, C.OVA * nd, 0.0, X, MDV);
  if (C.IUnres == 1) inibuc(C.LaiB, C.OVB * nd, 0.0, X, MDV);
}

// Reads each spin's generalized density (NTTU words) into the front of X and leaves the rest as
// PSCFDn's work area. It writes AO density derivatives into the new IDDen: alpha at 0, beta at
// NDOF × NTT words.
void ph13ddn(SecCtx& C, real8* X, long MDV) {
  tstcor(2 * (C.IUnres + 1) * C.NTT + 4 * C.NB2 + 1, MDV, "CISSec");
  const long nd = C.P.NDOF;
  C.IDDen = igetrw((C.IUnres + 1) * nd * C.NTT, 0);
  real8* pa = X;
  real8* pb = X + C.NTTU;
  rpos(C.GamA, 0);
  rd(C.GamA, C.NTTU, pa);
  if (C.IUnres == 1) rpos(C.GamB, 0), rd(C.GamB, C.NTTU, pb);
  real8* w = X + (C.IUnres + 1) * C.NTTU;
  const long lw = MDV - (C.IUnres + 1) * C.NTTU;
  // The factors are −2/+2 for a closed shell and −1/+1 when unrestricted.
  const real8 foo = C.IUnres == 0 ? -2.0 : -1.0, fvv = -foo;
  // The beta coefficient derivatives in CMOx2 begin NDOF × NOrbAc × NBasis words in.
  const long cpb = long(nd) * C.NOrbAc * C.NBasis;
  // A spin with no occupied-virtual pairs skips PSCFDn.
  if (C.OVA > 0)
    PSCFDn(6, C.O.IPrint, C.NOccA, C.NVirA, C.NBasis, C.P.NDOF, C.IDDen, R592, 0, C.DxIJA, C.DxABA, IRwCA, C.CMOx2, 0,
           foo, fvv, pa, w, lw);
  if (C.IUnres == 1 && C.OVB > 0)
    PSCFDn(6, C.O.IPrint, C.NOccB, C.NVirB, C.NBasis, C.P.NDOF, C.IDDen, R592, nd * C.NTT, C.DxIJB, C.DxABB, IRwCB,
           C.CMOx2, cpb, foo, fvv, pb, w, lw);
  if (C.O.IPrint >= 3) std::printf(" IDDenL:\n");
}

// Traces the dipole integrals with IDDen into a 3 × 3 matrix, using the area past the first 16
// words of X in blocks of NTT words. It symmetrises the matrix, packs it as a 6-word lower
// triangle and adds it into IFPol.
void ph14pol(SecCtx& C, real8* X, long MDV) {
  real8 pol[9] = {};
  const long nblk = (MDV - 16) / C.NTT;
  PolTrc(C.IUnres, IRwDip, C.IDDen, C.P.NDOF, C.NBasis, C.NTT, nblk, pol, X + 16);
  if (C.O.IPrint >= 2) {
    int imax = 1, jmax = 1;
    real8 diff = 0.0;
    // Finds the largest |pol(i,j) − pol(j,i)| with 1-based indices; a symmetric matrix prints
    // IMax=1 JMax=1 DiffMx=0.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (std::fabs(pol[i + 3 * j] - pol[j + 3 * i]) > diff) diff = std::fabs(pol[i + 3 * j] - pol[j + 3 * i]), imax = i + 1, jmax = j + 1;
    std::printf(" FXYZ IMax=%3d JMax=%3d DiffMx=%s\n", imax, jmax, fmtD(diff, 15, 8).c_str());
  }
  // The traces give d mu_k / dF_l at a fixed Z vector, which is not
  // symmetric in k and l; the polarizability is its symmetric part (the
  // interchange term that completes it is symmetrised as it is added).
  fcsym(3, pol);
  real8 p6[6], acc[6];
  linear(pol, p6, 3, 3);
  rpos(C.IFPol, 0);
  // Reads, increments and rewrites the six words so that contributions from other phases
  // accumulate.
  rd(C.IFPol, 6, acc);
  for (int k = 0; k < 6; ++k) p6[k] += acc[k];
  wpos(C.IFPol, 0);
  wr(C.IFPol, 6, p6);
  if (C.O.IPrint >= 2) ltouts(6, "Correlated polarizability:", 0, 3, p6, 0);
}

// Negates GamOO and reads the orbital energies into the top ne words of X, so that the mw words
// below them are work space. It builds the MO energy-weighted term WxPQ per spin and folds in W
// and Lia, then back-transforms to AO and adds 593. Finally it traces WxPQ, IDDen and 592 against
// the derivative files into the dipole derivatives and force constants.
void ph15trc(SecCtx& C, real8* X, long MDV) {
  const long nd = C.P.NDOF, ntt = C.NTT, nat3 = C.P.NAt3;
  scale(C.GamOOA, sq(C.NOccA), -1.0, X, MDV);
  if (C.IUnres == 1) scale(C.GamOOB, sq(C.NOccB), -1.0, X, MDV);
  const long ne = (C.IUnres + 1) * long(C.NOrbAc);
  // Ends the link only when the energies alone would not fit into MDV.
  if (MDV <= ne) tstcor(ne + 1, MDV, "CisSec");
  real8* e = X + MDV - ne;
  const long mw = MDV - ne;
  // With a frozen core the energies come from IRwEig; otherwise they come from IRwOrbE.
  const int erec = C.O.FrozenCore != 0 ? IRwEig : IRwOrbE;
  rpos(erec, 0);
  rd(erec, ne, e);
  W0xEDx(e, C.P.NDOF, C.NOccA, C.NVirA, C.Orb(14), C.Orb(18), C.DxIJA, C.DxABA, 0, C.WxIJA, C.WxABA, C.LiaA, X, mw);
  if (C.IUnres == 1)
    W0xEDx(e + C.NOrbAc, C.P.NDOF, C.NOccB, C.NVirB, C.Orb(16), C.Orb(20), C.DxIJB, C.DxABB, 0, C.WxIJB, C.WxABB,
           C.LiaB, X, mw);
  if (C.O.IPrint >= 3) prdxwx(C, "after W0xEDx", X, mw);
  scale(C.GamVOA, C.OVA, 0.5, X, MDV);
  if (C.IUnres == 1) scale(C.GamVOB, C.OVB, 0.5, X, MDV);
  // WxPQ holds both spins; the beta half is the subfile wb, NTT × NDOF words in.
  C.WxPQ = igetrw((C.IUnres + 1) * nd * ntt, 0);
  W0xFxD(C.O.IPrint, 6, C.P.NDOF, C.NOccA, C.NVirA, C.OVA, C.NBsUse, C.GamOOA, C.GamVVA, C.GamVOA, R649, 0, C.WxPQ, X,
         MDV);
  // The alpha scale is −1 for a closed shell and −2 when unrestricted; beta is always scaled by
  // −2.
  scale(C.WxPQ, C.NTTU * nd, C.IUnres == 1 ? -2.0 : -1.0, X, MDV);
  if (C.O.IPrint >= 3) prtris("MO WxPQ alpha before SFXpq:", C.WxPQ, C.NBsUse, nd, X, MDV);
  SFXpq(C.WxIJA, C.LiaA, C.WxABA, C.WxPQ, C.NOccA, C.NVirA, C.P.NDOF, -1.0, X, MDV);
  freerw(C.LiaA);
  int wb = 0;
  if (C.IUnres == 1) {
    wb = igetsf(C.WxPQ, ntt * nd, ntt * nd);
    W0xFxD(C.O.IPrint, 6, C.P.NDOF, C.NOccB, C.NVirB, C.OVB, C.NBsUse, C.GamOOB, C.GamVVB, C.GamVOB, R649,
           sq(C.NOrbAc) * nd, wb, X, MDV);
    scale(wb, C.NTTU * nd, -2.0, X, MDV);
    if (C.O.IPrint >= 3) prtris("MO WxPQ beta before SFXpq:", wb, C.NBsUse, nd, X, MDV);
    SFXpq(C.WxIJB, C.LiaB, C.WxABB, wb, C.NOccB, C.NVirB, C.P.NDOF, -1.0, X, MDV);
    freerw(C.LiaB);
  }
  FreWx(C.IUnres, C.WxIJA, C.WxIJB, C.WxABA, C.WxABB);
  if (C.O.IPrint >= 3) {
    prtris("MO WxPQ alpha:", C.WxPQ, C.NBsUse, nd, X, MDV);
    if (C.IUnres == 1) prtris("MO WxPQ beta:", wb, C.NBsUse, nd, X, MDV);
  }
  BacDrv(C.O.IPrint, 6, C.P.NDOF, C.NBasis, C.NBsUse, C.NOrbAc, IRwCA, C.CMOx2, C.WxPQ, R659, 0, 0, X, MDV);
  // For a closed shell, WxPQ is doubled and 593 added. When unrestricted, each half of 593 is
  // added to its spin, and the beta half is then added into the alpha half. Either way, the first
  // NTT × NDOF words hold the spin sum, which is why the first TrcXY call passes spin 0.
  if (C.IUnres == 0) {
    scale(C.WxPQ, ntt * nd, 2.0, X, MDV);
    sumn(R593, C.WxPQ, ntt * nd, 1.0, X, MDV);
  } else {
    sumn(R593, C.WxPQ, ntt * nd, 1.0, X, MDV);
    BacDrv(C.O.IPrint, 6, C.P.NDOF, C.NBasis, C.NBsUse, C.NOrbAc, IRwCB, C.CMOx2, wb, R659,
           long(C.NBasis) * nd * C.NOrbAc, C.NTTU, X, MDV);
    const int b593 = igetsf(R593, ntt * nd, ntt * nd);
    sumn(b593, wb, ntt * nd, 1.0, X, MDV);
    freerw(b593);
    sumn(wb, C.WxPQ, ntt * nd, 1.0, X, MDV);
    freerw(wb);
  }
  if (C.O.IPrint >= 3) prtris("Total WxPQ:", C.WxPQ, C.NBasis, nd, X, MDV);
  freerw(C.CMOx2);
  C.CMOx2 = 0;
  // IDDen is negated before it is traced against 590.
  scale(C.IDDen, (C.IUnres + 1) * nd * ntt, -1.0, X, MDV);

  // With a run of link 703 after this link that contracts the SCF density
  // derivatives (IOp(40)), the two-electron part of their DxFy trace, 592
  // with G^y[P] = F^y - H^y (590 less 589, each spin), is its term and
  // is taken out again here.
  int gy = 0;
  // When PxBy703 is set, forms gy = 590 − IRwHx per spin (NAt3 × NTT words each) and traces it
  // with 592. The link ends if IRwHx is shorter than that.
  if (C.O.PxBy703) {
    const long n = long(nat3) * ntt;
    if (itqry(IRwHx) < n)
      mrverr("CisSec: the core-Hamiltonian derivatives (file " + std::to_string(IRwHx) + ") are not there.");
    gy = igetrw((C.IUnres + 1) * n, 0);
    for (int s = 0; s <= C.IUnres; ++s) {
      const int g = igetsf(gy, n, s * n), f = igetsf(R590, n, s * n);
      sumn3(n, f, IRwHx, g, 1.0, -1.0, X, MDV);
      if (g != gy) freerw(g);
      if (f != R590) freerw(f);
    }
  }

  // DipD (9N), the force-constant square, a buffer of 3N NDOF words, then
  // the work space of the traces.
  const long ldd = 3 * nat3, lfc = nat3 * nat3, lbuf = std::max({nat3 * nd, C.P.NTT3, ldd});
  tstcor(ldd + lfc + lbuf + 2 * ntt, MDV, "CisSec");
  real8* dipd = X;
  real8* fc = X + ldd;
  real8* buf = fc + lfc;
  real8* work = buf + lbuf;
  const long nblk = (MDV - (work - X)) / ntt;
  // The dipole derivatives, force-constant square and buffer start at zero. The dipole derivatives
  // are read from IFDD only for mixed derivatives; the force constants come from IFFC's triangle
  // of NTT3 words, expanded to a square.
  std::fill(X, work, 0.0);
  if (C.P.Mixed) {
    rpos(C.IFDD, 0);
    rd(C.IFDD, ldd, dipd);
    freerw(C.IFDD);
    C.IFDD = 0;
  }
  rpos(C.IFFC, 0);
  rd(C.IFFC, C.P.NTT3, buf);
  square(buf, fc, C.P.NAt3, C.P.NAt3, 0);
  freerw(C.IFFC);
  C.IFFC = 0;
  // The trace of 592 with 654 is weighted −f and f, with f 0.5 for a closed shell and 1.0 when
  // unrestricted.
  const real8 f = C.IUnres == 0 ? 0.5 : 1.0;
  TrcXY(0, C.P.NFld, true, C.P.NDOF, C.P.NAt3, C.NBasis, ntt, nblk, dipd, fc, C.WxPQ, R588, 1.0, -1.0, work);
  TrcXY(C.IUnres, C.P.NFld, true, C.P.NDOF, C.P.NAt3, C.NBasis, ntt, nblk, dipd, fc, C.IDDen, R590, 1.0, -1.0, work);
  if (gy != 0) {
    TrcXY(C.IUnres, C.P.NFld, true, C.P.NDOF, C.P.NAt3, C.NBasis, ntt, nblk, dipd, fc, R592, gy, 1.0, -1.0, work);
    freerw(gy);
  }
  if (C.O.IPrint >= 2) std::printf(" WxSy, DxFy and PxGxD\n");
  TrcXY(C.IUnres, C.P.NFld, true, C.P.NDOF, C.P.NAt3, C.NBasis, ntt, nblk, dipd, fc, R592, R654, -f, f, work);
  tstamp(1, "2nd derivatives");
  if (C.P.Mixed) {
    std::printf(" Incrementing Dipole Derivatives\n");
    savdp1(6, C.O.IPrtLv, true, false, C.P.NAt3, 3, dipd, buf, buf);
  }
  std::printf(" Incrementing Force Constants\n");
  savdpi(6, C.O.IPrtLv, false, true, C.P.NAt3, C.P.NNuc, fc, buf, buf);
}

// Reads the six polarizability words accumulated in IFPol, frees the file and passes the words to
// addpol. The result is printed by prpol at every print level.
void ph16pol(SecCtx& C, real8*, long) {
  real8 p[6];
  rpos(C.IFPol, 0);
  rd(C.IFPol, 6, p);
  freerw(C.IFPol);
  C.IFPol = 0;
  addpol(C.P.NAt3, p);
  if (C.O.IPrint >= 2) {
    std::printf(" CIS Polarizability:\n");
    ltout(6, 3, p);
  }
  // The state's polarizability as 619 now holds it, at every print level.
  prpol("excited state", C.P.NAt3);
}

// Reads six words from IRwPrp at word 3·NAt3 + 4 and checks that they are finite. It then prints
// them through pollin and calls uncflag with the label.
void prpol(const char* Whose, int4 NAt3) {
  real8 t[6];
  fileio(2, -IRwPrp, 6, t, 3L * NAt3 + 4);
  finchk(std::string("The polarizability of the ") + Whose, t, 6);
  std::fputs(pollin(Whose, t).c_str(), stdout);
  uncflag(std::string("the polarizability of the ") + Whose);
}

// Reads the density of code 6 from IRwGDn. When unrestricted, it adds the beta triangle into the
// alpha one so that X holds the total density before stodip.
void ph19dip(SecCtx& C, real8* X, long MDV) {
  const long u = (C.IUnres + 1) * C.NTT;
  tstcor(u + C.NTT, MDV, "CisSec");
  if (!denget(IRwGDn, 6, u, X)) mrverr(" CisSec: the CIS density (code 6 of file 603) is not there.");
  if (C.IUnres == 1)
    for (long k = 0; k < C.NTT; ++k) X[k] += X[C.NTT + k];
  stodip(C.NBasis, X, C.O.IPrint, "excited state");
}

// The electronic dipole is minus the trace of P with each of the three dipole integral blocks; the
// nuclear part Σ charge × coordinate is then added. The result is checked for finiteness, stored
// by putdip and printed.
void stodip(int4 NBasis, const real8* P, int4 IPrint, const char* Whose) {
  real8 d[3];
  diptrc(NBasis, 3, IRwDip, P, nullptr, d);
  for (real8& v : d) v = -v;
  for (int a = 0; a < Mol.NAtoms; ++a)
    for (int k = 0; k < 3; ++k) d[k] += Mol.AtmChg[a] * Mol.C[a][k];
  finchk(std::string("The dipole moment of the ") + Whose, d, 3);
  putdip(3 * Mol.NAtoms, d);
  std::fputs(diplin(Whose, d).c_str(), stdout);
  uncflag(std::string("the dipole moment of the ") + Whose);
  if (IPrint > 0)
    std::printf(" Computed dipole moment (without fudge factor):\n X=%s   Y=%s   Z=%s\n", fmtD(d[0], 20, 13).c_str(),
                fmtD(d[1], 20, 13).c_str(), fmtD(d[2], 20, 13).c_str());
}

}  // namespace mrv
