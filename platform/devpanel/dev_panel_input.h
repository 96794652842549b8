// What the developer panel accepts in its three text fields. Each reader gives the value, or the
// dictionary key of the message that tells the tester what is wrong; nothing typed here ever
// reaches a file path or a command.
//  - level target: a whole number from 1 to kMaxLevel (decimal digits only);
//  - a count (gold, stars): a whole number from 1 to kMaxCount;
//  - a prop: "<id>#<count>", the id of a prop (1 to 9999) and a count as above;
//  - the content address: "http://" or "https://" (either letter case), host 127.0.0.1, an
//    optional port from 1 to 65535, an optional path of letters, digits and "/", "-", "_", "."
//    (no ".." segment), no query or fragment; "/" is appended when it does not end in one.
#pragma once

#include <optional>
#include <string>

namespace DevPanelInput {

inline constexpr int kMaxLevel = 9999;
inline constexpr int kMaxCount = 99999999;
inline constexpr int kMaxPropId = 9999;

template <class T>
struct Read {
  std::optional<T> value;
  /// The message's dictionary key when the text was refused.
  std::string errorKey;
  explicit operator bool() const { return value.has_value(); }
};

struct PropAmount {
  int id = 0;
  int count = 0;
};

inline constexpr const char* kBadLevel = "DevBadLevel";
inline constexpr const char* kBadCount = "DevBadCount";
inline constexpr const char* kBadProp = "DevBadProp";
inline constexpr const char* kBadUrl = "DevBadUrl";

Read<int> LevelTarget(const std::string& text);
Read<int> Count(const std::string& text);
Read<PropAmount> Prop(const std::string& text);
Read<std::string> ContentUrl(const std::string& text);

}  // namespace DevPanelInput
