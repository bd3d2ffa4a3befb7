/*
 * Runs the integral transformation link: it checks the basis, the options and the SCF switches,
 * reads and checks the orbital window and the integral-file record, lays out the working memory,
 * and hands a filled TrnArg to one of four transformations. When enough matrices of NTTT words
 * fit, TrClos or TrOpen run, with the AO integrals held in memory when they also fit. Otherwise
 * TrCl80 or TrOp80 run in O(N**2) memory. The window must be read, possibly rebuilt by ldorb and
 * read again, then checked, before its counts size the memory.
 */
#include "tranN3.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "sys/memory.h"
#include "trnopt.h"
#include "trntrn.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/intfile/intfile.h"
#include "util/job/chainx.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"
#include "util/scf/iniorb.h"

namespace mrv {

namespace {

std::string s(long v) { return std::to_string(v); }

}  // namespace

// Ends the job unless the active count lies in 1..NBsUse, occupied plus virtual equals active for
// each spin, no spin has more occupied orbitals than electrons, and the coefficient length and its
// file hold spins times n times na words. For example, an open shell with n = 10 and na = 8 needs
// 160.
void chkorb(const OrbRec& Orb, int4 IOpCl) {
  const long n = Mol.NBasis, na = Orb(3), noa = Orb(4), nva = Orb(5), nob = Orb(6), nvb = Orb(7);
  const std::string what = "The orbital window (file " + s(IRwOrb) + ", /Orb/) ";
  if (na < 1 || na > Mol.NBsUse)
    mrverr(what + "has " + s(na) + " active orbitals; the basis has " + s(Mol.NBsUse) + " in use.");
  if (noa < 0 || nob < 0 || nva < 0 || nvb < 0 || noa + nva != na || nob + nvb != na)
    mrverr(what + "does not add up: " + s(noa) + " + " + s(nva) + " alpha and " + s(nob) + " + " + s(nvb) +
           " beta orbitals, " + s(na) + " active.");
  if (noa > Mol.NAE || nob > Mol.NBE)
    mrverr(what + "has more occupied orbitals (" + s(noa) + ", " + s(nob) + ") than electrons (" + s(Mol.NAE) + ", " +
           s(Mol.NBE) + ").");
  const long len = (IOpCl != 0 ? 2 : 1) * n * na;
  if (Orb(2) != len)
    mrverr(what + "names " + s(Orb(2)) + " words of coefficients; " + s(na) + " orbitals over " + s(n) +
           " basis functions" + (IOpCl != 0 ? ", two spins," : "") + " need " + s(len) + ".");
  if (itqry(Orb(1)) < len)
    mrverr(what + "names coefficient file " + s(Orb(1)) + ", which holds " + s(itqry(Orb(1))) + " of its " + s(len) +
           " words.");
}

// Requires a positive integral count, a first file at word 7, and even buffers of at least 16
// integers. The files at words 7-10 must together hold Ibf(24) buffers of Ibf(29)/2 words each.
// For example, 100 buffers of 512 integers need 25600 words.
void chkibf(const IBFRec& Ibf) {
  const std::string what = "The two-electron integral file (/IBF/, file " + s(IRwIBF) + ") ";
  if (Ibf(26) <= 0 || Ibf(7) == 0)
    mrverr(what +
           "holds no integrals: the SCF must keep them on the integral file (SCF=Conventional) for the "
           "transformation.");
  if (Ibf(29) < 16 || Ibf(29) % 2 != 0 || Ibf(11) < 1 || Ibf(24) < 1)
    mrverr(what + "is damaged: buffers of " + s(Ibf(29)) + " integers, " + s(Ibf(11)) + " a segment, " + s(Ibf(24)) +
           " in all.");
  wlen have = 0;
  for (int k = 7; k <= 10; ++k)
    if (Ibf(k) != 0) have += itqry(Ibf(k));
  const wlen need = wlen(Ibf(24)) * (Ibf(29) / 2);
  if (have < need)
    mrverr(what + "names " + s(Ibf(24)) + " buffers (" + s(need) + " words) on file " + s(Ibf(7)) +
           " and its further segments, which hold " + s(have) + ".");
}

void TranN3(real8* A) {
  drum();
  const int4 n = Mol.NBasis;
  // Every basis function must be in use; a reduced basis is refused with the message from mp2red.
  if (Mol.NBsUse != n)
    mrverr(mp2red(n, Mol.NBsUse));
  if (n > I2MaxN)
    mrverr("The transformation reads the integral file, which holds at most " + s(I2MaxN) +
           " basis functions; this basis has " + s(n) + ".");
  const TrnOpt o = trnopt(IOp);
  if (!o.Err.empty()) mrverr(o.Err);
  const int ifht = filnum(IRwHT, Munit(10));
  int4 sw1 = 0, sw22 = 0, sw5 = 0;
  ilsw(2, 1, sw1);
  ilsw(2, 22, sw22);
  // Only with ChkConv is switch 5 read; nonzero means the SCF did not converge.
  if (o.ChkConv) {
    ilsw(2, 5, sw5);
    if (sw5 != 0) {
      std::printf(" TranN3:  SCF failed to converge.\n");
      mrverr("MP2 is refused on this SCF: the SCF did not converge (the job went on under IOp(502/13=1)), and the "
             "MP2 energy, a correction to a converged SCF wavefunction, would be no result.  Converge the SCF "
             "first: more cycles (SCF=MaxIter=N), a level shift (SCF=LevelShift=N) or another guess.");
    }
  }
  // Both records must be at least as long as they are read below, or the reads would run past
  // them.
  if (itqry(IRwOrb) < intowp(28))
    mrverr("The orbital window (file " + s(IRwOrb) +
           ", /Orb/) is missing: the SCF leaves it for the correlated methods (IOp(502/8)).");
  if (itqry(IRwIBF) < intowp(30)) mrverr("The integral-file record /IBF/ (file " + s(IRwIBF) + ") is missing.");
  OrbRec orb{};
  xread(IRwOrb, orb.data(), intowp(28));
  // Two sets of orbitals: an open shell, or the UHF of a closed shell
  // (switches 1 and 22 as for RHF), whose window holds alpha and beta
  // orbitals as any UHF's does.
  const int4 iopcl = sw1 != 0 || sw22 == 1 || orbtwo(orb) ? 1 : 0;
  // nfc counts the alpha electrons below the window. A positive LdOrb makes LdOrb orbitals active,
  // and a negative one keeps the window's active count. The window is read again so the checks and
  // the layout use what ldorb leaves.
  if (o.LdOrb != 0) {
    const int4 nfc = Mol.NAE - orb(4);
    const int4 nfv = o.LdOrb > 0 ? Mol.NBsUse - o.LdOrb - nfc : Mol.NBsUse - orb(3) - nfc;
    ldorb(iopcl, nfc, nfv, Mol.NAE, Mol.NBE, n, Mol.NBsUse);
    xread(IRwOrb, orb.data(), intowp(28));
  }
  chkorb(orb, iopcl);
  IBFRec ibf{};
  xread(IRwIBF, ibf.data(), intowp(30));
  chkibf(ibf);

  // The working memory: coefficients, the integral buffers, a column, two
  // integer tables, then the main work area.
  const long ntt = long(n) * (n + 1) / 2, nttt = n * ntt;
  // Coefficients come first, then a region large enough for an n by n matrix or two integral
  // buffers. For n = 10, NTT = 55 and NTTT = 550.
  const long i10 = 1, i20 = orb(2) + 1;
  const long i30 = i20 + std::max<long>(long(n) * n, 2 * intowp(ibf(29)));
  const long i40 = i30 + n, i50 = i40 + intowp(n + 1), i60 = i50 + intowp(n + 1);
  if (o.IPrint != 0) {
    std::printf(" TranN3:  I10=%9ld I20=%9ld I30=%9ld I40=%9ld\n", i10, i20, i30, i40);
    std::printf("          I50=%9ld I60=%9ld\n", i50, i60);
  }
  long ngot = 0;
  GetSCM(-1, A, ngot, "TRCL-1", 0);
  // MDV is whatever remains after the fixed areas.
  const long nbasic = i60 - 1, mdv = ngot - nbasic;
  if (mdv < 1) {
    std::printf(" TranN3:  NGot=%10ld NBasic=%10ld NTTT=%10ld MDV=%10ld.\n", ngot, nbasic, nttt, mdv);
    lnk1e();
  }
  // Reads the coefficients into the start of A (I10).
  xread(orb(1), A, orb(2));

  TrnArg t;
  t.ITrLev = o.ITrLev;
  t.IPrint = o.IPrint;
  t.N = n;
  t.NTT = ntt;
  t.NTTT = nttt;
  t.CMO = A;
  t.D.NA = orb(3);
  t.D.NO[0] = orb(4);
  // A closed shell uses the alpha occupied count for both spins.
  t.D.NO[1] = iopcl != 0 ? orb(6) : orb(4);
  t.Open = iopcl != 0;
  t.Ibf = ibf;
  t.Buf = reinterpret_cast<int4*>(A + i20 - 1);
  t.X = A + i60 - 1;
  t.MDV = mdv;
  t.IFHT = ifht;
  t.NProc = std::max(1, jobnproc());
  t.Q2Kern = o.Q2Kern;
  // NMat is how many NTTT-word matrices fit, capped by MaxMat when it is positive.
  long nmat = mdv / nttt;
  if (o.MaxMat > 0) nmat = std::min<long>(nmat, o.MaxMat);
  // The AO integrals in memory in canonical order, when they fit with
  // batches of at least 8 orbitals (or of as many as the file's passes
  // would take): the first quarter then runs as matrix products over them,
  // much faster than each integral's scattered contributions, and the
  // file is read once whatever the number of batches.
  const long ntri = trilen(ntt);
  long nmatt = mdv > ntri ? (mdv - ntri) / nttt : 0;
  if (o.MaxMat > 0) nmatt = std::min<long>(nmatt, o.MaxMat);
  // Memory holds the triangle only when at least min(NMat, 8) matrices still fit beside it. With
  // NMat = 20, 8 remaining matrices qualify and 4 do not; with NMat = 5, 5 qualify.
  if (!o.Force80 && nmatt >= 1 && nmatt >= std::min<long>(nmat, 8)) {
    t.Tri = t.X;
    t.X += ntri;
    t.MDV -= ntri;
    nmat = nmatt;
    std::printf(" TranN3:  AO integrals held in memory, NTri=%12ld.\n", ntri);
  }
  // Capped so the count fits in an int.
  t.NMat = int(std::min<long>(nmat, 1 << 30));
  if (nmat >= 1 && !o.Force80) {
    std::printf(" TranN3:  NGot=%10ld NBasic=%10ld NTTT=%10ld NMat=%10ld.\n", ngot, nbasic, nttt, nmat);
    if (iopcl == 0)
      TrClos(t);
    else
      TrOpen(t);
  } else {
    // Level 6 has no O(N**2) path, since tr80 refuses levels above 5. The reported need is one
    // matrix plus the fixed areas.
    if (o.ITrLev == 6) {
      const long need = nttt + nbasic, shrt = need - ngot;
      std::printf(" (AB/CD) integrals unavailable with O(N**2) memory:\n");
      std::printf(" NGot=%12ld Need=%12ld Short by%12ld words.\n", ngot, need, shrt);
      lnk1e();
    }
    std::printf(" TranN3:  NGot=%10ld NBasic=%10ld NTTT=%10ld MDV=%10ld.\n", ngot, nbasic, nttt, mdv);
    if (iopcl == 0)
      TrCl80(t);
    else
      TrOp80(t);
  }
  // clnint: the integral file stays for the later links; nothing to clean.
  chainx(0);
}

}  // namespace mrv
