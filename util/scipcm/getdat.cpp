#include "util/scipcm/getdat.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/grid/lebedev.h"
#include "util/input/ffread.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

std::string gtext(real8 X) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", X);
  return b;
}

// Reads one card of the reaction-field section; the end of the input is an
// error.
void rfcard() {
  if (ffread() != 0) mrverr("End of File Reading Reaction Field Parameters.");
}

// A field of the reaction-field line out of range: the line, and what its
// field Num (What, given as Value) should be.
[[noreturn]] void badfld(int Num, const std::string& What, const std::string& Value, const std::string& Want) {
  ffshow();
  mrverr("The reaction-field line gives " + What + " " + Value + " in its field " + std::to_string(Num) + ": " + Want +
         " is wanted.");
}

// The fields of the line (IsoSolv=Read) over the defaults in P: the
// dielectric constant first when Eps (the job gives none), each field
// checked as it is read.  An absent field keeps its default.
// The fields of the origin method and of the scaling are numbered in
// FSurf and FScal (0 when the line leaves the scaling out).
void rdline(SciPar& P, bool Eps, bool& NoMerge, int& FSurf, int& FScal) {
  constexpr real8 none = -1.0e300;
  constexpr int4 nonei = INT32_MIN;
  int num = 0;
  if (Eps) {
    ++num;
    const real8 e = rffget(-1, none);
    if (e == none) {
      ffshow();
      mrverr("The reaction-field line gives no dielectric constant (its field 1), and the route none (IsoSolv=Eps=E "
             "or Solvent=NAME).");
    }
    if (!(e >= SciEpsMin && e <= SciEpsMax))
      badfld(num, "the dielectric constant", gtext(e), "a value from " + gtext(SciEpsMin) + " to " + gtext(SciEpsMax));
    P.epsi = e;
  }
  const real8 rho = rffget(-1, none);
  ++num;
  if (rho != none) {
    if (!(rho >= SciIsoMin && rho <= SciIsoMax))
      badfld(num, "the isodensity value", gtext(rho),
             "a value from " + gtext(SciIsoMin) + " to " + gtext(SciIsoMax) + " au");
    P.RhoIso = rho;
  }
  const int fang2 = ++num, fang1 = ++num;
  const int4 n2 = iffget(-1, nonei), n1 = iffget(-1, nonei);
  if (n2 != nonei) {
    if (n2 < 1) badfld(fang2, "the count NAng2", std::to_string(n2), "a count from 1");
    P.NAng2 = n2;
  }
  if (n1 != nonei) {
    if (n1 < 1) badfld(fang1, "the count NAng1", std::to_string(n1), "a count from 1");
    P.NAng1 = n1;
  }
  // NAng1 * NAng2 directions from each origin: a Lebedev rule when one of
  // them is 1, else NAng1 polar by NAng2 azimuthal angles.
  const long dirs = long(P.NAng1) * P.NAng2;
  auto field = [](int4 Given, int Num) { return Given == nonei ? " (its default)" : " (field " + std::to_string(Num) + ")"; };
  const std::string pair = "The reaction-field line gives NAng2 " + std::to_string(P.NAng2) + field(n2, fang2) +
                           " and NAng1 " + std::to_string(P.NAng1) + field(n1, fang1);
  const std::vector<int>& rules = lebnums();
  if (dirs > SciMaxDir) {
    ffshow();
    mrverr(pair + ", " + std::to_string(dirs) + " directions from each origin: at most " + std::to_string(SciMaxDir) +
           " are wanted.");
  }
  if ((P.NAng1 == 1 || P.NAng2 == 1) && std::find(rules.begin(), rules.end(), int(dirs)) == rules.end()) {
    std::string list;
    for (int r : rules) list += (list.empty() ? "" : ", ") + std::to_string(r);
    ffshow();
    mrverr(pair + ": with one of them 1, the other is the points of a Lebedev rule (" + list + ").");
  }
  const int4 isurf = iffget(-1, nonei);
  FSurf = ++num;
  if (isurf != nonei) {
    if (isurf < 2 || isurf > 5) {
      ffshow();
      std::printf(" The reaction-field line gives the origin method %d in its field %d: 2, 3, 4 or 5 is wanted.\n",
                  isurf, num);
      mrverr("Invalid ISurf in GetDat (SCIPCM)");
    }
    P.ISurf = isurf;
  }
  NoMerge = lffget(-1, NoMerge);
  ++num;
  const int4 iscal = iffget(-1, nonei);
  ++num;
  FScal = iscal == nonei ? 0 : num;
  if (iscal != nonei) {
    if (iscal != 0 && iscal != 2) badfld(num, "the scaling method", std::to_string(iscal), "0 (none) or 2 (scaled)");
    P.Iscal = iscal;
  }
}

}  // namespace

wlen lendat(int4 NOrig) { return 8 + intowp(NOrig); }

