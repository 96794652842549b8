/*
 * Keeps the enabled event systems in one shared list whose front entry is current, and drives that
 * one once per frame. The driver's early update calls Process, which settles on an input module
 * and then lets it run. RaycastAll gathers the hits of the active raycasters and orders them with
 * RaycastBefore. Selection changes go through SetSelectedGameObject, which sends deselect and
 * select under a guard flag. The accessors of the event data classes are defined here too, since
 * they need the full event system and raycaster types.
 */
#include "engine/ui/events/event_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/input_module.h"
#include "engine/ui/events/internal/base_raycaster.h"
#include "engine/ui/events/internal/small_sort.h"

namespace eng {

namespace {
// A function-local static, built on first use, so it exists no matter which static initializer
// asks first. List order matters: the front entry is the current system.
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> v;
  return v;
}

// Ticks the current event system right after input is read.
class EventSystemDriver : public EngineSystem {
 public:
  int order() const override { return -1000; }
  void EarlyUpdate() override {
    // Looked up again each frame, so one driver serves whichever event system is at the front.
    EventSystem* es = EventSystem::current();
    if (es && es->isActiveAndEnabled()) es->Process();
  }
};

// Topmost first: camera depth, then raycaster priorities, then sorting layer and order, then
// draw depth within one canvas tree, then distance, then the raycaster's own order.
bool RaycastBefore(const RaycastResult& l, const RaycastResult& r) {
  BaseRaycaster* lm = l.module.get();
  BaseRaycaster* rm = r.module.get();
  if (lm != rm && lm && rm) {
    Camera* lc = lm->eventCamera();
    Camera* rc = rm->eventCamera();
    // Camera depth decides only when both raycasters have a camera. An overlay canvas has none, so
    // it is separated from camera canvases by the priorities below.
    if (lc && rc && lc->depth != rc->depth) return lc->depth > rc->depth;
    if (lm->sortOrderPriority() != rm->sortOrderPriority()) return lm->sortOrderPriority() > rm->sortOrderPriority();
    if (lm->renderOrderPriority() != rm->renderOrderPriority())
      return lm->renderOrderPriority() > rm->renderOrderPriority();
  }
  if (l.sortingLayer != r.sortingLayer) {
    // Layers compare by their rank from OrderOf, not by id value; different ids of equal rank fall
    // through to the next rule.
    int lo = SortingLayers::OrderOf(l.sortingLayer), ro = SortingLayers::OrderOf(r.sortingLayer);
    if (lo != ro) return lo > ro;
  }
  if (l.sortingOrder != r.sortingOrder) return l.sortingOrder > r.sortingOrder;
  // Draw depths are numbered within one canvas tree, so they are compared only when both hits
  // share a root raycaster.
  if (l.depth != r.depth && lm && rm && lm->rootRaycaster() == rm->rootRaycaster()) return l.depth > r.depth;
  if (l.distance != r.distance) return l.distance < r.distance;
  return l.index < r.index;
}
}  // namespace

EventSystem* EventSystem::current() {
  auto& v = Systems();
  return v.empty() ? nullptr : v.front();
}

// Moves an already listed system to the front; the others keep their relative order.
void EventSystem::set_current(EventSystem* es) {
  auto& v = Systems();
  auto it = std::find(v.begin(), v.end(), es);
  if (it == v.end()) return;  // only an enabled event system can be current
  v.erase(it);
  v.insert(v.begin(), es);
}

EventSystem::~EventSystem() { std::erase(Systems(), this); }

void EventSystem::OnEnable() {
  auto& v = Systems();
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
  if (Engine* e = Engine::Current())
    if (!e->GetSystem<EventSystemDriver>()) e->AddSystem(std::make_unique<EventSystemDriver>());
}

// Forgetting the module makes the next Process after re-enabling choose and activate one afresh.
// Leaving the list lets the next enabled system become current.
void EventSystem::OnDisable() {
  if (BaseInputModule* m = module_.get()) m->DeactivateModule();
  module_ = nullptr;
  std::erase(Systems(), this);
}

