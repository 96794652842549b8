// VYQTimeUtils: the game's one clock, and date conversions and day, week, month and year tests.
//
// The game day is the calendar day in UTC+8. The clock reads the device's UTC clock (eng::Clock)
// once, at first use (CheckNowTime), and from then on advances only by the engine's real time since
// start-up, so changing the device clock while the game runs has no effect. A server time given
// with SetNetTime replaces the device reading as the base.
//
// Two forms of a moment: millisecond stamps (Unix milliseconds, int64) and DateTime values
// meaning the wall-clock time in UTC+8 (the stamp 0 is 1970-01-01 08:00:00). Stamp texts kept in
// VYQDictionaryData use exactly "yyyy-MM-dd HH:mm:ss"; a text that is not in that form counts as
// no stamp. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/time/date_time.h"

class VYQTimeUtils {
 public:
  static constexpr const char* DefaultStampKey = "DayTime";
  static constexpr const char* StampFormat = "yyyy-MM-dd HH:mm:ss";
  static constexpr const char* StampFormatMillis = "yyyy-MM-dd HH:mm:ss fff";

  /// 1970-01-01 08:00:00, the origin of every conversion.
  static DateTime BeiJingOrigin();

  // ---- the clock ----
  /// The current wall-clock time in UTC+8.
  static DateTime CurrentNetTime();
  /// The current Unix milliseconds.
  static int64_t CurrentTimeMillis();
  /// Uses a server time (Unix seconds / milliseconds) as the base from now on. The elapsed part
  /// still counts from the clock's first use.
  static void SetNetTime(int64_t unixSeconds);
  static void SetNetTimeMillis(int64_t unixMillis);
  static bool IsNetTime();
  static void SetIsNetTime(bool value);
  /// Reads the device's UTC clock and the engine's real time again (first use; tests).
  static void CheckNowTime();

  // ---- conversions ----
  /// Milliseconds of a UTC+8 date-time since the origin, cut towards zero.
  static int64_t DateTimeToMillis(const DateTime& dt);
  static int64_t DateTime2SJC(const DateTime& dt) { return DateTimeToMillis(dt); }
  static DateTime MillisToDateTime(int64_t millis);
  static DateTime GetDateTimeM(int64_t millis) { return MillisToDateTime(millis); }
  /// A decimal millisecond text; anything else is logged and gives the origin.
  static DateTime GetDateTimeM(std::string_view millisText);
  static DateTime GetDateTime(int64_t seconds);
  /// A decimal second text; anything else is logged and gives the origin.
  static DateTime GetDateTime(std::string_view secondsText);
  /// A stamp text read exactly as "yyyy-MM-dd HH:mm:ss" (a fraction " fff" is accepted and
  /// dropped); empty or other text gives the origin.
  static DateTime GetConvertIntDateTime(std::string_view stamp);
  /// CurrentNetTime as "yyyy-MM-dd HH:mm:ss", or with " fff" milliseconds.
  static std::string CurrentTime(bool showMillis = false);
  static std::string CurrentTime(int64_t millis, bool showMillis);
  /// Type 1: "year.month.day" without leading zeros of GetDateTime(seconds); other types: "".
  static std::string GetShowTime(int64_t seconds, int type);
  static std::string GetShowTime(std::string_view secondsText, int type);
  /// CurrentTimeMillis minus the stamp.
  static double GetTimeSpan(int64_t millis);
  /// CurrentNetTime minus a "yyyy-MM-dd HH:mm:ss fff" text, in milliseconds; 0 (logged) for other text.
  static double GetTimeSpan(std::string_view stampMillisText);
  /// The same span as the standard span text; "" (logged) for other text.
  static std::string GetDataTimeSpan(std::string_view stampMillisText);

  // ---- comparisons ----
  static bool IsSameDay(const DateTime& a, const DateTime& b);
  static bool IsToday(const DateTime& dt);
  static bool IsSameMonth(const DateTime& a, const DateTime& b);
  /// Less than 48 hours apart, whatever their calendar days.
  static bool IsConsecutiveDay(const DateTime& a, const DateTime& b);
  /// Same Sunday-to-Saturday week with a weekly reset at resetDay (Sunday 0) and resetHour.
  static bool IsSameWeek(const DateTime& a, const DateTime& b, int resetDay, int resetHour);
  /// Weeks run Monday to Sunday; the week that holds January 1 is week 1.
  static int GetWeekIndexByYear(const DateTime& dt);

  // ---- stamp tests (stamps kept in VYQDictionaryData) ----
  /// True when no stamp is kept or it is of another day (year, week, month); with `set`, a true
  /// answer also stores the current time as the new stamp. Week and month compare the year too.
  static bool IsNewDay(bool set);
  static bool IsNewDay(const std::string& key, bool set);
  static bool IsNewWeek(const std::string& key, bool set);
  static bool IsNewMonth(const std::string& key, bool set);
  static bool IsNewYear(const std::string& key, bool set);
  /// Store CurrentNetTime as "yyyy-MM-dd HH:mm:ss" under the key ("DayTime" without one).
  static void SetDayTime();
  static void SetDayTime(const std::string& key);
  static void SetWeekTime(const std::string& key);
  static void SetMonthTime(const std::string& key);
  static void SetYearTime(const std::string& key);
  /// True when nothing is kept under "DayTime".
  static bool IsFirstDay();

 private:
  static void EnsureStarted();
  static std::string ReadStamp(const std::string& key);
  static void WriteStamp(const std::string& key);
};
