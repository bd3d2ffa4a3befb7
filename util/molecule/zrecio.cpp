#include "util/molecule/zrecio.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "morvane/recnums.h"
#include "util/print/text.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

constexpr wlen W = 8;  // bytes of a word

// N words at word Pos of internal file F into A (IOper 2) or from A (1).
void part(int IOper, int F, wlen Pos, wlen N, const void* A) {
  if (N > 0) fileio(IOper, -F, N, const_cast<void*>(A), Pos);
}

// Word of the record at which member M of a record starts.
constexpr wlen at(std::size_t Off) { return static_cast<wlen>(Off) / W; }

// Words of an int4 column of N entries: an odd N takes the next entry too.
wlen icol(long N) { return intowp(N); }

// Entries of an int4 column a read of N entries filled.
long ient(long N) { return 2 * icol(N); }

}  // namespace

ZUsed rdzrec(ZMatRec& Z, ZSubstRec& S) {
  int4 cnt[4] = {};
  const bool sized = itqry(IRwZ) == LenZ && itqry(IRwZS) == LenS;
  if (sized) part(2, IRwZ, at(offsetof(ZMatRec, NZ)), 2, cnt);
  const int nz = cnt[0], nv = cnt[1];
  if (!sized || nz < 0 || nz > MaxZ || nv < 0 || nv > MaxVar) {
    xread(IRwZ, &Z, LenZ);
    xread(IRwZS, &S, LenS);
    return {MaxZ, MaxVar, LenNam, true};
  }
  std::memcpy(&Z.NZ, cnt, sizeof cnt);
  part(2, IRwZ, at(offsetof(ZMatRec, IAnZ)), icol(nz), Z.IAnZ);
  for (int k = 0; k < 4; ++k) part(2, IRwZ, at(offsetof(ZMatRec, IZv)) + k * icol(MaxZ), icol(nz), Z.IZv[k]);
  part(2, IRwZ, at(offsetof(ZMatRec, BL)), nz, Z.BL);
  part(2, IRwZ, at(offsetof(ZMatRec, Alpha)), nz, Z.Alpha);
  part(2, IRwZ, at(offsetof(ZMatRec, Beta)), nz, Z.Beta);
  part(2, IRwZ, at(offsetof(ZMatRec, LBl)), icol(nz), Z.LBl);
  part(2, IRwZ, at(offsetof(ZMatRec, LAlpha)), icol(nz), Z.LAlpha);
  part(2, IRwZ, at(offsetof(ZMatRec, LBeta)), icol(nz), Z.LBeta);
  part(2, IRwZ, at(offsetof(ZMatRec, IAtTyZ)), icol(nz), Z.IAtTyZ);
  part(2, IRwZ, at(offsetof(ZMatRec, ZChg)), nz, Z.ZChg);
  part(2, IRwZS, at(offsetof(ZSubstRec, ZVals)), nv, S.ZVals);
  part(2, IRwZS, at(offsetof(ZSubstRec, ZFlags)), icol(nv), S.ZFlags);
  part(2, IRwZS, at(offsetof(ZSubstRec, ZSteps)), nv, S.ZSteps);
  // The names: first as much as NVar names of full length take, then, when
  // the text's end is not in it, the rest of the area.
  const long guess = std::min<long>(LenNam, 2L + static_cast<long>(nv) * (MaxNam + 1) + W);
  wlen got = (guess + W - 1) / W;
  part(2, IRwZS, 0, got, S.ZNames);
  auto ends = [&](long n) { return std::find(S.ZNames + 1, S.ZNames + n, static_cast<char>(DelEnd)) != S.ZNames + n; };
  if (!ends(std::min<long>(LenNam, got * W))) {
    part(2, IRwZS, got, LenNam / W - got, S.ZNames + got * W);
    got = LenNam / W;
  }
  return {nz, nv, std::min<long>(LenNam, got * W), false};
}

void clzrec(ZMatRec& Z, ZSubstRec& S, const ZUsed& U) {
  const long nz = std::min<long>(MaxZ, ient(U.NZ)), nv = std::min<long>(MaxVar, ient(U.NVar));
  std::fill(Z.IAnZ, Z.IAnZ + nz, 0);
  for (auto& c : Z.IZv) std::fill(c, c + nz, 0);
  for (real8* c : {Z.BL, Z.Alpha, Z.Beta, Z.ZChg}) std::fill(c, c + U.NZ, 0.0);
  for (int4* c : {Z.LBl, Z.LAlpha, Z.LBeta, Z.IAtTyZ}) std::fill(c, c + nz, 0);
  std::fill(S.ZNames, S.ZNames + U.Names, '\0');
  std::fill(S.ZVals, S.ZVals + U.NVar, 0.0);
  std::fill(S.ZFlags, S.ZFlags + nv, 0);
  std::fill(S.ZSteps, S.ZSteps + U.NVar, 0.0);
}

void wrzval(const ZMatRec& Z, const ZSubstRec& S, const ZUsed& U) {
  if (U.Whole) {
    xwrite(IRwZS, &S, LenS);
    xwrite(IRwZ, &Z, LenZ);
    return;
  }
  part(1, IRwZS, at(offsetof(ZSubstRec, ZVals)), U.NVar, S.ZVals);
  part(1, IRwZ, at(offsetof(ZMatRec, BL)), U.NZ, Z.BL);
  part(1, IRwZ, at(offsetof(ZMatRec, Alpha)), U.NZ, Z.Alpha);
  part(1, IRwZ, at(offsetof(ZMatRec, Beta)), U.NZ, Z.Beta);
}

}  // namespace mrv
