// The kernels of link 901: the MP2 pair sums over the exchange-type
// integrals (SSPair, exchn3), the four-index antisymmetrisers (Exchn4,
// Xxchn4, AntIJKA, AntIABC), the energies from the sums, and the MP2
// density (UCMP2D).
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// The four sums the pair kernels add to (set to 0 by the driver).
struct MP2Sum {
  real8 Norm = 0.0;  // sum of squared amplitudes
  real8 E2 = 0.0;    // the second-order energy
  real8 Spin = 0.0;  // first-order correction to <S**2>
  real8 Proj = 0.0;  // numerator of the projection
};

// Same-spin pairs: In holds NO*NO rows (I, J), I outer, of NV*NV values
// x_IJ(A, B) = (IA|JB) (B fastest); for I < J, A < B the double-bar
// integral V = x(A, B) - x(B, A) goes to Out and, with Amp, the amplitude
// t = -V/D, D = e(NO+A) + e(NO+B) - e(I) - e(J), to AmpF (files already
// defined).  Nothing when NO or NV is below 2.  Work: at least 2 NV**2
// words (a smaller area ends the link).  Off is the integer area of row
// offsets (not needed; kept for the calling sequence).  With Mem the rows
// are read from there, not from In.  The values written below the cut-off
// (mdcuto) are set to 0.
void SSPair(bool Amp, int4 NO, int4 NV, int In, int Out, int AmpF, const real8* E, int4* Off, real8* Work, wlen N,
            MP2Sum& S, const real8* Mem = nullptr);

// Mixed-spin pairs: In holds NOVOV values (I, j, A, b), b fastest, v =
// (IA|jb); the amplitudes -v/D in the same order to AmpF with Amp.  E: the
// alpha energies (NOrbAc), then the beta ones.  An unrestricted reference
// (IUnres 1) also adds the spin sums with the alpha-beta overlaps of
// IFSAB (LSAB words, placed at the end of Work) and prints them with
// IPrint above 1.  Work: more than LSAB words.  On NProc processes (a
// pool forked for the call) the alpha occupied orbitals I are split among
// them (ex3split); each orbital's sums are added in the order of I, so the
// sums are the same bits on any number of processes.  With Mem the values
// are read from there (the processes share it), not from In.  The
// amplitudes below the cut-off (mdcuto) are written as 0.
void exchn3(bool Amp, int In, int AmpF, const real8* E, int4 NOrbAc, int4 NOA, int4 NVA, int4 NOB, int4 NVB,
            int4 IUnres, int IFSAB, wlen LSAB, int4 IPrint, real8* Work, wlen N, MP2Sum& S, int NProc = 1,
            const real8* Mem = nullptr);
// The split of exchn3's NOA alpha occupied orbitals among NProc processes:
// the first orbital of each process's contiguous run, then NOA (at most
// one process an orbital, and one process when NOA is 0).
std::vector<int4> ex3split(int4 NOA, int NProc);

// The antisymmetrisers: the packed single-bar bucket In of one spin to its
// double-bar form Out (defined by the caller), through the scratch files
// S1, S2 (and S3), each of N**4 (or the kernel's) words:
//   Exchn4(N, ...): <AB||CD>, A < B, (C, D) >= (A, B) with C < D;
//   Xxchn4 as Exchn4, and F40 the symmetric sum <AB|CD> + <AB|DC> for A <=
//     B, C <= D (all pairs of each);
//   AntIJKA(NO, NV, ...): <IJ||KA>, I < J, all K and A;
//   AntIABC(NO, NV, ...): <IA||BC>, all (I, A), B < C.
// A work area below one slab (N**3) takes the row-by-row algorithm, with
// its line; below one row (N**2, NO*NV, 2 NV**2) the link ends.
void Exchn4(int4 N, int In, int Out, int S1, int S2, real8* Work, wlen LWork);
void Xxchn4(int4 N, int In, int Out, int F40, int S1, int S2, int S3, real8* Work, wlen LWork);
void AntIJKA(int4 NO, int4 NV, int In, int Out, int S1, int S2, real8* Work, wlen LWork);
void AntIABC(int4 NO, int4 NV, int In, int Out, int S1, int S2, real8* Work, wlen LWork);

// The energies of the sums with record 501 (E, 47 words; read and
// changed here): the lines of the norm and E2 (and, unrestricted, of the
// spin projection) in Lines; E is to be written back when Amp.
struct MP2Ene {
  real8 E2 = 0.0, EUMP2 = 0.0, Norm = 0.0;
  real8 S0 = 0.0, S1 = 0.0, DPUHF = 0.0, EPUHF = 0.0, EPMP2 = 0.0;
};
MP2Ene mp2ene(const MP2Sum& S, bool Amp, bool Set43, int4 IUnres, int4 NOA, int4 NOB, real8 Cut, real8* E,
              std::string* Lines);

}  // namespace mrv
