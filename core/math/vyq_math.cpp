/*
 * Combines weighted draws, logged number parsing, simple geometry and the display of big numbers
 * with unit letters. Draws go through Random and parsing through NumberText. For display, a double
 * becomes its default text, ScientificNotationByString expands that to plain digits, and
 * GetFormattedData groups them and appends a unit. DoubleToUnit instead scales the value itself,
 * and UnitToDouble reads single-letter units back. Both directions share the m_showUnit table,
 * whose index i means a factor of 10^(3(i+1)).
 */
#include "core/math/vyq_math.h"

#include <cmath>
#include <limits>

#include "core/math/number_text.h"
#include "engine/core/log.h"
#include "framework/utility/text.h"

namespace VYQMath {

int WeightRandom(std::span<const int> weights) {
  // Summed in 64 bits, since a few large int weights would overflow an int.
  int64_t total = 0;
  for (int w : weights)
    if (w > 0) total += w;
  if (total <= 0) return -1;
  int64_t r = int64_t(Random::NextBelow(uint64_t(total)));
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    // Each positive weight owns a stretch of r as long as itself. With weights {2, 0, 3}, r of 0
    // or 1 gives index 0, and r of 2 to 4 gives index 2.
    r -= weights[i];
    if (r < 0) return int(i);
  }
  return -1;  // not reached: r < total
}

int WeightRandom(std::span<const float> weights) {
  double total = 0;
  int last = -1;
  for (size_t i = 0; i < weights.size(); ++i) {
    float w = weights[i];
    // NaN fails w > 0, and isfinite drops infinity, which would make the total useless. The second
    // loop must use the same test, or r would be reduced by weights the total does not hold.
    if (w > 0 && std::isfinite(w)) {
      total += w;
      last = int(i);
    }
  }
  if (last < 0) return -1;
  // Value can return exactly 1, so r can equal the total and the walk below may end without going
  // negative.
  double r = double(Random::Value()) * total;
  for (size_t i = 0; i < weights.size(); ++i) {
    float w = weights[i];
    if (!(w > 0 && std::isfinite(w))) continue;
    r -= w;
    if (r < 0) return int(i);
  }
  // A draw of exactly the total (or one that rounding leaves at zero) belongs to the last
  // positive weight rather than to no index at all.
  return last;
}

double DoubleNumber(std::string_view text) {
  double v = 0;
  if (!NumberText::TryParseDouble(text, NumberStyles::Any, v)) {
    // At most 64 bytes of the text go into the log, which keeps a long bad input from flooding it.
    eng::Log::Error("VYQMath.DoubleNumber: '" + std::string(text.substr(0, 64)) + "' is not a number");
    return 0;
  }
  return v;
}

float FloatNumber(std::string_view text) {
  float v = 0;
  if (!NumberText::TryParseFloat(text, NumberStyles::Any, v)) {
    eng::Log::Error("VYQMath.FloatNumber: '" + std::string(text.substr(0, 64)) + "' is not a number");
    return 0;
  }
  return v;
}

bool TryFloatNumber(std::string_view text, float& value) {
  value = 0;
  if (NumberText::TryParseFloat(text, NumberStyles::Any, value)) return true;
  value = 0;
  return false;
}

bool TryDoubleNumber(std::string_view text, double& value) {
  value = 0;
  // "Infinity" and "NaN" hold none of these characters, so they give false here although
  // TryFloatNumber reads them.
  if (text.find_first_of(".eE") == std::string_view::npos) return false;
  if (NumberText::TryParseDouble(text, NumberStyles::Any, value)) return true;
  value = 0;
  return false;
}

float Distance(const eng::Vector3& p1, const eng::Vector3& p2) { return eng::Vector3::Distance(p1, p2); }

float Distance(std::span<const eng::Vector3> points) {
  float sum = 0;
  for (size_t i = 1; i < points.size(); ++i) sum += Distance(points[i - 1], points[i]);
  return sum;
}

float Atan2(const eng::Vector3& p1, const eng::Vector3& p2) {
  // The z coordinates are ignored. A p2 straight above p1 gives 90.
  return std::atan2(p2.y - p1.y, p2.x - p1.x) * 180.0f / 3.1415927f;
}

}  // namespace VYQMath

