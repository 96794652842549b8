/*
 * Turns values into text by .NET-style format strings, and parses numbers and tidies strings.
 * TryFormat scans the format and hands each item's own format to FormatArg::ToString, which picks
 * FormatInteger or FormatReal for the numeric kinds. Those two ask IsStandard whether the format
 * is a letter with an optional precision; if not, Custom reads it as a digit pattern. Real numbers
 * get their digits from snprintf or to_chars first, and grouping, padding and signs are then
 * applied to that text. The number parsers all share ParseWhole.
 */
#include "framework/utility/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace fw {

namespace {

// Expects digits only, without sign or point, and adds a comma wherever the number of digits left
// is a multiple of three. In "1234567" six are left after the 1 and three after the 4, which gives
// "1,234,567"; the test for more than zero keeps a comma off the end.
std::string Group(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[i]);
    size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

// Fixed-point text of |v| with `decimals` digits after the point, as (integer part, fraction part).
void FixedParts(double v, int decimals, std::string& ip, std::string& fp) {
  char buf[512];
  // Rounding happens here, on the absolute value, so callers decide about the sign afterwards.
  // With zero decimals the text has no point and the fraction part comes back empty.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
  std::string_view s(buf);
  size_t dot = s.find('.');
  ip = std::string(s.substr(0, dot));
  fp = dot == std::string_view::npos ? std::string() : std::string(s.substr(dot + 1));
}

// Pads before adding the sign: with two digits, 5 becomes "+05" when alwaysSign is set, and -5
// becomes "-05".
std::string Exponent(int e, int minDigits, bool alwaysSign) {
  std::string digits = std::to_string(std::abs(e));
  while (int(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return std::string(e < 0 ? "-" : (alwaysSign ? "+" : "")) + digits;
}

// Shortest round-trip text in the style of .NET ("1E+15", "0.0001", "1E-05", "123.45").
std::string Shortest(double v, bool isFloat) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  // Negative zero compares equal as well, so it prints without a sign.
  if (v == 0) return "0";
  char buf[64];
  // A float is narrowed back first, so 0.1f gives "0.1" and not the longer digits of its value as
  // a double.
  std::to_chars_result r = isFloat ? std::to_chars(buf, buf + sizeof buf, float(v), std::chars_format::scientific)
                                   : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, size_t(r.ptr - buf));
  bool neg = s.front() == '-';
  if (neg) s.remove_prefix(1);
  size_t epos = s.find('e');
  std::string mant(s.substr(0, epos));
  int e = std::atoi(std::string(s.substr(epos + 1)).c_str());
  std::string digits;
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = neg ? "-" : "";
  // Exponents from -4 to 14 are written out in full. Beyond them 1e15 becomes "1E+15" and 0.00001
  // becomes "1E-05".
  if (e >= 15 || e < -4) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + Exponent(e, 2, true);
    return out;
  }
  // Places the point by the exponent. 0.0001 has digits "1" and e = -4, so three zeros follow
  // "0.". 1500 has "15" and e = 3, so two zeros are appended. 123.45 has "12345" and e = 2, so the
  // point goes after the third digit.
  if (e < 0) {
    out += "0." + std::string(size_t(-e - 1), '0') + digits;
  } else if (size_t(e) + 1 >= digits.size()) {
    out += digits + std::string(size_t(e) + 1 - digits.size(), '0');
  } else {
    out += digits.substr(0, size_t(e) + 1) + "." + digits.substr(size_t(e) + 1);
  }
  return out;
}

// Rewrites printf's exponent with at least three digits: 12345.678 at precision 2 is first
// "1.23e+04", then "1.23E+004". The value must be finite, because the code relies on finding an
// 'e'.
std::string Scientific(double v, int precision, bool upper) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*e", precision, v);
  std::string s(buf);
  size_t epos = s.find('e');
  int e = std::atoi(s.c_str() + epos + 1);
  return s.substr(0, epos) + (upper ? "E" : "e") + Exponent(e, 3, true);
}

