// Test helper: runs a routine that must take an error end and returns what
// it printed on standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "sys/stop.h"

namespace mrv {

template <class F>
std::string errcapt(F&& f) {
  testing::internal::CaptureStdout();
  bool ended = false;
  try {
    f();
  } catch (const ErrorEnd&) {
    ended = true;
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ended) << "no error end; output:\n" << out;
  return out;
}

}  // namespace mrv
