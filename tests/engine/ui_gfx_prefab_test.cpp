// UI components from prefab JSON: fields read by name, clones keep them and work, saving round-trips;
// UI tweens over frames; a layout group written on the public base; material kinds on graphics.
#include <gtest/gtest.h>

#include "engine/prefab/prefab.h"
#include "engine/render/material.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/effects.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "ui_gfx_test_util.h"

using namespace eng;
using namespace uitest;

namespace {

// Runs without a renderer, so these tests read component state, rects and materials instead of
// pixels.
struct PrefabUIFixture : UIFixture {
  void SetUp() override { StartEngine(VideoMode::None); }
};

// Icon and Title give no size of their own: their LayoutElement heights, 120 and 60, feed the
// List's vertical group, whose padding and spacing fix the rects checked after the first frame.
// Enums and colours are written as strings, so reading them by name is tested along with the
// numbers.
const char* kForm = R"({
  "name": "Form",
  "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [
    {"type": "Canvas", "overrideSorting": true, "sortingOrder": 205},
    {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}
  ],
  "children": [
    {"name": "List", "transform": {"type": "RectTransform", "sizeDelta": [600, 900]},
     "components": [
       {"type": "VerticalLayoutGroup", "padding": {"left": 10, "right": 10, "top": 20, "bottom": 0}, "spacing": 8,
        "childAlignment": "UpperCenter", "childForceExpandHeight": false},
       {"type": "RectMask2D", "padding": [0, 0, 0, 0]}
     ],
     "children": [
       {"name": "Icon", "transform": {"type": "RectTransform"},
        "components": [
          {"type": "Image", "sprite": "Assets/Demo/star.svg", "imageType": "Filled", "fillMethod": "Radial360",
           "fillAmount": 0.25, "color": "#FF8000FF", "raycastTarget": false},
          {"type": "LayoutElement", "preferredHeight": 120},
          {"type": "Outline", "effectDistance": [2, -2]}
        ]},
       {"name": "Title", "transform": {"type": "RectTransform"},
        "components": [
          {"type": "Text", "text": "Level <color=#FF0000>12</color>", "fontSize": 48, "alignment": "MiddleCenter",
           "horizontalOverflow": "Overflow"},
          {"type": "LayoutElement", "preferredHeight": 60}
        ]}
     ]}
  ]
})";

// A row that centres its children as a block, as a game's own group would: written only with the
// base's public-to-subclass helpers.
class CentredRow : public LayoutGroup {
 public:
  // Space between neighbours, with none before the first child or after the last. It is a plain
  // field, so changing it does not by itself ask for a new layout.
  float gap = 10;
  // Reports one width as both minimum and preferred, with nothing flexible, for axis 0. Children
  // of 100 and 60 with no side padding give 100 + 10 + 60 = 170.
  void CalculateLayoutInputHorizontal() override {
    LayoutGroup::CalculateLayoutInputHorizontal();
    float w = float(padding().horizontal());
    for (RectTransform* c : rectChildren()) w += LayoutUtility::GetPreferredWidth(c) + gap;
    // The loop adds a gap after each child, so the last one is taken back. Without the check an
    // empty row would report less than its padding.
    if (!rectChildren().empty()) w -= gap;
    SetLayoutInputForAxis(w, w, 0, 0);
  }
  // The row reports no height; SetLayoutVertical gives its children a fixed one.
  void CalculateLayoutInputVertical() override {}
  void SetLayoutHorizontal() override {
    // Unlike the reported width, this total leaves the padding out: it is the size of the block of
    // children alone, which GetStartOffset then aligns.
    float total = 0;
    for (RectTransform* c : rectChildren()) total += LayoutUtility::GetPreferredWidth(c);
    // The cast to int comes before the subtraction because size() is unsigned: with no children, 0
    // - 1 would wrap to a huge count instead of being clamped to 0.
    total += gap * float(std::max(0, int(rectChildren().size()) - 1));
    float x = GetStartOffset(0, total);
    for (RectTransform* c : rectChildren()) {
      float w = LayoutUtility::GetPreferredWidth(c);
      SetChildAlongAxis(c, 0, x, w);
      x += w + gap;
    }
  }
  void SetLayoutVertical() override {
    // Children are 40 high whatever they prefer. In a row 100 high with equal top and bottom
    // padding, the middle alignment starts them at 30.
    for (RectTransform* c : rectChildren()) SetChildAlongAxis(c, 1, GetStartOffset(1, 40), 40);
  }
};

}  // namespace

