// Pointer events over overlapping UI, driven through eng::Input and the frame loop: which object
// hears enter, exit, down, up, click and the drag events; what lets a pointer through; sorting
// between canvases; "is the pointer over UI" per finger.
#include <gtest/gtest.h>

#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/events/execute_events.h"
#include "engine/ui/events/physics2d_raycaster.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

namespace {

// Canvas (overlay, 1080x1920)
//   Back     800x800 at the centre, handles everything including drag and drop
//     Front  300x300 inside Back, handles clicks but not drags
//       Label 100x100 inside Front, a graphic without handlers
//   Passive  150x150 over Back's right part, under a CanvasGroup that does not block raycasts
//   Side     300x200 above Back, handles clicks
//   Ghost    covers the screen on top of everything, raycastTarget off
struct Routing : UiFixture {
  // Assigned anew by every SetUp. The objects belong to the engine's scene, so a pointer kept
  // across TearDown is stale.
  GameObject *canvas, *back, *front, *label, *passive, *side, *ghost;
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas");
    back = MakeBox("Back", canvas, {0, 0}, {800, 800});
    Record(back);
    front = MakeBox("Front", back, {0, 0}, {300, 300});
    RecordClicks(front);
    label = MakeBox("Label", front, {0, 0}, {100, 100});
    // Spans x 225 to 375: inside Back, which ends at 400, and clear of Front, which ends at 150. A
    // press at x 300 can therefore fall through to Back alone.
    GameObject* group = MakeRect("Group", canvas, {300, 0}, {150, 150});
    group->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
    passive = MakeBox("Passive", group, {0, 0}, {150, 150});
    RecordClicks(passive);
    // Spans y 600 to 800, clear of Back's top edge at 400, so moving off it lands on nothing.
    side = MakeBox("Side", canvas, {0, 700}, {300, 200});
    RecordClicks(side);
    // Made last and as large as the screen, so it would take every press in these tests if its
    // raycastTarget flag were ignored.
    ghost = MakeBox("Ghost", canvas, {0, 0}, {1080, 1920});
    ghost->GetComponent<Graphic>()->set_raycastTarget(false);
    RecordClicks(ghost);
    Frames();
  }
};

struct Step {
  char action;  // 'd' down, 'm' move, 'u' up
  float x, y;   // relative to the screen centre
};

}  // namespace

// Plays each list of steps one frame at a time and compares the whole log, so an extra event fails
// as well as a missing one. In the drag from the child, the move of 40 starts the drag on Back,
// and Front gets its up at once because it is not the drag handler. At y 140 the pointer is still
// inside Front, whose edge is at 150, so both exits come only at the end. The move by (5, 3),
// about 5.8 pixels, is too short to start a drag.
TEST_F(Routing, EventsGoToTheRightObjects) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
  } cases[] = {
      {"a tap on a plain child graphic bubbles to its handler; enter and exit reach every handler above",
       {{'d', 0, 0}, {'u', 0, 0}},
       "enter:Front enter:Back down:Front up:Front click:Front exit:Front exit:Back"},
      {"a tap beside the child reaches the panel",
       {{'d', -340, -360}, {'u', -340, -360}},
       "enter:Back down:Back up:Back click:Back exit:Back"},
      {"raycastTarget off and blocksRaycasts off let the tap through to what lies below",
       {{'d', 300, 0}, {'u', 300, 0}},
       "enter:Back down:Back up:Back click:Back exit:Back"},
      {"a drag from the child goes to the nearest drag handler; the press ends there without a click",
       {{'d', 0, 0}, {'m', 0, 40}, {'m', 0, 140}, {'u', 0, 140}},
       "enter:Front enter:Back down:Front begindrag:Back up:Front drag:Back drag:Back drop:Back enddrag:Back "
       "exit:Front exit:Back"},
      {"a drag that leaves the panel keeps going to it and drops on nothing",
       {{'d', -340, -360}, {'m', -340, -300}, {'m', -500, 800}, {'u', -500, 800}},
       "enter:Back down:Back begindrag:Back drag:Back exit:Back drag:Back up:Back enddrag:Back"},
      {"a release moved off the pressed object gives no click",
       {{'d', 0, 700}, {'m', 0, 900}, {'u', 0, 900}},
       "enter:Side down:Side exit:Side up:Side"},
      {"moving back onto the pressed object before the release still clicks",
       {{'d', 0, 700}, {'m', 0, 900}, {'m', 0, 710}, {'u', 0, 710}},
       "enter:Side down:Side exit:Side enter:Side up:Side click:Side exit:Side"},
      {"moves inside the drag threshold do not start a drag",
       {{'d', -340, -360}, {'m', -335, -357}, {'u', -335, -357}},
       "enter:Back down:Back up:Back click:Back exit:Back"},
      {"a press on nothing sends nothing",
       {{'d', 0, -900}, {'m', 0, 0}, {'u', 0, 0}},
       "enter:Front enter:Back exit:Front exit:Back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scene is shared by all cases; each ends with the finger lifted, so only the log has to
    // be reset.
    log.clear();
    for (const Step& s : c.steps) {
      Vector2 p = At(s.x, s.y);
      if (s.action == 'd') Down(p);
      else if (s.action == 'm') Move(p);
      else Up(p);
    }
    // One more frame, so that anything still sent after the release lands in the comparison.
    Frames();
    EXPECT_EQ(Joined(), c.expected);
  }
}

