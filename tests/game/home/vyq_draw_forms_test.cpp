// The drawing forms on the real frame loop, by real taps: each star paints 4 % and the 25th press
// finishes the drawing, whose finish form then plays it until its continue button brings the next
// one; a hold repeats a step every 0.2 s until the finger lifts, the stars run out (the star tip
// form, whose Go button sends the player to a level) or the drawing is finished; gold finishes a
// drawing only with 500 of it; with no drawing open both buttons are off and nothing is spent;
// the list shows the records, then a locked cell per drawing to come, and opens finished ones;
// closing the help form once stops it from opening by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/entry/vyq_notification.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/event/game_event_args.h"
#include "framework/localization/localization_component.h"
#include "home/draw/vyq_draw_forms.h"
#include "home/draw/vyq_draw_list_form.h"
#include "home/draw/vyq_draw_service.h"
#include "home/photo/vyq_photo_page_form.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/props/vyq_props_service.h"
#include "tests/game/support/result_forms_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_video_node.h"

namespace playtest {
namespace {

// Paths from the root of VYQDrawForm's object. Part looks them up on each call, so they have to
// follow any change to that form's node tree.
constexpr const char* kDrawButton = "Content/Bottom/ButtonDraw";
constexpr const char* kCompleteButton = "Content/Bottom/ButtonCompleted";

// Each test starts with the picture table loaded and its first drawing open. The table comes
// before StartDrawing because the drawings are picked from its rows.
struct DrawForms : ResultForms {
  // Every tracked event as its id and JSON text, in order of arrival. Nothing empties it during a
  // test, so Count covers the whole test so far.
  std::vector<std::pair<std::string, std::string>> events;
  // The EventType of what arrives on the star tip form's home channel. Arguments of another type
  // than VYQEventArgs are passed over.
  std::vector<std::string> homeEvents;
  // Kept as a member because TearDown has to hand RemoveNotification the same handler that SetUp
  // registered.
  fw::EventHandler homeListener;

  void SetUp() override {
    ResultForms::SetUp();
    LoadTables({"ImageInfo"});
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) { events.emplace_back(id, json); };
    homeListener = fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
      if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) homeEvents.push_back(a->EventType);
    });
    VYQNotification::AddNotification(VYQDrawStarTipForm::kHomeChannel, homeListener);
    VYQDrawService::Instance()->StartDrawing();
  }
  void TearDown() override {
    // The listener and the analytics hook both capture this fixture, and both outlive it unless
    // removed here. They go before the base teardown, so nothing it triggers is recorded.
    VYQNotification::RemoveNotification(VYQDrawStarTipForm::kHomeChannel, homeListener);
    VYQAnalyticsBase::OnTracked = nullptr;
    ResultForms::TearDown();
  }
  static VYQPropsService* props() { return VYQPropsService::Instance(); }
  static VYQDrawService* draws() { return VYQDrawService::Instance(); }
  static int Stars() { return props()->GetPropNum(VYQDrawForm::kStarProp); }
  // AddProp takes a change and not a total, so the difference is passed: with 30 stars held,
  // SetStars(4) adds -26.
  static void SetStars(int n) { props()->AddProp(VYQDrawForm::kStarProp, n - Stars(), true); }
  // Needs a record to exist, since the pointer is not checked. The record lives in a vector to
  // which finishing a drawing appends, and that can move the records, so call this again after a
  // finish instead of keeping the reference.
  static const VYQDrawData& Current() { return *draws()->GetCurrentDrawData(); }
  // DrawList is an optional that stays empty after a damaged save, and it is dereferenced here
  // unchecked. An empty saved list is fine and gives size 0.
  static const std::vector<VYQDrawData>& List() { return draws()->DrawList()->List; }
  int Count(const char* event) const {
    return int(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.first == event; }));
  }
  // EXPECT is used because gtest's ASSERT cannot stand in a function that returns a value. A form
  // that fails to open is therefore reported here while the test goes on.
  VYQDrawForm* OpenDraw() {
    UIExtension::OpenUIForm(UI(), VYQDrawForm::FormId);
    EXPECT_TRUE(WaitOpen(VYQDrawForm::FormId));
    return Logic<VYQDrawForm>(VYQDrawForm::FormId);
  }
  VYQDrawForm* DrawForm() { return Logic<VYQDrawForm>(VYQDrawForm::FormId); }
  eng::GameObject* Part(const char* path) { return FormRoot(VYQDrawForm::FormId)->Find(path); }
  eng::GameObject* PartOf(int form, const char* path) { return FormRoot(form)->Find(path); }
  void TapPart(const char* path) { gametest::Tap(*engine, Part(path)); }
  bool Usable(const char* path) { return Part(path)->GetComponent<eng::Button>()->IsInteractable(); }
  // The height of the mask over the picture. A reveal moves it from 0 towards PictureHeight, so
  // the share painted is the ratio of the two.
  float Revealed() { return Part("Content/Center/Layout/Mask")->GetComponent<eng::RectTransform>()->sizeDelta().y; }
  float PictureHeight() { return Part("Content/Center/Layout")->GetComponent<eng::RectTransform>()->sizeDelta().y; }
  static std::string Localized(const char* key) { return VYQGameEntryBase::Localization()->GetString(key); }
  eng::Vector2 DrawButtonCentre() {
    return eng::RectTransformUtility::ScreenCenter(Part(kDrawButton)->GetComponent<eng::RectTransform>());
  }
};

