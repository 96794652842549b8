// The level select form through the real frame loop and real taps: each card's picture and buttons
// by its place and the player's VIP state (the ad and VIP buttons lie over the main button, so a
// tap there never takes those choices for free), one swap per level, an ad with and without its
// reward, closing it from home and from the win screen, a short choice list, and the two ways in:
// home Play without a chosen level, and the picture form after the first win of level 1, whose
// pick plays the next level.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/events/input_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/setting_component.h"
#include "home/form/vyq_home_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_select_form.h"
#include "home/level/vyq_level_select_item.h"
#include "home/level/vyq_level_service.h"
#include "startup/entry/game_services.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/play_forms.h"
#include "play/forms/vyq_win_forms.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/vip/vyq_vip_popup_form.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/scripted_ads.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/images/vyq_image_node.h"

namespace playtest {
namespace {

// Drives the level select form by opening it in the UI, injecting pointer taps, running frames and
// then reading forms, cards and services. SetUp puts the shared singletons into a first start with
// level 1 current, and most tests then call PassLevelOne to get four choices on offer. The helpers
// find a form by id, a card by its place and a button by its path, and the tap goes in through the
// input system, not to the button itself. VIP state, the analytics hook and the level lists live
// outside the fixture, so TearDown clears the hook and the VIP state. Opening and closing take
// frames, which is why waits stand between an action and its checks.
class LevelSelect : public PlayFixture {
 protected:
  // The ad test sets status to choose how the next ad ends, and clears shown first so that it
  // compares the ids of one case alone.
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  // Event id and parsed parameters in order of arrival, filled by the hook set in SetUp. A test
  // that counts events clears it just before the action it measures.
  std::vector<std::pair<std::string, nlohmann::json>> tracked;

  // The base fixture comes first, then tables and language, then the services, with levels last. A
  // failed ASSERT in here makes the test body be skipped, while TearDown still runs.
  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    LoadTables({"ImageInfo", "PropInfo", "UnlockInfo", "RewardInfo", "ImageRewardInfo", "GuideInfo", "AdsInfo"});
    // Injected taps need an event system with an input module to reach the UI. One is made only
    // when none is current, so there are never two competing for the same tap.
    if (!eng::EventSystem::current()) {
      eng::GameObject* events = eng::GameObject::Create("EventSystem");
      events->AddComponent<eng::EventSystem>();
      events->AddComponent<eng::StandaloneInputModule>();
    }
    // English texts, so a tip reads as the player sees it.
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
    VYQGameEntryBase::SetLanguage(fw::Language::English);
    // The ad test compares a tip with string 20022, so no test begins until that string is loaded;
    // after 60 frames without it, SetUp fails.
    ASSERT_TRUE(FramesUntil([localization] { return localization->HasRawString("20022"); }, 60));
    VYQVipService::Instance()->SetVipState(false, false);
    // Parsing runs with exceptions off, so malformed JSON is stored as a discarded value and does
    // not throw inside the hook. The lambda holds this fixture's pointer and must not outlive it.
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) {
      tracked.emplace_back(id, nlohmann::json::parse(json, nullptr, false));
    };
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    for (int p : {110, 111, 112}) VYQGameEntryBase::Setting()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    // A first start: level 1 is the current level.
    VYQPlayerService::Instance()->ResetForTests();
    // The player is reset before Init, so nothing from an earlier test in the same process decides
    // which level is current.
    VYQPlayerService::Instance()->Init();
    VYQPropsService::Instance()->Init();
    VYQImageService::Instance()->Init();
    levels()->Init();
    // PassLevelOne passes whatever level is current, so the tests' expectation of level 2
    // afterwards rests on this.
    ASSERT_TRUE(levels()->IsFirstLevel());
  }
  void TearDown() override {
    // The hook captures the fixture, so it is dropped first; an event tracked after the fixture is
    // gone would write to a dead object.
    VYQAnalyticsBase::OnTracked = nullptr;
    VYQVipService::Instance()->SetVipState(false, false);
    VYQGameEntryBase::SetResourceLoader(nullptr);
    PlayFixture::TearDown();
  }


