// The process count of a link's parallel steps comes from /Kjob/ alone.
#include "util/job/lxopen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "sys/memory.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

// A later link takes KjNPrc of the record, whatever the environment says;
// a read-write file without the record leaves the count as it was.
TEST(KjobIn, ProcessCountFromTheRecordAlone) {
  TestRwf rwf;
  setnproc(1);
  ::setenv("MORVA_NPROC", "5", 1);
  kjobin();
  EXPECT_EQ(jobnproc(), 1);
  KjobRec k{};
  k.KjNPrc = 3;
  k.KjMem = 1000;
  fileio(1, -IRwKjb, intowp(8) + 1, &k, 0);
  kjobin();
  EXPECT_EQ(jobnproc(), 3);
  EXPECT_EQ(Kjob.KjMem, 1000);
  // A count of 0 (a record of a job start that set none) is one process.
  k.KjNPrc = 0;
  fileio(1, -IRwKjb, intowp(8) + 1, &k, 0);
  kjobin();
  EXPECT_EQ(jobnproc(), 1);
  ::unsetenv("MORVA_NPROC");
  Kjob = KjobRec{};
}

}  // namespace
}  // namespace mrv
