// Core-potential integrals: the local terms through libecpint, the
// semi-local terms by the suite's own quadrature (ecpsl.h), over the
// Cartesian components of the shells (libint2's order, each component
// normalised like x^l by the coefficients CN of the basis record), taken to
// the basis as used with the conversion blocks of cvbas.h.  libecpint
// 1.0.7's semi-local terms between two functions off the potential's centre
// are off by 2e-6 to 2e-5 of their value for s and p functions (against
// quadratures to 25 digits); its local terms are right to rounding.
#include "util/ints/ecpint.h"

#include <libecpint.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/ints/cvbas.h"
#include "util/ints/ecpsl.h"

namespace mrv {

namespace {

// A shell pair whose product with a potential is below exp(-EcpSkip) in
// its exponential factor is left out: the polynomial and contraction
// factors are far from making it count (e^-50 is 2e-22).
constexpr double EcpSkip = 50.0;

// A potential: its local terms as the library takes them, and its
// semi-local terms.
struct EcpPot {
  libecpint::ECP loc;
  bool hasloc = false;
  int lmax = 0;
  std::vector<EcpTerm> semi;
  double emin = 0.0;  // smallest exponent
};

struct EcpSet {
  std::vector<libecpint::GaussianShell> sh;  // the shells of the basis, Cartesian, for the library
  std::vector<SlShell> sl;                   // the same for the semi-local terms
  std::vector<double> amin;                  // smallest exponent of each shell
  std::vector<EcpPot> pot;
  int maxlb = 0, maxlu = 0;
};

EcpSet ecpset(const CvBas& C, const std::vector<AtmEcp>& U, const real8* XYZ) {
  EcpSet e;
  if (C.MaxL > LIBECPINT_MAX_L - 1)
    mrverr("The core-potential integrals take shells up to " + std::to_string(LIBECPINT_MAX_L - 1) +
           " (the basis has shells of type " + std::to_string(C.MaxL) + ").");
  for (int s = 0; s < C.NSh; ++s) {
    libecpint::GaussianShell g(C.O[s], C.L[s]);
    SlShell t;
    for (int k = 0; k < 3; ++k) t.O[k] = C.O[s][k];
    t.L = C.L[s];
    double a = C.Alpha[s][0];
    for (std::size_t p = 0; p < C.Alpha[s].size(); ++p) {
      g.addPrim(C.Alpha[s][p], C.Coef[s][p]);
      t.A.push_back(C.Alpha[s][p]);
      t.C.push_back(C.Coef[s][p]);
      a = std::min(a, C.Alpha[s][p]);
    }
    e.sh.push_back(g);
    e.sl.push_back(std::move(t));
    e.amin.push_back(a);
    e.maxlb = std::max(e.maxlb, C.L[s]);
  }
  for (std::size_t c = 0; c < U.size(); ++c) {
    EcpPot p{libecpint::ECP(XYZ + 3 * c), false, 0, {}, 0.0};
    p.lmax = U[c].LMax;
    if (p.lmax < 0 || p.lmax > EcpMaxL)
      mrverr("A core potential whose local term has momentum " + std::to_string(p.lmax) + " cannot be taken.");
    for (const EcpTerm& t : U[c].T) {
      if (t.L < 0 || t.L > p.lmax)
        mrverr("A core potential with a term of momentum " + std::to_string(t.L) + " (highest " +
               std::to_string(p.lmax) + ") cannot be taken.");
      if (t.L == p.lmax) {
        p.loc.addPrimitive(t.N, t.L, t.A, t.D, false);
        p.hasloc = true;
      } else {
        p.semi.push_back(t);
      }
      p.emin = p.emin == 0.0 ? t.A : std::min(p.emin, t.A);
    }
    p.loc.sort();
    e.pot.push_back(std::move(p));
    e.maxlu = std::max(e.maxlu, U[c].LMax);
  }
  return e;
}

// Whether shells S1 and S2 meet potential K: the exponential factor of the
// farther approach, with half the potential's smallest exponent (which
// bounds the projected terms too).
bool ecpmeet(const EcpSet& E, const CvBas& C, int S1, int S2, int K, const real8* XYZ) {
  const double eta = 0.5 * E.pot[K].emin;
  double x = 0.0;
  for (int s : {S1, S2}) {
    double r2 = 0.0;
    for (int k = 0; k < 3; ++k) r2 += (C.O[s][k] - XYZ[3 * K + k]) * (C.O[s][k] - XYZ[3 * K + k]);
    x += E.amin[s] * eta / (E.amin[s] + eta) * r2;
  }
  return x < EcpSkip;
}

// The angular factors of the semi-local terms (ecpang), made once for each
// shell type and centre about each potential.
class EcpAngs {
 public:
  const std::vector<SlAng>& get(int K, const SlShell& S, const EcpPot& P) {
    const Key key{K, S.L, S.O[0], S.O[1], S.O[2]};
    auto it = m_.find(key);
    if (it == m_.end()) it = m_.emplace(key, ecpang(S, P.loc.center(), P.lmax)).first;
    return it->second;
  }