TEST_F(PrefabUIFixture, FormPrefabReadsClonesAndSavesUIFields) {
  auto prefab = Prefab::Parse(kForm, "form");
  ASSERT_NE(prefab, nullptr);
  GameObject* form = Instantiate(prefab, rootRect());
  ASSERT_NE(form, nullptr);
  // The same checks run on the instance built from JSON and on a copy of that live instance. The
  // list is complete before the loop body starts, so the copy is made before any frame has run.
  for (GameObject* go : {form, Instantiate(form, rootRect())}) {
    auto* cv = go->GetComponent<Canvas>();
    ASSERT_NE(cv, nullptr);
    EXPECT_TRUE(cv->overrideSorting());
    EXPECT_EQ(cv->sortingOrder(), 205);
    EXPECT_FLOAT_EQ(go->GetComponent<CanvasGroup>()->alpha(), 0.5f);
    // The group that refuses interaction sits on the form, two levels above Icon, so the answer
    // has to come from the ancestors.
    EXPECT_FALSE(CanvasGroup::GroupsAllowInteraction(go->Find("List/Icon")));
    auto* img = go->Find("List/Icon")->GetComponent<Image>();
    ASSERT_NE(img, nullptr);
    ASSERT_NE(img->sprite(), nullptr) << "sprite loaded by path";
    EXPECT_EQ(img->type(), Image::Type::Filled);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);
    EXPECT_FALSE(img->raycastTarget());
    // Compared as bytes, since 0x80 becomes 128/255 as a float, which has no exact value.
    EXPECT_EQ(Color32(img->color()), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(go->Find("List/Icon")->GetComponent<Outline>()->effectDistance(), (Vector2{2, -2}));
    auto* text = go->Find("List/Title")->GetComponent<Text>();
    EXPECT_EQ(text->fontSize(), 48);
    EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
    auto* list = go->Find("List")->GetComponent<VerticalLayoutGroup>();
    EXPECT_EQ(list->padding(), (RectOffset{10, 10, 20, 0}));
    EXPECT_FLOAT_EQ(list->spacing(), 8);
    EXPECT_EQ(list->childAlignment(), TextAnchor::UpperCenter);
  }
  // Layout, the canvas's list of graphics and the generated text are read only after this frame.
  engine->Tick();
  // The clone lays out and registers its graphics like the original.
  GameObject* clone = rootRect()->gameObject()->children().back();
  auto* title = dynamic_cast<RectTransform*>(clone->Find("List/Title")->transform());
  // Down: top padding 20, Icon's 120 and spacing 8 make 148. Across: 600 less 10 on either side
  // leaves 580.
  EXPECT_TRUE(RectNear(FromTopLeft(title), {10, 20 + 120 + 8, 580, 60}));
  // The Image and the Text count; the Outline and the RectMask2D on the same nodes do not.
  EXPECT_EQ(clone->GetComponent<Canvas>()->graphics().size(), 2u);
  EXPECT_GT(title->gameObject()->GetComponent<Text>()->cachedTextGenerator().characterCount(), 0);

  Json saved = SavePrefab(form);
  GameObject* again = Instantiate(Prefab::FromJson(saved, "saved"), rootRect());
  // Only the List subtree is compared; the form's own node is left out.
  EXPECT_EQ(SavePrefab(again)["children"][0], saved["children"][0]);
}

// A saved rect lists its derived local position next to anchoredPosition; building the saved form
// must place it where it was, round after round, whatever the anchors and pivot.
TEST_F(PrefabUIFixture, SavedRectsBuildBackToTheSamePlacement) {
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  const Case cases[] = {
      {{0, 0}, {1, 1}, {0.5f, 0.1f}, {0, 10}, {-40, -20}},  // stretched, pivot off centre
      {{0, 0}, {1, 0}, {0.2f, 0}, {15, 10}, {-40, 78}},     // stretched along one axis
      {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {340, 132}},  // point anchor at the top, at 0,0
      {{0.1f, 0.2f}, {0.9f, 0.6f}, {1, 1}, {-5, 7}, {0, 0}},
  };
  for (const Case& c : cases) {
    // No local position is given here, so the first build places the item from its anchors alone.
    // The later rounds read whatever SavePrefab wrote.
    Json child = {{"name", "Item"},
                  {"transform",
                   {{"type", "RectTransform"},
                    {"anchorMin", {c.anchorMin.x, c.anchorMin.y}},
                    {"anchorMax", {c.anchorMax.x, c.anchorMax.y}},
                    {"pivot", {c.pivot.x, c.pivot.y}},
                    {"anchoredPosition", {c.anchoredPosition.x, c.anchoredPosition.y}},
                    {"sizeDelta", {c.sizeDelta.x, c.sizeDelta.y}}}}};
    Json panel = {{"name", "Panel"},
                  {"transform", {{"type", "RectTransform"}, {"pivot", {0.5f, 1}}, {"sizeDelta", {400, 300}}}},
                  {"children", Json::array({child})}};
    GameObject* built = Instantiate(Prefab::FromJson(panel, "panel"), rootRect());
    ASSERT_NE(built, nullptr);
    auto* rt = dynamic_cast<RectTransform*>(built->Find("Item")->transform());
    ASSERT_NE(rt, nullptr);
    // Taken from the first build, and the reference for the rounds below. No frame runs in this
    // test, so placement must be right as soon as Instantiate returns.
    const Vector3 where = rt->localPosition();
    EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition);
    // Each round saves what the round before it built, so a small repeated shift would add up and
    // show.
    for (int round = 1; round <= 3; ++round) {
      Json saved = SavePrefab(built);
      built = Instantiate(Prefab::FromJson(saved, "saved"), rootRect());
      ASSERT_NE(built, nullptr);
      // Fetched again because the old pointer belongs to the previous build. Searching from the
      // new object avoids the earlier panels, which stay under the root.
      rt = dynamic_cast<RectTransform*>(built->Find("Item")->transform());
      EXPECT_TRUE(Vector2::Distance(rt->anchoredPosition(), c.anchoredPosition) < 1e-3f)
          << "round " << round << " pivot " << c.pivot.x << "," << c.pivot.y;
      EXPECT_TRUE(Vector3::Distance(rt->localPosition(), where) < 1e-3f) << "round " << round;
    }
  }
}

