# RHF/STO-3G LST=(Scan,MaxSteps=4)

HCN

0 1
C
N 1 rcn
H 1 rch 2 180.0
Variables:
rcn 1.153
rch 1.070

HNC

0 1
C
N 1 rcn
H 2 rnh 1 180.0
Variables:
rcn 1.169
rnh 0.995

