// Small effects (curve move, flip, UI depth, flash material, colour tag) and the rich text with
// links and inline images: display text without link tags, link boxes per line and the click that
// raises the target, images placed over their placeholders and pooled.
#include "tests/ui/widget_fixture.h"

#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "ui/text/vyq_link_image_text.h"
#include "ui/widgets/vyq_small_effects.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

class EffectsTest : public WidgetTest {};

TEST_F(EffectsTest, CurveMovesReachTheTargetFromEitherSideAndReportTheEnd) {
  struct Case {
    float startX, curveEnd;
  };
  // The sign of the curve's last key matches the direction of travel: from x -50 the piece moves
  // right with a key of 1, from x 50 it moves left with a key of -1.
  for (Case c : {Case{-50, 1}, Case{50, -1}}) {
    GameObject* go = GameObject::Create("Piece");
    // y and z start at 30 and 5 rather than 0, so the checks at the end prove that the move writes
    // these axes too.
    go->transform()->set_localPosition({c.startX, 30, 5});
    auto* anim = go->AddComponent<VYQCurveAnimation>();
    anim->speed = 2;
    anim->SetCurveKeys(true, {Keyframe(0, 0), Keyframe(1, c.curveEnd)});
    int done = 0;
    anim->Play({0, 0, 0}, [&] { ++done; });
    Frames(40);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(anim->Playing());
    Vector3 p = go->transform()->localPosition();
    EXPECT_NEAR(p.x, 0, 1.5f) << "start " << c.startX;
    EXPECT_FLOAT_EQ(p.y, 0) << "an axis without a curve stays at 0";
    EXPECT_FLOAT_EQ(p.z, 0);
  }
}

TEST_F(EffectsTest, FlippingBothWaysTurnsTheMeshHalfAroundTheCentre) {
  GameObject* go = UiObject("Arrow", {200, 100});
  // With the pivot in the lower left corner the mesh spans 0..200 by 0..100, so a half turn about
  // the centre is simply x to 200 - x and y to 100 - y.
  go->GetComponent<RectTransform>()->set_pivot({0, 0});
  auto* img = go->AddComponent<Image>();
  Frames(1);
  img->Rebuild();
  auto before = img->meshVertices();
  auto* flip = go->AddComponent<Flip>();
  flip->set_FlipType(Flip::EFlipType::HorizontalAndVertical);
  img->Rebuild();
  auto after = img->meshVertices();
  ASSERT_FALSE(before.empty());
  // The flipped stream is a triangle list; each flipped vertex is the original turned by 180 deg
  // about the rect's centre (100, 50).
  for (const auto& v : after) {
    // Vertices are matched by position, not by index, because the two streams differ in layout. A
    // flipped vertex at (0, 0) needs an original at (200, 100).
    bool found = false;
    for (const auto& o : before)
      found |= std::fabs(v.position.x - (200 - o.position.x)) < 1e-3f && std::fabs(v.position.y - (100 - o.position.y)) < 1e-3f;
    EXPECT_TRUE(found) << v.position.x << "," << v.position.y;
  }
}

TEST_F(EffectsTest, UiDepthAddsACanvasThatSortsOnItsOwn) {
  GameObject* go = UiObject("Badge", {100, 100});
  go->AddComponent<Image>();
  go->AddComponent<VYQUIDepth>()->sortingOrder = 37;
  Frames(2);
  auto* c = go->GetComponent<Canvas>();
  ASSERT_NE(c, nullptr);
  // A nested canvas uses its own sorting order only while it overrides sorting, so the order of 37
  // depends on this flag.
  EXPECT_TRUE(c->overrideSorting());
  EXPECT_EQ(c->sortingOrder(), 37);
  EXPECT_NE(go->GetComponent<GraphicRaycaster>(), nullptr) << "so it still receives touches";
}

