! HCN <-> HNC at RHF/6-31G*: three points down each side of the transition
! structure (step 0.1 amu^1/2 bohr), with the structure's energy and
! Cartesian force constants after the molecule (ReactionPath=FCInput).  The
! structure, its energy and force constants are Psi4 1.3.2's (scf_type pk,
! Cartesian d, optimised with opt_type ts, then hessian()), the force
! constants turned into the frame of this Z-matrix (C at the origin, N on
! z, H in the xz plane at positive x); forces 0 at the stationary point.
# HF/6-31G* ReactionPath=(FCInput,Points=3)

HCN <-> HNC transition structure, RHF/6-31G*

0 1
C
N 1 RCN
H 1 RCH 2 A

RCN 1.1690961062
RCH 1.1549501729
A 77.4862005590

        -92.791953506550
      0.0000      0.0000      0.0000      0.0000      0.0000      0.0000
      0.0000      0.0000      0.0000
 0.164425482-0.000000000 0.000000317-0.056750731 0.000000000 1.176290040
 0.083299858 0.000000000 0.055681744-0.037782873 0.000000000-0.000000279
-0.000000000-0.000000000 0.000000281 0.025360430-0.000000000-1.234262568
-0.006402759 0.000000000 1.245109071-0.247725340-0.000000000 0.001068986
-0.045516985 0.000000000-0.018957670 0.293242325 0.000000000-0.000000038
-0.000000000-0.000000000-0.000000002 0.000000000 0.000000000 0.000000040
 0.031390301 0.000000000 0.057972529-0.049278985-0.000000000-0.010846502
 0.017888684 0.000000000-0.047126027