 private:
  struct Key {
    int k, l;
    double x, y, z;
    bool operator<(const Key& o) const {
      return std::tie(k, l, x, y, z) < std::tie(o.k, o.l, o.x, o.y, o.z);
    }
  };
  std::map<Key, std::vector<SlAng>> m_;
};

// The block of shells A and B against potential K (the library's shells
// and the same for the semi-local terms), Cartesian components row by row.
void ecpblk(const libecpint::ECPIntegral& Eng, const EcpSet& E, int K, EcpAngs& G, const libecpint::GaussianShell& A,
            const libecpint::GaussianShell& B, const SlShell& SA, const SlShell& SB, std::vector<double>& V) {
  const EcpPot& p = E.pot[K];
  V.assign(static_cast<std::size_t>(A.ncartesian()) * B.ncartesian(), 0.0);
  if (p.hasloc) {
    libecpint::TwoIndex<double> v;
    Eng.compute_shell_pair(p.loc, A, B, v);
    for (std::size_t q = 0; q < V.size(); ++q) V[q] = v.data[q];
  }
  if (!p.semi.empty()) ecpsl(SA, G.get(K, SA, p), SB, G.get(K, SB, p), p.loc.center(), p.semi, p.lmax, V.data());
}

// The shell S with its momentum raised (Up, coefficients 2 a c) or lowered
// (coefficients c): the functions whose combinations are the derivatives
// of S's components by its centre.
struct EcpShift {
  libecpint::GaussianShell g;
  SlShell s;
};
EcpShift ecpshift(const CvBas& C, const SlShell& S, int Is, bool Up) {
  EcpShift r{libecpint::GaussianShell(C.O[Is], C.L[Is] + (Up ? 1 : -1)), S};
  r.s.L = C.L[Is] + (Up ? 1 : -1);
  for (std::size_t p = 0; p < S.A.size(); ++p) {
    const double c = (Up ? 2.0 * S.A[p] : 1.0) * S.C[p];
    r.g.addPrim(S.A[p], c);
    r.s.C[p] = c;
  }
  return r;
}

// The place of component (lx, ly, lz) in a shell of its momentum, the
// library's order (xx, xy, xz, yy, yz, zz, ...).
inline int ecpcmp(int Ly, int Lz) { return (Ly + Lz) * (Ly + Lz + 1) / 2 + Lz; }

}  // namespace

void ecpint(int IPurD, int IPurF, const std::vector<AtmEcp>& U, const real8* XYZ, real8* M) {
  const CvBas& C = cvbas(IPurD, IPurF);
  std::memset(M, 0, sizeof(real8) * C.N * (C.N + 1) / 2);
  if (U.empty()) return;
  const EcpSet E = ecpset(C, U, XYZ);
  const libecpint::ECPIntegral eng(E.maxlb, E.maxlu, 0);
  EcpAngs angs;
  std::vector<double> sum, v, u(CvMax * CvMax);
  for (int s1 = 0; s1 < C.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const int n1 = C.NC[s1], n2 = C.NC[s2];
      sum.assign(static_cast<std::size_t>(n1) * n2, 0.0);
      bool any = false;
      for (std::size_t k = 0; k < E.pot.size(); ++k) {
        const int kk = static_cast<int>(k);
        if (!ecpmeet(E, C, s1, s2, kk, XYZ)) continue;
        ecpblk(eng, E, kk, angs, E.sh[s1], E.sh[s2], E.sl[s1], E.sl[s2], v);
        for (std::size_t q = 0; q < sum.size(); ++q) sum[q] += v[q];
        any = true;
      }
      if (!any) continue;
      cvout(C, s1, s2, sum.data(), n2, 1, u.data());
      const int f1 = C.NF[s1], f2 = C.NF[s2];
      for (int i = 0; i < f1; ++i) {
        const long gi = C.Off[s1] + i;
        for (int j = 0; j < f2; ++j) {
          const long gj = C.Off[s2] + j;
          if (gj <= gi) M[gi * (gi + 1) / 2 + gj] = u[i * f2 + j];
        }
      }
    }
}

void ecpgrd(int IPurD, int IPurF, const std::vector<AtmEcp>& U, const real8* XYZ, const real8* P, int NAtoms,
            real8* G) {
  if (U.empty()) return;
  const CvBas& C = cvbas(IPurD, IPurF);
  const EcpSet E = ecpset(C, U, XYZ);
  // The derivative of a component by its centre is that of a raised and a
  // lowered component: d/dAx x^a y^b z^c exp(-a r^2) = 2a x^(a+1) ... -
  // a x^(a-1) ...; the derivative by the potential's centre is minus the
  // sum of the two (the integrals depend on the differences alone).
  const libecpint::ECPIntegral eng(E.maxlb + 1, E.maxlu, 0);
  EcpAngs angs;
  std::vector<EcpShift> up, dn;
  for (int s = 0; s < C.NSh; ++s) {
    up.push_back(ecpshift(C, E.sl[s], s, true));
    dn.push_back(C.L[s] > 0 ? ecpshift(C, E.sl[s], s, false) : EcpShift{E.sh[s], E.sl[s]});
  }
  std::vector<double> vu, vd, u(CvMax * CvMax);
  std::array<std::vector<double>, 6> dr;  // d/dA x, y, z, then d/dB x, y, z, components row by row
  auto atom = [&](int a) {
    if (a < 1 || a > NAtoms)
      mrverr("ecpgrd: a shell or a potential on atom " + std::to_string(a) + " of " + std::to_string(NAtoms) + ".");
    return a - 1;
  };
  for (int s1 = 0; s1 < C.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const int f1 = C.NF[s1], f2 = C.NF[s2], n1 = C.NC[s1], n2 = C.NC[s2];
      // The density of the pair, both triangles of an off-diagonal block.
      std::array<double, CvMax * CvMax> d{};
      for (int i = 0; i < f1; ++i)
        for (int j = 0; j < f2; ++j) {
          const long gi = C.Off[s1] + i, gj = C.Off[s2] + j;
          const double p = gi >= gj ? P[gi * (gi + 1) / 2 + gj] : P[gj * (gj + 1) / 2 + gi];
          d[i * f2 + j] = s1 == s2 ? p : 2.0 * p;
        }
      const int a1 = atom(B.JAn(s1 + 1)), a2 = atom(B.JAn(s2 + 1));
      const auto c1 = ecpcmps(C.L[s1]), c2 = ecpcmps(C.L[s2]);
      for (std::size_t k = 0; k < E.pot.size(); ++k) {
        const int kk = static_cast<int>(k);
        if (!ecpmeet(E, C, s1, s2, kk, XYZ)) continue;
        for (auto& x : dr) x.assign(static_cast<std::size_t>(n1) * n2, 0.0);
        // By the centre of shell 1: its raised and lowered shells against
        // shell 2 (blocks of (L1 + 1) or (L1 - 1) components by n2).
        ecpblk(eng, E, kk, angs, up[s1].g, E.sh[s2], up[s1].s, E.sl[s2], vu);
        if (C.L[s1] > 0) ecpblk(eng, E, kk, angs, dn[s1].g, E.sh[s2], dn[s1].s, E.sl[s2], vd);
        for (int i = 0; i < n1; ++i) {
          const auto& e = c1[i];
          const int iu[3] = {ecpcmp(e[1], e[2]), ecpcmp(e[1] + 1, e[2]), ecpcmp(e[1], e[2] + 1)};
          for (int x = 0; x < 3; ++x)
            for (int j = 0; j < n2; ++j) {
              double t = vu[iu[x] * n2 + j];
              if (e[x] > 0) {
                const int id = ecpcmp(e[1] - (x == 1), e[2] - (x == 2));
                t -= e[x] * vd[id * n2 + j];
              }
              dr[x][i * n2 + j] = t;
            }
        }
        // By the centre of shell 2: shell 1 against its raised and lowered
        // shells (blocks of n1 by (L2 + 1) or (L2 - 1) components).
        const int nu2 = up[s2].g.ncartesian(), nd2 = dn[s2].g.ncartesian();
        ecpblk(eng, E, kk, angs, E.sh[s1], up[s2].g, E.sl[s1], up[s2].s, vu);
        if (C.L[s2] > 0) ecpblk(eng, E, kk, angs, E.sh[s1], dn[s2].g, E.sl[s1], dn[s2].s, vd);
        for (int j = 0; j < n2; ++j) {
          const auto& e = c2[j];
          const int ju[3] = {ecpcmp(e[1], e[2]), ecpcmp(e[1] + 1, e[2]), ecpcmp(e[1], e[2] + 1)};
          for (int x = 0; x < 3; ++x)
            for (int i = 0; i < n1; ++i) {
              double t = vu[i * nu2 + ju[x]];
              if (e[x] > 0) {
                const int jd = ecpcmp(e[1] - (x == 1), e[2] - (x == 2));
                t -= e[x] * vd[i * nd2 + jd];
              }
              dr[3 + x][i * n2 + j] = t;
            }
        }
        const int ac = atom(U[k].Atom);
        for (int q = 0; q < 6; ++q) {
          cvout(C, s1, s2, dr[q].data(), n2, 1, u.data());
          double t = 0.0;
          for (int e = 0; e < f1 * f2; ++e) t += d[e] * u[e];
          G[3 * (q < 3 ? a1 : a2) + q % 3] += t;
          G[3 * ac + q % 3] -= t;
        }
      }
    }
}

}  // namespace mrv
