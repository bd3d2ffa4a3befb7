# HF/6-31G* CIS(Root=1) NoSymm Units=AU SCF=Converge=10 Links=(101,301,302,401,502,914,701,703,1014) IOp(701/12=6) IOp(914/9=8) IOp(914/15=2) IOp(914/18=1) IOp(703/20=2) IOp(1014/13=1) IOp(1014/33=1)

Water 6-31G*, forces of the first singlet through link 1014

0 1
O 0.0  0.0       0.222593
H 0.0  1.427624 -0.890370
H 0.0 -1.427624 -0.890370

