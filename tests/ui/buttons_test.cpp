// Ad, like and touch buttons against scripted services on the real frame loop: the ad button's
// flows for a successful ad, a failed ad and a VIP skip (the unlock is in the record before it is
// saved), the like toggle and its single "liked" record, the press/long-press/release timing of the
// touch button, and the press bounce.
#include "tests/ui/widget_fixture.h"

#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "ui/widgets/vyq_buttons.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

// Objects are built in code rather than loaded from a prefab, and no child is assigned to a
// button. The accessors the tests read therefore depend on the child names and nesting made here,
// so change those only together with the widgets.
class ButtonsTest : public WidgetTest {
 protected:
  GameObject* ButtonObject(const std::string& name, Vector2 pos = {}) {
    GameObject* go = UiObject(name, {300, 150}, pos);
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    return go;
  }
  // The ad button component goes on last, so the icon and count text already exist for anything it
  // looks up when added.
  VYQButtonAd* AdButton() {
    GameObject* go = ButtonObject("ButtonAd");
    GameObject* layout = UiObject("Layout", {300, 150}, {}, go->transform());
    UiObject("AdIcon", {60, 60}, {}, layout->transform())->AddComponent<Image>();
    GameObject* nodeText = UiObject("NodeText", {200, 60}, {}, layout->transform());
    UiObject("TextNum", {200, 60}, {}, nodeText->transform())->AddComponent<Text>();
    return go->AddComponent<VYQButtonAd>();
  }
  // AdNum, IsDown and LikedTime keep their defaults, which the tests rely on being 0. InfoId 7
  // matches the picture row added in the video test.
  std::shared_ptr<VYQImageData> Picture() {
    auto p = std::make_shared<VYQImageData>();
    p->InfoId = 7;
    p->ImageName = "pic_7";
    return p;
  }
};


TEST_F(ButtonsTest, SuccessfulAdUnlocksThePictureAndSavesTheUnlock) {
  VYQButtonAd* button = AdButton();
  auto pic = Picture();
  images.allVideos = false;  // a still picture: no count text
  int finished = 0;
  // Starts at -1, which the record never holds here, so a save that never ran differs from one
  // that ran too early and saw 0.
  int isDownAtSave = -1;
  // Reads IsDown while the save is running. After the tap the record would look the same whichever
  // came first, the unlock or the save.
  images.onSave = [&] { isDownAtSave = pic->IsDown; };
  Frames(1);
  button->Setup(pic, 2, [&] { ++finished; });
  EXPECT_TRUE(button->AdIcon()->activeSelf());
  EXPECT_FALSE(button->CountText()->gameObject()->activeSelf()) << "the count shows only for videos";

  // A real tap also covers the path from input through the Button to the handler, which tests
  // calling OnAdClick directly bypass.
  Tap(Screen({0, 0}));
  EXPECT_EQ(ads.shown, (std::vector<int>{2}));
  EXPECT_EQ(pic->AdNum, 1);
  EXPECT_EQ(pic->IsDown, 1);
  EXPECT_EQ(isDownAtSave, 1) << "the unlock is in the record when it is saved";
  EXPECT_EQ(images.saves, 1);
  EXPECT_EQ(finished, 1);
  // An ASSERT, because the next lines index into the event list and must not run when it is empty.
  ASSERT_EQ(analys.Count("download_click"), 1);
  EXPECT_EQ(analys.events[0].values["pic_id"], "pic_7");
  EXPECT_EQ(analys.events[0].values["method"], "1");
}

TEST_F(ButtonsTest, AVideoCountsItsAdsAndUnlocksOnTheFirst) {
  AddPictureRows({{7, "pic_7", "LVGP", 0}});
  VYQButtonAd* button = AdButton();
  auto pic = Picture();
  int finished = 0;
  Frames(1);
  button->Setup(pic, 13, [&] { ++finished; });
  ASSERT_TRUE(button->CountText()->gameObject()->activeSelf());
  // No ad watched yet out of the one needed. The click below raises AdNum to 1, which meets that
  // total and sets IsDown.
  EXPECT_EQ(button->CountText()->text(), "(0/1)");
  button->OnAdClick();
  EXPECT_EQ(pic->AdNum, 1);
  EXPECT_EQ(pic->IsDown, 1);
  EXPECT_EQ(finished, 1);
}

