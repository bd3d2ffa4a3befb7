/*
 * Lays out the SCF's work array and chooses how the two-electron integrals are stored. scflay
 * gives the offsets for storage method 1. intsto must then be called with that layout: it asks
 * nreqsq and nreqcn for the words the square and canonical in-memory forms need. For method 3 or 4
 * it moves the later areas past those forms through placer. stothr gives the threshold of a direct
 * SCF's block store, and prlay prints the layout.
 */
#include "intsto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/base/errend.h"
#include "util/base/ipsave.h"
#include "util/base/tstcor.h"
#include "util/rwf/rwfile.h"

namespace mrv {

SCFLay scflay(const SCFOpt& O, const SCFLayIn& In) {
  SCFLay L;
  // NAll is at least Period+1 and at least NB6. A CG run makes every NAll-sized length 0.
  L.NAll = std::max<long>(O.Period + 1, In.NB6);
  if (In.CG) L.NAll = 0;
  L.NAllTT = L.NAll * (L.NAll + 1) / 2;
  L.NAllSq = L.NAll * L.NAll;
  L.NWIIB = O.Direct ? 0 : In.NWIIB;  // the integral file's buffer (none for direct SCF)
  const long npr = std::max(In.NProc + 2, 5);
  // The NEq, Map and Sym areas are empty, so ICoef starts at 1 and IIJ at 1 + MaxCyc (65 for
  // MaxCyc 64).
  L.INEq = 1;
  L.LenNEq = 0;
  L.IMap = L.INEq + L.LenNEq;
  L.LenMap = 0;
  L.ICoef = L.IMap + L.LenMap;
  L.ISym = L.ICoef + O.MaxCyc;
  L.LenSym = 0;
  L.IIJ = L.ISym + L.LenSym;
  // intowp gives the words taken by NAllTT+1 integers.
  L.ID = L.IIJ + intowp(L.NAllTT + 1);
  L.IDA = L.ID;
  // With RComp one density is held, so the alpha and beta starts coincide.
  L.IDB = O.RComp ? L.ID : L.ID + L.NAllTT;
  L.IDD = L.ID + L.NAllSq;
  // With RComp the packed Fock matrix sits right after the density at ID+NAllTT, and FB shares it.
  // Otherwise the density area spans NAll+NAllSq+7 words.
  L.IF = O.RComp ? L.ID : L.ID + L.NAll + L.NAllSq + 7;
  L.IFA = O.RComp ? L.ID + L.NAllTT : L.IF;
  L.IFB = O.RComp ? L.IFA : L.IF + L.NAllTT;
  L.IFF = L.IF + L.NAllSq;
  L.IScr2 = L.IFF + L.NAll;
  // IScr2 takes npr blocks of NAll words plus 7, where npr is NProc+2 but at least 5.
  L.IV = L.IScr2 + npr * L.NAll + 7;
  if (In.Onsager) {
    const long ntt = static_cast<long>(In.N) * (In.N + 1) / 2;
    L.IV = std::max(L.IV, L.IScr2 + 2 * ntt);
  }
  L.IBuf2E = L.IV;
  // IMin1 is the last word of two packed triangles from IV. DIIS adds (MaxCyc+1)^2 words, and
  // DiagCh 2 may raise IMin1 further.
  L.IMin1 = L.IV + 2 * L.NAllTT - 1;
  if (O.DIIS && !In.CG) L.IMin1 += static_cast<long>(O.MaxCyc + 1) * (O.MaxCyc + 1);
  if (O.DiagCh == 2) {
    const long n = In.N, na = In.NAE;
    L.IMin1 = std::max({L.IMin1, n * (na + 8), na * (n + na)});
  }
  // IMin also covers two integral-file buffers from IV. IEndB is where a file of at most two
  // buffers ends when held whole after IMin1, which method 2 relies on.
  L.IMin = std::max(L.IMin1, 2 * intowp(L.NWIIB) + L.IV - 1);
  L.IEndB = (!O.Direct && In.NBufF <= 2) ? intowp(L.NWIIB) * In.NBufF + L.IMin1 : L.IMin;
  L.IEnd = std::max(L.IMin, L.IEndB);
  L.LenSav = O.NSave;
  L.IDIIS = L.IV + L.NAllTT + L.NAllSq;
  L.LDIIS = (O.DIIS && !In.CG) ? std::max<long>(L.NAll, static_cast<long>(O.Period + 1) * (O.Period + 1)) : L.NAll;
  return L;
}

namespace {

// In-memory forms are ruled out when in-memory integrals are turned off, with RComp, or with more
// than 300 Cartesian functions and nothing saved by count.
bool noinmem(const SCFOpt& O, const SCFLayIn& In) { return (In.NB6 > 300 && O.NSave < 1) || O.NoMem != 0 || O.RComp; }

// Why noinmem holds.
const char* noinmem_why(const SCFOpt& O) {
  // The checks run in this order, so the first reason that applies is printed; the size reason
  // covers the remaining case.
  if (O.NoMem != 0) return "integrals in memory are turned off (IOp(502/29))";
  if (O.RComp) return "a single set of density and Fock matrices is held (RComp)";
  return "more than 300 basis functions";
}

}  // namespace

long nreqsq(const SCFOpt& O, const SCFLayIn& In, const SCFLay& L) {
  if (noinmem(O, In)) return -1;
  const long tt = static_cast<long>(In.NB6) * (In.NB6 + 1) / 2;
  // The need is 14 spare words plus tt^2 per form. NB6 = 10 gives tt = 55 and 3025 words, doubled
  // for two forms.
  return L.IMin + 14 + (In.TwoForms ? 2 : 1) * tt * tt;
}

long nreqcn(const SCFOpt& O, const SCFLayIn& In, const SCFLay& L) {
  if (noinmem(O, In)) return -1;
  // A count of integrals to save is returned as the whole need, without IMin.
  if (O.NSave > 0) return O.NSave;
  const long ns = In.NSto > 0 ? In.NSto : In.NB6;
  // A symmetry skeleton's length replaces the full canonical store. For ns = 10, tt = 55 and the
  // full store is 55*56/2 = 1540 words.
  const long tt = ns * (ns + 1) / 2, len = In.NSkel > 0 ? In.NSkel : tt * (tt + 1) / 2;
  return L.IMin + 14 + (In.TwoForms ? 2 : 1) * len;
}

namespace {

// Places the in-memory forms of Len words each (two forms or one) after IV.
void placer(const SCFLayIn& In, SCFLay& L, long Len) {
  L.LenR = Len;
  // Each form area has 7 spare words before and after it, and one form gives IR2 = IR1. With Len
  // 1540 and one form, everything from IV on moves by 7 + 1540 + 7 = 1554.
  L.IR1 = L.IV + 7;
  L.IR2 = In.TwoForms ? L.IR1 + Len : L.IR1;
  const long shift = L.IR2 + Len + 7 - L.IV;
  L.IV += shift;
  L.IBuf2E = L.IV;
  L.IMin1 += shift;
  L.IMin += shift;
  L.IEndB += shift;
  L.IEnd += shift;
  L.IDIIS += shift;
}

}  // namespace

int4 intsto(const SCFOpt& O, const SCFLayIn& In, SCFLay& L, int4 IntTyp, long MDV, long& NInMem) {
  NInMem = 0;
  const long nsq = nreqsq(O, In, L), ncn = nreqcn(O, In, L);
  const long tt = static_cast<long>(In.NB6) * (In.NB6 + 1) / 2;
  // Square form: only from a conventional integral file.
  if (!O.Direct && (IntTyp < 0 || IntTyp == 4) && nsq > 0 && nsq + In.CycWork <= MDV) {
    std::printf(" Keep integrals in memory in square form, NReq=%12ld.\n", nsq);
    placer(In, L, tt * tt);
    NInMem = tt * tt;
    return 4;
  }
  // A negative need means noinmem holds, which makes both in-memory forms impossible.
  if ((IntTyp == 4 || IntTyp == 3) && nsq < 0) {
    // No in-memory form is open to this calculation at all: say why rather
    // than a shortfall of memory.
    std::printf(" Could not store integrals in %s form: %s.\n", IntTyp == 4 ? "square" : "canonical",
                noinmem_why(O));
    lnk1e();
  }
  if (IntTyp == 4) {
    std::printf(" Could not store integrals in square form, short by%12ld words.\n", nsq - MDV);
    lnk1e();
  }
  // The default request of a conventional SCF whose file would be read
  // in every cycle: the integrals computed into memory, the file's two
  // buffers kept beside them.
  const bool conv = IntTyp == 0 && !O.Direct && In.MemConv && In.NBufF > 2 &&
                    ncn > 0 && ncn + In.CycWork + 2 * intowp(In.NWIIB) <= MDV;
  // A direct SCF takes the canonical form on the default request. A conventional SCF takes it only
  // on request 3, the automatic request, or when conv holds.
  if (ncn > 0 && ncn + In.CycWork <= MDV && (IntTyp < 0 || (IntTyp == 0 && O.Direct) || IntTyp == 3 || conv)) {
    const long ns = In.NSto > 0 ? In.NSto : In.NB6, ts = ns * (ns + 1) / 2;
    // NInMem uses the same length as nreqcn: the saved count, else the skeleton, else the full
    // canonical store.
    NInMem = O.NSave > 0 ? O.NSave : In.NSkel > 0 ? In.NSkel : ts * (ts + 1) / 2;
    if (ipsave(0) <= 1) {
      if (O.NSave > 0)
        std::printf(" Save up to%12ld integrals in memory.\n", NInMem);
      else if (In.TwoForms)
        std::printf(" Keep R1 and R2 integrals in memory in canonical form, NReq=%12ld.\n", ncn);
      else
        std::printf(" Keep R1 integrals in memory in canonical form, NReq=%12ld.\n", ncn);
    }
    placer(In, L, NInMem);
    // The check comes after placer so that it sees the moved IEnd.
    tstcor(L.IEnd + In.CycWork, MDV, SCFStep);
    return 3;
  }
  if (IntTyp == 3) {
    std::printf(" Could not store integrals in canonical form, short by%12ld words.\n", ncn + In.CycWork - MDV);
    lnk1e();
  }
  if ((IntTyp == 0 || IntTyp == 2) && !O.Direct && In.NBufF <= 2 && L.IEndB + In.CycWork <= MDV) {
    // The whole file in the buffer area, read in the first cycle.
    L.IBuf2E = L.IMin1 + 1;
    if (ipsave(0) <= 1) std::printf(" Two-electron integrals will be kept in memory, NGetB=%12ld.\n", L.IEndB);
    return 2;
  }
  // The storage asked for could not be had: said in the terms of the
  // option that asks for it, with what to write instead.
  if (IntTyp == 2) {
    std::printf(" The two-electron integrals cannot be kept in memory as a file (IOp(502/19) units digit 2): %s;\n"
                " leave the option out%s.\n",
                O.Direct ? "a direct SCF has no integral file" : "the integral file does not fit in the memory",
                O.Direct ? " or ask for SCF=Conventional" : " or give the job more memory (%Mem)");
    lnk1e();
  }
  // Requests 0 and 1 and negative requests fall through to method 1.
  if (IntTyp != 0 && IntTyp != 1 && IntTyp >= 0) {
    std::printf(" The integral storage %d of IOp(502/19) is none of this build's: its units digit is 0 or 1 the\n"
                " integral file, 2 that file in memory, 3 the canonical forms in memory (SCF=InMemory), 4 the square\n"
                " form in memory.\n",
                IntTyp);
    lnk1e();
  }
  // Method 1 needs the work array only up to IMin.
  tstcor(L.IMin, MDV, SCFStep);
  return 1;
}

double stothr(const SCFOpt& O, int4 IntTyp, int4 ISto, bool Dft) {
  // A store is kept only for a Hartree-Fock direct SCF that landed on method 1 from an automatic
  // or default request, without RComp, saved counts or turned-off memory.
  if (ISto != 1 || !O.Direct || IntTyp > 0 || Dft || O.RComp || O.NSave != 0 || O.NoMem != 0) return 0.0;
  // The Fock builds' accuracy: 1.0D-10 in the default mode, the looser
  // reduced-accuracy one of the first stage or the final one otherwise.
  double c = O.IAcc == 1 ? 1.0e-10 : std::min(O.CrRed / 10.0, 0.01 * O.CrRMS);
  // A zero, negative or NaN criterion falls back to 1.0e-10.
  if (!(c > 0.0)) c = 1.0e-10;
  // The threshold is a thousandth of c, so 1.0e-10 gives 1.0e-13.
  return 0.1 * 0.01 * c;
}

void prlay(const SCFLay& L, int4 N) {
  const long v[22] = {N,     L.NAllTT, L.NAllSq, L.NWIIB, L.INEq, L.LenNEq, L.IIJ, L.ID,
                      L.IDD, L.IDA,    L.IDB,    L.IF,    L.IFF,  L.IFA,    L.IFB, L.IScr2,
                      L.IV,  L.IBuf2E, L.LenSav, L.IMin1, L.IMin, L.IEnd};
  const char* name[22] = {
      " NBasis=", " NAllTT=", " NAllSq=", " NWIIB= ", " INEq=  ", " LenNEq=", " IIJ=   ", " ID=    ",
      " IDD=   ", " IDA=   ", " IDB=   ", " IF=    ", " IFF=   ", " IFA=   ", " IFB=   ", " IScr2= ",
      " IV=    ", " IBuf2E=", " LenSav=", " IMin1= ", " IMin=  ", " IEnd=  "};
  // The 22 values print as four lines of four and then two lines of three, each name followed by a
  // 9-wide value.
  const int per[6] = {4, 4, 4, 4, 3, 3};
  int k = 0;
  for (int line = 0; line < 6; ++line) {
    for (int j = 0; j < per[line]; ++j, ++k) std::printf("%s%9ld", name[k], v[k]);
    std::printf("\n");
  }
}

}  // namespace mrv
