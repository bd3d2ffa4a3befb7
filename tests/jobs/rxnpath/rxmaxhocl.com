# HF/3-21G ReactionPath=(CalcFC,Points=1) SCF=Tight Checkpoint=rxmaxhocl

HOCl <-> HClO transition structure

0 1
O
Cl 1 roc
H 1 roh 2 a

roc 2.2061399703
roh 1.3982061305
a 37.6303148547

--LINK1--
# HF/3-21G IRCMax=(Energy=MP2/6-31G*) SCF=Tight Checkpoint=rxmaxhocl

HOCl <-> HClO: the highest MP2/6-31G* energy along the path

0 1
O
Cl 1 roc
H 1 roh 2 a

roc 2.2061399703
roh 1.3982061305
a 37.6303148547

