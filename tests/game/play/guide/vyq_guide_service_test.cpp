// The tutorial guide: which guides count as done, a damaged record, the first level's guide that
// opens nothing, and a step over the in-game form whose hole lets a real touch reach the prop
// button beneath, completes the step and gives the level back.
#include "engine/input/input.h"
#include "engine/runtime/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "core/config/vyq_asset_utility.h"
#include "core/data/vyq_data_table_extension.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_guide_form.h"
#include "play/guide/vyq_guide_service.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "progression/props/vyq_prop_items.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/ui_extension.h"

namespace playtest {
namespace {

class Guide : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    VYQGuideService::Instance()->ResetForTests();
    if (!VYQLevelService::Instance()->HasPlayData()) VYQLevelService::Instance()->CreatePlayData();
    VYQJGameService::Instance()->GameData().SetIsGuide(false);
    for (int p : {110, 111, 112}) Settings()->SetBool(VYQPropUseItem::GuideKey + std::to_string(p), true);
    bool loaded = false;
    auto* events = VYQGameEntryBase::Event();
    auto done = [&loaded](const void*, const fw::GameEventArgs&) { loaded = true; };
    events->Subscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    VYQLogic::DataTableExtension::LoadDataTable(VYQGameEntryBase::DataTable(), "GuideInfo",
                                                VYQAssetUtility::GetDataTableAsset("GuideInfo", VYQLoadType::Text), this);
    FramesUntil([&] { return loaded; }, 60);
    events->Unsubscribe(fw::LoadDataTableSuccessEventArgs::EventId, fw::EventHandler::Lambda(this, done));
    ASSERT_TRUE(loaded);
  }
  void TearDown() override {
    VYQGuideService::Instance()->ResetForTests();
    PlayFixture::TearDown();
  }
  fw::SettingComponent* Settings() { return VYQGameEntryBase::Setting(); }
  fw::UIComponent* UI() { return VYQGameEntryBase::UI(); }
  bool Open(int id) { return UIExtension::HasUIForm(UI(), id); }
  VYQGuideForm* GuideForm() { return dynamic_cast<VYQGuideForm*>(UIExtension::GetUIForm(UI(), VYQGuideForm::FormId)); }
  bool PlayMap(int map) {
    VYQGameLoadData data;
    data.LevelData = VYQGameLoadForm::LevelDataForMap(map);
    if (!VYQGameLoadForm::OpenGameLoad(data)) return false;
    // A new board: the one of a level played before may still be ready.
    VYQMapEntity* before = VYQMapEntity::Current();
    return FramesUntil([before] {
      return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current() &&
             VYQMapEntity::Current() != before;
    }, 200);
  }
  /// Screen point (bottom-left origin) of the centre of a rect.
  static eng::Vector2 ScreenCentre(eng::RectTransform* rect) {
    eng::Canvas* canvas = rect->gameObject()->GetComponentInParent<eng::Canvas>();
    eng::Camera* cam = canvas ? canvas->worldCamera() : nullptr;
    const eng::Rect r = eng::RectTransformUtility::ScreenRect(rect, cam);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  /// A tap of finger 0 at a screen point, played by the frame loop.
  void Tap(eng::Vector2 p) {
    const int f = eng::Time::frameCount() + 1;
    const int x = int(p.x), y = int(eng::Screen::height() - p.y);
    std::string text = std::to_string(f) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(f + 2) +
                       " up " + std::to_string(x) + " " + std::to_string(y) + "\n";
    auto script = std::make_unique<eng::InputScript>();
    std::string error;
    ASSERT_TRUE(script->LoadText(text, eng::Screen::height(), &error)) << error;
    engine->SetInputScript(std::move(script));
    Frames(5);
  }
};

TEST_F(Guide, DoneGuidesFollowTheIndexOrTheModuleListAndADamagedRecordIsReplaced) {
  auto* guide = VYQGuideService::Instance();
  struct Case {
    const char* saved;
    int id;
    bool done;
  };
  const Case cases[] = {
      {"", 1, false},
      {R"({"CurIdx":6,"ModuleIdxList":[]})", 5, true},
      {R"({"CurIdx":6,"ModuleIdxList":[]})", 6, false},
      {R"({"CurIdx":6,"ModuleIdxList":[1004]})", 1004, true},
      {R"({"CurIdx":2000,"ModuleIdxList":[1004]})", 1005, false},
  };
  for (const Case& c : cases) {
    Settings()->SetString(VYQGuideService::SaveKey, c.saved);
    guide->Init();
    EXPECT_EQ(guide->IsGuideDone(c.id), c.done) << c.saved << " " << c.id;
  }
  // Completing step 7 sets the index to 8, even from a higher one.
  Settings()->SetString(VYQGuideService::SaveKey, R"({"CurIdx":12,"ModuleIdxList":[]})");
  guide->Init();
  VYQLogic::VYQGuideInfo step;
  ASSERT_TRUE(step.ParseDataRow("\t7\tstep\t2\t0\t\t1\t12001\t\t0\t0", {}));
  guide->CompleteGuide(step);
  EXPECT_EQ(guide->Data().CurIdx, 8);
  guide->Init();
  EXPECT_EQ(guide->Data().CurIdx, 8) << "saved";

  for (const char* damaged : {"{not json", R"({"CurIdx":"six"})", R"({"ModuleIdxList":{}})"}) {
    LogCapture log;
    Settings()->SetString(VYQGuideService::SaveKey, damaged);
    guide->Init();
    EXPECT_TRUE(log.Contains("damaged guide record")) << damaged;
    EXPECT_EQ(guide->Data().CurIdx, 0);
    EXPECT_TRUE(guide->Data().ModuleIdxList.empty());
    EXPECT_EQ(Settings()->GetString(VYQGuideService::SaveKey), R"({"CurIdx":0,"ModuleIdxList":[]})") << "replaced";
  }
}

TEST_F(Guide, FirstLevelGuideOpensNothingAndAPropStepPassesATouchToItsButton) {
  auto* levels = VYQLevelService::Instance();
  auto* guide = VYQGuideService::Instance();
  VYQJGameService::Instance()->GameData().SetIsGuide(true);
  ASSERT_TRUE(PlayMap(1));
  EXPECT_TRUE(guide->TryStartGuide(VYQGuideService::kFirstLevelGuide)) << "its row, its level and the loaded form are there";
  Frames(5);
  EXPECT_FALSE(Open(VYQGuideForm::FormId)) << "group 1 shows nothing";
  EXPECT_FALSE(guide->IsGuideDone(VYQGuideService::kFirstLevelGuide));

  VYQJGameService::Instance()->GameData().SetIsGuide(false);
  levels->PlayData().CurLevel = 4;
  ASSERT_TRUE(PlayMap(2));
  const int freezeGuide = VYQGuideService::PropGuideId(110);
  EXPECT_FALSE(guide->TryStartGuide(freezeGuide)) << "level 5 is needed";
  levels->PlayData().CurLevel = 5;
  VYQGameService::Instance()->SetPlayState(GameStatus::Playing);
  ASSERT_TRUE(guide->TryStartGuide(freezeGuide));
  ASSERT_TRUE(FramesUntil([&] { return GuideForm() && GuideForm()->available(); }, 10));
  VYQGuideForm* form = GuideForm();
  EXPECT_TRUE(form->HasHole());
  EXPECT_TRUE(form->FingerShown());
  EXPECT_EQ(VYQGameService::Instance()->PlayState(), GameStatus::Finished) << "no result while the step is open";

  auto* hole = dynamic_cast<eng::RectTransform*>(form->gameObject()->Find("MaskNode/MaskHole")->transform());
  auto* button = dynamic_cast<eng::RectTransform*>(VYQGameForm::Current()->Node("Content/Bottom/NodeBtns/PropUseItemTime")->transform());
  auto* touch = form->gameObject()->Find("MaskNode/Image")->GetComponent<VYQGuideTouchImage>();
  const eng::Vector2 centre = ScreenCentre(button);
  EXPECT_LT((ScreenCentre(hole) - centre).magnitude(), 2.0f) << "the hole sits over the button";
  EXPECT_TRUE(touch->IsRaycastLocationValid({5, 5}, nullptr)) << "outside the hole the mask takes the touch";
  EXPECT_FALSE(touch->Inside());
  Frames(2);
  EXPECT_TRUE(Open(VYQGuideForm::FormId)) << "a touch outside completes nothing";

  Tap(centre);
  EXPECT_GT(VYQGameService::Instance()->FreezeTimeLeft(), 0) << "the touch reached the freeze button";
  EXPECT_FALSE(Open(VYQGuideForm::FormId));
  EXPECT_TRUE(guide->IsGuideDone(freezeGuide));
  EXPECT_FALSE(guide->IsGuideDone(VYQGuideService::PropGuideId(111))) << "the next id belongs to another guide";
  EXPECT_EQ(VYQGameService::Instance()->PlayState(), GameStatus::Playing) << "closing over the level gives it back";
  EXPECT_FALSE(guide->TryStartGuide(freezeGuide)) << "done";
}

TEST_F(Guide, AStepWhoseTargetIsMissingMasksEverythingAndAnyEndedTouchCompletesIt) {
  ASSERT_TRUE(PlayMap(2));
  VYQLogic::VYQGuideInfo row;
  ASSERT_TRUE(row.ParseDataRow("\t1300\tnowhere\t5\t0\tGuideFreezeTip\t1\t12001\tNo/Such/Node\t-300\t1", {}));
  VYQGuideFormData data;
  data.Info = &row;
  UIExtension::OpenUIForm(UI(), VYQGuideForm::FormId, fw::UserData(data));
  ASSERT_TRUE(FramesUntil([&] { return GuideForm() && GuideForm()->available(); }, 10));
  VYQGuideForm* form = GuideForm();
  EXPECT_FALSE(form->HasHole());
  EXPECT_FALSE(form->FingerShown());
  EXPECT_TRUE(form->gameObject()->Find("TipsNode")->activeSelf());
  Tap({540, 960});
  EXPECT_FALSE(Open(VYQGuideForm::FormId));
  EXPECT_TRUE(VYQGuideService::Instance()->IsGuideDone(1300));
}

}  // namespace
}  // namespace playtest
