/* Preload library for the tests: a stop signal that comes once a job's
   normal end is written.  The last link of a step deletes the step's input
   copy (a name ending in ".inp") after the line " Normal termination";
   there, in the link whose parent is the front end (MORVA_JOBPID), this
   sends HUP to the front end, which passes it on to the link, and waits
   until the link has it (held back, so pending) before the copy goes.  A
   link that does not hold it back is ended by it there.  Only with
   MRV_LATEHUP set. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int unlink(const char* path) {
  int (*next)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
  const char* fe = getenv("MORVA_JOBPID");
  const size_t n = path ? strlen(path) : 0;
  if (getenv("MRV_LATEHUP") && fe && n > 4 && strcmp(path + n - 4, ".inp") == 0 && getppid() == atol(fe)) {
    kill(getppid(), SIGHUP);
    /* The front end passes it on at once; a busy machine may take a while. */
    for (int i = 0; i < 30000; ++i) {
      sigset_t p;
      if (sigpending(&p) == 0 && sigismember(&p, SIGHUP)) break;
      struct timespec ms = {0, 1000000};
      nanosleep(&ms, NULL);
    }
  }
  return next ? next(path) : -1;
}
