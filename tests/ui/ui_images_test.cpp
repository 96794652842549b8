// Pictures into UI images through the real resource component: the cached loads share one load
// per atlas and retry after a failure, the per-target loads let the newest request win and give
// every reference back when the owning form closes, also for pictures still on their way, and the
// image node's placeholder covers a picture that is loading or cannot be had; a picture larger than
// its mask is drawn as the part the mask shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "framework/resource/resource_component.h"
#include "ui/images/vyq_image_node.h"
#include "ui/widgets/vyq_ui_services.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

const std::string kProps = "Assets/GameMain/VYQResources/Modules/Props/Atlas/Props.spriteatlas";
const std::string kCommon = "Assets/GameMain/VYQResources/Modules/Common/Atlas/Common.spriteatlas";

struct ImagesTest : UIFixture {
  fw::ResourceComponent* resource = nullptr;
  void SetUp() override {
    UIFixture::SetUp();
    resource = VYQGameEntryBase::Resource();
  }
  eng::Image* NewImage(const char* name = "Picture") {
    auto* go = eng::GameObject::Create(name, root->transform());
    go->AddComponent<eng::RectTransform>()->set_sizeDelta({10, 10});
    return go->AddComponent<eng::Image>();
  }
  static std::string SpriteName(const eng::Image* image) {
    return image->sprite() ? image->sprite()->name() : std::string("<none>");
  }
  int Uses(const std::string& asset) { return resource->AssetUseCount(asset); }
};

// ---- cached loads --------------------------------------------------------------------------------

TEST_F(ImagesTest, RequestsForOneAtlasShareOneLoadAndAreServedInOrder) {
  eng::Image* a = NewImage("A");
  eng::Image* b = NewImage("B");
  UIUtils::ReplaceImageAtlasInModules(a, "Props", "coin", true);
  UIUtils::ReplaceImageAtlasInModules(b, "Props/gem", false);
  EXPECT_FALSE(a->enabled());
  EXPECT_FALSE(b->enabled());
  EXPECT_TRUE(UIUtils::IsLoading("Props"));
  EXPECT_EQ(UIUtils::WaitingCount("Props"), 2);
  ASSERT_TRUE(FramesUntil([&] { return a->enabled() && b->enabled(); }));
  EXPECT_EQ(SpriteName(a), "coin");
  EXPECT_EQ(SpriteName(b), "gem");
  EXPECT_EQ(dynamic_cast<eng::RectTransform*>(a->transform())->sizeDelta(), eng::Vector2(128, 128));
  EXPECT_EQ(dynamic_cast<eng::RectTransform*>(b->transform())->sizeDelta(), eng::Vector2(10, 10));
  EXPECT_EQ(Uses(kProps), 1);  // one load for both
  EXPECT_FALSE(UIUtils::IsLoading("Props"));

  // A sprite not asked before comes out of the cached atlas inside the call, and is cached.
  eng::Image* c = NewImage("C");
  UIUtils::ReplaceImageAtlasInModules(c, "Props", "gem", false);
  EXPECT_EQ(SpriteName(c), "gem");
  EXPECT_TRUE(UIUtils::HasCachedSprite("Props/gem"));
  // A name the atlas lacks is cached as nothing.
  UIUtils::ReplaceImageAtlasInModules(c, "Props", "star", false);
  EXPECT_EQ(c->sprite(), nullptr);
  EXPECT_TRUE(UIUtils::HasCachedSprite("Props/star"));
}

