/*
 * Lebedev rules are read from lebedev.tsv in the grid directory, and each is rebuilt orbit by
 * orbit from its generator lines. The rules are kept per point count for the process. lebedev
 * scans the file through lebfile and expands the matching lines with orbit. angqad hands out
 * either such a rule or a Gauss-Legendre by azimuth product rule.
 */
#include "util/grid/lebedev.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {

// The points of one orbit: every permutation and sign choice of the
// generator, each point once.
void orbit(int Code, double A, double Bv, double V, LebRule& R) {
  // Codes 4 to 6 complete the last coordinate so the generator lies on the unit sphere; code 3
  // gives (1/sqrt3, 1/sqrt3, 1/sqrt3).
  double g[3];
  switch (Code) {
    case 1:
      g[0] = 1.0, g[1] = 0.0, g[2] = 0.0;
      break;
    case 2:
      g[0] = 0.0, g[1] = g[2] = std::sqrt(0.5);
      break;
    case 3:
      g[0] = g[1] = g[2] = std::sqrt(1.0 / 3.0);
      break;
    case 4:
      g[0] = g[1] = A, g[2] = std::sqrt(1.0 - 2.0 * A * A);
      break;
    case 5:
      g[0] = A, g[1] = std::sqrt(1.0 - A * A), g[2] = 0.0;
      break;
    case 6:
      g[0] = A, g[1] = Bv, g[2] = std::sqrt(1.0 - A * A - Bv * Bv);
      break;
    default:
      mrverr("Lebedev data: unknown orbit code " + std::to_string(Code) + ".");
  }
  static const int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  // There are 6 permutations times 8 sign choices, so 48 candidates, checked only against this
  // orbit's points. Code 1 keeps 6 of them, since -0.0 equals 0.0, and code 3 keeps 8.
  const size_t first = R.X.size();
  for (const auto& pm : perm)
    for (int s = 0; s < 8; ++s) {
      const double x = (s & 1 ? -1 : 1) * g[pm[0]], y = (s & 2 ? -1 : 1) * g[pm[1]], z = (s & 4 ? -1 : 1) * g[pm[2]];
      bool seen = false;
      for (size_t k = first; k < R.X.size() && !seen; ++k) seen = R.X[k] == x && R.Y[k] == y && R.Z[k] == z;
      if (seen) continue;
      R.X.push_back(x), R.Y.push_back(y), R.Z.push_back(z);
      // The file's weight V is scaled by 4 pi, so the weights sum to 4 pi when the V of a rule sum
      // to 1.
      R.W.push_back(4.0 * std::acos(-1.0) * V);
    }
}

}  // namespace

std::string grddir() {
  // A set, non-empty variable wins; trailing slashes are dropped, but a lone "/" stays.
  if (const char* e = std::getenv("MORVA_GRIDDIR"); e && *e) {
    std::string d = e;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
  }
  char buf[4096];
  // readlink writes no terminator, so n is used as the length; a failure falls back to a relative
  // path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "data/grids";
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/')) + "/../../data/grids";
}

namespace {

// Calls Line with each line of the angular grids' file that is not empty
// or a comment; Path gets the file's name.  A file that cannot be read
// ends the link.
void lebfile(std::string& Path, const std::function<void(const std::string&)>& Line) {
  Path = grddir() + "/lebedev.tsv";
  std::ifstream in(Path);
  if (!in) mrverr("Unable to read the angular grids " + Path + ".");
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') Line(line);
}

}  // namespace

const LebRule& lebedev(int NAng) {
  // References handed out stay valid, since std::map never moves its elements on insertion.
  static std::map<int, LebRule> kept;
  if (auto it = kept.find(NAng); it != kept.end()) return it->second;
  std::string path;
  LebRule r;
  lebfile(path, [&](const std::string& line) {
    // Three integers and three reals, read by strtol and strtod (a string
    // stream a line took most of a small job's reading of the file).
    const char* q = line.c_str();
    char* end = nullptr;
    bool ok = true;
    long iv[3];
    double rv[3];
    // Each field must consume characters; end == q means it was missing. Column 0 is the point
    // count, column 2 the orbit code, and the reals are a, b and v.
    for (long& x : iv) x = std::strtol(q, &end, 10), ok = ok && end != q, q = end;
    for (double& x : rv) x = std::strtod(q, &end), ok = ok && end != q, q = end;
    if (!ok) mrverr("Damaged line in the angular grids " + path + ": " + line);
    const long np = iv[0], code = iv[2];
    const double a = rv[0], b = rv[1], v = rv[2];
    // Lines of other rules are still parsed, so a damaged line anywhere ends the run.
    if (np == NAng) orbit(code, a, b, v, r);
  });
  if (r.X.empty()) mrverr("The angular grids " + path + " hold no rule of " + std::to_string(NAng) + " points.");
  // A count mismatch shows orbits missing from, or extra to, the rule.
  if (static_cast<int>(r.X.size()) != NAng)
    mrverr("The angular grids " + path + ": the rule of " + std::to_string(NAng) + " points has " +
           std::to_string(r.X.size()) + ".");
  return kept.emplace(NAng, std::move(r)).first->second;
}

const std::vector<int>& lebnums() {
  static std::vector<int> nums;
  if (!nums.empty()) return nums;
  std::string path;
  lebfile(path, [&](const std::string& line) {
    // Only the leading count is read; the several orbit lines of one rule add it once.
    const int np = static_cast<int>(std::strtol(line.c_str(), nullptr, 10));
    if (np > 0 && std::find(nums.begin(), nums.end(), np) == nums.end()) nums.push_back(np);
  });
  std::sort(nums.begin(), nums.end());
  return nums;
}

void angqad(int NAng1, int NAng2, double* U, double* W) {
  if (NAng1 < 1 || NAng2 < 1)
    mrverr("angqad: invalid angular grid " + std::to_string(NAng1) + " x " + std::to_string(NAng2) + ".");
  // For example, 1 x 302 and 302 x 1 both give the 302-point Lebedev rule.
  if (NAng1 == 1 || NAng2 == 1) {
    const LebRule& r = lebedev(NAng1 * NAng2);
    for (size_t k = 0; k < r.X.size(); ++k) U[3 * k] = r.X[k], U[3 * k + 1] = r.Y[k], U[3 * k + 2] = r.Z[k], W[k] = r.W[k];
    return;
  }
  std::vector<double> ct(NAng1), wt(NAng1);
  gauleg(NAng1, ct.data(), wt.data());
  const double pi = std::acos(-1.0);
  long k = 0;
  for (int i = 0; i < NAng1; ++i) {
    // The max guards against 1 - ct^2 rounding below zero.
    const double st = std::sqrt(std::max(0.0, 1.0 - ct[i] * ct[i]));
    for (int j = 0; j < NAng2; ++j, ++k) {
      // Each azimuth is centred in one of NAng2 equal sectors; NAng2 = 4 gives pi/4, 3pi/4, 5pi/4
      // and 7pi/4.
      const double phi = 2.0 * pi * (j + 0.5) / NAng2;
      U[3 * k] = st * std::cos(phi), U[3 * k + 1] = st * std::sin(phi), U[3 * k + 2] = ct[i];
      // The Gauss weights sum to 2 over cos(theta), times 2 pi over all azimuths, which makes 4
      // pi.
      W[k] = wt[i] * 2.0 * pi / NAng2;
    }
  }
}

}  // namespace mrv
