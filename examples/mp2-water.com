! Water, the MP2 correlation energy with a frozen core, 6-31G*.
!
! MP2 (second-order Moller-Plesset) follows an RHF or UHF SCF: links 802
! and 901 transform the two-electron integrals and sum the pair energies.
! FrozenCore (or FC) leaves each atom's chemical core, here the oxygen 1s
! orbital, out of the correlation.  The options may be written
! MP2(FrozenCore), MP2=FrozenCore or MP2(FC); UMP2 asks for a UHF
! reference for a closed shell too, and "RHF/6-31G* MP2" is the same job.
!
! The molecule is given in Cartesian coordinates in bohr (Units=AU), with
! Cartesian d functions, the geometry of Psi4's reference: the log's
!   E2= ...  EUMP2= -0.76196628D+02
! is Psi4 1.3.2's -76.1966284402 (mp2 with freeze_core true).
# MP2(FrozenCore)/6-31G* Cartesian Units=AU

Water, RHF-MP2 with a frozen core

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

