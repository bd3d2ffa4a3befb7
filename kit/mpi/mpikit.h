// The kit across machines: the processes that Open MPI's mpirun starts, one
// a machine of the host file, when a job names worker hosts
// (MORVA_KITHOSTS; kit.h starts them and docs/parallel.md tells the rest).
//
// Rank 0 runs on the job's machine and is the job's tuple server, the
// local transport's server with the other machines' workers beside its
// own: it binds the socket in the directory that the link made, takes the
// link as its master, forks the workers of its own machine and sends the
// others' evals to their hosts.  Every other rank is a worker host: it
// forks the workers that the server sends it and carries their frames to
// the server and back.  Every message between machines carries the wire's
// version and the job's identity; a host that sends another version or job
// is refused (taken as lost).  Hosts and server say they are alive every
// second; a host that is silent for 10 seconds, or whose process has ended
// on the server's own machine, is lost: its workers count as failed and the
// master's waits end with a message that names it.  A host whose server is
// silent for 10 seconds, or that is told to stop, kills its workers and
// ends.
#pragma once

namespace mrv::kit {

// The kit's program: argv DIR JOB MASTER MACHINE WAIT CAP (the socket's
// directory, the job identity in hexadecimal, the master's process id, the
// job machine's boot id, the wait deadline in seconds, the frame cap).
// The eval kinds are registered before.  Returns the exit status.
int mpikit(int argc, char** argv);

}  // namespace mrv::kit
