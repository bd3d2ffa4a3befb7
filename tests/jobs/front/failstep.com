# Links=(9001)

Step one

--LINK1--
# Links=(9001) IOp(9001/5=1)

Step two fails

--LINK1--
# Links=(9001)

Step three never runs
