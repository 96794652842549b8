// Checked reads of the numbers in saved records.
//
// A saved record is outside input: a hand-edited or damaged store can hold 2147483648, -1, 1e300
// where a level number or a count belongs, and nlohmann's get<int> wraps the first and has
// undefined behaviour on the third. Every record reader takes its numbers through ReadWhole or
// TakeWhole instead:
//
// - A JSON whole number within [min, max] is taken. A decimal is taken only when it has no
//   fraction (another writer may have stored 3.0).
// - A number outside the range, with a fraction, or not finite is refused: the field keeps its
//   default, and the refusal is noted.
// - null or an absent member is not a value: the field keeps its default, nothing is noted.
// - Anything else (text, true/false, list, object) is the wrong kind: reported to the caller,
//   which decides whether that costs the field or the record (not noted here).
//
// Refusals are noted in the innermost SavedRecordCheck open on the thread, which logs them as one
// line naming the record when it closes; without one each refusal is logged at once.
//
//   fw::SavedRecordCheck check("VYQLevelPlayData_");
//   fw::TakeWhole(j, "CurLevel", d.CurLevel, 1);     // at least 1, at most INT_MAX
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

enum class SavedNumber { Taken, Absent, WrongKind, Refused };

/// Collects the refused numbers of one record read on this thread and logs them in one line
/// ("saved record 'KEY': ...") when it goes out of scope. Checks nest; the innermost collects.
class SavedRecordCheck {
 public:
  explicit SavedRecordCheck(std::string record);
  ~SavedRecordCheck();
  SavedRecordCheck(const SavedRecordCheck&) = delete;
  SavedRecordCheck& operator=(const SavedRecordCheck&) = delete;

  /// Numbers refused so far under this check.
  int Refused() const { return int(refused_.size()); }
  /// The record is thrown away whole (its reader logs that): its refusals go unsaid.
  void Dismiss() { refused_.clear(); }

  /// Notes a refused member (`value` as saved) in the open check, or logs it when none is open.
  static void Note(std::string_view member, std::string_view value, std::string_view why);

 private:
  std::string record_;
  std::vector<std::string> refused_;
  SavedRecordCheck* outer_ = nullptr;
};

/// A saved value as it reads in a log line (cut short, broken text replaced).
std::string SavedValueText(const nlohmann::json& v);
std::string SavedValueText(const nlohmann::ordered_json& v);

/// Reads a whole number in [min, max] out of `value` (see the rules above); `out` changes only
/// when the result is Taken. `member` names the value in the note of a refusal.
template <class T, class J>
SavedNumber ReadWhole(const J& value, std::string_view member, T& out, T min = 0,
                      T max = std::numeric_limits<T>::max()) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool> && (std::is_signed_v<T> || sizeof(T) < 8));
  if (value.is_null()) return SavedNumber::Absent;
  if (!value.is_number()) return SavedNumber::WrongKind;
  const char* why = nullptr;  // none: taken
  int64_t whole = 0;
  if (value.is_number_unsigned()) {
    const uint64_t u = value.template get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) why = "is out of range";
    else whole = int64_t(u);
  } else if (value.is_number_integer()) {
    whole = value.template get<int64_t>();
  } else {
    const double d = value.template get<double>();
    // Checked as a double first: a double beyond the 64-bit range has no defined conversion.
    if (!std::isfinite(d)) why = "is not a finite number";
    else if (d != std::trunc(d)) why = "is not a whole number";
    else if (!(d > -9.2e18 && d < 9.2e18)) why = "is out of range";
    else whole = int64_t(d);
  }
  if (!why && (whole < int64_t(min) || whole > int64_t(max))) why = whole < 0 && int64_t(min) >= 0 ? "is negative" : "is out of range";
  if (why) {
    SavedRecordCheck::Note(member, SavedValueText(value), why);
    return SavedNumber::Refused;
  }
  out = T(whole);
  return SavedNumber::Taken;
}

/// Member `name` of a record object (absent: Absent; the object itself not an object: WrongKind).
template <class T, class J>
SavedNumber TakeWhole(const J& object, const char* name, T& out, T min = 0, T max = std::numeric_limits<T>::max()) {
  if (!object.is_object()) return SavedNumber::WrongKind;
  auto it = object.find(name);
  if (it == object.end()) return SavedNumber::Absent;
  return ReadWhole(*it, name, out, min, max);
}

/// A list of whole numbers in [min, max]: refused entries are left out (noted), so the rest of
/// the list survives; false when `value` is not a list or holds an entry of the wrong kind
/// (`out` then unchanged).
template <class T, class J>
bool ReadWholeList(const J& value, std::string_view member, std::vector<T>& out, T min = 0,
                   T max = std::numeric_limits<T>::max()) {
  if (!value.is_array()) return false;
  std::vector<T> read;
  read.reserve(value.size());
  for (const auto& e : value) {
    T v{};
    switch (ReadWhole(e, member, v, min, max)) {
      case SavedNumber::Taken: read.push_back(v); break;
      case SavedNumber::Refused: break;
      default: return false;
    }
  }
  out = std::move(read);
  return true;
}

/// A decimal in [min, max]: finite and within the range is taken; a number outside is Refused
/// (noted); rules for null and other kinds as ReadWhole.
template <class T, class J>
SavedNumber ReadDecimal(const J& value, std::string_view member, T& out, T min, T max) {
  static_assert(std::is_floating_point_v<T>);
  if (value.is_null()) return SavedNumber::Absent;
  if (!value.is_number()) return SavedNumber::WrongKind;
  const double d = value.template get<double>();
  if (!std::isfinite(d) || d < double(min) || d > double(max)) {
    SavedRecordCheck::Note(member, SavedValueText(value), std::isfinite(d) ? "is out of range" : "is not a finite number");
    return SavedNumber::Refused;
  }
  out = T(d);
  return SavedNumber::Taken;
}

}  // namespace fw
