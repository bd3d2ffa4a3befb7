// Davidson iteration on disk for the lowest roots of one spin block of the
// excitation problem, the Hermitian case: every vector of length N lives on
// scratch files of the read-write file; only the subspace quantities are in
// memory.
#pragma once

#include <functional>

#include "morvane/records.h"

namespace mrv {

// Products of the matrix with NNew basis vectors: the vectors NOld+1 ..
// NOld+NNew of file Basis into the same positions of file Prod.  V/LenV is
// the free work area.
using DavProduct = std::function<void(int4 NOld, int4 NNew, int Basis, int Prod, real8* V, wlen LenV)>;

struct DavArgs {
  real8 EFac = 1.0;       // hartree to eV, for the iteration prints
  int4 MaxMI = 200;       // largest subspace
  real8 ConvIn = 1e-4;    // vector threshold
  real8 PrtThr = 1e-4;    // PrtThr/100 is the orthogonalisation threshold
  int4 Mode = 1;          // 1: products by Product; 0: from the matrix file
  wlen N = 0;             // dimension of the block
  int MatDiag = 0;        // mode 0: the N x N matrix (by columns); mode 1: the diagonal
  DavProduct Product;     // mode 1
  int VecF = 0;           // in: MSek guesses; out: the MSek current vectors
  int ExtraF = 0;         // S further start vectors
  int4 S = 0;
  int PrevF = 0;          // the previous vectors (kept by CISMap)
  int EigF = 0;           // the previous eigenvalues
  int4 MSek = 1;          // roots sought (in/out)
  // With UseDav and NFac > 1, the roots above the NWant lowest are all
  // expanded up to iteration RIter, then only while within their
  // residual of the highest of them (the roots kept until these converge).
  bool UseDav = false;
  int4 RIter = 0, NFac = 1;
  int4 ISpin = 1;         // 0: singlets and triplets of a closed shell together, kept balanced
  bool Closed = false;    // closed shell, mode 1: vectors kept exactly singlet or triplet
  int4 NOcc = 0, NVir = 0;  // closed shell: the vector is 2 NOcc NVir long
  int4* Head = nullptr;   // the 10-integer header of 635 (header index HIdx receives MSek)
  int4 HIdx = 1;
  int HeadRec = 0;        // the record the header is written to each iteration (0 none)
  int Res1 = 0, Res2 = 0, ResE = 0;  // result vectors (twice) and eigenvalues (0 none)
  bool OnePass = false;   // one iteration only
  bool StabStop = false;  // stop below -0.01
  int4 Followed = 0;      // the followed state (in/out)
  int4 MaxDav = 0;        // MaxMI may not exceed it
  bool MapOn = true, EnergyOn = true, Follow = false;
  int4 NWant = 0;
  real8 ConvE = 1e-6;     // energy threshold (eV)
  bool DoScal = false;    // eigenvalues are squared energies
  bool FinalIt = false;   // one more iteration on the collapsed vectors after convergence
  int4 MaxIter = 0;       // iteration cap (0: DavMaxIt)
  // The TDHF/RPA problem: Product gives the products of the first matrix
  // (A+B), ProductAmB those of A-B (product mode 1 only); the results are
  // the right vectors X+Y (Res1) and the left vectors X-Y (Res2), paired so
  // that <L_i|R_j> = delta_ij, and the excitation energies.
  bool NonHer = false;
  DavProduct ProductAmB;
};

// Iterations (restarts included) after which the link ends with the
// unconverged roots named.
constexpr int4 DavMaxIt = 100;

// Iterates to convergence; returns with the results written (Res1, Res2,
// ResE from their starts: MSek vectors each, MSek eigenvalues), VecF
// holding the current vectors, A.MSek and A.Followed possibly changed.
// The eigenvalues are also returned in Eig (MSek of them).
void DiskD(DavArgs& A, real8* Eig, real8* V, wlen MDV);

}  // namespace mrv
