#include "util/dft/caldft.h"

#include <xc.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include <sys/mman.h>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/dft/caldblk.h"
#include "util/grid/molgrd.h"


namespace mrv {

const GridCache& gridof(int Code, int NAtoms, const int4* IAn, const real8* C, int IPart, int NPart, bool Part) {
  static GridCache gc;
  // The cached grid serves a part when it is whole or was made for that part.
  const bool same = gc.Code == Code && gc.NAtoms == NAtoms && std::equal(IAn, IAn + NAtoms, gc.IAn.begin()) &&
                    std::equal(C, C + 3 * NAtoms, gc.C.begin()) &&
                    (gc.GNPart == 1 || (gc.GPart == IPart && gc.GNPart == NPart));
  if (!same) {
    gc.Code = -1;  // invalid until the new grid is complete
    const bool part = Part && NPart > 1;
    gc.G = part ? molgrd(Code, NAtoms, IAn, C, IPart, NPart) : molgrd(Code, NAtoms, IAn, C);
    gc.GPart = part ? IPart : 0, gc.GNPart = part ? NPart : 1;
    gc.IAn.assign(IAn, IAn + NAtoms);
    gc.C.assign(C, C + 3 * NAtoms);
    gc.NAtoms = NAtoms;
    gc.Code = Code;
    gc.IPart = -1;
  }
  if (gc.IPart != IPart || gc.NPart != NPart) {
    gc.IPart = -1;
    gc.Blk = grdblk(gc.G, IPart, NPart, MaxBlk);
    gc.IPart = IPart, gc.NPart = NPart;
  }
  return gc;
}

XCHandle::XCHandle(int Id, int NSpin) {
  Ok = xc_func_init(&F, Id, NSpin == 2 ? XC_POLARIZED : XC_UNPOLARIZED) == 0;
  if (!Ok) mrverr("caldft: libxc has no functional " + std::to_string(Id) + ".");
}

XCHandle::~XCHandle() {
  if (Ok) xc_func_end(&F);
}

namespace {

// Whether shell s of /B/ may reach FunCut, in value or gradient, on a
// block of points within distance Rad of the point Cen: each primitive's
// term c r^k exp(-a r^2) bounded by its largest value for r between the
// nearest and the farthest distance from the shell's centre.
bool shlsig(int s, const double* Cen, double Rad) {
  const double dx = B.ShellX(s) - Cen[0], dy = B.ShellY(s) - Cen[1], dz = B.ShellZ(s) - Cen[2];
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double rmin = std::max(d - Rad, 0.0), rmax = d + Rad;
  const int l = B.ShellT(s);
  // The largest Cartesian normalisation factor of the shell's components.
  static const double cfmax[4] = {1.0, 1.0, std::sqrt(3.0), std::sqrt(15.0)};
  auto peak = [&](double a, int k) {  // max of r^k exp(-a r^2) on [rmin, rmax]
    const double r = std::clamp(std::sqrt(k / (2.0 * a)), rmin, rmax);
    double v = std::exp(-a * r * r);
    for (int i = 0; i < k; ++i) v *= r;
    return v;
  };
  double b = 0.0;
  for (int p = B.ShellA(s); p < B.ShellA(s) + B.ShellN(s); ++p) {
    const double a = B.EXX(p), c = std::abs(B.CN(p)) * cfmax[std::min(l, 3)];
    b += c * (peak(a, l) + (l > 0 ? l * peak(a, l - 1) : 0.0) + 2.0 * a * peak(a, l + 1));
    if (b > FunCut) return true;
  }
  return false;
}


}  // namespace

namespace {

// Block Bk's points and weights into K; its centre and radius.
void blkpts(const GridCache& GC, size_t Bk, XcBlk& K, double* Cen, double& Rad) {
  const MolGrd& g = GC.G;
  const GrdBlk& blk = GC.Blk;
  const long i0 = blk.BStart[Bk];
  const int m = static_cast<int>(blk.BStart[Bk + 1] - i0);
  K.M = m;
  K.NU = 0;
  std::vector<double>&xyz = K.XYZ, &w = K.W;
  Cen[0] = Cen[1] = Cen[2] = 0.0;
  Rad = 0.0;
  for (int k = 0; k < m; ++k) {
    const long q = blk.Idx[i0 + k];
    xyz[3 * k] = g.X[q], xyz[3 * k + 1] = g.Y[q], xyz[3 * k + 2] = g.Z[q], w[k] = g.W[q];
    for (int e = 0; e < 3; ++e) Cen[e] += xyz[3 * k + e] / m;
  }
  for (int k = 0; k < m; ++k) {
    double r2 = 0.0;
    for (int e = 0; e < 3; ++e) r2 += (xyz[3 * k + e] - Cen[e]) * (xyz[3 * k + e] - Cen[e]);
    Rad = std::max(Rad, std::sqrt(r2));
  }
}

}  // namespace

bool blkval(const GridCache& GC, size_t Bk, bool Hess, XcBlk& K, bool Thd) {
  double cen[3], rad;
  blkpts(GC, Bk, K, cen, rad);
  const int m = K.M;
  std::vector<double>&xyz = K.XYZ, &phi = K.Phi, &grd = K.Grd, &hes = K.Hes, &thd = K.Thd;
  std::vector<int>&sh = K.Sh, &fun = K.Fun, &use = K.Use;
  // The shells that may reach the block, their functions' numbers.
  sh.clear(), fun.clear();
  for (int s = 1; s <= B.NShell; ++s)
    if (shlsig(s, cen, rad)) {
      sh.push_back(s);
      const int nc = (B.ShellT(s) + 1) * (B.ShellT(s) + 2) / 2;
      for (int c = 0; c < nc; ++c) fun.push_back(B.AOS(MaxShl + s) - 1 + c);
    }
  const int nf = static_cast<int>(fun.size());
  if (nf == 0) return false;
  phi.resize(static_cast<size_t>(nf) * m);
  grd.resize(3 * static_cast<size_t>(nf) * m);
  const bool hs = Hess || Thd;
  if (hs) hes.resize(6 * static_cast<size_t>(nf) * m);
  if (Thd) thd.resize(10 * static_cast<size_t>(nf) * m);
  aogrds(m, xyz.data(), static_cast<int>(sh.size()), sh.data(), phi.data(), grd.data(), hs ? hes.data() : nullptr,
         Thd ? thd.data() : nullptr);
  // Functions that matter on this block, packed to the front: phi and
  // the gradient components as m x nu matrices (points down a column).
  use.clear();
  for (int j = 0; j < nf; ++j) {
    bool big = false;
    for (int e = 0; e < 4 && !big; ++e) {
      const double* v = e == 0 ? &phi[static_cast<size_t>(j) * m] : &grd[(static_cast<size_t>(e - 1) * nf + j) * m];
      for (int k = 0; k < m && !big; ++k) big = std::abs(v[k]) > FunCut;
    }
    if (big) use.push_back(j);
  }
  const int nu = static_cast<int>(use.size());
  if (nu == 0) return false;
  std::vector<size_t>& idx = K.Idx;
  idx.resize(nu);
  for (int jj = 0; jj < nu; ++jj) idx[jj] = static_cast<size_t>(fun[use[jj]]);
  // In place, one component after the other: a column never moves past
  // a column still to be moved.
  if (nu < nf) {
    for (int jj = 0; jj < nu; ++jj)
      std::copy_n(&phi[static_cast<size_t>(use[jj]) * m], m, &phi[static_cast<size_t>(jj) * m]);
    for (int e = 0; e < 3; ++e)
      for (int jj = 0; jj < nu; ++jj)
        std::copy_n(&grd[(static_cast<size_t>(e) * nf + use[jj]) * m], m,
                    &grd[(static_cast<size_t>(e) * nu + jj) * m]);
    if (hs)
      for (int e = 0; e < 6; ++e)
        for (int jj = 0; jj < nu; ++jj)
          std::copy_n(&hes[(static_cast<size_t>(e) * nf + use[jj]) * m], m,
                      &hes[(static_cast<size_t>(e) * nu + jj) * m]);
    if (Thd)
      for (int e = 0; e < 10; ++e)
        for (int jj = 0; jj < nu; ++jj)
          std::copy_n(&thd[(static_cast<size_t>(e) * nf + use[jj]) * m], m,
                      &thd[(static_cast<size_t>(e) * nu + jj) * m]);
  }
  K.NU = nu;
  K.F = phi.data();
  K.Gd[0] = &grd[0], K.Gd[1] = &grd[static_cast<size_t>(nu) * m], K.Gd[2] = &grd[2 * static_cast<size_t>(nu) * m];
  return true;
}

namespace {

// What the kept values depend on besides the grid: the shells of /B/ as the
// basis values read them.
std::vector<double> basfp() {
  std::vector<double> f{static_cast<double>(B.NShell)};
  for (int s = 1; s <= B.NShell; ++s) {
    f.insert(f.end(), {static_cast<double>(B.ShellT(s)), B.ShellX(s), B.ShellY(s), B.ShellZ(s),
                       static_cast<double>(B.ShellA(s)), static_cast<double>(B.ShellN(s)),
                       static_cast<double>(B.AOS(MaxShl + s))});
    for (int p = B.ShellA(s); p < B.ShellA(s) + B.ShellN(s); ++p) f.insert(f.end(), {B.EXX(p), B.CN(p)});
  }
  return f;
}

// The mapping of the kept values and what they were made for.  The first
// part (number 0) runs in this process: its slice is private memory, in huge pages where
// the system gives them (a first call then writes it without a page fault
// every 4 KB); the forked parts' slices are shared with their children.
// Gen numbers the settings: a slice is valid when its first word holds the
// current one.
// A kept child (caldkpriv) holds its own part's slice in private memory of
// its own, Priv, in place of its shared one.
struct KeepMap {
  double *Own = nullptr, *Shr = nullptr, *Priv = nullptr;
  long Words = 0, Slice = 0;
  int NPart = 0, Code = -1, PrivPart = -1;
  long Gen = 0;
  std::vector<int4> IAn;
  std::vector<real8> C;
  std::vector<double> Bas;
  double* slice(int P) const { return P == 0 ? Own : P == PrivPart ? Priv : Shr + (P - 1) * Slice; }
  void unmap() {
    const size_t sb = static_cast<size_t>(Slice) * sizeof(double);
    if (Own != nullptr) munmap(Own, sb);
    if (Shr != nullptr) munmap(Shr, (NPart - 1) * sb);
    if (Priv != nullptr) munmap(Priv, sb);
    Own = Shr = Priv = nullptr, Words = Slice = 0, PrivPart = -1;
  }
  ~KeepMap() { unmap(); }
};
KeepMap& keepmap() {
  static KeepMap k;
  return k;
}

// Words of a slice's head: the setting it was written for, the blocks it
// holds, the words they take.
constexpr long KeepHead = 3;

}  // namespace

void caldkeep(long Words, int NPart, int Code, int NAtoms, const int4* IAn, const real8* C) {
  KeepMap& k = keepmap();
  // A slice below a few blocks' worth is not worth its mapping.
  if (Words < NPart * (KeepHead + 4L * MaxBlk * 64)) Words = 0;
  // A mapping whose slices hold what was written stays (the budget may
  // move a little from one call to the next).
  long used = 0;
  if (k.Own != nullptr && k.NPart == NPart)
    for (int p = 0; p < NPart; ++p) {
      const double* s = k.slice(p);
      if (s[0] == static_cast<double>(k.Gen)) used = std::max(used, static_cast<long>(s[2]));
    }
  if (Words > 0 && k.Own != nullptr && k.NPart == NPart && used > 0 && Words >= used * NPart) Words = k.Words;
  if (Words != k.Words || NPart != k.NPart) {
    k.unmap();
    if (Words > 0) {
      const long sw = Words / NPart;
      const size_t own = static_cast<size_t>(sw) * sizeof(double), shr = (NPart - 1) * own;
      void* p = mmap(nullptr, own, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      void* q = NPart == 1 ? nullptr
                           : mmap(nullptr, shr, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE,
                                  -1, 0);
      if (p == MAP_FAILED || q == MAP_FAILED) {  // then every block is computed
        if (p != MAP_FAILED) munmap(p, own);
        if (q != MAP_FAILED && q != nullptr) munmap(q, shr);
      } else {
        madvise(p, own, MADV_HUGEPAGE);
        k.Own = static_cast<double*>(p), k.Shr = static_cast<double*>(q);
        k.Words = Words, k.Slice = sw;
      }
    }
    k.NPart = NPart;
    ++k.Gen;
  }
  std::vector<double> bas = basfp();
  if (k.Code != Code || !std::equal(IAn, IAn + NAtoms, k.IAn.begin(), k.IAn.end()) ||
      !std::equal(C, C + 3 * NAtoms, k.C.begin(), k.C.end()) || bas != k.Bas) {
    k.Code = Code;
    k.IAn.assign(IAn, IAn + NAtoms);
    k.C.assign(C, C + 3 * NAtoms);
    k.Bas = std::move(bas);
    ++k.Gen;
  }
}

void caldkpriv(int IPart) {
  KeepMap& k = keepmap();
  if (k.Shr == nullptr || IPart < 1 || IPart >= k.NPart || k.PrivPart == IPart) return;
  // Values the shared slice already holds for this setting are read there.
  if (k.slice(IPart)[0] == static_cast<double>(k.Gen)) return;
  const size_t sb = static_cast<size_t>(k.Slice) * sizeof(double);
  void* p = mmap(nullptr, sb, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;  // the shared slice serves
  madvise(p, sb, MADV_HUGEPAGE);
  if (k.Priv != nullptr) munmap(k.Priv, sb);
  k.Priv = static_cast<double*>(p), k.PrivPart = IPart;
  k.Priv[0] = -1.0;  // nothing valid yet
}

long caldkused() {
  const KeepMap& k = keepmap();
  long w = 0;
  for (int p = 0; k.Own != nullptr && p < k.NPart; ++p) {
    const double* s = k.slice(p);
    if (s[0] == static_cast<double>(k.Gen)) w += static_cast<long>(s[2]);
  }
  return w;
}

long caldkgen() { return keepmap().Gen; }

BlkKeep::BlkKeep(int Code, int NAtoms, const int4* IAn, const real8* C, int IPart, int NPart) {
  const KeepMap& k = keepmap();
  if (k.Own == nullptr || k.NPart != NPart || k.Code != Code ||
      !std::equal(IAn, IAn + NAtoms, k.IAn.begin(), k.IAn.end()) ||
      !std::equal(C, C + 3 * NAtoms, k.C.begin(), k.C.end()) || basfp() != k.Bas)
    return;
  Words = k.Slice;
  S = k.slice(IPart);
  Gen = k.Gen;
  Read = S[0] == static_cast<double>(Gen);
  if (Read) {
    Kept = static_cast<size_t>(S[1]);
  } else {
    S[0] = -1.0;  // invalid until written to the end
    Kept = 0;
  }
  Pos = KeepHead;
}

bool BlkKeep::get(const GridCache& GC, size_t Bk, XcBlk& K) {
  if (S != nullptr && Read && Bk < Kept) {
    double cen[3], rad;
    blkpts(GC, Bk, K, cen, rad);
    const int m = K.M, nu = static_cast<int>(S[Pos++]);
    if (nu == 0) return false;
    K.NU = nu;
    K.Idx.resize(nu);
    for (int j = 0; j < nu; ++j) K.Idx[j] = static_cast<size_t>(S[Pos + j]);
    Pos += nu;
    K.F = S + Pos;
    for (int e = 0; e < 3; ++e) K.Gd[e] = S + Pos + static_cast<long>(e + 1) * nu * m;
    Pos += 4L * nu * m;
    return true;
  }
  const bool any = blkval(GC, Bk, false, K);
  if (S == nullptr || Read || Full) return any;
  // Written while the slice holds it; the first block that does not fit
  // ends the writing (the later ones are computed in every call).
  const int m = K.M, nu = any ? K.NU : 0;
  const long need = 1 + static_cast<long>(nu) * (1 + 4L * m);
  if (Pos + need > Words) {
    Full = true;
    return any;
  }
  S[Pos++] = nu;
  for (int j = 0; j < nu; ++j) S[Pos + j] = static_cast<double>(K.Idx[j]);
  Pos += nu;
  const size_t nm = static_cast<size_t>(nu) * m;
  if (nu > 0) {
    std::copy_n(K.F, nm, S + Pos);
    for (int e = 0; e < 3; ++e) std::copy_n(K.Gd[e], nm, S + Pos + (e + 1) * nm);
  }
  Pos += 4 * static_cast<long>(nm);
  ++Kept;
  return any;
}

void BlkKeep::done() {
  if (S == nullptr || Read) return;
  S[1] = static_cast<double>(Kept);
  S[2] = static_cast<double>(Pos);
  S[0] = static_cast<double>(Gen);  // last: valid from now on
}

XCFun xcfun(const std::string& Name) {
  XCFun f;
  f.Name = Name;
  if (Name == "SVWN") {
    f.Ids = {XC_LDA_X, XC_LDA_C_VWN_RPA};
  } else if (Name == "BLYP") {
    f.Ids = {XC_GGA_X_B88, XC_GGA_C_LYP};
  } else if (Name == "B3LYP") {
    f.Ids = {XC_HYB_GGA_XC_B3LYP};
  } else if (Name == "PBE") {
    f.Ids = {XC_GGA_X_PBE, XC_GGA_C_PBE};
  } else if (Name == "PBE0") {
    f.Ids = {XC_HYB_GGA_XC_PBEH};
  } else {
    f.Name.clear();
    return f;
  }
  for (int id : f.Ids) {
    XCHandle h(id, 1);
    const int fam = h.F.info->family;
    if (fam == XC_FAMILY_GGA || fam == XC_FAMILY_HYB_GGA) f.GGA = true;
    if (fam == XC_FAMILY_HYB_GGA || fam == XC_FAMILY_HYB_LDA) f.ExxFrac += h.F.cam_alpha;
  }
  return f;
}

void caldarg(const char* Who, const XCFun& F, int NB, int IPart, int NPart) {
  const std::string w(Who);
  if (NB != getnb6())
    mrverr(w + ": the density has " + std::to_string(NB) + " functions, the basis " + std::to_string(getnb6()) +
           " Cartesian ones.");
  if (F.Ids.empty()) mrverr(w + ": no functional.");
  if (NPart < 1 || IPart < 0 || IPart >= NPart)
    mrverr(w + ": part " + std::to_string(IPart) + " of " + std::to_string(NPart) + ".");
}

DFTRes caldft(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int IPart, int NPart) {
  if (IDeriv < -1 || IDeriv > 1)
    mrverr("caldft: functional derivatives of order " + std::to_string(IDeriv) + " are not available.");
  const bool frc = IDeriv == -1;
  caldarg("caldft", F, NB, IPart, NPart);
  const int ns = NSpin == 2 ? 2 : 1;
  std::vector<std::unique_ptr<XCHandle>> xc;
  for (int id : F.Ids) xc.push_back(std::make_unique<XCHandle>(id, ns));
  // The terms summed: a mixture (the hybrids) is taken apart into its
  // components with their weights, so that exchange and correlation are
  // told apart; its exact-exchange share is the Fock builder's.
  struct Term {
    const xc_func_type* F;
    double Coef;
    bool Exch;
  };
  std::vector<Term> terms;
  for (auto& h : xc) {
    if (h->F.n_func_aux > 0) {
      for (int i = 0; i < h->F.n_func_aux; ++i)
        terms.push_back({h->F.func_aux[i], h->F.mix_coef[i], h->F.func_aux[i]->info->kind == XC_EXCHANGE});
    } else {
      terms.push_back({&h->F, 1.0, h->F.info->kind == XC_EXCHANGE});
    }
  }
  for (const Term& t : terms)
    if (t.F->info->family != XC_FAMILY_LDA && t.F->info->family != XC_FAMILY_GGA)
      mrverr("caldft: functional " + std::to_string(t.F->info->number) + " is neither LDA nor GGA.");
  const bool gga = F.GGA;
  const GridCache& gc = gridof(Code, NAtoms, IAn, C, IPart, NPart);
  const MolGrd& g = gc.G;
  DFTRes r;
  // Forces: the atom of each Cartesian component, and the partition whose
  // weights move with the atoms.
  std::vector<int> fatom;
  std::unique_ptr<BckPart> part;
  if (frc) {
    r.Frc.assign(3L * NAtoms, 0.0);
    fatom.resize(NB);
    for (int s = 1; s <= B.NShell; ++s) {
      const int nc = (B.ShellT(s) + 1) * (B.ShellT(s) + 2) / 2;
      for (int c = 0; c < nc; ++c) fatom[B.AOS(MaxShl + s) - 1 + c] = B.JAn(s) - 1;
    }
    part = std::make_unique<BckPart>(NAtoms, IAn, C);
  }
  if (IDeriv >= 1) {
    r.Va.assign(static_cast<size_t>(NB) * NB, 0.0);
    if (ns == 2) r.Vb.assign(static_cast<size_t>(NB) * NB, 0.0);
  }
  const real8* P[2] = {Pa, Pb};
  std::vector<double>* V[2] = {&r.Va, &r.Vb};
  const int nsg = ns == 2 ? 3 : 1;
  // Work of one block, sized for the largest: points, weights, values and
  // gradients of the shells near it, and the products over its functions.
  XcBlk blkv;
  std::vector<double> d, t, vsub, z, u, ed(MaxBlk), dl;
  if (frc) dl.resize(3L * NAtoms);
  std::vector<double> rho(2 * MaxBlk), drho(6 * MaxBlk), xr(2 * MaxBlk), xs(3 * MaxBlk), vr(2 * MaxBlk), vs(3 * MaxBlk),
      zk1(MaxBlk), vr1(2 * MaxBlk), vs1(3 * MaxBlk), rt(MaxBlk);
  const char cn = 'N', ct = 'T', lo = 'L';
  const double one = 1.0, zero = 0.0;
  const GrdBlk& blk = gc.Blk;
  // The forces' single call computes its values (with second derivatives).
  BlkKeep keep(frc ? -1 : Code, NAtoms, IAn, C, IPart, NPart);
  for (size_t b = 0; b + 1 < blk.BStart.size(); ++b) {
    const long i0 = blk.BStart[b];
    XcBlk& kb = blkv;
    if (!(frc ? blkval(gc, b, gga, kb) : keep.get(gc, b, kb))) continue;
    const int m = kb.M, nu = kb.NU;
    const double* phi = kb.F;
    const std::vector<double>&w = kb.W, &xyz = kb.XYZ, &hes = kb.Hes;
    const std::vector<size_t>& idx = kb.Idx;
    const double* const* gd = kb.Gd;
    // t_s = phi D_s (D_s the density over the block's functions);
    // rho_s = sum_j t_s phi_j, grad rho_s = 2 sum_j t_s grad phi_j.
    d.resize(static_cast<size_t>(nu) * nu);
    t.resize(static_cast<size_t>(ns) * nu * m);
    for (int s = 0; s < ns; ++s) {
      blkden(kb, NB, P[s], d.data());
      double* ts = &t[static_cast<size_t>(s) * nu * m];
      dgemm_(&cn, &cn, &m, &nu, &nu, &one, phi, &m, d.data(), &nu, &zero, ts, &m, 1, 1);
      blkrhos(kb, 1, ts, gga, &rho[static_cast<size_t>(s) * m], &drho[static_cast<size_t>(s * 3) * m]);
    }
    // libxc's point-major layout: rho(ns), sigma (1 or aa, ab, bb).
    for (int k = 0; k < m; ++k) {
      rt[k] = 0.0;
      for (int s = 0; s < ns; ++s) rt[k] += xr[k * ns + s] = std::max(rho[s * m + k], 0.0);
      if (!gga) continue;
      auto dot = [&](int s1, int s2) {
        double v = 0.0;
        for (int e = 0; e < 3; ++e) v += drho[(s1 * 3 + e) * m + k] * drho[(s2 * 3 + e) * m + k];
        return v;
      };
      if (ns == 1) {
        xs[k] = dot(0, 0);
      } else {
        xs[3 * k] = dot(0, 0), xs[3 * k + 1] = dot(0, 1), xs[3 * k + 2] = dot(1, 1);
      }
    }
    std::fill_n(vr.begin(), ns * m, 0.0);
    std::fill_n(vs.begin(), nsg * m, 0.0);
    std::fill_n(ed.begin(), m, 0.0);
    for (const Term& tm : terms) {
      std::fill_n(vs1.begin(), nsg * m, 0.0);
      if (tm.F->info->family == XC_FAMILY_LDA)
        xc_lda_exc_vxc(tm.F, m, xr.data(), zk1.data(), vr1.data());
      else
        xc_gga_exc_vxc(tm.F, m, xr.data(), xs.data(), zk1.data(), vr1.data(), vs1.data());
      double& ep = tm.Exch ? r.Ex : r.Ec;
      for (int k = 0; k < m; ++k)
        if (rt[k] > RhoCut) {
          ep += w[k] * tm.Coef * zk1[k] * rt[k];
          ed[k] += tm.Coef * zk1[k] * rt[k];
        }
      for (int i = 0; i < ns * m; ++i) vr[i] += tm.Coef * vr1[i];
      for (int i = 0; i < nsg * m; ++i) vs[i] += tm.Coef * vs1[i];
    }
    for (int k = 0; k < m; ++k) r.NElec += w[k] * rt[k];
    if (frc) {
      // dExc/dR_A with the points moving with their atoms: the functions of
      // atom A != owner move against the point, d rho = -2 sum over mu on A
      // of d phi_mu (P phi)_mu and d grad rho likewise with the second
      // derivatives; the owner takes minus the sum (translation moves
      // nothing); the weights' derivatives add e dw/dR_A the same way.
      u.resize(3 * static_cast<size_t>(nu) * m);
      for (int s = 0; s < ns; ++s) {
        const double* ts = &t[static_cast<size_t>(s) * nu * m];
        // (P grad phi)_mu for the gradient terms of a GGA.
        if (gga) {
          blkden(kb, NB, P[s], d.data());
          for (int e = 0; e < 3; ++e)
            dgemm_(&cn, &cn, &m, &nu, &nu, &one, gd[e], &m, d.data(), &nu, &zero, &u[static_cast<size_t>(e) * nu * m],
                   &m, 1, 1);
        }
        double a[MaxBlk], gv[3][MaxBlk];
        int own[MaxBlk];
        for (int k = 0; k < m; ++k) {
          const bool on = rt[k] > RhoCut;
          own[k] = g.Own[blk.Idx[i0 + k]];
          a[k] = on ? w[k] * vr[k * ns + s] : 0.0;
          for (int e = 0; e < 3; ++e)
            gv[e][k] = !(gga && on) ? 0.0
                       : ns == 1    ? w[k] * 2.0 * vs[k] * drho[e * m + k]
                                    : w[k] * (2.0 * vs[3 * k + 2 * s] * drho[(s * 3 + e) * m + k] +
                                           vs[3 * k + 1] * drho[((1 - s) * 3 + e) * m + k]);
        }
        // Second derivatives xx, yy, zz, xy, xz, yz: the row of direction x
        // is (xx, xy, xz), of y (xy, yy, yz), of z (xz, yz, zz).
        static const int hrow[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
        for (int jj = 0; jj < nu; ++jj) {
          const int at = fatom[idx[jj]];
          const size_t o = static_cast<size_t>(jj) * m;
          double fj[3] = {0.0, 0.0, 0.0};
          for (int k = 0; k < m; ++k) {
            if (own[k] == at) continue;
            const double tk = ts[o + k];
            double z0 = a[k] * tk;
            if (gga) z0 += gv[0][k] * u[o + k] + gv[1][k] * u[nu * m + o + k] + gv[2][k] * u[2 * nu * m + o + k];
            double c[3];
            for (int e = 0; e < 3; ++e) {
              c[e] = gd[e][o + k] * z0;
              if (gga) {
                const int* hr = hrow[e];
                c[e] += tk * (gv[0][k] * hes[(static_cast<size_t>(hr[0]) * nu) * m + o + k] +
                              gv[1][k] * hes[(static_cast<size_t>(hr[1]) * nu) * m + o + k] +
                              gv[2][k] * hes[(static_cast<size_t>(hr[2]) * nu) * m + o + k]);
              }
              c[e] *= -2.0;
              fj[e] += c[e];
              r.Frc[3 * own[k] + e] -= c[e];
            }
          }
          for (int e = 0; e < 3; ++e) r.Frc[3 * at + e] += fj[e];
        }
      }
      // The weights.
      for (int k = 0; k < m; ++k) {
        const double ew = w[k] * ed[k];
        if (std::abs(ew) < 1.0e-15) continue;
        const int o = g.Own[blk.Idx[i0 + k]];
        part->dlnw(o, &xyz[3 * k], dl.data());
        for (int at = 0; at < NAtoms; ++at) {
          if (at == o) continue;
          for (int e = 0; e < 3; ++e) {
            r.Frc[3 * at + e] += ew * dl[3 * at + e];
            r.Frc[3 * o + e] -= ew * dl[3 * at + e];
          }
        }
      }
      continue;
    }
    if (IDeriv < 1) continue;
    // V_s(mu, nu) += phi_mu z_nu + z_mu phi_nu with
    // z_nu = w (vrho_s phi_nu / 2 + g_s . grad phi_nu), g_s the derivative of
    // the functional over grad rho_s: 2 vsigma grad rho (closed shell),
    // 2 vsigma_ss grad rho_s + vsigma_ab grad rho_s' (open).
    z.resize(static_cast<size_t>(nu) * m);
    vsub.resize(static_cast<size_t>(nu) * nu);
    for (int s = 0; s < ns; ++s) {
      double a[MaxBlk], gv[3][MaxBlk];
      for (int k = 0; k < m; ++k) {
        const bool on = rt[k] > RhoCut;
        a[k] = on ? w[k] * 0.5 * vr[k * ns + s] : 0.0;
        for (int e = 0; e < 3; ++e)
          gv[e][k] = !(gga && on) ? 0.0
                     : ns == 1    ? w[k] * 2.0 * vs[k] * drho[e * m + k]
                                  : w[k] * (2.0 * vs[3 * k + 2 * s] * drho[(s * 3 + e) * m + k] +
                                         vs[3 * k + 1] * drho[((1 - s) * 3 + e) * m + k]);
      }
      for (int jj = 0; jj < nu; ++jj) {
        const size_t o = static_cast<size_t>(jj) * m;
        double* zj = &z[o];
        const double* fj = &phi[o];
        if (!gga) {
          for (int k = 0; k < m; ++k) zj[k] = a[k] * fj[k];
          continue;
        }
        const double *gx = gd[0] + o, *gy = gd[1] + o, *gz = gd[2] + o;
        for (int k = 0; k < m; ++k) zj[k] = a[k] * fj[k] + gv[0][k] * gx[k] + gv[1][k] * gy[k] + gv[2][k] * gz[k];
      }
      dsyr2k_(&lo, &ct, &nu, &m, &one, phi, &m, z.data(), &m, &zero, vsub.data(), &nu, 1, 1);
      // The functions come in ascending order: the block's lower triangle
      // (row ci, column cj <= ci) adds to the upper one of V, stored as
      // V(cj, ci) along V's rows; the lower one is filled at the end.
      double* vm = V[s]->data();
      for (int jj = 0; jj < nu; ++jj) {
        const double* vc = &vsub[static_cast<size_t>(jj) * nu];
        double* vr = vm + idx[jj] * NB;
        for (int ii = jj; ii < nu; ++ii) vr[idx[ii]] += vc[ii];
      }
    }
  }
  keep.done();
  for (int s = 0; s < ns && IDeriv >= 1; ++s) {
    std::vector<double>& vm = *V[s];
    for (size_t i = 0; i < static_cast<size_t>(NB); ++i)
      for (size_t j = 0; j < i; ++j) vm[i * NB + j] = vm[j * NB + i];
  }
  r.Exc = r.Ex + r.Ec;
  return r;
}

}  // namespace mrv
