/*
 * Turns touches, the wheel and the submit and cancel keys into events on game objects. Process
 * first lets the selected object update, then takes each touch through raycast, press or release,
 * hover and drag, then the wheel, then the keys. A finger's PointerState carries data between
 * these steps and from frame to frame, and the raycast has to be fresh before press, hover and
 * drag read it. Handlers run in the middle of the steps and can destroy objects, so Ref fields are
 * tested again before use.
 */
#include "engine/ui/events/input_module.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/internal/base_raycaster.h"

namespace eng {

// ---- BaseInputModule --------------------------------------------------------------------------

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::ActivateModule() {}

// Skips hits whose object no longer exists, so the result is not simply the first element.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
  for (const RaycastResult& r : candidates)
    if (r.gameObject.get()) return r;
  return {};
}

// Tries a and then each of its ancestors against the whole parent chain of b, so the first match
// is the deepest shared object. For Canvas/Panel/Button and Canvas/Panel/Label it gives Panel.
GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (GameObject* x = a; x; x = x->parent())
    for (GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

// Only the difference between the two parent chains gets events. Moving from Panel/Button to
// Panel/Label sends exit to Button and enter to Label; Panel hears nothing and stays in hovered.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
  // The entered object may have been destroyed: continue from the nearest hovered one still alive.
  std::erase_if(data.hovered, [](const Ref<GameObject>& r) { return !r.get(); });
  if (!data.pointerEnter.get() && !data.hovered.empty()) data.pointerEnter = data.hovered.front();
  // Leaving everything: every hovered object hears exit.
  if (!newEnterTarget || !data.pointerEnter.get()) {
    for (size_t i = 0; i < data.hovered.size(); ++i)
      if (GameObject* h = data.hovered[i].get()) ExecuteEvents::Execute(h, data, ExecuteEvents::pointerExitHandler);
    data.hovered.clear();
    if (!newEnterTarget) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter.get() == newEnterTarget) return;

  // Null when nothing was entered before or no ancestor is shared; the loops below then run up to
  // the topmost parent.
  GameObject* commonRoot = FindCommonRoot(data.pointerEnter.get(), newEnterTarget);
  if (GameObject* old = data.pointerEnter.get()) {
    for (GameObject* g = old; g && g != commonRoot; g = g->parent()) {
      ExecuteEvents::Execute(g, data, ExecuteEvents::pointerExitHandler);
      std::erase_if(data.hovered, [g](const Ref<GameObject>& r) { return r.get() == g; });
    }
  }
  data.pointerEnter = newEnterTarget;
  for (GameObject* g = newEnterTarget; g && g != commonRoot; g = g->parent()) {
    ExecuteEvents::Execute(g, data, ExecuteEvents::pointerEnterHandler);
    data.hovered.emplace_back(g);
  }
}

// ---- PointerInputModule -----------------------------------------------------------------------

PointerInputModule::PointerState& PointerInputModule::GetState(int pointerId) {
  for (auto& s : pointers_)
    if (s.data->pointerId == pointerId) return s;
  PointerState st;
  st.data = std::make_unique<PointerEventData>(eventSystem());
  st.data->pointerId = pointerId;
  // Growing the vector moves the PointerState objects and ends earlier references to them. The
  // PointerEventData is on the heap and keeps its address.
  pointers_.push_back(std::move(st));
  return pointers_.back();
}

const PointerInputModule::PointerState* PointerInputModule::FindState(int pointerId) const {
  for (auto& s : pointers_)
    if (s.data->pointerId == pointerId) return &s;
  return nullptr;
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int pointerId) const {
  const PointerState* s = FindState(pointerId);
  return s && s->down ? s->data.get() : nullptr;
}

// A Physics2DRaycaster keeps the default isUI of false, so its hits on world colliders do not
// count.
bool PointerInputModule::IsUIHit(const RaycastResult& r) {
  BaseRaycaster* m = r.module.get();
  return r.gameObject.get() && m && m->isUI();
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
  const PointerState* s = FindState(pointerId);
  if (!s) return false;
  // Holds until the next ProcessTouches, so a query later in the release frame still gets true
  // although down is already false.
  if (s->releasedOverUI) return true;
  return s->down && IsUIHit(s->data->pointerCurrentRaycast);
}

