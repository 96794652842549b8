// Drop-downs opened and chosen from through the frame loop.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/rect_transform_utility.h"
#include "ui_events_test_util.h"

using namespace eng;
using namespace ui_events_test;

namespace {
// Dropdown 400x60 with Label, Arrow and an inactive Template:
//   Template (300 tall, under the control) / Viewport / Content / Item (Toggle) / Item Label.
struct DropdownFixture : UiFixture {
  // The pointers belong to the scene. Build replaces the drop-down and its caption, so after a
  // second call they refer to the new control.
  GameObject* canvas = nullptr;
  Dropdown* dd = nullptr;
  Text* caption = nullptr;
  std::vector<int> changes;
  // Serves both as the options and as part of the item names that ItemObject looks for, so the two
  // can't drift apart.
  static const std::vector<std::string>& Languages() {
    static const std::vector<std::string> v = {"English", "简体中文", "繁體中文", "한국어"};
    return v;
  }
  static RectTransform* Rt(GameObject* g) { return g->GetComponent<RectTransform>(); }
  static void Stretch(GameObject* g) {
    // Anchors in the parent's corners with no extra size make the rectangle always as large as its
    // parent.
    Rt(g)->set_anchorMin({0, 0});
    Rt(g)->set_anchorMax({1, 1});
    Rt(g)->set_sizeDelta({0, 0});
  }
  void SetUp() override {
    UiFixture::SetUp();
    canvas = MakeCanvas("Canvas");
    Build({0, 0});
  }
  // Creates the whole control at a given place. One test destroys the first control and calls this
  // again for a position near the screen's edge.
  void Build(Vector2 pos) {
    GameObject* go = MakeBox("Dropdown", canvas, pos, {400, 60});
    GameObject* label = MakeRect("Label", go, {0, 0}, {0, 0});
    Stretch(label);
    caption = label->AddComponent<Text>();
    caption->set_raycastTarget(false);
    MakeBox("Arrow", go, {170, 0}, {30, 30});
    GameObject* tmpl = MakeBox("Template", go, {0, 0}, {0, 300});
    // Anchored along the control's lower edge with its pivot at the top, the template hangs below
    // the control at the same width. The y of 2 lets it overlap the control slightly.
    Rt(tmpl)->set_anchorMin({0, 0});
    Rt(tmpl)->set_anchorMax({1, 0});
    Rt(tmpl)->set_pivot({0.5f, 1});
    Rt(tmpl)->set_anchoredPosition({0, 2});
    GameObject* viewport = MakeRect("Viewport", tmpl, {0, 0}, {0, 0});
    Stretch(viewport);
    GameObject* content = MakeRect("Content", viewport, {0, 0}, {0, 56});
    // The content is pinned to the top of the viewport, so extra items make it grow downward.
    Rt(content)->set_anchorMin({0, 1});
    Rt(content)->set_anchorMax({1, 1});
    Rt(content)->set_pivot({0.5f, 1});
    Rt(content)->set_anchoredPosition({0, 0});
    GameObject* item = MakeBox("Item", content, {0, 0}, {0, 40});
    Rt(item)->set_anchorMin({0, 0.5f});
    Rt(item)->set_anchorMax({1, 0.5f});
    item->AddComponent<Toggle>();
    GameObject* itemLabel = MakeRect("Item Label", item, {0, 0}, {0, 0});
    Stretch(itemLabel);
    auto* itemText = itemLabel->AddComponent<Text>();
    itemText->set_raycastTarget(false);

    dd = go->AddComponent<Dropdown>();
    dd->templateRect = Rt(tmpl);
    dd->captionText = caption;
    dd->itemText = itemText;
    // Options go in before the listener is added, so filling the list can't show up among the
    // recorded changes.
    dd->AddOptions(Languages());
    dd->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    tmpl->SetActive(false);  // as a prefab has it
    Frames();
  }
  Vector2 ScreenOf(GameObject* g) { return RectTransformUtility::WorldToScreenPoint(nullptr, g->transform()->position()); }
  // Finds an item of the open list by its full name, for example "Item 0: English". Gives null
  // when no list is up; the index must be within the languages.
  GameObject* ItemObject(int i) {
    GameObject* list = dd->listObject();
    if (!list) return nullptr;
    GameObject* content = list->Find("Viewport/Content");
    return content ? content->FindChild("Item " + std::to_string(i) + ": " + Languages()[size_t(i)]) : nullptr;
  }
};
}  // namespace

