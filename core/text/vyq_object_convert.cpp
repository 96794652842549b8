/*
 * Converts loose values to concrete types, merges value trees and shortens big numbers with unit
 * letters. The scalar and vector reads follow one path: an absent value gives the default, a
 * fitting kind is converted, and the result leaves through Ok or Fail, which set the optional
 * error; Fail also logs. Both integer widths share one template, and float reads go through the
 * double read. The container reads and the text form report no error. The merge works recursively
 * and changes the target's containers in place.
 */
#include "core/text/vyq_object_convert.h"

#include <cmath>
#include <limits>

#include "core/math/number_text.h"
#include "engine/core/log.h"

namespace VYQObjectConvert {
namespace {

// The phrases carry their article because Fail puts them straight into its sentence: "a list does
// not convert for an integer; the default is used".
const char* KindName(Variant::Kind k) {
  switch (k) {
    case Variant::Kind::Null: return "nothing";
    case Variant::Kind::Bool: return "a boolean";
    case Variant::Kind::Int: return "an integer";
    case Variant::Kind::Long: return "a long integer";
    case Variant::Kind::Float: return "a float";
    case Variant::Kind::Double: return "a double";
    case Variant::Kind::String: return "a text";
    case Variant::Kind::List: return "a list";
    case Variant::Kind::Dict: return "a dictionary";
    case Variant::Kind::Vector2: return "a 2-vector";
    case Variant::Kind::Vector3: return "a 3-vector";
    case Variant::Kind::Vector4: return "a 4-vector";
    case Variant::Kind::Rect: return "a rectangle";
    case Variant::Kind::Engine: return "an engine object";
    case Variant::Kind::Other: return "an object";
  }
  return "a value";
}

template <class T>
T Fail(ConvertError why, const Variant& o, const char* target, T def, ConvertError* error) {
  if (error) *error = why;
  // A text is quoted, cut to 64 bytes to keep the log line short; other values are named by kind
  // only.
  std::string what = o.AsString() ? "'" + o.AsString()->substr(0, 64) + "'" : std::string(KindName(o.kind()));
  const char* reason = why == ConvertError::Format     ? "is not in the right format"
                       : why == ConvertError::Overflow ? "is out of range"
                                                          : "does not convert";
  eng::Log::Warning(std::string("VYQObjectConvert: ") + what + " " + reason + " for " + target +
                    "; the default is used");
  return def;
}

template <class T>
T Ok(T v, ConvertError* error) {
  // Success is written too, so an error variable reused over several reads does not keep an
  // earlier failure.
  if (error) *error = ConvertError::None;
  return v;
}

// A number of the value as a double, for reals and the integer kinds; false for other kinds.
bool AsNumber(const Variant& o, double& d) {
  if (auto* v = o.AsInt()) d = *v;
  else if (auto* v = o.AsLong()) d = double(*v);
  else if (auto* v = o.AsFloat()) d = *v;
  else if (auto* v = o.AsDouble()) d = *v;
  else if (auto* v = o.AsBool()) d = *v ? 1 : 0;
  else {
    // Boxes come last and count only when BoxedIntegral can read them; otherwise d is left unset
    // and the caller must not use it.
    int64_t n;
    if (!o.BoxedIntegral(n)) return false;
    d = double(n);
  }
  return true;
}

// Shared body of toInt and toLong. The limits are held as int64_t, so one comparison serves both
// widths.
template <class I>
I ToInteger(const Variant& o, I def, ConvertError* error, const char* target) {
  if (o.IsAbsent()) return Ok(def, error);
  constexpr int64_t lo = std::numeric_limits<I>::min(), hi = std::numeric_limits<I>::max();
  // An Int fits either width and needs no range check.
  if (auto* v = o.AsInt()) return Ok(I(*v), error);
  if (auto* v = o.AsLong()) {
    if (*v < lo || *v > hi) return Fail(ConvertError::Overflow, o, target, def, error);
    return Ok(I(*v), error);
  }
  if (auto* v = o.AsBool()) return Ok(I(*v ? 1 : 0), error);
  if (o.AsFloat() || o.AsDouble()) {
    // The range is tested after rounding: for 32 bits 2147483647.4 becomes 2147483647 and passes,
    // while 2147483647.5 becomes 2147483648 and overflows. NaN and infinities are reported as
    // overflow as well.
    double d = o.AsFloat() ? double(*o.AsFloat()) : *o.AsDouble();
    double r = std::nearbyint(d);  // halves to even
    // The top of the range is 2^63 - 1 for 64 bits: compare against 2^63 exclusive.
    if (!std::isfinite(r) || r < double(lo) || r >= -double(lo) || (sizeof(I) < 8 && r > double(hi)))
      return Fail(ConvertError::Overflow, o, target, def, error);
    // The cast is valid only because of the check above; converting an out-of-range double to an
    // integer is undefined.
    return Ok(I(r), error);
  }
  if (auto* s = o.AsString()) {
    I v{};
    NumberText::ParseResult r;
    if constexpr (sizeof(I) == 4) {
      r = NumberText::ParseInt32(*s, NumberStyles::Integer, v);
    } else {
      r = NumberText::ParseInt64(*s, NumberStyles::Integer, v);
    }
    // Overflow is kept apart from other parse failures, so a caller can tell a number that is too
    // big from a text that is no number.
    if (r == NumberText::ParseResult::Ok) return Ok(v, error);
    return Fail(r == NumberText::ParseResult::Overflow ? ConvertError::Overflow : ConvertError::Format, o,
                target, def, error);
  }
  int64_t n;
  if (o.BoxedIntegral(n)) {
    // For 64 bits this test never fails; it matters for boxed numbers read as 32-bit integers.
    if (n < lo || n > hi) return Fail(ConvertError::Overflow, o, target, def, error);
    return Ok(I(n), error);
  }
  return Fail(ConvertError::InvalidCast, o, target, def, error);
}

// Space, and tab through carriage return, independent of the locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// Texts must read true or false, in any letter case and with blanks around: " TRUE " is true,
// while "1" is a format error. Numbers are true when not zero, so 0.2 is true.
bool toBool(const Variant& o, bool def, ConvertError* error) {
  if (o.IsAbsent()) return Ok(def, error);
  if (auto* b = o.AsBool()) return Ok(*b, error);
  if (auto* s = o.AsString()) {
    std::string_view t = *s;
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    // Compares without regard to case; w must be given in lower case, since only t is lowered.
    auto same = [&](std::string_view w) {
      if (t.size() != w.size()) return false;
      for (size_t i = 0; i < t.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(t[i]))) != w[i]) return false;
      return true;
    };
    if (same("true")) return Ok(true, error);
    if (same("false")) return Ok(false, error);
    return Fail(ConvertError::Format, o, "a boolean", def, error);
  }
  double d;
  if (AsNumber(o, d)) return Ok(d != 0, error);
  return Fail(ConvertError::InvalidCast, o, "a boolean", def, error);
}

