! Water, CI-singles excited states: three singlets and three triplets.
!
! CIS after the RHF SCF (link 914).  Singlets and Triplets together solve
! both kinds of a closed shell; Roots=3 asks for three states of each.
! The report lists each state's kind, excitation energy (eV and nm), its
! oscillator strength f and its leading excitations (occupied -> virtual
! orbital, with the coefficient); the first state's total energy is
! " Total Energy, E(CIS) =".  The lowest singlet, 9.5919 eV, and triplet,
! 8.6258 eV, are NWChem 7.0.2's (0.352497127 and 0.316991038 hartree).
# HF/6-31G* CIS=(Roots=3,Singlets,Triplets) Units=AU

Water, CIS singlets and triplets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