  static VYQLevelService* levels() { return VYQLevelService::Instance(); }
  // This is the service's own list, not a copy. A test that compares before and after must copy it
  // first, and a resize here changes what the form will be offered.
  static std::vector<VYQLevelData>& Choices() { return levels()->SelectList().List; }
  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  // True as soon as the UI component knows the form, while Shown also asks that it is available.
  // Checks that something did not open use this wider test.
  bool Open(int id) { return UIExtension::HasUIForm(UI(), id); }
  bool Shown(int id) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    return f && f->available();
  }
  bool WaitShown(int id, int frames = 60) {
    // Returns false when the frames run out, so the caller decides whether that ends the test.
    return FramesUntil([&] { return Shown(id); }, frames);
  }
  eng::GameObject* FormRoot(int id) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    return f ? f->gameObject() : nullptr;
  }

  /// Level 1 passed as the level service records it: no level chosen, the four choices of level 2.
  void PassLevelOne() {
    // Copied before the call, because passing the level leaves no current level and a reference
    // into the play data could change underneath it.
    const VYQLevelData first = levels()->PlayData().CurLevelData;
    levels()->OnLevelPassed(first, 3);
    // An ASSERT in a helper returns from the helper only; the calling test goes on.
    ASSERT_FALSE(levels()->HasCurrentLevel());
    ASSERT_EQ(Choices().size(), 4u);
  }

  // Empty data opens the form as from home, and UserData(true) as from a running level. Returns
  // null if the form is not shown within the default 60 frames; ASSERT cannot be used in a
  // function with a return value, so callers check the pointer.
  VYQLevelSelectForm* OpenSelect(const fw::UserData& data = {}) {
    UIExtension::OpenUIForm(UI(), VYQLevelSelectForm::FormId, data);
    if (!WaitShown(VYQLevelSelectForm::FormId)) return nullptr;
    Frames(2);  // the grid places its cards
    return Select();
  }
  VYQLevelSelectForm* Select() {
    // Null when the form is not there or is of another type, since dynamic_cast passes null
    // through.
    return dynamic_cast<VYQLevelSelectForm*>(UIExtension::GetUIForm(UI(), VYQLevelSelectForm::FormId));
  }
  eng::GameObject* Card(int i) {
    eng::GameObject* root = FormRoot(VYQLevelSelectForm::FormId);
    // Places count from 0 and node names from 1: Card(0) is LevelItem1 and Card(3) is LevelItem4.
    return root ? root->Find("ContentBase/Layout/LevelItem" + std::to_string(i + 1)) : nullptr;
  }
  bool CardShows(int i, const char* child) {
    eng::GameObject* go = Card(i) ? Card(i)->Find(child) : nullptr;
    // Asks for activeInHierarchy, so a child under a hidden parent counts as not shown. A missing
    // card or child gives false too.
    return go && go->activeInHierarchy();
  }
  // Has no null checks: call it only while the form is open and its cards exist.
  const VYQImageNode* Picture(int i) { return Card(i)->Find("Mask/Image")->GetComponent<VYQImageNode>(); }

  /// A finger's tap at the middle of a UI object: whatever lies on top there takes it.
  void Tap(eng::GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto* rt = go->GetComponent<eng::RectTransform>();
    eng::Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 are diagonal, so their average is the centre whatever the pivot: (100, 40)
    // and (300, 120) give (200, 80).
    const eng::Vector3 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, (c[0].z + c[2].z) / 2};
    // An overlay canvas is drawn straight in screen space and takes no camera; for the other modes
    // the root canvas's camera turns the world point into a screen point.
    eng::Camera* cam = nullptr;
    if (eng::Canvas* canvas = go->GetComponentInParent<eng::Canvas>())
      if (canvas->rootCanvas()->renderMode() != eng::RenderMode::ScreenSpaceOverlay) cam = canvas->rootCanvas()->worldCamera();
    const eng::Vector2 at = eng::RectTransformUtility::WorldToScreenPoint(cam, mid);
    // Press and release come at the same point but in separate frames, so the input module meets
    // each as its own step and the pair makes a click.
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    Frames(1);
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    Frames(1);
  }
  void TapButton(int formId, const char* path) {
    eng::GameObject* root = FormRoot(formId);
    ASSERT_NE(root, nullptr) << formId;
    // The path starts at the form's root. A wrong path gives null, which Tap reports as a failure.
    Tap(root->Find(path));
  }
  /// Until the level load form shows the record; then the load is let go.
  bool LoadStartedWith(const VYQLevelData& record) {
    // Waits up to 30 frames, then compares picture id and level number. The load form is still
    // open on return, so a test that does not want the level to go on loading calls DropLoad next.
    const bool started = FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; }, 30);
    EXPECT_TRUE(started) << "no level load form";
    if (!started) return false;
    const VYQLevelData& shown = VYQGameLoadForm::Current()->LevelData();
    EXPECT_EQ(shown.InfoId, record.InfoId);
    EXPECT_EQ(shown.Level, record.Level);
    return shown.InfoId == record.InfoId && shown.Level == record.Level;
  }
  void DropLoad() {
    // Does nothing but run two frames if the load form has already gone.
    if (Open(VYQGameLoadForm::FormId)) UIExtension::CloseUIForm(UI(), VYQGameLoadForm::FormId);
    Frames(2);
  }
  int Tracked(const std::string& id) const {
    int n = 0;
    // The comparison counts as 1 or 0, so n grows by one for each matching event.
    for (const auto& [name, params] : tracked) n += name == id;
    return n;
  }
};

