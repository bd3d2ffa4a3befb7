#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "util/base/errend.h"
#include "util/base/prfrm.h"
#include "util/base/prpool.h"
#include "util/dft/caldblk.h"
#include "util/dft/caldft.h"
#include "util/print/fmtnum.h"

namespace mrv {

CalDSymR caldsym(const CalDSym& S) {
  CalDSymR r;
  if (S.Use && !S.PertDen && !S.ThreeComp) {
    const int last = S.IAt2 == 0 ? S.NAtoms : S.IAt2;
    const bool part = S.IAt1 != 1 || last != S.NAtoms;
    if (!(S.SymRes && S.FockDer && part)) r.NOpUse = S.NOpAll;
  }
  if (S.AbOnly && S.NOpAb < r.NOpUse) r.NOpUse = S.NOpAb;
  if (S.Use && S.NOpSet != 0) {
    if (S.NOpSet < 0 || r.NOpUse < S.NOpSet)
      r.Refused = true;
    else
      r.NOpUse = S.NOpSet;
  }
  return r;
}

real8 caldthr(real8 Thresh, int Acc) {
  if (Thresh != 0.0) return Thresh;
  return Acc == 2 || Acc == 3 ? 1.0e-6 : 1.0e-10;
}

long caldmem(int Code, int NAtoms, int NB, int NSpin, int IDeriv, int NMat) {
  const long nrad = Code / 1000, nang = Code % 1000, ns = NSpin == 2 ? 2 : 1, nb = NB;
  const long grid = 4 * NAtoms * nrad * nang + NAtoms * nrad + 1;
  // Forces also keep the second derivatives of the functions and their
  // products with the densities; force constants the third derivatives,
  // the gradient products of each spin, a block's first-order quantities
  // over the coordinates and three 3N x 3N matrices.
  const long n3 = 3L * NAtoms;
  const long batch = nang * (nb * (5 + ns + (IDeriv <= -1 ? 9 : 0) + (IDeriv == -2 ? 16 + 3 * ns : 0)) + 13 + 7 * ns);
  // The kernel: its matrices, and the scratch of its perturbations taken
  // together on a block (fxchunk).
  long mats = IDeriv == 2 ? 2 * (NMat + 1) * nb * nb + 4L * fxchunk(nb, MaxBlk, NMat) * (MaxBlk + nb) * nb
                          : (IDeriv >= 1 ? ns * nb * nb : 0);
  if (IDeriv == -2) mats = 3 * n3 * n3 + 2L * MaxBlk * (1 + 4 * ns) * n3 + 9 * nb * nb + 6L * MaxBlk * nb;
  return grid + batch + mats;
}

void caldchk(int NE, int NElCor, real8 Integral, real8 Tol, int Code) {
  if (NE <= 0) return;
  const double t = static_cast<double>(NE) + NElCor, rel = std::abs(t - Integral) / t;
  // A comparison with a NaN is false: a NaN integral or tolerance fails.
  if (Tol >= rel) return;
  std::printf(" Warning!  Spurious integrated density:\n");
  std::printf(" NE=%5d NElCor=%5d Integral=%11.5f Tolerance=%s\n", NE, NElCor, Integral, fmtD(Tol, 8, 2, 1).c_str());
  // What the input can do about it: a grid too coarse for the density is
  // what a finite integral so far off says.
  // That line is then the link's error end, alone.
  if (Code > 0 && std::isfinite(Integral)) {
    const int nrad = Code / 1000;
    mrverr("The integration grid DFTGrid=" + std::to_string(Code) + " (" + std::to_string(nrad) + " radial shell" +
           (nrad == 1 ? "" : "s") + " of " + std::to_string(Code % 1000) +
           " points an atom) is too coarse for this density: a finer grid is wanted (the default is DFTGrid=75302).");
  }
  mrverr("Consistency failure #2 in CalDSu.");
}

PrFrame caldfrm(int NProc, long NFoc, long Scratch, real8* Integral) {
  PrFrame f;
  f.Name = "CalDSu";
  f.What = "exchange-correlation quadrature";
  f.Width = 3;
  f.MainFail = "Process 0 failed to complete !";
  f.NProc = NProc;
  f.NFoc = NFoc;
  f.Scratch = Scratch;
  f.Integral = Integral;
  f.ChildLine = " failed to complete.";
  f.ChildFail = "Consistency failure #1 in CalDSu.";
  return f;
}

namespace {

// The results of a part as the region holds them: Ex, Ec, then the lower
// triangles of the potential matrices (caldft's are symmetric).
void putres(const DFTRes& R, int NB, real8* Out) {
  Out[0] = R.Ex;
  Out[1] = R.Ec;
  long k = 2;
  const size_t nsq = static_cast<size_t>(NB) * NB;
  for (const std::vector<double>* v : {&R.Va, &R.Vb})
    for (size_t o = 0; o < v->size(); o += nsq)
      for (int i = 0; i < NB; ++i)
        for (int j = 0; j <= i; ++j) Out[k++] = (*v)[o + static_cast<size_t>(i) * NB + j];
  for (double f : R.Frc) Out[k++] = f;
  for (double f : R.FC) Out[k++] = f;
}

void getres(const real8* In, int NB, DFTRes& R) {
  R.Ex = In[0];
  R.Ec = In[1];
  long k = 2;
  const size_t nsq = static_cast<size_t>(NB) * NB;
  for (std::vector<double>* v : {&R.Va, &R.Vb})
    for (size_t o = 0; o < v->size(); o += nsq)
      for (int i = 0; i < NB; ++i)
        for (int j = 0; j <= i; ++j, ++k)
          (*v)[o + static_cast<size_t>(i) * NB + j] = (*v)[o + static_cast<size_t>(j) * NB + i] = In[k];
  for (double& f : R.Frc) f = In[k++];
  for (double& f : R.FC) f = In[k++];
}

}  // namespace

long caldnfoc(int NB, int NSpin, int IDeriv, int NAtoms, int NMat) {
  const long ntt = static_cast<long>(NB) * (NB + 1) / 2;
  if (IDeriv == 2) return 2 + 2L * NMat * ntt;
  const long n3 = 3L * NAtoms;
  return 2 + (IDeriv >= 1 ? (NSpin == 2 ? 2 : 1) * ntt : 0) + (IDeriv <= -1 ? n3 : 0) +
         (IDeriv == -2 ? n3 * (n3 + 1) / 2 : 0);
}

void caldpart(const CalDIn& In, int P, int N, real8* Out, real8* Status, real8* Tol) {
  DFTRes r = In.IDeriv == 2 ? caldfx(*In.F, In.Code, In.NAtoms, In.IAn, In.C, In.NB, In.Pa, In.Pb, In.NMat, In.P1a,
                                     In.P1b, P, N)
                            : caldft(*In.F, In.Code, In.NAtoms, In.IAn, In.C, In.NSpin, In.NB, In.Pa, In.Pb,
                                     In.IDeriv == -2 ? -1 : In.IDeriv, P, N);
  if (In.IDeriv == -2)
    r.FC = caldd2(*In.F, In.Code, In.NAtoms, In.IAn, In.C, In.NSpin, In.NB, In.Pa, In.Pb, P, N).FC;
  putres(r, In.NB, Out);
  if (Tol != nullptr) *Tol = r.Tol;
  *Status = r.NElec;  // last: a part is complete once its status is set
}

namespace {

// ---- The processes kept over calls (CalDKeep).

// A run of the kept processes, at the start of the pool's shared words: the
// sizes, and where the inputs and the children's regions lie (word offsets
// into the shared words; -1 none).  A region is a status word and NFoc
// result words, Step words apart.
struct PoolJob {
  int IDeriv = 0, NSpin = 1, NB = 0, NMat = 0, N = 1;
  long NFoc = 0, Pa = -1, Pb = -1, P1a = -1, P1b = -1, Reg = 0, Step = 0;
};

// The pool and what its children were forked with: they integrate the
// functional F on the grid of Code around the atoms as they were then,
// with the basis values kept for the setting Gen.
struct CalDPool {
  std::unique_ptr<PrPool> Pool;
  int Keep = 0;  // the CalDKeep objects alive
  XCFun F;
  int Code = -1, NAtoms = 0, N = 0;
  std::vector<int4> IAn;
  std::vector<real8> C;
  long Gen = -1, Words = 0;
  // The parent's part of the current run: its results, status and tolerance.
  real8 *Out = nullptr, *St = nullptr, *Tol = nullptr;
};
CalDPool& cpool() {
  static CalDPool p;
  return p;
}

void poolwork(PrPool& P, int, int Me) {
  static_assert(std::is_trivially_copyable_v<PoolJob>);
  PoolJob jb;
  std::memcpy(static_cast<void*>(&jb), P.mem(), sizeof jb);
  const CalDPool& k = cpool();  // in a child: as it was when the child was forked
  const real8* m = P.mem();
  auto at = [m](long o) { return o < 0 ? nullptr : m + o; };
  const CalDIn in{&k.F, k.Code,  k.NAtoms, k.IAn.data(), k.C.data(), jb.NSpin, jb.NB,
                  at(jb.Pa), at(jb.Pb), jb.IDeriv, jb.NMat, at(jb.P1a), at(jb.P1b)};
  // Each process makes the grid of its own part, in its first call.
  if (Me == 0) {
    gridof(k.Code, k.NAtoms, k.IAn.data(), k.C.data(), 0, jb.N, true);
    caldpart(in, 0, jb.N, k.Out, k.St, k.Tol);
    return;
  }
  real8* r = P.mem() + jb.Reg + (Me - 1) * jb.Step;
  caldkpriv(Me);
  try {
    gridof(k.Code, k.NAtoms, k.IAn.data(), k.C.data(), Me, jb.N, true);
    caldpart(in, Me, jb.N, r + 1, r, nullptr);
  } catch (...) {
    *r = -1.0;  // the parent reports the part as failed
  }
}

void poolend() {
  CalDPool& k = cpool();
  k.Pool.reset();
  k.Gen = -1;
}

// The parts on the kept processes, as the frame would run them on forked
// children (the same division, the same sums in the same order): false,
// having done nothing, when no CalDKeep lives, for the forces and force
// constants, when network parts or the sub-process may take parts, or when
// fewer than two local processes would run.
bool poolrun(const CalDIn& In, const CalDOpt& O, long NFoc, real8* Res, real8& Integral, real8& Tol) {
  CalDPool& k = cpool();
  if (k.Keep == 0 || O.X == nullptr || In.IDeriv < 0 || O.NProc < 2 || prnetuse()) return false;
  const int ns = In.NSpin == 2 ? 2 : 1;
  PrFrame f = caldfrm(O.NProc, NFoc, caldmem(In.Code, In.NAtoms, In.NB, ns, In.IDeriv, In.NMat), &Integral);
  const int n = prnloc(f, O.MDV, false);
  if (n < 2) return false;
  auto up8 = [](long W) { return (W + 7) / 8 * 8; };
  const long nsq = static_cast<long>(In.NB) * In.NB;
  PoolJob jb;
  jb.IDeriv = In.IDeriv, jb.NSpin = In.NSpin, jb.NB = In.NB, jb.NMat = In.NMat, jb.N = n, jb.NFoc = NFoc;
  long w = up8((sizeof jb + 7) / 8);
  auto place = [&](const real8* A, long Len, long& Off) {
    if (A != nullptr) Off = w, w += up8(Len);
  };
  place(In.Pa, nsq, jb.Pa);
  place(ns == 2 ? In.Pb : nullptr, nsq, jb.Pb);
  place(In.IDeriv == 2 ? In.P1a : nullptr, In.NMat * nsq, jb.P1a);
  place(In.IDeriv == 2 ? In.P1b : nullptr, In.NMat * nsq, jb.P1b);
  jb.Reg = w;
  jb.Step = up8(1 + NFoc + 16);
  w += (n - 1) * jb.Step;
  const long gen = caldkgen();
  const bool same = k.Pool && k.Pool->live() && k.N == n && k.Words >= w && k.Gen == gen && k.F.Ids == In.F->Ids &&
                    k.Code == In.Code && k.NAtoms == In.NAtoms &&
                    std::equal(In.IAn, In.IAn + In.NAtoms, k.IAn.begin(), k.IAn.end()) &&
                    std::equal(In.C, In.C + 3 * In.NAtoms, k.C.begin(), k.C.end());
  if (!same) {
    poolend();
    k.F = *In.F;
    k.Code = In.Code, k.NAtoms = In.NAtoms, k.N = n;
    k.IAn.assign(In.IAn, In.IAn + In.NAtoms);
    k.C.assign(In.C, In.C + 3 * In.NAtoms);
    // Room for a larger run of the same setting (more perturbed densities)
    // comes with the pool.  The grid is each process's own: a part's
    // process makes its part's batches in its first call (poolwork).
    k.Words = w + w / 2;
    k.Pool = std::make_unique<PrPool>(n, k.Words, poolwork);
    if (k.Pool->nproc() != n) {
      poolend();
      return false;
    }
    k.Gen = gen;
  }
  real8* m = k.Pool->mem();
  std::memcpy(static_cast<void*>(m), &jb, sizeof jb);
  auto copy = [m](const real8* A, long Len, long Off) {
    if (Off >= 0) std::copy(A, A + Len, m + Off);
  };
  copy(In.Pa, nsq, jb.Pa);
  copy(In.Pb, nsq, jb.Pb);
  copy(In.P1a, In.NMat * nsq, jb.P1a);
  copy(In.P1b, In.NMat * nsq, jb.P1b);
  for (int p = 1; p < n; ++p) m[jb.Reg + (p - 1) * jb.Step] = -1.0;
  prnloc(f, O.MDV, true);
  prcount(f.Name, f.What, n);
  real8 st = -1.0;
  k.Out = Res, k.St = &st, k.Tol = &Tol;
  k.Pool->run(0);
  if (st == -1.0) mrverr(f.MainFail);
  Integral = st;
  for (int p = 1; p < n; ++p) {
    const real8* r = m + jb.Reg + (p - 1) * jb.Step;
    if (*r == -1.0) {
      std::printf("%s\n", prfail(p, f.Width, f.ChildLine).c_str());
      mrverr(f.ChildFail);
    }
    Integral += *r;
    for (long i = 0; i < NFoc; ++i) Res[i] += r[1 + i];
  }
  return true;
}

// The driver's run over the inputs In.
DFTRes caldrun(const CalDIn& In, int NE, const CalDOpt& O) {
  const int Code = In.Code, NAtoms = In.NAtoms, NSpin = In.NSpin, NB = In.NB, IDeriv = In.IDeriv;
  if (O.NProc < 1) mrverr("Logic error in CalDSu.");
  const CalDSymR sym = caldsym(O.Sym);
  if (sym.Refused) {
    std::printf(" CalDSu:  NOpAll=%3d NOpUse=%3d but NOpSet=%3d.\n", O.Sym.NOpAll, sym.NOpUse, O.Sym.NOpSet);
    mrverr("CalDSu cannot use requested symmetry level.");
  }
  // The whole grid is integrated whatever NOpUse: its sums are those of the
  // symmetry-unique atoms times the operations, already symmetric.
  const real8 thr = caldthr(O.Thresh, O.Acc);
  if (thr != 1.0e-10)
    mrverr("CalDSu: screening threshold " + fmtD(thr, 8, 2, 1) +
           " is not available; the quadrature screens at 1.00D-10.");
  const int ns = NSpin == 2 ? 2 : 1;
  DFTRes sum;
  if (IDeriv == 2) {
    sum.Va.assign(static_cast<size_t>(NB) * NB * In.NMat, 0.0);
    sum.Vb.assign(static_cast<size_t>(NB) * NB * In.NMat, 0.0);
  } else if (IDeriv >= 1) {
    sum.Va.assign(static_cast<size_t>(NB) * NB, 0.0);
    if (ns == 2) sum.Vb.assign(static_cast<size_t>(NB) * NB, 0.0);
  }
  if (IDeriv <= -1) sum.Frc.assign(3L * NAtoms, 0.0);
  if (IDeriv == -2) sum.FC.assign(3L * NAtoms * (3L * NAtoms + 1) / 2, 0.0);
  const long nfoc = caldnfoc(NB, ns, IDeriv, NAtoms, In.NMat);
  std::vector<real8> res(nfoc, 0.0);
  real8 integral = 0.0, tol = 0.0;
  // The basis values kept between calls: in what the parts' scratch leaves
  // of the working memory, or as the caller says.
  if (IDeriv >= 0) {
    long keep = O.Keep;
    if (keep == 0 && O.X != nullptr)
      keep = std::max(0L, O.MDV - O.NProc * (caldmem(Code, NAtoms, NB, ns, IDeriv, In.NMat) + nfoc + 16));
    caldkeep(keep, O.NProc, Code, NAtoms, In.IAn, In.C);
  }
  const CalDIn& in = In;
  auto part = [&](int p, int n, real8* out, real8* st) { caldpart(in, p, n, out, st, p == 0 ? &tol : nullptr); };
  if (O.X == nullptr) {
    // One part after another in this process, summed as the frame sums.
    prcount("CalDSu", "exchange-correlation quadrature", 1);
    std::vector<real8> one(nfoc);
    for (int p = 0; p < O.NProc; ++p) {
      real8 st = -1.0;
      part(p, O.NProc, p == 0 ? res.data() : one.data(), &st);
      if (st == -1.0) {
        if (p == 0) mrverr("Process 0 failed to complete !");
        std::printf(" Process number%3d failed to complete.\n", p);
        mrverr("Consistency failure #1 in CalDSu.");
      }
      if (p == 0) {
        integral = st;
        continue;
      }
      integral += st;
      for (long i = 0; i < nfoc; ++i) res[i] += one[i];
    }
  } else if (!poolrun(in, O, nfoc, res.data(), integral, tol)) {
    // In a parallel build the frame may also run parts on the kit's workers
    // and part 0 in the sub-process (work type 3, parallel/caldwork.h).
    PrFrame f = caldfrm(O.NProc, nfoc, caldmem(Code, NAtoms, NB, ns, IDeriv, In.NMat), &integral);
    // The perturbed densities are not shipped: the kernel's parts are local.
    f.IType = IDeriv == 2 ? 0 : 3;
    f.In = &in;
    f.EcTol = &tol;
    prfrm(f, O.X, O.MDV, res.data(), nullptr, [&](int p, int n, real8* fa, real8*, real8* st) {
      // A child's region lies inside the working memory.
      if (p > 0 && (fa - 1 < O.X || fa + nfoc > O.X + O.MDV)) mrverr("Error #1 in CalDSu.");
      part(p, n, fa, st);
    });
  }
  getres(res.data(), NB, sum);
  sum.Exc = sum.Ex + sum.Ec;
  sum.NElec = integral;
  sum.Tol = tol;
  caldchk(NE, 0, integral, tol, Code);
  return sum;
}

}  // namespace

CalDKeep::CalDKeep() { ++cpool().Keep; }
CalDKeep::~CalDKeep() {
  if (--cpool().Keep == 0) poolend();
}

DFTRes CalDSu(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int NE, const CalDOpt& O) {
  if (IDeriv == 2) mrverr("CalDSu: the kernel takes the perturbed densities (CalDFx).");
  CalDIn in{&F, Code, NAtoms, IAn, C, NSpin, NB, Pa, Pb, IDeriv};
  return caldrun(in, NE, O);
}

DFTRes CalDFx(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NB, const real8* Pa,
              const real8* Pb, int NMat, const real8* P1a, const real8* P1b, int NE, const CalDOpt& O) {
  // The significance test of the perturbed densities.
  const real8 thr = caldthr(O.Thresh, O.Acc) / 100.0;
  const size_t n = static_cast<size_t>(NB) * NB * NMat;
  bool sig = false;
  for (size_t i = 0; i < n && !sig; ++i) sig = std::abs(P1a[i]) > thr || std::abs(P1b[i]) > thr;
  if (!sig) {
    std::printf(" CalDSu exits because no D1Ps are significant.\n");
    DFTRes r;
    r.Va.assign(n, 0.0);
    r.Vb.assign(n, 0.0);
    return r;
  }
  CalDIn in{&F, Code, NAtoms, IAn, C, 2, NB, Pa, Pb, 2, NMat, P1a, P1b};
  return caldrun(in, NE, O);
}

std::vector<real8> caldfrc(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB,
                           const real8* Pa, const real8* Pb, int NE, const CalDOpt& O, std::vector<real8>* FC) {
  DFTRes r = CalDSu(F, Code, NAtoms, IAn, C, NSpin, NB, Pa, Pb, FC != nullptr ? -2 : -1, NE, O);
  if (FC != nullptr) *FC = std::move(r.FC);
  return r.Frc;
}

DFTRes CalDSu(const XCFun& F, int Code, int NAtoms, const int4* IAn, const real8* C, int NSpin, int NB, const real8* Pa,
              const real8* Pb, int IDeriv, int NE, int NPart) {
  CalDOpt o;
  o.NProc = NPart;
  return CalDSu(F, Code, NAtoms, IAn, C, NSpin, NB, Pa, Pb, IDeriv, NE, o);
}

}  // namespace mrv
