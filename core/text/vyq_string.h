// Text helpers every subsystem uses: composite formatting, JSON text of records, time and size
// texts, stack-trace parsing, separated-text parsers, version comparison and URL escaping.
//
// VYQString, VYQStringExt, VYQStringUtils and VYQWebUtility are namespaces of free functions, so
// the byte-level members (compression, cipher, Base64) can live in their own header and file
// beside these. Everything here is stateless apart from the constant pattern texts and may run on
// any thread. Bad pieces of separated text are logged and read as the type's default value; none
// of these functions throws.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "framework/utility/text.h"

class DateTime;

/// One frame of a parsed stack trace.
struct StackFrame {
  std::string className;  // "class"
  std::string method;     // "method"
  std::string file;       // "file": the class text when the frame names no file
  std::string line;       // "line": "0" when the frame names no line
  bool operator==(const StackFrame&) const = default;
};

namespace VYQString {

// ---- pattern texts -----------------------------------------------------------------------------
inline const std::string FrameArgsRegex = R"(\s?\(.*\))";
inline const std::string FrameRegexWithoutFileInfo = R"((?<class>[^\s]+)\.(?<method>[^\s\.]+))" + FrameArgsRegex;
inline const std::string FrameRegexWithFileInfo = FrameRegexWithoutFileInfo + R"( .*[/|\\](?<file>.+):(?<line>\d+))";
inline const std::string FilenameUnknownString = "<filename unknown>";
/// The platform's line end, then a single line feed.
inline const std::array<std::string, 2> StringDelimiters = {"\n", "\n"};

// ---- formatting ---------------------------------------------------------------------------------
/// Composite formatting ({0}, {1,5}, {0:D2}, {0:F2}, {0:N0}, ...). A malformed format or a
/// placeholder without its argument is logged and gives the format text unchanged.
template <class... A>
std::string Format(std::string_view format, const A&... args) {
  return fw::text::Format(format, args...);
}
/// Same with a run-time argument list.
std::string FormatArray(std::string_view format, std::span<const fw::FormatArg> args);

/// JSON text of a record (its to_json, fields in declared order for ordered_json writers).
template <class T>
std::string ToJson(const T& value) {
  if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>) {
    return nlohmann::ordered_json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } else {
    return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}
/// Reads JSON text into `out`; false (logged, `out` untouched) when the text is not a T.
template <class T>
bool TryToObject(std::string_view json, T& out) {
  try {
    auto j = nlohmann::ordered_json::parse(json);
    if constexpr (requires(const nlohmann::ordered_json& o) { o.template get<T>(); }) {
      out = j.template get<T>();
    } else {
      out = nlohmann::json::parse(json).template get<T>();
    }
    return true;
  } catch (const std::exception& e) {
    eng::Log::Warning(std::string("VYQString.ToObject: text is not a valid record (") + e.what() + ")");
    return false;
  }
}
/// The record read from JSON text; a default T (logged) when the text is not one.
template <class T>
T ToObject(std::string_view json) {
  T out{};
  TryToObject(json, out);
  return out;
}

// ---- time texts --------------------------------------------------------------------------------
/// "{0:D2}:{1:D2}:{2:D2}": hours (not wrapped), minutes, seconds. Negative counts read as 0.
std::string GetHourAndMinAndSec(int64_t seconds);
/// "{0:D2}:{1:D2}": minutes within the hour and seconds; whole hours are dropped.
std::string GetMinAndSec(int64_t seconds);
/// "{0:D}{1} {2:D2}:{3:D2}:{4:D2}": days, the unit, hours, minutes, seconds.
std::string GetDayAndHourAndMinAndSec(int64_t seconds, std::string_view dayUnit = "D");
/// "{0:D}{1} " (with a trailing blank): days and the unit.
std::string GetDay(int64_t seconds, std::string_view dayUnit);
/// "yyyy-MM-dd" with the invariant culture.
std::string FormatYYYYMMDD(const DateTime& date);

// ---- log and stack-trace helpers -----------------------------------------------------------------
/// The exception name and the reason of a log message ("Name: reason"); "Exception" and the whole
/// message when it has no colon.
std::array<std::string, 2> GetMessageParts(std::string_view message);
/// Frames of a stack-trace text; empty when no frame pattern fits.
std::vector<StackFrame> ParseStackTraceString(std::string_view stackTrace);
/// One frame read with a pattern that uses the groups class, method, file and line; nothing when
/// the line does not match (or the pattern is not a valid expression, logged).
std::optional<StackFrame> ParseFrameString(const std::string& pattern, std::string_view line);

// ---- separated-text parsers ----------------------------------------------------------------------
/// Reads one piece of text as a T (integers, reals, booleans as true/false in any case, texts).
/// False when the piece is not a T.
template <class T>
bool TryConvert(std::string_view piece, T& out);

/// A T for the piece, or T{} with a log line when the piece is not a T.
template <class T>
T ConvertOrDefault(std::string_view piece) {
  T v{};
  if (!TryConvert(piece, v)) {
    eng::Log::Error("VYQString: cannot read '" + std::string(piece) + "' as a value of the wanted type");
    v = T{};
  }
  return v;
}

/// The pieces between separators (empty pieces kept).
std::vector<std::string_view> Split(std::string_view text, char separator);

/// The pieces converted to T; nothing for an empty text.
template <class T>
std::optional<std::vector<T>> ToArray(std::string_view text, char separator);
/// Piece i (from 1) becomes a key with the value i; empty for an empty text. A repeated piece is
/// logged and keeps its first position.
template <class T>
std::unordered_map<T, int> ToDictionary(std::string_view text, char separator);
/// "k|v&k|v&...": the pairs of the pieces that are one pair (the others are logged and skipped).
template <class K, class V>
std::vector<std::pair<K, V>> ToKeyValArray(std::string_view text);
/// "k|v": true and the pair; otherwise ("0", "0") converted, one error log line and false.
template <class K, class V>
bool TryGetKeyVal(std::string_view text, std::pair<K, V>& out);

}  // namespace VYQString

