// Test fixture of link 101 in one process: a read-write file and a
// checkpoint file in a temporary directory, the shared records of a job
// start, and a run of the link's work on an input text.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "links/molinput/rdgeom.h"
#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/input/ffread.h"
#include "util/molecule/phycon.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {

class GeoFix : public ::testing::Test {
 protected:
  TestRwf rwf{true};  // the read-write and checkpoint files
  const std::string& dir = rwf.dir;

  void SetUp() override {
    clear_records();
    fillphycon(PhyCon);
    Munit(9) = UnitChk;
    int4 z = 0;
    ilsw(3, IRwSw, z);
  }
  void TearDown() override { inpcls(); }

  // The options of the run: IOp(n) = v for each pair, the rest 0.
  void opts(const std::vector<std::pair<int, int4>>& IOps) {
    IOp = IOpRec{};
    for (auto [n, v] : IOps) IOp(n) = v;
  }
  // RdMol on Input (which starts at the title section); its output.
  std::string run(const std::string& Input, const std::vector<std::pair<int, int4>>& IOps = {}) {
    opts(IOps);
    inptxt(Input);
    ffset(0);
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      RdMol();
    } catch (const ErrorEnd&) {
      ended = true;
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ended) << "error end on\n" << Input << "output:\n" << out;
    return out;
  }
  // RdMol on Input, which must end the link; its output.
  std::string fail(const std::string& Input, const std::vector<std::pair<int, int4>>& IOps = {}) {
    opts(IOps);
    inptxt(Input);
    ffset(0);
    return errcapt([] { RdMol(); });
  }

  // Distance (bohr) of atoms I and J of /Mol/, and the angle I-J-K
  // (radians).
  static real8 dist(int I, int J) {
    return std::hypot(Mol.C[I - 1][0] - Mol.C[J - 1][0], Mol.C[I - 1][1] - Mol.C[J - 1][1],
                      Mol.C[I - 1][2] - Mol.C[J - 1][2]);
  }
  static real8 angle(int I, int J, int K) {
    real8 u[3], v[3];
    for (int x = 0; x < 3; ++x) u[x] = Mol.C[I - 1][x] - Mol.C[J - 1][x], v[x] = Mol.C[K - 1][x] - Mol.C[J - 1][x];
    return std::acos((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / std::hypot(u[0], u[1], u[2]) /
                     std::hypot(v[0], v[1], v[2]));
  }

  // Distances (bohr) of the atoms of /Mol/, lower triangle by rows.
  static std::vector<real8> dists() {
    std::vector<real8> d;
    for (int i = 1; i < Mol.NAtoms; ++i)
      for (int j = 0; j < i; ++j)
        d.push_back(std::hypot(Mol.C[i][0] - Mol.C[j][0], Mol.C[i][1] - Mol.C[j][1], Mol.C[i][2] - Mol.C[j][2]));
    return d;
  }

  // The bonds of internal file F (a 503 record): (i, j, order) for i < j.
  static std::vector<std::tuple<int, int, real8>> bonds(int F = IRwCon) {
    std::vector<std::tuple<int, int, real8>> b;
    real8 head;
    fileio(2, -F, 1, &head, 0);
    int4 maxb, zero;
    bnupak(&head, maxb, zero);
    const int n = Mol.NAtoms;
    std::vector<int4> nb(n + 1), ib(n * maxb + 1);
    std::vector<real8> ord(n * maxb);
    fileio(2, F, intowp(n), nb.data(), 0);
    fileio(2, F, intowp(n * maxb), ib.data(), 0);
    fileio(2, F, n * maxb, ord.data(), 0);
    for (int i = 1; i <= n; ++i)
      for (int k = 0; k < nb[i - 1]; ++k) {
        int j = ib[(i - 1) * maxb + k];
        if (i < j) b.emplace_back(i, j, ord[(i - 1) * maxb + k]);
      }
    return b;
  }
};

}  // namespace mrv
