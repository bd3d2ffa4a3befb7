// The polarizability that link 1014 prints for a CIS state or the SCF,
// read from a log (the Polar, Freq and layered-model tests share it).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace mrvjob {

// The six words after " Polarizability of the " Whose " (bohr**3), in the
// input orientation:" (xx, yx, yy, zx, zy, zz): Whose "excited state" (a CIS
// state) or "ground state" (the SCF, HF Polar); none when the log has no such lines.
inline std::vector<double> poltab(const std::string& Log, const std::string& Whose = "excited state") {
  std::vector<double> p(6, 0.0);
  const std::string head = " Polarizability of the " + Whose + " (bohr**3), in the input orientation:\n";
  const std::size_t at = Log.find(head);
  if (at == std::string::npos ||
      std::sscanf(Log.c_str() + at + head.size(), "   xx=%lf yx=%lf yy=%lf\n   zx=%lf zy=%lf zz=%lf", &p[0], &p[1],
                  &p[2], &p[3], &p[4], &p[5]) != 6)
    return {};
  return p;
}

}  // namespace mrvjob