namespace VYQStringExt {
inline bool IsNullOrEmpty(const char* s) { return s == nullptr || *s == '\0'; }
inline bool IsNullOrEmpty(std::string_view s) { return s.empty(); }
/// Every two-character "\n" (backslash, n) of data text becomes a line feed.
std::string ToWrap(std::string_view text);
/// Every six-character "\u3000" becomes the ideographic space U+3000.
std::string ToBlank(std::string_view text);
/// The text without any white-space character (ASCII and Unicode spaces).
std::string RemoveWhitespace(std::string_view text);
/// Every byte position where the character stands, ascending.
std::vector<int> AllIndexOf(std::string_view text, char c);
/// As VYQString::ToArray without the empty check (an empty text is one empty piece).
template <class T>
std::vector<T> ToArray(std::string_view text, char separator);
/// As VYQString::ToDictionary without the empty check.
template <class T>
std::unordered_map<T, int> ToDictionary(std::string_view text, char separator);
}  // namespace VYQStringExt

namespace VYQStringUtils {
std::string GetHourAndMinAndSec(int64_t seconds);
std::string GetMinAndSec(int64_t seconds);
std::string GetDayAndHourAndMinAndSec(int64_t seconds, std::string_view dayUnit = "D");
/// Time left until an end stamp (Unix milliseconds) by the game clock; "" once it has passed.
std::string GetSurplusTime(int64_t endMillis, bool showDay);
/// Time left until the end of the current day (type 1 and others), week (2) or month (3).
std::string GetSurplusTime(int type, bool showDay);
/// The number made of the text's numeric characters and minus signs ("Level12" gives 12); 0 with
/// a log line when they do not make a 32-bit number.
int GetNumbers(std::string_view text);
/// "1023 B", "1.50 KB", "1.00 MB", "2.00 GB".
std::string GetLengthString(int64_t bytes);
/// True when version a is the same as or newer than b. Dot-separated numbers compare as numbers
/// ("1.10" is newer than "1.9"); texts that are not dot-separated numbers compare ordinally.
bool CompareVersion(std::string_view a, std::string_view b);
/// One or more CJK ideographs (U+4E00..U+9FA5), ASCII letters or digits; one final line feed allowed.
bool IsLegalName(std::string_view text);
std::string Wrap(std::string_view text);
/// ToBlank of ToWrap.
std::string SpecialCharacters(std::string_view text);
template <class T>
std::optional<std::vector<T>> GetArray(std::string_view text, char separator) {
  return VYQString::ToArray<T>(text, separator);
}
template <class T>
std::unordered_map<T, int> GetDictionary(std::string_view text, char separator) {
  return VYQString::ToDictionary<T>(text, separator);
}
template <class K, class V>
std::vector<std::pair<K, V>> GetKeyValArray(std::string_view text) {
  return VYQString::ToKeyValArray<K, V>(text);
}
/// As VYQString::TryGetKeyVal, with its own log text.
template <class K, class V>
bool TryGetKeyVal(std::string_view text, std::pair<K, V>& out);
}  // namespace VYQStringUtils

