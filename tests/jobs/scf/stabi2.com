# HF/def2-SVP Stability=Correct Units=AU

I2 at 9.0 bohr: corrections whose SCF goes back to the unstable UHF are
tried again with a larger rotation, until the UHF is stable

0 1
I 0.0 0.0 0.0
I 0.0 0.0 9.0

