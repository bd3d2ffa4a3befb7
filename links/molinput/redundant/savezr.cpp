// The redundant internal coordinates of link 101's structure: the work set,
// redsts, the record of the list (665) written and read back, and the G
// matrix (671).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "links/molinput/rdgeom.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/molecule/subvar.h"
#include "util/redund/redund.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// Builds, checks, stores and reloads a structure's list of redundant internal coordinates. redsts
// copies the charge, multiplicity, atoms and Cartesians of Mol into a RedSet and, unless GenDrv is
// set, has gencor generate the list through redcor. rdred reads a list back from record F and
// checks it against Mol. SaveZR applies freeze and unfreeze requests and writes the list to
// IRwRed, in the order rdred reads it: counts, FrzAt, IRed, Val, Flg, Stp, two value arrays, then
// any path data. len665 sizes both the read and the write, and wrg671 forms the G matrix of the
// list at Mol's coordinates and writes it to IRwGRd.
RedSet::RedSet(int Max)
    : MaxRed(Max),
      IRed(4 * static_cast<std::size_t>(Max), 0),
      Flg(Max, 0),
      IAnStr(Max, 0),
      FrzAt(MaxZ, 0),
      ITRead(MaxZ, 0),
      Val(Max, 0.0),
      Stp(Max, 0.0),
      Hold(Max, 0.0),
      CStr(Max, 0.0) {}

namespace {

// N integers as intowp(N) words: from word 0 of F when First, else after
// the last transfer.
void putint(int F, bool First, const int4* P, long N) {
  // The buffer is zero-filled and longer than N integers, so the whole words written carry zeros,
  // not bytes from past the end of P.
  std::vector<int4> buf(2 * intowp(N) + 2, 0);
  std::copy(P, P + N, buf.begin());
  fileio(1, First ? -F : F, intowp(N), buf.data(), 0);
}
void getint(int F, bool First, int4* P, long N) {
  std::vector<int4> buf(2 * intowp(N) + 2, 0);
  // Whole words are read into the buffer and only the first N integers are kept, so P needs room
  // for exactly N.
  fileio(2, First ? -F : F, intowp(N), buf.data(), 0);
  std::copy(buf.begin(), buf.begin() + N, P);
}

// Words of 665 for N coordinates and NAtoms atoms, NPath structures of a
// path (0: no path).
wlen len665(long N, long NAtoms, long NPath = 0) {
  // The integer part holds the counts, FrzAt, IRed and Flg. Each coordinate then has Val and Stp
  // plus two value arrays, or NPath of them on a path, and each path structure adds 3*NAtoms
  // reals. For example, N=10, NAtoms=4 and NPath=3 give 10*5 + 36 = 86 words after the integer
  // part.
  return intowp(4) + intowp(5 * N) + intowp(NAtoms) + N * (2 + (NPath > 0 ? NPath : 2)) + 3 * NAtoms * NPath;
}

// Names the file and the fault on standard output, then ends through mrverr; the function does not
// return.
[[noreturn]] void damaged(const std::string& What) {
  std::printf(" Checkpoint file %d (redundant internal coordinates): %s\n", IRwRed, What.c_str());
  mrverr("The redundant internal coordinates on the checkpoint file are damaged.");
}

// Whether the list's entries are coordinates of the NAtoms atoms: atoms in
// range, and of the kind their group holds.  "" when they are, else what
// is wrong.
std::string badent(const RedSet& R, int NAtoms) {
  // Entries are grouped by index. The first Cnt[1] (NBond) need their last two atoms to be 0. The
  // next Cnt[2] need a third atom in range and a fourth of 0 or below, with -a[3]/10 at most
  // NAtoms. The rest need all four atoms in range. For example, a fourth entry of -25 gives 2 and
  // passes for NAtoms >= 2.
  const int nb = R.Cnt[1], na = R.Cnt[2];
  auto in = [&](int4 a) { return a >= 1 && a <= NAtoms; };
  for (int k = 1; k <= R.Cnt[0]; ++k) {
    const int4* a = &R.IRed[4 * (k - 1)];
    bool ok = in(a[0]) && in(a[1]);
    if (k <= nb)
      ok = ok && a[2] == 0 && a[3] == 0;
    else if (k <= nb + na)
      ok = ok && in(a[2]) && a[3] <= 0 && -a[3] / 10 <= NAtoms;
    else
      ok = ok && in(a[2]) && in(a[3]);
    if (!ok)
      return "coordinate " + std::to_string(k) + " has atoms " + std::to_string(a[0]) + " " + std::to_string(a[1]) +
             " " + std::to_string(a[2]) + " " + std::to_string(a[3]) + ", NAtoms=" + std::to_string(NAtoms) + ".";
  }
  return {};
}

void fitchk(int NAtoms, int MaxRed) {
  // The list must be able to hold every Cartesian coordinate, so 40 atoms need MaxRed of at least
  // 120; long arithmetic keeps 3*NAtoms from overflowing.
  if (3L * NAtoms > MaxRed) {
    std::printf(" The structure has %d atoms: its %d Cartesian coordinates do not fit MaxRed=%d.\n", NAtoms, 3 * NAtoms,
                MaxRed);
    mrverr("Too many atoms for the redundant internal coordinates.");
  }
}

}  // namespace

