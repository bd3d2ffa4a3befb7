! HCN <-> HNC at B3LYP/6-31G*: the whole reaction path from the transition
! structure to the minima (step 0.1 amu^1/2 bohr, up to 60 points a side),
! with the structure's energy and Cartesian force constants after the
! molecule (Psi4 1.3.2's, as in tests/jobs/rxnpath/rxhcnb3.com).  HNC and HCN are
! linear, at the ends of the angle A (0 and 180 degrees): a side ends where
! its next point would pass that end, or where the forces vanish.  Too long
! for a test (37 s at RHF, 160 s at B3LYP); its figures are in
! docs/rxnpath.md.  Run: build/bin/morvane rxfullb3 (in a scratch directory).
# B3LYP/6-31G* ReactionPath=(FCInput,Points=60)

HCN <-> HNC transition structure, B3LYP/6-31G*

0 1
C
N 1 RCN
H 1 RCH 2 A

RCN 1.1916758501
RCH 1.1943664254
A 70.7747131016

        -93.342899166496
      0.0000      0.0000      0.0000      0.0000      0.0000      0.0000
      0.0000      0.0000      0.0000
 0.114373169 0.000000000 0.000000000-0.031069824 0.000000000 0.998240486
 0.077182550 0.000000000 0.058512572-0.028166141 0.000000000 0.000000000
 0.000000000 0.000000000 0.000000000 0.016314370 0.000000000-1.050499214
-0.011656481 0.000000000 1.064440703-0.191555718 0.000000000-0.027442748
-0.049016409 0.000000000-0.004657889 0.240572127 0.000000000 0.000000000
 0.000000000 0.000000000 0.000000000 0.000000000 0.000000000 0.000000000
 0.014755454 0.000000000 0.052258728-0.046856091 0.000000000-0.013941489
 0.032100637 0.000000000-0.038317239

