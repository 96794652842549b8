// The game clock with an injected wall clock: it reads the device once and then runs on the
// engine's real time; day, week, month and year stamp tests (table), week numbers, comparisons
// and the remaining-time texts that read it.
#include <gtest/gtest.h>

#include <string>

#include "core/data/vyq_dictionary_data.h"
#include "core/text/vyq_string.h"
#include "core/time/vyq_time_utils.h"
#include "core_fixture.h"

namespace {

// Makes "now" the given UTC+8 wall-clock time.
void SetNow(const DateTime& beijing) {
  // The clock must be pinned before CheckNowTime runs, because that call takes the base for "now"
  // from the device clock. A device change made after it goes unnoticed, so with the two calls
  // swapped a table row would still run on the previous row's time.
  eng::Clock::SetFixed(VYQTimeUtils::DateTimeToMillis(beijing));
  VYQTimeUtils::CheckNowTime();
}

// The time parts default to zero, so a date given alone means the first instant of that day:
// D(2024, 5, 8) is midnight, not noon.
DateTime D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime::Make(y, mo, d, h, mi, s); }

using GameClockFixture = coretest::CoreFixture;

}  // namespace

TEST_F(GameClockFixture, ReadsTheDeviceOnceThenRunsOnRealTime) {
  const int64_t deviceMs = 1715090400123;  // 2024-05-07 14:00:00.123 UTC
  eng::Clock::SetFixed(deviceMs);
  VYQTimeUtils::CheckNowTime();
  EXPECT_EQ(VYQTimeUtils::CurrentTimeMillis(), deviceMs) << "Unix milliseconds, not shifted";
  // 14:00 UTC plus eight hours is 22:00 on the same date. D has no millisecond argument, so the
  // 123 is added separately to make the comparison exact.
  EXPECT_EQ(VYQTimeUtils::CurrentNetTime(), D(2024, 5, 7, 22, 0, 0).AddMilliseconds(123)) << "UTC+8";
  EXPECT_EQ(VYQTimeUtils::CurrentTime(), "2024-05-07 22:00:00");
  EXPECT_EQ(VYQTimeUtils::CurrentTime(true), "2024-05-07 22:00:00 123");

  // One whole day in milliseconds. CheckNowTime is deliberately not called afterwards, so a clock
  // that read the device again by itself would be off by 86,400,000 here.
  eng::Clock::Advance(86400000);
  EXPECT_EQ(VYQTimeUtils::CurrentTimeMillis(), deviceMs) << "moving the device clock changes nothing";

  Frames(120);  // two seconds of real time in deterministic frames
  // The tolerance of 2 ms leaves room for rounding when 120 frame times are summed; a jump caused
  // by the device clock would be far larger.
  EXPECT_NEAR(double(VYQTimeUtils::CurrentTimeMillis() - deviceMs), 2000.0, 2.0);
  EXPECT_NEAR(double(VYQTimeUtils::DateTimeToMillis(VYQTimeUtils::CurrentNetTime()) - deviceMs), 2000.0, 2.0)
      << "both readings agree";

  // The new base is one hour ahead of the first one. The two seconds already run are added on top,
  // so the expected difference is 3,600,000 + 2,000 = 3,602,000 ms.
  VYQTimeUtils::SetNetTimeMillis(deviceMs + 3600000);
  EXPECT_TRUE(VYQTimeUtils::IsNetTime());
  EXPECT_NEAR(double(VYQTimeUtils::CurrentTimeMillis() - deviceMs), 3602000.0, 2.0) << "a server base keeps the elapsed part";
}