TEST_F(EffectsTest, EachFlashImageOwnsItsMaterial) {
  auto shine = std::make_shared<Material>();
  GameObject* a = UiObject("A", {10, 10});
  a->AddComponent<Image>();
  // The object is inactive while the effect is added, so the material and range are already set
  // when activation starts the component.
  a->SetActive(false);
  auto* fa = a->AddComponent<VYQFlashEffect>();
  fa->_material = shine;
  fa->_range = 30;
  a->SetActive(true);
  auto m = a->GetComponent<Image>()->material();
  ASSERT_NE(m, nullptr);
  // The image must hold a separate instance: the angle is written into the material and would
  // otherwise show on each image sharing it.
  EXPECT_NE(m, shine);
  EXPECT_FLOAT_EQ(m->GetFloat("_Angle"), 30);
  EXPECT_EQ(m->GetInt("_Interval"), 3);
  EXPECT_EQ(VYQWrapColorUtility::WrapColor("Win", "FF0000"), "<color=#FF0000>Win</color>");
}

class RichTextTest : public WidgetTest {
 protected:
  // Font size is set before activation and the text after it. The two frames and the explicit
  // Rebuild bring links, boxes and pooled images up to date before a test reads them. The object
  // owns the returned component.
  VYQLinkImageText* MakeText(const std::string& s, Vector2 size = {900, 400}) {
    GameObject* go = UiObject("Rich", size);
    go->SetActive(false);
    auto* t = go->AddComponent<VYQLinkImageText>();
    t->set_fontSize(40);
    go->SetActive(true);
    t->set_text(s);
    Frames(2);
    t->Rebuild();
    return t;
  }
};

TEST_F(RichTextTest, PlainTextHasNoLinksNorImages) {
  auto* t = MakeText("plain words");
  EXPECT_EQ(t->DisplayText(), "plain words");
  EXPECT_TRUE(t->Links().empty());
  // The pool may be empty or hold spare images; either is fine as long as none is drawn.
  for (auto& img : t->ImagePool()) EXPECT_FALSE(img->enabled());
}

