// The home tab bar through the real frame loop and real taps: each tab opens its own form and
// closes the old one while the bar stays on top and takes the next tap, tapping the selected tab
// again only reports, "SelectHubTag_" (the gold counter's plus) opens the shop, and the return
// target of a level started on the career map or in the album brings the player back to that tab.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_notification.h"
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
#include "framework/ui/ui_form.h"
#include "framework/ui/ui_group.h"
#include "home/career/vyq_level_career_form.h"
#include "home/hub/vyq_home_hub_form.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_form.h"
#include "home/photo/vyq_photo_service.h"
#include "home/vyq_home_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "platform/pay/vyq_pay_service.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/vip/vyq_vip_form.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "startup/entry/game_services.h"
#include "tests/game/support/clip_loader.h"
#include "tests/game/support/play_fixture.h"
#include "tests/game/support/scripted_ads.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_ui_localization.h"
#include "ui/widgets/vyq_ui_services.h"

namespace playtest {
namespace {

// Runs the tab bar and its forms inside the PlayFixture frame loop, with no call into a tab's
// handler. HomeHub's SetUp loads the tables, resets the shared services and hooks analytics and
// notification 2000 into two lists; the tests then inject pointer events, let frames pass and read
// the outcome from UIExtension, the form objects and those lists. HomeHubReturn uses the same
// fixture with one return target per case. Forms open and close over several frames, so checks
// that something appeared wait for it, and checks that nothing appeared first let a few frames go
// by.
constexpr int kHub = VYQHomeHubForm::FormId;
constexpr int kCareer = VYQLevelCareerForm::FormId;
// The shop goes by its bare id, since these tests ask whether it is open or shown and need nothing
// from its form type.
constexpr int kShop = 11005;
constexpr int kVip = VYQVipForm::FormId;
constexpr int kPhoto = VYQPhotoForm::FormId;

class HomeHub : public PlayFixture {
 protected:
  // Analytics events since SetUp, oldest first, as id and parsed parameters. Parsing runs without
  // exceptions, so a text that is not valid JSON is stored as a discarded value and its event
  // still counts.
  std::vector<std::pair<std::string, nlohmann::json>> tracked;
  // EventType of each notification heard on id 2000, in order of arrival. Earlier steps may have
  // sent the same name, so a test compares the count before and after its own step.
  std::vector<std::string> heard;

