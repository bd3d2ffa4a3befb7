#include "runtime/linkmain.h"
#include "ssdiag.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML914", mrv::SSDiag); }
