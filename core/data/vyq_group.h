// The framework's two small value types: VYQGroup, a named value of one of eight kinds (the
// configuration's inspector-edited and remote values), and the VYQValue family of result records
// that carry a value and an error code.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/text/font.h"

class VYQGroup {
 public:
  enum class DataType { String = 0, Font = 1, Sprite = 2, Int = 3, Bool = 4, Vector3 = 5, Float = 6, GamObject = 7 };

  VYQGroup() = default;
  /// Sets the type (clearing the other value fields), the tooltip and the name, then stores `data`
  /// in the field of the type: String takes its text form; Font and Sprite take it only when it is
  /// exactly a shared_ptr of that asset type; Int, Bool, Vector3 and Float take a value of exactly
  /// that type (int, bool, eng::Vector3, float; anything else is logged and leaves the default);
  /// GamObject takes an eng::GameObject* or Ref.
  VYQGroup(DataType type, std::string name, const std::any& data, std::string tooltip = {});

  const std::string& Name() const { return m_Name; }
  void SetName(std::string n) { m_Name = std::move(n); }
  DataType Type() const { return m_Type; }
  /// Changing the type clears every value but the string.
  void SetType(DataType t);
  const std::string& Tooltip() const { return m_Tooltip; }
  void SetTooltip(std::string t) { m_Tooltip = std::move(t); }
  const std::shared_ptr<eng::Font>& Font() const { return mFontValue; }
  void SetFont(std::shared_ptr<eng::Font> f) { mFontValue = std::move(f); }
  const std::shared_ptr<eng::Sprite>& Sprite() const { return mSpriteValue; }
  void SetSprite(std::shared_ptr<eng::Sprite> s) { mSpriteValue = std::move(s); }
  const std::string& StrValue() const { return mStrValue; }
  void SetStrValue(std::string s) { mStrValue = std::move(s); }
  int Int() const { return mIntValue; }
  void SetInt(int v) { mIntValue = v; }
  bool Bool() const { return mBoolValue; }
  void SetBool(bool v) { mBoolValue = v; }
  const eng::Vector3& Vector3() const { return mVec3Value; }
  void SetVector3(const eng::Vector3& v) { mVec3Value = v; }
  float Float() const { return mFloatValue; }
  void SetFloat(float v) { mFloatValue = v; }
  eng::GameObject* GamObject() const { return mGameObjcet.get(); }
  void SetGamObject(eng::GameObject* go) { mGameObjcet = go; }
  int DataStatus() const { return mDataStatus; }
  void SetDataStatus(int s) { mDataStatus = s; }

  template <class B>
  static void Reflect(B& b) {
    b.Field("m_Name", &VYQGroup::m_Name);
    b.Field("m_Type", &VYQGroup::m_Type);
    b.Field("m_Tooltip", &VYQGroup::m_Tooltip);
    b.Field("mFontValue", &VYQGroup::mFontValue);
    b.Field("mSpriteValue", &VYQGroup::mSpriteValue);
    b.Field("mStrValue", &VYQGroup::mStrValue);
    b.Field("mIntValue", &VYQGroup::mIntValue);
    b.Field("mBoolValue", &VYQGroup::mBoolValue);
    b.Field("mVec3Value", &VYQGroup::mVec3Value);
    b.Field("mFloatValue", &VYQGroup::mFloatValue);
    b.Field("mGameObjcet", &VYQGroup::mGameObjcet);
    b.Field("mDataStatus", &VYQGroup::mDataStatus);
  }

 private:
  std::string m_Name;
  DataType m_Type = DataType::String;
  std::string m_Tooltip;
  std::shared_ptr<eng::Font> mFontValue;
  std::shared_ptr<eng::Sprite> mSpriteValue;
  std::string mStrValue;
  int mIntValue = 0;
  bool mBoolValue = false;
  eng::Vector3 mVec3Value{};
  float mFloatValue = 0;
  eng::Ref<eng::GameObject> mGameObjcet;
  int mDataStatus = 0;
};

ENG_ENUM_NAMES(VYQGroup::DataType, {"String", 0}, {"Font", 1}, {"Sprite", 2}, {"Int", 3}, {"Bool", 4},
               {"Vector3", 5}, {"Float", 6}, {"GamObject", 7})

/// Base of the result records: an error code beside a value.
class VYQValue {
 public:
  int Error() const { return mError; }
  void SetError(int e) { mError = e; }
  /// The JSON member names of the server's replies.
  template <class B>
  static void Reflect(B& b) {
    b.Field("mError", &VYQValue::mError);
  }

 protected:
  int mError = 0;
};

class VYQIntValue : public VYQValue {
 public:
  explicit VYQIntValue(int v = 0) : mValue(v) {}
  int Value() const { return mValue; }
  template <class B>
  static void Reflect(B& b) {
    VYQValue::Reflect(b);
    b.Field("mValue", &VYQIntValue::mValue);
  }

 private:
  int mValue;
};

class VYQFloatValue : public VYQValue {
 public:
  explicit VYQFloatValue(float v = 0) : mValue(v) {}
  float Value() const { return mValue; }

 private:
  float mValue;
};

class VYQStringValue : public VYQValue {
 public:
  explicit VYQStringValue(std::string v = {}) : mValue(std::move(v)) {}
  const std::string& Value() const { return mValue; }
  template <class B>
  static void Reflect(B& b) {
    VYQValue::Reflect(b);
    b.Field("mValue", &VYQStringValue::mValue);
  }

 private:
  std::string mValue;
};

template <class T>
class VYQArray : public VYQValue {
 public:
  VYQArray() = default;
  explicit VYQArray(const std::vector<T>& values) : mValue(values) {}
  int mType = 0;
  std::vector<T> mValue;
  template <class B>
  static void Reflect(B& b) {
    VYQValue::Reflect(b);
    b.Field("mType", &VYQArray::mType);
    b.Field("mValue", &VYQArray::mValue);
  }
};
