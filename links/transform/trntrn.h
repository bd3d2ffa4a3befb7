// The four transformation routines of link 802 and what they share: the
// pass over the AO integral file that replaces the first AO index by an
// orbital (the first quarter), and the third and fourth quarters of one
// record (ij|lambda sigma).
#pragma once

#include <vector>

#include "morvane/records.h"
#include "trnbuc.h"
#include "util/intfile/i2pass.h"

namespace mrv {

// What the driver hands the routines.
struct TrnArg {
  int ITrLev = 1;
  int IPrint = 0;
  int N = 0;                   // NBasis
  long NTT = 0;                // N(N+1)/2, the AO pairs
  long NTTT = 0;               // N * NTT, the half-transformed integrals of one orbital
  const real8* CMO = nullptr;  // N x NA alpha columns, then (open shell) N x NA beta
  TrDims D;
  bool Open = false;
  IBFRec Ibf{};         // the reader's copy of /IBF/
  int4* Buf = nullptr;  // the two integral buffers (area I20, also real scratch)
  real8* X = nullptr;   // the main work area
  long MDV = 0;         // its length
  int NMat = 0;         // orbitals per batch (batch routines)
  int IFHT = 0;         // the scratch file of half-transformed integrals
  // The AO integrals in memory for the batch routines (trilen(NTT) words),
  // or none: they fill it from the file once and take every batch's first
  // quarter from it (q1tri) instead of a pass over the file.
  real8* Tri = nullptr;
  // Processes of the batch routines: each batch's orbitals are split
  // among them, each process forming its orbitals' integrals in memory of
  // its own and writing their stretches of the buckets (trbat.cpp).
  int NProc = 1;
  // AO pairs a piece of the split by pairs from the integrals in memory on
  // several processes (trbat.cpp; the tests take fewer, for several pieces
  // of a small basis).  The pieces, and so the sums, are the same on any
  // number of processes.
  long PairPiece = 256;
  // The second quarter from the integrals in memory by the register-tiled
  // kernel (q2blk, each sum in the order of the AO index as the other
  // routines form it) instead of one BLAS product (IOp(802/10) = 1).
  bool Q2Kern = false;

