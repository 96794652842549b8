/*
 * Turns remote configuration text into typed values in two stages. Parse splits a message into
 * entries and keeps each value as text; the typed reads interpret that text only when asked,
 * through Read and one of the strict parsers. A bad entry or value costs only itself: it is logged
 * and the other entries stay usable.
 */
#include "platform/remote/vyq_fbc_data.h"

#include <algorithm>
#include <cctype>

#include "core/log/vyq_debug.h"
#include "core/math/number_text.h"

std::optional<int> VYQFBCData::ParseInt(const std::string& text) {
  int32_t v = 0;
  if (!NumberText::TryParseInt32(text, NumberStyles::Integer, v)) return std::nullopt;
  return v;
}

std::optional<int64_t> VYQFBCData::ParseLong(const std::string& text) {
  int64_t v = 0;
  if (!NumberText::TryParseInt64(text, NumberStyles::Integer, v)) return std::nullopt;
  return v;
}

std::optional<double> VYQFBCData::ParseDouble(const std::string& text) {
  double v = 0;
  if (!NumberText::TryParseDouble(text, NumberStyles::Any, v)) return std::nullopt;
  return v;
}

std::optional<bool> VYQFBCData::ParseBool(const std::string& text) {
  std::string t;
  // Whitespace is dropped and letters are lowered first, so " TRUE " reads as true, while "1" or
  // an empty text gives nothing.
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) t += char(std::tolower(static_cast<unsigned char>(c)));
  if (t == "true") return true;
  if (t == "false") return false;
  return std::nullopt;
}

template <class T, class Parse>
T VYQFBCData::Read(T& cache, Parse parse, const char* typeName) {
  if (mIsAssign || !mHasValue) return cache;
  std::optional<T> v = parse(mValue);
  // A failed parse returns before mIsAssign is set, so the next read parses the same text and
  // warns again.
  if (!v) {
    // A configuration error: the caller gets the default and the game goes on.
    VYQDebug::LogWarning0("RemoteConfig: \"" + mKey + "\" is not " + typeName + ": \"" + mValue + "\"");
    return T{};
  }
  cache = *v;
  mIsAssign = true;
  return cache;
}

int VYQFBCData::Int() { return Read(mInt, ParseInt, "an int"); }
int64_t VYQFBCData::Long() { return Read(mLong, ParseLong, "a long"); }
double VYQFBCData::Double() { return Read(mDouble, ParseDouble, "a double"); }
bool VYQFBCData::Bool() { return Read(mBool, ParseBool, "a bool"); }

std::optional<std::vector<VYQFBCData>> VYQRemoteConfigMessage::Parse(const std::string& text) {
  // With exceptions off, unreadable text gives a discarded value that is no object, so the check
  // below handles it together with wrong shapes.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  auto list = j.is_object() ? j.find("mValue") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array()) {
    VYQDebug::LogWarning0("RemoteConfig: the message does not read: " + text.substr(0, 200));
    return std::nullopt;
  }
  std::vector<VYQFBCData> out;
  size_t skipped = 0;
  for (const auto& e : *list) {
    auto key = e.is_object() ? e.find("mKey") : e.end();
    if (!e.is_object() || key == e.end() || !key->is_string() || key->get<std::string>().empty()) {
      ++skipped;
      continue;
    }
    VYQFBCData d;
    d.mKey = key->get<std::string>();
    auto type = e.find("mDataType");
    // Any integer is kept, even one outside the enum; the typed reads go by the method called and
    // do not consult mDataType.
    if (type != e.end() && type->is_number_integer()) d.mDataType = VYQDataType(type->get<int>());
    auto source = e.find("mSource");
    if (source != e.end() && source->is_number_integer()) d.mSource = source->get<int>();
    auto value = e.find("mValue");
    // A missing or null value only clears the flag; a JSON 7 and a JSON "7" both end as the text
    // 7.
    if (value == e.end() || value->is_null()) {
      d.mHasValue = false;
    } else if (value->is_string()) {
      d.mValue = value->get<std::string>();
    } else {
      // A value sent as a JSON number, bool or object is kept as its text.
      d.mValue = value->dump();
    }
    out.push_back(std::move(d));
  }
  // One line for the whole message: the entries that do read still apply.
  if (skipped)
    VYQDebug::LogWarning0("RemoteConfig: " + std::to_string(skipped) + " of " + std::to_string(list->size()) +
                          " entries have no key and are skipped");
  return out;
}