TEST_F(LevelSelect, CardsShowTheirChoiceAndHowItIsTakenAndTheFourthNeedsVipUnlessThePlayerHasIt) {
  PassLevelOne();
  // A copy, because taking a choice replaces entries in the live list.
  const std::vector<VYQLevelData> offered = Choices();
  std::set<int> pictures;
  for (const VYQLevelData& d : offered) pictures.insert(d.InfoId);
  EXPECT_EQ(pictures.size(), 4u) << "four different pictures";
  EXPECT_FALSE(VYQLevelService::IsAdLevel(&offered[1]));
  EXPECT_TRUE(VYQLevelService::IsAdLevel(&offered[2]));
  EXPECT_TRUE(VYQLevelService::IsAdLevel(&offered[3]));

  // The round without VIP must come first: it takes nothing, so the same four choices are still
  // there for the second. The VIP round commits the fourth choice.
  for (bool vip : {false, true}) {
    SCOPED_TRACE(vip ? "VIP" : "no VIP");
    VYQVipService::Instance()->SetVipState(vip, false);
    VYQLevelSelectForm* form = OpenSelect();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Items().size(), 4u);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const VYQLevelSelectItem* item = form->Items()[size_t(i)].get();
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Index(), i);
      ASSERT_TRUE(item->LevelData().has_value());
      EXPECT_EQ(item->LevelData()->InfoId, offered[size_t(i)].InfoId);
      ASSERT_NE(Picture(i)->Row(), nullptr);
      EXPECT_EQ(Picture(i)->Row()->Id(), offered[size_t(i)].InfoId);
      EXPECT_EQ(Picture(i)->ImageName(), offered[size_t(i)].ImageName);
      EXPECT_TRUE(Picture(i)->IsSmall());
      EXPECT_TRUE(CardShows(i, "Button"));
      EXPECT_EQ(CardShows(i, "ButtonAd"), i == 2);
      EXPECT_EQ(CardShows(i, "ButtonAd1"), i == 2);
      // ButtonVip1 marks the fourth place in both rounds, while ButtonVip covers the main button
      // only without VIP. For i = 3 without VIP, ButtonVip shows and ButtonRefresh does not; with
      // VIP it is the other way round.
      EXPECT_EQ(CardShows(i, "ButtonVip1"), i == 3);
      EXPECT_EQ(CardShows(i, "ButtonVip"), i == 3 && !vip);
      EXPECT_EQ(CardShows(i, "ButtonRefresh"), i != 3 || vip);
    }
    // A tap where the fourth card's main button is.
    Tap(Card(3)->Find("Button"));
    if (!vip) {
      ASSERT_TRUE(WaitShown(VYQVipPopupForm::FormId, 10)) << "the VIP offer opens instead";
      EXPECT_FALSE(Open(VYQGameLoadForm::FormId));
      EXPECT_EQ(Choices()[3].InfoId, offered[3].InfoId) << "the choice stays on offer";
      EXPECT_TRUE(Open(VYQLevelSelectForm::FormId));
      TapButton(VYQVipPopupForm::FormId, "Content/ButtonClose");
      EXPECT_TRUE(FramesUntil([&] { return !Open(VYQVipPopupForm::FormId); }, 10)) << "the offer closes";
      // Closed by hand, since the refused tap left it open and the next round opens it anew with
      // the other VIP state.
      UIExtension::CloseUIForm(UI(), VYQLevelSelectForm::FormId);
      Frames(2);
    } else {
      // The wait inside LoadStartedWith also runs the frames after the tap, so the checks below
      // look at the state once the load has begun.
      EXPECT_TRUE(LoadStartedWith(offered[3])) << "a VIP player takes the fourth choice freely";
      EXPECT_EQ(levels()->PlayData().CurLevelData.InfoId, offered[3].InfoId);
      EXPECT_FALSE(Open(VYQVipPopupForm::FormId));
      EXPECT_FALSE(Open(VYQLevelSelectForm::FormId));
      DropLoad();
    }
  }
}

