// Link start.
#pragma once

namespace mrv {

// Makes the program a member of the running job: takes the job-file names
// from the command line and opens the job files, restores the shared
// records from the read-write file (994 /PhyCon/, 995 /Munit/, 996 /IOp/,
// 997 /Mol/, 993 /Info/, the switches 998, 991 /Substn/ and 992 /Kjob/, 999
// the current link), repositions the input copy past the lines that earlier
// links consumed, and stamps "Top of link".  The first call of every driver.
void drum();
// The link now running (word 1 of internal file 999, or 1); 0 before drum.
int curlnk();

}  // namespace mrv
