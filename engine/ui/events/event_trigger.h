// EventTrigger: forwards any UI event of its object to callbacks registered by event type.
//
//   auto* t = go->GetOrAddComponent<EventTrigger>();
//   int id = t->AddListener(EventTriggerType::PointerDown, [](BaseEventData& e) { ... });
//
// Pointer events arrive as PointerEventData (cast with AsPointer). Entries may be added from inside
// a callback (they are called from the next event on); remove listeners with RemoveListener rather
// than by erasing entries while an event is being sent.
#pragma once

#include <deque>
#include <functional>

#include "engine/scene/component.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/ui_event.h"

namespace eng {

enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
  ENG_COMPONENT(EventTrigger)
 public:
  using TriggerEvent = UIEvent<BaseEventData&>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };

  /// Entries in the order they are called; several entries may share a type.
  std::deque<Entry> triggers;

  /// Adds a callback to the first entry of `type` (adding the entry when missing); returns its id.
  int AddListener(EventTriggerType type, std::function<void(BaseEventData&)> callback);
  /// Removes the callback with this id from the entries of `type`.
  bool RemoveListener(EventTriggerType type, int id);
  /// Removes every callback of `type` (the entries stay, empty).
  void RemoveAllListeners(EventTriggerType type);

  /// The pointer data of a pointer event (null for other events).
  static PointerEventData* AsPointer(BaseEventData& e) { return dynamic_cast<PointerEventData*>(&e); }

  void OnPointerEnter(PointerEventData& e) override { Execute(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Execute(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Execute(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Execute(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Execute(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override {
    Execute(EventTriggerType::InitializePotentialDrag, e);
  }
  void OnBeginDrag(PointerEventData& e) override { Execute(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Execute(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Execute(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Execute(EventTriggerType::Drop, e); }
  void OnScroll(PointerEventData& e) override { Execute(EventTriggerType::Scroll, e); }
  void OnUpdateSelected(BaseEventData& e) override { Execute(EventTriggerType::UpdateSelected, e); }
  void OnSelect(BaseEventData& e) override { Execute(EventTriggerType::Select, e); }
  void OnDeselect(BaseEventData& e) override { Execute(EventTriggerType::Deselect, e); }
  void OnSubmit(BaseEventData& e) override { Execute(EventTriggerType::Submit, e); }
  void OnCancel(BaseEventData& e) override { Execute(EventTriggerType::Cancel, e); }

 private:
  void Execute(EventTriggerType id, BaseEventData& e);
};

}  // namespace eng

ENG_ENUM_NAMES(eng::EventTriggerType, {"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2},
               {"PointerUp", 3}, {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7},
               {"UpdateSelected", 8}, {"Select", 9}, {"Deselect", 10}, {"Move", 11},
               {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14}, {"Submit", 15},
               {"Cancel", 16})
