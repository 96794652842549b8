// Shared pieces of the UI event and control tests: a deterministic engine with an event system,
// a component that records the events it hears, and pointer helpers that inject through eng::Input.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/graphic.h"

namespace ui_events_test {

using namespace eng;

/// Appends "<event>:<object>" to a shared log for every pointer event it receives.
class EventRecorder : public Component,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IDropHandler {
  ENG_COMPONENT(EventRecorder)
 public:
  std::vector<std::string>* log = nullptr;
  PointerEventData last;
  void Note(const char* what, PointerEventData& e) {
    last = e;
    if (log) log->push_back(std::string(what) + ":" + gameObject()->name());
  }
  void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("begindrag", e); }
  void OnDrag(PointerEventData& e) override { Note("drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("enddrag", e); }
  void OnDrop(PointerEventData& e) override { Note("drop", e); }
};

/// A plain quad graphic (hit over its whole rect).
class TestGraphic : public MaskableGraphic {
  ENG_COMPONENT(TestGraphic)
};

/// Event recorder without drag handlers (a drag from it goes to a parent that handles drags).
class ClickRecorder : public Component,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
  ENG_COMPONENT(ClickRecorder)
 public:
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) {
    if (log) log->push_back(std::string(what) + ":" + gameObject()->name());
  }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
};

/// Builds overlay canvases and rect objects; positions are relative to the parent's centre.
inline GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>();
  Canvas* c = go->AddComponent<Canvas>();
  c->set_sortingOrder(sortingOrder);
  if (parent) c->set_overrideSorting(true);
  go->AddComponent<GraphicRaycaster>();
  return go;
}

inline GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->set_anchoredPosition(pos);
  rt->set_sizeDelta(size);
  return go;
}

inline GameObject* MakeBox(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
  GameObject* go = MakeRect(name, parent, pos, size);
  go->AddComponent<TestGraphic>();
  return go;
}

/// Screen point of a position relative to the centre of a 1080x1920 overlay canvas.
inline Vector2 At(float x, float y) { return {540 + x, 960 + y}; }

/// Engine in deterministic mode with one event system.
struct UiFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  EventSystem* events = nullptr;
  std::vector<std::string> log;

  void SetUp() override { Start(VideoMode::None); }
  void Start(VideoMode mode) {
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    o.video = mode;
    engine = std::make_unique<Engine>(o);
    Input::Reset();
    // Lists and copies are made by cloning, which needs the type registered.
    TypeRegistry::Get().RegisterComponent<TestGraphic>("TestGraphic");
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override {
    engine.reset();
    Input::Reset();
  }

  void Frames(int n = 1) { engine->RunFrames(n); }
  void Down(Vector2 p, int finger = 0) {
    Input::Inject({PointerAction::Down, p, finger});
    Frames();
  }
  void Move(Vector2 p, int finger = 0) {
    Input::Inject({PointerAction::Move, p, finger});
    Frames();
  }
  void Up(Vector2 p, int finger = 0) {
    Input::Inject({PointerAction::Up, p, finger});
    Frames();
  }
  /// Moves from a to b in `steps` frames.
  void DragPath(Vector2 a, Vector2 b, int steps, int finger = 0) {
    for (int i = 1; i <= steps; ++i) Move(Vector2::Lerp(a, b, float(i) / float(steps)), finger);
  }
  ClickRecorder* RecordClicks(GameObject* go) {
    auto* r = go->AddComponent<ClickRecorder>();
    r->log = &log;
    return r;
  }
  void Tap(Vector2 p, int finger = 0) {
    Down(p, finger);
    Up(p, finger);
  }
  EventRecorder* Record(GameObject* go) {
    auto* r = go->AddComponent<EventRecorder>();
    r->log = &log;
    return r;
  }
  std::string Joined() const {
    std::string s;
    for (auto& e : log) s += (s.empty() ? "" : " ") + e;
    return s;
  }
};

}  // namespace ui_events_test
