// srcsplit [-e unit] ... [file]: one file per program unit.
#include "srcsplit.h"

int main(int argc, char** argv) { return mrv::srcsplit(argc, argv); }
