// Numbers of the internal files of the read-write file (and of the checkpoint
// file, whose records carry the same numbers and layouts).
//
// One name per record of the registry in docs/records.md, which holds the
// writer, the layout and the readers of each.  Code names a record only
// through these constants; a new record gets its row in docs/records.md and
// its name here.  A record of another job file is addressed as
// filnum(IRwX, Unit) (util/rwf/rwfile.h).
#pragma once

#include "morvane/types.h"

namespace mrv {

// Shared records of the link runtime.
constexpr int4 IRwXFl = 989;  // files the links made beside the job files
constexpr int4 IRwRte = 990;  // the route of the job step
constexpr int4 IRwSub = 991;  // /Substn/, per-link executable directories
constexpr int4 IRwKjb = 992;  // /Kjob/, job control
constexpr int4 IRwInf = 993;  // /Info/, job-step information
constexpr int4 IRwPhy = 994;  // /PhyCon/, physical constants
constexpr int4 IRwMun = 995;  // /Munit/, unit numbers of the job files
constexpr int4 IRwIOp = 996;  // /IOp/ of the next link
constexpr int4 IRwMol = 997;  // /Mol/, the molecule
constexpr int4 IRwSw = 998;   // the job switches
constexpr int4 IRwNxt = 999;  // /TmpRte/: the next link

// Molecule input (link 101) and the geometry links.
constexpr int4 IRwLbl = 502;  // /Label/ image, the title
constexpr int4 IRwCon = 503;  // connectivity
constexpr int4 IRwZ = 507;    // /ZMat/, the Z-matrix
constexpr int4 IRwGrd = 511;  // /Grdnt/, forces on the Z-matrix variables
constexpr int4 IRwZS = 570;   // /ZSubst/, the Z-matrix variables
constexpr int4 IRwOpt = 575;  // saved optimisation or path step
constexpr int4 IRwLST = 587;  // structure interpolation (link 107)
constexpr int4 IRwLSP = 588;  // the product structure of an interpolation, a /Mol/ image (link 101)
constexpr int4 IRwLSS = 599;  // the points of an interpolation's scan: path parameter and energy (link 107)
// The derivative matrices of the SCF wavefunction per nuclear coordinate
// (link 703 with IOp(20) = 1, for link 1014): S^x, H^x and the Fock-type
// F^x of each spin.  588 is also IRwLSP: the two meanings must not meet
// in one job (docs/records.md).
constexpr int4 IRwSx = 588;
constexpr int4 IRwHx = 589;
constexpr int4 IRwFx = 590;
// The orbital response of the SCF per degree of freedom (the field
// components first, then the nuclear coordinates; link 1014's cmodrv):
// the square MO matrices U (C^x = C U) and their occupied-virtual block.
constexpr int4 IRwUx = 651;
constexpr int4 IRwUai = 591;
// The derivatives of the SCF density and of its energy-weighted density per
// degree of freedom and spin (the same order; link 1014's cmodrv).
constexpr int4 IRwDPx = 592;
constexpr int4 IRwDWx = 593;
// The derivative two-electron matrices of a CIS state's transition density
// per nuclear coordinate and spin (link 703 with IOp(20) = 2, for link
// 1014's forces).
constexpr int4 IRwGTx = 668;
// Those of the state's relaxed difference density (the relaxed density less
// the SCF density), per nuclear coordinate and spin (the same link and
// option).
constexpr int4 IRwGDx = 654;
// The state's G matrix of its relaxed difference density and its
// energy-weighted density less the SCF's, negated, in the MO basis per spin
// (link 1014, cisdgw).
constexpr int4 IRwGDl = 655;
constexpr int4 IRwWDl = 659;
constexpr int4 IRwCDx = 601;  // Cartesian displacement of the new path point (link 115)
constexpr int4 IRwRed = 665;  // redundant internal coordinates
constexpr int4 IRwZCp = 669;  // copy of /ZMat/ and /ZSubst/ beside redundant coordinates
constexpr int4 IRwGRd = 671;  // G matrix of the redundant coordinates
constexpr int4 IRwLay = 674;  // layer data of a layered model
// The layered model (link 120): grid point k (1 to 9) is internal file
// IRwLay + k, the real system (a copy of /Mol/) 684, per-atom embedding
// charges 605, electric properties 619.
constexpr int4 IRwOnR = 684;
constexpr int4 IRwESP = 605;
constexpr int4 IRwPrp = 619;
// The records a grid point keeps, in this order (the last entry an empty
// slot).
constexpr int4 NGrdRec = 23;
constexpr int4 IRwGrdL[NGrdRec] = {501, 584, 585, 619, 512, 522, 524, 525, 526, 527, 528, 563,
                                   564, 568, 569, 597, 603, 630, 635, 998, 670, 687, 0};
constexpr int4 IRwSvd = 689;  // carried from the checkpoint file with its structure
constexpr int4 IRwSym = 598;  // point group, operations and atom maps, standard orientation
// The orbital symmetry of link 502 (defsym, util/scf/orbsym.h), also read
// by link 914: the character table and operations that label the orbitals
// and states (/RepCom/, morvane/repcom.h), and the count of the maps of the
// basis functions under them (/Maps/).
constexpr int4 IRwRepC = 562;
constexpr int4 IRwMaps = 559;

// Basis set-up (link 301).
constexpr int4 IRwEn = 501;   // energy record, 47 reals
constexpr int4 IRwB = 506;    // /B/, the basis
constexpr int4 IRwIBF = 508;  // /IBF/, integral-file control words
constexpr int4 IRwRep = 567;  // /RepAll/, symmetry operations
constexpr int4 IRwSy1 = 577;  // /Sym1/, symmetry classes of the functions
constexpr int4 IRwCls = 581;  // the symmetry class of each basis function
constexpr int4 IRwECP = 512;  // the core potentials of the atoms

// One-electron integrals (link 302).
constexpr int4 IRwS = 514;    // overlap
constexpr int4 IRwH = 515;    // core Hamiltonian (four packed blocks)
constexpr int4 IRwT = 516;    // kinetic energy
constexpr int4 IRwDip = 518;  // dipole integrals x, y, z (on request, IOp(44))
constexpr int4 IRwChg = 561;  // point charges
constexpr int4 IRwVel = 572;  // velocity-form and magnetic-dipole integrals (with 518)
constexpr int4 IRwSyD = 565;  // symmetry data of the integral and Fock routines
constexpr int4 IRwSyF = 580;  // basis-function map of the symmetry operations
constexpr int4 IRwX = 685;    // orthogonalising vectors
constexpr int4 IRwXSp = 686;  // orthogonalising vectors in sparse storage
// Sparse storage (link 302's sparse mode): the sparse form of internal file
// F is internal file IRwSpr + F (10514 S, 10515 H, 10516 T, 10685 the
// Cholesky factor U of S, 10686 its inverse); F itself is left empty.
constexpr int4 IRwSpr = 10000;

// Guess (link 401) and SCF (link 502).
constexpr int4 IRwOns = 521;  // Onsager reaction-field results
constexpr int4 IRwEig = 522;  // orbital energies, alpha then beta
constexpr int4 IRwGesP = 523; // superposed atomic density whose guess orbitals the SCF makes
constexpr int4 IRwCA = 524;   // alpha orbitals
constexpr int4 IRwCB = 526;   // beta orbitals
constexpr int4 IRwPA = 528;   // alpha density (a closed shell's guess: the total)
constexpr int4 IRwPB = 530;   // beta density
constexpr int4 IRwPT = 532;   // total density
constexpr int4 IRwPS = 534;   // spin density
constexpr int4 IRwFA = 536;   // alpha Fock matrix
constexpr int4 IRwFB = 538;   // beta Fock matrix
constexpr int4 IRwSAB = 540;  // overlaps of the alpha and beta orbitals
constexpr int4 IRwW = 571;    // energy-weighted density
constexpr int4 IRwPCM = 573;  // SCI-PCM state
constexpr int4 IRwSrf = 1562;  // SCI-PCM cavity and charges for later links (562 is /RepCom/)
constexpr int4 IRwR1 = 610;   // in-memory Raffenetti integrals (file of /Munit/ word 13)
// The two-electron integral file: segment s (1 to 4) is internal file
// IRwI2E + s - 1 of the job's integral file (/Munit/ word 12).
constexpr int4 IRwI2E = 2001;

// MCSCF set-up (link 405).
constexpr int4 IRwOSy = 606;   // irreducible representation of every orbital
constexpr int4 IRwGDp = 612;   // the Gelfand route's set-up dump
constexpr int4 IRwGEl = 613;   // generator blocks E(i,j) of the Gelfand route
constexpr int4 IRwMCL = 615;   // configuration list
constexpr int4 IRwMCI = 630;   // set-up parameters and the header of 2800
constexpr int4 IRwMCE = 2800;  // coupling coefficients (matrix-element stream)

// The orbital window of the correlated links (iniorb, after the SCF).
constexpr int4 IRwOrb = 545;   // /Orb/, the counts and file numbers of the window
constexpr int4 IRwOrbE = 547;  // active orbital energies, alpha then beta
constexpr int4 IRwCIS = 635;   // link 914: header, vectors and eigenvalues of the excited states
constexpr int4 IRwCSg = 636;   // link 914, checkpoint file only: what the stored states are over
constexpr int4 IRwFHd = 637;   // link 502, checkpoint file only: job type, method and basis set (72 characters)
constexpr int4 IRwCDn = 633;   // link 914: spin codes and densities of the excited states
constexpr int4 IRwCISA = 25;   // link 914: alpha part of the requested state's vector
constexpr int4 IRwCISB = 26;   // link 914: its beta part (open shell; closed shell the second half)
constexpr int4 IRwCGr = 631;   // link 914: CIS gradient record (C1, C2, F1ij, F1ab, S1ij, S1ab of each spin)
constexpr int4 IRwCS1 = 656;   // link 914: the S1ij and S1ab pieces of each spin
constexpr int4 IRwCAO = 667;   // link 914: the AO two-electron product of the requested state
// Link 914's scratch files on the read-write file, shared by its phases
// (CISFNr): the singles matrices of the MO route, the vectors, eigenvalues,
// diagonals, guess diagonals and previous vectors of each block, and the
// solver files of /BuckNr/ words 41-43.
constexpr int4 IRwSsAA = 2999;   // alpha-alpha singles matrix (also beta-beta of a closed shell)
constexpr int4 IRwSsAB = 2998;   // <AB> singles matrix (also <BA> of a closed shell)
constexpr int4 IRwSsBA = 2997;   // <BA> singles matrix of an open shell
constexpr int4 IRwSsBB = 2996;   // beta-beta singles matrix of an open shell
constexpr int4 IRwSsMB = 2995;   // beta-alpha coupling of an open shell (MatB)
constexpr int4 IRwSsMA = 2994;   // alpha-beta coupling of the stability analysis (MatA)
constexpr int4 IRwSsV1 = 2993;   // <AA,BB> vectors, first set (a sub-file of 635 after the solve)
constexpr int4 IRwSsVAB = 2992;  // <AB> vectors
constexpr int4 IRwSsVBA = 2991;  // <BA> vectors
constexpr int4 IRwSsEig = 2990;  // <AA,BB> eigenvalues
constexpr int4 IRwSsEAB = 2989;  // <AB> eigenvalues
constexpr int4 IRwSsEBA = 2988;  // <BA> eigenvalues
constexpr int4 IRwSsDg = 2987;   // true diagonal of <AA,BB>
constexpr int4 IRwSsDAB = 2986;  // true diagonal of <AB>
constexpr int4 IRwSsDBA = 2985;  // true diagonal of <BA>
constexpr int4 IRwSsPv = 2984;   // previous vectors of the <AA,BB> solve
constexpr int4 IRwSsPAB = 2983;  // previous vectors of the <AB> solve
constexpr int4 IRwSsPBA = 2982;  // previous vectors of the <BA> solve
constexpr int4 IRwSsB41 = 2981;  // /BuckNr/ word 41, handed to the solvers
constexpr int4 IRwSsB42 = 2980;  // /BuckNr/ word 42
constexpr int4 IRwSsB43 = 2979;  // /BuckNr/ word 43
constexpr int4 IRwSsGs = 2978;   // guess diagonal of <AA,BB>
constexpr int4 IRwSsGAB = 2977;  // guess diagonal of <AB>
constexpr int4 IRwSsGBA = 2976;  // guess diagonal of <BA>
constexpr int4 IRwSsV2 = 2975;   // <AA,BB> vectors, second set
constexpr int4 IRwInst = 1560;  // link 914: the instability record (counts, curvature, new switch 1)
constexpr int4 IRwInsV = 1561;  // link 914: the instability vector (real parts, then imaginary ones)
constexpr int4 IRwStbCor = 1563;  // Stability=Correct: its retries and corrections (util/scf/stbcor.h)
constexpr int4 IRwStbC0 = 1564;   // Stability=Correct: the occupied orbitals a correction started from
constexpr int4 IRwCSrA = 554;  // link 918: alpha orbitals of its first search
constexpr int4 IRwCSrB = 556;  // link 918: beta orbitals of its first search
constexpr int4 IRwSymA = 563;  // irreducible representation of each alpha orbital (NBasis integers, 0 none)
constexpr int4 IRwSymB = 564;  // the same for the beta orbitals (unrestricted wavefunctions)
constexpr int4 IRwCAct = 548;  // active orbital coefficients, alpha then (open shell) beta
constexpr int4 IRwSAct = 549;  // overlaps of the active alpha and beta orbitals (open shell)
constexpr int4 IRwGDn = 603;   // generalized-density directory
constexpr int4 IRwMC2 = 628;   // MCSCF active-space two-particle density (and the GVB-CAS matrices)
constexpr int4 IRwGVB = 568;   // GVB counts, orbital list and coupling coefficients
constexpr int4 IRw2PD = 602;   // external two-particle density, a block per canonical shell quartet
constexpr int4 IRw2PX = 650;   // the same for density derivatives

// MO integrals (links 802, 901).  Single-bar bucket k (1 to 21) is internal
// file IRwSBar + k; double-bar bucket k (1 to 24) is internal file k, and
// internal file IRwF40 holds the closed-shell virtual-block combination.
// The half-transformed integrals of link 802 are internal file IRwHT of the
// scratch file (/Munit/ word 10).
constexpr int4 IRwSBar = 50;
constexpr int4 IRwF40 = 40;
constexpr int4 IRwHT = 2551;

// Derivatives (links 703, 1014).
constexpr int4 IRwFrc = 584;  // Cartesian forces
constexpr int4 IRwFC = 585;   // Cartesian force constants
constexpr int4 IRwFDS = 586;  // gradients of displaced structures (link 115's force constants by differences)

}  // namespace mrv
