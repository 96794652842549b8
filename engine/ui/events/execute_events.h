// Sending UI events to the handler components of an object or of its nearest ancestor.
//
//   ExecuteEvents::Execute(go, data, ExecuteEvents::pointerClickHandler);
//   GameObject* took = ExecuteEvents::ExecuteHierarchy(go, data, ExecuteEvents::pointerDownHandler);
//
// Only components that are enabled on active objects receive events. Handlers may destroy objects
// or add components while they run; a handler destroyed by an earlier one of the same event is
// skipped.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/events/event_handlers.h"

namespace eng {
namespace ExecuteEvents {

template <class H>
using EventFunction = void (*)(H* handler, BaseEventData& eventData);

namespace detail {
// Handlers found on one object, kept as weak handles so a handler may destroy the next one.
class HandlerList {
 public:
  void Add(Component* c) {
    if (n_ < kInline) inline_[n_] = Ref<Component>(c);
    else more_.emplace_back(c);
    ++n_;
  }
  int size() const { return n_; }
  Component* at(int i) const { return i < kInline ? inline_[i].get() : more_[size_t(i - kInline)].get(); }

 private:
  static constexpr int kInline = 4;
  Ref<Component> inline_[kInline];
  std::vector<Ref<Component>> more_;
  int n_ = 0;
};

inline bool ShouldSendTo(const Component* c) { return !c->IsDestroying() && c->isActiveAndEnabled(); }

/// The pointer data of an event, or null (with a log line) when a pointer handler is sent other data.
PointerEventData* AsPointer(BaseEventData& d);
}  // namespace detail

/// Calls `fn` on every enabled handler of type H on `target`. True when there was at least one.
template <class H>
bool Execute(GameObject* target, BaseEventData& eventData, EventFunction<H> fn) {
  if (!target || target->IsDestroying()) return false;
  detail::HandlerList list;
  for (Component* c : target->components())
    if (detail::ShouldSendTo(c) && dynamic_cast<H*>(c)) list.Add(c);
  for (int i = 0; i < list.size(); ++i)
    if (Component* c = list.at(i))
      if (H* h = dynamic_cast<H*>(c)) fn(h, eventData);
  return list.size() > 0;
}

/// True when `go` has an enabled component implementing H.
template <class H>
bool CanHandleEvent(const GameObject* go) {
  if (!go) return false;
  for (Component* c : go->components())
    if (detail::ShouldSendTo(c) && dynamic_cast<H*>(c)) return true;
  return false;
}

/// The nearest object from `root` up through its ancestors that handles H; null when none.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
  for (GameObject* g = root; g; g = g->parent())
    if (CanHandleEvent<H>(g)) return g;
  return nullptr;
}

/// Sends the event to the nearest handler from `root` upward; returns the object that took it.
template <class H>
GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& eventData, EventFunction<H> fn) {
  for (GameObject* g = root; g; g = g->parent())
    if (Execute<H>(g, eventData, fn)) return g;
  return nullptr;
}

// ---- the event functions ------------------------------------------------------------------------
#define ENG_POINTER_EVENT_FN(name, Iface, Method)                          \
  inline void name(Iface* h, BaseEventData& d) {                           \
    if (PointerEventData* p = detail::AsPointer(d)) h->Method(*p);         \
  }
ENG_POINTER_EVENT_FN(pointerEnterHandler, IPointerEnterHandler, OnPointerEnter)
ENG_POINTER_EVENT_FN(pointerExitHandler, IPointerExitHandler, OnPointerExit)
ENG_POINTER_EVENT_FN(pointerDownHandler, IPointerDownHandler, OnPointerDown)
ENG_POINTER_EVENT_FN(pointerUpHandler, IPointerUpHandler, OnPointerUp)
ENG_POINTER_EVENT_FN(pointerClickHandler, IPointerClickHandler, OnPointerClick)
ENG_POINTER_EVENT_FN(initializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag)
ENG_POINTER_EVENT_FN(beginDragHandler, IBeginDragHandler, OnBeginDrag)
ENG_POINTER_EVENT_FN(dragHandler, IDragHandler, OnDrag)
ENG_POINTER_EVENT_FN(endDragHandler, IEndDragHandler, OnEndDrag)
ENG_POINTER_EVENT_FN(dropHandler, IDropHandler, OnDrop)
ENG_POINTER_EVENT_FN(scrollHandler, IScrollHandler, OnScroll)
#undef ENG_POINTER_EVENT_FN

inline void updateSelectedHandler(IUpdateSelectedHandler* h, BaseEventData& d) { h->OnUpdateSelected(d); }
inline void selectHandler(ISelectHandler* h, BaseEventData& d) { h->OnSelect(d); }
inline void deselectHandler(IDeselectHandler* h, BaseEventData& d) { h->OnDeselect(d); }
inline void submitHandler(ISubmitHandler* h, BaseEventData& d) { h->OnSubmit(d); }
inline void cancelHandler(ICancelHandler* h, BaseEventData& d) { h->OnCancel(d); }

}  // namespace ExecuteEvents
}  // namespace eng