TEST_F(Routing, EventDataDescribesThePress) {
  EventRecorder* rec = back->GetComponent<EventRecorder>();
  Down(At(-340, -360));
  // Moves by (40, 30), 50 pixels, which starts the drag. The next move is then a plain drag event
  // with delta (50, 30).
  Move(At(-300, -330));
  Move(At(-250, -300));
  // A reference to the recorder's copy, which the next event heard by Back overwrites. The checks
  // therefore stand before the Up.
  const PointerEventData& d = rec->last;  // the last drag
  EXPECT_EQ(d.pointerId, 0);
  EXPECT_EQ(d.position, At(-250, -300));
  EXPECT_EQ(d.delta, Vector2(50, 30));
  EXPECT_EQ(d.pressPosition, At(-340, -360));
  EXPECT_EQ(d.pointerPress.get(), back);
  EXPECT_EQ(d.rawPointerPress.get(), back);
  EXPECT_EQ(d.pointerDrag.get(), back);
  EXPECT_EQ(d.pointerPressRaycast.gameObject.get(), back);
  EXPECT_EQ(d.pointerCurrentRaycast.gameObject.get(), back);
  EXPECT_EQ(d.pressEventCamera(), nullptr) << "overlay canvases have no camera";
  EXPECT_TRUE(d.dragging);
  // Back is both the pressed object and the drag handler, so the drag does not cost it the click.
  // A drag that passes from a pressed child to its parent does.
  EXPECT_TRUE(d.eligibleForClick);
  EXPECT_EQ(d.clickCount, 1);
  Up(At(-250, -300));

  // Pressing the label: the raw press is the label, the press its handler.
  Down(At(0, 0));
  // Front handles the press, so the newest event Back has heard is the enter. Its data names the
  // graphic that was hit, Label, and not the object that received the event.
  EXPECT_EQ(rec->last.pointerEnter.get(), label) << "enter data as last seen by Back";
  Up(At(0, 0));
}

TEST_F(Routing, QuickSecondTapCountsAsDoubleClick) {
  EventRecorder* rec = back->GetComponent<EventRecorder>();
  Tap(At(-340, -360));
  // The recorder keeps the last event of the tap, the exit, and the click count is still in it.
  EXPECT_EQ(rec->last.clickCount, 1);
  Tap(At(-340, -360));
  EXPECT_EQ(rec->last.clickCount, 2) << "within 0.3 s";
  // 30 frames are half a second, longer than the 0.3 s window, so the count starts again at 1. The
  // first two taps are only frames apart.
  Frames(30);
  Tap(At(-340, -360));
  EXPECT_EQ(rec->last.clickCount, 1) << "after half a second";
}

