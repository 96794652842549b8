// The tutorial guide service: which guides count as done, a damaged record, the first level's
// guide that opens nothing, and a prop step over the in-game form whose hole lets a real touch
// reach the prop button beneath, completes the step and gives the level back.
#include "engine/ui/rect_transform.h"
#include "home/level/vyq_level_service.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_guide_form.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "tests/game/support/guide_fixture.h"

namespace playtest {
namespace {

// Drives the guide service through the two things it depends on, the saved record and the running
// level. The first test writes records into the settings and calls Init to have them read again,
// so the settings text is the state that passes from one step to the next. The second test follows
// one prop step in order: start refused, start accepted, form open over a suspended level, touch
// through the hole, form closed, level resumed. Each stage needs the one before it.
TEST_F(Guide, DoneGuidesFollowTheIndexOrTheModuleListAndADamagedRecordIsReplaced) {
  auto* guide = VYQGuideService::Instance();
  struct Case {
    const char* saved;
    int id;
    bool done;
  };
  // With an index of 6, step 5 is done and step 6 is not, so the index names the next step to do.
  // Id 1005 is below an index of 2000 and still not done, because ids of that kind count by the
  // module list.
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
  // Reading the record again shows that CompleteGuide wrote the index to the settings and did not
  // just change it in memory.
  guide->Init();
  EXPECT_EQ(guide->Data().CurIdx, 8) << "saved";

  for (const char* damaged : {"{not json", R"({"CurIdx":"six"})", R"({"ModuleIdxList":{}})"}) {
    // A new capture for each record, so that the message logged for an earlier one cannot satisfy
    // the check.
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
  // A few frames give a form time to appear, otherwise its absence would prove nothing.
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
  // The form is not there as soon as the start succeeds, so the test polls until it exists and is
  // available. It asserts because everything below uses the form.
  ASSERT_TRUE(FramesUntil([&] { return GuideForm() && GuideForm()->available(); }, 10));
  VYQGuideForm* form = GuideForm();
  EXPECT_TRUE(form->HasHole());
  EXPECT_TRUE(form->FingerShown());
  EXPECT_EQ(VYQGameService::Instance()->PlayState(), GameStatus::Finished) << "no result while the step is open";

  auto* hole = dynamic_cast<eng::RectTransform*>(form->gameObject()->Find("MaskNode/MaskHole")->transform());
  auto* button = dynamic_cast<eng::RectTransform*>(VYQGameForm::Current()->Node("Content/Bottom/NodeBtns/PropUseItemTime")->transform());
  // This component decides which touches the mask keeps and which fall through the hole to the
  // form below.
  auto* touch = form->gameObject()->Find("MaskNode/Image")->GetComponent<VYQGuideTouchImage>();
  const eng::Vector2 centre = ScreenCentre(button);
  EXPECT_LT((ScreenCentre(hole) - centre).magnitude(), 2.0f) << "the hole sits over the button";
  EXPECT_TRUE(touch->IsRaycastLocationValid({5, 5}, nullptr)) << "outside the hole the mask takes the touch";
  EXPECT_FALSE(touch->Inside());
  Frames(2);
  EXPECT_TRUE(Open(VYQGuideForm::FormId)) << "a touch outside completes nothing";

  // One tap has to do both jobs: press the real button under the mask and complete the step, which
  // closes the form.
  Tap(centre);
  EXPECT_GT(VYQGameService::Instance()->FreezeTimeLeft(), 0) << "the touch reached the freeze button";
  EXPECT_FALSE(Open(VYQGuideForm::FormId));
  EXPECT_TRUE(guide->IsGuideDone(freezeGuide));
  EXPECT_FALSE(guide->IsGuideDone(VYQGuideService::PropGuideId(111))) << "the next id belongs to another guide";
  EXPECT_EQ(VYQGameService::Instance()->PlayState(), GameStatus::Playing) << "closing over the level gives it back";
  EXPECT_FALSE(guide->TryStartGuide(freezeGuide)) << "done";
}

}  // namespace
}  // namespace playtest
