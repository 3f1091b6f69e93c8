// Printing benchmark figures the same way everywhere.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace ledgora::bench {

// Takes the vector by value, so sorting leaves the caller's order alone. An even count averages
// the two middle values: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5. An empty
// vector gives 0.
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// The verdict compares the median, not the worst run, with target_ms. ms must not be empty,
// because the minimum and maximum are read from the sorted copy's front and back.
inline void report(const std::string& what, const std::vector<double>& ms, double target_ms, const std::string& target_text) {
  auto sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  double med = median(ms);
  std::printf("%-58s mediana %9.2f ms  (mín %.2f, máx %.2f, n=%zu)  objetivo %s: %s\n", what.c_str(), med,
              sorted.front(), sorted.back(), ms.size(), target_text.c_str(), med <= target_ms ? "cumple" : "NO cumple");
  std::fflush(stdout);
}

}  // namespace ledgora::bench
