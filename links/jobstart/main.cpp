/*
 * Entry point: passes the command line, the name "ML1" and JobStp to link_main, returning its
 * status.
 */
#include "jobstp.h"
#include "runtime/linkmain.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML1", mrv::JobStp, mrv::Build::Plain, mrv::WorkMem::Later); }