TEST_F(LevelSelect, OneSwapReplacesItsChoiceAndThenNoCardOffersASwapOnThisLevel) {
  PassLevelOne();
  const std::vector<VYQLevelData> before = Choices();
  VYQLevelSelectForm* form = OpenSelect();
  ASSERT_NE(form, nullptr);
  // Drops whatever passing the level and opening the form have tracked, so the count below belongs
  // to the swap.
  tracked.clear();
  Tap(Card(1)->Find("ButtonRefresh"));
  Frames(2);
  ASSERT_EQ(Choices().size(), 4u);
  EXPECT_NE(Choices()[1].InfoId, before[1].InfoId) << "a new picture in the swapped place";
  EXPECT_FALSE(VYQLevelService::IsAdLevel(&Choices()[1])) << "of the same kind";
  // Only place 1 may change; a swap that drew the whole list again would fail here.
  for (int i : {0, 2, 3}) EXPECT_EQ(Choices()[size_t(i)].InfoId, before[size_t(i)].InfoId) << i;
  ASSERT_TRUE(form->Items()[1]->LevelData().has_value());
  EXPECT_EQ(form->Items()[1]->LevelData()->InfoId, Choices()[1].InfoId) << "the card redraws";
  EXPECT_EQ(Picture(1)->Row()->Id(), Choices()[1].InfoId);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(CardShows(i, "ButtonRefresh")) << i;
  ASSERT_EQ(Tracked("refresh"), 1);
  for (const auto& [name, params] : tracked)
    if (name == "refresh") {
      // The level id is sent as text. A missing key yields the empty default, so it shows up as a
      // failed comparison and not as an exception.
      EXPECT_EQ(params.value("level_id", ""), "2");
      EXPECT_EQ(params.value("pic_id", ""), before[1].ImageName) << "the picture swapped away";
    }

  // Opened again on this level, it still offers no swap.
  UIExtension::CloseUIForm(UI(), VYQLevelSelectForm::FormId);
  Frames(2);
  // A newly opened form must learn from the level service, not from its old cards, that the swap
  // is spent.
  ASSERT_NE(OpenSelect(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(CardShows(i, "ButtonRefresh")) << i;
}

TEST_F(LevelSelect, TheAdChoiceIsTakenOnlyAfterARewardedAd) {
  PassLevelOne();
  // The ad's outcome, and whether the choice should then be taken.
  struct Case {
    int status;
    bool takes;
  };
  // Failures first: the success commits the choice.
  for (const Case c : {Case{CALL_FALIED, false}, Case{CALL_SKIPPED, false}, Case{CALL_SUCCESS, true}}) {
    SCOPED_TRACE(c.status);
    ads->status = c.status;
    ads->shown.clear();
    ASSERT_NE(OpenSelect(), nullptr);
    // Copied in each round, because the rewarded round replaces the taken entry in the list.
    const VYQLevelData third = Choices()[2];
    // Where the third card's main button is: the ad button lies over it.
    ads->Prepare();
    Tap(Card(2)->Find("Button"));
    // The answer comes after the tap has asked for the ad, and the callback lets the frame loop
    // run meanwhile.
    ads->Answer([this] { Frames(); });
    // Comparing the whole vector proves that exactly one ad was asked for, with this id.
    EXPECT_EQ(ads->shown, std::vector<int>{VYQLevelSelectItem::kAdId});
    if (c.takes) {
      EXPECT_TRUE(LoadStartedWith(third));
      EXPECT_EQ(levels()->PlayData().CurLevelData.InfoId, third.InfoId);
      DropLoad();
      continue;
    }
    ASSERT_TRUE(WaitShown(VYQMsgDialog::kFormId, 10)) << "a tip";
    eng::GameObject* tip = FormRoot(VYQMsgDialog::kFormId)->Find("Image/MessageTxt");
    EXPECT_EQ(tip->GetComponent<eng::Text>()->text(), VYQGameEntryBase::Localization()->GetString("20022"));
    // Time for a late load to appear; without these frames the checks that nothing started could
    // pass too early.
    Frames(10);
    EXPECT_FALSE(Open(VYQGameLoadForm::FormId)) << "nothing starts";
    EXPECT_FALSE(levels()->HasCurrentLevel());
    EXPECT_EQ(Choices()[2].InfoId, third.InfoId);
    EXPECT_TRUE(Open(VYQLevelSelectForm::FormId));
    // Both forms must be gone before the next round, or its wait for the tip would be met by the
    // old one.
    UIExtension::CloseUIForm(UI(), VYQMsgDialog::kFormId);
    UIExtension::CloseUIForm(UI(), VYQLevelSelectForm::FormId);
    Frames(2);
  }
}

TEST_F(LevelSelect, ClosingFromHomeOnlyClosesFromTheWinScreenItLeavesTheLevel) {
  PassLevelOne();
  VYQLevelSelectForm* form = OpenSelect();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->FromGame());
  TapButton(VYQLevelSelectForm::FormId, "ContentBase/ButtonClose");
  EXPECT_TRUE(FramesUntil([&] { return !Open(VYQLevelSelectForm::FormId); }, 10));
  // Closing is already done here; the extra frames would reveal a load that follows it.
  Frames(10);
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId)) << "nothing is left or started";

  // A level on screen with its picture form, then the choice over it.
  VYQGameLoadData data;
  data.LevelData = VYQGameLoadForm::LevelDataForMap(2);
  ASSERT_TRUE(VYQGameLoadForm::OpenGameLoad(data));
  ASSERT_TRUE(FramesUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQGameForm::Current(); }, 300));
  // The level can be ready while the load form still covers it. It has to go first, because the
  // check after closing waits for a load form to open and would be met by this one.
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() == nullptr; }, 300));
  // The picture form gets the record of level 1, which PassLevelOne put in the passed list; at(0)
  // throws if that list is empty.
  UIExtension::OpenUIForm(UI(), VYQWinDownForm::FormId, fw::UserData(levels()->PassList().List.at(0)));
  ASSERT_TRUE(WaitShown(VYQWinDownForm::FormId));
  // The true value is what makes FromGame hold, and with it the other way of closing.
  form = OpenSelect(fw::UserData(true));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->FromGame());
  // The way out loads the next level's clip behind the load form: have them all at hand.
  for (const VYQImageInfo* row : VYQImageService::Instance()->CategoryRows("LVGP"))
    if (row->IsLocal != 1) PlaceClip(*row);
  TapButton(VYQLevelSelectForm::FormId, "ContentBase/ButtonClose");
  // One tap must close two forms: the choice and the picture form under it.
  EXPECT_TRUE(FramesUntil([&] { return !Open(VYQLevelSelectForm::FormId) && !Open(VYQWinDownForm::FormId); }, 10));
  EXPECT_TRUE(FramesUntil([&] { return Open(VYQGameLoadForm::FormId); }, 10)) << "the level is left";
  EXPECT_TRUE(FramesUntil([] { return VYQGameForm::Current() == nullptr; }, 300)) << "the in-game form goes";
  EXPECT_FALSE(levels()->HasCurrentLevel()) << "no choice was taken";
}

