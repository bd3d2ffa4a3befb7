# HF/6-31G Stability=Correct SCF=Converge=10

H2 at 1.193 Angstrom, just past the point where its UHF leaves the RHF

0 1
H 0.0 0.0 0.0
H 0.0 0.0 1.193