TEST_F(ImagesTest, AFailedAtlasLoadIsTriedAgainByTheNextRequest) {
  LogCapture log;
  eng::Image* image = NewImage();
  UIUtils::ReplaceImageAtlasInModules(image, "Later", "coin", false);
  ASSERT_TRUE(FramesUntil([&] { return !UIUtils::IsLoading("Later"); }));
  EXPECT_EQ(log.Count("Can not load Atlas 'Later'"), 1);
  EXPECT_FALSE(image->enabled());

  // The atlas becomes available (a downloaded package); the next request loads it.
  const std::string dir = std::string(std::getenv("SORVANE_TEST_TMP")) + "/images-package";
  std::filesystem::create_directories(dir + "/GameMain/VYQResources/Modules/Later/Atlas");
  std::filesystem::copy_file(std::string(SORVANE_FIXTURES) + "/ui/assets/GameMain/VYQResources/Modules/Props/Atlas/Props.svg",
                             dir + "/GameMain/VYQResources/Modules/Later/Atlas/Props.svg",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(std::string(SORVANE_FIXTURES) +
                                 "/ui/assets/GameMain/VYQResources/Modules/Props/Atlas/Props.spriteatlas",
                             dir + "/GameMain/VYQResources/Modules/Later/Atlas/Later.spriteatlas",
                             std::filesystem::copy_options::overwrite_existing);
  eng::Assets::AddOverrideRoot(dir);
  UIUtils::ReplaceImageAtlasInModules(image, "Later", "coin", false);
  EXPECT_TRUE(UIUtils::IsLoading("Later"));
  ASSERT_TRUE(FramesUntil([&] { return image->enabled(); }));
  EXPECT_EQ(SpriteName(image), "coin");
  EXPECT_EQ(log.Count("Can not load Atlas 'Later'"), 1);
}

TEST_F(ImagesTest, InitForgetsAtlasesWithoutLeavingImagesDisabled) {
  eng::Image* image = NewImage();
  UIUtils::ReplaceImageAtlasInModules(image, "Props", "coin", false);
  ASSERT_TRUE(FramesUntil([&] { return image->enabled(); }));
  UIUtils::Init();
  EXPECT_FALSE(UIUtils::HasCachedAtlas("Props"));
  UIUtils::ReplaceImageAtlasInModules(image, "Props", "gem", false);
  EXPECT_FALSE(image->enabled());
  EXPECT_TRUE(UIUtils::IsLoading("Props"));
  ASSERT_TRUE(FramesUntil([&] { return image->enabled(); }));
  EXPECT_EQ(SpriteName(image), "gem");
}

TEST_F(ImagesTest, SingleSpritesRenderersAndNativeSize) {
  int calls = 0;
  eng::Image* image = NewImage();
  UIUtils::ReplaceUIImage(image, "Widgets/Atlas/Widgets.svg", false, 3, [&](const std::shared_ptr<eng::Sprite>& s) {
    calls += s != nullptr;
  });
  ASSERT_TRUE(FramesUntil([&] { return calls == 1; }));
  UIUtils::ReplaceUIImage(NewImage(), "Widgets/Atlas/Widgets.svg", false, 3, [&](const std::shared_ptr<eng::Sprite>&) {
    ++calls;
  });
  EXPECT_EQ(calls, 2);  // cached: the callback runs inside the call

  auto* go = eng::GameObject::Create("Renderer");
  auto* renderer = go->AddComponent<eng::SpriteRenderer>();
  renderer->size = {3, 2};
  UIUtils::ReplaceSpriteAtlasInModules(renderer, "Props", "coin", false);
  ASSERT_TRUE(FramesUntil([&] { return renderer->sprite != nullptr; }));
  EXPECT_EQ(renderer->size, eng::Vector2(3, 2));
  UIUtils::ReplaceSpriteAtlasInModules(renderer, "Props", "gem", true);
  EXPECT_EQ(renderer->size, eng::Vector2(1.28f, 1.28f));

  // Native size corrects for sprites whose pixels per unit differ from 100.
  auto texture = eng::Texture::Create(64, 32);
  image->set_sprite(eng::Sprite::Create(texture, eng::Rect(0, 0, 64, 32), {0.5f, 0.5f}, 200));
  UIUtils::SetNativeSize(image);
  EXPECT_EQ(dynamic_cast<eng::RectTransform*>(image->transform())->rect().size(), eng::Vector2(64, 32));
  image->set_sprite(eng::Sprite::Create(texture, eng::Rect(0, 0, 64, 32), {0.5f, 0.5f}, 100));
  UIUtils::SetNativeSize(image);
  EXPECT_EQ(dynamic_cast<eng::RectTransform*>(image->transform())->rect().size(), eng::Vector2(64, 32));

  LogCapture log;
  UIUtils::ReplaceImageAtlasInModules(nullptr, "Props", "coin", false);
  EXPECT_TRUE(log.Contains("ReplaceImageInAtlas obj is null,Props-coin"));
}

// ---- per-target loads ----------------------------------------------------------------------------

TEST_F(ImagesTest, TheNewestRequestOfAnImageWins) {
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  eng::Image* icon = form->gameObject()->Find("Icons/Icon0")->GetComponent<eng::Image>();
  std::vector<std::string> called;
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Props", "coin", false, "Modules",
                                   [&](const std::shared_ptr<eng::Sprite>& s) { called.push_back("coin:" + s->name()); });
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Common/panel", false, "Modules",
                                   [&](const std::shared_ptr<eng::Sprite>& s) { called.push_back("panel:" + s->name()); });
  ASSERT_TRUE(FramesUntil([&] { return SpriteName(icon) == "panel"; }));
  Frames(3);  // the superseded load has arrived too
  EXPECT_EQ(called, std::vector<std::string>{"panel:panel"});
  EXPECT_EQ(Uses(kProps), 0);   // the superseded result went back on arrival
  EXPECT_EQ(Uses(kCommon), 1);  // the image holds what it shows

  // A picture already in memory shows at once and beats an older load still on its way.
  resource->ForceUnloadUnusedAssets();
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Props", "gem", false, "Modules");
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Common", "well", false, "Modules");
  EXPECT_EQ(SpriteName(icon), "well");
  Frames(5);
  EXPECT_EQ(SpriteName(icon), "well");
  EXPECT_EQ(Uses(kProps), 0);
  EXPECT_EQ(Uses(kCommon), 1);

  // Two sprites of one atlas before it arrives: both completions show the newer one.
  resource->ForceUnloadUnusedAssets();
  called.clear();
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Props", "coin", false, "Modules",
                                   [&](const std::shared_ptr<eng::Sprite>& s) { called.push_back("a:" + s->name()); });
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Props", "gem", false, "Modules",
                                   [&](const std::shared_ptr<eng::Sprite>& s) { called.push_back("b:" + s->name()); });
  ASSERT_TRUE(FramesUntil([&] { return called.size() == 2; }));
  Frames(3);
  EXPECT_EQ(SpriteName(icon), "gem");
  EXPECT_EQ(called, (std::vector<std::string>{"b:gem", "b:gem"}));
  EXPECT_EQ(Uses(kProps), 1);
  EXPECT_EQ(Uses(kCommon), 0);
}

