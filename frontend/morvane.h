// The front end (link 0): runs a job step by step through link 1.
#pragma once

namespace mrv {

// The whole front end, from its command line to its exit status:
//   morvane [-scrdir=DIR] [-exedir=DIR] [input[.com] [output[.log] [copy[.inp]]]]
// Returns 0 when every job step ended normally, 1 otherwise.
int morvane(int Argc, char** Argv);

}  // namespace mrv
