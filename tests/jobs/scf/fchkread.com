# HF/6-31G* Units=AU Checkpoint=w6d

Water 6-31G*, Cartesian d

0 1
O 0.0 0.0 0.2216649
H 0.0 1.4309006 -0.8866596
H 0.0 -1.4309006 -0.8866596

--LINK1--
# HF/6-31G* Pure Units=AU Checkpoint=w5d

Water 6-31G*, pure d

0 1
O 0.0 0.0 0.2216649
H 0.0 1.4309006 -0.8866596
H 0.0 -1.4309006 -0.8866596

--LINK1--
# UHF/6-31G* Units=AU Checkpoint=nh2

NH2 doublet, off its standard orientation

0 2
N 0.785 0.3 -0.2
H -0.483 0.3 1.307
H -0.483 0.3 -1.707

--LINK1--
# HF/cc-pVTZ Units=AU Checkpoint=wtz

Water cc-pVTZ, pure d and f

0 1
O 0.0 0.0 0.2216649
H 0.0 1.4309006 -0.8866596
H 0.0 -1.4309006 -0.8866596

--LINK1--
# HF/cc-pVTZ Cartesian Units=AU Checkpoint=wtzc

Water cc-pVTZ, Cartesian d and f

0 1
O 0.0 0.0 0.2216649
H 0.0 1.4309006 -0.8866596
H 0.0 -1.4309006 -0.8866596

