/*
 * Reads a link record leniently: a member that is missing or null keeps its empty default.
 */
#include "platform/vyq_deep_data.h"

#include <nlohmann/json.hpp>

std::optional<VYQDeepData> VYQDeepData::FromJson(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto read = [&j](const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    // A JSON true becomes "true" and 5 becomes "5"; objects and arrays give empty text.
    out = it->is_string() ? it->get<std::string>() : it->is_object() || it->is_array() ? "" : it->dump();
  };
  VYQDeepData d;
  read("mDeeplink", d.mDeeplink);
  read("mPassthrough", d.mPassthrough);
  read("mIsDeferred", d.mIsDeferred);
  return d;
}
