// Atomic file writes for tools that save assets: a temp file beside the target, flushed, then
// renamed over it, so a crash leaves either the old file or the new one, never half of one.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng::detail {
/// False (with a log line) when the file cannot be written; the old file is then untouched.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);
/// Asset JSON as text, indented; numbers that came from floats are written in their shortest form
/// ("0.1", not "0.10000000149011612") and still read back to the same float.
std::string DumpAssetJson(nlohmann::json j);
}  // namespace eng::detail
