/*
 * Starts the program by passing the command line, the label ML120 and Oniom to link_main.
 */
#include "oniom.h"
#include "runtime/linkmain.h"

// link_main's result becomes the process exit status.
int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML120", mrv::Oniom); }