TEST_F(GameClockFixture, ConversionsAroundTheOrigin) {
  // Unix time zero falls at 08:00 in UTC+8, which is why the origin carries an hour. Leaving out
  // the 8 would shift each conversion below by eight hours.
  const DateTime origin = D(1970, 1, 1, 8);
  EXPECT_EQ(VYQTimeUtils::BeiJingOrigin(), origin);
  EXPECT_EQ(VYQTimeUtils::DateTimeToMillis(origin), 0);
  EXPECT_EQ(VYQTimeUtils::MillisToDateTime(0), origin);
  // This form counts in seconds, so 86400 is exactly one day, while GetDateTimeM on the next line
  // reads text in milliseconds, so "1000" is one second.
  EXPECT_EQ(VYQTimeUtils::GetDateTime(int64_t(86400)), D(1970, 1, 2, 8));
  EXPECT_EQ(VYQTimeUtils::GetDateTimeM("1000"), D(1970, 1, 1, 8, 0, 1));
  // Text that cannot be read gives the origin instead of an error, so a caller cannot tell a
  // failed read from a stamp that really is the origin.
  EXPECT_EQ(VYQTimeUtils::GetConvertIntDateTime(""), origin);
  EXPECT_EQ(VYQTimeUtils::GetConvertIntDateTime("no date"), origin);
  EXPECT_EQ(VYQTimeUtils::GetConvertIntDateTime("2024-05-07 10:11:12"), D(2024, 5, 7, 10, 11, 12));
  EXPECT_EQ(VYQTimeUtils::GetConvertIntDateTime("2024-05-07 10:11:12 999"), D(2024, 5, 7, 10, 11, 12))
      << "fraction dropped";
  EXPECT_EQ(VYQTimeUtils::GetConvertIntDateTime("2024-5-7 10:11:12"), origin) << "only the exact form";
  EXPECT_EQ(VYQTimeUtils::GetConvertIntDateTime("2024-02-30 10:11:12"), origin) << "no such day";
  // GetShowTime takes seconds, hence the division by 1000. Its text has no leading zeros in month
  // and day, and a second argument of 0 gives empty text.
  int64_t may7 = VYQTimeUtils::DateTimeToMillis(D(2024, 5, 7, 12)) / 1000;
  EXPECT_EQ(VYQTimeUtils::GetShowTime(may7, 1), "2024.5.7");
  EXPECT_EQ(VYQTimeUtils::GetShowTime(may7, 0), "");
  EXPECT_EQ(VYQTimeUtils::CurrentTime(int64_t(0), true), "1970-01-01 08:00:00 000");

  SetNow(D(2024, 5, 7, 12, 0, 0));
  // From 11:59:58.500 to 12:00:00.000 is 1.5 seconds, returned as 1500 ms. The next check spans
  // one day, one hour and 1.5 seconds, written as days, a point, the time and seven fraction
  // digits.
  EXPECT_DOUBLE_EQ(VYQTimeUtils::GetTimeSpan("2024-05-07 11:59:58 500"), 1500.0);
  EXPECT_EQ(VYQTimeUtils::GetDataTimeSpan("2024-05-06 10:59:58 500"), "1.01:00:01.5000000");
  coretest::LogCapture log;
  EXPECT_EQ(VYQTimeUtils::GetTimeSpan("2024-05-07"), 0.0) << "not the stamp form: logged, no throw";
  EXPECT_EQ(log.Count(eng::LogType::Error), 1);
}

TEST_F(GameClockFixture, DayWeekMonthYearStampsWithAnInjectedClock) {
  // One row stores a stamp, sets "now" and lists the four expected answers. The answers are
  // independent: a new week need not be a new month, and the reverse holds too.
  struct Case {
    const char* stamp;
    DateTime now;
    bool day, week, month, year;
  };
  // Calendar boundaries decide, not elapsed time. From 2023-12-31 23:00 to 2024-01-01 00:30 only
  // 90 minutes pass, yet all four answers turn true, because that Sunday night ends the day, week,
  // month and year together.
  const Case cases[] = {
      {"", D(2024, 5, 7, 12), true, true, true, true},
      {"2024-05-07 10:00:00", D(2024, 5, 7, 23, 59, 59), false, false, false, false},
      {"2024-05-07 23:59:59", D(2024, 5, 8, 0, 0, 0), true, false, false, false},        // Tue -> Wed
      {"2024-05-05 12:00:00", D(2024, 5, 6, 0, 0, 0), true, true, false, false},         // Sun -> Mon
      {"2024-04-30 12:00:00", D(2024, 5, 1, 9, 0, 0), true, false, true, false},         // same week
      {"2023-05-10 12:00:00", D(2024, 5, 10, 12), true, true, true, true},               // a year on
      {"2023-05-09 12:00:00", D(2024, 5, 7, 12), true, true, true, true},                // same week number
      {"2023-12-31 23:00:00", D(2024, 1, 1, 0, 30), true, true, true, true},
      {"not a stamp", D(2024, 1, 3, 12), true, true, true, true},                        // counts as none
      {"2024/01/03 10:00:00", D(2024, 1, 3, 12), true, true, true, true},
  };
  for (const Case& c : cases) {
    SetNow(c.now);
    VYQDictionaryData* d = VYQDictionaryData::Instance();
    // All four keys are overwritten for each row, since a stamp left by the previous row would
    // otherwise answer for this one.
    for (const char* key : {"DayKey", "WeekKey", "MonthKey", "YearKey"}) d->SetValue(key, c.stamp);
    EXPECT_EQ(VYQTimeUtils::IsNewDay("DayKey", false), c.day) << c.stamp << " at " << c.now.ToString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(VYQTimeUtils::IsNewWeek("WeekKey", false), c.week) << c.stamp;
    EXPECT_EQ(VYQTimeUtils::IsNewMonth("MonthKey", false), c.month) << c.stamp;
    EXPECT_EQ(VYQTimeUtils::IsNewYear("YearKey", false), c.year) << c.stamp;
    EXPECT_EQ(d->GetValue("DayKey", ""), c.stamp) << "a test without set never writes";
  }
}

