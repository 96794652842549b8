/*
 * Turns the top-level members of a JSON file into typed values and adds them to a dictionary
 * without replacing entries it already holds.
 */
#include "core/data/builtin_settings.h"

#include <nlohmann/json.hpp>

#include "core/log/vyq_debug.h"
#include "engine/assets/asset.h"

namespace BuiltinSettings {

std::vector<VYQGroup> Load(const std::string& assetPath) {
  std::vector<VYQGroup> out;
  std::string text;
  if (!eng::Assets::ReadBytes(assetPath, text)) {
    VYQDebug::LogW0("Built-in settings '{0}' are missing; none are applied", assetPath);
    return out;
  }
  // The false argument turns exceptions off: malformed text gives a discarded value, which then
  // fails the is_object test. ordered_json keeps the file's order, where plain json would sort by
  // name.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::Error("Built-in settings '" + assetPath + "' are not a JSON object; none are applied");
    return out;
  }
  using T = VYQGroup::DataType;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // The way a number is written decides its kind: 3 becomes Int, 3.0 becomes Float.
    const auto& v = it.value();
    if (v.is_boolean()) out.emplace_back(T::Bool, it.key(), v.get<bool>());
    else if (v.is_number_integer()) out.emplace_back(T::Int, it.key(), v.get<int>());
    else if (v.is_number_float()) out.emplace_back(T::Float, it.key(), v.get<float>());
    else if (v.is_string()) out.emplace_back(T::String, it.key(), v.get<std::string>());
    else VYQDebug::LogW0("Built-in setting '{0}' has a value of no known kind; skipped", it.key());
  }
  return out;
}

int MergeInto(VYQGroupDictionary& dictionary, const std::string& assetPath) {
  int added = 0;
  for (VYQGroup& g : Load(assetPath)) {
    // Copied first, because g is moved from in the TryAdd call.
    std::string name = g.Name();
    if (dictionary.TryAdd(name, std::move(g))) ++added;
  }
  return added;
}

}  // namespace BuiltinSettings
