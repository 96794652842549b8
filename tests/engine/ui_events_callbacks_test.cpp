// Callback lists of the controls (UIEvent) and the EventTrigger component.
#include <gtest/gtest.h>

#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/ui_event.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

// Exercises callback lists by letting listeners append letters to a string, so one comparison
// shows which of them ran, in what order and how often. The UIEvent tests call Invoke directly and
// edit the list between calls or from inside a running listener. The EventTrigger tests take the
// long way: a pointer action is injected, a frame runs, the event system finds the box, and its
// trigger calls the callbacks registered for that event type. The lambdas hold references to
// locals of the test, so those locals have to outlive every Invoke and frame that can reach them.
TEST(UIEventTest, ListenersRunInOrderAndCanBeRemovedByIdOrMethod) {
  struct Target {
    std::string* out;
    void Hit(int v) { *out += "m" + std::to_string(v); }
  };
  std::string out;
  Target t{&out};
  UIEvent<int> ev;
  int a = ev.AddListener([&](int v) { out += "a" + std::to_string(v); });
  ev.AddListener(&t, &Target::Hit);
  ev.AddListener([&](int v) { out += "b" + std::to_string(v); });
  EXPECT_EQ(ev.AddListener(nullptr), 0) << "an empty callback is refused";
  ev.Invoke(1);
  EXPECT_EQ(out, "a1m1b1");
  EXPECT_TRUE(ev.RemoveListener(&t, &Target::Hit));
  EXPECT_FALSE(ev.RemoveListener(&t, &Target::Hit));
  EXPECT_TRUE(ev.RemoveListener(a));
  EXPECT_FALSE(ev.RemoveListener(a));
  out.clear();
  ev.Invoke(2);
  EXPECT_EQ(out, "b2");
  EXPECT_EQ(ev.listenerCount(), 1);
}

