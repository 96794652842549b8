#include "core/data/vyq_group.h"

#include "engine/core/log.h"
#include "framework/utility/text.h"

namespace {
// The text form of a boxed value, as the platform's ToString gives it.
std::string TextOf(const std::any& a) {
  if (!a.has_value()) return std::string();
  if (auto p = std::any_cast<std::string>(&a)) return *p;
  if (auto p = std::any_cast<const char*>(&a)) return *p ? *p : "";
  if (auto p = std::any_cast<std::string_view>(&a)) return std::string(*p);
  if (auto p = std::any_cast<int>(&a)) return std::to_string(*p);
  if (auto p = std::any_cast<int64_t>(&a)) return std::to_string(*p);
  if (auto p = std::any_cast<bool>(&a)) return *p ? "True" : "False";
  if (auto p = std::any_cast<float>(&a)) return fw::FormatArg(*p).ToString();
  if (auto p = std::any_cast<double>(&a)) return fw::FormatArg(*p).ToString();
  eng::Log::Warning(std::string("VYQGroup: a value of type ") + a.type().name() + " has no text form");
  return std::string();
}

template <class T>
void Unbox(const std::any& a, T& out, const std::string& name) {
  if (auto p = std::any_cast<T>(&a)) {
    out = *p;
    return;
  }
  if (a.has_value()) eng::Log::Warning("VYQGroup '" + name + "': the value is not of the group's type; default kept");
}
}  // namespace

VYQGroup::VYQGroup(DataType type, std::string name, const std::any& data, std::string tooltip) {
  SetType(type);
  m_Tooltip = std::move(tooltip);
  m_Name = std::move(name);
  switch (type) {
    case DataType::String: mStrValue = TextOf(data); break;
    case DataType::Font:
      if (auto p = std::any_cast<std::shared_ptr<eng::Font>>(&data)) mFontValue = *p;
      break;
    case DataType::Sprite:
      if (auto p = std::any_cast<std::shared_ptr<eng::Sprite>>(&data)) mSpriteValue = *p;
      break;
    case DataType::Int: Unbox(data, mIntValue, m_Name); break;
    case DataType::Bool: Unbox(data, mBoolValue, m_Name); break;
    case DataType::Vector3: Unbox(data, mVec3Value, m_Name); break;
    case DataType::Float: Unbox(data, mFloatValue, m_Name); break;
    case DataType::GamObject:
      if (auto p = std::any_cast<eng::GameObject*>(&data)) mGameObjcet = *p;
      else if (auto r = std::any_cast<eng::Ref<eng::GameObject>>(&data)) mGameObjcet = *r;
      break;
  }
}

void VYQGroup::SetType(DataType t) {
  m_Type = t;
  mFontValue.reset();
  mSpriteValue.reset();
  mGameObjcet = nullptr;
  mIntValue = 0;
  mBoolValue = false;
  mVec3Value = eng::Vector3{};
  mFloatValue = 0;
}
