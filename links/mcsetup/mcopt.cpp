#include "mcopt.h"

#include "morvane/iops/l405.h"
#include "util/base/digit.h"
#include "util/print/fmtnum.h"

namespace mrv {

namespace {

void fault(McOpt& O, McOpt::End E, std::string Msg) {
  if (O.Fault != McOpt::End::None) return;
  O.Fault = E;
  O.Msg = std::move(Msg);
}

}  // namespace

McOpt mcopt(const IOpRec& IOp, int4 Multip, int4 NAE, int4 NBasis, int4 NBsUse) {
  McOpt O;
  const int4 N = IOp(l405::NElec), n = IOp(l405::NOrb), M = Multip;
  O.N = N, O.n = n, O.M = M;
  // The active space: a doubly occupied rows, b open shells, c empty orbitals.
  O.IPalA = (N - M + 1) / 2;
  O.IPalB = M - 1;
  O.IPalC = n - O.IPalA - O.IPalB;
  // Each count in its two columns, or whole where it does not fit them.
  const auto cnt = [](int4 V) {
    const std::string s = fmtI(V, 2);
    return s.find('*') == std::string::npos ? s : std::to_string(V);
  };
  if (N <= 0 || n <= 0 || N % 2 == M % 2 || O.IPalC < 0)
    fault(O, McOpt::End::Lnk1e, " Illegal values: Multiplicity=" + cnt(M) + " CAS(" + cnt(N) + "," + cnt(n) + ")");

  MCOptRec& C = O.MCOpt;
  const int4 i21 = IOp(21);
  O.IWrLst = IOp(44);
  C.IDetBs = digit(i21, 1);
  if (C.IDetBs == 0 && O.IWrLst == 1) C.IDetBs = 1;
  C.IGenOn = digit(i21, 2);
  C.IDetB2 = digit(i21, 3);
  C.IWrNDa = digit(i21, 4);
  C.IWrMC0 = digit(i21, 5);
  C.IHolDl = digit(IOp(22), 0);
  C.IRdRes = IOp(19);
  C.NDiagW = IOp(23);
  C.NRowW = IOp(24);
  C.NCorW = IOp(29);
  O.IPrtL = IOp(lall::Print);
  O.NGVBAd = IOp(45);
  O.IKeep = IOp(72);
  O.SetUpOnly = IOp(l405::SetUpOnly) == McSetUpOnly;

  // Direct matrix elements and the default CSF basis: without IOp(43) and
  // IOp(46), more than 8 active orbitals take the strings route.
  int4 csf = IOp(46);
  C.IDirCI = IOp(43) > 0 ? IOp(43) - 1 : 0;
  if (IOp(43) == 0 && IOp(46) == 0 && n > 8) csf = C.IDetBs == 1 ? 3 : M == 1 ? 1 : M == 3 ? 2 : 3;

  // The flags: bit k-1 of IOp(25); flags 1 and 5 take digit defaults.
  const int4 i25 = IOp(25);
  for (int k = 1; k <= 10; ++k) C.IFlag[k - 1] = (i25 >> (k - 1)) & 1;
  if (C.IFlag[0] == 0) C.IFlag[0] = C.IGenOn;
  if (C.IFlag[4] == 0) C.IFlag[4] = C.IDetB2 != 0 ? C.IDetB2 : C.IDetBs;

  if (C.IDirCI != 0 && C.IRdRes != 0)
    fault(O, McOpt::End::Lnk1e, " ERROR: You can only use direct CI matels in a CAS computation.");
  if (C.IDirCI != 0 && C.IWrNDa != 0)
    fault(O, McOpt::End::Mrverr, "ERROR: Write to Ndata (21=10000) and direct matel options both set.");

  const int4 tape[8] = {4, 2, 3, 11, 13, 1, 4, 2};
  for (int k = 0; k < 8; ++k) C.ITapCd[k] = tape[k];

  SetParRec& S = O.SetPar;
  const int4 gvb = O.NGVBAd > 0 ? O.NGVBAd : 0;
  S.NBas = NBasis;
  S.NCore = NAE - O.IPalA - O.IPalB - gvb;
  S.NActO = n + 2 * gvb;
  S.NActTT = S.NActO * (S.NActO + 1) / 2;
  S.NActInt = S.NActTT * (S.NActTT + 1) / 2;
  S.IDirCI = C.IDirCI;
  S.NGVBAd = gvb;
  S.ICSFTy = csf;

  // The active space within the molecule: the inactive core cannot be
  // negative, and the active orbitals must lie within the basis.
  if (O.Fault == McOpt::End::None) {
    if (S.NCore < 0)
      fault(O, McOpt::End::Mrverr,
            "The active space needs " + std::to_string(O.IPalA + O.IPalB + gvb) +
                " alpha electrons, more than the molecule's " + std::to_string(NAE) + ".");
    else if (S.NCore + S.NActO > NBsUse)
      fault(O, McOpt::End::Mrverr,
            "The active orbitals reach orbital " + std::to_string(S.NCore + S.NActO) + ", beyond the " +
                std::to_string(NBsUse) + " orbitals of the basis.");
  }
  return O;
}

}  // namespace mrv