void GetDat(int4 INew, int4 IRec, int4 IInp, int4 NAtoms, int4 IPhase, int4 IRead, const real8* AtmChg, SciPar& P) {
  // The settings that are never read: preset on every call.
  const SciPar d;
  P.NSrfIt = IPhase == 0 ? 18 : 25;
  P.RStart = d.RStart;
  P.SrfTol = d.SrfTol;
  P.NPtsOld = 0;
  P.PhiThr = d.PhiThr;
  P.PtThr = d.PtThr;
  P.PtStep = d.PtStep;
  P.PhiStep = d.PhiStep;
  bool nomerge = false;

  if (INew % 2 == 0) {
    // Read back, word by word from the start of the record.
    if (itqry(IRec) < 8) mrverr("SCI-PCM record " + std::to_string(IRec) + " is missing or too short.");
    real8 w[8];
    fileio(2, -IRec, 8, w, 0);
    int4 i1 = 0, i2 = 0;
    bnupak(&w[0], i1, i2);
    nomerge = (i1 & 1) != 0;
    P.Iscal = i2;
    P.epsi = w[1];
    P.RhoIso = w[2];
    bnupak(&w[3], P.NAng2, P.NAng1);
    bnupak(&w[4], P.ISurf, P.NPtsOld);
    // Words 6 and 7 hold the thresholds the step used; each step starts
    // pruning from the defaults again.
    int4 norig = 0;
    bnupak(&w[7], norig, i2);
    if (norig < 1 || norig > NAtoms || itqry(IRec) < lendat(norig))
      mrverr("SCI-PCM record " + std::to_string(IRec) + " holds " + std::to_string(norig) +
             " origins, which does not fit the molecule or the record.");
    P.IOrig.assign(2 * intowp(norig), 0);
    fileio(2, -IRec, intowp(norig), P.IOrig.data(), 8);
    P.IOrig.resize(norig);
    P.Merge = !nomerge;
    return;
  }

  P.RhoIso = d.RhoIso;
  P.NAng2 = d.NAng2;
  P.NAng1 = d.NAng1;
  P.ISurf = d.ISurf;
  P.Iscal = d.Iscal;
  int fsurf = 0, fscal = 0;
  if (IRead % 2 != 0) {
    ffset(IInp);
    rfcard();
    rdline(P, P.epsi == 0.0, nomerge, fsurf, fscal);
  }
  // A dielectric constant of 1 (or none) would divide by zero in the
  // charge equations; a density value of 0 or below has no surface.
  if (!(P.epsi > 1.0))
    mrverr("Invalid dielectric constant " + gtext(P.epsi) + " in GetDat (SCIPCM): it must exceed 1.");
  if (!(P.RhoIso > 0.0))
    mrverr("Invalid isodensity value " + gtext(P.RhoIso) + " in GetDat (SCIPCM): it must exceed 0.");
  P.IOrig.clear();
  switch (P.ISurf) {
    case 2:
      P.IOrig.push_back(1);
      break;
    case 3:
      for (int4 a = 1; a <= NAtoms; ++a) P.IOrig.push_back(a);
      break;
    case 4:
      for (int4 a = 1; a <= NAtoms; ++a)
        if (AtmChg[a - 1] > 1.0) P.IOrig.push_back(a);
      if (P.IOrig.empty()) mrverr("There are no non-H solvent origins.");
      break;
    case 5:
      ffset(IInp);
      rfcard();
      for (int4 k = 0; k < NAtoms; ++k) {
        const int4 a = iffget(-1, 0);
        if (a == 0) continue;
        if (a < 1 || a > NAtoms)
          mrverr("Invalid solvent origin " + std::to_string(a) + " in GetDat (SCIPCM): the molecule has " +
                 std::to_string(NAtoms) + " atoms.");
        P.IOrig.push_back(a);
      }
      if (P.IOrig.empty()) mrverr("There are no solvent origins.");
      break;
    default:
      mrverr("Invalid ISurf in GetDat (SCIPCM)");
  }
  P.Merge = !nomerge;
  // The scaled charges have no smooth energy with several origins (which
  // points merge, and the sign of their self-potentials, jump with the
  // density: docs/solvation.md), and the SCF on them oscillates without
  // end.  A line that leaves the scaling out gets the unscaled charges
  // then; one that asks for the scaled charges is refused with the
  // remedies.
  if (IRead % 2 != 0 && P.Iscal == 2 && P.NOrig() > 1) {
    if (fscal == 0) {
      P.Iscal = 0;
    } else {
      const std::string which = P.ISurf == 3   ? "every nucleus"
                                : P.ISurf == 4 ? "every nucleus but hydrogen"
                                               : "the atoms of the second line";
      mrverr("The reaction-field line asks for the scaled charges (scaling method 2, field " + std::to_string(fscal) +
             ") with " + std::to_string(P.NOrig()) + " origins (origin method " + std::to_string(P.ISurf) + ", " +
             which +
             "): the scaled charges of several origins have no smooth energy, and the SCF does not converge on "
             "them.  Give one origin (origin method 2, or 5 with one atom, in field " +
             std::to_string(fsurf) + ") or the unscaled charges (scaling method 0 in field " + std::to_string(fscal) +
             ").");
    }
  }
}

void PutDat(int4 IRec, const SciPar& P, int4 NPts) {
  const int4 norig = P.NOrig();
  std::vector<real8> w(lendat(norig), 0.0);
  bnpack(P.Merge ? 0 : -1, P.Iscal, &w[0]);
  w[1] = P.epsi;
  w[2] = P.RhoIso;
  bnpack(P.NAng2, P.NAng1, &w[3]);
  bnpack(P.ISurf, NPts, &w[4]);
  w[5] = P.PtThr;
  w[6] = P.PhiThr;
  bnpack(norig, 0, &w[7]);
  for (int4 k = 0; k < norig; k += 2) bnpack(P.IOrig[k], k + 1 < norig ? P.IOrig[k + 1] : 0, &w[8 + k / 2]);
  fileio(1, -IRec, static_cast<wlen>(w.size()), w.data(), 0);
}

}  // namespace mrv
