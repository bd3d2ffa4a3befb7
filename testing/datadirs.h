// Test fixture: the basis-set and integration-grid directories pointed at
// the source tree, wherever the build is (included by tests only).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace mrv {

class DataDirs : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1);
    setenv("MORVA_GRIDDIR", MORVANE_SOURCE_DIR "/data/grids", 1);
  }
  void TearDown() override {
    unsetenv("MORVA_BASDIR");
    unsetenv("MORVA_GRIDDIR");
  }
};

}  // namespace mrv
