/*
 * Collects text helpers: durations and sizes as text, stack trace parsing, version and name
 * checks, whitespace and escape handling, and percent-encoding. Most are pure functions over
 * string views; the remaining-time texts also read the clock, and compiled patterns are kept in a
 * cache behind a mutex. Stack traces are split into lines, one line decides which of two patterns
 * applies, and each line is then matched with it. Patterns with named groups are first rewritten
 * into numbered groups, with the positions remembered beside the regex.
 */
#include "core/text/vyq_string.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
// GCC 12 reports maybe-uninitialized members inside std::regex's own state machine when built with
// the sanitizers; the warning is about the library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

#include "core/time/date_time.h"
#include "core/time/vyq_time_utils.h"
#include "engine/text/utf8.h"

namespace {

// Reads one UTF-8 code point at `i` (advancing it); invalid bytes read as themselves, one at a time.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = uint8_t(s[i]);
  // The lead byte gives the length: 0xE5 starts three bytes. Zero marks a byte that cannot start a
  // sequence.
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + size_t(len) > s.size()) {
    ++i;
    return c;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = uint8_t(s[i + size_t(k)]);
    // On a bad continuation byte only the lead is consumed and the next byte is read afresh. Each
    // path advances i, so calling loops end.
    if ((cc >> 6) != 0x2) {
      ++i;
      return c;
    }
    // Each continuation byte adds six bits: E5 A4 A9 gives 5, then 0x24, then 0x29, together
    // U+5929.
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += size_t(len);
  return cp;
}

bool IsUnicodeWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The search text must not be empty, or i would never advance. Inserted text is not searched
// again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (true) {
    size_t j = text.find(from, i);
    if (j == std::string_view::npos) break;
    out.append(text.substr(i, j - i));
    out.append(to);
    i = j + from.size();
  }
  out.append(text.substr(i));
  return out;
}

