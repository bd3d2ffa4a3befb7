// Test fixture for the parallel drivers on the network: a kit with two
// workers and the transport installed before it starts, as a parallel
// build's main does, with the basis-set directory set for the workers.  A
// test that needs more of the environment sets it before NetKit::SetUp and
// clears it after NetKit::TearDown (included by tests only).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "parallel/lindev.h"
#include "parallel/prnet.h"
#include "testing/kittest.h"
#include "testing/privtmp.h"
#include "util/base/prfrm.h"

namespace mrv {

class NetKit : public kit::KitRun {
 protected:
  int waitsec() const override { return 60; }
  void SetUp() override {
    ::setenv("MORVA_KITWORKERS", "2", 1);
    ::setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1);
    prnetreg();
    nprocl(-2);  // the network count follows the kit (a worker loop run here earlier set its own)
    KitRun::SetUp();
  }
  void TearDown() override {
    noteworkers();
    KitRun::TearDown();
    prnetset(nullptr);
    setworkside(nullptr, nullptr);
    ::unsetenv("MORVA_KITWORKERS");
    ::unsetenv("MORVA_SUBPROC");
    ::unsetenv("MORVA_BASDIR");
  }
};

// Stops the kit a test started itself (server Server, socket directory
// Dir) and checks that nothing of it is left.
inline void kitend(int Server, const std::string& Dir) {
  const std::set<int> w = kit::kids(Server);
  kit::kitstop();
  kit::nothingleft(Server, w, Dir);
}

// Undoes what a test without the fixture installed: the work type IType's
// routines, the transport, the worker side and the kit's settings.
inline void netreset(int IType) {
  prwork(IType, nullptr, nullptr);
  prnetset(nullptr);
  setworkside(nullptr, nullptr);
  ::unsetenv("MORVA_KITWORKERS");
  ::unsetenv("MORVA_KITWAIT");
}

// Transfer-unit files of the sub-process left in the test's own
// temporary directory (TMPDIR for the whole test program from the first
// call, so that tests running beside it cannot change the count).
inline const PrivTmp& privtmp() {
  static const PrivTmp t;
  return t;
}
inline int subpfiles() { return privtmp().count("mrv-subp-"); }

}  // namespace mrv
