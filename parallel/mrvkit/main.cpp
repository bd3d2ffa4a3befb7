// mrvkit.exe: the kit's processes on the machines of a job's host file,
// started by mpirun (kit/mpi/mpikit.h).  Its workers run the parallel
// drivers' work types, registered here as a parallel build's main does.
#include "kit/mpi/mpikit.h"
#include "parallel/prnet.h"

int main(int argc, char** argv) {
  mrv::prnetreg();
  return mrv::kit::mpikit(argc, argv);
}
