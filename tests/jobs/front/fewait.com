# Links=(9002) IOp(9002/6=600) Checkpoint=fewait

A job step that waits until it is stopped