  // Brings the engine up first, then tables and texts, then the services. A fatal check that fails
  // in here skips the test body, while TearDown still runs.
  void SetUp() override {
    PlayFixture::SetUp();
    InstallClipLoader();
    Frames(1);
    LoadTables({"ImageInfo", "PropInfo", "UnlockInfo", "RewardInfo", "ImageRewardInfo", "GuideInfo", "AdsInfo", "ShopInfo"});
    // Injected presses reach widgets through an event system with an input module. One that is
    // already current is kept, so there are not two handling the same tap.
    if (!eng::EventSystem::current()) {
      eng::GameObject* events = eng::GameObject::Create("EventSystem");
      events->AddComponent<eng::EventSystem>();
      events->AddComponent<eng::StandaloneInputModule>();
    }
    fw::LocalizationComponent* localization = VYQGameEntryBase::Localization();
    localization->SetLocalizationHelper(std::make_unique<VYQLocalizationJsonHelper>());
    VYQGameEntryBase::SetLanguage(fw::Language::English);
    // The texts arrive in later frames, so one known key is polled for up to 60 frames. Without
    // the wait, forms could open before their texts exist.
    ASSERT_TRUE(FramesUntil([localization] { return localization->HasRawString("HubTabCareer"); }, 60));
    VYQVipService::Instance()->SetVipState(false, false);
    VYQHomeService::Instance()->ResetForTests();
    VYQPhotoService::Instance()->ResetForTests();
    // The callback holds this fixture's pointer, so TearDown has to clear it before the fixture is
    // destroyed.
    VYQAnalyticsBase::OnTracked = [this](const std::string& id, const std::string& json) {
      tracked.emplace_back(id, nlohmann::json::parse(json, nullptr, false));
    };
    VYQNotification::AddNotification(2000, fw::EventHandler::Of<&HomeHub::OnHome>(this));
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    VYQPlayerService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->Init();
    VYQPropsService::Instance()->Init();
    VYQImageService::Instance()->Init();
    VYQLevelService::Instance()->Init();
  }
  // Both hooks point at this object and come off first; an event sent during a later test would
  // otherwise write into destroyed lists. The handler is built again from the same method and
  // object, which is how the subscription is found. The clip loader is taken out while the base
  // fixture is still up.
  void TearDown() override {
    VYQNotification::RemoveNotification(2000, fw::EventHandler::Of<&HomeHub::OnHome>(this));
    VYQAnalyticsBase::OnTracked = nullptr;
    VYQHomeService::Instance()->ResetForTests();
    VYQGameEntryBase::SetResourceLoader(nullptr);
    PlayFixture::TearDown();
  }
  // The cast is not checked at run time. It relies on this handler being registered for id 2000
  // alone, where the arguments are VYQEventArgs.
  void OnHome(const void*, const fw::GameEventArgs& e) {
    heard.push_back(static_cast<const VYQEventArgs&>(e).EventType);
  }

  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  bool Open(int id) { return UIExtension::HasUIForm(UI(), id); }
  // Asks the form object itself, while Open asks whether the UI component has a form of that id.
  // No form, or one that is not yet available, reads as not shown, so this is the one to wait on
  // before tapping inside a form.
  bool Shown(int id) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    return f && f->available();
  }
  bool WaitShown(int id, int frames = 60) { return FramesUntil([&] { return Shown(id); }, frames); }
  // Null when the form is not there. TapTab and MarkShown call Find on the result directly, so
  // they need the bar to be open.
  eng::GameObject* FormRoot(int id) {
    UGuiForm* f = UIExtension::GetUIForm(UI(), id);
    return f ? f->gameObject() : nullptr;
  }
  // Returns null if the bar is not available within 60 frames, which callers assert on. The two
  // extra frames let the opening settle before the first tap or check.
  VYQHomeHubForm* OpenHub() {
    UIExtension::OpenUIForm(UI(), kHub);
    if (!WaitShown(kHub)) return nullptr;
    Frames(2);
    return VYQHomeHubForm::Current();
  }
  // Aims at the middle of the widget's rect and lets the event system decide what is hit, so a
  // form lying over the widget takes the tap instead. A null object fails the test but leaves just
  // this helper; the caller carries on with its next line.
  void Tap(eng::GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto* rt = go->GetComponent<eng::RectTransform>();
    eng::Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 40) and (300,
    // 100) give (200, 70).
    const eng::Vector3 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, (c[0].z + c[2].z) / 2};
    // An overlay canvas is already in screen space and needs no camera. In the other render modes
    // the point has to be projected with the root canvas's camera, or the tap lands elsewhere.
    eng::Camera* cam = nullptr;
    if (eng::Canvas* canvas = go->GetComponentInParent<eng::Canvas>())
      if (canvas->rootCanvas()->renderMode() != eng::RenderMode::ScreenSpaceOverlay) cam = canvas->rootCanvas()->worldCamera();
    const eng::Vector2 at = eng::RectTransformUtility::WorldToScreenPoint(cam, mid);
    // Press and release go into separate frames, so the input module sees a full click and not two
    // changes at once.
    eng::Input::Inject({eng::PointerAction::Down, at, 0});
    Frames(1);
    eng::Input::Inject({eng::PointerAction::Up, at, 0});
    Frames(1);
  }
  // The index runs from 1 to 5 and equals the tab's VYQHomeEnum value: 1 career, 2 shop, 3 home, 4
  // VIP, 5 photo.
  void TapTab(int i) { Tap(FormRoot(kHub)->Find("Content/Bottom/NodeTags/ButtonTag" + std::to_string(i))); }
  int Tracked(const std::string& id) const {
    int n = 0;
    for (const auto& [name, params] : tracked) n += name == id;
    return n;
  }
  int Heard(const std::string& name) const {
    int n = 0;
    for (const auto& h : heard) n += h == name;
    return n;
  }
  bool MarkShown(int i) {
    eng::GameObject* mark = FormRoot(kHub)->Find("Content/Bottom/NodeTagsSelect/SelectTag" + std::to_string(i));
    return mark && mark->activeSelf();
  }
  /// The bar lies on top of its group, over the tab form it opened.
  bool HubOnTop() {
    UGuiForm* hub = UIExtension::GetUIForm(UI(), kHub);
    fw::UIForm* form = hub ? hub->uiForm() : nullptr;
    return form && form->uiGroup()->currentUIForm() == form;
  }
  /// Passed levels 1..n as the level service saves them, with the shipped level pictures.
  void SavePassed(int n) {
    // Picture ids equal level numbers here, so ImageInfo must be loaded and hold rows 1 to n.
    // Stars cycle through 2, 3, 1 for levels 1, 2, 3, which gives records that differ from each
    // other.
    VYQLevelList list;
    for (int level = 1; level <= n; ++level) {
      const VYQImageInfo* row = FindImageInfo(level);
      ASSERT_NE(row, nullptr) << level;
      VYQLevelData d = VYQLevelService::MakeLevelData(row, level);
      d.IsPass = 1;
      d.StarNum = 1 + level % 3;
      list.List.push_back(d);
    }
    nlohmann::ordered_json json;
    to_json(json, list);
    VYQGameEntryBase::Setting()->SetString(VYQLevelService::PassDataKey, json.dump());
    // The service is emptied and initialised again so that its list comes from the saved text, as
    // on a new run; the size check afterwards proves that the records were read back.
    VYQLevelService::Instance()->ResetForTests();
    VYQLevelService::Instance()->Init();
    ASSERT_EQ(VYQLevelService::Instance()->PassList().List.size(), size_t(n));
  }
  /// The career map's row cell that shows `row` (cells are named by list index, reversed).
  VYQLevelCareerItem* CareerRow(int row) {
    // Null when the form is not open, has no list yet, or the row is scrolled out of view.
    // Inactive cells are passed over because a recycled cell can still carry the row it showed
    // before.
    auto* form = dynamic_cast<VYQLevelCareerForm*>(UIExtension::GetUIForm(UI(), kCareer));
    if (!form || !form->List()) return nullptr;
    for (const auto& [index, cell] : form->List()->ListCells())
      if (auto* r = dynamic_cast<VYQLevelCareerItem*>(cell.get()); r && r->gameObject()->activeSelf() && r->Row() == row) return r;
    return nullptr;
  }
  // Closes the load form so that a test can go back to the bar without playing the level. With no
  // load form open, two frames pass and nothing else happens.
  void DropLoad() {
    if (Open(VYQGameLoadForm::FormId)) UIExtension::CloseUIForm(UI(), VYQGameLoadForm::FormId);
    Frames(2);
  }
};

