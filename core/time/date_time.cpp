/*
 * Converts tick counts to calendar fields and text, and back again. Both directions pass through a
 * day number: the civil helpers count from 1970-01-01 while ticks count from 0001-01-01, so
 * kEpochDays is added on the way in and taken off on the way out. Formatting and parsing both walk
 * the pattern one run of equal characters at a time, and parsed fields end in FromParts, which
 * checks their ranges.
 */
#include "core/time/date_time.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int64_t kEpochDays = DateTime::UnixEpochTicks / TimeSpan::TicksPerDay;  // 719162

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February count with the year before and a leap day
  // comes last. 2024-02-29 gives y 2023, era 5, yoe 23, doy 365 and doe 8765, hence 5 * 146097 +
  // 8765 - 719468 = 19782.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // The shift by 146096 rounds negative counts down instead of towards zero, which keeps doe
  // within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  // Removes the leap days passed so far, so that dividing by 365 gives the year. Without the last
  // term, doe 146096 would give 146000 / 365 = 400, one year past the era's end.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  // mp 0 is March; 10 and 11 are January and February, which the next line moves to the following
  // calendar year.
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yy + (m <= 2));
}

void AppendPadded(std::string& out, int value, int width) {
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%0*d", width, value);
  out.append(buf, size_t(n));
}

// Length of the run of `c` starting at `i`.
size_t RunLength(std::string_view f, size_t i) {
  size_t j = i;
  while (j < f.size() && f[j] == f[i]) ++j;
  return j - i;
}
}  // namespace

// ---- TimeSpan ---------------------------------------------------------------------------------

std::string TimeSpan::ToString() const {
  std::string out;
  // Adding 1 before negating avoids overflow for the smallest int64_t, whose magnitude fits only
  // in the unsigned type.
  uint64_t t = ticks < 0 ? uint64_t(-(ticks + 1)) + 1 : uint64_t(ticks);
  if (ticks < 0) out += '-';
  uint64_t days = t / uint64_t(TicksPerDay);
  uint64_t rest = t % uint64_t(TicksPerDay);
  char buf[64];
  if (days > 0) {
    std::snprintf(buf, sizeof buf, "%llu.", static_cast<unsigned long long>(days));
    out += buf;
  }
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(rest / uint64_t(TicksPerHour)),
                int(rest / uint64_t(TicksPerMinute) % 60), int(rest / uint64_t(TicksPerSecond) % 60));
  out += buf;
  uint64_t fraction = rest % uint64_t(TicksPerSecond);
  if (fraction != 0) {
    std::snprintf(buf, sizeof buf, ".%07llu", static_cast<unsigned long long>(fraction));
    out += buf;
  }
  return out;
}

// ---- DateTime ---------------------------------------------------------------------------------

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                                  int millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) + kEpochDays;
  int64_t t = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
              minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
              millisecond * TimeSpan::TicksPerMillisecond;
  return DateTime(t);
}

DateTime DateTime::Make(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return FromParts(year, month, day, hour, minute, second, millisecond).value_or(DateTime());
}

void DateTime::Civil(int& y, int& m, int& d) const {
  // ticks_ is never negative, but dates before 1970 give a negative day count here.
  CivilFromDays(ticks_ / TimeSpan::TicksPerDay - kEpochDays, y, m, d);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}

int DateTime::DayOfYear() const {
  int y, m, d;
  Civil(y, m, d);
  int64_t jan1 = DaysFromCivil(y, 1, 1) + kEpochDays;
  return int(ticks_ / TimeSpan::TicksPerDay - jan1) + 1;
}

DateTime DateTime::AddMilliseconds(double ms) const {
  double whole = std::trunc(ms);
  constexpr double kLimit = double(MaxTicks / TimeSpan::TicksPerMillisecond);
  // With this bound the product below, even added to the largest ticks_, stays inside int64_t, and
  // the constructor then clamps the date. NaN fails the comparison and takes the upper limit.
  if (!(whole > -kLimit && whole < kLimit)) whole = whole < 0 ? -kLimit : kLimit;  // NaN too
  return AddTicks(int64_t(whole) * TimeSpan::TicksPerMillisecond);
}