TEST_F(Routing, DisabledHandlersAndInactiveObjectsAreSkipped) {
  struct Case {
    const char* name;
    std::function<void(Routing&)> change;
    const char* expected;
  } cases[] = {
      {"handler component disabled: the press bubbles past it",
       [](Routing& f) { f.front->GetComponent<ClickRecorder>()->set_enabled(false); },
       "enter:Back down:Back up:Back click:Back exit:Back"},
      {"object inactive: the graphic below is hit", [](Routing& f) { f.front->SetActive(false); },
       "enter:Back down:Back up:Back click:Back exit:Back"},
      {"graphic disabled: hit the child that still draws", [](Routing& f) {
         // The hit falls to Label, which covers the centre, and climbs from there to Front, whose
         // recorder is still enabled. Front so gets its events without a graphic of its own.
         f.front->GetComponent<Graphic>()->set_enabled(false);
       },
       "enter:Front enter:Back down:Front up:Front click:Front exit:Front exit:Back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each change spoils the scene for the next case, so engine and objects are built again by
    // hand. The test framework's own SetUp and TearDown still frame the whole loop.
    TearDown();
    SetUp();
    c.change(*this);
    Frames();
    // The log is a member of the fixture and survives the rebuild, so it is emptied here, after
    // the frame that applies the change.
    log.clear();
    Tap(At(0, 0));
    Frames();
    EXPECT_EQ(Joined(), c.expected);
  }
}

TEST_F(Routing, HandlersMayDestroyObjectsDuringEvents) {
  // Front destroys itself on down; the rest of the press must not touch it.
  struct Killer : Component, IPointerDownHandler {
    // Destroys the object in the middle of its own press, while the event system still has it down
    // as the pressed object.
    void OnPointerDown(PointerEventData&) override { Destroy(gameObject()); }
  };
  front->AddComponent<Killer>();
  Down(At(0, 0));
  // With Front gone, (0, 60) hits Back. Back was entered at the press and hears no second enter;
  // Front gets no up, click or exit. The drag is still Back's and runs through to the drop and its
  // end.
  Move(At(0, 60));
  Up(At(0, 60));
  Frames();
  EXPECT_EQ(Joined(), "enter:Front enter:Back down:Front begindrag:Back drag:Back drop:Back enddrag:Back exit:Back");
}

// ---- sorting between canvases ---------------------------------------------------------------

TEST_F(UiFixture, TopmostCanvasTakesThePointer) {
  struct Case {
    const char* name;
    int orderA, orderB;
    bool nestedB;  // B is a child canvas of A that overrides sorting
    const char* expected;
  } cases[] = {
      {"higher sorting order on top", 0, 5, false, "B"},
      {"lower sorting order below", 5, 0, false, "A"},
      {"equal orders: the one drawn later", 0, 0, false, "B"},
      {"nested canvas with override sorting above its parent", 0, 3, true, "B"},
      {"nested canvas with override sorting below its parent", 3, -1, true, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    GameObject* ca = MakeCanvas("CanvasA", c.orderA);
    // Given a parent, MakeCanvas also turns on overrideSorting, so orderB counts in its own right
    // instead of B sorting along with A.
    GameObject* cb = MakeCanvas("CanvasB", c.orderB, c.nestedB ? ca->transform() : nullptr);
    if (c.nestedB) {
      auto* rt = cb->GetComponent<RectTransform>();
      // A nested canvas is placed by its anchors and does not size itself to the screen. Stretched
      // over A with no extra size, it puts box B exactly over box A.
      rt->set_anchorMin({0, 0});
      rt->set_anchorMax({1, 1});
      rt->set_sizeDelta({0, 0});
    }
    RecordClicks(MakeBox("A", ca, {0, 0}, {400, 400}));
    RecordClicks(MakeBox("B", cb, {0, 0}, {400, 400}));
    Frames(2);
    // The down is enough: its frame sends the enter first, and that names the canvas on top.
    Down(At(0, 0));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), std::string("enter:") + c.expected);
    Up(At(0, 0));
    Destroy(ca);
    // A nested B is a child of A and goes with it; only a separate root needs a Destroy of its
    // own.
    if (!c.nestedB) Destroy(cb);
    Frames();
  }
}

