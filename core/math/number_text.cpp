/*
 * Turns text into numbers in two stages. Scan checks the text against the allowed styles and
 * splits it into a sign, digit strings and an exponent; ParseReal and ParseInteger then rebuild a
 * bare digit string from those parts and hand it to std::from_chars, which ignores the locale.
 * Real parsing falls back to ScanSymbol when Scan refuses the text. The caller's output is written
 * only when the result is Ok, and no state is kept between calls.
 */
#include "core/math/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace NumberText {
namespace {

constexpr std::string_view kCurrency = "\xC2\xA4";  // ¤, the invariant culture's currency sign

// The range from '\t' to '\r' also takes in line feed, vertical tab and form feed. Blanks outside
// ASCII are not matched.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits stay text so that nothing is rounded before the target type is known. "-1,234.50e2" gives
// negative, "1234", "50" and exponent 2.
struct Parsed {
  bool negative = false;
  std::string intDigits, fracDigits;
  long exponent = 0;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The grammar of the styles: [ws][sign|(][¤][ws] digits[,digits][.digits][e[sign]digits] [ws][sign|)][¤][ws]
bool Scan(std::string_view s, NumberStyles st, Parsed& p) {
  size_t i = 0;
  const size_t n = s.size();
  // sign is set by a sign character or by "(", so a number gets one or the other: "(5)-" is
  // refused.
  bool sign = false, parens = false, currency = false;
  // Reading past the end gives '\0', which matches nothing in the grammar, so lookahead needs no
  // bounds check. A real '\0' inside the text stops the scan early and fails the final length
  // test.
  auto at = [&](size_t k) { return k < n ? s[k] : '\0'; };

  if (HasStyle(st, NumberStyles::AllowLeadingWhite))
    while (i < n && IsWhite(s[i])) ++i;
  // Sign and currency symbol may come in either order, each at most once. Blanks are skipped only
  // after the currency symbol, so "- 5" is refused.
  for (;;) {
    char c = at(i);
    if ((c == '+' || c == '-') && !sign && HasStyle(st, NumberStyles::AllowLeadingSign)) {
      sign = true;
      p.negative = c == '-';
      ++i;
    } else if (c == '(' && !sign && HasStyle(st, NumberStyles::AllowParentheses)) {
      sign = parens = true;
      p.negative = true;
      ++i;
    } else if (!currency && HasStyle(st, NumberStyles::AllowCurrencySymbol) && s.substr(i, kCurrency.size()) == kCurrency) {
      currency = true;
      i += kCurrency.size();
      if (HasStyle(st, NumberStyles::AllowLeadingWhite))
        while (i < n && IsWhite(s[i])) ++i;
    } else {
      break;
    }
  }

  bool decimal = false, anyDigit = false;
  for (;;) {
    char c = at(i);
    if (IsDigit(c)) {
      (decimal ? p.fracDigits : p.intDigits).push_back(c);
      // One flag serves both sides of the point: "5." and ".5" pass, a lone "." does not.
      anyDigit = true;
      ++i;
    } else if (c == ',' && anyDigit && !decimal && HasStyle(st, NumberStyles::AllowThousands)) {
      // Separators are dropped without checking group sizes, so "1,23" reads as 123. One before
      // the first digit or after the point ends the number.
      ++i;
    } else if (c == '.' && !decimal && HasStyle(st, NumberStyles::AllowDecimalPoint)) {
      decimal = true;
      ++i;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;

  if ((at(i) == 'e' || at(i) == 'E') && HasStyle(st, NumberStyles::AllowExponent)) {
    size_t j = i + 1;
    bool negExp = false;
    if (at(j) == '+' || at(j) == '-') {
      negExp = at(j) == '-';
      ++j;
    }
    // i moves past the "e" only when a digit follows. For "5e" it stays put, and the final length
    // test refuses the text.
    if (IsDigit(at(j))) {
      long e = 0;
      while (IsDigit(at(j))) {
        // Growth stops at nine digits, so e fits even a 32-bit long. The remaining digits are
        // still consumed.
        if (e < 100000000) e = e * 10 + (at(j) - '0');
        ++j;
      }
      p.exponent = negExp ? -e : e;
      i = j;
    }
  }

  bool closed = false;
  for (;;) {
    char c = at(i);
    if (i < n && IsWhite(c) && HasStyle(st, NumberStyles::AllowTrailingWhite)) {
      ++i;
    } else if ((c == '+' || c == '-') && !sign && HasStyle(st, NumberStyles::AllowTrailingSign)) {
      sign = true;
      p.negative = c == '-';
      ++i;
    } else if (c == ')' && parens && !closed) {
      closed = true;
      ++i;
    } else if (!currency && HasStyle(st, NumberStyles::AllowCurrencySymbol) && s.substr(i, kCurrency.size()) == kCurrency) {
      currency = true;
      i += kCurrency.size();
    } else {
      break;
    }
  }
  // Leftover characters or an unclosed "(" make the whole text invalid.
  return i == n && parens == closed;
}

// "Infinity", "-Infinity" and "NaN", as the invariant culture writes them.
bool ScanSymbol(std::string_view s, NumberStyles st, double& out) {
  if (HasStyle(st, NumberStyles::AllowLeadingWhite))
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  if (HasStyle(st, NumberStyles::AllowTrailingWhite))
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  // The sign decides between the two infinities; before "NaN" it is accepted but has no effect.
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+') && HasStyle(st, NumberStyles::AllowLeadingSign)) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (EqualsNoCase(s, "Infinity")) {
    out = neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (EqualsNoCase(s, "NaN")) {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return false;
}

template <class R>
ParseResult ParseReal(std::string_view text, NumberStyles styles, R& out) {
  Parsed p;
  if (!Scan(text, styles, p)) {
    double sym;
    if (!ScanSymbol(text, styles, sym)) return ParseResult::Format;
    out = R(sym);
    return ParseResult::Ok;
  }
  std::string norm;
  norm.reserve(p.intDigits.size() + p.fracDigits.size() + 16);
  // from_chars takes a minus but no plus, so a positive number is written bare. "(1,234.5e2)"
  // becomes "-1234.5e2".
  if (p.negative) norm.push_back('-');
  norm += p.intDigits.empty() ? std::string("0") : p.intDigits;
  if (!p.fracDigits.empty()) {
    norm.push_back('.');
    norm += p.fracDigits;
  }
  if (p.exponent != 0) {
    norm.push_back('e');
    norm += std::to_string(p.exponent);
  }
  R v{};
  auto [ptr, ec] = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Too big gives infinity, too small gives zero, as the platform's parser does.
    bool tiny = p.exponent < 0;
    v = tiny ? R(0) : std::numeric_limits<R>::infinity();
    // The value chosen above carries no sign, so the minus is put back here.
    if (p.negative) v = -v;
  } else if (ec != std::errc() || ptr != norm.data() + norm.size()) {
    return ParseResult::Format;
  }
  out = v;
  return ParseResult::Ok;
}

template <class I>
ParseResult ParseInteger(std::string_view text, NumberStyles styles, I& out) {
  Parsed p;
  if (!Scan(text, styles, p)) return ParseResult::Format;
  std::string digits = p.intDigits + p.fracDigits;
  // The value is digits times ten to the power of scale. "12.00" gives "1200" and -2, and dropping
  // two zeros leaves 12; "1.5e1" gives "15" and 0, which is 15; "1.5" would drop a 5 and is a
  // format error.
  long scale = p.exponent - long(p.fracDigits.size());
  if (scale < 0) {
    size_t drop = size_t(-scale);
    if (drop > digits.size()) drop = digits.size();
    for (size_t k = digits.size() - drop; k < digits.size(); ++k)
      if (digits[k] != '0') return ParseResult::Format;
    digits.resize(digits.size() - drop);
  }
  size_t first = digits.find_first_not_of('0');
  // Zero leaves before the size tests, so "0e99" is 0 and not an overflow. It also covers digits
  // emptied by the drop above.
  if (first == std::string::npos) {
    out = 0;
    return ParseResult::Ok;
  }
  digits.erase(0, first);
  if (scale > 0) {
    // The first digit is nonzero here, so such a scale cannot fit in 64 bits. Testing first keeps
    // a huge exponent from allocating a huge string.
    if (scale > 40) return ParseResult::Overflow;
    digits.append(size_t(scale), '0');
  }
  // The largest uint64_t has 20 digits; 20-digit values above it are caught by from_chars.
  if (digits.size() > 20) return ParseResult::Overflow;
  uint64_t mag = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), mag);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return ParseResult::Overflow;
  using U = std::make_unsigned_t<I>;
  // The negative side reaches one further: 2147483648 is allowed for int32_t only with a minus.
  U limit = p.negative ? U(U(std::numeric_limits<I>::max()) + 1) : U(std::numeric_limits<I>::max());
  if (mag > uint64_t(limit)) return ParseResult::Overflow;
  // mag is at least 1 here, so mag - 1 cannot wrap. Subtracting the last 1 after negating reaches
  // the type's minimum without signed overflow.
  out = p.negative ? I(-int64_t(mag - 1) - 1) : I(mag);
  return ParseResult::Ok;
}

}  // namespace

ParseResult ParseDouble(std::string_view text, NumberStyles styles, double& out) { return ParseReal(text, styles, out); }
ParseResult ParseFloat(std::string_view text, NumberStyles styles, float& out) { return ParseReal(text, styles, out); }
ParseResult ParseInt32(std::string_view text, NumberStyles styles, int32_t& out) {
  return ParseInteger(text, styles, out);
}
ParseResult ParseInt64(std::string_view text, NumberStyles styles, int64_t& out) {
  return ParseInteger(text, styles, out);
}

}  // namespace NumberText
