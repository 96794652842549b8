// Version lists a worker thread has parsed already (the download's check of a new version list,
// the shipped list read for the hashing ahead), handed to the main thread, which reads the same
// files again and would otherwise parse the same text a second time.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/resource/version_list.h"

namespace fw::res {

class ParsedLists {
 public:
  /// A list parsed from `text` (any thread).
  void Keep(std::string text, VersionList list);
  /// ParseVersionList, or a list kept for the very same text (each kept one is taken once).
  bool Parse(const std::string& text, VersionList& out, std::string* error = nullptr);

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, VersionList>> kept_;
};

}  // namespace fw::res
