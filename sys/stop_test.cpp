#include "sys/stop.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace mrv {
namespace {

int marker_fd = -1;
void close_step() {
  if (::write(marker_fd, "closed;", 7) != 7) _exit(9);
  throw ErrorEnd{1, "a failing close must not stop the rest"};
}

// The abnormal stop flushes pending output, runs the closing step and ends
// with status 1, even when the closing step itself ends in error.
TEST(AbnormalStop, FlushesClosesAndEndsWithStatusOne) {
  char tmpl[] = "/tmp/mrv-abt-XXXXXX";
  int out = mkstemp(tmpl);
  ASSERT_GE(out, 0);
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out, 1);
    marker_fd = pipefd[1];
    set_abt_close(&close_step);
    std::printf(" pending line without a flush");
    mrvabt(0);
  }
  close(pipefd[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  char buf[64] = {};
  EXPECT_EQ(read(pipefd[0], buf, sizeof buf), 7);
  EXPECT_EQ(std::string(buf), "closed;");
  char text[128] = {};
  pread(out, text, sizeof text - 1, 0);
  EXPECT_EQ(std::string(text), " pending line without a flush");
  close(out);
  unlink(tmpl);
}

}  // namespace
}  // namespace mrv