TEST_F(HomeHub, EachTabOpensItsFormClosesTheOldOneAndTheSelectedTabAgainOnlyReports) {
  VYQHomeHubForm* hub = OpenHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->CurTab(), VYQHomeEnum::Home);
  Frames(12);
  EXPECT_TRUE(MarkShown(3));

  struct Step {
    int tab, form;
    const char* event;
  };
  // Career comes first and last, so a form that was closed is also opened a second time. Each step
  // starts from another tab than its own.
  const Step steps[] = {{1, kCareer, "main_career_click"}, {4, kVip, "main_vip_click"},
                        {5, kPhoto, "main_photo_click"}, {2, kShop, "main_store_click"}, {1, kCareer, "main_career_click"}};
  // Zero for the first step: it leaves the home tab, which has no form to close.
  int previous = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("tab " + std::to_string(s.tab));
    // Counted per step because an event can repeat: at the fifth step main_career_click goes from
    // 1 to 2.
    const int before = Tracked(s.event);
    TapTab(s.tab);  // a real tap: it only lands when the bar lies over the previous tab's form
    ASSERT_TRUE(WaitShown(s.form)) << "the tab's form did not open";
    EXPECT_EQ(hub->CurTab(), VYQHomeEnum(s.tab));
    EXPECT_EQ(Tracked(s.event), before + 1);
    if (previous) {
      EXPECT_FALSE(Open(previous)) << "the old tab's form stays open";
    }
    Frames(15);  // the highlight's move and the delayed mark
    EXPECT_TRUE(HubOnTop());
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(MarkShown(i), i == s.tab) << "mark " << i;
    // The highlight and the button have different parents, so their world positions are compared;
    // local ones would differ by the offset of NodeTags.
    const float highlight = FormRoot(kHub)->Find("Content/Bottom/ImageSelect")->transform()->position().x;
    const float button =
        FormRoot(kHub)->Find("Content/Bottom/NodeTags/ButtonTag" + std::to_string(s.tab))->transform()->position().x;
    EXPECT_NEAR(highlight, button, 0.5f);
    previous = s.form;
  }

  // The selected tab again: the same form object stays, nothing opens, the tap still reports.
  const int serial = UIExtension::GetUIForm(UI(), kCareer)->uiForm()->serialId();
  TapTab(1);
  Frames(5);
  // Two of the three come from the steps above and one from this tap on the selected tab.
  EXPECT_EQ(Tracked("main_career_click"), 3);
  ASSERT_TRUE(Open(kCareer));
  EXPECT_EQ(UIExtension::GetUIForm(UI(), kCareer)->uiForm()->serialId(), serial);

  // Home has no form and no analytics; it asks the home form for its next suggestion.
  const size_t events = tracked.size();
  const int suggests = Heard("RefreshSuggest_");
  TapTab(3);
  Frames(3);
  EXPECT_FALSE(Open(kCareer));
  EXPECT_EQ(tracked.size(), events);
  EXPECT_EQ(Heard("RefreshSuggest_"), suggests + 1);

  // Closing the bar closes the form of its tab and leaves it on home.
  TapTab(4);
  ASSERT_TRUE(WaitShown(kVip));
  UIExtension::CloseUIForm(UI(), kHub);
  Frames(2);
  EXPECT_FALSE(Open(kVip));
}