TEST_F(UiFixture, OverlayUiIsAboveWorldObjects) {
  auto* camGo = GameObject::Create("Main Camera");
  camGo->set_tag("MainCamera");
  camGo->transform()->set_position({0, 0, -10});
  Camera* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  camGo->AddComponent<Physics2DRaycaster>();
  GameObject* block = GameObject::Create("Block");
  // Lies behind the button and reaches past it, so both tap points are over the block.
  block->AddComponent<BoxCollider2D>()->set_size({4, 4});
  RecordClicks(block);
  GameObject* canvas = MakeCanvas("Canvas");
  RecordClicks(MakeBox("Button", canvas, {0, 0}, {100, 100}));
  Frames();
  Tap(At(0, 0));
  // The button ends 50 pixels from the centre, so at 150 only the block is under the pointer. At
  // the centre both are, and the block stays silent.
  Tap(At(150, 0));
  Frames();
  EXPECT_EQ(Joined(), "enter:Button down:Button up:Button click:Button exit:Button "
                      "enter:Block down:Block up:Block click:Block exit:Block");
}

// ---- "is the pointer over UI" ----------------------------------------------------------------

namespace {
// Reads the event system's answer in Update, as game code does.
struct OverUiProbe : Component {
  // One character per frame with a touch: U over UI, - otherwise.
  std::string seen;
  int finger = 0;
  void Update() override {
    EventSystem* es = EventSystem::current();
    // Frames without a touch add nothing, so the length of the string tells how many frames had a
    // finger in them, the release frame included.
    if (Input::touchCount() == 0) return;
    seen += es && es->IsPointerOverGameObject(finger) ? "U" : "-";
  }
};
}  // namespace

TEST_F(UiFixture, PointerOverUiPerFinger) {
  auto* camGo = GameObject::Create("Main Camera");
  camGo->set_tag("MainCamera");
  camGo->transform()->set_position({0, 0, -10});
  Camera* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  camGo->AddComponent<Physics2DRaycaster>();
  GameObject* block = GameObject::Create("Block");
  block->transform()->set_position({-3, 0, 0});
  block->AddComponent<BoxCollider2D>()->set_size({2, 2});
  RecordClicks(block);
  GameObject* canvas = MakeCanvas("Canvas");
  MakeBox("Panel", canvas, {300, 0}, {200, 200});  // a graphic without handlers still counts
  auto* probe0 = GameObject::Create("Probe0")->AddComponent<OverUiProbe>();
  auto* probe1 = GameObject::Create("Probe1")->AddComponent<OverUiProbe>();
  probe1->finger = 1;
  Frames();

  // The block's place on screen depends on the camera, so it is projected; the panel's follows
  // from the canvas layout.
  Vector3 blockScreen = cam->WorldToScreenPoint({-3, 0, 0});
  Vector2 onBlock(blockScreen.x, blockScreen.y);
  Vector2 onPanel = At(300, 0);
  Vector2 onNothing = At(0, 600);

  // Finger 0 on the world block, finger 1 on the panel; then finger 1 lifts over the panel.
  Down(onBlock, 0);
  Down(onPanel, 1);
  Move(onNothing, 0);
  Up(onPanel, 1);
  Frames();
  Up(onNothing, 0);
  Frames();
  EXPECT_EQ(probe0->seen, "------") << "a world object and empty space are not UI";
  EXPECT_EQ(probe1->seen, "-UUU--") << "over the panel while down and in the frame of the release";
  EXPECT_FALSE(events->IsPointerOverGameObject(1)) << "after the release frame";

  // Released over empty space after starting on UI: not over UI in the release frame.
  probe0->seen.clear();
  // Three frames: over the panel at the down, then over nothing for the move and the release,
  // hence "U--".
  Down(onPanel, 0);
  Move(onNothing, 0);
  Up(onNothing, 0);
  EXPECT_EQ(probe0->seen, "U--");
}