TEST_F(LevelSelect, AShortChoiceListLeavesTheLastCardsWithoutPictureAndThoseStartNothing) {
  PassLevelOne();
  // Shown full once, so the short list meets cards that showed pictures.
  ASSERT_NE(OpenSelect(), nullptr);
  UIExtension::CloseUIForm(UI(), VYQLevelSelectForm::FormId);
  Frames(2);
  // Shortens the service's own list, so the cards at places 2 and 3 have no record behind them
  // when the form opens again.
  Choices().resize(2);
  VYQLevelSelectForm* form = OpenSelect();
  ASSERT_NE(form, nullptr);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // With two records left, places 0 and 1 hold a value and places 2 and 3 hold none.
    EXPECT_EQ(form->Items()[size_t(i)]->LevelData().has_value(), i < 2);
    EXPECT_EQ(CardShows(i, "Mask/Image"), i < 2) << "a picture only with a choice";
    EXPECT_EQ(CardShows(i, "ButtonAd"), i == 2) << "buttons by place alone";
    EXPECT_EQ(CardShows(i, "ButtonAd1"), i == 2);
    EXPECT_EQ(CardShows(i, "ButtonVip1"), i == 3);
    EXPECT_EQ(CardShows(i, "ButtonVip"), i == 3);
    EXPECT_EQ(CardShows(i, "ButtonRefresh"), i != 3);
  }
  // The fourth card's main button is free for a VIP player, and with no choice behind it starts nothing.
  VYQVipService::Instance()->SetVipState(true, false);
  // The VIP state changed while the form was open, so the cards are redrawn. The ASSERT then makes
  // sure the VIP button is off the main button; otherwise the tap would land on it and prove
  // nothing about an empty card.
  form->Refresh();
  ASSERT_FALSE(CardShows(3, "ButtonVip"));
  Tap(Card(3)->Find("Button"));
  Frames(10);
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId));
  EXPECT_TRUE(Open(VYQLevelSelectForm::FormId));
  EXPECT_FALSE(levels()->HasCurrentLevel());
}

