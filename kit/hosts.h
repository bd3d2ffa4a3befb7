// Worker hosts on other machines: the host file that names them
// (MORVA_KITHOSTS), the identity of a job and of a machine, and the start
// of the kit's run under Open MPI's mpirun (the transport of kit/mpi).
#pragma once

#include <cstdint>
#include <string>

namespace mrv::kit {

// The host file named by MORVA_KITHOSTS (empty when unset or empty).
std::string hostfile();
// Machines named in a host file of Open MPI's form: the lines whose first
// word is not a comment ('#' to the end of a line is one).  -1 when the
// file cannot be read or is not a regular file.
int hostcount(const std::string& File);
// What is wrong with the host file File for a job: "" when it names a
// machine, else the reason ("does not exist", "is a directory, not a
// file", "cannot be read: <why>", "names no machine").
std::string hostbad(const std::string& File);
// A new job identity (random, never 0).
std::uint64_t newjob();
// The identity of this machine's running system (its boot id), or empty.
std::string machineid();
// The program of the kit's processes under mpirun ("mrvkit.exe"): along
// MORVA_EXEDIR, else beside the running program; empty when not found.
std::string kitprogram();
// The mpirun of the build (empty when it was built without Open MPI).
std::string mpirunpath();

}  // namespace mrv::kit