TEST_F(ImagesTest, ClosingAFormGivesBackEveryPictureItHolds) {
  const int propsBefore = Uses(kProps), commonBefore = Uses(kCommon);
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  auto icon = [&](int i) {
    return form->gameObject()->Find("Icons/Icon" + std::to_string(i))->GetComponent<eng::Image>();
  };
  UIUtils::ReplaceImageSpriteAsset(form, icon(0), "Props", "coin", true, "Modules");
  UIUtils::ReplaceImageSpriteAsset(form, icon(1), "Props", "gem", false, "Modules");
  UIUtils::ReplaceImageSpriteAsset(form, icon(2), "Common", "dot", false, "Modules");
  ASSERT_TRUE(FramesUntil([&] { return UIUtils::LoadTaskCount() == 0; }));
  EXPECT_EQ(SpriteName(icon(0)), "coin");
  EXPECT_EQ(SpriteName(icon(2)), "dot");
  EXPECT_EQ(Uses(kProps), propsBefore + 2);  // no shared wait: one use per target
  EXPECT_EQ(Uses(kCommon), commonBefore + 1);

  form->Close(true);
  EXPECT_EQ(Uses(kProps), propsBefore);
  EXPECT_EQ(Uses(kCommon), commonBefore);

  // Open again and show the same pictures: now served from memory, and given back again.
  form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  UIUtils::ReplaceImageSpriteAsset(form, icon(0), "Props", "coin", false, "Modules");
  Frames(3);
  UIUtils::ReplaceImageSpriteAsset(form, icon(1), "Props", "coin", false, "Modules");
  EXPECT_EQ(SpriteName(icon(1)), "coin");
  EXPECT_EQ(Uses(kProps), propsBefore + 2);
  UIUtils::UnloadDependencyObjFromAsset(form);
  EXPECT_EQ(Uses(kProps), propsBefore);
}

TEST_F(ImagesTest, PicturesArrivingAfterTheirFormClosedAreGivenBackAtOnce) {
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  eng::Image* icon = form->gameObject()->Find("Icons/Icon0")->GetComponent<eng::Image>();
  int called = 0;
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Props", "coin", false, "Modules",
                                   [&](const std::shared_ptr<eng::Sprite>&) { ++called; });
  form->Close(true);  // before the atlas arrives
  ASSERT_TRUE(FramesUntil([&] { return UIUtils::GetLoadTask(icon) == nullptr; }));
  Frames(2);
  EXPECT_EQ(icon->sprite(), nullptr);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(Uses(kProps), 0);

  // Nothing stays recorded under the closed form: its next close has nothing to give back.
  form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  form->Close(true);
  EXPECT_EQ(Uses(kProps), 0);

  // A target switched off while its picture loads gets nothing either.
  eng::Image* loose = NewImage("Loose");
  UIUtils::ReplaceImageSpriteAsset("Loose", loose, "Common", "dot", false, "Modules", nullptr);
  loose->gameObject()->SetActive(false);
  ASSERT_TRUE(FramesUntil([&] { return UIUtils::GetLoadTask(loose) == nullptr; }));
  EXPECT_EQ(loose->sprite(), nullptr);
  EXPECT_EQ(Uses(kCommon), 0);
}

