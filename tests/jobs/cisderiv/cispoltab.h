// The polarizability that link 1014 prints for a CIS state, read from a
// log (the CIS Polar and Freq tests share it).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace mrvjob {

// The six words after " Polarizability of the excited state (bohr**3):"
// (xx, yx, yy, zx, zy, zz); none when the log has no such lines.
inline std::vector<double> poltab(const std::string& Log) {
  std::vector<double> p(6, 0.0);
  const std::size_t at = Log.find(" Polarizability of the excited state (bohr**3):\n");
  if (at == std::string::npos ||
      std::sscanf(Log.c_str() + at,
                  " Polarizability of the excited state (bohr**3):\n   xx=%lf yx=%lf yy=%lf\n   zx=%lf zy=%lf zz=%lf",
                  &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) != 6)
    return {};
  return p;
}

}  // namespace mrvjob