// "0.00", "#,##0", "00", "0.##%", "'x'0": digit placeholders, one decimal point, grouping, percent
// and quoted or escaped literals. Sections for negative and zero values (";") are honoured.
std::string Custom(double v, std::string_view pattern) {
  // Pick the section.
  std::string_view sections[3];
  int count = 0;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i <= pattern.size() && count < 3; ++i) {
    // An imagined ';' past the end closes the last section through the same branch as the others.
    // Semicolons in quotes or after a backslash do not split.
    char c = i < pattern.size() ? pattern[i] : ';';
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    else if (c == '\\') ++i;
    else if (c == ';') {
      sections[count++] = pattern.substr(start, i - start);
      start = i + 1;
    }
  }
  std::string_view sec = sections[0];
  bool useSign = true;
  // A section for negative values supplies its own sign, so the value is made positive: -2.5 with
  // "0.0;(0.0)" gives "(2.5)". An empty section falls back to the first one, which keeps the
  // minus.
  if (v < 0 && count >= 2 && !sections[1].empty()) {
    sec = sections[1];
    useSign = false;
    v = -v;
  } else if (v == 0 && count >= 3 && !sections[2].empty()) {
    sec = sections[2];
  }

  std::string prefix, suffix;
  int minInt = 0, minFrac = 0, maxFrac = 0;
  bool grouping = false, percent = false, seenDigit = false, seenDot = false;
  for (size_t i = 0; i < sec.size(); ++i) {
    char c = sec[i];
    // Text before the first placeholder or point goes in front of the number, later text behind
    // it.
    std::string& lit = seenDigit ? suffix : prefix;
    if (c == '\'' || c == '"') {
      size_t j = sec.find(c, i + 1);
      if (j == std::string_view::npos) j = sec.size();
      lit += std::string(sec.substr(i + 1, j - i - 1));
      i = j;
    } else if (c == '\\' && i + 1 < sec.size()) {
      lit.push_back(sec[++i]);
    } else if (c == '0' || c == '#') {
      if (!suffix.empty() && seenDigit && !seenDot) {
        // a literal between digit placeholders: keep it simple and treat as suffix text
      }
      seenDigit = true;
      if (seenDot) {
        ++maxFrac;
        // The last '0' after the point fixes how many decimals must stay: "0.0#" keeps one and
        // allows two, "0.#0" keeps both.
        if (c == '0') minFrac = maxFrac;
      } else if (c == '0') {
        ++minInt;
      }
    } else if (c == '.' && !seenDot) {
      seenDot = true;
      seenDigit = true;
    } else if (c == ',' && !seenDot) {
      if (seenDigit) grouping = true;
    } else if (c == '%') {
      percent = true;
      lit.push_back('%');
    } else {
      lit.push_back(c);
    }
  }
  // Scaled before rounding, so the decimals apply to the percent figure. 0.125 with "0.##%"
  // becomes 12.5, is printed as "12.50", loses the optional zero and ends as "12.5%".
  if (percent) v *= 100;
  std::string ip, fp;
  FixedParts(v, maxFrac, ip, fp);
  while (int(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
  // Without a '0' before the point a zero integer part disappears: 0.5 with "#.##" gives ".5".
  if (ip == "0" && minInt == 0) ip.clear();
  while (int(ip.size()) < minInt) ip.insert(ip.begin(), '0');
  // Follows the padding so that the added zeros are grouped too: 5 with "0,000" gives "0,005".
  if (grouping) ip = Group(ip);
  // The minus depends on the rounded digits, not on the value alone: -0.001 with "0.00" prints
  // "0.00".
  bool allZero = true;
  for (char c : ip + fp)
    if (c != '0' && c != ',') allZero = false;
  std::string out;
  if (useSign && v < 0 && !allZero) out.push_back('-');
  out += prefix + ip;
  if (!fp.empty()) out += "." + fp;
  out += suffix;
  return out;
}

// Accepts a letter plus at most two characters that must parse as a number, so "N2" is standard
// while "0.00" is a pattern. Without a number precision is -1, which lets each format pick its
// default. Unknown letters pass here and end in the callers' default cases.
bool IsStandard(std::string_view f, char& letter, int& precision) {
  if (f.empty() || !std::isalpha(static_cast<unsigned char>(f[0]))) return false;
  if (f.size() > 3) return false;
  precision = -1;
  if (f.size() > 1) {
    int p = 0;
    auto [ptr, ec] = std::from_chars(f.data() + 1, f.data() + f.size(), p);
    if (ec != std::errc() || ptr != f.data() + f.size()) return false;
    precision = p;
  }
  letter = f[0];
  return true;
}

std::string FormatInteger(bool neg, uint64_t mag, int64_t signedValue, std::string_view f, bool isUnsigned) {
  char letter;
  int prec;
  std::string sign = neg ? "-" : "";
  if (f.empty()) return sign + std::to_string(mag);
  if (!IsStandard(f, letter, prec)) return Custom(neg ? -double(mag) : double(mag), f);
  switch (letter) {
    case 'D': case 'd': {
      std::string d = std::to_string(mag);
      while (prec > 0 && int(d.size()) < prec) d.insert(d.begin(), '0');
      // The sign is added after the padding and does not count towards it: -5 with "D3" gives
      // "-005".
      return sign + d;
    }
    case 'X': case 'x': {
      uint64_t bits = mag;
      // A negative value prints as two's complement, 32 bits wide if it fits that range and 64
      // bits otherwise. So -1 gives "FFFFFFFF" even when it was held as a 64-bit integer.
      if (neg && !isUnsigned)
        bits = (signedValue >= INT32_MIN) ? uint64_t(uint32_t(int32_t(signedValue))) : uint64_t(signedValue);
      char buf[32];
      std::snprintf(buf, sizeof buf, letter == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
      std::string d = buf;
      while (prec > 0 && int(d.size()) < prec) d.insert(d.begin(), '0');
      return d;
    }
    case 'N': case 'n': case 'F': case 'f': case 'P': case 'p': case 'C': case 'c': case 'E': case 'e':
      // These letters are handled by FormatReal, which hands only D and X back to FormatInteger.
      // The two sets must stay disjoint, or the functions would call each other without end.
      return FormatArg(neg ? -double(mag) : double(mag)).ToString(f);
    case 'G': case 'g': case 'R': case 'r':
      return sign + std::to_string(mag);
    default:
      return sign + std::to_string(mag);
  }
}

std::string FormatReal(double v, bool isFloat, std::string_view f) {
  char letter;
  int prec;
  if (f.empty()) return Shortest(v, isFloat);
  if (!IsStandard(f, letter, prec)) return Custom(v, f);
  // Caught before the switch, because the branches below expect digits in the printed text.
  if (std::isnan(v) || std::isinf(v)) return Shortest(v, isFloat);
  std::string ip, fp;
  switch (letter) {
    case 'F': case 'f': {
      FixedParts(v, prec < 0 ? 2 : prec, ip, fp);
      std::string s = ip + (fp.empty() ? "" : "." + fp);
      // Tests the rounded text, so -0.001 with "F2" gives "0.00" without a minus.
      bool zero = s.find_first_not_of("0.") == std::string::npos;
      return (v < 0 && !zero ? "-" : "") + s;
    }
    case 'N': case 'n': case 'C': case 'c': {
      FixedParts(v, prec < 0 ? 2 : prec, ip, fp);
      std::string s = Group(ip) + (fp.empty() ? "" : "." + fp);
      bool zero = (ip + fp).find_first_not_of('0') == std::string::npos;
      std::string sign = v < 0 && !zero ? "-" : "";
      if (letter == 'C' || letter == 'c') return sign + "\u00a4" + s;
      return sign + s;
    }
    case 'P': case 'p': {
      // Multiplies before rounding, so the precision counts decimals of the percentage: 0.125 with
      // "P1" gives "12.5 %".
      FixedParts(v * 100, prec < 0 ? 2 : prec, ip, fp);
      std::string s = Group(ip) + (fp.empty() ? "" : "." + fp);
      bool zero = (ip + fp).find_first_not_of('0') == std::string::npos;
      return (v < 0 && !zero ? "-" : "") + s + " %";
    }
    case 'E': case 'e':
      return Scientific(v, prec < 0 ? 6 : prec, letter == 'E');
    case 'G': case 'g': {
      // Without a positive precision the shortest text is used. Otherwise the precision counts
      // significant digits: 1234567 with "G3" gives "1.23E+06".
      if (prec <= 0) return Shortest(v, isFloat);
      char buf[512];
      std::snprintf(buf, sizeof buf, "%.*G", prec, v);
      std::string s(buf);
      size_t epos = s.find('E');
      if (epos != std::string::npos) {
        int e = std::atoi(s.c_str() + epos + 1);
        s = s.substr(0, epos) + (letter == 'G' ? "E" : "e") + Exponent(e, 2, true);
      }
      return s;
    }
    case 'R': case 'r':
      return Shortest(v, isFloat);
    case 'D': case 'd': case 'X': case 'x':
      // Only whole values that fit a signed 64-bit integer take the integer path, which keeps the
      // casts in range; 2.5 with "D" falls through to "2.5".
      if (v == std::floor(v) && std::fabs(v) < 9.2e18)
        return FormatInteger(v < 0, uint64_t(std::fabs(v)), int64_t(v), f, false);
      return Shortest(v, isFloat);
    default:
      return Shortest(v, isFloat);
  }
}

}  // namespace

std::string FormatArg::ToString(std::string_view f) const {
  switch (kind_) {
    case Kind::Null: return "";
    case Kind::String: return s_;
    case Kind::Bool: return i_ ? "True" : "False";
    case Kind::Char: return std::string(1, char(i_));
    case Kind::Int: {
      bool neg = i_ < 0;
      // Negated in unsigned arithmetic, since the lowest int64_t has no positive counterpart and a
      // signed negation would overflow.
      uint64_t mag = neg ? uint64_t(0) - uint64_t(i_) : uint64_t(i_);
      return FormatInteger(neg, mag, i_, f, false);
    }
    case Kind::UInt: return FormatInteger(false, u_, 0, f, true);
    case Kind::Float: return FormatReal(d_, true, f);
    case Kind::Double: return FormatReal(d_, false, f);
  }
  return "";
}

namespace text {

bool TryFormat(std::string_view fmt, std::span<const FormatArg> args, std::string& out, std::string* error) {
  // After a failure out may hold the text built up to that point, so callers must check the result
  // before using it.
  out.clear();
  out.reserve(fmt.size() + 16 * args.size());
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  size_t i = 0, n = fmt.size();
  while (i < n) {
    char c = fmt[i];
    if (c == '}') {
      if (i + 1 < n && fmt[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      return fail("unmatched '}' at " + std::to_string(i));
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && fmt[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // {index[,alignment][:format]}
    size_t j = i + 1;
    while (j < n && fmt[j] == ' ') ++j;
    size_t ds = j;
    while (j < n && std::isdigit(static_cast<unsigned char>(fmt[j]))) ++j;
    // i stays on the opening brace while j scans the item, so the error messages give the offset
    // where the item starts.
    if (j == ds) return fail("missing argument index at " + std::to_string(i));
    int index = 0;
    std::from_chars(fmt.data() + ds, fmt.data() + j, index);
    while (j < n && fmt[j] == ' ') ++j;
    int align = 0;
    if (j < n && fmt[j] == ',') {
      ++j;
      while (j < n && fmt[j] == ' ') ++j;
      bool neg = false;
      if (j < n && fmt[j] == '-') neg = true, ++j;
      size_t as = j;
      while (j < n && std::isdigit(static_cast<unsigned char>(fmt[j]))) ++j;
      if (j == as) return fail("bad alignment at " + std::to_string(i));
      std::from_chars(fmt.data() + as, fmt.data() + j, align);
      if (neg) align = -align;
      while (j < n && fmt[j] == ' ') ++j;
    }
    std::string itemFormat;
    if (j < n && fmt[j] == ':') {
      ++j;
      while (j < n) {
        // Doubled braces are taken as escapes before a single one can close the item, so "{0:0}}}"
        // has the item format "0}" and prints 5 as "5}".
        if (fmt[j] == '}' && j + 1 < n && fmt[j + 1] == '}') {
          itemFormat.push_back('}');
          j += 2;
        } else if (fmt[j] == '{' && j + 1 < n && fmt[j + 1] == '{') {
          itemFormat.push_back('{');
          j += 2;
        } else if (fmt[j] == '}') {
          break;
        } else if (fmt[j] == '{') {
          return fail("'{' inside a format item at " + std::to_string(i));
        } else {
          itemFormat.push_back(fmt[j++]);
        }
      }
    }
    if (j >= n || fmt[j] != '}') return fail("unclosed format item at " + std::to_string(i));
    if (index < 0 || size_t(index) >= args.size())
      return fail("index " + std::to_string(index) + " is out of range (" + std::to_string(args.size()) + " arguments)");
    std::string s = args[size_t(index)].ToString(itemFormat);
    int pad = std::abs(align) - int(s.size());  // bytes, which is what fixed-width layouts need
    // A positive alignment pads on the left, a negative one on the right: "{0,6:F1}" prints 2.5
    // with three spaces before it. Longer text is never cut, because pad is then negative.
    if (pad > 0 && align > 0) out.append(size_t(pad), ' ');
    out += s;
    if (pad > 0 && align < 0) out.append(size_t(pad), ' ');
    i = j + 1;
  }
  return true;
}

std::string FormatSpan(std::string_view format, std::span<const FormatArg> args) {
  std::string out, error;
  // A bad format does not throw: the caller gets the raw format string back, and the reason goes
  // to the log.
  if (TryFormat(format, args, out, &error)) return out;
  eng::Log::Warning("Format '" + std::string(format) + "' failed: " + error);
  return std::string(format);
}

// The result is a view into the same characters as s and must not outlive them.
std::string_view Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return s.substr(a, b - a);
}

template <class T>
static bool ParseWhole(std::string_view s, T& out) {
  s = Trim(s);
  if (s.empty()) return false;
  // from_chars accepts no leading '+', so it is dropped here. A lone "+" leaves nothing to parse
  // and fails.
  if (s.front() == '+') s.remove_prefix(1);
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up and the value must fit the type: "12abc" fails, and so does
  // "3000000000" for a 32-bit int. out is written only on success.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool TryParseInt(std::string_view s, int& out) { return ParseWhole(s, out); }
bool TryParseInt64(std::string_view s, int64_t& out) { return ParseWhole(s, out); }
bool TryParseFloat(std::string_view s, float& out) { return ParseWhole(s, out); }
bool TryParseDouble(std::string_view s, double& out) { return ParseWhole(s, out); }

std::string NormalizePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    // Compares with the last character written, after the backslash has been converted, so mixed
    // runs collapse too: "a\/b//c" becomes "a/b/c". A double slash at the start is also reduced to
    // one, and a trailing slash stays.
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace text
}  // namespace fw