void PointerInputModule::UpdateCurrentRaycast(PointerEventData& data) {
  EventSystem* es = eventSystem();
  if (!es) {
    data.pointerCurrentRaycast.Clear();
    return;
  }
  es->RaycastAll(data, raycastScratch_);
  data.pointerCurrentRaycast = FindFirstRaycast(raycastScratch_);
  raycastScratch_.clear();
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data) {
  EventSystem* es = eventSystem();
  if (!es) return;
  // A press on anything but the selected object clears the selection. Nothing new is selected
  // here; that is left to the pointer-down handlers, which run afterwards.
  GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
  if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &data);
}

void PointerInputModule::ProcessTouchPress(PointerState& st, bool pressed, bool released) {
  PointerEventData& d = *st.data;
  GameObject* currentOverGo = d.pointerCurrentRaycast.gameObject.get();

  if (pressed) {
    st.down = true;
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;

    DeselectIfSelectionChanged(currentOverGo, d);
    if (d.pointerEnter.get() != currentOverGo) {
      // A touch arrives without hovering first: enter before down.
      HandlePointerExitAndEnter(d, currentOverGo);
      d.pointerEnter = currentOverGo;
    }

    GameObject* newPressed = ExecuteEvents::ExecuteHierarchy(currentOverGo, d, ExecuteEvents::pointerDownHandler);
    GameObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // Without a pointer-down handler the click handler stands in, so pointer up and click counting
    // still have a target.
    if (!newPressed) newPressed = newClick;

    float now = Time::unscaledTime();
    if (newPressed && newPressed == st.lastPress.get()) {
      // Time runs from press to press. Presses of one button at 1.00, 1.25 and 1.60 s count 1, 2
      // and 1, since the last gap is 0.35 s.
      d.clickCount = (now - d.clickTime < 0.3f) ? d.clickCount + 1 : 1;
    } else {
      d.clickCount = 1;
    }
    d.clickTime = now;
    d.pointerPress = newPressed;
    d.rawPointerPress = currentOverGo;
    d.pointerClick = newClick;

    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
    if (GameObject* drag = d.pointerDrag.get())
      ExecuteEvents::Execute(drag, d, ExecuteEvents::initializePotentialDrag);
  }

  if (released) {
    // Handlers of the press may have moved things: look again at what is under the pointer.
    currentOverGo = d.pointerCurrentRaycast.gameObject.get();
    if (GameObject* press = d.pointerPress.get()) ExecuteEvents::Execute(press, d, ExecuteEvents::pointerUpHandler);

    // The handler under the pointer at release must be the one found at press, so sliding off a
    // button before lifting sends no click.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    GameObject* click = d.pointerClick.get();
    if (click && click == clickHandler && d.eligibleForClick)
      ExecuteEvents::Execute(click, d, ExecuteEvents::pointerClickHandler);

    // Drop goes out before end drag. The press fields are cleared between the two, while
    // d.dragging stays true until the end-drag handler has run.
    bool wasDragging = d.pointerDrag.get() && d.dragging;
    if (wasDragging) ExecuteEvents::ExecuteHierarchy(currentOverGo, d, ExecuteEvents::dropHandler);

    // A press that a drag has already ended left pointerPress null and does not replace the older
    // value.
    if (d.pointerPress.get()) st.lastPress = d.pointerPress;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerClick = nullptr;

    if (wasDragging)
      if (GameObject* drag = d.pointerDrag.get()) ExecuteEvents::Execute(drag, d, ExecuteEvents::endDragHandler);
    d.dragging = false;
    d.pointerDrag = nullptr;

    // A finger that lifts leaves whatever it was over.
    HandlePointerExitAndEnter(d, nullptr);

    st.releasedOverUI = IsUIHit(d.pointerCurrentRaycast);
    st.down = false;
  }
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void PointerInputModule::ProcessDrag(PointerEventData& d) {
  if (!d.IsPointerMoving() || !d.pointerDrag.get()) return;
  if (!d.dragging) {
    EventSystem* es = eventSystem();
    float threshold = es ? es->dragThresholdPixels() : 10.0f;
    // Squares are compared. With the fallback threshold of 10, a move of (6, 8) gives 36 + 64 =
    // 100 and starts the drag; (6, 7) gives 85 and does not.
    bool start = !d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold;
    if (start) {
      ExecuteEvents::Execute(d.pointerDrag.get(), d, ExecuteEvents::beginDragHandler);
      d.dragging = true;
    }
  }
  if (d.dragging) {
    // The drag belongs to another object than the press: the press ends here, without a click.
    if (d.pointerPress.get() != d.pointerDrag.get()) {
      if (GameObject* press = d.pointerPress.get()) ExecuteEvents::Execute(press, d, ExecuteEvents::pointerUpHandler);
      // pointerClick stays set, so this flag is what stops the click at release. When one object
      // takes both press and drag, this branch is skipped and a click can still follow.
      d.eligibleForClick = false;
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
    if (GameObject* drag = d.pointerDrag.get()) ExecuteEvents::Execute(drag, d, ExecuteEvents::dragHandler);
  }
}

void PointerInputModule::DeactivateModule() {
  // Exit events go out, but no pointer up or end drag. A finger still touching afterwards begins a
  // new press at the next Process, because down is false.
  for (auto& s : pointers_) {
    PointerEventData& d = *s.data;
    HandlePointerExitAndEnter(d, nullptr);
    s.down = false;
    s.releasedOverUI = false;
    d.pointerPress = d.rawPointerPress = d.pointerDrag = d.pointerClick = nullptr;
    d.dragging = false;
  }
  if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr);
}

// ---- StandaloneInputModule --------------------------------------------------------------------

void StandaloneInputModule::Process() {
  // An input field being edited takes Return itself and marks the event used.
  bool used = SendUpdateEventToSelectedObject();
  // The submit step looks the selection up again after this, so it reaches an object that a touch
  // has just selected.
  ProcessTouches();
  ProcessScroll();
  EventSystem* es = eventSystem();
  if (es && es->sendNavigationEvents && !used) SendSubmitEventToSelectedObject();
}

void StandaloneInputModule::ProcessTouches() {
  for (auto& s : pointers_) s.releasedOverUI = false;
  const int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    Touch t = Input::GetTouch(i);
    PointerState& st = GetState(t.fingerId);
    PointerEventData& d = *st.data;
    // A touch first seen as Moved still counts as pressed, because its state is not down. One
    // first seen as Ended is pressed and released in the same call.
    bool pressed = !st.down || t.phase == TouchPhase::Began;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    d.Reset();
    // Has to come before the position is overwritten: from x = 100 to 112 the delta is 12. On a
    // press the stored position belongs to an earlier touch, so the delta is zero.
    d.delta = pressed ? Vector2() : t.position - d.position;
    d.position = t.position;
    d.button = PointerEventData::InputButton::Left;
    d.scrollDelta = {};
    if (t.phase == TouchPhase::Canceled) d.pointerCurrentRaycast.Clear();
    else UpdateCurrentRaycast(d);

    ProcessTouchPress(st, pressed, released);
    // After a release, ProcessMove would enter again the object that the release has just exited.
    if (!released) {
      ProcessMove(d);
      ProcessDrag(d);
    }
  }
  // A finger that vanished without a release (input reset) is cancelled.
  for (size_t i = 0; i < pointers_.size(); ++i) {
    PointerState& st = pointers_[i];
    if (!st.down) continue;
    bool present = false;
    for (int k = 0; k < n && !present; ++k) present = Input::GetTouch(k).fingerId == st.data->pointerId;
    if (present) continue;
    // With the raycast cleared first, the release finds nothing under the lost finger and sends no
    // click.
    st.data->pointerCurrentRaycast.Clear();
    ProcessTouchPress(st, false, true);
  }
}