TEST(UIEventTest, ChangesDuringInvokeAreSafe) {
  struct Case {
    const char* name;
    // Builds listeners that edit the event while it runs; returns nothing.
    std::function<void(UIEvent<>&, std::string&, std::vector<int>&)> build;
    const char* firstRun;
    const char* secondRun;
  } cases[] = {
      {"a listener removes itself", [](UIEvent<>& ev, std::string& o, std::vector<int>& ids) {
         // The id exists only once AddListener has returned, so the lambda holds the list by
         // reference and reads ids[0] when it runs.
         ids.push_back(ev.AddListener([&ev, &o, &ids] {
           o += "A";
           ev.RemoveListener(ids[0]);
         }));
         ev.AddListener([&o] { o += "B"; });
       },
       "AB", "B"},
      {"a listener removes a later one: it is not called", [](UIEvent<>& ev, std::string& o, std::vector<int>& ids) {
         // Registered before the listener it removes; ids[0] is filled in by the time of the first
         // Invoke. On the second Invoke the id is already gone, and removing it again changes
         // nothing.
         ev.AddListener([&ev, &o, &ids] {
           o += "A";
           ev.RemoveListener(ids[0]);
         });
         ids.push_back(ev.AddListener([&o] { o += "B"; }));
       },
       "A", "A"},
      {"a listener adds one: it runs from the next invoke on", [](UIEvent<>& ev, std::string& o, std::vector<int>&) {
         // Each run adds one more N. The second Invoke prints "AN" with the N from the first; the
         // N it adds itself would show only in a third.
         ev.AddListener([&ev, &o] {
           o += "A";
           ev.AddListener([&o] { o += "N"; });
         });
       },
       "A", "AN"},
      {"replace semantics: remove all and add the new handler", [](UIEvent<>& ev, std::string& o, std::vector<int>&) {
         ev.AddListener([&ev, &o] {
           o += "Old";
           ev.RemoveAllListeners();
           // The running listener has just been removed, yet it still uses its captures ev and o
           // here. Invoke therefore has to keep a callable alive until it returns.
           ev.AddListener([&o] { o += "New"; });
         });
         ev.AddListener([&o] { o += "Gone"; });
       },
       "Old", "New"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The event, string and id list are new for each case because the listeners refer to them.
    UIEvent<> ev;
    std::string out;
    std::vector<int> ids;
    c.build(ev, out, ids);
    ev.Invoke();
    EXPECT_EQ(out, c.firstRun);
    out.clear();
    ev.Invoke();
    EXPECT_EQ(out, c.secondRun);
  }
}

TEST(UIEventTest, NestedInvokeAndCopies) {
  UIEvent<int> ev;
  std::string out;
  ev.AddListener([&](int depth) {
    out += std::to_string(depth);
    // Ends the recursion: Invoke(0) appends 0, then 1, then 2, and 2 < 2 is false.
    if (depth < 2) ev.Invoke(depth + 1);
  });
  ev.Invoke(0);
  EXPECT_EQ(out, "012");
  UIEvent<int> copy = ev;
  copy.RemoveAllListeners();
  EXPECT_EQ(ev.listenerCount(), 1) << "a copy has listeners of its own";
}

// ---- EventTrigger -------------------------------------------------------------------------------

TEST_F(UiFixture, EventTriggerForwardsEachTypeToItsEntries) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* box = MakeBox("Box", canvas, {0, 0}, {200, 200});
  auto* trigger = box->AddComponent<EventTrigger>();
  std::string seen;
  Vector2 lastDelta;
  struct Reg {
    EventTriggerType type;
    const char* tag;
  } regs[] = {
      {EventTriggerType::PointerEnter, "E"}, {EventTriggerType::PointerExit, "X"},
      {EventTriggerType::PointerDown, "D"},  {EventTriggerType::PointerUp, "U"},
      {EventTriggerType::PointerClick, "C"}, {EventTriggerType::BeginDrag, "B"},
      {EventTriggerType::Drag, "G"},         {EventTriggerType::EndDrag, "N"},
  };
  // Type and tag are copied into each lambda, since r changes with every pass of the loop.
  for (const Reg& r : regs)
    trigger->AddListener(r.type, [&seen, &lastDelta, type = r.type, tag = r.tag](BaseEventData& e) {
      seen += tag;
      // The callback gets the base event data, so the pointer view is checked for null before its
      // delta is read.
      PointerEventData* p = EventTrigger::AsPointer(e);
      if (p && type == EventTriggerType::Drag) lastDelta = p->delta;
    });
  Frames();
  Tap(At(0, 0));
  EXPECT_EQ(seen, "EDUCX");
  seen.clear();
  // Down gives E and D, the move to 30 gives B and G, the move to 50 gives G, and the release
  // gives U, C, N and X. The last delta is 50 - 30 = 20.
  Down(At(0, 0));
  Move(At(30, 0));
  Move(At(50, 0));
  Up(At(50, 0));
  EXPECT_EQ(seen, "EDBGGUCNX") << "a drag handled by the pressed object itself still clicks over it";
  EXPECT_EQ(lastDelta, Vector2(20, 0));
}

TEST_F(UiFixture, EventTriggerEntriesChangeAtRunTime) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* box = MakeBox("Box", canvas, {0, 0}, {200, 200});
  auto* trigger = box->AddComponent<EventTrigger>();
  std::string seen;
  int first = trigger->AddListener(EventTriggerType::PointerDown, [&](BaseEventData&) { seen += "1"; });
  // Declared before the lambda that captures it; the real id is assigned before any press can run
  // the callback.
  int second = 0;
  second = trigger->AddListener(EventTriggerType::PointerDown, [&](BaseEventData&) {
    seen += "2";
    trigger->RemoveListener(EventTriggerType::PointerDown, second);  // once only
    // Added during the down event, so the release of the same tap, one frame later, already
    // reaches it.
    trigger->AddListener(EventTriggerType::PointerUp, [&](BaseEventData&) { seen += "u"; });
  });
  Frames();
  Tap(At(0, 0));
  EXPECT_EQ(seen, "12u");
  seen.clear();
  EXPECT_TRUE(trigger->RemoveListener(EventTriggerType::PointerDown, first));
  // Neither down listener is left: the first was removed above and the second removed itself. So
  // no further up listener is added, and the tap gives a single "u".
  Tap(At(0, 0));
  EXPECT_EQ(seen, "u");
  trigger->RemoveAllListeners(EventTriggerType::PointerUp);
  seen.clear();
  Tap(At(0, 0));
  EXPECT_EQ(seen, "");
  // The two down listeners share one entry and the up listener has the other, which makes two.
  EXPECT_EQ(trigger->triggers.size(), 2u) << "entries stay, empty";
}
