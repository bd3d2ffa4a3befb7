! HCN <-> HNC: the reaction path down both sides of the transition
! structure at HF/STO-3G.
!
! ReactionPath follows the steepest-descent path in mass-weighted
! coordinates from a transition structure.  CalcFC computes its force
! constants first, by central differences of the gradient (6 gradients
! per atom); FCCheck would take them from an earlier job's checkpoint
! file, FCInput from lines after the molecule.  Points=2 asks for two
! points on each side.  Every point has an SCF energy and gradient; the
! log ends with the table of the path (energy against the arc length).
! The structure is Psi4 1.3.2's transition structure.
# HF/STO-3G ReactionPath=(CalcFC,Points=2)

HCN <-> HNC transition structure

0 1
C
N 1 RCN
H 1 RCH 2 A

RCN 1.2213545577
RCH 1.2019832756
A 72.7706040404