TEST_F(PrefabUIFixture, UITweensMoveRectsAndFadeGraphicsAndGroups) {
  RectTransform* rt = Node("Panel", rootRect(), {100, 100});
  Image* img = AddImage(rt, Color::red());
  auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
  // Linear easing makes the halfway values plain averages: x from 0 to 200 gives 100, height from
  // 100 to 50 gives 75, alpha from 1 to 0.2 gives 0.6.
  DoAnchorPos(rt, {200, -100}, 0.5f).SetEase(Ease::Linear);
  DoSizeDelta(rt, {300, 50}, 0.5f).SetEase(Ease::Linear);
  DoFade(img, 0.0f, 0.5f).SetEase(Ease::Linear);
  DoFade(group, 0.2f, 0.5f).SetEase(Ease::Linear);
  // Shares the image's colour with the fade above but ends at half its time. The final check on
  // blue therefore also shows that the fade, running on alone, leaves blue as it is.
  DoColor(img, Color::blue(), 0.25f).SetEase(Ease::Linear);
  engine->RunFrames(15);  // 0.25 s
  // One frame moves x by about 6.7, so a margin of 1 catches a tween that is a single frame early
  // or late.
  EXPECT_NEAR(rt->anchoredPosition().x, 100, 1.0f);
  EXPECT_NEAR(rt->sizeDelta().y, 75, 1.0f);
  EXPECT_NEAR(group->alpha(), 0.6f, 0.02f);
  // 35 frames in total, past the 30 that the longest tween takes, so the values must rest at their
  // targets.
  engine->RunFrames(20);
  EXPECT_EQ(rt->anchoredPosition(), (Vector2{200, -100}));
  EXPECT_EQ(rt->sizeDelta(), (Vector2{300, 50}));
  EXPECT_NEAR(group->alpha(), 0.2f, 1e-4f);
  EXPECT_NEAR(img->color().b, 1.0f, 1e-4f);
  // The tween dies with its graphic.
  Tween t = DoFade(img, 1.0f, 1.0f);
  // The tween would need 60 frames to finish, so being inactive after two can only come from the
  // loss of its image.
  DestroyImmediate(img);
  engine->RunFrames(2);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(PrefabUIFixture, LayoutGroupsCanBeWrittenOnTheBase) {
  RectTransform* row = Node("Row", rootRect(), {500, 100});
  auto* g = row->gameObject()->AddComponent<CentredRow>();
  g->set_padding({0, 0, 10, 10});
  g->set_childAlignment(TextAnchor::MiddleCenter);
  std::vector<RectTransform*> kids;
  for (float w : {100.0f, 60.0f}) {
    // The 1x1 size is a dummy: the rects checked below must come from the group.
    RectTransform* k = Node("K", row, {1, 1});
    k->gameObject()->AddComponent<LayoutElement>()->set_preferredWidth(w);
    kids.push_back(k);
  }
  engine->Tick();
  // 100 + 10 + 60 = 170 wide, centred in 500: starts at 165.
  EXPECT_TRUE(RectNear(FromTopLeft(kids[0]), {165, 30, 100, 40}));
  // 165 + 100 + 10 = 275: the second child starts one gap after the first ends.
  EXPECT_TRUE(RectNear(FromTopLeft(kids[1]), {275, 30, 60, 40}));
  EXPECT_FLOAT_EQ(g->preferredWidth(), 170);
}

TEST_F(PrefabUIFixture, MaterialKindsChangeHowAGraphicDraws) {
  Image* img = AddImage(Node("I", rootRect(), {10, 10}));
  // With no material set, the image draws with the shared default, compared here by pointer.
  EXPECT_EQ(img->materialForRendering(), Graphic::defaultGraphicMaterial().get());
  auto add = Material::Create(ShaderKind::Additive);
  img->set_material(add);
  EXPECT_EQ(img->materialForRendering()->blend(), BlendMode::Additive);
  auto opacity = Material::Create(ShaderKind::Opacity);
  opacity->SetFloat("_Opacity", 0.25f);
  img->set_material(opacity);
  // The opacity property reaches drawing as the alpha of the tint.
  EXPECT_NEAR(img->materialForRendering()->tint().a, 0.25f, 1e-5f);
  // Called on the root, it reaches the image below and replaces the material set on it, not just
  // the one used for drawing.
  SetGraySubtree(rootRect()->gameObject(), true);
  EXPECT_EQ(img->material(), Material::DefaultGrey());
}
