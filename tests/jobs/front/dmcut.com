# Links=(9002) IOp(9002/6=4,9002/13=20000)

A job step whose read-write file another program cuts short while its link waits

