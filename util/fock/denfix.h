// Test helpers of the stored Fock builds (included by tests only): pair
// numbers and random densities.
#pragma once

#include <random>
#include <vector>

namespace mrv::denfix {

// The number of the pair (i j) of 1-based indices, i(i-1)/2 + j for i >= j.
inline long pr(long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; }

// NTT random elements of a packed density, uniform in [-0.5, 0.5), from Seed.
inline std::vector<double> randden(long NTT, unsigned Seed) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  std::vector<double> d(NTT);
  for (double& x : d) x = u(g);
  return d;
}

}  // namespace mrv::denfix
