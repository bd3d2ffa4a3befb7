! H2 stretched to 4 bohr: the RHF wavefunction is unstable, and
! Stability=Correct follows the instability to the lower UHF solution.
!
! Link 914 finds the lowest eigenvalues of the orbital Hessian (singlet
! and triplet instabilities of RHF) and says whether the wavefunction is
! stable; with Correct, link 918 moves the orbitals along the instability
! and the SCF runs again from them: the second " SCF Done" line is the
! UHF energy, below the first (RHF) one.  Link 914 then analyses the UHF
! and finds it stable; an unstable one would be corrected again.
# HF/STO-3G Stability=Correct Units=AU

H2 at 4.0 bohr: stability analysis and correction

0 1
H 0.0 0.0 0.0
H 0.0 0.0 4.0

