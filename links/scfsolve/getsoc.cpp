/*
 * Tries to run the SCF in symmetry blocks. It assigns the guess orbitals of each spin to
 * representations of the point group. If every check passes, it regroups the orbitals by
 * representation, records block sizes and occupied counts in A, and writes the regrouped
 * coefficients to a new record A.IRwSOC. A failed check prints why symmetry is not used and
 * returns before A is changed. A missing symmetry map, or a basis size other than N, returns
 * without a message.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "uhfopn.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/scf/orbsym.h"

namespace mrv {

void getsoc(const SCFOpt& O, CycArg& A) {
  const int4 n = A.N, m = A.M;
  OrbSym os;
  if (!defsym(os) || !rdmap(os) || os.NBasis != n) return;
  const wlen ntt = wlen(n) * (n + 1) / 2, nm = wlen(n) * m;
  // e holds m alpha then m beta eigenvalues; both halves are read even when only one spin set is
  // used.
  std::vector<real8> s(ntt, 0.0), e(2 * wlen(m));
  if (O.UnitS)
    for (int4 i = 0; i < n; ++i) s[wlen(i) * (i + 1) / 2 + i] = 1.0;
  else
    gettri(IRwS, n, s.data());
  getblk(IRwEig, m, 2, e.data());
  // Closed and restricted open shells have one coefficient set, so the beta labels and counts
  // below reuse the alpha ones.
  const int ns = O.Closed || O.RO ? 1 : 2;
  const ChrTab& t = os.T;
  auto no = [&](const std::string& Why) { std::printf(" Orbital symmetry is not used: %s\n", Why.c_str()); };
  std::vector<std::vector<real8>> c(ns, std::vector<real8>(nm));
  std::vector<std::vector<int4>> lab(ns);
  for (int sp = 0; sp < ns; ++sp) {
    getblk(sp ? IRwCB : IRwCA, n, m, c[sp].data());
    absymo(os, m, c[sp].data(), e.data() + sp * m, s.data());
    lab[sp] = symasg(os, m, c[sp].data(), e.data() + sp * m, s.data());
    // A label of 0 marks an orbital that symasg left without a representation.
    if (std::count(lab[sp].begin(), lab[sp].end(), 0) > 0)
      return no("the guess orbitals do not all belong to a representation of " + t.Group + ".");
    // The occupied orbitals must fill whole degenerate sets.
    const int4 nocc = sp == 0 ? A.NAE : A.NBE;
    // The set counts as split when the last occupied and first empty orbitals share a
    // representation of dimension above 1 and lie within 1.0e-4 in energy.
    if (nocc > 0 && nocc < m && lab[sp][nocc - 1] == lab[sp][nocc] && t.Dim[lab[sp][nocc] - 1] > 1 &&
        std::abs(e[sp * m + nocc] - e[sp * m + nocc - 1]) < 1.0e-4)
      return no("the guess fills part of a degenerate set of " + t.Group + ".");
  }
  // The blocks: the representations with orbitals, in the table's order;
  // each block's orbitals in their order, so the occupied ones first.
  std::vector<int> reps;
  for (int k = 1; k <= t.NIrr; ++k) {
    const auto cnt = [&](int sp) { return std::count(lab[sp].begin(), lab[sp].end(), k); };
    // With two spins, each representation must hold as many alpha as beta orbitals, or the blocks
    // of the two spins would not match.
    if (ns == 2 && cnt(0) != cnt(1)) return no("the alpha and beta guess orbitals differ in their representations.");
    if (cnt(0) > 0) reps.push_back(k);
  }
  A.NOrbBk.clear();
  A.NOccA.clear();
  A.NOccB.clear();
  std::vector<real8> w(ns * nm);
  for (int sp = 0; sp < ns; ++sp) {
    wlen col = 0;
    for (int k : reps)
      for (int4 p = 0; p < m; ++p)
        if (lab[sp][p] == k) std::copy_n(c[sp].begin() + p * n, n, w.begin() + sp * nm + (col++) * n);
  }
  for (int k : reps) {
    int4 nk = 0, oa = 0, ob = 0;
    for (int4 p = 0; p < m; ++p) {
      nk += lab[0][p] == k;
      oa += lab[0][p] == k && p < A.NAE;
      ob += lab[ns - 1][p] == k && p < A.NBE;
    }
    A.NOrbBk.push_back(nk);
    A.NOccA.push_back(oa);
    A.NOccB.push_back(ob);
  }
  A.IRwSOC = igetrw(wlen(ns) * nm, 0);
  fileio(1, -A.IRwSOC, wlen(ns) * nm, w.data(), 0);
  // What the cycle keeps: the orbitals and the occupied ones of each
  // representation.
  const std::string sub = subgrp(os);
  std::string line = " Orbital symmetry used (" + (sub.empty() ? t.Group : sub) + "), orbitals:";
  for (std::size_t b = 0; b < reps.size(); ++b) line += " " + t.Label[reps[b] - 1] + " " + std::to_string(A.NOrbBk[b]);
  line += "; occupied";
  // Separate alpha and beta counts are shown only for two spin sets or unequal electron counts.
  if (ns == 2 || A.NAE != A.NBE) line += " alpha";
  for (int4 o : A.NOccA) line += " " + std::to_string(o);
  if (ns == 2 || A.NAE != A.NBE) {
    line += ", beta";
    for (int4 o : A.NOccB) line += " " + std::to_string(o);
  }
  std::printf("%s.\n", line.c_str());
}

}  // namespace mrv
