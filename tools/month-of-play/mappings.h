// Resident memory by mapping (/proc/self/smaps), to say what grows outside the main heap: a mapping
// by its file; anonymous ones as the allocator's thread arenas (64 MB aligned) or the rest (large
// blocks with pages of their own, thread stacks, the renderer's buffers).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace month {

/// Resident kB by mapping: "[heap]", a file's path (its mappings summed) or one of the two
/// anonymous kinds.
inline std::map<std::string, long> ResidentByMapping() {
  std::map<std::string, long> out;
  std::ifstream in("/proc/self/smaps");
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.rfind("Rss:", 0) == 0) {
      out[current] += std::atol(line.c_str() + 4);
      continue;
    }
    // A mapping's header: "start-end perms offset dev inode [path]"; field lines start with a name and ':'.
    const size_t dash = line.find('-');
    const size_t colon = line.find(':');
    if (dash == std::string::npos || (colon != std::string::npos && colon < dash)) continue;
    std::istringstream fields(line);
    std::string range, perms, offset, dev, inode, path;
    fields >> range >> perms >> offset >> dev >> inode;
    std::getline(fields >> std::ws, path);
    const unsigned long start = std::stoul(range.substr(0, dash), nullptr, 16);
    const bool arena = (start & ((64ul << 20) - 1)) == 0;
    current = !path.empty() ? path : arena ? "anonymous: thread arenas" : "anonymous: other";
  }
  return out;
}

/// Prints the mappings whose resident memory changed most between two readings, largest first.
inline void PrintMappingGrowth(const std::map<std::string, long>& from, const std::map<std::string, long>& to,
                               size_t count) {
  std::vector<std::pair<long, std::string>> changes;
  std::map<std::string, long> all = from;
  for (const auto& [k, v] : to) all.emplace(k, 0);
  for (const auto& [k, v] : all) {
    const long a = from.count(k) ? from.at(k) : 0, b = to.count(k) ? to.at(k) : 0;
    if (a != b) changes.emplace_back(b - a, k);
  }
  std::sort(changes.begin(), changes.end(), [](const auto& x, const auto& y) { return std::labs(x.first) > std::labs(y.first); });
  long total = 0;
  for (const auto& c : changes) total += c.first;
  std::printf("  resident change by mapping: %+.1f MB in all\n", total / 1024.0);
  for (size_t i = 0; i < changes.size() && i < count; ++i)
    std::printf("    %+8.1f MB  %s\n", changes[i].first / 1024.0, changes[i].second.c_str());
}

}  // namespace month
