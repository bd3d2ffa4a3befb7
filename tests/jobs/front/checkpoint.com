# Checkpoint=run1 Links=(9001)

Keep the checkpoint

--LINK1--
# Checkpoint=run1 Links=(9001) IOp(9001/5=1)

Keep it after an error too