TEST_F(HomeHub, TheGoldCountersPlusOnAnotherFormOpensTheShop) {
  ASSERT_NE(OpenHub(), nullptr);
  TapTab(4);
  ASSERT_TRUE(WaitShown(kVip));
  Frames(3);
  eng::GameObject* gold = FormRoot(kVip)->Find("Content/Top/ItemPropGold");
  ASSERT_NE(gold, nullptr);
  // The counter can be shown without its plus, and the plus is what leads to the shop, so the tap
  // would prove nothing if it were hidden.
  ASSERT_TRUE(gold->GetComponent<VYQPropItem>()->ShowAdd());
  Tap(gold);
  ASSERT_TRUE(WaitShown(kShop)) << "the shop did not open";
  EXPECT_FALSE(Open(kVip));
  EXPECT_EQ(VYQHomeHubForm::Current()->CurTab(), VYQHomeEnum::Store);

  // A boxed tab that is none of the five changes nothing.
  VYQNotification::PushNow(this, 2000, "SelectHubTag_", fw::UserData(VYQHomeEnum::None));
  // The frames give a wrong switch time to happen before the shop is checked as still open.
  Frames(2);
  EXPECT_TRUE(Open(kShop));
  VYQNotification::PushNow(this, 2000, "SelectHubTag_", fw::UserData(VYQHomeEnum::Photo));
  ASSERT_TRUE(WaitShown(kPhoto));
  EXPECT_FALSE(Open(kShop));
}

// Opening the bar turns the return target into a tab.
struct ReturnCase {
  VYQOpenFormEnum target;
  VYQHomeEnum tab;
  // 0 when the tab has no form, as with home; the test then expects all four tab forms to be
  // closed.
  int form;
  int followUp = 0;  // a form of the home tab shown over it
};

