# HF/STO-3G Coord=Redundant Print=1 Links=(101)

Water, the oxygen atom and one hydrogen atom held fixed by their cards

0 1
O  -1   0.000000   0.000000   0.117790
H  -1   0.000000   0.755453  -0.471161
H   0   0.000000  -0.755453  -0.471161

--LINK1--
# HF/STO-3G Coord=Redundant Print=1 Links=(101) IOp(101/18=1000020)

Ammonia, every atom held fixed by its layer

0 1
N   0.000000   0.000000   0.116489
H   0.000000   0.939731  -0.271808
H   0.813831  -0.469865  -0.271808
H  -0.813831  -0.469865  -0.271808