void redsts(int4 IPrint, RedSet& R) {
  // With no Cartesian atoms yet, the Z-matrix variables are substituted into a copy, so ZMat
  // itself is left unchanged, and zmtoc converts that copy; Mol.NAtoms is then checked again
  // below.
  if (Mol.NAtoms <= 0 && ZMat.NZ > 0) {
    auto z = std::make_unique<ZMatRec>(ZMat);
    subvar(z->NZ, z->LBl, z->LAlpha, z->LBeta, z->NVar, ZSubst.ZVals, z->BL, z->Alpha, z->Beta);
    zmtoc(*z);
  }
  const int n = Mol.NAtoms;
  if (n <= 0) mrverr("There are no atoms!");
  fitchk(n, R.MaxRed);
  R.NAt = n;
  R.Chg = Mol.ICharg;
  R.Mul = Mol.Multip;
  std::copy(Mol.IAn, Mol.IAn + n, R.IAnStr.begin());
  std::copy(&Mol.C[0][0], &Mol.C[0][0] + 3 * n, R.CStr.begin());
  // R is filled before gencor, which reads NAt, IAnStr and CStr from it.
  if (!R.GenDrv) gencor(IPrint, R, nullptr);
}

void gencor(int4 IPrint, RedSet& R, const int4* ITRead) {
  // Flags, steps and held values are cleared so that redcor starts with nothing frozen or held;
  // redsts passes a null ITRead.
  std::fill(R.Flg.begin(), R.Flg.end(), 0);
  std::fill(R.Stp.begin(), R.Stp.end(), 0.0);
  std::fill(R.Hold.begin(), R.Hold.end(), 0.0);
  if (redcor(6, IPrint, PhyCon(1), R.NAt, R.IAnStr.data(), R.CStr.data(), R.MaxRed, R.Cnt[0], R.Cnt[1], R.Cnt[2],
             R.Cnt[3], R.IRed.data(), R.Val.data(), ITRead, R.Flg.data(), R.Hold.data()) != 0) {
    // A nonzero return from redcor is taken as the list outgrowing MaxRed.
    std::printf(" The structure needs more redundant internal coordinates than MaxRed=%d.\n", R.MaxRed);
    mrverr("Too many redundant internal coordinates.");
  }
}

void rdred(int F, RedSet& R) {
  const int n = Mol.NAtoms;
  const wlen len = itqry(F);
  // Each check runs before the data it guards is read: the counts first, then that NRed and
  // 3*NAtoms fit the arrays sized by MaxRed, then that the record is long enough for the layout
  // without a path.
  if (len < intowp(4)) damaged("the record is too short.");
  int4 c[4];
  getint(F, true, c, 4);
  if (c[0] < 0 || c[1] < 0 || c[2] < 0 || c[3] < 0 || c[1] + c[2] + c[3] != c[0])
    damaged("the counts NRed=" + std::to_string(c[0]) + ", NBond=" + std::to_string(c[1]) +
            ", NAng=" + std::to_string(c[2]) + ", NDih=" + std::to_string(c[3]) + " do not add up.");
  if (c[0] > R.MaxRed)
    damaged("NRed=" + std::to_string(c[0]) + " is more than MaxRed=" + std::to_string(R.MaxRed) + ".");
  if (3L * n > R.MaxRed)
    damaged("NAtoms=" + std::to_string(n) + ": 3*NAtoms is more than MaxRed=" + std::to_string(R.MaxRed) + ".");
  const long N = c[0];
  if (len < len665(N, n))
    damaged("the record holds " + std::to_string(len) + " words, " + std::to_string(len665(N, n)) + " expected.");
  // Counts reach R only after they pass, and they are cleared again if an entry is refused, so R
  // does not keep counts for a rejected list.
  std::copy(c, c + 4, R.Cnt);
  getint(F, false, R.FrzAt.data(), n);
  getint(F, false, R.IRed.data(), 4 * N);
  const std::string bad = badent(R, n);
  if (!bad.empty()) {
    std::fill(R.Cnt, R.Cnt + 4, 0);
    damaged(bad);
  }
  fileio(2, F, N, R.Val.data(), 0);
  getint(F, false, R.Flg.data(), N);
  fileio(2, F, N, R.Stp.data(), 0);
  std::vector<real8> first(N + 1);
  fileio(2, F, N, first.data(), 0);  // the values of the first structure, the same list
  fileio(2, F, N, R.Hold.data(), 0);
  redval(-1, &Mol.C[0][0], R.IRed.data(), R.Val.data(), c[0], c[1], c[2], c[3]);
  // As in redsts, the atoms, charge, multiplicity and Cartesians come from Mol.
  R.NAt = n;
  R.Chg = Mol.ICharg;
  R.Mul = Mol.Multip;
  std::copy(Mol.IAn, Mol.IAn + n, R.IAnStr.begin());
  std::copy(&Mol.C[0][0], &Mol.C[0][0] + 3 * n, R.CStr.begin());
  // NoFrz is true only when none of the n atoms has a nonzero FrzAt entry.
  R.NoFrz = std::none_of(R.FrzAt.begin(), R.FrzAt.begin() + n, [](int4 f) { return f != 0; });
}