int32_t toInt(const Variant& o, int32_t def, ConvertError* error) {
  return ToInteger<int32_t>(o, def, error, "an integer");
}

int64_t toLong(const Variant& o, int64_t def, ConvertError* error) {
  return ToInteger<int64_t>(o, def, error, "a long integer");
}

double toDouble(const Variant& o, double def, ConvertError* error) {
  if (o.IsAbsent()) return Ok(def, error);
  // Texts are handled before AsNumber, which does not read them. Booleans do pass through it and
  // give 1 or 0.
  if (auto* s = o.AsString()) {
    double v = 0;
    if (NumberText::TryParseDouble(*s, NumberStyles::FloatThousands, v)) return Ok(v, error);
    return Fail(ConvertError::Format, o, "a real", def, error);
  }
  double d;
  if (AsNumber(o, d)) return Ok(d, error);
  return Fail(ConvertError::InvalidCast, o, "a real", def, error);
}

float toFloat(const Variant& o, float def, ConvertError* error) {
  // A stored float is returned directly, without the detour through double.
  if (auto* f = o.AsFloat()) return Ok(*f, error);
  // The outcome is needed here even when the caller passes no error pointer, hence the local
  // variable.
  ConvertError e = ConvertError::None;
  double d = toDouble(o, double(def), &e);
  if (error) *error = e;
  return e == ConvertError::None ? float(d) : def;
}