TEST_F(GameClockFixture, SettingTheStampAnswersOncePerDay) {
  SetNow(D(2024, 5, 7, 8, 30));
  EXPECT_TRUE(VYQTimeUtils::IsFirstDay());
  // The true argument stores the current time under "DayTime" after answering. IsFirstDay, asked
  // before and after, shows that this stamp alone ends the first day.
  EXPECT_TRUE(VYQTimeUtils::IsNewDay(true)) << "fresh install";
  EXPECT_EQ(VYQDictionaryData::Instance()->GetValue("DayTime", ""), "2024-05-07 08:30:00");
  EXPECT_FALSE(VYQTimeUtils::IsFirstDay());
  EXPECT_FALSE(VYQTimeUtils::IsNewDay(true)) << "same day";
  // Only 15 hours 30 minutes and one second have passed since the stored stamp, but the date has
  // changed, so the answer is true again.
  SetNow(D(2024, 5, 8, 0, 0, 1));
  EXPECT_TRUE(VYQTimeUtils::IsNewDay(true));
  EXPECT_FALSE(VYQTimeUtils::IsNewDay(true));
  EXPECT_TRUE(VYQTimeUtils::IsNewMonth("M", true));
  EXPECT_FALSE(VYQTimeUtils::IsNewMonth("M", true));
}

