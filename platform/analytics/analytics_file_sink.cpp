/*
 * Appends analytics calls as JSON lines to a file shared through a single instance. Write builds
 * the line, and the first Write after start or SetPath goes through Open, which moves an oversized
 * file aside before appending. One failure stops further writing until SetPath clears it.
 */
#include "platform/analytics/analytics_file_sink.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/log/vyq_debug.h"
#include "engine/core/paths.h"

AnalyticsFileSink& AnalyticsFileSink::Instance() {
  static AnalyticsFileSink sink;
  return sink;
}

std::string AnalyticsFileSink::DefaultPath() { return eng::Paths::UserData() + "/" + kFileName; }

const std::string& AnalyticsFileSink::Path() {
  if (path_.empty()) path_ = DefaultPath();
  return path_;
}

void AnalyticsFileSink::SetPath(const std::string& path) {
  if (out_.is_open()) out_.close();
  path_ = path;
  opened_ = failed_ = false;
}

bool AnalyticsFileSink::Open() {
  if (opened_) return out_.good();
  opened_ = true;
  const std::string& path = Path();
  std::error_code ec;
  // When the size cannot be read, as with no file yet, file_size returns the largest possible
  // value, which passes the size test; ec then prevents the rename.
  if (std::filesystem::file_size(path, ec) > uint64_t(kRotateBytes) && !ec)
    std::filesystem::rename(path, path + ".1", ec);
  out_.open(path, std::ios::app | std::ios::binary);
  return out_.good();
}

void AnalyticsFileSink::Write(const std::string& call, const std::string& name, const std::string& param) {
  if (failed_) return;
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["call"] = call;
  line["name"] = name;
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(param, nullptr, false);
  // Text that is not JSON, an empty string included, is kept as a JSON string.
  line["param"] = parsed.is_discarded() ? nlohmann::ordered_json(param) : std::move(parsed);
  if (Open()) {
    // Invalid UTF-8 in a name must not throw out of the game: it is replaced.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out_.flush();
  }
  if (!out_.good()) {
    failed_ = true;
    VYQDebug::LogWarning0("AnalyticsFileSink: cannot write " + Path() + "; analytics lines are no longer kept");
  }
}
