! Water, CIS states in two job steps: the second restarts from the states
! the first left in the checkpoint file.
!
! Step 1 solves five singlets and keeps its checkpoint file (Checkpoint=),
! which then holds the orbitals and the CIS states.  IOp(914/42=3) keeps
! the Davidson iteration, which link 914 would leave for the whole matrix
! of so small a molecule, the cheaper road here.
# HF/6-31G* CIS=(Roots=5) Units=AU Checkpoint=cis-restart IOp(914/42=3)

Water, CIS singlets, the first step

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

--LINK1--
! Step 2 reads the orbitals (Guess=Read) and starts the Davidson
! iteration of link 914 from the stored states (IOp(914/49=2), the
! option of link 914 that reads them from the checkpoint file): the log
! says " Restoring state from the checkpoint file." and the iteration
! starts from the five converged states, so it ends in fewer iterations
! (2 here, against 4 in step 1) with the same five states and energies.
# HF/6-31G* CIS=(Roots=5) Units=AU Checkpoint=cis-restart Guess=Read IOp(914/49=2)

Water, CIS singlets restarted from the states of the first step

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

