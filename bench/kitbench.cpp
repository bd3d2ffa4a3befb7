// Throughput of the tuple-space kit between the master and one evaled
// worker (bench/README.md):
//   kitbench tuples N   N round trips of a small tuple (out, worker in, out
//                       back, master in): 2N tuples moved
//   kitbench arrays N   N round trips of a 1 MB real array (131072 reals)
//                       through GLinRe with its checksum: 2N MB moved
// N = 0 measures the start and end of the kit and the worker alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "parallel/glin.h"
#include "kit/kit.h"
#include "sys/stop.h"

namespace {

constexpr int Words = 131072;  // 1 MB of reals

int pinger(int N, int, int) {
  for (int k = 0; k < N; ++k) {
    mrv::int4 v = 0;
    mrv::kit::in("ping", {mrv::kit::fI(v)});
    mrv::kit::out("pong", {mrv::kit::I(v + 1)});
  }
  return 1;
}

int bouncer(int N, int, int) {
  std::vector<mrv::real8> a(Words);
  for (int k = 0; k < N; ++k) {
    mrv::GLinRe(3, 6, 0, 1, 0, "Bench -- There", a.data(), Words);
    mrv::GLinRe(1, 6, 0, 1, 0, "Bench -- Back", a.data(), Words);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "tuples") != 0 && std::strcmp(argv[1], "arrays") != 0)) {
    std::fprintf(stderr, "usage: kitbench tuples|arrays N\n");
    return 2;
  }
  const bool arrays = std::strcmp(argv[1], "arrays") == 0;
  const int n = std::atoi(argv[2]);
  mrv::kit::kitevreg(1, pinger);
  mrv::kit::kitevreg(2, bouncer);
  if (!mrv::kit::kitstart()) return 1;
  try {
    mrv::kit::eval("Bench -- Return", arrays ? 2 : 1, n, 0, 0);
    std::vector<mrv::real8> a(Words);
    for (int i = 0; i < Words; ++i) a[i] = 1.0 / (i + 1);
    for (int k = 0; k < n; ++k) {
      if (arrays) {
        mrv::GLinRe(1, 6, 0, 0, 0, "Bench -- There", a.data(), Words);
        mrv::GLinRe(3, 6, 0, 0, 0, "Bench -- Back", a.data(), Words);
      } else {
        mrv::int4 v = 0;
        mrv::kit::out("ping", {mrv::kit::I(k)});
        mrv::kit::in("pong", {mrv::kit::fI(v)});
        if (v != k + 1) return 1;
      }
    }
    mrv::int4 st = 0;
    mrv::kit::in("Bench -- Return", {mrv::kit::fI(st)});
    mrv::kit::kitstop();
    return st == 1 ? 0 : 1;
  } catch (const mrv::ErrorEnd&) {
    mrv::kit::kitstop();
    return 1;
  }
}
