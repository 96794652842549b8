/*
 * Runs the one clock on which the date conversions and stamp tests rest. A base in UTC ticks,
 * either the device reading or a server time, plus the real time passed since the clock started
 * gives the present moment, and adding the UTC+8 origin turns it into a wall-clock date. Reading
 * or setting the clock goes through EnsureStarted, which takes the first reading, so callers need
 * no set-up call. The IsNew tests read a stamp text from VYQDictionaryData, compare its calendar
 * period with the present one and may write a fresh stamp. The clock state sits in one static
 * object without a lock.
 */
#include "core/time/vyq_time_utils.h"

#include <cmath>

#include "core/data/vyq_dictionary_data.h"
#include "core/log/vyq_debug.h"
#include "engine/runtime/time.h"
#include "framework/utility/text.h"

namespace {
// Both bases are kept side by side and isNet picks one, so switching between them loses neither.
// EnsureStarted takes the first reading while started is still false.
struct ClockState {
  bool started = false;
  int64_t startTicks = 0;  // device UTC at first use, ticks since 1970-01-01 UTC
  int64_t netTicks = 0;    // server time, same ticks
  bool isNet = false;
  double checkRealtime = 0;  // engine real time at first use, seconds
};
ClockState& S() {
  static ClockState s;
  return s;
}

// The eight hours are part of the origin, so adding plain Unix ticks yields UTC+8 wall-clock time
// with no further zone step: 57600 seconds (16 hours) gives 1970-01-02 00:00:00.
constexpr DateTime kOrigin = DateTime(DateTime::UnixEpochTicks + 8 * TimeSpan::TicksPerHour);

// Seconds of real time since the clock's first use. If the engine's real time ever runs backwards
// (a new engine in the same process), the time already elapsed moves into the base.
double Elapsed() {
  ClockState& s = S();
  double now = eng::Time::realtimeSinceStartupAsDouble();
  double e = now - s.checkRealtime;
  if (e < 0) {
    s.checkRealtime = now;
    return 0;
  }
  return e;
}

// Both bases hold whole milliseconds, because their writers multiply by TicksPerMillisecond or
// TicksPerSecond, so the division in CurrentTimeMillis drops nothing.
int64_t BaseTicks() { return S().isNet ? S().netTicks : S().startTicks; }

// Renumbers the week to Monday 1 through Sunday 7, as the Monday-based weeks of GetWeekIndexByYear
// need.
int MondayFirst(const DateTime& dt) {
  int wd = int(dt.DayOfWeek());  // Sunday 0
  return wd == 0 ? 7 : wd;
}

std::optional<DateTime> ParseStamp(std::string_view text) {
  if (auto dt = DateTime::ParseExact(text, VYQTimeUtils::StampFormat)) return dt;
  // Reached by texts with milliseconds, which the first format refuses. Cutting to the second
  // makes both forms of one moment compare equal.
  if (auto dt = DateTime::ParseExact(text, VYQTimeUtils::StampFormatMillis))
    return DateTime(dt->Ticks() - dt->Ticks() % TimeSpan::TicksPerSecond);
  return std::nullopt;
}

std::optional<DateTime> StoredStamp(const std::string& text) {
  // An empty text is the ordinary case of a key never stamped, so it passes without a log line.
  if (text.empty()) return std::nullopt;
  auto dt = ParseStamp(text);
  if (!dt) VYQDebug::LogW0("VYQTimeUtils: stamp '{0}' is not a date; counted as no stamp", text);
  return dt;
}
}  // namespace

DateTime VYQTimeUtils::BeiJingOrigin() { return kOrigin; }

void VYQTimeUtils::EnsureStarted() {
  if (!S().started) CheckNowTime();
}

void VYQTimeUtils::CheckNowTime() {
  ClockState& s = S();
  s.started = true;
  // A new reading also returns to the device base; a server time has to be set or switched on
  // again afterwards.
  s.isNet = false;
  s.startTicks = eng::Clock::NowUnixMs() * TimeSpan::TicksPerMillisecond;
  // The base and its zero point must be taken together: with a fresh startTicks and the old
  // checkRealtime, the real time already passed would be counted twice.
  s.checkRealtime = eng::Time::realtimeSinceStartupAsDouble();
}

DateTime VYQTimeUtils::CurrentNetTime() {
  EnsureStarted();
  int64_t elapsed = int64_t(Elapsed() * double(TimeSpan::TicksPerSecond));
  return kOrigin.AddTicks(BaseTicks() + elapsed);
}

int64_t VYQTimeUtils::CurrentTimeMillis() {
  EnsureStarted();
  return BaseTicks() / TimeSpan::TicksPerMillisecond + int64_t(Elapsed() * 1000.0);
}

