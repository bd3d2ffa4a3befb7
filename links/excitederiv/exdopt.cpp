/*
 * Decodes /IOp/ into ExdOpt, taking the stated default wherever a field is 0, then derives the
 * degree counts and accumulator sizes and settles the frozen-core mode.
 */
#include "exdopt.h"

#include <algorithm>

#include "morvane/iops/l1014.h"

namespace mrv {

ExdOpt exdopt(const IOpRec& IOp) {
  ExdOpt o;
  o.ScfAcc = IOp(7);
  o.RespOpt = IOp(8) == 0 ? 2 : IOp(8);
  o.Method = IOp(l1014::Method) == 0 ? l1014::MethodCIS : IOp(l1014::Method);
  // 0 means 11. For example, 10 gives field derivatives only, and digits above the tens are
  // ignored.
  const int4 i13 = IOp(l1014::Degrees) == 0 ? 11 : IOp(l1014::Degrees);
  o.DoNuc = i13 % 10 >= 1;
  o.DoFld = (i13 % 100) / 10 >= 1;
  o.ZeroThr = IOp(16);
  o.FrozenCore = IOp(17);
  o.ForceDir = IOp(20) % 10 == 2;
  // For example, 1352 gives 352 div 10 = 35.
  o.GxOpt = (IOp(20) % 1000) / 10;
  o.IOrbTp = IOp(23) % 10 == 0 ? 3 : IOp(23) % 10;
  o.IState = IOp(l1014::State) == 0 ? 1 : IOp(l1014::State);
  o.GxCtl = IOp(29);
  o.NoSym = IOp(31) != 0;
  o.IPrint = IOp(lall::Print);
  o.IPrtLv = std::max(o.IPrint - 1, 0);
  o.PxBy703 = IOp(l1014::PxBy703) != 0;
  return o;
}

ExdPlan exdplan(const ExdOpt& O, int4 NAtoms) {
  ExdPlan p;
  p.NAt3 = 3 * NAtoms;
  p.NTT3 = long(p.NAt3) * (p.NAt3 + 1) / 2;
  p.NFld = O.DoFld ? 3 : 0;
  p.NNuc = O.DoNuc ? p.NAt3 : 0;
  p.NDOF = p.NFld + p.NNuc;
  p.Mixed = O.DoFld && O.DoNuc;
  p.LenPol = O.DoFld ? 6 : 0;
  // 9 words per atom, so 27 for 3 atoms.
  p.LenDD = p.Mixed ? 3L * p.NAt3 : 0;
  p.LenFC = O.DoNuc ? p.NTT3 : 0;
  p.Forces = O.DoNuc;
  p.Touch619 = O.DoFld;
  p.Dipole = O.DoFld && !O.DoNuc;
  return p;
}

FCMode fcmode(int4 IOp17, int4 NFC, int4 NFV, int4 IOrbTp) {
  FCMode m;
  m.FrozenCore = IOp17 == 0 && (NFC > 0 || NFV > 0) ? 4 : IOp17;
  // Checked on the mode as taken, so an explicit IOp(17) such as 2 is refused with IOrbTp 4 even
  // when there are no frozen orbitals.
  if (m.FrozenCore != 0 && (IOrbTp == 1 || IOrbTp == 4)) m.Err = " CisSec: bad mix of FC and IOrbTp.";
  return m;
}

}  // namespace mrv