  // Column p (1-based) of spin Spin.
  const real8* col(int Spin, int P) const { return CMO + (long(Spin) * D.NA + P - 1) * N; }
};

// AO pair index of p >= q (1-based).
inline long aopair(long P, long Q) { return P * (P - 1) / 2 + Q; }

// The contributions (nu, P, mu) of a coincidence entry (I, J, K, code) of
// the integral file, each to Add(nu, P, mu): the integral's value times
// CMO(mu, m) belongs to the half-transformed element (P, nu) of orbital m.
// For code 6, and a code outside 0..7, K chooses the pattern.
template <class F>
inline void coipat(long I, long J, long K, int4 Code, F&& Add) {
  const long II = aopair(I, I), JJ = aopair(J, J), KK = aopair(K, K), IJ = aopair(I, J);
  auto code0 = [&] {
    const long IK = aopair(I, K);
    Add(J, IK, I), Add(I, IK, J), Add(I, IJ, K), Add(K, IJ, I);
  };
  if (Code == 6 || Code < 0 || Code > 7) {
    if (K == 1)
      Add(J, JJ, I), Add(J, IJ, J), Add(I, JJ, J);
    else if (K == 2)
      Add(I, JJ, I), Add(J, II, J);
    else if (K == 3)
      Add(I, II, J), Add(I, IJ, I), Add(J, II, I);
    else
      code0();
    return;
  }
  switch (Code) {
    case 0:
      code0();
      break;
    case 1: {
      const long JK = aopair(J, K);
      Add(J, JK, I), Add(J, IJ, K), Add(I, JK, J), Add(K, IJ, J);
      break;
    }
    case 2: {
      const long KJ = aopair(K, J);
      Add(J, KJ, I), Add(J, IJ, K), Add(I, KJ, J), Add(K, IJ, J);
      break;
    }
    case 3:
      Add(J, IJ, I), Add(I, IJ, J);
      break;
    case 4: {
      const long JK = aopair(J, K);
      Add(I, JK, I), Add(K, II, J), Add(J, II, K);
      break;
    }
    case 5:
      Add(J, KK, I), Add(I, KK, J), Add(K, IJ, K);
      break;
    default:  // 7
      Add(I, II, I);
      break;
  }
}

// One pass over the AO integral file of A.Ibf: every contribution (nu, P,
// mu) of every integral V to Add(nu, P, mu, V) (1-based indices).  The
// storage mode must be 1 (the caller checks it); the count check ends the
// link when the file is short.
template <class F>
void aopass(TrnArg& A, F&& Add) {
  int4 mode = 0;
  i2pass(
      A.Ibf, A.Buf, mode, A.N,
      [&](long I, long J, long K, long L, real8 V) {
        const long IJ = aopair(I, J), KL = aopair(K, L);
        Add(J, KL, I, V), Add(I, KL, J, V), Add(L, IJ, K, V), Add(K, IJ, L, V);
      },
      [&](long I, long J, long K, int4 Code, real8 V) {
        coipat(I, J, K, Code, [&](long Nu, long P, long Mu) { Add(Nu, P, Mu, V); });
      },
      [](long, long, real8, real8) {});
}

// The contributions k = 0..NC-1 of a run of integrals to the batch of NB
// orbitals: X[Off[k] + m] += V[k] * Ct[Mu[k]*NB + m], m = 0..NB-1, in order
// (Ct the batch's coefficients, its orbitals fastest).
void q1acc(long NC, const long* Off, const int4* Mu, const real8* V, long NB, const real8* Ct, real8* X);
// The words of the unique AO integrals of NTT pairs in canonical order,
// (PQ) for P >= Q at P(P-1)/2 + Q (1-based pair numbers).
long trilen(long NTT);
// Fills A.Tri from the integral file of A.Ibf (storage mode 1), the same
// bits on any number of processes: on A.NProc processes when the file's
// buffers hold stretches of the triangle one after the other (a file in
// canonical order), else in one pass.  Returns the processes that filled
// it (1 for the pass).
int aotri(TrnArg& A);
// The first quarter of a batch of NB orbitals from A.Tri: X(P, nu, m) =
// sum over mu of (mu nu|P) Ct[mu*NB + m], every element written, in the
// batch layout of the routines (trbat.cpp), for the pairs P0 to P1 - 1
// (P1 < 0: to the last), as if they were all the pairs.  W, when given,
// is its work area of q1work(A, NB) words (else it takes its own from the
// heap).
void q1tri(const TrnArg& A, long NB, const real8* Ct, real8* X, long P0 = 0, long P1 = -1, real8* W = nullptr);
long q1work(const TrnArg& A, long NB);

// The second quarter of NP consecutive AO pairs of a batch from their rows
// packed at Xp (pair p, index nu: Xp[(p*N + nu)*MP + m], m = 0..MP-1, zero
// beyond NB): Out[j*LD + p*NB + m] = sum over nu of X(nu, m) Cp[nu*NJP + j],
// j = 0..NJ-1, each sum formed as multmm forms it (the same bits).  MP and
// NJP are multiples of 8, Cp zero beyond NJ.
void q2blk(long NP, long N, long NB, long MP, const real8* Xp, long NJ, long NJP, const real8* Cp, long LD, real8* Out);

// The " A.O.-INTEGRALS PROCESSED." line of a pass.
void aoline(const TrnArg& A);

// The third and fourth quarters of first index i (spin S.ij) and second
// index j in case S: from the record (ij|P), P = 1..NTT at Rec[(P-1)*St],
// the values (ij|kl) of every k of krange and the runs of each, sent to
// their buckets.  W holds the kernel's scratch between calls.
struct Q34Work {
  std::vector<real8> Sq, T, R;
  std::vector<Run> Runs;
  std::vector<int> NRun;
};
void q34(const TrnArg& A, SpCase S, int I, int J, const real8* Rec, long St, Q34Work& W, BkSink& Out);

// The routines (chosen by TranN3): O(N**2) memory, one occupied orbital at
// a time through the scratch file (closed and open shell); batches of NMat
// orbitals in memory (closed and open shell).  Each ends the link on a
// level it cannot make.
void TrCl80(TrnArg& A);
void TrOp80(TrnArg& A);
void TrClos(TrnArg& A);
void TrOpen(TrnArg& A);

// The split of the batch B0..B1 of spin Spin among NProc processes (at
// most one a orbital): the first orbital of each process's contiguous part
// and B1 + 1 after them, the parts of about equal cost (the multiplications
// of their four quarters).
// Third and fourth quarters alone (Whole false): the orbitals' records made
// by others.
std::vector<int> trsplit(const TrnArg& A, int Spin, int B0, int B1, int NProc, bool Whole = true);
// The values the first-index orbitals Lo..Hi of spin Spin send to each
// bucket (the counts of the runs q34 writes).
BkSink::Lens trcount(const TrnArg& A, int Spin, int Lo, int Hi);

// The storage-mode check of a routine (IBF word 2 must be 1): TrCl80 ends
// with its own message, the others print " Mode value" and the mode.
void chkmod(const TrnArg& A, bool Is80Closed);

}  // namespace mrv