namespace VYQWebUtility {
/// Percent-escapes everything but the unreserved characters of RFC 3986 (upper-case hex of UTF-8).
std::string EscapeString(std::string_view text);
/// Decodes percent escapes as UTF-8; anything else (also a broken escape) is kept.
std::string UnescapeString(std::string_view text);
}  // namespace VYQWebUtility

// ---- template definitions ---------------------------------------------------------------------------

namespace VYQString {
namespace detail {
bool ParseBool(std::string_view s, bool& out);
}

template <class T>
bool TryConvert(std::string_view piece, T& out) {
  if constexpr (std::is_same_v<T, std::string>) {
    out.assign(piece);
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    return detail::ParseBool(piece, out);
  } else if constexpr (std::is_integral_v<T>) {
    int64_t v = 0;
    if constexpr (std::is_unsigned_v<T>) {
      if (!fw::text::TryParseInt64(piece, v) || v < 0 || uint64_t(v) > uint64_t(std::numeric_limits<T>::max()))
        return false;
    } else {
      if (!fw::text::TryParseInt64(piece, v) || v < int64_t(std::numeric_limits<T>::min()) ||
          v > int64_t(std::numeric_limits<T>::max()))
        return false;
    }
    out = T(v);
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    return fw::text::TryParseFloat(piece, out);
  } else if constexpr (std::is_same_v<T, double>) {
    return fw::text::TryParseDouble(piece, out);
  } else {
    static_assert(sizeof(T) == 0, "text converts to integers, reals, booleans and texts only");
    return false;
  }
}

template <class T>
std::optional<std::vector<T>> ToArray(std::string_view text, char separator) {
  if (text.empty()) return std::nullopt;
  return VYQStringExt::ToArray<T>(text, separator);
}

template <class T>
std::unordered_map<T, int> ToDictionary(std::string_view text, char separator) {
  if (text.empty()) return {};
  return VYQStringExt::ToDictionary<T>(text, separator);
}

template <class K, class V>
bool TryGetKeyValImpl(std::string_view text, std::pair<K, V>& out, const char* errorText) {
  std::vector<std::string_view> parts = Split(text, '|');
  if (parts.size() == 2) {
    out = {ConvertOrDefault<K>(parts[0]), ConvertOrDefault<V>(parts[1])};
    return true;
  }
  out = {ConvertOrDefault<K>("0"), ConvertOrDefault<V>("0")};
  eng::Log::Error(errorText);
  return false;
}

template <class K, class V>
bool TryGetKeyVal(std::string_view text, std::pair<K, V>& out) {
  return TryGetKeyValImpl(text, out, "VYQString.TryGetKeyVal.keyValue.count is error");
}

template <class K, class V>
std::vector<std::pair<K, V>> ToKeyValArray(std::string_view text) {
  std::vector<std::pair<K, V>> out;
  for (std::string_view piece : Split(text, '&')) {
    std::pair<K, V> kv;
    if (TryGetKeyVal(piece, kv)) out.push_back(std::move(kv));
  }
  return out;
}
}  // namespace VYQString

namespace VYQStringExt {
template <class T>
std::vector<T> ToArray(std::string_view text, char separator) {
  std::vector<T> out;
  for (std::string_view piece : VYQString::Split(text, separator)) out.push_back(VYQString::ConvertOrDefault<T>(piece));
  return out;
}

template <class T>
std::unordered_map<T, int> ToDictionary(std::string_view text, char separator) {
  std::unordered_map<T, int> out;
  int i = 0;
  for (std::string_view piece : VYQString::Split(text, separator)) {
    ++i;
    if (!out.emplace(VYQString::ConvertOrDefault<T>(piece), i).second)
      eng::Log::Error("VYQStringExt.ToDictionary: '" + std::string(piece) + "' repeats; its first position is kept");
  }
  return out;
}
}  // namespace VYQStringExt

namespace VYQStringUtils {
template <class K, class V>
bool TryGetKeyVal(std::string_view text, std::pair<K, V>& out) {
  return VYQString::TryGetKeyValImpl(text, out, "VYQStringUtils.GetArray.keyValue.count is error");
}
}  // namespace VYQStringUtils