class HomeHubReturn : public HomeHub, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(HomeHubReturn, OpeningSelectsTheTabOfTheReturnTarget) {
  const ReturnCase c = GetParam();
  // The follow-up forms belong to the ladders and the video album; where a build has none yet, a
  // row without a template still shows which form was asked for.
  static std::map<int, std::unique_ptr<VYQUIFormBaseInfo>> stand_ins;
  // The map is static, so the lookup lambda can use it without a capture and the row pointers it
  // hands out outlive this test body. Rows built by an earlier case are reused.
  for (int id : {VYQHomeHubForm::kLevelStepFormId, VYQHomeHubForm::kVideoFormId, VYQHomeHubForm::kLevelStepVideoFormId})
    if (!stand_ins.count(id))
      stand_ins[id] = VYQUIFormBaseInfo::Make(id, "UI", "", "Asked" + std::to_string(id), "Default", false, false);
  UIExtension::SetRowLookup([](int id) -> const VYQUIFormBaseInfo* {
    auto* table = VYQGameEntryBase::DataTable()->GetDataTable<VYQLogic::VYQUIFormInfo>();
    const VYQUIFormBaseInfo* row = table ? table->GetDataRow(id) : nullptr;
    if (!row && stand_ins.count(id)) return stand_ins[id].get();
    return row;
  });
  std::vector<std::string> failed;
  // The handler writes into the local list, so it must be unsubscribed before the body ends. The
  // same handler object is kept for that.
  const fw::EventHandler onFailed =
      fw::EventHandler::Lambda(&failed, [&failed](const void*, const fw::GameEventArgs& e) {
        failed.push_back(static_cast<const fw::OpenUIFormFailureEventArgs&>(e).uiFormAssetName);
      });
  VYQGameEntryBase::Event()->Subscribe(fw::OpenUIFormFailureEventArgs::EventId, onFailed);
  auto asked = [&](int id) {
    for (const auto& name : failed)
      if (name.find("Asked" + std::to_string(id)) != std::string::npos) return true;
    return Open(id);
  };
  // Has to be set before OpenHub, because the bar reads the target while it opens.
  VYQHomeService::Instance()->OpenForm = c.target;
  VYQHomeHubForm* hub = OpenHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->CurTab(), c.tab);
  if (c.form) {
    EXPECT_TRUE(WaitShown(c.form));
  }
  if (c.followUp) {
    EXPECT_TRUE(FramesUntil([&] { return asked(c.followUp); }, 30)) << c.followUp;
  }
  // An unwanted follow-up gets three more frames to appear before its absence is checked. For a
  // case without a follow-up, all three ids must stay unasked.
  Frames(3);
  for (int follow : {VYQHomeHubForm::kLevelStepFormId, VYQHomeHubForm::kVideoFormId, VYQHomeHubForm::kLevelStepVideoFormId}) {
    if (follow != c.followUp) {
      EXPECT_FALSE(asked(follow)) << follow;
    }
  }
  VYQGameEntryBase::Event()->Unsubscribe(fw::OpenUIFormFailureEventArgs::EventId, onFailed);
  UIExtension::UseFormTable<VYQLogic::VYQUIFormInfo>();
  for (int form : {kCareer, kShop, kVip, kPhoto}) {
    if (form != c.form) {
      EXPECT_FALSE(Open(form)) << form;
    }
  }
}

// Career and photo lead to a tab with its own form. The ladder and video targets stay on home, so
// they differ in the follow-up form alone.
INSTANTIATE_TEST_SUITE_P(Targets, HomeHubReturn,
                         ::testing::Values(ReturnCase{VYQOpenFormEnum::None, VYQHomeEnum::Home, 0},
                                           ReturnCase{VYQOpenFormEnum::Career, VYQHomeEnum::Career, kCareer},
                                           ReturnCase{VYQOpenFormEnum::Photo, VYQHomeEnum::Photo, kPhoto},
                                           ReturnCase{VYQOpenFormEnum::LevelStep, VYQHomeEnum::Home, 0,
                                                      VYQHomeHubForm::kLevelStepFormId},
                                           ReturnCase{VYQOpenFormEnum::Video, VYQHomeEnum::Home, 0,
                                                      VYQHomeHubForm::kVideoFormId},
                                           ReturnCase{VYQOpenFormEnum::LevelStepVideo, VYQHomeEnum::Home, 0,
                                                      VYQHomeHubForm::kLevelStepVideoFormId}));

