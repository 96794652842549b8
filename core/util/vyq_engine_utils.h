// Small exact helpers: colours to and from 32-bit ARGB values, comma lists and two-way callbacks,
// switching a scene object only when its state changes, and adding to integer-keyed counters.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace eng {
class GameObject;
}

namespace VYQColorUtils {
/// Opaque white.
inline const eng::Color defaultColor{1, 1, 1, 1};
/// Hex text (optional "0x") read as ARGB; 6 digits therefore give alpha 0. Text that is not hex
/// gives nothing (logged).
std::optional<eng::Color> FromString(std::string_view hex);
eng::Color FromInt(uint32_t argb);
/// Each channel times 255, cut towards zero (clamped to 0..255), packed as ARGB.
uint32_t ToInt(const eng::Color& c);
/// ToInt as 8 upper-case hex digits, AARRGGBB.
std::string ToString(const eng::Color& c);
/// "#RRGGBB", "#RRGGBBAA" or a colour name, as the engine reads them; nothing when unreadable.
std::optional<eng::Color> TryParseHtmlString(const std::string& text);
/// Channels 0..255 divided by 255.
eng::Color RGBA(int r, int g, int b, int a);
}  // namespace VYQColorUtils

namespace VYQControlUtils {
/// The text split at "," with empty pieces dropped; empty for an empty text.
std::vector<std::string> GetStrList(std::string_view text);
/// Invokes the callback the flag picks (an empty one is skipped).
void BoolCallback(bool flag, const std::function<void()>& onTrue, const std::function<void()>& onFalse);
}  // namespace VYQControlUtils

namespace VYQEngineExtension {
/// Sets the object's own active flag only when it differs (so nothing runs for an unchanged state).
void TrySetActive(eng::GameObject* go, bool active);
/// Adds to the value of a present key, or adds the key with the value.
template <class Map, class V>
void AddExt(Map& map, const typename Map::key_type& key, V value) {
  auto it = map.find(key);
  if (it != map.end()) it->second += value;
  else map.emplace(key, value);
}
}  // namespace VYQEngineExtension
