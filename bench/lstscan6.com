! HCN -> HNC: a scan of four points along the linear synchronous transit
! at RHF/6-31G* (the input of tests/jobs/lst/lstscan.com in the larger
! basis): six energies, 38 links.  Run: build/bin/morvane lstscan6 (in a
! scratch directory).
# RHF/6-31G* LST=(Scan,MaxSteps=4)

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

