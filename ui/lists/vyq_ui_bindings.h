// Small binding pieces of the forms: child lookups by path, components bound in a prefab and read
// by index, lists and named lists of transforms, the fixed-type dictionaries component settings can
// hold, a pointer-event forwarder, and an input field that closes the on-screen keyboard when it is
// pressed again. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/collections/vyq_serializable_dictionary.h"
#include "core/collections/vyq_typed_dictionaries.h"
#include "core/log/vyq_debug.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace VYQUIComponent {
/// The component T of the descendant at `path` (null when it has none). A missing path logs the
/// path (debug log) and gives null.
template <class T>
T* FindComponent(eng::Transform* transform, const std::string& path) {
  eng::Transform* child = transform ? transform->Find(path) : nullptr;
  if (!child) {
    VYQDebug::LogDR(path);
    return nullptr;
  }
  return child->GetComponent<T>();
}
}  // namespace VYQUIComponent

/// Components bound in the prefab, read back by index and type.
class VYQComponentAutoBindTool : public eng::Component {
  ENG_COMPONENT(VYQComponentAutoBindTool)
 public:
  /// The component at `index` when it is a T; null with the error "索引无效" (no such index) or
  /// "类型无效" (another type).
  template <class T>
  T* GetBindComponent(int index) const {
    if (index < 0 || index >= int(m_BindComs.size())) {
      eng::Log::Error("索引无效");
      return nullptr;
    }
    T* typed = dynamic_cast<T*>(m_BindComs[size_t(index)].get());
    if (!typed) {
      eng::Log::Error("类型无效");
      return nullptr;
    }
    return typed;
  }

  std::vector<eng::Ref<eng::Component>> m_BindComs;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("m_BindComs", &VYQComponentAutoBindTool::m_BindComs);
  }
};

/// A list of transforms set in the prefab.
class VYQArrayControl : public eng::Component {
  ENG_COMPONENT(VYQArrayControl)
 public:
  explicit VYQArrayControl(std::vector<eng::Ref<eng::Transform>> list = {}) : mValue(std::move(list)) {}
  const std::vector<eng::Ref<eng::Transform>>& Value() const { return mValue; }
  /// The element at `index`; null (logged) outside the list.
  eng::Transform* Item(int index) const;
  int Count() const { return int(mValue.size()); }

  std::vector<eng::Ref<eng::Transform>> mValue;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("mValue", &VYQArrayControl::mValue);
  }
};

/// Storage of one list of transforms in a serializable dictionary.
class TransformStorage : public VYQFramework::SerializableDictionaryStorage<std::vector<eng::Ref<eng::Transform>>> {};

class StringTransformArrayDictionary
    : public VYQFramework::VYQSerializableDictionary<std::string, std::vector<eng::Ref<eng::Transform>>, TransformStorage> {
};

/// Named lists of transforms set in the prefab.
class VYQDictionaryControl : public eng::Component {
  ENG_COMPONENT(VYQDictionaryControl)
 public:
  using List = std::vector<eng::Ref<eng::Transform>>;
  /// The list of `key`; null when the key is absent.
  const List* Item(const std::string& key) const { return m_Value.Find(key); }
  int Count() const { return m_Value.Count(); }
  /// Size of the key's list; 0 when the key is absent.
  int ListCount(const std::string& key) const;
  bool ContainsKey(const std::string& key) const { return m_Value.ContainsKey(key); }

  StringTransformArrayDictionary m_Value;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("m_Value", &VYQDictionaryControl::m_Value);
  }
};

// Fixed-type dictionaries for component settings (text to text and text to VYQGroup live in core).
class VYQButtonDictionary : public VYQFramework::VYQSerializableDictionary<std::string, eng::Ref<eng::Button>> {};
class VYQImageDictionary : public VYQFramework::VYQSerializableDictionary<std::string, eng::Ref<eng::Image>> {};
class VYQTextDictionary : public VYQFramework::VYQSerializableDictionary<std::string, eng::Ref<eng::Text>> {};

/// Forwards the pointer events of its object to callbacks set by code.
class VYQCustomEventHandler : public eng::Component,
                              public eng::IDragHandler,
                              public eng::IEndDragHandler,
                              public eng::IPointerClickHandler,
                              public eng::IPointerDownHandler,
                              public eng::IPointerUpHandler,
                              public eng::IPointerEnterHandler,
                              public eng::IPointerExitHandler {
  ENG_COMPONENT(VYQCustomEventHandler)
 public:
  using Action = std::function<void(eng::PointerEventData&)>;
  Action ActionDrag, ActionEndDrag, ActionPointerClick, ActionPointerDown, ActionPointerUp, ActionPointerEnter,
      ActionPointerExit;

  void OnDrag(eng::PointerEventData& e) override { Call(ActionDrag, e); }
  void OnEndDrag(eng::PointerEventData& e) override { Call(ActionEndDrag, e); }
  void OnPointerClick(eng::PointerEventData& e) override { Call(ActionPointerClick, e); }
  void OnPointerDown(eng::PointerEventData& e) override { Call(ActionPointerDown, e); }
  void OnPointerEnter(eng::PointerEventData& e) override { Call(ActionPointerEnter, e); }
  void OnPointerExit(eng::PointerEventData& e) override { Call(ActionPointerExit, e); }
  void OnPointerUp(eng::PointerEventData& e) override { Call(ActionPointerUp, e); }

 private:
  static void Call(const Action& a, eng::PointerEventData& e) {
    if (a) a(e);
  }
};

/// Pressing the watched input field again while its on-screen keyboard is up (and the mobile input
/// line is hidden) ends the edit, which closes the keyboard.
class VYQInputFieldReactive : public eng::Component, public eng::IPointerDownHandler {
  ENG_COMPONENT(VYQInputFieldReactive)
 public:
  void OnPointerDown(eng::PointerEventData& e) override;
  /// Editor-time reset: takes the input field of the same object when none is set.
  void Reset();

  eng::Ref<eng::InputField> m_InputField;

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("m_InputField", &VYQInputFieldReactive::m_InputField);
  }
};
