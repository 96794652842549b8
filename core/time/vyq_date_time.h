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

struct VYQTimeSpan {
  static constexpr int64_t TicksPerMillisecond = 10000;
  static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  int64_t ticks = 0;

  constexpr VYQTimeSpan() = default;
  constexpr explicit VYQTimeSpan(int64_t t) : ticks(t) {}
  static constexpr VYQTimeSpan FromDays(int64_t d) { return VYQTimeSpan(d * TicksPerDay); }
  static constexpr VYQTimeSpan FromHours(int64_t h) { return VYQTimeSpan(h * TicksPerHour); }
  static constexpr VYQTimeSpan FromMinutes(int64_t m) { return VYQTimeSpan(m * TicksPerMinute); }
  static constexpr VYQTimeSpan FromSeconds(int64_t s) { return VYQTimeSpan(s * TicksPerSecond); }
  static constexpr VYQTimeSpan FromMilliseconds(int64_t ms) { return VYQTimeSpan(ms * TicksPerMillisecond); }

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

  constexpr VYQTimeSpan operator-() const { return VYQTimeSpan(-ticks); }
  constexpr VYQTimeSpan operator+(VYQTimeSpan o) const { return VYQTimeSpan(ticks + o.ticks); }
  constexpr VYQTimeSpan operator-(VYQTimeSpan o) const { return VYQTimeSpan(ticks - o.ticks); }
  constexpr auto operator<=>(const VYQTimeSpan&) const = default;
};

enum class VYQDayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class VYQDateTime {
 public:
  /// Ticks of 1970-01-01 00:00:00.
  static constexpr int64_t UnixEpochTicks = 621355968000000000LL;
  static constexpr int64_t MaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999

  constexpr VYQDateTime() = default;
  /// Ticks are clamped to the calendar's range (years 1 to 9999).
  constexpr explicit VYQDateTime(int64_t ticks) : ticks_(ticks < 0 ? 0 : ticks > MaxTicks ? MaxTicks : ticks) {}
  /// From calendar parts; out-of-range parts give nothing.
  static std::optional<VYQDateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                              int second = 0, int millisecond = 0);
  /// Same, for parts known to be valid (invalid ones give 0001-01-01).
  static VYQDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0);

  constexpr int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return int(ticks_ / VYQTimeSpan::TicksPerHour % 24); }
  int Minute() const { return int(ticks_ / VYQTimeSpan::TicksPerMinute % 60); }
  int Second() const { return int(ticks_ / VYQTimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return int(ticks_ / VYQTimeSpan::TicksPerMillisecond % 1000); }
  VYQDayOfWeek DayOfWeek() const { return VYQDayOfWeek((ticks_ / VYQTimeSpan::TicksPerDay + 1) % 7); }
  /// 1 for January 1.
  int DayOfYear() const;
  /// The same day at 00:00:00.
  VYQDateTime Date() const { return VYQDateTime(ticks_ - ticks_ % VYQTimeSpan::TicksPerDay); }
  VYQTimeSpan TimeOfDay() const { return VYQTimeSpan(ticks_ % VYQTimeSpan::TicksPerDay); }

  static bool IsLeapYear(int year);
  /// 28 to 31; 0 for a month outside 1..12.
  static int DaysInMonth(int year, int month);

  VYQDateTime AddTicks(int64_t t) const { return VYQDateTime(ticks_ + t); }
  /// Fractions are cut towards zero to whole milliseconds, as the platform's date type does.
  VYQDateTime AddMilliseconds(double ms) const;
  VYQDateTime AddSeconds(double s) const { return AddMilliseconds(s * 1000.0); }
  VYQDateTime AddMinutes(double m) const { return AddMilliseconds(m * 60000.0); }
  VYQDateTime AddHours(double h) const { return AddMilliseconds(h * 3600000.0); }
  VYQDateTime AddDays(double d) const { return AddMilliseconds(d * 86400000.0); }

  /// Formats with the invariant culture. Supported: yyyy, MM, M, dd, d, HH, H, mm, ss, fff and
  /// literal characters ("yyyy-MM-dd HH:mm:ss fff").
  std::string ToString(std::string_view format) const;
  /// Parses exactly the given format (same tokens; every numeric token takes exactly its width).
  static std::optional<VYQDateTime> ParseExact(std::string_view text, std::string_view format);

  VYQTimeSpan operator-(const VYQDateTime& o) const { return VYQTimeSpan(ticks_ - o.ticks_); }
  VYQDateTime operator+(VYQTimeSpan s) const { return VYQDateTime(ticks_ + s.ticks); }
  VYQDateTime operator-(VYQTimeSpan s) const { return VYQDateTime(ticks_ - s.ticks); }
  constexpr auto operator<=>(const VYQDateTime&) const = default;

 private:
  void Civil(int& y, int& m, int& d) const;
  int64_t ticks_ = 0;
};