// Returns a view into the caller's text. The cast to uint8_t is needed because isspace is
// undefined for negative char values.
std::string_view TrimAscii(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(uint8_t(s[b]))) ++b;
  while (e > b && std::isspace(uint8_t(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A pattern with named groups, rewritten for std::regex (which numbers groups only).
struct NamedRegex {
  std::regex re;
  // Group numbers in re; -1 means the pattern has no group of that name.
  int cls = -1, method = -1, file = -1, line = -1;
};

// Returns null for a pattern that cannot be used. Failures are not cached, so such a pattern is
// compiled again on each call.
std::shared_ptr<const NamedRegex> CompileNamed(const std::string& pattern) {
  static std::mutex mu;
  static std::unordered_map<std::string, std::shared_ptr<const NamedRegex>> cache;
  {
    // The lock covers the lookup, not the slow compilation. Two threads may compile the same
    // pattern at once; the first to insert stays in the cache and each can use its own result.
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find(pattern);
    if (it != cache.end()) return it->second;
  }
  auto out = std::make_shared<NamedRegex>();
  std::string plain;
  plain.reserve(pattern.size());
  int group = 0;
  bool inClass = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    // An escaped character is copied with its backslash, so "\(" opens no group and "\[" no class.
    if (c == '\\' && i + 1 < pattern.size()) {
      plain += c;
      plain += pattern[++i];
      continue;
    }
    // Inside a character class a parenthesis is literal and must not be counted.
    if (inClass) {
      if (c == ']') inClass = false;
      plain += c;
      continue;
    }
    if (c == '[') {
      inClass = true;
      plain += c;
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') plain += pattern[++i];  // "[]...]"
      continue;
    }
    if (c == '(') {
      // "(?<=" and "(?<!" are look-behinds, not names, and stay as written.
      if (i + 2 < pattern.size() && pattern[i + 1] == '?' && pattern[i + 2] == '<' && i + 3 < pattern.size() &&
          pattern[i + 3] != '=' && pattern[i + 3] != '!') {
        size_t close = pattern.find('>', i + 3);
        if (close == std::string::npos) return nullptr;
        std::string name = pattern.substr(i + 3, close - i - 3);
        ++group;
        if (name == "class") out->cls = group;
        else if (name == "method") out->method = group;
        else if (name == "file") out->file = group;
        else if (name == "line") out->line = group;
        plain += '(';
        i = close;
        continue;
      }
      // A plain "(" captures and takes a number; "(?:" and other "(?" forms do not.
      if (i + 1 >= pattern.size() || pattern[i + 1] != '?') ++group;
    }
    plain += c;
  }
  try {
    out->re = std::regex(plain, std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    eng::Log::Error("VYQString.ParseFrameString: bad pattern '" + pattern + "' (" + e.what() + ")");
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mu);
  cache.emplace(pattern, out);
  return out;
}

// Counts no further than 2, since callers only ask whether there is exactly one match.
int CountMatches(const NamedRegex& r, std::string_view line) {
  int n = 0;
  for (auto it = std::cregex_iterator(line.data(), line.data() + line.size(), r.re); it != std::cregex_iterator();
       ++it)
    if (++n > 1) break;
  return n;
}

int64_t NonNegative(int64_t seconds) { return seconds < 1 ? 0 : seconds; }

// Compares two texts of decimal digits by value.
int CompareDigits(std::string_view a, std::string_view b) {
  while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
  while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
  // Without leading zeros the longer number is the larger, and equal lengths compare as text. No
  // conversion to an integer takes place, so the digits may be of any length.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool IsDottedNumber(std::string_view s) {
  if (s.empty()) return false;
  for (std::string_view part : VYQString::Split(s, '.')) {
    // Rejects "1..2", "1." and ".1", which Split turns into empty parts.
    if (part.empty()) return false;
    for (char c : part)
      if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// ---- VYQString -------------------------------------------------------------------------------------

namespace VYQString {

namespace detail {
// Leaves out unchanged when the text is neither word. The sizes are compared first because
// std::equal would read past the end of a shorter w.
bool ParseBool(std::string_view s, bool& out) {
  std::string_view t = TrimAscii(s);
  auto eq = [&](std::string_view w) {
    return t.size() == w.size() &&
           std::equal(t.begin(), t.end(), w.begin(), [](char a, char b) { return std::tolower(uint8_t(a)) == b; });
  };
  if (eq("true")) {
    out = true;
    return true;
  }
  if (eq("false")) {
    out = false;
    return true;
  }
  return false;
}
}  // namespace detail

std::string FormatArray(std::string_view format, std::span<const fw::FormatArg> args) {
  return fw::text::FormatSpan(format, args);
}

std::string GetHourAndMinAndSec(int64_t seconds) {
  int64_t s = NonNegative(seconds);
  // Hours do not wrap at a day: 90061 gives "25:01:01".
  return fw::text::Format("{0:D2}:{1:D2}:{2:D2}", s / 3600, s / 60 % 60, s % 60);
}

std::string GetMinAndSec(int64_t seconds) {
  int64_t s = NonNegative(seconds);
  // Whole hours are dropped: 3725 gives "02:05".
  return fw::text::Format("{0:D2}:{1:D2}", s % 3600 / 60, s % 60);
}

std::string GetDayAndHourAndMinAndSec(int64_t seconds, std::string_view dayUnit) {
  int64_t s = NonNegative(seconds);
  // 90061 gives 1, the unit, then "01:01:01".
  return fw::text::Format("{0:D}{1} {2:D2}:{3:D2}:{4:D2}", s / 86400, dayUnit, s % 86400 / 3600, s % 3600 / 60,
                          s % 60);
}

std::string GetDay(int64_t seconds, std::string_view dayUnit) {
  return fw::text::Format("{0:D}{1} ", NonNegative(seconds) / 86400, dayUnit);
}

std::string FormatYYYYMMDD(const DateTime& date) { return date.ToString("yyyy-MM-dd"); }

std::array<std::string, 2> GetMessageParts(std::string_view message) {
  size_t colon = message.find(':');
  // Without a colon the message is returned untrimmed under the title "Exception". Otherwise the
  // first colon splits it, so "Error: a: b" gives "Error" and "a: b".
  if (colon == std::string_view::npos) return {"Exception", std::string(message)};
  return {std::string(TrimAscii(message.substr(0, colon))), std::string(TrimAscii(message.substr(colon + 1)))};
}

// The parts are views into text, which must outlive them. Empty parts are kept: "a,,b" gives
// three, and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (true) {
    size_t j = text.find(separator, i);
    if (j == std::string_view::npos) {
      out.push_back(text.substr(i));
      return out;
    }
    out.push_back(text.substr(i, j - i));
    i = j + 1;
  }
}

std::vector<StackFrame> ParseStackTraceString(std::string_view stackTrace) {
  std::vector<StackFrame> frames;
  // Both delimiters are a line feed here; a carriage return left by another platform is dropped.
  std::vector<std::string_view> lines = Split(stackTrace, '\n');
  for (auto& l : lines)
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
  if (lines.empty()) return frames;
  // One line stands for the whole trace: the second when there are at least three, otherwise the
  // first. If neither pattern matches it exactly once, no frames are returned.
  std::string_view probe = lines.size() < 3 ? lines[0] : lines[1];
  const std::string* chosen = nullptr;
  auto with = CompileNamed(FrameRegexWithFileInfo);
  auto without = CompileNamed(FrameRegexWithoutFileInfo);
  if (with && CountMatches(*with, probe) == 1) chosen = &FrameRegexWithFileInfo;
  else if (without && CountMatches(*without, probe) == 1) chosen = &FrameRegexWithoutFileInfo;
  if (!chosen) return frames;
  // Lines that do not match are dropped, so frames can be fewer than lines.
  for (std::string_view line : lines)
    if (auto f = ParseFrameString(*chosen, line)) frames.push_back(std::move(*f));
  return frames;
}

std::optional<StackFrame> ParseFrameString(const std::string& pattern, std::string_view line) {
  auto r = CompileNamed(pattern);
  if (!r) return std::nullopt;
  std::cmatch m;
  // The search works on a character range because a view need not end in a null character. The
  // matches point into line until str() copies them out.
  if (!std::regex_search(line.data(), line.data() + line.size(), m, r->re)) return std::nullopt;
  auto group = [&](int g) -> const std::csub_match* {
    return g > 0 && size_t(g) < m.size() && m[size_t(g)].matched ? &m[size_t(g)] : nullptr;
  };
  const auto* cls = group(r->cls);
  const auto* method = group(r->method);
  // Class and method are required; file and line have substitutes.
  if (!cls || !method) return std::nullopt;
  StackFrame f;
  f.className = cls->str();
  f.method = method->str();
  const auto* file = group(r->file);
  const auto* ln = group(r->line);
  // Without a file the class name stands in, and a missing line number becomes "0". The
  // unknown-file marker below resets both.
  f.file = file ? file->str() : f.className;
  f.line = ln ? ln->str() : "0";
  if (f.file == FilenameUnknownString) {
    f.file = f.className;
    f.line = "0";
  }
  return f;
}

}  // namespace VYQString

// ---- VYQStringExt ----------------------------------------------------------------------------------

namespace VYQStringExt {

// Turns the two characters backslash and n, as written in a text, into a real line feed.
std::string ToWrap(std::string_view text) { return ReplaceAll(text, "\\n", "\n"); }

std::string ToBlank(std::string_view text) { return ReplaceAll(text, "\\u3000", "\u3000"); }

std::string RemoveWhitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t cp = NextCodePoint(text, i);
    // The original bytes are copied rather than the decoded value, so kept invalid bytes pass
    // through unchanged.
    if (!IsUnicodeWhiteSpace(cp)) out.append(text.substr(start, i - start));
  }
  return out;
}

std::vector<int> AllIndexOf(std::string_view text, char c) {
  std::vector<int> out;
  // Positions are byte offsets, not character counts, in UTF-8 text.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == c) out.push_back(int(i));
  return out;
}

}  // namespace VYQStringExt

// ---- VYQStringUtils --------------------------------------------------------------------------------

namespace VYQStringUtils {

std::string GetHourAndMinAndSec(int64_t seconds) { return VYQString::GetHourAndMinAndSec(seconds); }
std::string GetMinAndSec(int64_t seconds) { return VYQString::GetMinAndSec(seconds); }
std::string GetDayAndHourAndMinAndSec(int64_t seconds, std::string_view dayUnit) {
  return VYQString::GetDayAndHourAndMinAndSec(seconds, dayUnit);
}

std::string GetSurplusTime(int64_t endMillis, bool showDay) {
  int64_t s = (endMillis - VYQTimeUtils::CurrentTimeMillis()) / 1000;
  // Less than one full second left, or an end in the past, gives an empty text.
  if (s < 1) return std::string();
  return showDay ? VYQString::GetDayAndHourAndMinAndSec(s) : VYQString::GetHourAndMinAndSec(s);
}

// Time left until the end of the week (2, ending on Sunday), the month (3) or, for other types,
// the day. The argument's type picks the overload: an int is a period here, an int64_t an end time
// above.
std::string GetSurplusTime(int type, bool showDay) {
  DateTime now = VYQTimeUtils::CurrentNetTime();
  int64_t d = 0;
  if (type == 2) {
    int wd = int(now.DayOfWeek());  // Sunday 0
    d = wd == 0 ? 0 : 7 - wd;
  } else if (type == 3) {
    d = DateTime::DaysInMonth(now.Year(), now.Month()) - now.Day();
  }
  // Seconds left today, 86400 at midnight. On a Friday at 18:00 with type 2, d is 2 and t is
  // 21600: two days and "06:00:00" with showDay, "54:00:00" without.
  int64_t t = 86400 - (3600 * now.Hour() + 60 * now.Minute() + now.Second());
  if (d > 0 && showDay) return std::to_string(d) + "天 " + VYQString::GetHourAndMinAndSec(t);
  return VYQString::GetHourAndMinAndSec(d * 86400 + t);
}

int GetNumbers(std::string_view text) {
  std::string kept;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == '-') kept += c;
  int v = 0;
  if (!fw::text::TryParseInt(kept, v)) {
    eng::Log::Error("VYQStringUtils.GetNumbers: no number in '" + std::string(text) + "'");
    // Zero is also a valid result, so only the log tells a failure apart.
    return 0;
  }
  return v;
}

std::string GetLengthString(int64_t n) {
  if (n < 1024) return std::to_string(n) + " B";
  float x = float(n) / 1024.0f;
  // The unit is chosen from the byte count, not the rounded text: 1536 gives "1.50 KB", 1048576
  // gives "1.00 MB".
  if (n < 1048576) return fw::text::Format("{0:F2} KB", x);
  if (n < 1073741824) return fw::text::Format("{0:F2} MB", x / 1024.0f);
  return fw::text::Format("{0:F2} GB", x / 1024.0f / 1024.0f);
}

// True when a is at least b. Numeric parts compare by value, so "1.10" is above "1.9", and missing
// parts count as 0, so "1.2" equals "1.2.0".
bool CompareVersion(std::string_view a, std::string_view b) {
  if (IsDottedNumber(a) && IsDottedNumber(b)) {
    std::vector<std::string_view> pa = VYQString::Split(a, '.'), pb = VYQString::Split(b, '.');
    size_t n = std::max(pa.size(), pb.size());
    for (size_t i = 0; i < n; ++i) {
      int c = CompareDigits(i < pa.size() ? pa[i] : "0", i < pb.size() ? pb[i] : "0");
      if (c != 0) return c > 0;
    }
    return true;
  }
  // If either text is not purely dotted digits, both compare as plain text, where "1.10b" comes
  // before "1.9b".
  return a.compare(b) >= 0;
}

bool IsLegalName(std::string_view text) {
  // One line feed at the end is tolerated; elsewhere it makes the name illegal.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = NextCodePoint(text, i);
    // CJK ideographs from U+4E00 to U+9FA5 and ASCII letters and digits pass. Invalid UTF-8 bytes
    // read as 0x80 to 0xFF and so fail.
    bool ok = (cp >= 0x4E00 && cp <= 0x9FA5) || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') ||
              (cp >= '0' && cp <= '9');
    if (!ok) return false;
  }
  return true;
}

std::string Wrap(std::string_view text) { return VYQStringExt::ToWrap(text); }

std::string SpecialCharacters(std::string_view text) { return VYQStringExt::ToBlank(VYQStringExt::ToWrap(text)); }

}  // namespace VYQStringUtils

// ---- VYQWebUtility ---------------------------------------------------------------------------------

namespace VYQWebUtility {

std::string EscapeString(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // Works on bytes, so a UTF-8 character of three bytes becomes three escapes, and a space becomes
  // "%20", not "+". The unsigned type keeps c >> 4 within the 16 hex digits.
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string UnescapeString(std::string_view text) { return eng::PercentDecode(text); }

}  // namespace VYQWebUtility
