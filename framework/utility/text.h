// Text utilities: composite formatting ("{0}", "{1,5}", "{0:N2}") with the invariant culture,
// invariant number parsing, trimming and line splitting.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace fw {

/// One argument of composite formatting.
class FormatArg {
 public:
  enum class Kind { Null, Int, UInt, Float, Double, Bool, Char, String };
  FormatArg() = default;
  FormatArg(std::nullptr_t) {}
  FormatArg(bool v) : kind_(Kind::Bool), i_(v) {}
  FormatArg(char v) : kind_(Kind::Char), i_(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool> &&
                                          !std::is_same_v<T, char>,
                                      int> = 0>
  FormatArg(T v) : kind_(Kind::Int), i_(int64_t(v)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) : kind_(Kind::UInt), u_(uint64_t(v)) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : kind_(Kind::Int), i_(int64_t(v)) {}
  FormatArg(float v) : kind_(Kind::Float), d_(v) {}
  FormatArg(double v) : kind_(Kind::Double), d_(v) {}
  FormatArg(const char* v) : kind_(v ? Kind::String : Kind::Null), s_(v ? v : "") {}
  FormatArg(std::string_view v) : kind_(Kind::String), s_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::String), s_(v) {}

  Kind kind() const { return kind_; }
  /// The argument as text with a .NET-style format string ("", "D2", "N0", "F2", "X8", "0.00", ...).
  std::string ToString(std::string_view format = {}) const;

 private:
  Kind kind_ = Kind::Null;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0;
  std::string s_;  // copied: arguments often come from temporaries
};

namespace text {

/// Composite formatting. On a malformed format or an index out of range it returns false with
/// `error` set and leaves `out` unspecified.
bool TryFormat(std::string_view format, std::span<const FormatArg> args, std::string& out, std::string* error = nullptr);
/// As TryFormat; on error logs it and returns the format unchanged.
std::string FormatSpan(std::string_view format, std::span<const FormatArg> args);
template <class... A>
std::string Format(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatSpan(format, {});
  } else {
    const FormatArg a[] = {FormatArg(args)...};
    return FormatSpan(format, std::span<const FormatArg>(a, sizeof...(A)));
  }
}

std::string_view Trim(std::string_view s);
/// Calls f(line) for each line (split on "\n", a trailing "\r" removed); stops when f returns false.
template <class F>
void ForEachLine(std::string_view s, F&& f) {
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find('\n', i);
    if (j == std::string_view::npos) j = s.size();
    std::string_view line = s.substr(i, j - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!(j == s.size() && line.empty() && i == s.size()))
      if (!f(line)) return;
    i = j + 1;
  }
}
/// Invariant parses of the whole text (surrounding spaces allowed); false when it is not a number.
bool TryParseInt(std::string_view s, int& out);
bool TryParseInt64(std::string_view s, int64_t& out);
bool TryParseFloat(std::string_view s, float& out);
bool TryParseDouble(std::string_view s, double& out);
/// "a/b\\c//" -> "a/b/c/" (backslashes to slashes, doubled slashes collapsed).
std::string NormalizePath(std::string_view path);

}  // namespace text
}  // namespace fw