TEST_F(DrawForms, TwentyFivePressesPaintADrawingWhoseFinishFormBringsTheNextOne) {
  // 25 stars finish the drawing, so 5 are left over. The same 5 has to turn up in the star_left
  // parameter of the finish event.
  SetStars(30);
  VYQDrawForm* form = OpenDraw();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->CurDrawData(), &Current());
  EXPECT_FLOAT_EQ(Revealed(), 0);
  for (int press = 1; press <= 24; ++press) {
    TapPart(kDrawButton);
    // At 60 frames a second that is 12 frames, so 14 leave two spare and the mask is at rest
    // before the next press and before the height is compared after the loop.
    Frames(14);  // the reveal runs 0.2 s
    ASSERT_EQ(Current().Progress, 4 * press);
    ASSERT_EQ(Stars(), 30 - press);
  }
  // 24 presses of 4 % make 96 %, the last state in which the drawing is still open.
  EXPECT_FLOAT_EQ(Revealed(), PictureHeight() * 0.96f);
  EXPECT_EQ(Current().PassTime, 0);
  EXPECT_EQ(Count("gallery_finish"), 0);

  // No Frames call follows this tap, so the checks down to the closed finish form look at the
  // moment when the service has already moved on but the last reveal has not ended.
  TapPart(kDrawButton);
  ASSERT_EQ(List().size(), 2u) << "the 25th star finishes the drawing and opens the next";
  EXPECT_EQ(List()[0].Progress, 100);
  EXPECT_GT(List()[0].PassTime, 0);
  EXPECT_EQ(Stars(), 5);
  ASSERT_EQ(Count("gallery_finish"), 1);
  // The count asserted just above guarantees a match, without which find_if would return end and
  // must not be dereferenced. The reference points into events, so it holds only while no further
  // event is added.
  const std::string& params = std::find_if(events.begin(), events.end(), [](auto& e) { return e.first == "gallery_finish"; })->second;
  EXPECT_NE(params.find("draw_001"), std::string::npos) << params;
  EXPECT_NE(params.find("\"star_left\":5"), std::string::npos) << params;
  // The finished drawing stays on screen, its buttons off, while its reveal ends.
  EXPECT_EQ(DrawForm()->CurDrawData()->ImageName, "draw_001");
  EXPECT_FALSE(Usable(kDrawButton));
  EXPECT_FALSE(Usable(kCompleteButton));
  EXPECT_FALSE(Open(VYQDrawFinishForm::FormId)) << "not before the reveal ends";
  ASSERT_TRUE(WaitOpen(VYQDrawFinishForm::FormId, 20));
  EXPECT_FLOAT_EQ(Revealed(), PictureHeight());
  auto* finish = Logic<VYQDrawFinishForm>(VYQDrawFinishForm::FormId);
  ASSERT_NE(finish->Data(), nullptr);
  EXPECT_EQ(finish->Data()->ImageName, "draw_001");
  eng::GameObject* video = PartOf(VYQDrawFinishForm::FormId, "Content/NodeImage/ImageBg2/Mask/Video");
  EXPECT_TRUE(video->activeSelf()) << "a finished drawing plays as its clip";
  // Half a second with the finish form left open: the service has had draw_002 open since the 25th
  // press, yet the form below must not switch to it on its own.
  Frames(30);
  EXPECT_EQ(DrawForm()->CurDrawData()->ImageName, "draw_001") << "the next drawing waits for continue";

  gametest::Tap(*engine, PartOf(VYQDrawFinishForm::FormId, "Content/NodeButton/ButtonContinue"));
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQDrawFinishForm::FormId); }, 30));
  // Addresses are compared, not contents: the form works on the service's own record, so a step it
  // paints shows up in the list at once.
  EXPECT_EQ(DrawForm()->CurDrawData(), &List()[1]);
  EXPECT_EQ(DrawForm()->CurDrawData()->ImageName, "draw_002");
  EXPECT_FLOAT_EQ(Revealed(), 0);
  EXPECT_TRUE(Usable(kDrawButton));
  EXPECT_TRUE(Usable(kCompleteButton));
}

