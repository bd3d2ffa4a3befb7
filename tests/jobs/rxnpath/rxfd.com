! HCN <-> HNC from its transition structure alone at RHF/STO-3G: the
! Cartesian force constants by central differences of the gradient
! (ReactionPath=CalcFC), then two points on each side of the path.  The
! structure is Psi4 1.3.2's (tests/jobs/rxnpath/rxhcn.com holds its force
! constants, against which the job test compares these).
# HF/STO-3G ReactionPath=(CalcFC,Points=2) Checkpoint=rxfd

HCN <-> HNC transition structure

0 1
C
N 1 RCN
H 1 RCH 2 A

RCN 1.2213545577
RCH 1.2019832756
A 72.7706040404

