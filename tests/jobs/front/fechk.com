# Links=(9002) Checkpoint=fewait

A second job naming the checkpoint file of a running one

