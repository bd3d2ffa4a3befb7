/*
 * Entry point of link ML1014, running CisSec through link_main.
 */
#include "cissec.h"
#include "runtime/linkmain.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML1014", mrv::CisSec); }