TEST_F(DropdownFixture, ChoosingAnItemChangesTheValueAndClosesTheList) {
  EXPECT_EQ(caption->text(), "English");
  // Label, arrow and template. The open list is added as a fourth child, so this count tells
  // whether it has really been removed.
  EXPECT_EQ(dd->gameObject()->childCount(), 3);
  EXPECT_FALSE(dd->IsExpanded());

  Tap(ScreenOf(dd->gameObject()));
  ASSERT_TRUE(dd->IsExpanded());
  EXPECT_EQ(dd->gameObject()->childCount(), 4) << "the list is a fourth child while it is up";
  EXPECT_EQ(dd->listObject()->name(), "Dropdown List");
  EXPECT_NE(canvas->FindChild("Blocker"), nullptr);
  for (int i = 0; i < 4; ++i) {
    GameObject* item = ItemObject(i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->GetComponent<Toggle>()->isOn(), i == 0);
    EXPECT_EQ(item->GetComponentInChildren<Text>()->text(), Languages()[size_t(i)]);
  }
  // Items stack downward from the top of the content, 40 apart.
  EXPECT_NEAR(ScreenOf(ItemObject(0)).y - ScreenOf(ItemObject(1)).y, 40.0f, 0.01f);
  EXPECT_LT(ScreenOf(ItemObject(0)).y, ScreenOf(dd->gameObject()).y) << "the list opens below";

  Tap(ScreenOf(ItemObject(2)));
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(caption->text(), "繁體中文");
  // The blocker goes as soon as a choice is made, while the list itself stays until its fade has
  // ended.
  EXPECT_EQ(canvas->FindChild("Blocker"), nullptr);
  EXPECT_TRUE(dd->IsExpanded()) << "still fading out";
  Frames(12);  // 0.15 s fade
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_EQ(dd->gameObject()->childCount(), 3);

  // Reopened, the chosen item is the one ticked.
  Tap(ScreenOf(dd->gameObject()));
  ASSERT_TRUE(dd->IsExpanded());
  EXPECT_TRUE(ItemObject(2)->GetComponent<Toggle>()->isOn());
  EXPECT_FALSE(ItemObject(0)->GetComponent<Toggle>()->isOn());
  // The tap still closes over an item, but its value is already 2, so the record keeps its single
  // entry.
  Tap(ScreenOf(ItemObject(2)));
  EXPECT_EQ(changes, std::vector<int>{2}) << "choosing the current value again changes nothing";
}

TEST_F(DropdownFixture, ATapOutsideTheListClosesItWithoutAChange) {
  Tap(ScreenOf(dd->gameObject()));
  ASSERT_TRUE(dd->IsExpanded());
  // A point well above the control, with the list open below it, so the tap hits neither.
  Tap(At(0, 800));
  Frames(12);
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_EQ(dd->value(), 0);
  EXPECT_TRUE(changes.empty());
  dd->Hide();  // closing a closed list is harmless
  EXPECT_FALSE(dd->IsExpanded());
}

TEST_F(DropdownFixture, ValueFromCodeAndOptions) {
  struct Case {
    const char* name;
    std::function<void(Dropdown*)> act;
    int value;
    std::vector<int> changes;
    const char* caption;
  } cases[] = {
      {"set value", [](Dropdown* d) { d->set_value(3); }, 3, {3}, "한국어"},
      {"clamped to the options", [](Dropdown* d) { d->set_value(9); }, 3, {3}, "한국어"},
      {"without notify", [](Dropdown* d) { d->SetValueWithoutNotify(1); }, 1, {}, "简体中文"},
      {"cleared options", [](Dropdown* d) { d->ClearOptions(); }, 0, {}, ""},
      {"no options: value stays", [](Dropdown* d) {
         d->ClearOptions();
         d->set_value(2);
       },
       0, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing first takes the value back to 0, so each case starts from the first language
    // whatever the case before did. The record is emptied afterwards, right before the action.
    dd->ClearOptions();
    dd->AddOptions(Languages());
    changes.clear();
    c.act(dd);
    EXPECT_EQ(dd->value(), c.value);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(caption->text(), c.caption);
  }
}

TEST_F(DropdownFixture, ListFlipsAboveNearTheBottomOfTheScreen) {
  Destroy(dd->gameObject());
  Frames();
  // The control is 60 tall, so its lower edge lies at -930, too near the screen's bottom for a
  // list hanging below it.
  Build({0, -900});
  Tap(ScreenOf(dd->gameObject()));
  ASSERT_TRUE(dd->IsExpanded());
  // Item 3 is the lowest in the list; if it lies above the control, so do the others.
  EXPECT_GT(ScreenOf(ItemObject(3)).y, ScreenOf(dd->gameObject()).y) << "opens upward instead of off screen";
}

TEST_F(DropdownFixture, ATemplateWithoutAnItemIsRefused) {
  GameObject* go = MakeBox("Broken", canvas, {0, 600}, {400, 60});
  // This template has no toggle anywhere below it, so there is nothing to copy for the options.
  GameObject* tmpl = MakeRect("Template", go, {0, 0}, {400, 300});
  auto* broken = go->AddComponent<Dropdown>();
  broken->templateRect = Rt(tmpl);
  broken->AddOptions(std::vector<std::string>{"a", "b"});
  Frames();
  std::string logged;
  int id = Log::AddListener([&](const std::string& text, const std::string&, LogType) { logged += text; });
  Tap(At(0, 600));
  // The listener writes to a local string, so it is removed before that string goes out of scope.
  Log::RemoveListener(id);
  EXPECT_FALSE(broken->IsExpanded());
  EXPECT_NE(logged.find("template is not valid"), std::string::npos);
  // The template was never switched off here, unlike in Build, so the drop-down must have hidden
  // it even though it refused to open.
  EXPECT_FALSE(tmpl->activeSelf());
}