void StandaloneInputModule::ProcessScroll() {
  Vector2 scroll = Input::mouseScrollDelta();
  if (scroll.sqrMagnitude() == 0) return;
  // The wheel has its own event data, made at the first scroll, so it leaves the press and hover
  // state of the fingers alone.
  if (!scrollData_) scrollData_ = std::make_unique<PointerEventData>(eventSystem());
  PointerEventData& d = *scrollData_;
  d.Reset();
  d.pointerId = -1;
  Vector3 m = Input::mousePosition();
  d.position = {m.x, m.y};
  d.delta = {};
  d.scrollDelta = scroll;
  UpdateCurrentRaycast(d);
  GameObject* over = d.pointerCurrentRaycast.gameObject.get();
  GameObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(over);
  if (handler) ExecuteEvents::Execute(handler, d, ExecuteEvents::scrollHandler);
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* es = eventSystem();
  GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
  if (!sel) return false;
  BaseEventData d(es);
  ExecuteEvents::Execute(sel, d, ExecuteEvents::updateSelectedHandler);
  return d.used;
}

void StandaloneInputModule::SendSubmitEventToSelectedObject() {
  EventSystem* es = eventSystem();
  GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
  if (!sel) return;
  BaseEventData d(es);
  if (Input::GetKeyDown(submitKey)) ExecuteEvents::Execute(sel, d, ExecuteEvents::submitHandler);
  if (Input::GetKeyDown(cancelKey)) ExecuteEvents::Execute(sel, d, ExecuteEvents::cancelHandler);
}

}  // namespace eng
