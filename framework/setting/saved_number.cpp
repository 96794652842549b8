/*
 * Gathers refused numbers per saved record and logs them as one warning. Open checks form a stack
 * through t_open and outer_, one stack per thread, so they must close in the reverse order of
 * opening, as local variables do.
 */
#include "framework/setting/saved_number.h"

#include "engine/core/log.h"

namespace fw {

namespace {
thread_local SavedRecordCheck* t_open = nullptr;
constexpr size_t kNamed = 4;  // refusals spelled out in the line; the rest are counted

template <class J>
std::string Shown(const J& v) {
  // With the replace handler, broken UTF-8 in a damaged record cannot make dump throw.
  std::string s = v.dump(-1, ' ', false, J::error_handler_t::replace);
  return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}
}  // namespace

std::string SavedValueText(const nlohmann::json& v) { return Shown(v); }
std::string SavedValueText(const nlohmann::ordered_json& v) { return Shown(v); }

SavedRecordCheck::SavedRecordCheck(std::string record) : record_(std::move(record)), outer_(t_open) { t_open = this; }

SavedRecordCheck::~SavedRecordCheck() {
  // Popped even when nothing was refused, so later notes reach the enclosing check.
  t_open = outer_;
  if (refused_.empty()) return;
  std::string line = "Saved record '" + record_ + "': ";
  for (size_t i = 0; i < refused_.size() && i < kNamed; ++i) line += (i ? "; " : "") + refused_[i];
  // Six refusals give four spelled out, then "; and 2 more".
  if (refused_.size() > kNamed) line += "; and " + std::to_string(refused_.size() - kNamed) + " more";
  line += refused_.size() == 1 ? "; that field takes its default" : "; those fields take their defaults";
  eng::Log::Warning(line);
}

void SavedRecordCheck::Note(std::string_view member, std::string_view value, std::string_view why) {
  std::string what = std::string(member) + " " + std::string(value) + " " + std::string(why);
  if (t_open) t_open->refused_.push_back(std::move(what));
  else eng::Log::Warning("Saved record: " + what + "; the field takes its default");
}

}  // namespace fw
