! Butane in two layers (ONIOM): HF/6-31G* on the ethyl end, HF/STO-3G on
! the whole molecule, and the gradient of the extrapolated energy.
!
! ONIOM(High:Low) names the levels, the high one first.  The charge and
! multiplicity line gives one pair for each layer's system (here both
! neutral singlets).  Each atom's line ends with its layer (H high, L
! low); a low-layer atom bonded to a high-layer one is replaced in the
! high layer's system by a hydrogen link atom: "L H 2 0.7238" names the
! link atom's element, the high-layer atom it is bonded to (2) and the
! factor that places it along that bond.  The log gives each layer's
! energy, the extrapolated energy and, with Gradient, its gradient.
# ONIOM(HF/6-31G*:HF/STO-3G) Gradient

Butane in two layers: the ethyl end high, a hydrogen link atom on C3

0 1 0 1
C    0.01001    0.03178    0.02205  H
C    0.84462    1.24493    0.02988  H
C    1.69362    0.02570    0.02377  L  H  2  0.7238
C    2.59724    1.24516   -0.01773  L
H   -0.22539   -0.30381   -1.02731  H
H    0.53196   -0.76387    0.53725  H
H   -0.92947    0.24380    0.49106  H
H    0.83942    1.89924    0.85349  H
H    0.82946    1.89143   -0.89268  H
H    1.76658   -0.61898   -0.88885  L
H    1.73295   -0.64952    0.85092  L
H    2.78098    1.57569   -1.05162  L
H    2.06169    2.02472    0.54024  L
H    3.51141    1.03764    0.54426  L

