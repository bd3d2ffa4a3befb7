#include "cissec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cisdgw.h"
#include "cisexp.h"
#include "cisgrx.h"
#include "dblk.h"
#include "docisf.h"
#include "exdprt.h"
#include "gxx.h"
#include "morvane/iops/l1014.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "scfpol.h"
#include "secphase.h"
#include "strdd.h"
#include "sys/memory.h"
#include "txcis.h"
#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/basis/basisset.h"
#include "util/basis/rdwrb.h"
#include "util/bucket/bucket.h"
#include "util/fock/jkfill.h"
#include "util/job/chainx.h"
#include "util/molecule/getnop.h"
#include "util/print/tstamp.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cmodrv.h"
#include "util/scf/iniorb.h"

namespace mrv {

namespace {

// States whose excitation energies lie this close (hartree) are taken as
// one degenerate state: the components of a degenerate state come out of
// link 914's iteration within its convergence, far inside it.
constexpr real8 StDegTol = 1.0e-6;

// Words of the working memory kept free for the phases beside the
// integrals held in memory.
constexpr long FormReserve = 1L << 24;

}  // namespace

void CISSpn(int IFile, bool& Avail, real8* Buf, int4& Code, int4 IState) {
  Avail = false;
  const int f = IFile < 0 ? -IFile : IFile;
  if (itqry(f) < 1) return;
  real8 w = 0.0;
  fileio(2, -f, 1, &w, 0);
  int4 flags = 0, nst = 0;
  bnupak(&w, flags, nst);
  Avail = IState >= 1 && flags % 4 >= 2 && IState <= nst;
  if (!Avail) return;
  if (flags % 2 == 1) {
    fileio(2, -f, intowp(nst), Buf, intowp(1));
    Code = reinterpret_cast<const int4*>(Buf)[IState - 1];
  } else {
    Code = -1;
  }
}

std::vector<int4> CISDeg(int4 IState, int4 IUnres, real8 Tol, real8& E) {
  E = 0.0;
  std::vector<int4> deg;
  if (itqry(IRwCIS) < intowp(10)) return deg;
  int4 h[10] = {};
  fileio(2, -IRwCIS, intowp(10), h, 0);
  // The header: 1 the <AA,BB> roots stored, 2 their length, 7 the roots
  // the sections are sized for; the energies follow the two vector sets.
  const int4 n = h[0], w7 = h[6];
  const wlen at = intowp(10) + 2 * wlen(w7) * h[1];
  if (IState < 1 || IState > n || n > w7 || itqry(IRwCIS) < at + n) return deg;
  std::vector<real8> e(n);
  fileio(2, -IRwCIS, n, e.data(), at);
  std::vector<int4> code(n, 0);
  if (IUnres == 0 && itqry(IRwCDn) > 0) {
    real8 w = 0.0;
    int4 fl = 0, nst = 0;
    fileio(2, -IRwCDn, 1, &w, 0);
    bnupak(&w, fl, nst);
    if (fl % 2 == 1 && nst > 0) {
      std::vector<int4> c(2 * intowp(nst), 0);
      fileio(2, -IRwCDn, intowp(nst), c.data(), 1);
      for (int4 k = 0; k < std::min(n, nst); ++k) code[k] = c[k];
    }
  }
  E = e[IState - 1];
  for (int4 k = 0; k < n; ++k)
    if (k != IState - 1 && std::abs(e[k] - E) <= Tol && code[k] == code[IState - 1]) deg.push_back(k + 1);
  return deg;
}

void ampscl(SecCtx& C) {
  if (C.AmpSA != 0) return;
  const auto scaled = [](int Amp, long Len) {
    const int f = igetrw(Len, 0);
    std::vector<real8> t = rdneed(Amp, Len, "CisSec", "vector of the state");
    for (real8& v : t) v *= std::sqrt(2.0);
    if (Len > 0) fileio(1, -f, Len, t.data(), 0);
    return f;
  };
  C.AmpSA = scaled(C.AmpA, C.OVA);
  C.AmpSB = C.AmpB != C.AmpA ? scaled(C.AmpB, C.OVB) : C.AmpSA;
}

namespace {

// The orbital-window records as they were, put back after the window has
// been widened in memory (IOp(17) other than 3 leaves them as they were).
struct WinSave {
  std::vector<std::pair<int, std::vector<real8>>> recs;
  void save(int R) {
    const wlen n = itqry(R);
    if (n < 1) {
      recs.push_back({R, {}});
      return;
    }
    std::vector<real8> v(n);
    fileio(2, -R, n, v.data(), 0);
    recs.push_back({R, std::move(v)});
  }
  void restore() {
    for (auto& [r, v] : recs) {
      if (v.empty()) {
        if (itqry(r) > 0) fileio(5, r, 0, nullptr, 0);
      } else {
        xwrite(r, v.data(), wlen(v.size()));
      }
    }
  }
};

void orbprint(int4 IOrbTp) {
  switch (IOrbTp) {
    case 1:
      std::printf(" Form MO integral derivatives over non-canonical orbitals:\n Uij = -1/2 Sij.\n");
      break;
    case 2:
      std::printf(" Form MO integral derivatives over canonical orbitals.\n");
      break;
    case 3:
      std::printf(" Form MO integral derivatives with frozen-active canonical formalism.\n");
      break;
    case 4:
      std::printf(" Form MO integral derivatives over p<q non-canonical orbitals.\n");
      break;
    default:
      std::printf(" IOrbTp=%d is passed on as it is.\n", IOrbTp);
  }
}

// Phase 10: the symmetry maps and the sorted-integral header for G(x).
void symset(SecCtx& C, real8* X, long MDV) {
  int4 nop = 1, nop1 = 1;
  getnop(nop, nop1);
  const wlen l608 = itqry(608);
  C.Has608 = l608 > 0;
  C.Ok608 = false;
  if (C.Has608) {
    int4 hdr[10] = {};
    fileio(2, -608, std::min<wlen>(intowp(10), l608), hdr, 0);
    if (hdr[8] < 1 || hdr[8] > 3) mrverr(" Cannot handle sorted regular integrals.");
    C.Ok608 = true;
  }
  const long lsym = std::max<long>(C.UseSym ? itqry(565) : 0, C.NBasis);
  const long need = intowp(long(nop1) * C.NAtoms) + intowp(long(nop1) * C.NBasis) + lsym +
                    intowp(std::max({long(C.P.NAt3), long(C.NBasis), long(C.P.NDOF)}) + 1);
  if (MDV - C.IFree - need < 0) mrverr("There is not enough memory to even get started !");
  (void)X;
  if (C.UseSym && nop1 > 1 && ipsave(0) == 0) std::printf(" Symmetry is being used.\n");
  C.Direct = C.IBF(26) == 0 || C.O.ForceDir;
}

void commit(SecCtx&, real8*, long) { fileio(6, 0, 0, nullptr, 0); }

// The Coulomb and exchange builds of the phases: recomputed, or from the
// forms held in memory (C.Jk), over the job's basis, in the free memory.
JkReq jkreq(SecCtx& C, real8* X, long MDV) {
  JkReq q = C.Jk;
  ilsw(2, 2, q.IPurD);
  ilsw(2, 16, q.IPurF);
  q.X = X + C.IFree;
  q.MDV = MDV - C.IFree;
  return q;
}

// Phase 0: the orbital response of the SCF for every degree (651, 591),
// the derivatives of the SCF density and energy-weighted density (592,
// 593), the derivative coefficients C^x over all orbitals (IFCx), and the
// state's MO terms (655, 659).
void ph0cmo(SecCtx& C, real8* X, long MDV) {
  CmoArgs a;
  a.IPrint = C.O.IPrint;
  a.IUnres = C.IUnres;
  a.IOrbTp = C.O.IOrbTp;
  a.NFld = C.P.NFld;
  a.NNuc = C.P.NNuc;
  a.NAE = C.NAE, a.NBE = C.NBE, a.NBasis = C.NBasis, a.NBsUse = C.NBsUse;
  a.IFCx = C.IFCx;
  a.Conv = 1.0e-9;
  a.Jk = jkreq(C, X, MDV);
  cmodrv(a);
  DgwArgs g;
  g.IUnres = C.IUnres;
  g.Code = C.Code;
  g.NBasis = C.NBasis, g.NBsUse = C.NBsUse, g.NAE = C.NAE, g.NBE = C.NBE;
  g.AmpA = C.AmpA, g.AmpB = C.AmpB;
  if (C.O.FrozenCore != 0) g.NFC = C.NFC, g.NFV = C.NFV;
  g.IPrint = C.O.IPrint;
  g.Jk = a.Jk;
  cisdgw(g);
}

GrxArgs grxargs(SecCtx& C, real8* X, long MDV, int4 IGrad) {
  GrxArgs a;
  a.IPrint = C.O.IPrint;
  a.IUnres = C.IUnres;
  a.IGrad = IGrad;
  a.NDOF = C.P.NDOF, a.NFld = C.P.NFld;
  a.NAE = C.NAE, a.NBE = C.NBE, a.NBasis = C.NBasis, a.NBsUse = C.NBsUse;
  a.NOccA = C.NOccA, a.NVirA = C.NVirA, a.NOccB = C.NOccB, a.NVirB = C.NVirB;
  a.Code = C.Code;
  a.AmpA = C.AmpSA, a.AmpB = C.AmpSB, a.TxA = C.TxA, a.TxB = C.TxB, a.SqF = C.SqF;
  a.GScale = std::sqrt(2.0);
  a.Jk = jkreq(C, X, MDV);
  return a;
}

// The blocks of the square-matrix file added into Lai(x), Lia(x), WxIJ and
// WxAB, alpha then (unrestricted) beta.
void brkadd(SecCtx& C, real8* X, long MDV) {
  BrkAdd(C.NAE, C.NBsUse - C.NAE, C.OVA, C.NU2, C.P.NDOF, C.SqF, C.LaiA, C.LiaA, C.WxIJA, C.WxABA, 0, X, MDV);
  if (C.IUnres == 1)
    BrkAdd(C.NBE, C.NBsUse - C.NBE, C.OVB, C.NU2, C.P.NDOF, C.SqF, C.LaiB, C.LiaB, C.WxIJB, C.WxABB, C.NU2, X, MDV);
}
void sclsq(SecCtx& C, real8 S, real8* X, long MDV) { multvc(C.SqF, (C.IUnres + 1) * C.P.NDOF * C.NU2, S, X, MDV); }

// Phase 1: the first-order terms at fixed amplitudes (CISGrX pass 3).
void ph1grx(SecCtx& C, real8* X, long MDV) {
  ampscl(C);
  CISGrX(grxargs(C, X, MDV, 3), X + C.IFree, MDV - C.IFree);
  const long nd = C.P.NDOF, no2 = long(C.NOccA) * C.NOccA, nv2 = long(C.NVirA) * C.NVirA;
  inibuc(C.LaiA, C.OVA * nd, 0.0, X, MDV);
  inibuc(C.LiaA, C.OVA * nd, 0.0, X, MDV);
  inibuc(C.WxIJA, no2 * nd, 0.0, X, MDV);
  inibuc(C.WxABA, nv2 * nd, 0.0, X, MDV);
  if (C.IUnres == 1) {
    inibuc(C.LaiB, C.OVB * nd, 0.0, X, MDV);
    inibuc(C.LiaB, C.OVB * nd, 0.0, X, MDV);
    inibuc(C.WxIJB, long(C.NOccB) * C.NOccB * nd, 0.0, X, MDV);
    inibuc(C.WxABB, long(C.NVirB) * C.NVirB * nd, 0.0, X, MDV);
  }
  sclsq(C, 0.5, X, MDV);
  brkadd(C, X, MDV);
  tstamp(1, " After CISGrX");
}

// Phase 2: the response vectors Tx and their blocks with the state's F.
void ph2tx(SecCtx& C, real8* X, long MDV) {
  TxArgs a;
  a.IPrint = C.O.IPrint, a.IUnres = C.IUnres, a.Code = C.Code;
  a.NOccA = C.NOccA, a.NVirA = C.NVirA, a.NOccB = C.NOccB, a.NVirB = C.NVirB;
  a.NOccAw = C.NOccAw, a.NVirAw = C.NVirAw, a.NOccBw = C.NOccBw, a.NVirBw = C.NVirBw;
  a.NFC = C.NFC, a.NFV = C.NFV, a.Mode = C.O.FrozenCore;
  a.NDOF = C.P.NDOF, a.NFld = C.P.NFld, a.NAE = C.NAE, a.NBE = C.NBE, a.NBasis = C.NBasis, a.NBsUse = C.NBsUse;
  a.AmpA = C.AmpSA, a.AmpB = C.AmpSB, a.TxA = C.TxA, a.TxB = C.TxB, a.SqF = C.SqF;
  a.GScale = std::sqrt(2.0);
  a.Jk = jkreq(C, X, MDV);
  TxCis(a, X + C.IFree, MDV - C.IFree);
  sclsq(C, -0.5, X, MDV);
  brkadd(C, X, MDV);
  tstamp(1, " After Tx");
}

// Phase 3: the first-order terms of the response vectors (CISGrX pass 4).
void ph3grx(SecCtx& C, real8* X, long MDV) {
  CISGrX(grxargs(C, X, MDV, 4), X + C.IFree, MDV - C.IFree);
  sclsq(C, -0.5, X, MDV);
  brkadd(C, X, MDV);
  tstamp(1, " After G(Tx)");
}

// Phase 11: G(x) of the relaxed density's derivative into Lai(x) and WxIJ.
void ph11gxx(SecCtx& C, real8* X, long MDV) {
  const long nd = C.P.NDOF, nttu = C.NTTU;
  const int gxp = igetrw((C.IUnres + 1) * nd * nttu, 0);
  std::vector<real8> pa(nttu), pb;
  fileio(2, -C.GamA, nttu, pa.data(), 0);
  if (C.IUnres == 1) pb.resize(nttu), fileio(2, -C.GamB, nttu, pb.data(), 0);
  GxxArgs g;
  g.IPrint = C.O.IPrint, g.IUnres = C.IUnres, g.NDOF = C.P.NDOF, g.NBasis = C.NBasis, g.NBsUse = C.NBsUse;
  g.Jk = jkreq(C, X, MDV);
  if (!C.Direct && g.Jk.Way != JkWay::InMem) {
    g.Jk.Way = JkWay::Stored;
    g.Jk.Ibf = &C.IBF;
  }
  Gxx(g, pa.data(), C.IUnres == 1 ? pb.data() : pa.data(), gxp, C.DxFile);
  GxAdd(C.IUnres, C.P.NDOF, C.NBsUse, 655, gxp, X, MDV);
  for (int s = 0; s <= C.IUnres && C.P.NFld > 0; ++s) {
    const int w = igetsf(gxp, C.P.NFld * nttu, s * nd * nttu);
    multvc(w, C.P.NFld * nttu, 2.0, X, MDV);
    if (w != gxp) freerw(w);
  }
  // The G(x) triangles of each spin, under Title ("-a" or "-b" added).
  auto prgx = [&](const char* Title) {
    for (int s = 0; s <= C.IUnres; ++s) {
      const int w = igetsf(gxp, nd * nttu, s * nd * nttu);
      prtris((std::string(Title) + (s == 0 ? "-a" : "-b") + (C.P.NNuc > 0 && Title[0] == 'G' ? " before nuc" : ""))
                 .c_str(),
             w, C.NBsUse, nd, X, MDV);
      if (w != gxp) freerw(w);
    }
  };
  if (C.O.IPrint >= 3) prgx("Gx*P2");
  if (C.P.NNuc > 0) {
    const long ntt = C.NTT;
    GxPAO(C.O.IPrint, C.P.NNuc, C.P.NFld, C.NOrbAc, C.NBasis, 654, 0, IRwCA, gxp, 0, X, MDV);
    if (C.IUnres == 1)
      GxPAO(C.O.IPrint, C.P.NNuc, C.P.NFld, C.NOrbAc, C.NBasis, 654, C.P.NNuc * ntt, IRwCB, gxp, nd * nttu, X, MDV);
    if (C.O.IPrint >= 3) prgx("Total Gx*P2");
  }
  const bool fcw = C.O.FrozenCore != 0 || C.P.NNuc > 0;
  GxSplt(C.P.NDOF, C.IUnres, fcw, C.NOccA, C.NOccB, C.NVirA, C.NVirB, nttu, gxp, C.LaiA, C.WxIJA, C.LaiB, C.WxIJB, X,
         MDV);
  freerw(gxp);
  if (C.O.IPrint >= 1)
    for (int s = 0; s <= C.IUnres; ++s) {
      const int4 no = s == 0 ? C.NOccA : C.NOccB, nv = s == 0 ? C.NVirA : C.NVirB;
      if (fcw) prtris(s == 0 ? "gxx s1xa alpha" : "gxx s1xa beta", s == 0 ? C.WxIJA : C.WxIJB, no, nd, X, MDV);
      prblocks(s == 0 ? "gxx Lai(x) alpha" : "gxx Lai(x) beta", s == 0 ? C.LaiA : C.LaiB, nv, no, nd, X, MDV);
    }
}

// Phase 18: the forces of the state into 584.
void ph18frc(SecCtx& C, real8*, long) {
  DoCISF(C.O.IPrint, C.IUnres, C.NBasis, C.NOccA, C.NOccB, C.NVirA, C.NVirB, C.AmpA, C.AmpB);
}

// Phase 4: the derivative coefficients of the window's orbitals (CMOx2).
void ph4cx(SecCtx& C, real8*, long) {
  C.CMOx2 = igetrw((C.IUnres + 1) * long(C.NBasis) * C.P.NDOF * C.NOrbAc, 0);
  cxrwf(C.IUnres, C.P.NDOF, C.NBasis, C.NBsUse, C.NOrbAc, C.CMOx2);
}

// Phase 5: the products of the response vectors with the state's
// derivative two-electron matrices, Ty.Gx(T) (NNuc x NDOF), into the
// accumulators.
void ph5tyg(SecCtx& C, real8* X, long MDV) {
  const long nd = C.P.NDOF, nn = C.P.NNuc, nm = nn * nd;
  real8* w = X + C.IFree;
  const long lw = MDV - C.IFree;
  const int f = igetrw(nm, 0);
  // The response vectors are those of the state's vector times sqrt(2),
  // the normalization of the response phases.
  const real8 ts = std::sqrt(2.0);
  TyGxT(C.IUnres, int4(nd), C.P.NFld, C.NOccA, C.NVirA, C.NBasis, IRwGTx, C.TxA, IRwCA, f, C.AmpA, C.CMOx2, 0, 0, ts,
        w, lw);
  if (C.IUnres == 1)
    TyGxT(C.IUnres, int4(nd), C.P.NFld, C.NOccB, C.NVirB, C.NBasis, IRwGTx, C.TxB, IRwCB, f, C.AmpB, C.CMOx2, 1, C.NB2,
          ts, w, lw);
  multvc(f, nm, C.IUnres == 1 ? 2.0 : 4.0, w, lw);
  if (C.O.IPrtLv >= 1) std::printf(" Ty*Gx(T)\n");
  const long lbuf = std::max({6L, C.P.NTT3, 3L * C.P.NAt3});
  tstcor(C.IFree + nm + lbuf, MDV, "CisSec");
  savpdf(6, C.O.IPrtLv, false, C.P.Mixed, true, C.P.NAt3, int4(nn), int4(nd), w, w + nm, w + nm, f, C.IFFC, C.IFPol,
         C.IFDD);
  freerw(f);
}

// The phase table.
const Phase Phases[] = {
    {0, 0, "cmodrv (MO derivative data)", ph0cmo},
    {1, 0, "CISGrX pass 3", ph1grx},
    {2, 0, "TxCis (response equations)", ph2tx},
    {3, 0, "CISGrX pass 4", ph3grx},
    {4, 0, "cxrwf (derivative MO coefficients)", ph4cx},
    {5, 1, "TyGxT (Ty*Gx(T))", ph5tyg},
    {6, 0, "CISDx (density-derivative blocks)", ph6dx},
    {7, 4, "DoFCWx (frozen-core and energy-weighted terms)", ph7fcw},
    {8, 0, "GetGam (generalized density)", ph8gam},
    {9, 0, "DxdDrv (MO density derivatives)", ph9dxd},
    {10, 0, "symmetry set-up", symset},
    {11, 0, "Gxx (G(x) terms)", ph11gxx},
    {12, 0, "interchange", ph12int},
    {13, 0, "PSCFDn (AO density derivatives)", ph13ddn},
    {14, 2, "polarizability", ph14pol},
    {15, 1, "energy-weighted terms and second-derivative traces", ph15trc},
    {16, 2, "polarizability stored", ph16pol},
    {17, 0, "update of the permanent files", commit},
    {18, 1, "DoCISF (forces)", ph18frc},
    {19, 3, "dipole moment", ph19dip},
};

}  // namespace

bool phaseruns(const Phase& Ph, const ExdPlan& P) {
  switch (Ph.When) {
    case 1:
      return P.NNuc > 0;
    case 2:
      return P.NFld > 0;
    case 3:
      return P.Dipole;
    default:
      return true;
  }
}

void secphases(SecCtx& C, real8* X, long MDV, int From, int To) {
  for (const Phase& ph : Phases) {
    if (ph.N < From || ph.N > To) continue;
    const bool runs = ph.When == 4 ? (C.O.FrozenCore != 0 || C.P.NNuc > 0) : phaseruns(ph, C.P);
    if (!runs) continue;
    if (ph.N == 17) tstamp(1, "Update perm. rwfs");
    ph.Fn(C, X, MDV);
  }
}

bool secsetup(SecCtx& C, real8* X, long MDV) {
  C.O = exdopt(IOp);
  if (C.O.Method != l1014::MethodCIS) {
    std::printf(" 2nd Derivatives for Method =%4d not implemented in link 1014.\n", C.O.Method);
    std::printf(
        " IOp(1014/12=%d) names a method that link 1014 does not have: it computes the second derivatives "
        "of a CIS state (5, the default: CIS Freq, CIS Polar) and the polarizability of the SCF (1: Polar "
        "without CIS); leave the option out.\n",
        IOp(l1014::Method));
    lnk1e(0);
  }
  std::printf(" Doing CIS second derivatives.\n");
  int4 sw26 = 0;
  ilsw(2, 26, sw26);
  C.UseSym = !C.O.NoSym && sw26 == 0;
  C.IBF = IBFRec{};
  if (itqry(IRwIBF) >= intowp(30)) xread(IRwIBF, C.IBF.data(), intowp(30));
  C.NAtoms = Mol.NAtoms;
  C.NAE = Mol.NAE;
  C.NBE = Mol.NBE;
  C.NBasis = Mol.NBasis;
  C.NBsUse = Mol.NBsUse;
  C.P = exdplan(C.O, C.NAtoms);
  std::printf(" This link is doing%6d degrees of freedom\n", C.P.NDOF);
  if (C.P.NDOF == 0) {
    std::printf(" No derivatives asked for (IOp(13)=%d): no property is changed.\n", IOp(l1014::Degrees));
    return false;
  }
  if (ipsave(0) <= 1) orbprint(C.O.IOrbTp);
  std::printf(" CisSec: MDV=%10ld\n", MDV);
  if (itqry(IRwOrb) < intowp(28)) mrverr("Link 1014 needs the orbital window (file 545) that link 914 leaves.");
  xread(IRwOrb, C.Orb.data(), intowp(28));
  ilsw(2, 1, C.IUnres);
  if (C.IUnres != 0 && C.IUnres != 1) mrverr("Link 1014 takes an RHF or UHF reference.");
  C.NFC = C.NAE - C.Orb(4);
  C.NFV = C.NBsUse - C.Orb(3) - C.NFC;
  const FCMode fm = fcmode(C.O.FrozenCore, C.NFC, C.NFV, C.O.IOrbTp);
  C.O.FrozenCore = fm.FrozenCore;
  C.NTT = long(C.NBasis) * (C.NBasis + 1) / 2;
  C.NTTU = long(C.NBsUse) * (C.NBsUse + 1) / 2;
  C.NB2 = long(C.NBasis) * C.NBasis;
  C.NU2 = long(C.NBsUse) * C.NBsUse;

  // The state's multiplicity code (0, a singlet to the phases, when 633
  // does not say).
  int4 nst = 0;
  if (itqry(IRwCDn) > 0) {
    real8 w = 0.0;
    int4 fl = 0;
    fileio(2, -IRwCDn, 1, &w, 0);
    bnupak(&w, fl, nst);
  }
  std::vector<real8> buf(intowp(std::max<int4>(nst, 1)) + 1);
  bool avail = false;
  C.Code = 0;
  CISSpn(IRwCDn, avail, buf.data(), C.Code, C.O.IState);
  // One component of a degenerate state has no second derivatives of its
  // own: a field (or a displacement) mixes it with its partners, splitting
  // them to first order, and its response equations, singular along the
  // partners, would iterate without converging.  Said before any work.
  {
    real8 e = 0.0;
    const std::vector<int4> deg = CISDeg(C.O.IState, C.IUnres, StDegTol, e);
    if (!deg.empty()) {
      std::string with = deg.size() == 1 ? "state " : "states ";
      for (std::size_t k = 0; k < deg.size(); ++k)
        with += (k == 0 ? "" : k + 1 == deg.size() ? " and " : ", ") + std::to_string(deg[k]);
      char eh[32];
      std::snprintf(eh, sizeof eh, "%.6f", e);
      const bool fc = C.P.NNuc > 0;
      mrverr("The requested state " + std::to_string(C.O.IState) + " is one component of a degenerate state with " +
             with + " (excitation energy " + eh + " hartree): the " +
             (fc ? "force constants and polarizability of one component are" : "polarizability of one component is") +
             " not defined, since " + (fc ? "a displacement or a field" : "a field") +
             " mixes the components.  Ask for a state that is not degenerate.");
    }
  }
  C.AmpA = IRwCISA;
  C.AmpB = IRwCISB;
  const auto savewin = [&C] {
    C.NOccAw = C.Orb(4);
    C.NVirAw = C.Orb(5);
    C.NOccBw = C.Orb(6);
    C.NVirBw = C.Orb(7);
  };
  if (C.O.FrozenCore != 0) {
    if (!fm.Err.empty()) mrverr(fm.Err);
    if (C.O.FrozenCore == 4) {
      savewin();
      const int4 nva = C.NBsUse - C.NAE, nvb = C.NBsUse - C.NBE;
      std::printf(" Frozen orbitals handled with amplitudes over full window.\n");
      C.AmpA = igetrw(long(nva) * C.NAE, 0);
      CISExp(1, C.NOccAw, C.NVirAw, C.NAE, nva, C.NFC, C.NFV, IRwCISA, C.AmpA, X, MDV);
      if (C.IUnres == 1 || C.Code == 2) {
        C.AmpB = igetrw(long(nvb) * C.NBE, 0);
        CISExp(1, C.NOccBw, C.NVirBw, C.NBE, nvb, C.NFC, C.NFV, IRwCISB, C.AmpB, X, MDV);
      } else {
        C.AmpB = C.AmpA;
      }
    }
    if (C.O.FrozenCore == 2) std::printf(" Use MO integrals over full window.\n");
    WinSave ws;
    if (C.O.FrozenCore != 3)
      for (int r : {IRwOrb, IRwOrbE, int(IRwCAct), int(IRwSAct)}) ws.save(r);
    ldorb(C.IUnres, 0, 0, C.NAE, C.NBE, C.NBasis, C.NBsUse);
    xread(IRwOrb, C.Orb.data(), intowp(28));
    if (C.O.FrozenCore != 3) ws.restore();
    if (ipsave(0) == 0) std::printf(" Frozen-core window:  NFC=%4d NFV=%4d.\n", C.NFC, C.NFV);
  }
  if (C.O.FrozenCore != 4) savewin();
  C.NOrbAc = C.Orb(3);
  C.NOccA = C.Orb(4);
  C.NVirA = C.Orb(5);
  C.NOccB = C.Orb(6);
  C.NVirB = C.Orb(7);
  C.OVA = C.Orb(9);
  C.OVB = C.Orb(12);

  // 585 cleared from its start: the link adds its force constants at the end.
  {
    const long chunk = std::max<long>(1, std::min<long>(MDV, C.P.NTT3));
    std::vector<real8> z;
    real8* zb = X;
    if (MDV < 1) {
      z.assign(1, 0.0);
      zb = z.data();
    }
    std::fill(zb, zb + chunk, 0.0);
    fileio(1, -IRwFC, 0, zb, 0);
    for (long done = 0; done < C.P.NTT3; done += chunk) fileio(1, IRwFC, std::min(chunk, C.P.NTT3 - done), zb, 0);
  }

  // The MO coefficients at the start of the memory for the first phases.
  const long lmo = long(C.NBasis) * C.NOrbAc;
  tstcor((C.IUnres + 1) * C.NB2, MDV, "CisSec");
  fileio(2, -IRwCA, lmo, X, 0);
  if (C.IUnres == 1) fileio(2, -IRwCB, lmo, X + C.NB2, 0);
  C.IFree = (C.IUnres + 1) * C.NB2;
  const long nd = C.P.NDOF;
  C.IFCx = igetrw((C.IUnres + 1) * long(C.NBasis) * nd * C.NBsUse, 0);

  // Accumulators (cleared) and the per-degree files.
  C.IFPol = C.P.LenPol > 0 ? igetrz(-C.P.LenPol, 0) : 0;
  C.IFDD = C.P.LenDD > 0 ? igetrz(-C.P.LenDD, 0) : 0;
  C.IFFC = C.P.LenFC > 0 ? igetrz(-C.P.LenFC, 0) : 0;
  const auto sq = [](long n) { return n * n; };
  C.DxIJA = igetrw(sq(C.NOccA) * nd, 0);
  C.DxABA = igetrw(sq(C.NVirA) * nd, 0);
  C.WxIJA = igetrw(sq(C.NOccA) * nd, 0);
  C.WxABA = igetrw(sq(C.NVirA) * nd, 0);
  C.LaiA = igetrw(C.OVA * nd, 0);
  C.LiaA = igetrw(C.OVA * nd, 0);
  if (C.IUnres == 1) {
    C.DxIJB = igetrw(sq(C.NOccB) * nd, 0);
    C.DxABB = igetrw(sq(C.NVirB) * nd, 0);
    C.WxIJB = igetrw(sq(C.NOccB) * nd, 0);
    C.WxABB = igetrw(sq(C.NVirB) * nd, 0);
    C.LaiB = igetrw(C.OVB * nd, 0);
    C.LiaB = igetrw(C.OVB * nd, 0);
  } else {
    C.DxIJB = C.DxIJA;
    C.DxABB = C.DxABA;
    C.WxIJB = C.WxIJA;
    C.WxABB = C.WxABA;
    C.LaiB = C.LaiA;
    C.LiaB = C.LiaA;
  }
  C.TxA = igetrw(-C.OVA * nd, 0);
  C.TxB = C.IUnres == 1 || C.Code == 2 ? igetrw(-C.OVB * nd, 0) : C.TxA;
  C.SqF = igetrw(-(C.IUnres + 1) * nd * C.NU2, 0);
  return true;
}

void CisSec(real8* X) {
  drum();
  long mdv = 0;
  GetSCM(-1, X, mdv, "CisSec", 0);
  rdwrb(3, 0);
  if (exdopt(IOp).Method == l1014::MethodSCF) {
    scfpol(X, mdv);
  } else {
    nogshl("The second derivatives of a CIS state (link 1014)");
    SecCtx c;
    // The nuclei only where a link of the route left their derivative
    // integrals (the overlap derivatives of link 703, which Freq runs); the
    // job start keeps each digit of the degrees 0 or 1.
    if (exdopt(IOp).DoNuc && itqry(IRwSx) <= 0)
      mrverr("IOp(1014/13=" + std::to_string(IOp(l1014::Degrees)) +
             ") asks for the nuclear derivatives, whose derivative integrals no link of this route computed: a CIS "
             "state's force constants are asked for with Freq (CIS=(Root=1) Freq), its polarizability alone with "
             "Polar.");
    if (secsetup(c, X, mdv)) {
      // The Coulomb and exchange builds of the phases up to G(x) (the
      // response equations of the orbitals, of the Z vector and of the
      // state's vector, and the first-order terms) from the integrals held
      // in memory, filled once at the end of the working memory where they
      // fit: their batches are of any symmetry and ask for J and K apart,
      // which R1, R2 and R3 give as three supermatrix products.  The phases
      // after G(x) build nothing and get the whole memory back.  The direct
      // build stays on request (IOp(20) units digit 2) and for nuclear
      // degrees, whose equations' subspace takes directions that rounding
      // alone decides, so that their force constants follow the products'
      // last bits to about 1e-8 (docs/excitederiv.md, "Polarizability of a
      // state").
      JkHeld own;
      JkReq q = jkreq(c, X, mdv);
      const bool forms = !c.O.ForceDir && c.P.NNuc == 0;
      const long held =
          forms ? jkfill(q, 3, X + c.IFree, mdv - c.IFree, std::max(FormReserve, 8 * c.NB2), &own) : 0;
      if (held > 0) {
        c.Jk = q;
        prforms(3, held);
      } else {
        prnoforms(c.O.ForceDir    ? NoForms::Asked
                  : c.P.NNuc != 0 ? NoForms::Nuclear
                                  : NoForms::Fit,
                  3, jkfneed(q, 3), std::max(FormReserve, 8 * c.NB2), mdv - c.IFree);
      }
      secphases(c, X, mdv - held, 0, 11);
      if (held > 0) {
        own.drop();
        c.Jk = JkReq{};
      }
      secphases(c, X, mdv, 12, 19);
    }
  }
  chainx(0);
}

}  // namespace mrv