std::string DateTime::ToString(std::string_view f) const {
  int y, m, d;
  Civil(y, m, d);
  std::string out;
  out.reserve(f.size() + 8);
  for (size_t i = 0; i < f.size();) {
    char c = f[i];
    size_t n = RunLength(f, i);
    switch (c) {
      // A shorter run such as "yy" still writes four digits.
      case 'y': AppendPadded(out, y, int(n < 4 ? 4 : n)); break;
      case 'M': AppendPadded(out, m, n >= 2 ? 2 : 1); break;
      case 'd': AppendPadded(out, d, n >= 2 ? 2 : 1); break;
      case 'H': AppendPadded(out, Hour(), n >= 2 ? 2 : 1); break;
      case 'm': AppendPadded(out, Minute(), n >= 2 ? 2 : 1); break;
      case 's': AppendPadded(out, Second(), n >= 2 ? 2 : 1); break;
      case 'f': {
        int64_t frac = ticks_ % TimeSpan::TicksPerSecond;  // 7 digits
        int digits = int(n > 7 ? 7 : n);
        int64_t div = 1;
        // Drops the digits that were not asked for, without rounding: 5239999 ticks under "fff"
        // are divided by 10000 and give 523.
        for (int k = digits; k < 7; ++k) div *= 10;
        AppendPadded(out, int(frac / div), digits);
        break;
      }
      default: out.append(n, c); break;
    }
    i += n;
  }
  return out;
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view f) {
  int y = 1, mo = 1, d = 1, h = 0, mi = 0, s = 0;
  int64_t fracTicks = 0;
  size_t p = 0;
  // Reads exactly width digits at p; p and out change only on success.
  auto digits = [&](size_t width, int& out) {
    if (p + width > text.size()) return false;
    int v = 0;
    for (size_t k = 0; k < width; ++k) {
      char c = text[p + k];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    p += width;
    out = v;
    return true;
  };
  for (size_t i = 0; i < f.size();) {
    char c = f[i];
    size_t n = RunLength(f, i);
    bool ok = true;
    switch (c) {
      case 'y': ok = digits(n < 4 ? 4 : n, y); break;
      // Only a two-letter run is accepted, so a pattern with a single "M", which ToString can
      // write, does not parse.
      case 'M': ok = digits(2, mo) && n == 2; break;
      case 'd': ok = digits(2, d) && n == 2; break;
      case 'H': ok = digits(2, h) && n == 2; break;
      case 'm': ok = digits(2, mi) && n == 2; break;
      case 's': ok = digits(2, s) && n == 2; break;
      case 'f': {
        int v = 0;
        size_t w = n > 7 ? 7 : n;
        ok = digits(w, v);
        int64_t mul = 1;
        for (size_t k = w; k < 7; ++k) mul *= 10;
        // Scales to ticks: "523" under "fff" becomes 523 * 10000 = 5230000.
        fracTicks = int64_t(v) * mul;
        break;
      }
      default:
        for (size_t k = 0; k < n && ok; ++k, ++p) ok = p < text.size() && text[p] == c;
        break;
    }
    if (!ok) return std::nullopt;
    i += n;
  }
  // Text left over after the pattern is refused.
  if (p != text.size()) return std::nullopt;
  // Fields absent from the pattern keep their defaults, 0001-01-01 00:00:00. Digits that form no
  // real date, such as 2023-02-29, fail here.
  auto dt = FromParts(y, mo, d, h, mi, s);
  if (!dt) return std::nullopt;
  // Added separately because the fraction can be finer than the milliseconds FromParts takes; it
  // stays below one second, so no other field changes.
  return dt->AddTicks(fracTicks);
}
