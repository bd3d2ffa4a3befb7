! Acetamide from the model builder: atoms and bonds, no coordinates.
!
! With Geom=ModelA the molecule is given by one card per atom: the
! element, then its neighbours, by card number (listed on both cards), by
! element symbol (a new atom bonded to this one: the hydrogens here) or
! by group name (ME methyl, ET ethyl, OH, NH2, NO2, ...).  Here the
! methyl group (ME on the carbon's card) and the two hydrogens of the
! nitrogen (H H on its card) are made from their names: the log's
! formula, C2H5NO, counts them all.  Model A finds the bond orders (here the
! C=O double bond) and takes the bond lengths and angles from its
! tables; link 101 prints the Z-matrix it built, with variables named by
! symmetry, and the job goes on with it (docs/model.md).
# HF/STO-3G Geom=ModelA

Acetamide from the model builder

0 1
C 2 3 ME
O 1
N 1 H H

