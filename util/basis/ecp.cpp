/*
 * Writes effective core potentials to internal file IRwECP as a flat array of reals and reads them
 * back, checking every count, atom and term against the molecule in the global Mol, so ecprd needs
 * Mol to hold the molecule they were written for. Any word that fails a check ends the link
 * through badecp. ecpxyz and ecpcor also read Mol, for the centres and for the core count an
 * atom's charge implies.
 */
#include "util/basis/ecp.h"

#include <cmath>
#include <string>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Words of a potential's header and of one term in file 512.
constexpr wlen EcpHead = 4, EcpTermW = 4;

[[noreturn]] void badecp(const std::string& What) {
  // Every failed check of ecprd ends here, naming the file and asking for the basis step to run
  // again.
  mrverr("File " + std::to_string(IRwECP) + " (the core potentials) " + What + ": the basis step must write it again.");
}

// An integer of the file: a real that holds one exactly, within [Lo, Hi].
int4 ecpnum(real8 X, long Lo, long Hi, const char* What) {
  // The isfinite test rejects NaN and infinities and the floor test fractions before the cast: 3.0
  // passes, 3.5 does not.
  if (!std::isfinite(X) || X != std::floor(X) || X < static_cast<real8>(Lo) || X > static_cast<real8>(Hi))
    badecp(std::string("holds a bad ") + What);
  return static_cast<int4>(X);
}

}  // namespace

void ecpwr(const std::vector<AtmEcp>& U) {
  if (U.empty()) {
    // With no potential the file is set to length 0, not left as it was, so ecprd returns nothing
    // instead of an earlier basis's potentials.
    conddf(IRwECP, 0);
    return;
  }
  // Word 0 is the count; each potential adds 4 header words and 4 a term, so one potential of two
  // terms gives 1 + 4 + 8 = 13 words.
  std::vector<real8> w{static_cast<real8>(U.size())};
  for (const AtmEcp& u : U) {
    w.insert(w.end(), {static_cast<real8>(u.Atom), static_cast<real8>(u.NCore), static_cast<real8>(u.LMax),
                       static_cast<real8>(u.T.size())});
    for (const EcpTerm& t : u.T) w.insert(w.end(), {static_cast<real8>(t.L), static_cast<real8>(t.N), t.A, t.D});
  }
  conddf(IRwECP, static_cast<wlen>(w.size()));
  xwrite(IRwECP, w.data(), static_cast<wlen>(w.size()));
}

std::vector<AtmEcp> ecprd() {
  std::vector<AtmEcp> U;
  const wlen len = itqry(IRwECP);
  if (len <= 0) return U;
  std::vector<real8> w(len);
  xread(IRwECP, w.data(), len);
  const int4 n = ecpnum(w[0], 0, Mol.NAtoms, "number of potentials");
  wlen k = 1;
  for (int4 i = 0; i < n; ++i) {
    // The header is checked against the length before it is read, and the whole block of terms
    // before any term.
    if (k + EcpHead > len) badecp("is shorter than its potentials");
    AtmEcp u;
    u.Atom = ecpnum(w[k], 1, Mol.NAtoms, "atom");
    u.NCore = ecpnum(w[k + 1], 0, Mol.IAn[u.Atom - 1], "core");
    u.LMax = ecpnum(w[k + 2], 0, EcpMaxL, "momentum");
    // A potential needs at least one term.
    const int4 nt = ecpnum(w[k + 3], 1, len, "number of terms");
    k += EcpHead;
    if (k + EcpTermW * nt > len) badecp("is shorter than its potentials");
    for (int4 j = 0; j < nt; ++j, k += EcpTermW) {
      EcpTerm t;
      t.L = ecpnum(w[k], 0, u.LMax, "momentum");
      t.N = ecpnum(w[k + 1], 0, 4, "power of r");
      t.A = w[k + 2];
      t.D = w[k + 3];
      // The negated test also rejects a NaN exponent.
      if (!(t.A > 0.0) || !std::isfinite(t.A) || !std::isfinite(t.D)) badecp("holds a bad term");
      u.T.push_back(t);
    }
    U.push_back(std::move(u));
  }
  // Words left after the last potential also reject the file, so the length must match exactly.
  if (k != len) badecp("is longer than its potentials");
  return U;
}

std::vector<real8> ecpxyz(const std::vector<AtmEcp>& U) {
  std::vector<real8> c;
  for (const AtmEcp& u : U) c.insert(c.end(), Mol.C[u.Atom - 1], Mol.C[u.Atom - 1] + 3);
  return c;
}

int4 ecpcor(int4 A) {
  const int4 a = A - 1;
  // Point charges and centres of charge 0.5 or less replace no core electrons.
  if (Mol.IAtTyp[a] == PtChg || !(Mol.AtmChg[a] > 0.5)) return 0;
  // The charge is rounded: IAn 37 with AtmChg 9.0 gives 28, and a difference below 1 gives 0.
  const long c = Mol.IAn[a] - std::lround(Mol.AtmChg[a]);
  return c > 0 ? static_cast<int4>(c) : 0;
}

}  // namespace mrv
