// Buttons and toggles pressed through the frame loop: clicks, interactable flags and canvas groups,
// colour tint states, replacing listeners, toggle groups.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/controls/toggle_group.h"
#include "engine/ui/rect_transform_utility.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

namespace {
// Builds small interfaces on a canvas, sends taps and drags at screen points and reads back click
// counts, selection, tint or toggle states. The canvas is made once the base fixture is up, and
// all controls hang below it. Objects are built or changed first, then frames are run, and only
// then does input arrive, so it meets the finished state. The toggle tests build on the same
// fixture and add a group whose change events are collected in one string, which shows their order
// as well as their number.
struct ButtonFixture : UiFixture {
  GameObject* canvas = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas");
  }
  Button* MakeButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size = {200, 100}) {
    GameObject* go = MakeBox(name, parent, pos, size);
    return go->AddComponent<Button>();
  }
  // Tints come out of a cross-fade, so each channel, alpha included, may differ by just under
  // 0.01.
  static bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f &&
           std::fabs(a.a - b.a) < 0.01f;
  }
};
}  // namespace

TEST_F(ButtonFixture, ClickNeedsAnInteractableButton) {
  struct Case {
    const char* name;
    // The second argument is the button's parent, which lets a case act on the button or on what
    // lies above it.
    std::function<void(Button*, GameObject* group)> setup;
    int clicks;
  } cases[] = {
      {"plain button", [](Button*, GameObject*) {}, 1},
      {"interactable off", [](Button* b, GameObject*) { b->set_interactable(false); }, 0},
      {"a canvas group above is not interactable",
       [](Button*, GameObject* g) { g->AddComponent<CanvasGroup>()->set_interactable(false); }, 0},
      {"a group that ignores its parents turns interaction back on",
       [](Button* b, GameObject* g) {
         g->AddComponent<CanvasGroup>()->set_interactable(false);
         auto* own = b->gameObject()->AddComponent<CanvasGroup>();
         // The button's own group cuts off the search upward, so the blocked group above no longer
         // counts and the click arrives.
         own->set_ignoreParentGroups(true);
       },
       1},
      {"button disabled", [](Button* b, GameObject*) { b->set_enabled(false); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new parent and button, because a canvas group added by one case would
    // otherwise block the next.
    GameObject* group = MakeRect("Group", canvas, {0, 0}, {1080, 1920});
    Button* b = MakeButton("Button", group, {0, 0});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    c.setup(b, group);
    Frames();
    Tap(At(0, 0));
    EXPECT_EQ(clicks, c.clicks);
    // The old button sits at the same point as the next one. It is destroyed, and a frame is run,
    // before the next case taps there.
    Destroy(group);
    Frames();
  }
}

TEST_F(ButtonFixture, ListenersCanBeReplacedAndPressWorksFromCode) {
  Button* b = MakeButton("Button", canvas, {0, 0});
  std::string seen;
  b->onClick.AddListener([&] { seen += "first "; });
  Frames();
  Tap(At(0, 0));
  b->onClick.RemoveAllListeners();
  b->onClick.AddListener([&] { seen += "second "; });
  Tap(At(0, 0));
  // Press calls the same listeners as a tap, without any pointer input, so the second listener is
  // heard twice.
  b->Press();
  EXPECT_EQ(seen, "first second second ");
}

TEST_F(ButtonFixture, ColourTintFollowsTheState) {
  Button* b = MakeButton("Button", canvas, {0, 0});
  Button* other = MakeButton("Other", canvas, {0, 500});
  Graphic* g = b->targetGraphic();
  ASSERT_EQ(g, b->GetComponent<Graphic>()) << "the button's own graphic by default";
  const ColorBlock cb = b->colors();
  // Reads the colour anew on every call, so each check sees the state after the frames just run.
  auto tint = [&] { return g->rendererColor(); };
  Frames();
  EXPECT_TRUE(Near(tint(), cb.normalColor));

  Down(At(0, 0));
  Frames(8);  // the cross-fade takes 0.1 s
  EXPECT_TRUE(Near(tint(), cb.pressedColor));
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
  Up(At(0, 0));
  Frames(8);
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected) << "a press selects the button";
  EXPECT_TRUE(Near(tint(), cb.selectedColor));

  // Tapping the other button takes the selection away from the first, which must then fade from
  // its selected to its normal colour.
  Tap(At(0, 500));
  Frames(8);
  EXPECT_EQ(events->currentSelectedGameObject(), other->gameObject());
  EXPECT_TRUE(Near(tint(), cb.normalColor));

  b->set_interactable(false);
  Frames(8);
  EXPECT_TRUE(Near(tint(), cb.disabledColor));

  // The transition goes off while the disabled tint is showing. Enabling and pressing the button
  // then have to leave that colour in place, which is why the check below expects it on a pressed
  // button.
  b->set_transition(Selectable::Transition::None);
  b->set_interactable(true);
  Down(At(0, 0));
  Frames(8);
  EXPECT_TRUE(Near(tint(), cb.disabledColor)) << "no transition: the tint is left alone";
  Up(At(0, 0));
}

TEST_F(ButtonFixture, NavigationNoneDoesNotSelectOnPress) {
  Button* b = MakeButton("Button", canvas, {0, 0});
  Navigation n;
  n.mode = Navigation::Mode::None;
  // A press normally selects the button; this mode must prevent that, so nothing is selected after
  // the tap.
  b->set_navigation(n);
  Frames();
  Tap(At(0, 0));
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(ButtonFixture, DraggingAButtonInsideAScrollViewScrollsInsteadOfClicking) {
  GameObject* view = MakeBox("View", canvas, {0, 0}, {600, 600});
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = MakeRect("Content", view, {0, 0}, {600, 1800});
  auto* crt = content->GetComponent<RectTransform>();
  // Anchors and pivot sit at the top centre, so an anchored y of 0 shows the top of the content
  // and scrolling down raises y. The content is 1800 tall in a 600 tall view, which leaves 1200 to
  // scroll.
  crt->set_anchorMin({0.5f, 1});
  crt->set_anchorMax({0.5f, 1});
  crt->set_pivot({0.5f, 1});
  crt->set_anchoredPosition({0, 0});
  scroll->content = crt;
  scroll->horizontal = false;
  Button* b = MakeButton("Cell", content, {0, -150}, {500, 200});
  auto* cellRect = b->GetComponent<RectTransform>();
  // The cell hangs from the content's top edge too. With its centre 150 below and a height of 200
  // it covers 50 to 250 and lies inside the view.
  cellRect->set_anchorMin({0.5f, 1});
  cellRect->set_anchorMax({0.5f, 1});
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Frames();
  Vector2 cell = RectTransformUtility::WorldToScreenPoint(nullptr, b->transform()->position());
  // A plain tap comes first, to show that the cell can be clicked at all; otherwise the unchanged
  // count after the drag would prove nothing.
  Tap(cell);
  EXPECT_EQ(clicks, 1);
  Down(cell);
  // The pointer goes down on the button and moves 200 up in ten steps, so the scroll view has to
  // take the drag over from the button.
  DragPath(cell, cell + Vector2(0, 200), 10);
  Up(cell + Vector2(0, 200));
  EXPECT_EQ(clicks, 1) << "the drag went to the scroll view";
  // The content has to follow for more than 150 of the 200 dragged; the exact distance is left
  // open.
  EXPECT_GT(crt->anchoredPosition().y, 150.0f);
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected) << "released, not stuck pressed";
}

// ---- toggles --------------------------------------------------------------------------------------

namespace {
// Adds a row of toggles in one group. The listeners write index and new state to one string, so
// "0-1+" means that toggle 0 went off before toggle 1 went on.
struct ToggleFixture : ButtonFixture {
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::string changes;
  void Build(int n, bool allowSwitchOff) {
    GameObject* g = MakeRect("Group", canvas, {0, 0}, {1080, 1920});
    group = g->AddComponent<ToggleGroup>();
    group->allowSwitchOff = allowSwitchOff;
    for (int i = 0; i < n; ++i) {
      // The centres are 300 apart, starting at -300, and the boxes are 200 wide, so neighbours
      // never overlap.
      GameObject* go = MakeBox("T" + std::to_string(i), g, {float(i) * 300 - 300, 0}, {200, 100});
      GameObject* check = MakeBox("Check", go, {0, 0}, {50, 50});
      // The check mark lies over the middle of the box, where the taps land, so it must not catch
      // them itself.
      check->GetComponent<Graphic>()->set_raycastTarget(false);
      auto* t = go->AddComponent<Toggle>();
      t->graphic = check->GetComponent<Graphic>();
      // A toggle starts switched on, so all but the first are switched off before they join the
      // group. The listener is added last and does not hear this.
      t->SetIsOnWithoutNotify(i == 0);
      t->set_group(group);
      t->onValueChanged.AddListener([this, i](bool on) { changes += std::to_string(i) + (on ? "+" : "-"); });
      toggles.push_back(t);
    }
    Frames();
  }
  std::string States() const {
    std::string s;
    for (Toggle* t : toggles) s += t->isOn() ? "1" : "0";
    return s;
  }
  // Must use the same spacing as Build, or taps would miss the toggles.
  Vector2 Where(int i) { return At(float(i) * 300 - 300, 0); }
};
}  // namespace

TEST_F(ToggleFixture, GroupKeepsOneOn) {
  Build(3, false);
  EXPECT_EQ(States(), "100");
  changes.clear();
  Tap(Where(1));
  EXPECT_EQ(States(), "010");
  EXPECT_EQ(changes, "0-1+") << "the group switches the other off before the clicked one reports";
  changes.clear();
  // With switch-off not allowed, tapping the toggle that is on can't turn it off.
  Tap(Where(1));
  EXPECT_EQ(States(), "010") << "the last one on stays on";
  EXPECT_EQ(changes, "1+") << "and reports on again";
  toggles[2]->set_isOn(true);
  EXPECT_EQ(States(), "001");
  // Leaving out the notification does not leave out the group rule: toggle 2 is still switched
  // off.
  toggles[0]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(States(), "100");
  EXPECT_EQ(group->GetFirstActiveToggle(), toggles[0]);
  EXPECT_EQ(group->ActiveToggles().size(), 1u);
}

TEST_F(ToggleFixture, SwitchOffAllowedAndGraphicFades) {
  Build(2, true);
  changes.clear();
  Tap(Where(0));
  EXPECT_EQ(States(), "00") << "switch-off allowed";
  Frames(8);
  EXPECT_NEAR(toggles[0]->graphic->rendererColor().a, 0.0f, 0.01f) << "the check mark fades out";
  Tap(Where(0));
  Frames(8);
  EXPECT_EQ(States(), "10");
  EXPECT_NEAR(toggles[0]->graphic->rendererColor().a, 1.0f, 0.01f);
  group->SetAllTogglesOff();
  EXPECT_EQ(States(), "00");
  // One entry for the tap off, one for the tap on and one for the group's call, which reports its
  // change like a tap does. Toggle 1 was off throughout and adds nothing.
  EXPECT_EQ(changes, "0-0+0-");
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleFixture, ToggleWithoutGroupFlipsOnEachClick) {
  GameObject* go = MakeBox("Solo", canvas, {0, 0}, {200, 100});
  auto* t = go->AddComponent<Toggle>();
  std::string seen;
  t->onValueChanged.AddListener([&](bool on) { seen += on ? "+" : "-"; });
  Frames();
  Tap(At(0, 0));
  Tap(At(0, 0));
  t->set_interactable(false);
  Tap(At(0, 0));
  // The toggle begins on, so the first tap turns it off and the second on. The third finds it not
  // interactable and adds nothing.
  EXPECT_EQ(seen, "-+");
  EXPECT_TRUE(t->isOn());
}
