// VYQFBCData: one remote configuration entry as the native side sends it (declared type, source,
// key and the value as text), with a read cache for the typed reads. One flag serves every typed
// read: the first typed read parses the text and keeps its result; a read of another type after it
// returns that type's cache field unparsed (0 or false), so each key is read as one type.
//
// A value whose text is not of the asked form is a configuration error: the read logs it and
// gives the type's default (0 or false), never throws, and leaves the flag clear.
//
// VYQRemoteConfigMessage: the native side's message, the JSON of {"mType": n, "mValue": [entries]}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data/vyq_model_base.h"

/// The declared type of a remote value.
enum class VYQDataType : int { Int = 1, Long = 2, Double = 3, Bool = 4, Json = 5, String = 6 };

class VYQFBCData : public VYQModelBase {
  SV_MODEL(VYQFBCData)
 public:
  VYQDataType mDataType = VYQDataType(0);
  /// Where the value came from, as the native side numbers it.
  int mSource = 0;
  std::string mKey;
  /// The value as text; see HasValue for a value that was sent as null.
  std::string mValue;
  /// False when the message carried no value text (null or missing): typed reads then give their
  /// cache field without parsing.
  bool mHasValue = true;

  bool mIsAssign = false;
  int mInt = 0;
  int64_t mLong = 0;
  bool mBool = false;
  double mDouble = 0;

  int Int();
  int64_t Long();
  double Double();
  /// "True" or "False" in any letter case.
  bool Bool();
  const std::string& Value() const { return mValue; }

  /// Strict parses of a whole value text; nothing when the text is not of the form.
  static std::optional<int> ParseInt(const std::string& text);
  static std::optional<int64_t> ParseLong(const std::string& text);
  static std::optional<double> ParseDouble(const std::string& text);
  static std::optional<bool> ParseBool(const std::string& text);

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("mDataType", &VYQFBCData::mDataType);
    b.Field("mSource", &VYQFBCData::mSource);
    b.Field("mKey", &VYQFBCData::mKey);
    b.Field("mValue", &VYQFBCData::mValue);
    b.Field("mIsAssign", &VYQFBCData::mIsAssign);
    b.Field("mInt", &VYQFBCData::mInt);
    b.Field("mLong", &VYQFBCData::mLong);
    b.Field("mBool", &VYQFBCData::mBool);
    b.Field("mDouble", &VYQFBCData::mDouble);
  }

 private:
  /// The shared lazy rule of the typed reads.
  template <class T, class Parse>
  T Read(T& cache, Parse parse, const char* typeName);
};

namespace VYQRemoteConfigMessage {
/// The usable entries of a message in list order: entries that are null, not objects or without a
/// key are left out. Nothing at all (logged) when the text is not such a message.
std::optional<std::vector<VYQFBCData>> Parse(const std::string& text);
}  // namespace VYQRemoteConfigMessage