void EventSystem::Start() {
  if (GameObject* first = firstSelectedGameObject.get()) SetSelectedGameObject(first);
}

// Scales by the short side over 1080: a threshold of 10 stays 10 at 1920x1080 and becomes about
// 6.7 at 1280x720. A screen size of zero leaves it unscaled.
float EventSystem::dragThresholdPixels() const {
  float shortSide = float(std::min(Screen::width(), Screen::height()));
  return float(pixelDragThreshold) * (shortSide > 0 ? shortSide / 1080.0f : 1.0f);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData* eventData) {
  // A select or deselect handler that changes the selection again lands here and is refused, so
  // the two events of one change can't be interleaved with another.
  if (selecting_) {
    Log::Error("Attempting to select " + (go ? go->name() : std::string("nothing")) +
                   " while already selecting an object.",
               this);
    return;
  }
  if (go == selected_.get()) return;
  selecting_ = true;
  BaseEventData local(this);
  BaseEventData& d = eventData ? *eventData : local;
  if (GameObject* old = selected_.get()) ExecuteEvents::Execute(old, d, ExecuteEvents::deselectHandler);
  // Assigned between the two events: a deselect handler still reads the old object as selected, a
  // select handler already reads the new one.
  selected_ = go;
  if (go) ExecuteEvents::Execute(go, d, ExecuteEvents::selectHandler);
  selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  // Cleared once here because raycasters append to the shared vector.
  results.clear();
  // A raycaster may disable another while casting; walk a copy of the list.
  const auto& all = BaseRaycaster::all();
  for (size_t i = 0; i < all.size(); ++i) {
    BaseRaycaster* r = all[i];
    if (!r->isActiveAndEnabled()) continue;
    r->Raycast(eventData, results);
  }
  ui_detail::SmallStableSort(results, RaycastBefore);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  BaseInputModule* m = module_.get();
  return m && m->IsPointerOverGameObject(pointerId < 0 ? 0 : pointerId);
}

void EventSystem::UpdateModule() {
  BaseInputModule* chosen = module_.get();
  // A module that is still active is kept without a new search, so enabling another one earlier on
  // the object does not displace it.
  if (!chosen || !chosen->isActiveAndEnabled()) {
    chosen = nullptr;
    for (Component* c : gameObject()->components())
      if (auto* m = dynamic_cast<BaseInputModule*>(c); m && !c->IsDestroying() && m->isActiveAndEnabled()) {
        chosen = m;
        break;
      }
    if (!chosen) chosen = gameObject()->AddComponent<StandaloneInputModule>();
  }
  if (chosen != module_.get()) {
    // The old module is deactivated before the new one is stored and activated, so the two are not
    // active in the event system together.
    if (BaseInputModule* old = module_.get()) old->DeactivateModule();
    module_ = chosen;
    chosen->ActivateModule();
  }
}

void EventSystem::Process() {
  // Only the front system may process, even when Process is called directly.
  if (current() != this) return;
  UpdateModule();
  if (BaseInputModule* m = module_.get()) {
    m->UpdateModule();
    m->Process();
  }
}

// ---- event data -----------------------------------------------------------------------------

GameObject* BaseEventData::selectedObject() const {
  return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
  // Null for a press that hit nothing, for a raycaster destroyed since, and for overlay canvases,
  // which have no event camera.
  BaseRaycaster* m = pointerPressRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::enterEventCamera() const {
  BaseRaycaster* m = pointerCurrentRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

namespace ExecuteEvents::detail {
PointerEventData* AsPointer(BaseEventData& d) {
  auto* p = dynamic_cast<PointerEventData*>(&d);
  if (!p) Log::Error("a pointer event was sent without pointer data");
  return p;
}
}  // namespace ExecuteEvents::detail

}  // namespace eng
