// The guide form: a step whose target is missing masks everything, shows its tip without a hole or
// finger, and any ended touch completes it.
#include "play/forms/vyq_guide_form.h"
#include "play/guide/vyq_guide_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "tests/game/support/guide_fixture.h"

namespace playtest {
namespace {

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
