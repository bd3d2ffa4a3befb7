#include "util/scipcm/scisrf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/grid/lebedev.h"
#include "util/grid/molgrd.h"
#include "util/grid/rhgrrh.h"
#include "util/molecule/cntmas.h"
#include "util/print/fmtnum.h"
#include "util/scipcm/srfker.h"

namespace mrv {

namespace {

using Vec = std::vector<real8>;

constexpr wlen ISafe = 100000;  // words left to the point kernel
constexpr int MaxStep = 100000;  // steps of one ray in one stage

std::string e126(real8 X) { return fmtE(X, 12, 6, 0, 1); }

// Density at the M points F (point by point).
void rhoat(RhoFac& Rf, int4 M, const real8* F, real8* Rho) {
  Rf.eval(1, M, F, nullptr, Rho, M, nullptr, nullptr);
}

// Moves each of the M points F (point by point) found on the rays U from
// their origin onto the isodensity surface by Newton's steps along its ray,
// R <- R - (rho - RhoIso) / (u . grad rho): the march leaves a point within
// its last step H of the surface, at the first point outside it; here it
// comes to rest on the surface to rounding, so that the surface is a smooth
// function of the density.  A step longer than 2 H, or a density that
// does not fall along the ray, leaves the marched point.
void rayfix(RhoFac& Rf, int4 M, real8* F, const real8* U, real8 RhoIso, real8 H) {
  Vec rho(M), g(3 * wlen(M)), f0(F, F + 3 * wlen(M));
  std::vector<bool> ok(M, true);
  for (int it = 0; it < 3; ++it) {
    Rf.eval(2, M, F, nullptr, rho.data(), M, g.data(), nullptr);
    for (wlen k = 0; k < M; ++k) {
      if (!ok[k]) continue;
      const real8 gu = U[3 * k] * g[k] + U[3 * k + 1] * g[M + k] + U[3 * k + 2] * g[2 * wlen(M) + k];
      const real8 dr = gu < 0.0 ? -(rho[k] - RhoIso) / gu : 0.0;
      real8 moved = 0.0;
      for (int d = 0; d < 3; ++d) moved += (F[3 * k + d] + dr * U[3 * k + d] - f0[3 * k + d]) * U[3 * k + d];
      if (!(gu < 0.0) || !(std::abs(moved) <= 2.0 * H)) {
        ok[k] = false;
        for (int d = 0; d < 3; ++d) F[3 * k + d] = f0[3 * k + d];
        continue;
      }
      for (int d = 0; d < 3; ++d) F[3 * k + d] += dr * U[3 * k + d];
    }
  }
}

// The cavity along the M rays U from O started at the radii R0 of the
// cavity of a nearby density (the last SCF cycle's), or of a bracket of the
// march: Newton's steps along each ray, R <- R - (rho - RhoIso) / (u . grad
// rho), until a step is below 1e-12 bohr, which leaves the point on the
// surface to rounding as the march and its Newton steps do.  A ray whose
// density does not fall outwards, that leaves [R0 - Below, R0 + Above] or
// that has not settled in 12 steps is listed in Cold for the march.  Gr
// (x, y, z of each ray in turn) gets the density gradient of the last step
// of each ray that settles: the gradient at its point to 1e-12 of itself,
// which the surface takes for its normal.
// With Out, a ray whose first step is below 0.01 bohr and for which
// Out(j, R0 - Below, R0 + Above) is true (every point of that range is
// left out of the surface by its Becke weight) takes that step alone: its
// point lies in the range wherever its steps end, and is left out.  It
// gets no gradient, and its radius stays one step from the surface, as a
// start for the next cycle.
void rayfit(RhoFac& Rf, int4 M, const real8* O, const real8* U, const real8* R0, real8 RhoIso, real8* F, real8* Gr,
            std::vector<int4>& Cold, real8 Below = 0.1, real8 Above = 0.1,
            const std::function<bool(int4, real8, real8)>* Out = nullptr) {
  std::vector<int4> act(M);
  Vec r(R0, R0 + M), x(3 * wlen(M)), rho(M), g(3 * wlen(M));
  for (int4 j = 0; j < M; ++j) act[j] = j;
  int4 na = M;
  for (int it = 0; it < 12 && na > 0; ++it) {
    for (wlen k = 0; k < na; ++k)
      for (int d = 0; d < 3; ++d) x[3 * k + d] = O[d] + r[act[k]] * U[3 * wlen(act[k]) + d];
    Rf.eval(2, na, x.data(), nullptr, rho.data(), na, g.data(), nullptr);
    int4 keep = 0;
    for (wlen k = 0; k < na; ++k) {
      const int4 j = act[k];
      const real8* uj = &U[3 * wlen(j)];
      const real8 gu = uj[0] * g[k] + uj[1] * g[na + k] + uj[2] * g[2 * wlen(na) + k];
      const real8 dr = -(rho[k] - RhoIso) / gu, mv = r[j] + dr - R0[j];
      if (!(gu < 0.0) || !(mv >= -Below && mv <= Above)) {
        Cold.push_back(j);
        continue;
      }
      r[j] += dr;
      if (it == 0 && Out && std::abs(dr) < 0.01 && (*Out)(j, R0[j] - Below, R0[j] + Above)) continue;
      if (std::abs(dr) > 1.0e-12) {
        act[keep++] = j;
      } else {
        for (int d = 0; d < 3; ++d) Gr[3 * wlen(j) + d] = g[d * wlen(na) + k];
      }
    }
    na = keep;
  }
  for (int4 k = 0; k < na; ++k) Cold.push_back(act[k]);
  std::sort(Cold.begin(), Cold.end());
  for (wlen j = 0; j < M; ++j)
    for (int d = 0; d < 3; ++d) F[3 * j + d] = O[d] + r[j] * U[3 * j + d];
}

// The cavity along the M rays U from the origin O: each marched out from
// RStart in steps of 0.1 bohr to the first point where the density is at
// or below RhoIso, the step halved from stage to stage (NSrfIt stages) from
// one step inside the last point, then put on the surface (rayfix): F.
// A stage after the first tests one point a ray, one step inside its last
// point (the last point is outside, and the point one step of the last
// stage inside it is inside).  After NHalve stages the crossing lies in a
// bracket of 0.1 / 2^(NHalve - 1) bohr, and Newton's steps within it
// (rayfit) put the point on the surface at once; a ray whose steps leave
// the bracket goes on halving to the end and is put on the surface by
// rayfix.  Both come to the crossing in the bracket, to rounding.  Rays
// put on the surface by rayfit get Have 1 and their gradient in Gr (as
// rayfit gives it), the others Have 0.
void march(RhoFac& Rf, int4 M, const real8* O, const real8* U, const SciPar& Par, real8* F, real8* Gr,
           std::vector<char>& Have) {
  constexpr int4 NHalve = 8;
  Vec t(3 * wlen(M)), rho(M);
  std::vector<int4> act(M);
  Have.assign(M, 0);
  for (wlen j = 0; j < M; ++j)
    for (int d = 0; d < 3; ++d) F[3 * j + d] = O[d] + (Par.RStart + 0.1) * U[3 * j + d];
  // Stage 1: steps of 0.1 bohr to the first point outside.
  real8 h = 0.1;
  {
    int4 na = M;
    for (int4 j = 0; j < M; ++j) {
      act[j] = j;
      for (int d = 0; d < 3; ++d) t[3 * j + d] = F[3 * j + d] - h * U[3 * j + d];
    }
    for (int step = 0; step < MaxStep && na > 0; ++step) {
      rhoat(Rf, na, t.data(), rho.data());
      int4 keep = 0;
      for (int4 k = 0; k < na; ++k) {
        const int4 j = act[k];
        if (rho[k] <= Par.RhoIso) {
          for (int d = 0; d < 3; ++d) F[3 * j + d] = t[3 * k + d];
          continue;
        }
        act[keep] = j;
        for (int d = 0; d < 3; ++d) t[3 * keep + d] = t[3 * k + d] + h * U[3 * j + d];
        ++keep;
      }
      na = keep;
    }
  }
  // The halving stages on the rays of the list.
  auto halve = [&](const std::vector<int4>& rays, int4 s0, int4 s1) {
    const int4 nr = static_cast<int4>(rays.size());
    for (int4 s = s0; s <= s1; ++s) {
      h *= 0.5;
      for (int4 k = 0; k < nr; ++k)
        for (int d = 0; d < 3; ++d) t[3 * k + d] = F[3 * wlen(rays[k]) + d] - h * U[3 * wlen(rays[k]) + d];
      rhoat(Rf, nr, t.data(), rho.data());
      for (int4 k = 0; k < nr; ++k)
        if (rho[k] <= Par.RhoIso)
          for (int d = 0; d < 3; ++d) F[3 * wlen(rays[k]) + d] = t[3 * k + d];
    }
  };
  std::vector<int4> all(M);
  for (int4 j = 0; j < M; ++j) all[j] = j;
  const int4 nh = std::min(Par.NSrfIt, NHalve);
  halve(all, 2, nh);
  if (Par.NSrfIt <= NHalve) {
    rayfix(Rf, M, F, U, Par.RhoIso, h);
    return;
  }
  // Newton's steps in the bracket [R - h, R] of each ray.
  Vec r0(M), f(3 * wlen(M));
  for (wlen j = 0; j < M; ++j) {
    real8 r2 = 0.0;
    for (int d = 0; d < 3; ++d) r2 += (F[3 * j + d] - O[d]) * (F[3 * j + d] - O[d]);
    r0[j] = std::sqrt(r2);
  }
  std::vector<int4> cold;
  rayfit(Rf, M, O, U, r0.data(), Par.RhoIso, f.data(), Gr, cold, h, 1.0e-9);
  std::vector<bool> isc(M, false);
  for (int4 j : cold) isc[j] = true;
  for (wlen j = 0; j < M; ++j)
    if (!isc[j]) {
      Have[j] = 1;
      for (int d = 0; d < 3; ++d) F[3 * j + d] = f[3 * j + d];
    }
  if (cold.empty()) return;
  // The rest: halving to the end, then rayfix.
  halve(cold, nh + 1, Par.NSrfIt);
  const int4 nc = static_cast<int4>(cold.size());
  Vec fc(3 * wlen(nc)), uc(3 * wlen(nc));
  for (wlen k = 0; k < nc; ++k)
    for (int d = 0; d < 3; ++d) fc[3 * k + d] = F[3 * wlen(cold[k]) + d], uc[3 * k + d] = U[3 * wlen(cold[k]) + d];
  rayfix(Rf, nc, fc.data(), uc.data(), Par.RhoIso, h);
  for (wlen k = 0; k < nc; ++k)
    for (int d = 0; d < 3; ++d) F[3 * wlen(cold[k]) + d] = fc[3 * k + d];
}

}  // namespace

void DoRhGr(int4 IPrint, int4 IOrder, int4 NP, int4 LDP, int4 NB6, real8 Cutoff, const real8* XYZ, const real8* P,
            real8* Rho, int4 LDG, real8* Grad, int4 LDH, real8* Hess, wlen MDV) {
  if (NP <= 0) return;
  const int4 l1 = IOrder > 1, l2 = IOrder > 2, len1 = 1 + 3 * l1 + 6 * l2;
  const wlen per = 6 * l2 + 3 * l1 + wlen(len1) * NB6;
  const wlen nb = std::min<wlen>(NP, (MDV - ISafe) / per);
  if (nb <= 0) {
    std::printf(" MDV=%s ISafe=%s Len1=%s NBasis=%s L12=%s%s NTot=%s\n", fmtI(MDV, 12).c_str(),
                fmtI(ISafe, 8).c_str(), fmtI(len1, 8).c_str(), fmtI(NB6, 5).c_str(), fmtI(l1, 2).c_str(),
                fmtI(l2, 2).c_str(), fmtI(NP, 6).c_str());
    mrverr("Out of space in DoRhGr.");
  }
  Vec g(3 * l1 * nb), h(6 * l2 * nb), phi(nb * NB6), dphi(3 * l1 * nb * NB6), d2phi(6 * l2 * nb * NB6);
  for (wlen p0 = 0; p0 < NP; p0 += nb) {
    const int4 m = static_cast<int4>(std::min<wlen>(nb, NP - p0));
    rhgrrh(IPrint, m, LDP, IOrder, NB6, XYZ + p0, P, Cutoff, Rho + p0, g.data(), h.data(), phi.data(), dphi.data(),
           d2phi.data());
    if (l1) BlkCpy(m, m, LDG, 3, g.data(), Grad + p0);
    if (l2) BlkCpy(m, m, LDH, 6, h.data(), Hess + p0);
  }
}

namespace {

// P_a = product over b != a of s((d_a - d_b) / r_ab) at the N points of
// the distances D (NOrig x N, origin by origin): PIO gets P_IO and Sum the
// sum over a, point by point in the vector units.
__attribute__((target_clones("avx512f", "avx2", "default"))) void bckpro(int4 IO, int4 NOrig, const real8* Rab,
                                                                          wlen N, const real8* D, real8* P,
                                                                          real8* PIO, real8* Sum) {
  for (wlen j = 0; j < N; ++j) Sum[j] = 0.0;
  for (int4 a = 0; a < NOrig; ++a) {
    for (wlen j = 0; j < N; ++j) P[j] = 1.0;
    const real8* da = D + a * N;
    for (int4 b = 0; b < NOrig; ++b) {
      const real8 rab = Rab[a * wlen(NOrig) + b];
      if (b == a || rab == 0.0) continue;  // two origins in one place share alike
      const real8* db = D + b * N;
      for (wlen j = 0; j < N; ++j) P[j] *= bckcel((da[j] - db[j]) / rab);
    }
    for (wlen j = 0; j < N; ++j) Sum[j] += P[j];
    if (a == IO - 1)
      for (wlen j = 0; j < N; ++j) PIO[j] = P[j];
  }
}

}  // namespace

std::vector<real8> orgrab(int4 NOrig, const real8* XOrg) {
  const wlen no = NOrig;
  Vec rab(no * no);
  for (wlen a = 0; a < no; ++a)
    for (wlen b = 0; b < no; ++b) {
      const real8 dx = XOrg[3 * a] - XOrg[3 * b], dy = XOrg[3 * a + 1] - XOrg[3 * b + 1],
                  dz = XOrg[3 * a + 2] - XOrg[3 * b + 2];
      rab[a * no + b] = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
  return rab;
}

void BckWgt(int4 IO, int4 NOrig, const real8* XOrg, int4 NF, const real8* F, real8* W) {
  if (NF <= 0) return;
  const wlen n = NF, no = NOrig;
  const Vec rab = orgrab(NOrig, XOrg);
  Vec d(no * n), p(n), pio(n), sum(n);
  for (wlen a = 0; a < no; ++a)
    for (wlen j = 0; j < n; ++j) {
      const real8 dx = F[3 * j] - XOrg[3 * a], dy = F[3 * j + 1] - XOrg[3 * a + 1], dz = F[3 * j + 2] - XOrg[3 * a + 2];
      d[a * n + j] = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
  bckpro(IO, NOrig, rab.data(), n, d.data(), p.data(), pio.data(), sum.data());
  for (wlen j = 0; j < n; ++j) W[j] = sum[j] > 0.0 ? pio[j] / sum[j] : 0.0;
}

real8 bckbnd(int4 IO, int4 NOrig, const real8* XOrg, const real8* Rab, const real8* U, real8 R1, real8 R2) {
  const real8* o = XOrg + 3 * wlen(IO - 1);
  real8 x1[3], x2[3];
  for (int d = 0; d < 3; ++d) x1[d] = o[d] + R1 * U[d], x2[d] = o[d] + R2 * U[d];
  auto dist = [](const real8* a, const real8* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  };
  // The distance of the point Q from the segment.
  auto segd = [&](const real8* q) {
    real8 t = 0.0;
    for (int d = 0; d < 3; ++d) t += (q[d] - o[d]) * U[d];
    t = std::clamp(t, R1, R2);
    real8 y[3];
    for (int d = 0; d < 3; ++d) y[d] = o[d] + t * U[d];
    return dist(q, y);
  };
  const real8 dio = dist(x1, o);
  real8 pio = 1.0;
  int4 c = -1;
  real8 dc = 0.0;
  for (int4 b = 0; b < NOrig; ++b) {
    const real8* ob = XOrg + 3 * wlen(b);
    if (b != IO - 1 && Rab[(IO - 1) * wlen(NOrig) + b] > 0.0)
      pio *= bckcel((dio - dist(x1, ob)) / Rab[(IO - 1) * wlen(NOrig) + b]);
    const real8 db = segd(ob);
    if (b != IO - 1 && (c < 0 || db < dc)) c = b, dc = db;
  }
  if (c < 0) return 1.0;
  const real8* oc = XOrg + 3 * wlen(c);
  const real8 rc = std::max(dist(x1, oc), dist(x2, oc));
  real8 pc = 1.0;
  for (int4 d = 0; d < NOrig; ++d) {
    const real8 rcd = Rab[c * wlen(NOrig) + d];
    if (d == c || rcd == 0.0) continue;
    const real8 mu = (rc - segd(XOrg + 3 * wlen(d))) / rcd;
    pc *= mu >= 1.0 ? 0.0 : bckcel(std::max(mu, -1.0));
  }
  return pc > 0.0 ? pio / pc : 1.0;
}

void SrfSto(int4 IO, const real8* O, int4 NSel, const real8* F, const real8* AW, const real8* G, SciSrf& S) {
  for (wlen k = 0; k < NSel; ++k) {
    const real8 g[3] = {G[k], G[NSel + k], G[2 * wlen(NSel) + k]};
    const real8 gn = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    real8 nrm[3], v[3], vn = 0.0, vv = 0.0, fn = 0.0;
    for (int d = 0; d < 3; ++d) {
      nrm[d] = -g[d] / gn;
      v[d] = F[3 * k + d] - O[d];
      vn += v[d] * nrm[d];
      vv += v[d] * v[d];
      fn += F[3 * k + d] * nrm[d];
    }
    const real8 vl = std::sqrt(vv);
    // A point the ray meets at a grazing angle, or where the density has no
    // gradient, has no finite area element.
    if (!(gn > 0.0) || !(vn > 1e-8 * vl)) srfbad();
    const real8 a = vl * AW[k] / vn;
    S.IOrgP.push_back(IO);
    for (int d = 0; d < 3; ++d) S.XSrf.push_back(F[3 * k + d]), S.NrmSrf.push_back(nrm[d]);
    S.WSrf.push_back(a);
    S.Vol += a * fn;
  }
}

SciSrf SCISrf([[maybe_unused]] int4 IPrint, bool PrtSw, int4 NAtoms, const real8* C, const real8* AtmChg, int4 NB6,
              const real8* P, const SciPar& Par, [[maybe_unused]] real8 Cutoff, [[maybe_unused]] wlen MDV,
              const std::vector<real8>* RPrev) {
  SciSrf S;
  RhoFac rf(NB6, P);
  const bool one = Par.ISurf == 2;
  const int4 norig = one ? 1 : Par.NOrig();
  S.XOrg.assign(3 * wlen(norig), 0.0);
  if (one)
    cntmas(NAtoms, AtmChg, C, S.XOrg.data());
  else
    for (int4 o = 0; o < norig; ++o)
      for (int d = 0; d < 3; ++d) S.XOrg[3 * o + d] = C[3 * wlen(Par.IOrig[o] - 1) + d];
  const int4 nang = Par.NAng1 * Par.NAng2;
  Vec u(3 * wlen(nang)), wang(nang);
  angqad(Par.NAng1, Par.NAng2, u.data(), wang.data());
  // The points in the order they are stored: x, y, z of each in turn, made
  // column by column at the end.
  std::vector<real8> pts, nrm;
  Vec f(3 * wlen(nang)), rho(nang), w(nang), bw(nang), aw(nang), fs(3 * wlen(nang)), g(3 * wlen(nang)),
      gr(3 * wlen(nang)), xn(3 * wlen(nang));
  std::vector<char> have(nang);
  const bool warm = RPrev && wlen(RPrev->size()) == wlen(norig) * nang;
  const Vec rab = orgrab(norig, S.XOrg.data());
  S.RRay.assign(wlen(norig) * nang, 0.0);
  for (int4 o = 1; o <= norig; ++o) {
    const real8* org = &S.XOrg[3 * wlen(o - 1)];
    const int4 atom = one ? 0 : Par.IOrig[o - 1];
    real8 r0 = 0.0;
    rhoat(rf, 1, org, &r0);
    if (r0 < Par.RhoIso) mrverr("A solvent integration origin lies outside the cavity!");
    // The rays from the last cavity's radii where they are given; those that
    // do not come to rest near them are marched from the origin.
    std::vector<int4> cold;
    if (warm) {
      // Rays whose whole range of Newton's steps is outside the origin's
      // Becke cell (the weight at most half the cut) need not settle.
      std::vector<char> out(nang, 0);
      const std::function<bool(int4, real8, real8)> skip = [&](int4 j, real8 R1, real8 R2) {
        if (one || !(bckbnd(o, norig, S.XOrg.data(), rab.data(), &u[3 * wlen(j)], std::max(R1, 0.0), R2) <=
                     0.5 * Par.SrfTol))
          return false;
        return out[j] = 1, true;
      };
      rayfit(rf, nang, org, u.data(), &RPrev->at(wlen(o - 1) * nang), Par.RhoIso, f.data(), gr.data(), cold, 0.1, 0.1,
             &skip);
      have.assign(nang, 1);
      for (int4 j : cold) have[j] = 0;
      for (int4 j = 0; j < nang; ++j)
        if (out[j]) have[j] = 0;
    } else {
      for (int4 j = 0; j < nang; ++j) cold.push_back(j);
    }
    if (!cold.empty()) {
      const int4 nc = static_cast<int4>(cold.size());
      Vec uc(3 * wlen(nc)), fc(3 * wlen(nc)), gc(3 * wlen(nc));
      std::vector<char> hc;
      for (wlen k = 0; k < nc; ++k)
        for (int d = 0; d < 3; ++d) uc[3 * k + d] = u[3 * wlen(cold[k]) + d];
      march(rf, nc, org, uc.data(), Par, fc.data(), gc.data(), hc);
      for (wlen k = 0; k < nc; ++k) {
        have[cold[k]] = hc[k];
        for (int d = 0; d < 3; ++d) f[3 * wlen(cold[k]) + d] = fc[3 * k + d], gr[3 * wlen(cold[k]) + d] = gc[3 * k + d];
      }
    }
    for (wlen j = 0; j < nang; ++j) {
      real8 r2 = 0.0;
      for (int d = 0; d < 3; ++d) r2 += (f[3 * j + d] - org[d]) * (f[3 * j + d] - org[d]);
      S.RRay[wlen(o - 1) * nang + j] = std::sqrt(r2);
    }
    if (PrtSw) {
      if (one)
        std::printf(" All intersections with cavity surface found\n");
      else
        std::printf(" Intersections with cavity surface found from nucleus%s\n", fmtI(atom, 5).c_str());
    }
    for (wlen j = 0; j < nang; ++j) w[j] = wang[j];
    std::vector<bool> kept(nang, true);
    if (!one) {
      BckWgt(o, norig, S.XOrg.data(), nang, f.data(), bw.data());
      for (wlen j = 0; j < nang; ++j) {
        w[j] *= bw[j];
        kept[j] = std::abs(bw[j]) > Par.SrfTol;
      }
    }
    // The kept points to the front, with their area weights.
    // The gradients of the points that Newton's steps left without one
    // (those that the march's last stages and rayfix put on the surface).
    int4 nsel = 0, nnew = 0;
    real8 rmax2 = 0.0, rmin2 = 10000.0;
    std::vector<int4> sel, lack;
    for (wlen j = 0; j < nang; ++j) {
      if (!kept[j]) continue;
      real8 r2 = 0.0;
      for (int d = 0; d < 3; ++d) {
        const real8 v = f[3 * j + d] - org[d];
        r2 += v * v;
        fs[3 * wlen(nsel) + d] = f[3 * j + d];
      }
      aw[nsel] = w[j] * r2;
      rmax2 = std::max(rmax2, r2), rmin2 = std::min(rmin2, r2);
      if (!have[j]) {
        lack.push_back(nsel);
        for (int d = 0; d < 3; ++d) xn[3 * wlen(nnew) + d] = f[3 * j + d];
        ++nnew;
      }
      sel.push_back(static_cast<int4>(j));
      ++nsel;
    }
    real8 area = 0.0;
    if (nsel > 0) {
      for (wlen k = 0; k < nsel; ++k)
        for (int d = 0; d < 3; ++d) g[d * wlen(nsel) + k] = gr[3 * wlen(sel[k]) + d];
      if (nnew > 0) {
        Vec gn(3 * wlen(nnew));
        rf.eval(2, nnew, xn.data(), nullptr, rho.data(), nnew, gn.data(), nullptr);
        for (wlen k = 0; k < nnew; ++k)
          for (int d = 0; d < 3; ++d) g[d * wlen(nsel) + lack[k]] = gn[d * wlen(nnew) + k];
      }
      const wlen n0 = S.WSrf.size();
      SrfSto(o, org, nsel, fs.data(), aw.data(), g.data(), S);
      for (wlen k = n0; k < static_cast<wlen>(S.WSrf.size()); ++k) area += S.WSrf[k];
      S.NPts += nsel;
      S.Area += area;
    }
    if (PrtSw) {
      const real8 rmax = std::sqrt(rmax2), rmin = std::sqrt(rmin2);
      if (one) {
        std::printf(" rMax between center of nuclear charge and cavity surface = %s au\n", e126(rmax).c_str());
        std::printf(" rMin between center of nuclear charge and cavity surface = %s au\n", e126(rmin).c_str());
      } else {
        const std::string a4 = fmtI(atom, 4);
        std::printf(" Solvent accessible surface area for nucleus %s = %s au\n", a4.c_str(), e126(area).c_str());
        std::printf(" rMax between nucleus %s and its part of cavity surface = %s au\n", a4.c_str(),
                    e126(rmax).c_str());
        std::printf(" rMin between nucleus %s and its part of cavity surface = %s au\n", a4.c_str(),
                    e126(rmin).c_str());
        std::printf(" Number of cavity surface points = %s from nucleus %s\n", fmtI(nsel, 6).c_str(), a4.c_str());
      }
    }
  }
  S.Vol /= 3.0;
  // The point-by-point arrays of SrfSto to columns.
  const wlen n = S.NPts;
  Vec x(3 * n), nr(3 * n);
  for (wlen k = 0; k < n; ++k)
    for (int d = 0; d < 3; ++d) x[d * n + k] = S.XSrf[3 * k + d], nr[d * n + k] = S.NrmSrf[3 * k + d];
  S.XSrf.swap(x);
  S.NrmSrf.swap(nr);
  const real8 twopi = 8.0 * std::atan(1.0);
  S.DSelf.resize(n);
  SolAll(S.NPts, S.XSrf.data(), S.NrmSrf.data(), S.WSrf.data(), S.DSelf.data());
  for (wlen i = 0; i < n; ++i) {
    S.DSelf[i] = twopi - S.DSelf[i];
    // Two points on top of each other leave no finite self term.
    if (!std::isfinite(S.DSelf[i])) srfbad();
  }
  if (PrtSw) {
    std::printf(" Total \"Solvent Accessible Surface Area\" of solute cavity = %s au\n", e126(S.Area).c_str());
    std::printf(" Volume of solute cavity = %s au\n", e126(S.Vol).c_str());
    std::printf(" Total number of cavity surface points = %s\n", fmtI(S.NPts, 6).c_str());
  }
  return S;
}

}  // namespace mrv