TEST_F(ButtonsTest, FailedAdChangesNothing) {
  VYQButtonAd* button = AdButton();
  auto pic = Picture();
  int finished = 0;
  ads.status = CALL_FALIED;
  widget_test::LogRecorder log;
  Frames(1);
  button->Setup(pic, 2, [&] { ++finished; });
  button->OnAdClick();
  // The service was asked once, so the zeros below come from the failed answer and not from a
  // click that went nowhere.
  EXPECT_EQ(ads.shown.size(), 1u);
  EXPECT_EQ(pic->AdNum, 0);
  EXPECT_EQ(pic->IsDown, 0);
  EXPECT_EQ(images.saves, 0);
  EXPECT_EQ(finished, 0);
  // A status that is neither success nor failure is no reward either.
  ads.status = 15;
  // The same button and record take this second click, so the zeros also show that nothing adds up
  // over two unrewarded tries.
  button->OnAdClick();
  EXPECT_EQ(pic->AdNum, 0);
  EXPECT_EQ(finished, 0);
}

TEST_F(ButtonsTest, VipSkipHidesTheAdAndUnlocksAtOnce) {
  VYQButtonAd* button = AdButton();
  auto pic = Picture();
  // Set before Setup, because the icon and count are checked right after it with no Refresh
  // between.
  ads.vip = true;
  int finished = 0;
  Frames(1);
  button->Setup(pic, 13, [&] { ++finished; });
  EXPECT_FALSE(button->AdIcon()->activeSelf());
  EXPECT_FALSE(button->CountText()->gameObject()->activeSelf());
  button->OnAdClick();
  EXPECT_TRUE(ads.shown.empty()) << "the platform is never asked";
  EXPECT_EQ(pic->IsDown, 1);
  EXPECT_EQ(finished, 1);
  // Without VIP the same button shows its icon again.
  ads.vip = false;
  // IsDown is already 1 here and the icon still returns, so its visibility follows the VIP state
  // and not the unlock.
  button->Refresh();
  EXPECT_TRUE(button->AdIcon()->activeSelf());
}

TEST_F(ButtonsTest, AButtonWithoutPictureDoesNothing) {
  VYQButtonAd* button = AdButton();
  Frames(1);
  // FAIL() returns from the function it stands in, so it needs a void callback. It marks the test
  // failed but ends only the callback.
  button->Setup(nullptr, 1, [] { FAIL() << "no picture, no reward"; });
  button->OnAdClick();
  EXPECT_TRUE(ads.shown.empty());
  EXPECT_TRUE(analys.events.empty());
}

TEST_F(ButtonsTest, PlainAdButtonRewardsOnlyOnSuccess) {
  GameObject* go = ButtonObject("ButtonAdNormal");
  UiObject("AdIcon", {60, 60}, {}, go->transform())->AddComponent<Image>();
  auto* b = go->AddComponent<VYQButtonAdNormal>();
  int rewards = 0;
  // Setup runs before the first frame here, unlike in the other tests, so the button has to accept
  // it that early.
  b->Setup(6, [&] { ++rewards; });
  Frames(1);
  EXPECT_NE(b->AdIcon(), nullptr);
  Tap(Screen({0, 0}));
  EXPECT_EQ(rewards, 1);
  ads.status = CALL_FALIED;
  b->OnAdClick();
  EXPECT_EQ(rewards, 1);
  // Both clicks reached the service with the number given to Setup; only the first, successful one
  // raised the reward count.
  EXPECT_EQ(ads.shown, (std::vector<int>{6, 6}));
}

TEST_F(ButtonsTest, LikeTogglesTheLikedTimeAndReportsOnlyTheLike) {
  GameObject* go = ButtonObject("ButtonLike");
  UiObject("Image", {80, 80}, {}, go->transform())->AddComponent<Image>();
  auto* like = go->AddComponent<VYQButtonLike>();
  auto pic = Picture();
  int finished = 0;
  Frames(1);
  like->Setup(pic, [&] { ++finished; });
  EXPECT_FALSE(like->LikedMark()->gameObject()->activeSelf());

  Tap(Screen({0, 0}));
  // LikedTime is both flag and timestamp: 0 means not liked. The bound lies in 2020, and a time in
  // seconds would be about a thousand times too small to pass it.
  EXPECT_GT(pic->LikedTime, 1600000000000) << "Unix milliseconds";
  EXPECT_TRUE(like->LikedMark()->gameObject()->activeSelf());
  EXPECT_EQ(images.saves, 1);
  EXPECT_EQ(finished, 1);
  ASSERT_EQ(analys.Count("liked"), 1);
  // Compares the whole map, so an extra value in the event fails as well as a wrong one.
  EXPECT_EQ(analys.events.back().values, (std::map<std::string, std::string>{{"pic_id", "pic_7"}}));

  Frames(30);  // past the double-tap window
  Tap(Screen({0, 0}));
  EXPECT_EQ(pic->LikedTime, 0);
  EXPECT_FALSE(like->LikedMark()->gameObject()->activeSelf());
  // Liking and unliking both save and call back; only the event is limited to the like.
  EXPECT_EQ(images.saves, 2);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(analys.Count("liked"), 1) << "unliking sends nothing";
}