TEST_F(DrawForms, AHoldRepeatsAStepEveryFifthOfASecondUntilReleaseNoStarsOrTheEnd) {
  struct Case {
    const char* what;
    // Progress is the percentage before the press. From 88, three steps of 4 reach 100, which is
    // why the third case has three entries although 30 stars are at hand.
    int stars, progress;
    // Seconds the finger stays down. 1.2 s is 72 frames, 0 to 71, so the step at 65 is the last
    // and one at 77 would come too late. 2 s is 120 frames, well past the point where the other
    // two cases must have stopped by themselves.
    float hold;
    // Frames (of 60 a second) after the press at which a step painted.
    std::vector<int> steps;
    bool starTip, finished;
  } cases[] = {
      // The press paints on its own frame; the hold fires 0.5 s (30 frames, the press's own among
      // them) after it, paints on that frame and then every 0.2 s (12 frames).
      {"until the finger lifts", 30, 0, 1.2f, {0, 29, 41, 53, 65}, false, false},
      {"until the stars run out", 4, 0, 2.0f, {0, 29, 41, 53}, true, false},
      {"until the drawing is finished", 30, 88, 2.0f, {0, 29, 41}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draws()->ResetForTests();
    draws()->StartDrawing();
    // Set before the form opens, so that the form starts from this progress.
    draws()->GetCurrentDrawData()->Progress = c.progress;
    SetStars(c.stars);
    OpenDraw();
    const eng::Vector2 at = DrawButtonCentre();
    std::vector<int> steps;
    int last = Stars();
    // Down and Up are injected separately because a tap would release at once. The star count is
    // read before the press, so a step painted on the very first frame is recorded as frame 0.
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    const int frames = int(c.hold * 60);
    for (int f = 0; f < frames; ++f) {
      Frames(1);
      // A step is recognised by the change in the star count. Two steps in one frame would add a
      // single entry here, but the total compared after the release would then be too low.
      if (Stars() != last) steps.push_back(f);
      last = Stars();
    }
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    // Longer than two repeat intervals of 12 frames, so a repeat that survived the release would
    // spend more stars and break the total below.
    Frames(30);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(Stars(), c.stars - int(c.steps.size())) << "nothing painted after the repeat stopped";
    EXPECT_FALSE(DrawForm()->IsAutoPainting);
    EXPECT_EQ(Open(VYQDrawStarTipForm::FormId), c.starTip);
    // The front record is the one this case painted, since finishing appends the next drawing
    // behind it. PassTime stays 0 until a drawing is finished.
    EXPECT_EQ(List().front().PassTime > 0, c.finished);
    // Which of these are open depends on the case. The drawing form has to be gone before the next
    // case, because it points at a record of the list that ResetForTests drops.
    for (int id : {VYQDrawStarTipForm::FormId, VYQDrawFinishForm::FormId, VYQDrawForm::FormId})
      if (Open(id)) UIExtension::CloseUIForm(UI(), id);
    Frames(3);
  }
}

TEST_F(DrawForms, WithoutStarsAPressOpensTheStarTipWhoseButtonsCloseItOrGoToALevel) {
  SetStars(0);
  OpenDraw();
  EXPECT_FALSE(Part("Content/Bottom/ButtonDraw/FingerNode")->activeSelf()) << "no finger hint without stars";
  // Go has to stay last: homeEvents is emptied at the start of each round and compared after the
  // loop.
  for (const char* button : {"ContentBase/ImagBigBg/ButtonClose", "ContentBase/ImagBigBg/ButtonGo"}) {
    SCOPED_TRACE(button);
    homeEvents.clear();
    TapPart(kDrawButton);
    ASSERT_TRUE(WaitOpen(VYQDrawStarTipForm::FormId));
    EXPECT_EQ(Current().Progress, 0) << "nothing painted";
    EXPECT_EQ(Stars(), 0);
    gametest::Tap(*engine, PartOf(VYQDrawStarTipForm::FormId, button));
    EXPECT_TRUE(FramesUntil([&] { return !Open(VYQDrawStarTipForm::FormId); }, 30));
  }
  EXPECT_EQ(homeEvents, std::vector<std::string>{"GoPlayLevel_"}) << "only Go sends the player to a level";
}

TEST_F(DrawForms, GoldFinishesADrawingOnlyWithFiveHundredOfIt) {
  SetStars(0);
  // A progress other than 0 or 100 shows that the refused purchase neither finishes the drawing
  // nor resets it.
  draws()->GetCurrentDrawData()->Progress = 12;
  OpenDraw();
  // One coin below the price, then exactly the price further down, which must be enough and leave
  // 0.
  SetGold(499);
  TapPart(kCompleteButton);
  EXPECT_EQ(TipText(), Localized("20021"));
  EXPECT_EQ(Current().Progress, 12);
  EXPECT_EQ(Gold(), 499);
  EXPECT_EQ(Count("coin_use"), 0);

  SetGold(500);
  Frames(3);
  TapPart(kCompleteButton);
  EXPECT_EQ(Gold(), 0);
  ASSERT_EQ(List().size(), 2u);
  EXPECT_EQ(List()[0].Progress, 100);
  EXPECT_GT(List()[0].PassTime, 0);
  EXPECT_EQ(Count("gallery_coin_finish"), 1);
  ASSERT_EQ(Count("coin_use"), 1);
  const std::string& params = std::find_if(events.begin(), events.end(), [](auto& e) { return e.first == "coin_use"; })->second;
  EXPECT_NE(params.find("\"coin_use_amount\":500"), std::string::npos) << params;
  EXPECT_NE(params.find("\"coin_use_channel\":5"), std::string::npos) << params;
  ASSERT_TRUE(WaitOpen(VYQDrawFinishForm::FormId, 20)) << "finished with gold, the drawing shows as finished too";
}

TEST_F(DrawForms, WithNoDrawingOpenBothButtonsAreOffAndNothingIsSpent) {
  struct Case {
    const char* what;
    // Empty means that the drawings are finished one after another through the service. Any other
    // text is stored as the saved list and read by Init.
    std::string saved;
  } cases[] = {
      {"every drawing finished", ""},
      {"no drawing to start with", R"({"List":[]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draws()->ResetForTests();
    if (c.saved.empty()) {
      // CompleteDraw appends the next drawing with PassTime 0, so the loop goes on until no
      // picture is left and the last record stays finished.
      draws()->StartDrawing();
      while (draws()->GetCurrentDrawData()->PassTime == 0) draws()->CompleteDraw(draws()->GetCurrentDrawData());
    } else {
      Settings()->SetString(VYQDrawService::kDataKey, c.saved);
      draws()->Init();
    }
    // Six records in the first case and none in the second. A drawing opened by mistake would
    // change the number.
    const size_t records = List().size();
    // More than one step and one purchase cost, so a missing star or coin cannot be what holds the
    // spending back.
    SetStars(3);
    SetGold(600);
    OpenDraw();
    EXPECT_FALSE(Usable(kDrawButton));
    EXPECT_FALSE(Usable(kCompleteButton));
    TapPart(kDrawButton);
    TapPart(kCompleteButton);
    // Called directly, past the buttons, so the methods themselves have to refuse when no drawing
    // is open, not just the disabled buttons.
    DrawForm()->PaintStep();
    DrawForm()->OnCompleteClick();
    Frames(20);
    EXPECT_EQ(Stars(), 3);
    EXPECT_EQ(Gold(), 600);
    EXPECT_EQ(List().size(), records);
    EXPECT_FALSE(Open(VYQDrawFinishForm::FormId));
    // The star tip still comes first for a player without stars.
    SetStars(0);
    TapPart(kDrawButton);
    EXPECT_TRUE(WaitOpen(VYQDrawStarTipForm::FormId));
    for (int id : {VYQDrawStarTipForm::FormId, VYQDrawForm::FormId}) UIExtension::CloseUIForm(UI(), id);
    Frames(3);
  }
}

TEST_F(DrawForms, TheListShowsTheRecordsThenLockedCellsAndOpensOnlyFinishedDrawings) {
  // Finished through the service with no form open, which leaves draw_001 finished and draw_002
  // current. The single star set below pays for the one press near the end of the test.
  draws()->CompleteDraw(draws()->GetCurrentDrawData());
  draws()->GetCurrentDrawData()->Progress = 36;
  SetStars(1);
  OpenDraw();
  TapPart("Content/Bottom/ButtonPhoto");
  ASSERT_TRUE(WaitOpen(VYQDrawListForm::FormId));
  Frames(2);
  auto* list = Logic<VYQDrawListForm>(VYQDrawListForm::FormId);
  ASSERT_EQ(list->List()->ChildCount(), 6) << "two records and four drawings to come";
  // Finds a cell by its object's name, which is its index, and passes over cells that are not
  // active. It captures the variable list by reference, so once list is assigned again it searches
  // the reopened form.
  auto cell = [&](int index) -> VYQDrawListItem* {
    for (const auto& [i, c] : list->List()->ListCells())
      if (auto* item = dynamic_cast<VYQDrawListItem*>(c.get()); item && item->gameObject()->activeInHierarchy() &&
                                                                  item->gameObject()->name() == std::to_string(index))
        return item;
    return nullptr;
  };
  struct Want {
    const char* text;
    // The share still unpainted: at 36 % the overlay fills 1 - 0.36 = 0.64 of the cell. A finished
    // drawing has none, and a locked cell shows its lock instead.
    float overlay;
    bool locked;
  } want[] = {{"", 0, false}, {"36%", 0.64f, false}, {"", 0, true}, {"", 0, true}, {"", 0, true}, {"", 0, true}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    VYQDrawListItem* item = cell(i);
    ASSERT_NE(item, nullptr);
    eng::GameObject* go = item->gameObject();
    EXPECT_EQ(go->Find("Mask/TextProgress")->GetComponent<eng::Text>()->text(), want[i].text);
    EXPECT_NEAR(go->Find("Mask/ImagProgress")->GetComponent<eng::Image>()->fillAmount(), want[i].overlay, 1e-4);
    EXPECT_EQ(go->Find("ImageLock")->activeSelf(), want[i].locked);
    auto* picture = go->Find("Mask/Mask/Image")->GetComponent<VYQImageNode>();
    if (!want[i].locked) {
      EXPECT_EQ(picture->ImageName(), i == 0 ? "draw_001" : "draw_002");
      EXPECT_TRUE(picture->IsSmall());
    }
  }
  // A locked or an unfinished cell opens nothing; a finished one opens its picture alone.
  for (int i : {2, 1}) {
    gametest::Tap(*engine, cell(i)->gameObject());
    // Time for a wrongly opened page to appear before its absence is checked.
    Frames(5);
    EXPECT_FALSE(Open(VYQPhotoPageForm::FormId)) << i;
  }
  gametest::Tap(*engine, cell(0)->gameObject());
  ASSERT_TRUE(WaitOpen(VYQPhotoPageForm::FormId));
  auto* page = Logic<VYQPhotoPageForm>(VYQPhotoPageForm::FormId);
  ASSERT_TRUE(page->Data() && page->Data()->ImageData);
  EXPECT_EQ(page->Data()->ImageData->ImageName, "draw_001");
  EXPECT_EQ(page->Data()->Mode, VYQPhotoEnum::None);
  UIExtension::CloseUIForm(UI(), VYQPhotoPageForm::FormId);

  // Closed and opened again after more painting, the cells show the drawing as it is now.
  gametest::Tap(*engine, PartOf(VYQDrawListForm::FormId, "ContentBase/ImagBigBg/ButtonClose"));
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQDrawListForm::FormId); }, 30));
  // The one star takes the drawing from 36 % to 40 %, the text expected in the reopened list.
  TapPart(kDrawButton);
  Frames(14);
  TapPart("Content/Bottom/ButtonPhoto");
  ASSERT_TRUE(WaitOpen(VYQDrawListForm::FormId));
  Frames(2);
  // Fetched again after the reopening, which also points the cell lookup at the current form.
  list = Logic<VYQDrawListForm>(VYQDrawListForm::FormId);
  ASSERT_NE(cell(1), nullptr);
  EXPECT_EQ(cell(1)->gameObject()->Find("Mask/TextProgress")->GetComponent<eng::Text>()->text(), "40%");
}

TEST_F(DrawForms, ClosingTheHelpOnceStopsItFromOpeningByItself) {
  OpenDraw();
  // The flag has to be set at the start, otherwise finding it cleared at the end would prove
  // nothing.
  ASSERT_TRUE(VYQGuideService::Instance()->DrawGuidePending);
  TapPart("Content/Top/ButtonHelp");
  ASSERT_TRUE(WaitOpen(VYQDrawHelpForm::FormId));
  EXPECT_TRUE(VYQGuideService::Instance()->DrawGuidePending) << "opening changes nothing";
  // Closing the help is what clears the flag, and it must leave the drawing form below open.
  gametest::Tap(*engine, FormRoot(VYQDrawHelpForm::FormId)->Find("Content/ButtonClose"));
  ASSERT_TRUE(FramesUntil([&] { return !Open(VYQDrawHelpForm::FormId); }, 30));
  EXPECT_FALSE(VYQGuideService::Instance()->DrawGuidePending);
  EXPECT_TRUE(Open(VYQDrawForm::FormId));
  TapPart("Content/Top/ButtonClose");
  EXPECT_TRUE(FramesUntil([&] { return !Open(VYQDrawForm::FormId); }, 30));
}

}  // namespace
}  // namespace playtest