namespace VYQMathUtils {

const std::string_view m_showUnit[9] = {"K", "M", "B", "T", "P", "E", "Z", "Y", "S"};
const std::string_view m_showUnit1[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                          "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};

namespace {

// The platform's default text of a double: the shortest text that reads back the same value.
std::string DefaultText(double v) { return fw::FormatArg(v).ToString(); }
std::string DefaultText(float v) { return fw::FormatArg(v).ToString(); }

// Matching is case-sensitive: "K" is a unit, "k" is not.
int UnitIndexOf(char c) {
  for (int i = 0; i < 9; ++i)
    if (m_showUnit[i][0] == c) return i;
  return -1;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string UnitName(int k) {
  if (k < 0) return {};
  if (k < 9) return std::string(m_showUnit[k]);
  // Past the nine single letters, n counts in base 26: k = 9 gives "aa", k = 34 "az" and k = 35
  // "ba".
  int n = k - 9;
  int first = n / 26;
  if (first > 25) first = 25;  // beyond "zz" the first letter stays at z
  return std::string(m_showUnit1[first]) + std::string(m_showUnit1[n % 26]);
}

std::string GetFormattedData(std::string_view value, int digit, std::string_view mark) {
  if (value.size() < 4) return std::string(value);
  std::string text(value);
  if (text.find("e+") != std::string::npos || text.find("E+") != std::string::npos) {
    // The double argument selects the overload that returns digit text. Going through a double
    // limits the precision, and text that cannot be read becomes "0" after the logged error.
    text = ScientificNotation(VYQMath::DoubleNumber(text));
  }
  std::string sign;
  // The minus is taken off first so that it does not count as a digit when the groups are
  // measured.
  if (!text.empty() && text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  if (size_t dot = text.find('.'); dot != std::string::npos) text.resize(dot);
  if (text.empty()) return std::string(value);

  // Groups of three from the right end; the first group holds the rest.
  std::vector<std::string_view> groups;
  // "1234567" has a remainder of 1 and splits into "1", "234" and "567". A remainder of 0 means a
  // full first group, not an empty one.
  size_t head = text.size() % 3;
  if (head == 0) head = 3;
  // The groups are views into text, so text must not change from here on.
  groups.push_back(std::string_view(text).substr(0, head));
  for (size_t i = head; i < text.size(); i += 3) groups.push_back(std::string_view(text).substr(i, 3));

  int shown = digit < 1 ? 1 : digit;
  // Each dropped group is one power of a thousand. Three groups with one shown give k = 1, "M";
  // with two shown k = 0, "K"; with nothing dropped k is negative and no unit is added.
  int k = int(groups.size()) - shown - 1;
  std::string out = sign + std::string(groups[0]);
  for (int g = 1; g < shown && g < int(groups.size()); ++g) {
    out += mark;
    out += groups[size_t(g)];
  }
  return out + UnitName(k);
}

std::string GetFormattedData(double value, int digit, std::string_view mark) {
  return GetFormattedData(ScientificNotation(value), digit, mark);
}

std::string ScientificNotation(double value) { return ScientificNotationByString(DefaultText(value)); }

std::string ScientificNotationByString(std::string_view text) {
  std::string intPart, rest;
  bool hasDot = false;
  if (size_t dot = text.find('.'); dot != std::string_view::npos) {
    hasDot = true;
    intPart = std::string(text.substr(0, dot));
    rest = std::string(text.substr(dot + 1));
  } else {
    // Without a point the digits before the exponent land in rest, and intPart stays empty.
    rest = std::string(text);
  }
  size_t e = rest.find_first_of("Ee");
  if (e == std::string::npos) return intPart.empty() ? rest : intPart;

  std::string fraction = rest.substr(0, e);
  long exponent = 0;
  {
    std::string_view exp = std::string_view(rest).substr(e + 1);
    bool neg = false;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
      neg = exp[0] == '-';
      exp.remove_prefix(1);
    }
    // The cap keeps the exponent below a million, which bounds the zeros appended below.
    for (char c : exp)
      if (IsDigitChar(c) && exponent < 100000) exponent = exponent * 10 + (c - '0');
    if (neg) exponent = -exponent;
  }
  std::string digits = intPart + fraction;
  // Joining the parts already moves the point right by the fraction's length. "1.2345E+20" gives
  // "12345" and 16 more zeros; "5E+3" has no point, so all three zeros are added.
  long shift = exponent - long(hasDot ? fraction.size() : 0);
  if (shift >= 0) {
    digits.append(size_t(shift), '0');
  } else {
    size_t drop = size_t(-shift);
    digits = drop >= digits.size() ? std::string() : digits.substr(0, digits.size() - drop);
  }
  // The minus came along as the first character of digits and must go before leading zeros are
  // stripped. "-1.5E-01" is cut down to "-", which ends as "0" and not "-0".
  bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? std::string("0") : digits.substr(first);
  return negative && digits != "0" ? "-" + digits : digits;
}

double ScientificNotation(std::string_view text) {
  double v = 0;
  // The whole text is tried before a unit is split off, so "1E3" is read as an exponent. "1.5E"
  // fails that parse, and its E then counts as the unit for 10^18.
  if (NumberText::TryParseDouble(text, NumberStyles::FloatThousands, v)) return v;
  if (!text.empty() && !IsDigitChar(text.back())) {
    int i = UnitIndexOf(text.back());
    if (i >= 0 && NumberText::TryParseDouble(text.substr(0, text.size() - 1), NumberStyles::FloatThousands, v))
      return v * std::pow(10.0, 3 * (i + 1));
  }
  return std::numeric_limits<double>::quiet_NaN();
}

double UnitToDouble(std::string_view text) {
  double scale = 1;
  if (!text.empty()) {
    // Only one letter is looked at, so two-letter units such as "aa" are not read and end in the
    // error below.
    int i = UnitIndexOf(text.back());
    if (i >= 0) {
      text.remove_suffix(1);
      scale = std::pow(10.0, 3 * (i + 1));
    }
  }
  double v = 0;
  if (!NumberText::TryParseDouble(text, NumberStyles::FloatThousands, v)) {
    eng::Log::Error("VYQMathUtils.UnitToDouble: '" + std::string(text.substr(0, 64)) + "' is not a number");
    return 0;
  }
  return v * scale;
}

std::string DoubleToUnit(float value, int digit) {
  // Infinity has to leave here: dividing it by 10 never brings it below 10, and the loop below
  // would not end.
  if (!std::isfinite(value)) return DefaultText(value);
  double mag = std::fabs(double(value));
  // e: the number of integer digits minus one.
  int e = 0;
  for (double m = mag; m >= 10.0; m /= 10.0) ++e;
  std::string unit = e > 2 ? UnitName(e / 3 - 1) : std::string();
  // e / 3 is the number of whole thousands steps. 1500 has e = 3, so the unit is "K" and q is 1.5;
  // 500 has e = 2, no unit and a divisor of 1.
  double q = double(value) / std::pow(10.0, 3 * (e / 3));
  std::string text;
  // A whole quotient skips the fixed decimals, so 2000 gives "2K" and not "2.0K".
  if (q != std::floor(q)) {
    if (digit < 1 || digit > 3) return DefaultText(value);
    text = fw::FormatArg(q).ToString("F" + std::to_string(digit));
  } else {
    text = DefaultText(q);
  }
  return text + unit;
}

std::string StringToUnit(std::string_view text, int digit) {
  float v = 0;
  if (!NumberText::TryParseFloat(text, NumberStyles::FloatThousands, v)) {
    eng::Log::Error("VYQMathUtils.StringToUnit: '" + std::string(text.substr(0, 64)) + "' is not a number");
    // Unreadable text is handed back as it came, so a label still shows something.
    return std::string(text);
  }
  return DoubleToUnit(v, digit);
}

int GetMaxValue(std::span<const int> values) {
  if (values.empty()) return 0;
  // Starting from the first element and not from 0 keeps lists of only negative values right.
  int m = values[0];
  for (int v : values)
    if (v > m) m = v;
  return m;
}

int GetMinValue(std::span<const int> values) {
  if (values.empty()) return 0;
  int m = values[0];
  for (int v : values)
    if (v < m) m = v;
  return m;
}

// The product can differ from the nearest double in its last digits, so text for display comes
// from CentToDollarString, which divides.
double CentToDollar(int64_t cents) { return double(cents) * 0.01; }

std::string CentToDollarString(int64_t cents) {
  // Dividing by 100 gives the nearest double of the two-decimal amount, so its shortest text is
  // the amount itself (19.99, not 19.990000000000002).
  return DefaultText(double(cents) / 100.0);
}

}  // namespace VYQMathUtils
