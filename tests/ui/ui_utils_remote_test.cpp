// The rest of UIUtils: remote pictures against a scripted server layer (order of the failure
// action and the fallback, pivots, bytes that are no picture), the shared grey material, captures
// clamped to the screen with their files, and the height and text-width measures.
#include "tests/ui/widget_fixture.h"

#include <filesystem>

#include "core/util/vyq_file_utils.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "ui/images/ui_utils.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

// Queues each request and replies only when the test calls Answer, so a test can look at the state
// between asking and the reply.
struct ScriptedNet : IVYQNetService {
  std::map<std::string, std::string> replies;  // url -> bytes; absent: failure
  std::vector<std::pair<std::string, std::function<void()>>> pending;
  void CustomRequest(const std::string& url, std::function<void(const std::string&)> ok,
                     std::function<void(const std::string&)> fail) override {
    // The reply is looked up when the queued action runs, not when the request is made, so an
    // entry added to replies in between still counts.
    pending.push_back({url, [this, url, ok, fail] {
                         auto it = replies.find(url);
                         if (it != replies.end()) ok(it->second);
                         else fail("404");
                       }});
  }
  void Answer() {
    // The queue is moved out before anything runs: a callback that requests again adds to the
    // emptied vector, which leaves this loop's iterators valid, and waits for the next Answer.
    auto p = std::move(pending);
    pending.clear();
    for (auto& [u, f] : p) f();
  }
};

class UiUtilsRemoteTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Drops what an earlier test may have cached before this one loads anything.
    UIUtils::CleanCache();
    UIServices::SetNet(&net);
    std::string png;
    ASSERT_TRUE(Texture::Create(20, 10, {255, 0, 0, 255})->EncodeToPNG(png));
    net.replies["http://127.0.0.1/pic.png"] = png;
    // The net layer reports success for this address, so a failure seen by the test comes from the
    // bytes; an address without an entry fails in the net layer itself.
    net.replies["http://127.0.0.1/bad.png"] = "not a picture at all";
    img = UiObject("Net", {100, 100})->AddComponent<Image>();
  }
  void TearDown() override {
    // The service was given the address of a member, so it must be unset before the fixture is
    // destroyed.
    UIServices::SetNet(nullptr);
    UIUtils::CleanCache();
    WidgetTest::TearDown();
  }
  ScriptedNet net;
  Image* img = nullptr;
};

TEST_F(UiUtilsRemoteTest, APictureArrivesWithItsPivotAndBadBytesFail) {
  std::vector<std::string> log;
  UIUtils::GetNetImage("http://127.0.0.1/pic.png", img, [&](const std::shared_ptr<Sprite>& s) {
    log.push_back("ok");
    EXPECT_EQ(s->pivot, (Vector2{0, 0})) << "centre pivot off: lower-left corner";
  }, [&] { log.push_back("fail"); }, false);
  EXPECT_FALSE(img->enabled()) << "disabled while the picture is on its way";
  net.Answer();
  EXPECT_TRUE(img->enabled());
  ASSERT_NE(img->sprite(), nullptr);
  // 20 is the width of the PNG encoded in SetUp, which shows the sprite was made from the reply's
  // bytes.
  EXPECT_EQ(img->sprite()->texture->width(), 20);

  UIUtils::GetNetImage("http://127.0.0.1/bad.png", img, [&](const std::shared_ptr<Sprite>&) { log.push_back("ok"); },
                       [&] { log.push_back("fail"); }, true);
  net.Answer();
  EXPECT_EQ(log, (std::vector<std::string>{"ok", "fail"}));
  EXPECT_FALSE(img->enabled()) << "a reply that is no picture leaves the image disabled";
}

TEST_F(UiUtilsRemoteTest, AnEmptyUrlRunsTheFailureThenTheFallbackAtOnce) {
  std::vector<std::string> log;
  UIUtils::GetNetImage("", img, "Common/none", [&](const std::shared_ptr<Sprite>&) { log.push_back("ok"); },
                       [&] {
                         log.push_back("fail");
                         EXPECT_FALSE(UIUtils::IsLoading("Common/none")) << "the fallback comes after the action";
                       },
                       true);
  EXPECT_EQ(log, (std::vector<std::string>{"fail"})) << "inside the call";
  EXPECT_TRUE(UIUtils::IsLoading("Common/none")) << "then the default picture is asked for, inside the call";
  EXPECT_TRUE(net.pending.empty()) << "nothing is fetched";
  // The atlas fallback asks for the default sprite.
  UIUtils::GetNetImage("http://127.0.0.1/missing.png", img, "Common", "white", nullptr, [&] { log.push_back("fail2"); },
                       "UI", true);
  // With a usable address the fallback waits for the outcome of the request, unlike the empty
  // address above, which fails inside the call.
  EXPECT_FALSE(UIUtils::IsLoading("Common"));
  net.Answer();
  EXPECT_EQ(log.back(), "fail2");
  EXPECT_EQ(UIUtils::WaitingCount("Common"), 1) << "the default atlas sprite is asked for after the action";
}