void VYQTimeUtils::SetNetTime(int64_t unixSeconds) {
  // Starting first matters: otherwise the next clock reading would run CheckNowTime, which clears
  // isNet and so drops the server time just set.
  EnsureStarted();
  S().netTicks = unixSeconds * TimeSpan::TicksPerSecond;
  S().isNet = true;
}

void VYQTimeUtils::SetNetTimeMillis(int64_t unixMillis) {
  EnsureStarted();
  S().netTicks = unixMillis * TimeSpan::TicksPerMillisecond;
  S().isNet = true;
}

bool VYQTimeUtils::IsNetTime() {
  EnsureStarted();
  return S().isNet;
}

// Switches the base only. Pass true after a server time has been set, since netTicks is 0 until
// then and the clock would count from the 1970 origin.
void VYQTimeUtils::SetIsNetTime(bool value) {
  EnsureStarted();
  S().isNet = value;
}

int64_t VYQTimeUtils::DateTimeToMillis(const DateTime& dt) {
  return (dt.Ticks() - kOrigin.Ticks()) / TimeSpan::TicksPerMillisecond;
}

DateTime VYQTimeUtils::MillisToDateTime(int64_t millis) {
  return kOrigin.AddTicks(millis * TimeSpan::TicksPerMillisecond);
}

DateTime VYQTimeUtils::GetDateTimeM(std::string_view millisText) {
  int64_t v = 0;
  if (!fw::text::TryParseInt64(millisText, v)) {
    VYQDebug::Error("VYQTimeUtils.GetDateTimeM: '" + std::string(millisText) + "' is not a number");
    // The text "0" gives the origin too, so the value alone does not tell a caller that the text
    // was bad.
    return kOrigin;
  }
  return MillisToDateTime(v);
}

DateTime VYQTimeUtils::GetDateTime(int64_t seconds) { return kOrigin.AddTicks(seconds * TimeSpan::TicksPerSecond); }

DateTime VYQTimeUtils::GetDateTime(std::string_view secondsText) {
  int64_t v = 0;
  if (!fw::text::TryParseInt64(secondsText, v)) {
    VYQDebug::Error("VYQTimeUtils.GetDateTime: '" + std::string(secondsText) + "' is not a number");
    return kOrigin;
  }
  return GetDateTime(v);
}

DateTime VYQTimeUtils::GetConvertIntDateTime(std::string_view stamp) {
  if (stamp.empty()) return kOrigin;
  // Unlike StoredStamp, this turns a malformed text into the origin without logging it.
  return ParseStamp(stamp).value_or(kOrigin);
}

std::string VYQTimeUtils::CurrentTime(bool showMillis) {
  return CurrentNetTime().ToString(showMillis ? StampFormatMillis : StampFormat);
}

std::string VYQTimeUtils::CurrentTime(int64_t millis, bool showMillis) {
  return MillisToDateTime(millis).ToString(showMillis ? StampFormatMillis : StampFormat);
}

std::string VYQTimeUtils::GetShowTime(int64_t seconds, int type) {
  if (type != 1) return std::string();
  DateTime d = GetDateTime(seconds);
  return fw::text::Format("{0}.{1}.{2}", d.Year(), d.Month(), d.Day());
}

std::string VYQTimeUtils::GetShowTime(std::string_view secondsText, int type) {
  int64_t v = 0;
  if (!fw::text::TryParseInt64(secondsText, v)) {
    VYQDebug::Error("VYQTimeUtils.GetShowTime: '" + std::string(secondsText) + "' is not a number");
    return std::string();
  }
  return GetShowTime(v, type);
}

double VYQTimeUtils::GetTimeSpan(int64_t millis) { return double(CurrentTimeMillis() - millis); }

double VYQTimeUtils::GetTimeSpan(std::string_view text) {
  // The milliseconds part is required here, so a stamp stored by WriteStamp, which has none, is
  // refused.
  auto dt = DateTime::ParseExact(text, StampFormatMillis);
  if (!dt) {
    VYQDebug::Error("VYQTimeUtils.GetTimeSpan: '" + std::string(text) + "' is not a time stamp");
    return 0;
  }
  return (CurrentNetTime() - *dt).TotalMilliseconds();
}

std::string VYQTimeUtils::GetDataTimeSpan(std::string_view text) {
  auto dt = DateTime::ParseExact(text, StampFormatMillis);
  if (!dt) {
    VYQDebug::Error("VYQTimeUtils.GetDataTimeSpan: '" + std::string(text) + "' is not a time stamp");
    return std::string();
  }
  return (CurrentNetTime() - *dt).ToString();
}

bool VYQTimeUtils::IsSameDay(const DateTime& a, const DateTime& b) { return a.Date() == b.Date(); }

