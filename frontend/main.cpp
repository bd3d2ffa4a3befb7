/*
 * Program entry that hands its arguments and exit status to morvane.
 */
#include "morvane.h"

int main(int argc, char** argv) { return mrv::morvane(argc, argv); }