// Each callback appends its name and the frame number to one list, so a test can check order and
// timing from the same record.
class TouchButtonTest : public ButtonsTest {
 protected:
  void SetUp() override {
    ButtonsTest::SetUp();
    GameObject* go = UiObject("ButtonDraw", {300, 300});
    go->AddComponent<Image>();
    touch = go->AddComponent<VYQTouchButton>();
    touch->onPress = [this] { log.push_back("press@" + std::to_string(Time::frameCount())); };
    touch->onLongPress = [this] { log.push_back("long@" + std::to_string(Time::frameCount())); };
    touch->onRelease = [this] { log.push_back("release@" + std::to_string(Time::frameCount())); };
    Frames(1);
  }
  // Drops the frame number so that order can be compared alone: "press@12" becomes "press".
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (auto& s : log) n.push_back(s.substr(0, s.find('@')));
    return n;
  }
  VYQTouchButton* touch = nullptr;
  std::vector<std::string> log;
};

TEST_F(TouchButtonTest, HoldingFiresLongPressOnceAndReleaseStillFollows) {
  const Vector2 p = Screen({0, 0});
  Input::Inject({PointerAction::Down, p, 0});
  Frames(1);
  // Read after the frame that takes in the injected press, so the hold is measured from there.
  const int down = Time::frameCount();
  Frames(35);  // 0.58 s
  Input::Inject({PointerAction::Up, p, 0});
  Frames(2);
  ASSERT_EQ(Names(), (std::vector<std::string>{"press", "long", "release"}));
  // "long@" has five characters, so "long@42" leaves 42. The ASSERT above guarantees that entry 1
  // exists and is the long press.
  const int longAt = std::stoi(log[1].substr(5));
  // The tolerance is 2.4 frames, so a gap of 28 to 32 frames passes.
  EXPECT_NEAR(float(longAt - down) / 60.0f, 0.5f, 0.04f) << "the long press fires at 0.5 s of holding";
}

TEST_F(TouchButtonTest, AShortPressFiresPressAndReleaseOnly) {
  const Vector2 p = Screen({0, 0});
  Input::Inject({PointerAction::Down, p, 0});
  Frames(18);  // 0.3 s
  Input::Inject({PointerAction::Up, p, 0});
  // Together with the 18 frames held this makes 58, well past the 30 of a long press, so a timer
  // left running after the release would show up.
  Frames(40);
  EXPECT_EQ(Names(), (std::vector<std::string>{"press", "release"}));
}

TEST_F(TouchButtonTest, MovingTheFingerOffCountsAsRelease) {
  Input::Inject({PointerAction::Down, Screen({0, 0}), 0});
  Frames(5);
  // The target is 300 units wide, so a point 400 from its centre is clearly outside.
  Input::Inject({PointerAction::Move, Screen({400, 0}), 0});
  Frames(5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"press", "release"}));
  EXPECT_FALSE(touch->Pressed());
  Input::Inject({PointerAction::Up, Screen({400, 0}), 0});
  // The wait also runs past the long-press time, so sliding off must have cancelled that too.
  Frames(40);
  EXPECT_EQ(Names(), (std::vector<std::string>{"press", "release"})) << "one release per press";
}

TEST_F(ButtonsTest, PressBounceRestartsFromTheBaseScale) {
  GameObject* go = ButtonObject("Button");
  // A base of 2 instead of 1 shows that the bounce is relative: its peak is 2 x 1.2 = 2.4. It is
  // set before the component is added, so the component never sees another scale.
  go->transform()->set_localScale({2, 2, 2});
  auto* fb = go->AddComponent<VYQButtonComponent>();
  Frames(1);
  Tap(Screen({0, 0}));
  Frames(3);
  EXPECT_GT(go->transform()->localScale().x, 2.0f) << "growing towards 1.2x";
  // If the current, already enlarged scale were taken as the new base, repeated presses would make
  // the button grow for good.
  fb->PlayPressFeedback();  // a second press in the middle of the bounce
  // Checked with no frame in between, so the reset happens inside the call itself.
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f) << "restarts from the base scale";
  Frames(4);
  EXPECT_LE(go->transform()->localScale().x, 2.4f + 1e-4f);
  Frames(30);
  EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-4f) << "back to the base scale";
}

}  // namespace
