! Water in water: the SCI-PCM reaction field of the SCF.
!
! IsoSolv puts the molecule in a dielectric continuum whose cavity is an
! isodensity surface of the molecule (0.0004 au); Solvent=Water takes its
! dielectric constant, 78.39, from the table of docs/solvation.md (or
! Eps=E gives one).  GasPhase runs the SCF in the gas phase first, so
! that the log gives both energies and the solvation energy in kcal/mol.
# HF/6-31G* IsoSolv=(Solvent=Water,GasPhase) Units=AU

Water in water, SCI-PCM, with the gas phase first

0 1
O 0.0 0.0 0.222593
H 0.0 1.427624 -0.890370
H 0.0 -1.427624 -0.890370

