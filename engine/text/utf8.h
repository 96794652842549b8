// Byte-level text helpers every layer shares: writing a code point as UTF-8, reading a hex digit,
// and undoing %XX escapes. No allocation beyond the output string; any thread.
#pragma once

#include <string>
#include <string_view>

namespace eng {

/// Appends the UTF-8 bytes of `cp`. Nothing is checked: a surrogate comes out as its three-byte
/// pattern and values up to 0x1FFFFF as four bytes, so text read leniently writes back byte for
/// byte. Callers that must produce valid text replace bad code points first; a value above
/// 0x1FFFFF does not fit and gives a broken lead byte.
void AppendUtf8(std::string& out, char32_t cp);

/// 0-15 for '0'-'9', 'a'-'f' and 'A'-'F'; -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// What a '+' stands for in escaped text: itself (URLs) or a space (form bodies).
enum class PlusSign { Literal, Space };

/// Undoes %XX escapes (hex of either case) into the bytes they stand for. A '%' not followed by
/// two hex digits is kept as text, and so is what follows it. The result is bytes: it is UTF-8
/// only when the escapes were.
std::string PercentDecode(std::string_view text, PlusSign plus = PlusSign::Literal);

}  // namespace eng