TEST_F(HomeHub, ALevelReplayedFromTheCareerMapComesBackToTheCareerTab) {
  // Saved before the bar opens, so the career form finds the seven records when it builds its
  // rows.
  SavePassed(7);
  ASSERT_NE(OpenHub(), nullptr);
  TapTab(1);
  ASSERT_TRUE(WaitShown(kCareer));
  Frames(3);
  auto* form = dynamic_cast<VYQLevelCareerForm*>(UIExtension::GetUIForm(UI(), kCareer));
  EXPECT_EQ(form->Rows(), 12);
  // The second row from the bottom: levels 6 and 7, then the places of levels 8 to 10.
  VYQLevelCareerItem* row = CareerRow(1);
  ASSERT_NE(row, nullptr) << "the newest rows are not in view";
  // Rows count from 0 at the bottom with five places each, so place k of row r shows level r * 5 +
  // k: row 1 gives 6 to 10. With seven levels passed, places 1 and 2 have records and places 3 to
  // 5 show the lock.
  const int expected[] = {6, 7, 8, 9, 10};
  for (int k = 1; k <= 5; ++k) {
    VYQCareerItem* place = row->Place(k);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->HasRecord(), k <= 2) << k;
    EXPECT_EQ(place->ShownNumber(), expected[k - 1]) << k;
    EXPECT_EQ(place->gameObject()->Find("ImageLock")->activeSelf(), k > 2) << k;
  }
  ASSERT_NE(CareerRow(0), nullptr);
  EXPECT_FALSE(CareerRow(0)->gameObject()->Find("Lines1")->activeSelf()) << "the bottom row has no line";
  EXPECT_TRUE(row->gameObject()->Find("Lines1")->activeSelf());

  // A place still to come does nothing; level 7 replays.
  Tap(row->Place(3)->gameObject());
  Frames(2);
  EXPECT_FALSE(Open(VYQGameLoadForm::FormId));
  Tap(row->Place(2)->gameObject());
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; }, 30));
  EXPECT_EQ(VYQGameLoadForm::Current()->LevelData().Level, 7);
  EXPECT_EQ(VYQGameLoadForm::Current()->LevelData().IsPass, 1);
  // The tap on the map stored this target in the home service, and it outlives the closed bar; the
  // second OpenHub below picks its tab from it.
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::Career);
  // One start in total, so the earlier tap on the locked place reported none.
  EXPECT_EQ(Tracked("theme_start"), 1);
  Frames(2);
  EXPECT_FALSE(Open(kHub)) << "a level start closes the bar";
  EXPECT_FALSE(Open(kCareer)) << "and with it the tab's form";
  DropLoad();

  // Back home after the level: the bar opens on the career tab.
  VYQHomeHubForm* hub = OpenHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->CurTab(), VYQHomeEnum::Career);
  EXPECT_TRUE(WaitShown(kCareer));
}

TEST_F(HomeHub, APictureStartedInTheAlbumComesBackToTheAlbumOnItsCollectedView) {
  // A level picture passed and a ladder picture collected but never played.
  ASSERT_NE(VYQImageService::Instance()->AddImageData(1, true, "", true, false, false), nullptr);
  ASSERT_NE(VYQImageService::Instance()->AddImageData(101, false, "", true, false, false), nullptr);
  ASSERT_NE(OpenHub(), nullptr);
  TapTab(5);
  ASSERT_TRUE(WaitShown(kPhoto));
  Frames(3);
  auto* album = dynamic_cast<VYQPhotoForm*>(UIExtension::GetUIForm(UI(), kPhoto));
  EXPECT_EQ(album->CurTag(), VYQPhotoEnum::Passed);
  ASSERT_EQ(VYQPhotoService::Instance()->PassedList.size(), 1u);
  ASSERT_EQ(VYQPhotoService::Instance()->ObtainedList.size(), 1u);

  Tap(FormRoot(kPhoto)->Find("Content/Center/Tags/TagNode2"));
  Frames(3);
  EXPECT_EQ(album->CurTag(), VYQPhotoEnum::Obtained);
  // The obtained list holds a single picture, so the one active cell is that of picture 101.
  // Inactive cells are pooled ones and are skipped.
  VYQPhotoItem* cell = nullptr;
  for (const auto& [index, c] : album->List(VYQPhotoEnum::Obtained)->ListCells())
    if (auto* item = dynamic_cast<VYQPhotoItem*>(c.get()); item && item->gameObject()->activeSelf()) cell = item;
  ASSERT_NE(cell, nullptr);
  eng::GameObject* play = cell->gameObject()->Find("ButtonPlay");
  ASSERT_TRUE(play->activeSelf()) << "an unplayed picture offers its level";
  Tap(play);
  ASSERT_TRUE(FramesUntil([] { return VYQGameLoadForm::Current() != nullptr; }, 30));
  EXPECT_EQ(VYQGameLoadForm::Current()->LevelData().InfoId, 101);
  EXPECT_EQ(VYQHomeService::Instance()->OpenForm, VYQOpenFormEnum::Photo);
  Frames(2);
  EXPECT_FALSE(Open(kPhoto));
  DropLoad();

  VYQHomeHubForm* hub = OpenHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->CurTab(), VYQHomeEnum::Photo);
  ASSERT_TRUE(WaitShown(kPhoto));
  Frames(2);
  EXPECT_EQ(album->CurTag(), VYQPhotoEnum::Obtained);
}

