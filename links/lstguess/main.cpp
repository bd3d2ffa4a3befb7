/*
 * Runs link ML107 through the shared link driver, with mrv::lst as its body.
 */
#include "lst.h"
#include "runtime/linkmain.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML107", mrv::lst); }