TEST_F(LevelSelect, HomePlayWithoutAChosenLevelOpensTheChoiceAndATapStartsThatLevel) {
  PassLevelOne();
  UIExtension::OpenUIForm(UI(), VYQHomeForm::FormId);
  ASSERT_TRUE(WaitShown(VYQHomeForm::FormId));
  Frames(2);
  TapButton(VYQHomeForm::FormId, "Content/Center/BtnNodes/ButtonLevel");
  ASSERT_TRUE(WaitShown(VYQLevelSelectForm::FormId, 30)) << "Play opens the level choice";
  Frames(2);
  EXPECT_FALSE(Select()->FromGame());
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId));

  // Copied before the tap, which both commits the choice and refills the list.
  const std::vector<VYQLevelData> offered = Choices();
  Tap(Card(1)->Find("Button"));
  EXPECT_TRUE(LoadStartedWith(offered[1]));
  EXPECT_EQ(levels()->PlayData().CurLevelData.InfoId, offered[1].InfoId) << "the choice is the level's";
  EXPECT_EQ(levels()->PlayData().CurLevelData.Level, 2);
  EXPECT_FALSE(Open(VYQLevelSelectForm::FormId));
  EXPECT_FALSE(Open(VYQHomeForm::FormId));
  // New choices stand in for the taken one and for the ad choices left behind.
  ASSERT_EQ(Choices().size(), 4u);
  // Place 0 was neither taken nor an ad choice, so its picture stays on offer.
  EXPECT_EQ(Choices()[0].InfoId, offered[0].InfoId);
  for (int i : {1, 2, 3}) EXPECT_NE(Choices()[size_t(i)].InfoId, offered[size_t(i)].InfoId) << i;
  DropLoad();
}

