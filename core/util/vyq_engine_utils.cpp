#include "core/util/vyq_engine_utils.h"

#include <cmath>
#include <cstdio>

#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "engine/scene/game_object.h"
#include "engine/text/utf8.h"

namespace VYQColorUtils {

std::optional<eng::Color> FromString(std::string_view hex) {
  std::string_view s = hex;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  if (s.empty() || s.size() > 8) {
    VYQDebug::Error("VYQColorUtils.FromString: '" + std::string(hex) + "' is not a hexadecimal colour");
    return std::nullopt;
  }
  uint32_t v = 0;
  for (char c : s) {
    int d = eng::HexDigitValue(c);
    if (d < 0) {
      VYQDebug::Error("VYQColorUtils.FromString: '" + std::string(hex) + "' is not a hexadecimal colour");
      return std::nullopt;
    }
    v = (v << 4) | uint32_t(d);
  }
  return FromInt(v);
}

eng::Color FromInt(uint32_t argb) {
  return eng::Color(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
                    float((argb >> 24) & 0xFF) / 255.0f);
}

uint32_t ToInt(const eng::Color& c) {
  auto ch = [](float f) -> uint32_t {
    float v = std::trunc(f * 255.0f);
    if (!(v > 0)) return 0;  // NaN too
    return v >= 255 ? 255u : uint32_t(v);
  };
  return (ch(c.a) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

std::string ToString(const eng::Color& c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", ToInt(c));
  return buf;
}

std::optional<eng::Color> TryParseHtmlString(const std::string& text) {
  eng::Color c;
  if (!eng::TryParseHtmlColor(text, c)) return std::nullopt;
  return c;
}

eng::Color RGBA(int r, int g, int b, int a) {
  return eng::Color(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}

}  // namespace VYQColorUtils

namespace VYQControlUtils {

std::vector<std::string> GetStrList(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view piece : VYQString::Split(text, ','))
    if (!piece.empty()) out.emplace_back(piece);
  return out;
}

void BoolCallback(bool flag, const std::function<void()>& onTrue, const std::function<void()>& onFalse) {
  const auto& cb = flag ? onTrue : onFalse;
  if (cb) cb();
}

}  // namespace VYQControlUtils

namespace VYQEngineExtension {

void TrySetActive(eng::GameObject* go, bool active) {
  if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace VYQEngineExtension