TEST_F(GameClockFixture, WeekNumbersAndComparisons) {
  // 2023-01-01 is a Sunday: it alone is week 1. 2024-01-01 is a Monday.
  EXPECT_EQ(VYQTimeUtils::GetWeekIndexByYear(D(2023, 1, 1, 18)), 1);
  EXPECT_EQ(VYQTimeUtils::GetWeekIndexByYear(D(2023, 1, 2)), 2);
  // 2024 opens on a Monday, so its first week runs the full seven days up to Sunday the 7th, and
  // the 8th starts week 2.
  EXPECT_EQ(VYQTimeUtils::GetWeekIndexByYear(D(2024, 1, 7, 23)), 1);
  EXPECT_EQ(VYQTimeUtils::GetWeekIndexByYear(D(2024, 1, 8)), 2);
  EXPECT_EQ(VYQTimeUtils::GetWeekIndexByYear(D(2024, 5, 12, 20)) + 1, VYQTimeUtils::GetWeekIndexByYear(D(2024, 5, 13)))
      << "a Sunday and the Monday after it";
  EXPECT_EQ(VYQTimeUtils::GetWeekIndexByYear(D(2024, 5, 6)), VYQTimeUtils::GetWeekIndexByYear(D(2024, 5, 12, 23, 59)));

  const DateTime a = D(2024, 5, 7, 10);
  // The gap is measured as elapsed time below 48 hours, not as neighbouring dates: 7 May 10:00 and
  // 9 May 09:59:59 still count. The third check swaps the arguments, so the sign of the gap must
  // not matter.
  EXPECT_TRUE(VYQTimeUtils::IsConsecutiveDay(a, a.AddSeconds(47 * 3600 + 59 * 60 + 59)));
  EXPECT_FALSE(VYQTimeUtils::IsConsecutiveDay(a, a.AddHours(48)));
  EXPECT_TRUE(VYQTimeUtils::IsConsecutiveDay(a.AddHours(48), a.AddSeconds(1)));
  EXPECT_TRUE(VYQTimeUtils::IsSameMonth(D(2024, 5, 1), D(2024, 5, 31)));
  EXPECT_FALSE(VYQTimeUtils::IsSameMonth(D(2023, 5, 1), D(2024, 5, 1)));
  EXPECT_TRUE(VYQTimeUtils::IsSameDay(D(2024, 5, 7), D(2024, 5, 7, 23, 59, 59)));

  struct WeekCase {
    DateTime a, b;
    bool same;
  };
  // Weekly reset on Monday (1) at 05:00.
  const WeekCase weeks[] = {
      {D(2024, 5, 7, 10), D(2024, 5, 13, 4, 59, 59), true},
      {D(2024, 5, 7, 10), D(2024, 5, 13, 5, 0, 0), false},
      {D(2024, 5, 13, 5, 0, 0), D(2024, 5, 7, 10), false},  // argument order does not matter
      {D(2024, 5, 6, 4), D(2024, 5, 6, 6), false},           // across this week's reset
  };
  // The week containing 7 May 10:00 runs from 6 May 05:00 up to, but not including, 13 May 05:00.
  // So 04:59:59 on the 13th is still the same week, and 05:00:00 is not.
  for (const WeekCase& w : weeks)
    EXPECT_EQ(VYQTimeUtils::IsSameWeek(w.a, w.b, 1, 5), w.same) << w.a.ToString("yyyy-MM-dd HH:mm:ss") << " / "
                                                                 << w.b.ToString("yyyy-MM-dd HH:mm:ss");
}

TEST_F(GameClockFixture, RemainingTimeTexts) {
  struct Case {
    DateTime now;
    int type;
    bool showDay;
    const char* want;
  };
  // Type 2 counts down to next Monday's midnight, type 3 to the first of next month, types 1 and 7
  // to the next midnight. Monday 12:00 leaves 6 days and 12 hours, which without the day part is 6
  // * 24 + 12 = 156 hours.
  const Case cases[] = {
      {D(2024, 5, 12, 23, 59, 59), 2, true, "00:00:01"},     // Sunday
      {D(2024, 5, 13, 12, 0, 0), 2, true, "6天 12:00:00"},    // Monday
      {D(2024, 5, 13, 12, 0, 0), 2, false, "156:00:00"},
      {D(2024, 5, 31, 18, 30, 0), 3, true, "05:30:00"},      // last day of the month
      {D(2024, 2, 27, 18, 30, 0), 3, true, "2天 05:30:00"},   // 2024 is a leap year
      {D(2024, 5, 13, 23, 0, 0), 1, true, "01:00:00"},
      {D(2024, 5, 13, 23, 0, 0), 7, true, "01:00:00"},
  };
  for (const Case& c : cases) {
    SetNow(c.now);
    EXPECT_EQ(VYQStringUtils::GetSurplusTime(c.type, c.showDay), c.want) << c.now.ToString("yyyy-MM-dd HH:mm:ss");
  }
  SetNow(D(2024, 5, 13, 12));
  // Here the first argument is an absolute deadline in milliseconds instead of a type. No frames
  // run between this read and the checks, so the offsets stay exact.
  int64_t now = VYQTimeUtils::CurrentTimeMillis();
  EXPECT_EQ(VYQStringUtils::GetSurplusTime(now - 1, true), "") << "already passed";
  EXPECT_EQ(VYQStringUtils::GetSurplusTime(now + 999, false), "") << "less than a second";
  // 90,061,000 ms is 86,400,000 + 3,600,000 + 60,000 + 1,000: one day, one hour, one minute and
  // one second. Without the day part the day becomes 24 more hours, giving 25.
  EXPECT_EQ(VYQStringUtils::GetSurplusTime(now + 90061000, true), "1D 01:01:01");
  EXPECT_EQ(VYQStringUtils::GetSurplusTime(now + 90061000, false), "25:01:01");
}
