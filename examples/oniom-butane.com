! Butane in two layers (ONIOM): HF/6-31G* on the ethyl end, HF/STO-3G on
! the whole molecule, and the gradient of the extrapolated energy.
!
! ONIOM(High:Low) names the levels, the high one first.  The charge and
! multiplicity line gives one pair for each layer's system (here both
! neutral singlets).  Each atom's line ends with its layer (H high, L
! low); a low-layer atom bonded to a high-layer one is replaced in the
! high layer's system by a hydrogen link atom: "L H 2 0.7238" names the
! link atom's element, the high-layer atom it is bonded to (2) and the
! factor that places it along that bond.  The molecule is anti butane
! built from standard values (C-C 1.53 Å, C-H 1.093 Å, C-C-C 112
! degrees), not optimised at either level.  The log gives each layer's
! energy, the extrapolated energy and, with Gradient, its gradient,
! whose largest component is about 0.013 hartree/bohr.
# ONIOM(HF/6-31G*:HF/STO-3G) Gradient

Butane in two layers: the ethyl end high, a hydrogen link atom on C3

0 1 0 1
C     0.00000    0.00000    0.00000  H
C     1.26843    0.85557    0.00000  H
C     2.53685    0.00000    0.00000  L  H  2  0.7238
C     3.80528    0.85557    0.00000  L
H    -0.87828    0.65060    0.00000  H
H    -0.01390   -0.63088    0.89244  H
H    -0.01390   -0.63088   -0.89244  H
H     1.26843    1.50187    0.88144  H
H     1.26843    1.50187   -0.88144  H
H     2.53685   -0.64630   -0.88144  L
H     2.53685   -0.64630    0.88144  L
H     4.68356    0.20496    0.00000  L
H     3.81919    1.48645    0.89244  L
H     3.81919    1.48645   -0.89244  L