TEST_F(ImagesTest, AFailedLoadDropsTheTaskAndItsOtherLoads) {
  LogCapture log;
  UGuiForm* form = Open(kPopupA);
  ASSERT_NE(form, nullptr);
  eng::Image* icon = form->gameObject()->Find("Icons/Icon0")->GetComponent<eng::Image>();
  int called = 0;
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Props", "coin", false, "Modules",
                                   [&](const std::shared_ptr<eng::Sprite>&) { ++called; });
  UIUtils::ReplaceImageSpriteAsset(form, icon, "Missing", "x", false, "Modules",
                                   [&](const std::shared_ptr<eng::Sprite>&) { ++called; });
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("Can not load Atlas 'Missing'"); }));
  Frames(3);
  EXPECT_EQ(UIUtils::GetLoadTask(icon), nullptr);
  EXPECT_EQ(icon->sprite(), nullptr);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(Uses(kProps), 0);
  EXPECT_TRUE(icon->enabled());  // this scheme never disables a target
}

// ---- the image node's placeholder ----------------------------------------------------------------

/// Keeps every remote load waiting for the test's answer; shipped pictures point at no file.
struct WaitingPictures : IVYQImageService {
  std::vector<std::function<void(int, const std::string&)>> loads;
  bool IsVideoImage(const VYQImageInfo*) override { return false; }
  void SaveData() override {}
  void LoadImageInto(eng::Image*, const VYQImageInfo*, bool, const std::string&,
                     std::function<void(int, const std::string&)> done) override {
    loads.push_back(std::move(done));
  }
  void CancelImageLoad(const VYQImageInfo*, bool, const std::string&) override {}
  void ReleaseLoadedImage(const VYQImageInfo*, bool, const std::string&) override {}
  std::string GetLocalTexturePath(const VYQImageInfo*, const std::string& name, bool) override {
    return "Assets/GameMain/VYQResources/Texture/NONE/L/" + name + ".jpg";
  }
};

TEST_F(ImagesTest, TheImageNodesPlaceholderCoversAPictureThatIsLoadingOrCannotBeHad) {
  WaitingPictures pictures;
  UIServices::SetImageService(&pictures);
  eng::Image* image = NewImage();
  VYQImageNode* node = image->gameObject()->AddComponent<VYQImageNode>();
  const VYQImageInfo remote = VYQImageInfo::Make(5, "p5", "LVGP", 0);
  VYQImageInfo shipped = VYQImageInfo::Make(8, "p8", "NONE", 0);
  shipped.IsLocal = 1;
  for (const VYQImageInfo* row : {&remote, static_cast<const VYQImageInfo*>(&shipped)}) {
    SCOPED_TRACE(row->ImageName);
    LogCapture log;
    node->SetImage(row, row->ImageName, false, true);
    // Until the placeholder's atlas is there, the image has nothing to draw: not a white box.
    int white = 0;
    ASSERT_TRUE(FramesUntil([&] {
      white += image->enabled() && !image->sprite();
      return SpriteName(image) == "ui_select_box_1";
    }));
    EXPECT_EQ(white, 0);
    EXPECT_TRUE(image->enabled());
    if (row == &remote) pictures.loads.back()(CALL_FALIED, "p5/L");
    ASSERT_TRUE(FramesUntil([&] { return node->LoadFailed(); }));
    Frames(2);
    EXPECT_EQ(SpriteName(image), "ui_select_box_1") << "it stays";
    EXPECT_TRUE(log.Contains("could not be loaded; the placeholder stays"));
  }

  // Asked again after a failure, the picture is loaded again; when it comes it replaces the placeholder.
  node->SetImage(&remote, "p5", false, true);
  pictures.loads.back()(CALL_FALIED, "p5/L");
  node->SetImage(&remote, "p5", false, true);
  node->SetImage(&remote, "p5", false, true);
  EXPECT_EQ(pictures.loads.size(), 3u) << "once more after the failure, not for every ask";
  image->set_sprite(eng::Sprite::FromTexture(eng::Texture::Create(4, 4, {10, 20, 30, 255})));  // as the loader does
  pictures.loads.back()(CALL_SUCCESS, "p5/L");
  Frames(3);
  EXPECT_FALSE(node->Loading());
  EXPECT_FALSE(node->LoadFailed());
  EXPECT_NE(SpriteName(image), "ui_select_box_1");
  EXPECT_TRUE(image->enabled());
  UIServices::SetImageService(nullptr);
}