TEST_F(LevelSelect, TheFirstWinOfLevelOneContinuesToTheChoiceAndItsPickPlaysLevelTwo) {
  const VYQLevelData first = levels()->PlayData().CurLevelData;
  levels()->StartLevel(&first, false);  // level 1's clip ships with the game
  // Waits for the board as well as the status, since the loop below uses the current map entity
  // without a null check.
  ASSERT_TRUE(FramesOrSecondsUntil(
      [] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, 900));
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() == nullptr; }, 300));
  // Kept to tell the two boards apart at the end of the test.
  const int firstBoard = VYQJGameService::Instance()->MapLevel()->EntityId();
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  // Clears the board one block per pass. The blocks are read again each time because breaking one
  // changes them, and the last unbroken block that is neither Dark nor DarkNoMove is taken. The
  // loop ends when none is left, or after 60 passes, so a block that never breaks cannot hang the
  // test.
  for (int guard = 0; guard < 60; ++guard) {
    VYQBlockInt* next = nullptr;
    for (VYQBlockInt* b : VYQMapEntity::Current()->Blocks())
      if (!b->IsBroken() && b->GetSorvane() != BlockColor::Dark && b->GetSorvane() != BlockColor::DarkNoMove) next = b;
    if (!next) break;
    next->BrokenBlockByDoor(nullptr);
    // Lets the break play out before the next block is chosen.
    Frames(30);
  }
  // The reward form (with or without stars), then the picture form: the player's Continue on each.
  ASSERT_TRUE(FramesUntil([&] { return Shown(VYQWinStarForm::FormId) || Shown(VYQWinForm::FormId); }, 600));
  Frames(120);
  if (Open(VYQWinStarForm::FormId)) TapButton(VYQWinStarForm::FormId, "Content/NodeButton/ButtonContinue");
  else TapButton(VYQWinForm::FormId, "Content/ButtonNode/ButtonContinue");
  ASSERT_TRUE(WaitShown(VYQWinDownForm::FormId, 120));
  Frames(60);
  TapButton(VYQWinDownForm::FormId, "Content/NodeButton/Layout/ButtonContinue");
  ASSERT_TRUE(WaitShown(VYQLevelSelectForm::FormId, 30)) << "the first win of level 1 offers the choice";
  Frames(2);
  EXPECT_TRUE(Select()->FromGame());
  EXPECT_TRUE(Open(VYQWinDownForm::FormId)) << "over the picture";

  // Copied, since the tap replaces the taken entry. Place 0 has neither an ad nor a VIP button
  // over its main button.
  const VYQLevelData pick = Choices().at(0);
  EXPECT_EQ(pick.Level, 2);
  // A picture that is not local needs its clip in place before the tap starts the load.
  if (pick.GetImageInfo()->IsLocal != 1) PlaceClip(*pick.GetImageInfo());
  Tap(Card(0)->Find("Button"));
  EXPECT_TRUE(FramesUntil([&] { return !Open(VYQLevelSelectForm::FormId) && !Open(VYQWinDownForm::FormId); }, 10));
  EXPECT_TRUE(LoadStartedWith(pick));
  // Ready status alone is not enough, as level 1's board had it too. The new entity id and level
  // number 2 show that the switch is complete, and the null checks cover the frames between the
  // boards.
  ASSERT_TRUE(FramesOrSecondsUntil(
      [firstBoard] {
        auto* game = VYQJGameService::Instance();
        auto* level = VYQGameService::Instance()->CurrentLevel();
        return game->Status() == GameEnumStatus::GameReady && game->MapLevel() &&
               game->MapLevel()->EntityId() != firstBoard && level && level->Level == 2;
      },
      900))
      << "level 2 is played";
  EXPECT_EQ(VYQGameService::Instance()->CurrentLevel()->InfoId, pick.InfoId);
  EXPECT_NE(VYQGameForm::Current(), nullptr);
}

}  // namespace
}  // namespace playtest
