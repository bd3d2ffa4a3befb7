! Water, TDDFT excited states of B3LYP.
!
! TDDFT beside a density functional solves the full linear response of
! the Kohn-Sham reference (TDDFT=TDA: the Tamm-Dancoff form).  CIS beside
! a functional runs the same full TDDFT, and the log says so:
! " Kohn-Sham reference: TDDFT states, the full linear response ...".
! Roots=3 asks for three singlet states.
# B3LYP/6-31G* TDDFT=(Roots=3) Units=AU

Water, TDDFT B3LYP singlets

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