// ---- the image node's crop to its mask ----------------------------------------------------------

TEST_F(ImagesTest, APictureLargerThanItsMaskIsDrawnAsThePartTheMaskShows) {
  // A 270 x 405 picture in a rect under a 152 x 152 mask; texel rects are bottom-left based.
  struct Case {
    const char* name;
    eng::Vector2 size, position;
    bool keepAspect;
    bool cropped;
    eng::Rect texels;  // shown part of the picture when cropped
    eng::Vector2 shownPosition;
  };
  const Case cases[] = {
      {"taller than the mask", {152, 228}, {0, 0}, false, true, {0, 67.5f, 270, 270}, {0, 0}},
      {"kept to its own aspect", {152, 228}, {0, 0}, true, true, {0, 67.5f, 270, 270}, {0, 0}},
      {"moved up in the mask", {152, 228}, {0, 20}, false, true, {0, 31.9737f, 270, 270}, {0, 0}},
      {"wider and lower", {304, 228}, {0, -38}, false, true, {67.5f, 135, 135, 270}, {0, 0}},
      {"inside the mask", {100, 150}, {0, 0}, false, false, {}, {}},
      {"kept to its aspect in a square", {228, 228}, {0, 0}, true, false, {}, {}},
  };
  WaitingPictures pictures;
  UIServices::SetImageService(&pictures);
  const auto full = eng::Sprite::FromTexture(eng::Texture::Create(270, 405, {10, 20, 30, 255}));
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* maskGo = eng::GameObject::Create("Mask", root->transform());
    maskGo->AddComponent<eng::RectTransform>()->set_sizeDelta({152, 152});
    maskGo->AddComponent<eng::RectMask2D>();
    auto* go = eng::GameObject::Create("Picture", maskGo->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->set_sizeDelta(c.size);
    rt->set_anchoredPosition(c.position);
    eng::Image* image = go->AddComponent<eng::Image>();
    auto* node = go->AddComponent<VYQImageNode>();
    node->set_cropToMask(true);
    const VYQImageInfo row = VYQImageInfo::Make(++id, "p", "LVGP", 0);
    node->SetImage(&row, "p", true, false);
    image->set_preserveAspect(c.keepAspect);
    image->set_sprite(full);  // as the loader does
    pictures.loads.back()(CALL_SUCCESS, "p");
    EXPECT_EQ(image->sprite(), full) << "the whole picture stays the image's own (saved to the gallery)";
    if (!c.cropped) {
      EXPECT_EQ(image->overrideSprite(), full);
      EXPECT_EQ(rt->sizeDelta(), c.size);
      EXPECT_EQ(rt->anchoredPosition(), c.position);
      continue;
    }
    const eng::Rect shown = image->overrideSprite()->rect;
    EXPECT_NEAR(shown.x, c.texels.x, 1e-3f);
    EXPECT_NEAR(shown.y, c.texels.y, 1e-3f);
    EXPECT_NEAR(shown.width, c.texels.width, 1e-3f);
    EXPECT_NEAR(shown.height, c.texels.height, 1e-3f);
    EXPECT_EQ(image->overrideSprite()->texture, full->texture);
    EXPECT_EQ(rt->sizeDelta(), eng::Vector2(152, 152)) << "drawn in the mask's rect";
    EXPECT_EQ(rt->anchoredPosition(), c.shownPosition);

    // Another picture asked for: the rect of the prefab and the placeholder's sprite are back.
    const VYQImageInfo next = VYQImageInfo::Make(++id, "q", "LVGP", 0);
    node->SetImage(&next, "q", true, false);
    EXPECT_EQ(image->overrideSprite(), image->sprite());
    EXPECT_EQ(rt->sizeDelta(), c.size);
    EXPECT_EQ(rt->anchoredPosition(), c.position);
  }
  UIServices::SetImageService(nullptr);
}

}  // namespace