// ---- selection ---------------------------------------------------------------------------------

namespace {
struct Selectee : Component, ISelectHandler, IDeselectHandler, IPointerDownHandler {
  std::vector<std::string>* log = nullptr;
  void OnSelect(BaseEventData&) override { log->push_back("select:" + name()); }
  void OnDeselect(BaseEventData&) override { log->push_back("deselect:" + name()); }
  // Selecting is left to the handler. It asks the event system, which tells the old object about
  // its deselection before the new one hears of its selection, as the log order shows.
  void OnPointerDown(PointerEventData& e) override { e.eventSystem()->SetSelectedGameObject(gameObject(), &e); }
};
}  // namespace

TEST_F(UiFixture, PressSelectsAndPressElsewhereDeselects) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* a = MakeBox("A", canvas, {-200, 0}, {100, 100});
  GameObject* b = MakeBox("B", canvas, {200, 0}, {100, 100});
  a->AddComponent<Selectee>()->log = &log;
  b->AddComponent<Selectee>()->log = &log;
  Frames();
  Tap(At(-200, 0));
  EXPECT_EQ(events->currentSelectedGameObject(), a);
  Tap(At(200, 0));
  EXPECT_EQ(events->currentSelectedGameObject(), b);
  // Hits neither box, so no handler here runs; the event system itself drops the selection.
  Tap(At(0, 500));
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(Joined(), "select:A deselect:A select:B deselect:B");
}

TEST_F(UiFixture, SubmitAndCancelKeysGoToTheSelectedObject) {
  struct Keys : Component, ISubmitHandler, ICancelHandler {
    std::string seen;
    void OnSubmit(BaseEventData&) override { seen += "S"; }
    void OnCancel(BaseEventData&) override { seen += "C"; }
  };
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* a = MakeBox("A", canvas, {0, 0}, {100, 100});
  auto* k = a->AddComponent<Keys>();
  Frames();
  // With nothing selected there is no object to receive the submit, so the key is lost and not
  // kept for a later selection.
  Input::InjectKey(SDLK_RETURN, true);
  Frames();
  Input::InjectKey(SDLK_RETURN, false);
  EXPECT_EQ(k->seen, "") << "nothing selected";
  events->SetSelectedGameObject(a);
  // The release above and this press fall into the same frame, and the press still has to count as
  // a new one.
  Input::InjectKey(SDLK_RETURN, true);
  Frames();
  Input::InjectKey(SDLK_RETURN, false);
  // Return goes up and Escape down within one frame, which adds a single C.
  Input::InjectKey(SDLK_ESCAPE, true);
  Frames();
  Input::InjectKey(SDLK_ESCAPE, false);
  Frames();
  EXPECT_EQ(k->seen, "SC");
}

TEST_F(UiFixture, FirstEnabledEventSystemIsCurrent) {
  EXPECT_EQ(EventSystem::current(), events);
  // A second system joins behind the first and does not take over; it becomes current only once
  // the first is disabled.
  auto* second = GameObject::Create("Second")->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), events);
  events->set_enabled(false);
  EXPECT_EQ(EventSystem::current(), second);
  events->set_enabled(true);
  // Made current explicitly, so the next check does not depend on where a system that was enabled
  // again ends up.
  EventSystem::set_current(events);
  EXPECT_EQ(EventSystem::current(), events);
  // Removing a system that is not current must leave the current one alone.
  Destroy(second->gameObject());
  Frames();
  EXPECT_EQ(EventSystem::current(), events);
}