// Reports no failure: each kind has some text, and the default serves absent values.
std::string toString(const Variant& o, std::string_view def) {
  switch (o.kind()) {
    case Variant::Kind::Null:
      return std::string(def);
    case Variant::Kind::Bool:
      return *o.AsBool() ? "True" : "False";
    case Variant::Kind::Int:
      return std::to_string(*o.AsInt());
    case Variant::Kind::Long:
      return std::to_string(*o.AsLong());
    // Formatted as a float, not widened first: 0.1f widened to double would need many more digits
    // to round-trip.
    case Variant::Kind::Float:
      return fw::FormatArg(*o.AsFloat()).ToString();
    case Variant::Kind::Double:
      return fw::FormatArg(*o.AsDouble()).ToString();
    case Variant::Kind::String:
      return *o.AsString();
    case Variant::Kind::Vector2:
      return fw::text::Format("({0:F2}, {1:F2})", o.AsVector2()->x, o.AsVector2()->y);
    case Variant::Kind::Vector3:
      return fw::text::Format("({0:F2}, {1:F2}, {2:F2})", o.AsVector3()->x, o.AsVector3()->y, o.AsVector3()->z);
    case Variant::Kind::Vector4:
      return fw::text::Format("({0:F2}, {1:F2}, {2:F2}, {3:F2})", o.AsVector4()->x, o.AsVector4()->y,
                              o.AsVector4()->z, o.AsVector4()->w);
    case Variant::Kind::Rect:
      return fw::text::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", o.AsRect()->x, o.AsRect()->y,
                              o.AsRect()->width, o.AsRect()->height);
    case Variant::Kind::Engine: {
      eng::Object* e = o.AsEngineObject();
      return e ? e->name() : "null";
    }
    case Variant::Kind::List:
    case Variant::Kind::Dict:
      // One line, with non-ASCII characters left as they are. The replace handler matters: by
      // default dump throws on invalid UTF-8, here such bytes become replacement characters.
      return o.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case Variant::Kind::Other: {
      int64_t n;
      std::string name;
      if (o.BoxedIntegral(n, &name)) return name;
      // A box that is not a registered integral shows its type name, whose spelling depends on the
      // compiler; do not parse or store it.
      return o.BoxedType().name();
    }
  }
  return std::string(def);
}

// A present value of another kind gives null, not the default, and logs nothing, so callers must
// test the result even when they pass a default.
std::shared_ptr<VariantDict> toDictionary(const Variant& o, std::shared_ptr<VariantDict> def) {
  if (o.IsAbsent()) return def;
  return o.AsDict();
}

std::shared_ptr<VariantList> toList(const Variant& o, std::shared_ptr<VariantList> def) {
  if (o.IsAbsent()) return def;
  return o.AsList();
}

std::shared_ptr<VariantList> toObjectList(const Variant& o, std::shared_ptr<VariantList> def) {
  if (o.IsAbsent()) return def;
  if (auto& l = o.AsList()) return l;
  // A dictionary or scalar is wrapped: 5 becomes [5]. The list is new, so adding to it does not
  // change o.
  return std::make_shared<VariantList>(VariantList{o});
}

// Only a stored 2-vector converts; a list of two numbers is an invalid cast. The 3-vector,
// 4-vector and rectangle reads below work the same way.
eng::Vector2 toVector2(const Variant& o, float x, float y, ConvertError* error) {
  if (o.IsAbsent()) return Ok(eng::Vector2(x, y), error);
  if (auto* v = o.AsVector2()) return Ok(*v, error);
  return Fail(ConvertError::InvalidCast, o, "a 2-vector", eng::Vector2(x, y), error);
}

eng::Vector3 toVector3(const Variant& o, float x, float y, float z, ConvertError* error) {
  if (o.IsAbsent()) return Ok(eng::Vector3(x, y, z), error);
  if (auto* v = o.AsVector3()) return Ok(*v, error);
  return Fail(ConvertError::InvalidCast, o, "a 3-vector", eng::Vector3(x, y, z), error);
}

eng::Vector4 toVector4(const Variant& o, float x, float y, float z, float w, ConvertError* error) {
  if (o.IsAbsent()) return Ok(eng::Vector4(x, y, z, w), error);
  if (auto* v = o.AsVector4()) return Ok(*v, error);
  return Fail(ConvertError::InvalidCast, o, "a 4-vector", eng::Vector4(x, y, z, w), error);
}

eng::Rect toRect(const Variant& o, float x, float y, float width, float height, ConvertError* error) {
  if (o.IsAbsent()) return Ok(eng::Rect(x, y, width, height), error);
  if (auto* v = o.AsRect()) return Ok(*v, error);
  return Fail(ConvertError::InvalidCast, o, "a rectangle", eng::Rect(x, y, width, height), error);
}

