// The command line of a link program.
//
// A link is started in one of two forms:
//   - by the front end, as the first link of a job step:
//       l1.exe COPY -scrdir=DIR [-exedir=DIR]
//     COPY is the input copy of the job step; the job files are new and are
//     named in the scratch directory DIR (default ".");
//   - by the link before it (every later link, and link 1 of a further job
//     step):
//       l<N>.exe MEM CHK k INT k RWF k D2E k SCR k INP k OUT k
//     MEM the working-memory size in words, then the seven job-file names
//     (checkpoint, integral, read-write, derivative, scratch, input copy,
//     output), each followed by its keep flag (0, 1 or 2).
#pragma once

#include <string>

#include "sys/memory.h"

namespace mrv {

// Working memory of the first link of a job step when the command line does
// not name one: MORVA_MEMORY when it is set (words, or KB, MB, GB), else the
// machine's default (defmem, sys/memory.h); settled once per process.
// Words is -1 for a MORVA_MEMORY that cannot be used (memwhy).  The job
// start hands the job's own request (Memory=) on to the later links through
// MemNxt.
const MemDefault& newmem();

// What is wrong with Text as a job's working memory, given as Name=Text
// (the route's Memory=, the environment's MORVA_MEMORY: one check serves
// both), in the user's terms: no size (memsiz, sys/memory.h), too large, a
// number of words so small that a unit was surely meant, or less than any
// job runs with (128KB).  Empty when the size can be used.
std::string memwhy(const std::string& Name, const std::string& Text);

// Keeps the command line for the routines below (the main program's first
// step).
void setcmd(int argc, char** argv);
// True when the command line has the front end's form (a new job).
bool cmdnew();
// Fills the seven file-name records and /SavUnx/ from the command line.  In
// the front end's form the job files are named "Mrv-<pid>.rwf", ".chk",
// ".int", ".d2e" and ".skr" in the scratch directory, all deleted at the end
// of the job, the output named "-" (standard output) and kept; an executable
// directory becomes MORVA_EXEDIR of this process and of the links it starts.
// A malformed command line ends the link.
void argnames();
// getcmn(1): the memory size in words (newmem() in the front end's
// form).  Other I: argument I read as a number, -1 when absent or not one.
long getcmn(int I);
// Argument I of the command line (0 the command word); empty when absent.
std::string getcmc(int I);
// The scratch directory of the front end's form ("." when not given).
const std::string& scrdir();

}  // namespace mrv
