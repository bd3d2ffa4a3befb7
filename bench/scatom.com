# UHF/cc-pVDZ

Scandium atom, doublet, UHF/cc-pVDZ (benchmark: general contractions of five s, four p and two d shells)

0 2
Sc 0.0 0.0 0.0