bool isNull(const Variant& o) {
  if (o.IsAbsent()) return true;
  if (o.HoldsEngineObject()) {
    eng::Object* e = o.AsEngineObject();
    // An object being destroyed counts as null although its pointer can still be read.
    return e == nullptr || e->IsDestroying();
  }
  return false;
}

// The kind of a decides the merge. If a holds a dictionary or list and b holds another kind, a
// stays unchanged; if a holds neither, b replaces it, even when b is absent.
void replaceValue(Variant& a, const Variant& b) {
  if (auto& da = a.AsDict()) {
    auto& db = b.AsDict();
    // Merging a container into itself would change it while it is being walked, so the same
    // pointer on both sides ends here.
    if (!db || db == da) return;
    for (const auto& [key, value] : *db) {
      if (Variant* mine = da->Find(key)) {
        // The merge runs on a copy and the key is looked up again afterwards, so no pointer into
        // the entries is held across the recursive call.
        Variant merged = *mine;
        replaceValue(merged, value);
        *da->Find(key) = std::move(merged);
      } else {
        da->Set(key, value);
      }
    }
    return;
  }
  if (auto& la = a.AsList()) {
    auto& lb = b.AsList();
    if (!lb || lb == la) return;
    size_t n = std::max(la->size(), lb->size());
    for (size_t i = 0; i < n; ++i) {
      // Absent elements of b are skipped. In a dictionary they are not: there an absent value
      // overwrites a scalar under the same key.
      if (i >= lb->size() || (*lb)[i].IsAbsent()) continue;
      if (i < la->size()) {
        Variant& mine = (*la)[i];
        if (mine.IsAbsent()) mine = (*lb)[i];
        else replaceValue(mine, (*lb)[i]);
      } else {
        la->push_back((*lb)[i]);
      }
    }
    return;
  }
  a = b;
}

}  // namespace VYQObjectConvert

namespace VYQDoubleConvert {

// Indexed by power / 3 - 1: 10^3 gives index 0, 10^27 index 8.
const std::string_view mShowUnit[9] = {"K", "M", "B", "T", "P", "E", "Z", "Y", "S"};

namespace {
// Unit of the power c (at least 3): K .. S up to 10^27, then AA, AB, .. AZ, BA, ... from 10^28 on.
std::string UnitOf(int c) {
  if (c <= 27) return std::string(mShowUnit[c / 3 - 1]);
  // Counts steps of three past the table: 30 gives 0 and "AA", 33 gives 1 and "AB", 108 gives 26
  // and "BA". The first letter stops at Z.
  int n = (c - 28) / 3;
  std::string u;
  u.push_back(char('A' + std::min(n / 26, 25)));
  u.push_back(char('A' + n % 26));
  return u;
}
}  // namespace

std::string ToFormat(double value, int curLength, bool isFloor, int cutLength, bool isN0) {
  std::string text = isN0 ? fw::FormatArg(value).ToString("N0") : fw::FormatArg(value).ToString();
  // The length counts group separators: 1234 in "N0" form is "1,234", five characters.
  if (int(text.size()) < curLength) return text;
  // The logarithm below needs a positive finite number, so zero, negative values, NaN and
  // infinities keep their plain text.
  if (!std::isfinite(value) || value <= 0) return text;
  int e = int(std::log10(value));
  // log10 can land just below a power of ten (999.9999 for 1000): trust the integer digits.
  if (std::pow(10.0, e + 1) <= value) ++e;
  if (e < 3) return text;
  // The exponent is rounded down to a multiple of three. 1234567 has e = 6: with cutLength 0, c is
  // 6 and the text "1M"; with cutLength 3, c is 3 and the text "1,235K".
  int c = 3 * (e / 3) - cutLength;
  if (c < 3) {
    eng::Log::Warning("VYQDoubleConvert.ToFormat: cut length leaves no unit; the plain text is used");
    return text;
  }
  double q = value / std::pow(10.0, c);
  // Flooring keeps the text from overstating the value: 1550 gives "1K" instead of "2K".
  if (isFloor) q = std::floor(q);
  return fw::FormatArg(q).ToString("N0") + UnitOf(c);
}

std::string ToMString(double value) { return ToFormat(value, 4, false, 0, true); }

}  // namespace VYQDoubleConvert
