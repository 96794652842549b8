/*
 * Bounds-checked reads of prefab-bound transform lists, and a press handler that ends an input
 * field's edit.
 */
#include "ui/lists/vyq_ui_bindings.h"

eng::Transform* VYQArrayControl::Item(int index) const {
  if (index < 0 || index >= Count()) {
    eng::Log::Error("VYQArrayControl: no item " + std::to_string(index) + " of " + std::to_string(Count()));
    return nullptr;
  }
  // An element in range can still be null, and that is not logged.
  return mValue[size_t(index)].get();
}

int VYQDictionaryControl::ListCount(const std::string& key) const {
  const List* list = m_Value.Find(key);
  // An empty list also gives 0; ContainsKey tells the two apart.
  return list ? int(list->size()) : 0;
}

void VYQInputFieldReactive::OnPointerDown(eng::PointerEventData&) {
  eng::InputField* field = m_InputField.get();
  if (field && field->shouldHideMobileInput && field->touchScreenKeyboard()) field->DeactivateInputField();
}

void VYQInputFieldReactive::Reset() {
  if (!m_InputField) m_InputField = eng::Ref<eng::InputField>(GetComponent<eng::InputField>());
}