TEST_F(HomeHub, TheVipTabBuysAPlanThroughTheStoreAndThenShowsItsTimeLeft) {
  VYQPayService::Instance()->ResetForTests();
  ASSERT_NE(OpenHub(), nullptr);
  TapTab(4);
  ASSERT_TRUE(WaitShown(kVip));
  Frames(3);
  auto* vip = dynamic_cast<VYQVipForm*>(UIExtension::GetUIForm(UI(), kVip));
  eng::GameObject* root = FormRoot(kVip);
  EXPECT_EQ(vip->SelectedPlan(), 3) << "without VIP the permanent plan is offered";
  EXPECT_FALSE(vip->ShowsCountdown());
  auto text = [root](const char* path) { return root->Find(path)->GetComponent<eng::Text>()->text(); };
  EXPECT_EQ(text("Content/BtnNode/VIPBtn1/Title"), "7 days");
  EXPECT_EQ(text("Content/BtnNode/VIPBtn1/PriceText"), "$2.99");

  Tap(root->Find("Content/BtnNode/VIPBtn1"));
  // The plan buttons change size over several frames; the scales are compared once that has ended.
  Frames(15);
  EXPECT_EQ(vip->SelectedPlan(), 1);
  EXPECT_NEAR(root->Find("Content/BtnNode/VIPBtn1")->transform()->localScale().x, VYQVipForm::kSelectedScale, 1e-3);
  EXPECT_NEAR(root->Find("Content/BtnNode/VIPBtn3")->transform()->localScale().x, VYQVipForm::kUnselectedScale, 1e-3);
  EXPECT_EQ(text("Content/ButtonBuy/TextPrice"), "$2.99");

  auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  ASSERT_NE(component, nullptr);
  auto* store = dynamic_cast<VYQPlatformInterface*>(component->Platform());
  ASSERT_NE(store, nullptr);
  // The paid case comes last because it changes what the player holds. The two before it must
  // leave the VIP id at 0 and send no pay_vip, so the single event counted at the end belongs to
  // the payment.
  const struct {
    const char* what;
    int status;
  } cases[] = {{"failed", CALL_FALIED}, {"cancelled", CALL_CANCEL}, {"paid", CALL_SUCCESS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store->SimulatedPayStatus = c.status;
    Tap(root->Find("Content/ButtonBuy"));
    // The "ToPay" callback stays registered until the store has answered, so its removal marks the
    // end of the purchase. The three frames after it let the form redraw.
    ASSERT_TRUE(ScriptedAds::Until([component] { return !component->HasCallBack("ToPay"); }, [this] { Frames(); }));
    Frames(3);
    const bool paid = c.status == CALL_SUCCESS;
    EXPECT_EQ(VYQVipService::Instance()->GetActiveVipId(), paid ? 1 : 0);
    EXPECT_EQ(Tracked("pay_vip"), paid ? 1 : 0);
    EXPECT_EQ(vip->ShowsCountdown(), paid);
  }
  EXPECT_EQ(vip->SelectedPlan(), 1) << "the held plan is shown";
  // A little of the seven days has already passed, leaving 6 days, 23 hours and some minutes. The
  // minutes are cut off, so it does not read 7d0h.
  EXPECT_EQ(text("Content/TimeBtn/TextTime"), "6d23h");
}

TEST(VipRemaining, ReadsTheSpanInItsTwoLargestUnits) {
  constexpr int64_t s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
  // Smaller units are dropped without rounding: 3 days, 5 hours and 20 minutes read 3d5h. An exact
  // day keeps its zero hours. Minutes and seconds are the smallest pair, so 999 ms and a span
  // already over both read 0m0s.
  const std::pair<int64_t, const char*> cases[] = {
      {3 * d + 5 * h + 20 * m, "3d5h"}, {d, "1d0h"}, {5 * h + 12 * m + 7 * s, "5h12m"},
      {59 * m + 59 * s, "59m59s"},       {999, "0m0s"}, {-5 * s, "0m0s"}};
  for (const auto& [ms, shown] : cases) EXPECT_EQ(VYQVipForm::FormatRemaining(ms), shown) << ms;
}

}  // namespace
}  // namespace playtest