TEST_F(RichTextTest, ALinkIsStrippedAndAClickOnItRaisesItsTarget) {
  auto* t = MakeText("click <a href=shop>here</a> now");
  EXPECT_EQ(t->DisplayText(), "click here now");
  ASSERT_EQ(t->Links().size(), 1u);
  const auto& link = t->Links()[0];
  // Vertices count four per character of the display text, not of the tagged source. "click "
  // takes 6 characters, so the link starts at vertex 24; "here" ends before character 10, so its
  // last vertex, inclusive, is 39.
  EXPECT_EQ(link.firstVertex, 6 * 4);
  EXPECT_EQ(link.lastVertex, 10 * 4 - 1);
  EXPECT_EQ(link.target, "shop");
  ASSERT_EQ(link.boxes.size(), 1u);
  std::vector<std::string> clicked;
  t->onHrefClick.AddListener([&](const std::string& target) { clicked.push_back(target); });
  const Rect box = link.boxes[0];
  EXPECT_TRUE(t->ClickAtLocalPoint(box.center()));
  EXPECT_FALSE(t->ClickAtLocalPoint({box.xMin() - 60, box.center().y})) << "the word before the link";
  EXPECT_EQ(clicked, (std::vector<std::string>{"shop"}));

  // Through the event system: a tap on the link's box.
  const Vector2 world = Vector2{box.center().x, box.center().y};
  Tap(Screen(world));
  // One entry came from the direct call above, the second from the tap.
  EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(RichTextTest, QuotesStayInTargetsAndATargetWithASpaceIsNoLink) {
  // The target is the raw text after href=, so quotes belong to it. The second tag has a space
  // there, is not recognised, and stays in the display text together with its closing tag.
  auto* t = MakeText("<a href=\"x\">a</a> <a href=b c>d</a>");
  ASSERT_EQ(t->Links().size(), 1u);
  EXPECT_EQ(t->Links()[0].target, "\"x\"");
  EXPECT_EQ(t->DisplayText(), "a <a href=b c>d</a>");
}

TEST_F(RichTextTest, ALinkThatWrapsGetsOneBoxPerLine) {
  // At font size 40 the 22 displayed characters cannot fit a width of 200, and the height of 600
  // leaves room for the extra lines.
  auto* t = MakeText("go <a href=far>aaaa bbbb cccc dddd</a>", {200, 600});
  ASSERT_EQ(t->Links().size(), 1u);
  EXPECT_GE(t->Links()[0].boxes.size(), 2u);
  for (const Rect& b : t->Links()[0].boxes) EXPECT_GT(b.width, 0);
}

TEST_F(RichTextTest, InlineImagesArePlacedOverTheirPlaceholdersAndPooled) {
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  for (const char* n : {"coin", "gem"}) {
    auto s = Sprite::FromTexture(Texture::Create(8, 8, {255, 200, 0, 255}));
    s->set_name(n);
    sprites[n] = s;
  }
  // The loader is static and refers to the local map, so it is set before the text is built and
  // cleared at the end of the test. The count check keeps a lookup from inserting an empty entry.
  VYQLinkImageText::spriteLoader = [&](const std::string& n) { return sprites.count(n) ? sprites[n] : nullptr; };
  auto* t = MakeText("<a href=buy>x <quad name=coin size=48 width=1 /></a> and <quad name=gem size=30 width=2 />");
  // Only the link tags are removed; the quad tags stay, since they reserve the space the images
  // cover.
  EXPECT_EQ(t->DisplayText(), "x <quad name=coin size=48 width=1 /> and <quad name=gem size=30 width=2 />");
  ASSERT_EQ(t->ImagePool().size(), 2u);
  Image* coin = t->ImagePool()[0].get();
  Image* gem = t->ImagePool()[1].get();
  EXPECT_EQ(coin->sprite(), sprites["coin"]);
  EXPECT_EQ(gem->sprite(), sprites["gem"]);
  EXPECT_EQ(coin->GetComponent<RectTransform>()->sizeDelta(), (Vector2{48, 48})) << "size x size; width unused";
  EXPECT_EQ(gem->GetComponent<RectTransform>()->sizeDelta(), (Vector2{30, 30}));
  // The coin sits right of "x " and above the baseline: its centre lies inside the link's box.
  const Vector2 c = coin->GetComponent<RectTransform>()->anchoredPosition();
  ASSERT_FALSE(t->Links()[0].boxes.empty());
  EXPECT_GT(c.x, t->Links()[0].boxes[0].xMin());
  EXPECT_TRUE(coin->enabled());

  // Images are handed out by tag order, not by name: image 0 changes from coin to gem, and image 1
  // is left without a tag.
  t->set_text("just <quad name=gem size=30 width=1 />");
  Frames(2);
  EXPECT_EQ(t->ImagePool().size(), 2u) << "pooled, not destroyed";
  EXPECT_TRUE(t->ImagePool()[0]->enabled());
  EXPECT_EQ(t->ImagePool()[0]->sprite(), sprites["gem"]) << "the first pool image serves the first tag";
  EXPECT_FALSE(t->ImagePool()[1]->enabled()) << "the surplus image is disabled";
  VYQLinkImageText::spriteLoader = nullptr;
}

TEST_F(RichTextTest, APercentageSizeIsReadAsItsNumber) {
  VYQLinkImageText::spriteLoader = [](const std::string&) { return nullptr; };
  // The percent sign is dropped and 50 is used as the size itself, not as half of the font size,
  // which would give 20.
  auto* t = MakeText("<quad name=none size=50% width=1 />");
  ASSERT_EQ(t->ImagePool().size(), 1u);
  EXPECT_EQ(t->ImagePool()[0]->GetComponent<RectTransform>()->sizeDelta(), (Vector2{50, 50}));
  EXPECT_EQ(t->ImagePool()[0]->sprite(), nullptr) << "an unknown sprite leaves the image without one";
  VYQLinkImageText::spriteLoader = nullptr;
}

}  // namespace
