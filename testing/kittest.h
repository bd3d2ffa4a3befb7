// Test fixture for code that runs on the tuple-space kit: starts the kit
// with a deadline on every wait, and afterwards stops it and checks that
// nothing of the run is left: no server, no worker, no shared segment made
// by one of them, no socket directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "kit/kit.h"
#include "testing/runprog.h"

namespace mrv::kit {

// The processes started by Pid (its children now).
inline std::set<int> kids(int Pid) {
  std::set<int> s;
  const std::string p = std::to_string(Pid);
  std::istringstream is(testrun::slurp("/proc/" + p + "/task/" + p + "/children"));
  for (int k; is >> k;) s.insert(k);
  return s;
}

// Nothing of a run with server Server, workers Workers and socket directory
// Dir is left.
inline void nothingleft(int Server, const std::set<int>& Workers, const std::string& Dir) {
  std::set<int> all = Workers;
  all.insert(Server);
  for (int p : all) EXPECT_TRUE(testrun::until([&] { return testrun::ended(p); }, 30)) << "process " << p << " lives";
  EXPECT_TRUE(testrun::until([&] { return !std::filesystem::exists(Dir); }, 30)) << Dir;
  for (auto [id, cpid] : testrun::shmsegs()) EXPECT_EQ(all.count(cpid), 0u) << "segment " << id << " of " << cpid;
}

class KitRun : public testing::Test {
 protected:
  // Wait deadline in seconds for the kit this test starts.
  virtual int waitsec() const { return 30; }
  void SetUp() override {
    ::setenv("MORVA_KITWAIT", std::to_string(waitsec()).c_str(), 1);
    ASSERT_TRUE(kitstart());
    server = kitserver();
    dir = kitdir();
  }
  void TearDown() override {
    std::set<int> w = kids(server);
    workers.insert(w.begin(), w.end());
    kitstop();
    EXPECT_FALSE(kiton());
    nothingleft(server, workers, dir);
  }
  // Notes the workers running now (they may be gone by the end).
  void noteworkers() {
    std::set<int> w = kids(server);
    workers.insert(w.begin(), w.end());
  }
  int server = 0;
  std::string dir;
  std::set<int> workers;
};

}  // namespace mrv::kit
