// Calendar date-times and time spans in 100-nanosecond ticks, with no time zone attached.
//
// The game's date-times always mean the wall-clock time in UTC+8 (see VYQTimeUtils); this type
// only does the calendar arithmetic. Ticks count from 0001-01-01 00:00:00 of the proleptic
// Gregorian calendar, so texts and stamps match those the server and older saves use.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TimeSpan {
  static constexpr int64_t TicksPerMillisecond = 10000;
  static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  int64_t ticks = 0;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t t) : ticks(t) {}
  static constexpr TimeSpan FromDays(int64_t d) { return TimeSpan(d * TicksPerDay); }
  static constexpr TimeSpan FromHours(int64_t h) { return TimeSpan(h * TicksPerHour); }
  static constexpr TimeSpan FromMinutes(int64_t m) { return TimeSpan(m * TicksPerMinute); }
  static constexpr TimeSpan FromSeconds(int64_t s) { return TimeSpan(s * TicksPerSecond); }
  static constexpr TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan(ms * TicksPerMillisecond); }

  /// Whole parts, cut towards zero (negative spans give negative parts).
  constexpr int Days() const { return int(ticks / TicksPerDay); }
  constexpr int Hours() const { return int(ticks / TicksPerHour % 24); }
  constexpr int Minutes() const { return int(ticks / TicksPerMinute % 60); }
  constexpr int Seconds() const { return int(ticks / TicksPerSecond % 60); }
  constexpr int Milliseconds() const { return int(ticks / TicksPerMillisecond % 1000); }
  constexpr double TotalDays() const { return double(ticks) / TicksPerDay; }
  constexpr double TotalHours() const { return double(ticks) / TicksPerHour; }
  constexpr double TotalMinutes() const { return double(ticks) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return double(ticks) / TicksPerSecond; }
  constexpr double TotalMilliseconds() const { return double(ticks) / TicksPerMillisecond; }

  /// The standard span text: optional "-", "d." when there are whole days, "hh:mm:ss", and
  /// ".fffffff" when there is a fraction of a second ("1.02:03:04.5000000").
  std::string ToString() const;

  constexpr TimeSpan operator-() const { return TimeSpan(-ticks); }
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks + o.ticks); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks - o.ticks); }
  constexpr auto operator<=>(const TimeSpan&) const = default;
};

enum class WeekDay { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  /// Ticks of 1970-01-01 00:00:00.
  static constexpr int64_t UnixEpochTicks = 621355968000000000LL;
  static constexpr int64_t MaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999

  constexpr DateTime() = default;
  /// Ticks are clamped to the calendar's range (years 1 to 9999).
  constexpr explicit DateTime(int64_t ticks) : ticks_(ticks < 0 ? 0 : ticks > MaxTicks ? MaxTicks : ticks) {}
  /// From calendar parts; out-of-range parts give nothing.
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                              int second = 0, int millisecond = 0);
  /// Same, for parts known to be valid (invalid ones give 0001-01-01).
  static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0);

  constexpr int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return int(ticks_ / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return int(ticks_ / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return int(ticks_ / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return int(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
  WeekDay DayOfWeek() const { return WeekDay((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }
  /// 1 for January 1.
  int DayOfYear() const;
  /// The same day at 00:00:00.
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  static bool IsLeapYear(int year);
  /// 28 to 31; 0 for a month outside 1..12.
  static int DaysInMonth(int year, int month);

  DateTime AddTicks(int64_t t) const { return DateTime(ticks_ + t); }
  /// Fractions are cut towards zero to whole milliseconds, as the platform's date type does.
  DateTime AddMilliseconds(double ms) const;
  DateTime AddSeconds(double s) const { return AddMilliseconds(s * 1000.0); }
  DateTime AddMinutes(double m) const { return AddMilliseconds(m * 60000.0); }
  DateTime AddHours(double h) const { return AddMilliseconds(h * 3600000.0); }
  DateTime AddDays(double d) const { return AddMilliseconds(d * 86400000.0); }

  /// Formats with the invariant culture. Supported: yyyy, MM, M, dd, d, HH, H, mm, ss, fff and
  /// literal characters ("yyyy-MM-dd HH:mm:ss fff").
  std::string ToString(std::string_view format) const;
  /// Parses exactly the given format (same tokens; every numeric token takes exactly its width).
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format);

  TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
  DateTime operator+(TimeSpan s) const { return DateTime(ticks_ + s.ticks); }
  DateTime operator-(TimeSpan s) const { return DateTime(ticks_ - s.ticks); }
  constexpr auto operator<=>(const DateTime&) const = default;

 private:
  void Civil(int& y, int& m, int& d) const;
  int64_t ticks_ = 0;
};
