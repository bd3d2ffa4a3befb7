// Opening and closing the job files of a link, and the input unit.
//
// lxopen opens the five job files on their unit codes (read-write file 1,
// checkpoint 2, scratch 3, integral 4, derivative 5) under the names of the
// file-name records: a new job (the front end's command line) creates them,
// a later link opens the existing ones.  Unit 5 (/IO/ In) is the input copy,
// opened as the job's input unit (util/input/ffread.h).
#pragma once

#include "morvane/records.h"
#include "util/rwf/rwfile.h"

namespace mrv {

// The first step of a link: takes the job-file names and keep flags from
// the command line (argnames).  A link started by the link before it notes
// the job files at once with the fatal-signal handler (they exist and are
// this job's: sys/signals.h), so that a signal or an error end from
// here on deletes those of keep flag 0; then it lets in the signals that the
// hand-over held back.  A new job notes each file as lxopen makes it.
void lxnames();
// Opens the job files and the input unit (see above).  For a new job it
// also sets /Munit/ words 9, 10, 12 and 16 to the checkpoint, scratch,
// integral and derivative unit codes and stores them (995) with an empty
// /Substn/ (991) and /Kjob/ (992), which the job start may fill in.
void lxopen(int);
// True once lxopen has run in this process.
bool lxopened();
// Reads the job-control record /Kjob/ (992) from the open read-write file
// and sets the process count of the parallel steps from it (setnproc,
// sys/memory.h): the one source of that count for every link after the job
// start.  The link frame calls it before it obtains the working memory;
// without the record /Kjob/ and the count stay as they are.
void kjobin();
// Positive when the job file on unit IUnit is open; Len its length in words.
int ntstat(int IUnit, wlen& Len);
// Closes the job file on IUnit (the read-write, checkpoint or scratch file),
// deleting it when Del is not 0.
void fclose(int IUnit, int Del);
// The same for the files addressed through /Munit/ (integral, derivative).
void ntrclo(int IUnit, int Del);
// A length in words as whole megabytes (rounded).
int mbytes(wlen Words);
// The library's last I/O step: closes every job file still open and the
// input unit, and flushes the output.
void chainc(int In, int IOut);
// True when the input copy holds a further job step: a "--LINK1--" card
// after the /Info/ word 2 lines already consumed.  /Info/ word 2 then counts
// the lines through that card, so that the next job step starts after it.
bool chklk1(int In);

}  // namespace mrv
