#include "cisrst.h"

#include "morvane/recnums.h"
#include "util/rwf/rwfile.h"

namespace mrv {

wlen CISLen(const CISHead& H) {
  CISHead h = H;
  return intowp(10) + (2 * wlen(h(2)) + 1) * h(7) + (wlen(h(4)) + 1) * h(8) + (wlen(h(6)) + 1) * h(9);
}

void CISHdW(const CISHead& H) { fileio(1, -IRwCIS, intowp(10), const_cast<int4*>(H.w), 0); }

void CISSub(const CISFiles& F, const CISHead& H) {
  CISHead h = H;
  bool first = true;
  auto sub = [&](int f, wlen len) {
    if (first)
      defsf(-IRwCIS, -f, intowp(10), len);
    else
      defsf(IRwCIS, -f, 0, len);
    first = false;
  };
  if (h(7) > 0) {
    sub(F.Vec1, wlen(h(7)) * h(2));
    sub(F.Vec2, wlen(h(7)) * h(2));
    sub(F.Eig, h(7));
  }
  if (h(8) > 0) {
    sub(F.VecAB, wlen(h(8)) * h(4));
    sub(F.EigAB, h(8));
  }
  if (h(9) > 0) {
    sub(F.VecBA, wlen(h(9)) * h(6));
    sub(F.EigBA, h(9));
  }
}

void CISRst(const CISFiles& F, int4 NAABB, int4 NAB, int4 NBA, wlen NOVTot, int4 NOccA, int4 NOccB, int4 NVirA,
            int4 NVirB, int4 NRoots, CISHead& H) {
  H = CISHead{};
  H(2) = static_cast<int4>(NOVTot);
  H(4) = NOccA * NVirB;
  H(6) = NOccB * NVirA;
  if (NAABB != 0) H(1) = H(7) = NRoots;
  if (NAB != 0) H(3) = H(8) = NRoots;
  if (NBA != 0) H(5) = H(9) = NRoots;
  // A fresh record: whatever an earlier run left in it goes.
  if (itqry(IRwCIS) > 0) fileio(5, IRwCIS, wlen(0), nullptr, 0);
  conddf(IRwCIS, CISLen(H));
  fileio(1, -IRwCIS, intowp(10), H.w, 0);
  CISSub(F, H);
  if (NAABB != 0) conddf(F.PrevAABB, wlen(H(7)) * H(2));
  if (NAB != 0) conddf(F.PrevAB, wlen(H(8)) * H(4));
  if (NBA != 0) conddf(F.PrevBA, wlen(H(9)) * H(6));
}

}  // namespace mrv
