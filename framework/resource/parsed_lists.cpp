#include "framework/resource/parsed_lists.h"

#include <algorithm>

namespace fw::res {

namespace {
// A few lists at most are on their way at once. Two may have the same text (a version list equal
// to the shipped one) and are read once each.
constexpr size_t kMostKept = 4;
}

void ParsedLists::Keep(std::string text, VersionList list) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (kept_.size() >= kMostKept) kept_.erase(kept_.begin());
  kept_.emplace_back(std::move(text), std::move(list));
}

bool ParsedLists::Parse(const std::string& text, VersionList& out, std::string* error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(kept_.begin(), kept_.end(), [&](const auto& k) { return k.first == text; });
    if (it != kept_.end()) {
      out = std::move(it->second);
      kept_.erase(it);
      return true;
    }
  }
  return ParseVersionList(text, out, error);
}

}  // namespace fw::res