bool VYQTimeUtils::IsToday(const DateTime& dt) { return IsSameDay(dt, CurrentNetTime()); }

bool VYQTimeUtils::IsSameMonth(const DateTime& a, const DateTime& b) {
  return a.Year() == b.Year() && a.Month() == b.Month();
}

bool VYQTimeUtils::IsConsecutiveDay(const DateTime& a, const DateTime& b) {
  int days = (a - b).Days();
  return days >= -1 && days <= 1;
}

bool VYQTimeUtils::IsSameWeek(const DateTime& a, const DateTime& b, int resetDay, int resetHour) {
  const DateTime& early = b < a ? b : a;
  const DateTime& late = b < a ? a : b;
  // Hours from midnight of the early day to the reset in its Sunday-based week; negative when the
  // reset day has passed. Early Wednesday 10:00 with reset Monday 5:00 gives (1 - 3) * 24 + 5 =
  // -43, which is Monday 05:00. That lies before early, so the limit moves on seven days and late
  // must fall before the next Monday 05:00.
  int64_t hours = int64_t(resetDay - int(early.DayOfWeek())) * 24 + resetHour;
  DateTime r = early.Date().AddTicks(hours * TimeSpan::TicksPerHour);
  if (early > r) r = r.AddTicks(7 * TimeSpan::TicksPerDay);
  return r > late;
}

int VYQTimeUtils::GetWeekIndexByYear(const DateTime& dt) {
  DateTime jan1 = DateTime::Make(dt.Year(), 1, 1);
  // Rounding counts a day too many after noon, but the sum below is otherwise a multiple of 7, so
  // the division absorbs it. For Wednesday 2024-01-10 18:00, d is 10 and January 1 a Monday: (10 +
  // 1 - 3 + 7) / 7 = 2.
  int d = int(std::lround((dt - jan1).TotalDays()));
  return (d + MondayFirst(jan1) - MondayFirst(dt) + 7) / 7;
}

std::string VYQTimeUtils::ReadStamp(const std::string& key) { return VYQDictionaryData::Instance()->GetValue(key, ""); }

void VYQTimeUtils::WriteStamp(const std::string& key) { VYQDictionaryData::Instance()->SetValue(key, CurrentTime()); }

bool VYQTimeUtils::IsNewDay(bool set) { return IsNewDay(DefaultStampKey, set); }

bool VYQTimeUtils::IsNewDay(const std::string& key, bool set) {
  auto stamp = StoredStamp(ReadStamp(key));
  // Only inequality is tested, so a stamp from a later day also counts as new.
  bool answer = !stamp || !IsToday(*stamp);
  if (answer && set) SetDayTime(key);
  return answer;
}

bool VYQTimeUtils::IsNewWeek(const std::string& key, bool set) {
  auto stamp = StoredStamp(ReadStamp(key));
  DateTime now = CurrentNetTime();
  // The year test splits the week around New Year: 2024-12-31 and 2025-01-01 share a
  // Monday-to-Sunday week, yet the second counts as a new week.
  bool answer = !stamp || stamp->Year() != now.Year() || GetWeekIndexByYear(*stamp) != GetWeekIndexByYear(now);
  if (answer && set) SetWeekTime(key);
  return answer;
}

bool VYQTimeUtils::IsNewMonth(const std::string& key, bool set) {
  auto stamp = StoredStamp(ReadStamp(key));
  DateTime now = CurrentNetTime();
  bool answer = !stamp || stamp->Year() != now.Year() || stamp->Month() != now.Month();
  if (answer && set) SetMonthTime(key);
  return answer;
}

bool VYQTimeUtils::IsNewYear(const std::string& key, bool set) {
  auto stamp = StoredStamp(ReadStamp(key));
  bool answer = !stamp || stamp->Year() != CurrentNetTime().Year();
  if (answer && set) SetYearTime(key);
  return answer;
}

void VYQTimeUtils::SetDayTime() { WriteStamp(DefaultStampKey); }
// The four keyed setters store the same text; the period lies only in the test that reads it. Give
// each test its own key: a daily IsNewDay with set would keep renewing a shared stamp, and
// IsNewWeek could miss the change of week.
void VYQTimeUtils::SetDayTime(const std::string& key) { WriteStamp(key); }
void VYQTimeUtils::SetWeekTime(const std::string& key) { WriteStamp(key); }
void VYQTimeUtils::SetMonthTime(const std::string& key) { WriteStamp(key); }
void VYQTimeUtils::SetYearTime(const std::string& key) { WriteStamp(key); }

// IsNewDay(true) writes this same key, so ask for the first day before running that test.
bool VYQTimeUtils::IsFirstDay() { return ReadStamp(DefaultStampKey).empty(); }