void SaveZR(bool ReadFrz, bool Unfrz, RedSet& R, int4* Keep) {
  const int N = R.Cnt[0], n = Mol.NAtoms;
  // Path holds 3*n reals per structure, so 36 values for 4 atoms give npath = 3.
  const long npath = R.Path.empty() ? 0 : static_cast<long>(R.Path.size()) / (3L * n);
  if (ReadFrz && N > 0) {
    // rdflag gives one Keep entry per coordinate; a 0 freezes that coordinate at its current
    // value.
    rdflag(N, Keep);
    // A path's coordinates are all free: its structures keep their values.
    if (npath > 0) std::printf(" Any frozen variables have been unfrozen.\n");
    for (int k = 0; k < N && npath == 0; ++k)
      if (Keep[k] == 0) {
        R.Flg[k] = -1;
        R.Hold[k] = R.Val[k];
      }
  }
  // This runs after the freeze requests, so Unfrz also releases coordinates frozen just above.
  if (Unfrz && N > 0) {
    std::printf(" Any frozen variables have been unfrozen.\n");
    for (int k = 0; k < N; ++k)
      if (R.Flg[k] == -1) R.Flg[k] = 0;
  }
  // The record is sized with the same npath as the writes below, so its length covers the path
  // branch.
  conddf(IRwRed, len665(N, n, npath));
  putint(IRwRed, true, R.Cnt, 4);
  putint(IRwRed, false, R.FrzAt.data(), n);
  putint(IRwRed, false, R.IRed.data(), 4L * N);
  fileio(1, IRwRed, N, R.Val.data(), 0);
  putint(IRwRed, false, R.Flg.data(), N);
  fileio(1, IRwRed, N, R.Stp.data(), 0);
  // The values of the first structure and those to hold; for a list
  // common to several input structures the values of the first two.
  const bool ends = R.Ends.size() >= 2;
  fileio(1, IRwRed, N, ends ? R.Ends[0].data() : R.Val.data(), 0);
  fileio(1, IRwRed, N, ends ? R.Ends[1].data() : R.Hold.data(), 0);
  // A path of three structures: the third's values; then the path's
  // structures.
  if (npath == 3) fileio(1, IRwRed, N, R.Ends[2].data(), 0);
  if (npath > 0) fileio(1, IRwRed, 3L * n * npath, R.Path.data(), 0);
}

void wrg671(int4 IPrint, const RedSet& R) {
  const int4 nred = R.Cnt[0], nb = R.Cnt[1], na = R.Cnt[2];
  const int n = Mol.NAtoms;
  const long nfrz = std::count_if(R.FrzAt.begin(), R.FrzAt.begin() + n, [](int4 f) { return f != 0; });
  // nt is the packed triangle of an NRed by NRed matrix, nx counts the Cartesians of atoms not
  // frozen, and nxt is their packed triangle. For example, 3 free atoms and NRed=3 give nx=9,
  // nxt=45, nt=6 and l=180+90+6+2=278.
  const long nt = static_cast<long>(nred) * (nred + 1) / 2, nx = 3L * (n - nfrz), nxt = nx * (nx + 1) / 2;
  const wlen l = 20 * nx + 2 * nxt + nt + 2;
  // l is rounded up to whole units of 1048576 words for the message, so 278 words show as 1 MWord.
  const long mw = (l + 1048575) / 1048576;
  std::printf(" Fast transformation storage of%4ld MWords has been initialized.\n", mw);
  conddf(IRwGRd, l);
  // g is sized for the larger of the two triangles, so it serves both the G write and the zeroed
  // block after it.
  std::vector<real8> val(nred + 1), b(12L * nred + 1), g(std::max(nt, nxt) + 1, 0.0);
  std::vector<int4> ib(4L * nred + 2);
  formb(6, IPrint, nb, na, nred, R.IRed.data(), &Mol.C[0][0], val.data(), ib.data(), b.data());
  formg2(6, IPrint, nred, ib.data(), b.data(), g.data());
  // Writing starts from word 0 of IRwGRd, through the negative unit; the zero block and then the
  // -1, 0 pair, written as one word, follow in order.
  fileio(1, -IRwGRd, nt, g.data(), 0);
  std::fill(g.begin(), g.end(), 0.0);
  fileio(1, IRwGRd, nxt, g.data(), 0);
  int4 flag[2] = {-1, 0};
  fileio(1, IRwGRd, 1, flag, 0);
}

}  // namespace mrv
