// Number parsing with explicit styles in the invariant culture: "." decimal point, "," thousands
// separator, "¤" currency symbol. The game's tables and the remote configuration are read with
// these, so a number means the same on every device whatever its language.
#pragma once

#include <cstdint>
#include <string_view>

enum class NumberStyles : uint32_t {
  None = 0,
  AllowLeadingWhite = 1,
  AllowTrailingWhite = 2,
  AllowLeadingSign = 4,
  AllowTrailingSign = 8,
  AllowParentheses = 16,
  AllowDecimalPoint = 32,
  AllowThousands = 64,
  AllowExponent = 128,
  AllowCurrencySymbol = 256,
  /// Blanks around, a leading sign.
  Integer = 1 | 2 | 4,
  /// Integer plus decimal point and exponent.
  Float = 1 | 2 | 4 | 32 | 128,
  /// Float plus thousands separators: what a plain real conversion of text accepts.
  FloatThousands = 1 | 2 | 4 | 32 | 64 | 128,
  /// Every style: trailing sign, parentheses and the currency symbol as well.
  Any = 511,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
  return NumberStyles(uint32_t(a) | uint32_t(b));
}
constexpr bool HasStyle(NumberStyles s, NumberStyles f) { return (uint32_t(s) & uint32_t(f)) == uint32_t(f); }

namespace NumberText {

enum class ParseResult { Ok, Format, Overflow };

/// Whole text as a number in the given styles. Format: not a number in those styles; Overflow:
/// an integer outside the type's range. Reals never overflow: too large reads as infinity, and
/// "Infinity", "-Infinity" and "NaN" are read as those values.
ParseResult ParseDouble(std::string_view text, NumberStyles styles, double& out);
ParseResult ParseFloat(std::string_view text, NumberStyles styles, float& out);
/// Integers: a fraction of zeros ("12.00") is allowed when the styles allow a decimal point;
/// any other fraction is a format error.
ParseResult ParseInt32(std::string_view text, NumberStyles styles, int32_t& out);
ParseResult ParseInt64(std::string_view text, NumberStyles styles, int64_t& out);

inline bool TryParseDouble(std::string_view text, NumberStyles styles, double& out) {
  return ParseDouble(text, styles, out) == ParseResult::Ok;
}
inline bool TryParseFloat(std::string_view text, NumberStyles styles, float& out) {
  return ParseFloat(text, styles, out) == ParseResult::Ok;
}
inline bool TryParseInt32(std::string_view text, NumberStyles styles, int32_t& out) {
  return ParseInt32(text, styles, out) == ParseResult::Ok;
}
inline bool TryParseInt64(std::string_view text, NumberStyles styles, int64_t& out) {
  return ParseInt64(text, styles, out) == ParseResult::Ok;
}

}  // namespace NumberText
