// A reader of formatted checkpoint files for the tests, written from the
// format alone (it uses nothing of the suite): the sections, the basis set
// they describe, and the electron density of a density matrix or of the
// occupied orbitals, integrated over a molecular grid of its own.  What a
// program that reads such files (a viewer, an analysis program) does with
// ours.
//
// The format's basis functions: shells of type 0 (s), 1 (p), -1 (sp: s then
// p with shared exponents, the p coefficients in "P(S=P) Contraction
// coefficients"), 2 and 3 (Cartesian d and f), -2 and -3 (pure d and f),
// 4 (Cartesian g).  A contracted function is the sum of its coefficients
// times primitives normalised to one, renormalised as a whole.  Cartesian
// components are each normalised to one, in the order xx, yy, zz, xy, xz,
// yz; xxx, yyy, zzz, xyy, xxy, xxz, xzz, yzz, yyz, xyz; g from zzzz, yzzz,
// yyzz, yyyz, yyyy, xzzz down to xxxx.  Pure functions are the real solid
// harmonics in the order m = 0, +1, -1, +2, -2, ..., normalised to one:
// d 2z2-x2-y2, xz, yz, x2-y2, xy; f z(2z2-3x2-3y2), x(4z2-x2-y2),
// y(4z2-x2-y2), z(x2-y2), xyz, x(x2-3y2), y(3x2-y2).
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fchkread {

struct Section {
  char kind = ' ';
  bool array = false;
  std::vector<double> v;
};

// The sections of a formatted checkpoint file by name, and its first two
// lines.
struct File {
  std::string title, line2;
  std::map<std::string, Section> s;
  bool has(const std::string& Name) const { return s.count(Name) != 0; }
  const std::vector<double>& at(const std::string& Name) const {
    auto it = s.find(Name);
    if (it == s.end()) throw std::runtime_error("no section " + Name);
    return it->second.v;
  }
  double val(const std::string& Name) const { return at(Name).at(0); }
};

inline File parse(const std::string& Text) {
  File f;
  std::istringstream is(Text);
  std::getline(is, f.title);
  std::getline(is, f.line2);
  std::string line;
  while (std::getline(is, line)) {
    if (line.size() < 50) throw std::runtime_error("short section line: " + line);
    std::string name = line.substr(0, 40);
    name.erase(name.find_last_not_of(' ') + 1);
    Section& sec = f.s[name];
    sec.kind = line[43];
    if (line.substr(47, 2) == "N=") {
      sec.array = true;
      const long n = std::stol(line.substr(49));
      while (static_cast<long>(sec.v.size()) < n && std::getline(is, line)) {
        std::istringstream ls(line);
        for (double x; ls >> x;) sec.v.push_back(x);
      }
      if (static_cast<long>(sec.v.size()) != n) throw std::runtime_error("section " + name + " cut short");
    } else {
      sec.v.push_back(std::stod(line.substr(49)));
    }
  }
  return f;
}

inline double dfac(int n) {
  double r = 1;
  for (; n > 1; n -= 2) r *= n;
  return r;
}

// A basis function's angular part: a sum of terms c x^a y^b z^c.
struct Term {
  double c;
  int a, b, z;
};
using Poly = std::vector<Term>;

// The polynomial scaled so that it times x^L's normalised radial part is
// normalised to one: the integral of a product of monomials over a
// Gaussian goes as (a-1)!!(b-1)!!(c-1)!! for even total powers a, b, c.
inline Poly normed(Poly P, int L) {
  double s = 0;
  for (const Term& t : P)
    for (const Term& u : P) {
      const int a = t.a + u.a, b = t.b + u.b, c = t.z + u.z;
      if (a % 2 || b % 2 || c % 2) continue;
      s += t.c * u.c * dfac(a - 1) * dfac(b - 1) * dfac(c - 1);
    }
  const double f = std::sqrt(dfac(2 * L - 1) / s);
  for (Term& t : P) t.c *= f;
  return P;
}

// The functions of a shell of the format's type T, in its order.
inline std::vector<Poly> shellpolys(int T) {
  std::vector<Poly> r;
  auto cart = [&](std::vector<std::array<int, 3>> c, int L) {
    for (auto& e : c) r.push_back(normed({{1.0, e[0], e[1], e[2]}}, L));
  };
  switch (T) {
    case 0:
      cart({{0, 0, 0}}, 0);
      break;
    case 1:
      cart({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1);
      break;
    case -1:
      cart({{0, 0, 0}}, 0);
      cart({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1);
      break;
    case 2:
      cart({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}}, 2);
      break;
    case 3:
      cart({{3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}, {0, 2, 1}, {1, 1, 1}},
           3);
      break;
    case 4: {
      std::vector<std::array<int, 3>> g;
      for (int x = 0; x <= 4; ++x)
        for (int y = 0; y <= 4 - x; ++y) g.push_back({x, y, 4 - x - y});
      cart(g, 4);
      break;
    }
    case -2:
      for (Poly p : std::vector<Poly>{{{2, 0, 0, 2}, {-1, 2, 0, 0}, {-1, 0, 2, 0}},
                                      {{1, 1, 0, 1}},
                                      {{1, 0, 1, 1}},
                                      {{1, 2, 0, 0}, {-1, 0, 2, 0}},
                                      {{1, 1, 1, 0}}})
        r.push_back(normed(p, 2));
      break;
    case -3:
      for (Poly p : std::vector<Poly>{{{2, 0, 0, 3}, {-3, 2, 0, 1}, {-3, 0, 2, 1}},
                                      {{4, 1, 0, 2}, {-1, 3, 0, 0}, {-1, 1, 2, 0}},
                                      {{4, 0, 1, 2}, {-1, 2, 1, 0}, {-1, 0, 3, 0}},
                                      {{1, 2, 0, 1}, {-1, 0, 2, 1}},
                                      {{1, 1, 1, 1}},
                                      {{1, 3, 0, 0}, {-3, 1, 2, 0}},
                                      {{3, 2, 1, 0}, {-1, 0, 3, 0}}})
        r.push_back(normed(p, 3));
      break;
    default:
      throw std::runtime_error("shell type " + std::to_string(T) + " is not read here");
  }
  return r;
}

struct Shell {
  int type, l;
  double x, y, z;
  std::vector<double> a, c, cp;  // exponents; coefficients (times the primitive norms, renormalised); p of sp
  std::vector<Poly> f;
};

// The contraction's coefficients times the norms of x^L's primitives,
// scaled so that the contracted x^L component is normalised to one.
inline std::vector<double> contract(const std::vector<double>& A, const std::vector<double>& C, int L) {
  const double pi = std::acos(-1.0);
  std::vector<double> d(A.size());
  for (std::size_t p = 0; p < A.size(); ++p)
    d[p] = C[p] * std::pow(2 * A[p] / pi, 0.75) * std::pow(4 * A[p], L / 2.0) / std::sqrt(dfac(2 * L - 1));
  double s = 0;
  for (std::size_t p = 0; p < A.size(); ++p)
    for (std::size_t q = 0; q < A.size(); ++q)
      s += C[p] * C[q] * std::pow(2 * std::sqrt(A[p] * A[q]) / (A[p] + A[q]), L + 1.5);
  for (double& x : d) x /= std::sqrt(s);
  return d;
}

struct Basis {
  std::vector<Shell> sh;
  int nbf = 0;
};

inline Basis basis(const File& F) {
  Basis b;
  const auto& type = F.at("Shell types");
  const auto& np = F.at("Number of primitives per shell");
  const auto& xyz = F.at("Coordinates of each shell");
  const auto& ex = F.at("Primitive exponents");
  const auto& cc = F.at("Contraction coefficients");
  const std::vector<double> none(ex.size(), 0.0);
  const auto& cp = F.has("P(S=P) Contraction coefficients") ? F.at("P(S=P) Contraction coefficients") : none;
  std::size_t p = 0;
  for (std::size_t s = 0; s < type.size(); ++s) {
    Shell h;
    h.type = static_cast<int>(type[s]);
    h.l = std::abs(h.type);
    h.x = xyz.at(3 * s);
    h.y = xyz.at(3 * s + 1);
    h.z = xyz.at(3 * s + 2);
    const std::size_t n = static_cast<std::size_t>(np[s]);
    std::vector<double> a(ex.begin() + p, ex.begin() + p + n), c(cc.begin() + p, cc.begin() + p + n),
        q(cp.begin() + p, cp.begin() + p + n);
    p += n;
    h.a = a;
    h.c = contract(a, c, h.type == -1 ? 0 : h.l);
    if (h.type == -1) h.cp = contract(a, q, 1);
    h.f = shellpolys(h.type);
    b.nbf += static_cast<int>(h.f.size());
    b.sh.push_back(h);
  }
  return b;
}

// The values of every basis function at (x, y, z), into V.
inline void values(const Basis& B, double x, double y, double z, std::vector<double>& V) {
  V.resize(B.nbf);
  int k = 0;
  for (const Shell& h : B.sh) {
    const double dx = x - h.x, dy = y - h.y, dz = z - h.z, r2 = dx * dx + dy * dy + dz * dz;
    double rad = 0, radp = 0;
    for (std::size_t p = 0; p < h.a.size(); ++p) {
      if (h.a[p] * r2 > 100) continue;  // below 1e-43
      const double e = std::exp(-h.a[p] * r2);
      rad += h.c[p] * e;
      if (h.type == -1) radp += h.cp[p] * e;
    }
    if (rad == 0 && radp == 0) {
      for (std::size_t i = 0; i < h.f.size(); ++i) V[k++] = 0;
      continue;
    }
    double px[5] = {1, dx, dx * dx, dx * dx * dx, dx * dx * dx * dx};
    double py[5] = {1, dy, dy * dy, dy * dy * dy, dy * dy * dy * dy};
    double pz[5] = {1, dz, dz * dz, dz * dz * dz, dz * dz * dz * dz};
    for (std::size_t i = 0; i < h.f.size(); ++i) {
      double ang = 0;
      for (const Term& t : h.f[i]) ang += t.c * px[t.a] * py[t.b] * pz[t.z];
      V[k++] = ang * (h.type == -1 && i > 0 ? radp : rad);
    }
  }
}

// The Gauss-Legendre nodes and weights of N points on [-1, 1].
inline void gauleg(int N, std::vector<double>& X, std::vector<double>& W) {
  X.assign(N, 0);
  W.assign(N, 0);
  const double pi = std::acos(-1.0);
  for (int i = 0; i < N; ++i) {
    double z = std::cos(pi * (i + 0.75) / (N + 0.5)), dp = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1, p1 = 0;
      for (int j = 1; j <= N; ++j) {
        const double p2 = p1;
        p1 = p0;
        p0 = ((2 * j - 1) * z * p1 - (j - 1) * p2) / j;
      }
      dp = N * (z * p0 - p1) / (z * z - 1);
      const double dz = p0 / dp;
      z -= dz;
      if (std::abs(dz) < 1e-15) break;
    }
    X[i] = z;
    W[i] = 2 / ((1 - z * z) * dp * dp);
  }
}

// A point of the molecular grid: position and weight.
struct Point {
  double x, y, z, w;
};

// Becke's molecular grid: about each atom, NRad radial shells (the second
// kind of Gauss-Chebyshev on r = R (1 + t) / (1 - t), R = 1 bohr) times a
// product rule on the sphere (NTheta Gauss-Legendre nodes in cos(theta),
// 2 NTheta equal steps in phi), weighted by Becke's fuzzy cells (three
// iterations of his cell function, no size adjustment).
inline std::vector<Point> grid(const std::vector<std::array<double, 3>>& Atoms, int NRad = 60, int NTheta = 16) {
  const double pi = std::acos(-1.0);
  std::vector<double> ct, wt;
  gauleg(NTheta, ct, wt);
  const int nphi = 2 * NTheta;
  std::vector<Point> pts;
  const std::size_t na = Atoms.size();
  std::vector<double> cell(na);
  for (std::size_t a = 0; a < na; ++a)
    for (int i = 1; i <= NRad; ++i) {
      const double th = i * pi / (NRad + 1), t = std::cos(th);
      const double r = (1 + t) / (1 - t);
      const double wr = pi / (NRad + 1) * std::sin(th) * 2 / ((1 - t) * (1 - t)) * r * r;
      for (int j = 0; j < NTheta; ++j)
        for (int k = 0; k < nphi; ++k) {
          const double st = std::sqrt(1 - ct[j] * ct[j]), ph = 2 * pi * k / nphi;
          Point p{Atoms[a][0] + r * st * std::cos(ph), Atoms[a][1] + r * st * std::sin(ph), Atoms[a][2] + r * ct[j],
                  wr * wt[j] * 2 * pi / nphi};
          double sum = 0;
          for (std::size_t b = 0; b < na; ++b) {
            double pb = 1;
            const double rb = std::hypot(p.x - Atoms[b][0], p.y - Atoms[b][1], p.z - Atoms[b][2]);
            for (std::size_t c = 0; c < na && pb > 0; ++c) {
              if (c == b) continue;
              const double rc = std::hypot(p.x - Atoms[c][0], p.y - Atoms[c][1], p.z - Atoms[c][2]);
              const double rbc = std::hypot(Atoms[b][0] - Atoms[c][0], Atoms[b][1] - Atoms[c][1],
                                            Atoms[b][2] - Atoms[c][2]);
              double mu = (rb - rc) / rbc;
              for (int it = 0; it < 3; ++it) mu = 1.5 * mu - 0.5 * mu * mu * mu;
              pb *= 0.5 * (1 - mu);
            }
            cell[b] = pb;
            sum += pb;
          }
          p.w *= cell[a] / sum;
          if (p.w > 0) pts.push_back(p);
        }
    }
  return pts;
}

// The atoms of a file (bohr) and their charges.
inline std::vector<std::array<double, 3>> atoms(const File& F) {
  const auto& c = F.at("Current cartesian coordinates");
  std::vector<std::array<double, 3>> a;
  for (std::size_t i = 0; i + 2 < c.size(); i += 3) a.push_back({c[i], c[i + 1], c[i + 2]});
  return a;
}

// The integral of a density over the grid and its dipole moment (the
// nuclei's charges less the electrons', bohr times e).
struct Moments {
  double n = 0;
  std::array<double, 3> mu{};
};

// Rho(values of the functions at a point) -> the density there; the grid
// of NRad radial shells and NTheta by 2 NTheta directions.
template <class Rho>
Moments integrate(const File& F, Rho&& rho, bool Nuclei = true, int NRad = 60, int NTheta = 16) {
  const Basis b = basis(F);
  const auto at = atoms(F);
  Moments m;
  std::vector<double> v;
  for (const Point& p : grid(at, NRad, NTheta)) {
    values(b, p.x, p.y, p.z, v);
    const double d = rho(v) * p.w;
    m.n += d;
    m.mu[0] -= d * p.x;
    m.mu[1] -= d * p.y;
    m.mu[2] -= d * p.z;
  }
  if (Nuclei) {
    const auto& z = F.at("Nuclear charges");
    for (std::size_t a = 0; a < at.size(); ++a)
      for (int k = 0; k < 3; ++k) m.mu[k] += z[a] * at[a][k];
  }
  return m;
}

// The density of a section that holds a symmetric matrix as its lower
// triangle by rows ("Total SCF Density", "Spin SCF Density").
inline Moments bymatrix(const File& F, const std::string& Name, bool Nuclei = true, int NRad = 60, int NTheta = 16) {
  const auto& P = F.at(Name);
  return integrate(
      F,
      [&](const std::vector<double>& v) {
        double r = 0;
        std::size_t k = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
          double s = 0;
          for (std::size_t j = 0; j < i; ++j) s += P[k++] * v[j];
          r += v[i] * (2 * s + P[k++] * v[i]);
        }
        return r;
      },
      Nuclei, NRad, NTheta);
}

// The density of the occupied orbitals: the first NOcc of a section of
// orbital coefficients (function by function for each orbital), each with
// Occ electrons; a second section for the beta orbitals (empty: none).
inline Moments byorbitals(const File& F, const std::string& Alpha, int NA, const std::string& Beta, int NB,
                          double Occ) {
  const auto& ca = F.at(Alpha);
  const auto* cb = Beta.empty() ? nullptr : &F.at(Beta);
  const std::size_t nbf = static_cast<std::size_t>(F.val("Number of basis functions"));
  return integrate(F, [&](const std::vector<double>& v) {
    double r = 0;
    for (int i = 0; i < NA + NB; ++i) {
      const double* c = (i < NA ? ca.data() : cb->data()) + nbf * (i < NA ? i : i - NA);
      double o = 0;
      for (std::size_t k = 0; k < nbf; ++k) o += c[k] * v[k];
      r += Occ * o * o;
    }
    return r;
  });
}

}  // namespace fchkread