TEST_F(UiUtilsRemoteTest, UngreyingDropsEveryMaterialAndGreyImagesAreLeftAlone) {
  GameObject* root = UiObject("Root", {10, 10});
  auto* a = UiObject("A", {10, 10}, {}, root->transform())->AddComponent<Image>();
  GameObject* hidden = UiObject("B", {10, 10}, {}, root->transform());
  auto* b = hidden->AddComponent<Image>();
  hidden->SetActive(false);
  // Made here rather than loaded, so the name set on the next line is all that marks it as the
  // grey material.
  auto grey = std::make_shared<Material>();
  grey->set_name("GrayImage");
  a->set_material(grey);
  b->set_material(grey);
  UIUtils::SetGray(a, true, "UI");  // already grey: nothing is loaded or changed
  EXPECT_EQ(a->material(), grey);
  // Root has no image of its own; the call has to reach the images on its children.
  UIUtils::SetGray(root, false, "UI");
  EXPECT_EQ(a->material(), nullptr);
  EXPECT_EQ(b->material(), nullptr) << "inactive images too";
}

TEST_F(UiUtilsRemoteTest, MeasuresOfHeightAndText) {
  // One pixel under 1920 must still give exactly 1, not 1919 / 1920, so the scale does not shrink
  // on shorter screens.
  Screen::SetResolution(1080, 1919);
  EXPECT_FLOAT_EQ(UIUtils::GetHeightScale(), 1);
  // 2400 / 1920 = 1.25.
  Screen::SetResolution(1080, 2400);
  EXPECT_FLOAT_EQ(UIUtils::GetHeightScale(), 1.25f);
  Screen::SetResolution(1080, 1920);
  auto* t = UiObject("T", {400, 100})->AddComponent<Text>();
  t->set_fontSize(40);
  t->set_text("ab");
  const float ab = UIUtils::GetTextWidth(t, false);
  EXPECT_GT(ab, 0);
  t->set_text("ab\ncd");
  // With true the text measures as wide as "ab" alone; with false what follows the line break adds
  // to the width.
  EXPECT_FLOAT_EQ(UIUtils::GetTextWidth(t, true), ab);
  EXPECT_GT(UIUtils::GetTextWidth(t, false), ab);
  EXPECT_FLOAT_EQ(UIUtils::GetTextWidth(nullptr, true), 0);
}

class CaptureTest : public WidgetTest {
 protected:
  // Captures need rendered pixels, so these tests ask for an offscreen renderer and skip where
  // there is none.
  VideoMode Video() const override { return VideoMode::Offscreen; }
};

TEST_F(CaptureTest, ARectanglePartlyOffTheScreenIsClampedAndWritten) {
  if (!engine->graphics()) GTEST_SKIP() << "no offscreen renderer here";
  Frames(2);
  // Across, 1000 + 200 passes the 1080 wide screen, leaving 1080 - 1000 = 80; down, the span from
  // -50 to 100 keeps only 0 to 100. This overload also writes the file before it returns.
  auto tex = UIUtils::CaptureVYQScreenShot(Rect{1000, -50, 200, 150}, "../edge shot");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 80) << "clamped to the screen's right edge";
  EXPECT_EQ(tex->height(), 100) << "and to its bottom";
  const std::string file = UIUtils::CaptureFilePath("../edge shot");
  EXPECT_EQ(file, VYQFileUtils::GetReadWritePath("CacheImage") + "edgeshot.png") << "the name cannot leave the folder";
  EXPECT_TRUE(std::filesystem::exists(file));
  // A rectangle wholly outside the screen has nothing left after clamping and gives null, not an
  // empty texture.
  EXPECT_EQ(UIUtils::CaptureVYQScreenShot(Rect{5000, 5000, 10, 10}, false, "off"), nullptr);
  auto unsaved = UIUtils::CaptureVYQScreenShot(Rect{0, 0, 10.7f, 10.2f}, false, "nofile");
  ASSERT_NE(unsaved, nullptr);
  // The fraction is cut off: 10.7 becomes 10, where rounding would give 11.
  EXPECT_EQ(unsaved->width(), 10);
  EXPECT_FALSE(std::filesystem::exists(UIUtils::CaptureFilePath("nofile")));
}

}  // namespace
