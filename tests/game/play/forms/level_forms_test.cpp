// Flows across the level forms: the prop buttons open each prop's popup once before play and its
// icon flies to the in-game form's button, and a won level that brings an element opens the
// element popup once.
#include "play/forms/vyq_game_form.h"
#include "play/forms/play_forms.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "home/level/vyq_level_service.h"
#include "tests/game/support/level_forms_fixture.h"

namespace playtest {
namespace {

// ---- props -----------------------------------------------------------------------------------------

TEST_F(LevelForms, PropPopupOpensOncePerPropBeforePlayAndFliesTheIcon) {
  for (int p : {110, 111, 112}) Settings()->RemoveSetting(VYQPropUseItem::GuideKey + std::to_string(p));
  UnlockBoostersUpTo(13);
  ASSERT_TRUE(PlayThroughLoadForm(2));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQGamePropPopForm::FormId); }, 30));
  auto* pop = dynamic_cast<VYQGamePropPopForm*>(UIExtension::GetUIForm(UI(), VYQGamePropPopForm::FormId));
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->Prop(), LevelProps::Freeze) << "the first button asked opens its popup, the others wait";
  EXPECT_EQ(pop->Title()->text(), PlayForms::Text("GuideFreezeTitle"));
  EXPECT_EQ(pop->Description()->text(), PlayForms::Text("PropTip110"));
  EXPECT_TRUE(VYQJGameService::Instance()->PopupOpen()) << "no drag while it is up";
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GameReady);

  GameEvents events;
  pop->OnOkClick();
  EXPECT_FALSE(VYQJGameService::Instance()->PopupOpen());
  Frames(2);
  EXPECT_EQ(events.Count("Game_PropPopAni"), 1);
  // The icon flies to the freeze button, whose effect ends with every button usable.
  VYQGameForm* form = VYQGameForm::Current();
  form->SetButtonsInteractable(false);
  form->PlayPropPopFly(LevelProps::Freeze);
  Frames(90);
  EXPECT_TRUE(form->PropButton(LevelProps::Hammer)->Interactable());
  EXPECT_EQ(form->PropButton(LevelProps::Freeze)->transform()->childCount(), 6) << "the flying copy is gone";

  // The next level start asks again: the freeze popup is done, the hammer's comes.
  VYQJGameService::Instance()->QuitGame();
  ASSERT_TRUE(PlayThroughLoadForm(3));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQGamePropPopForm::FormId); }, 30));
  pop = dynamic_cast<VYQGamePropPopForm*>(UIExtension::GetUIForm(UI(), VYQGamePropPopForm::FormId));
  EXPECT_EQ(pop->Prop(), LevelProps::Hammer);

  struct TitleCase {
    int prop;
    const char* key;
  } titles[] = {{110, "GuideFreezeTitle"}, {111, "GuideHammerTitle"}, {112, "GuideCleaneTitle"}, {101, "GuideTitle"}};
  for (const TitleCase& c : titles) EXPECT_STREQ(VYQGamePropPopForm::TitleKey(c.prop), c.key);
}

// ---- element introduction --------------------------------------------------------------------------

TEST_F(LevelForms, WinningALevelThatBringsAnElementIntroducesItOnce) {
  int map = 0;
  for (const auto& row : *VYQLogic::DataTables::Table<VYQLogic::VYQMapLevelInfo>())
    if (row.NewElementType() > 0 && VYQJGameService::Instance()->GetElementInfo(row.NewElementType())) {
      map = row.Id();
      break;
    }
  if (map == 0) GTEST_SKIP() << "no shipped map brings an element";
  const int element = VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(map)->NewElementType();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(PlayThroughLoadForm(map));
    VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
    VYQGameForm::Current()->OnGameWin();
    VYQGameForm::Current()->OnGameWin();  // a second call shows nothing more
    // The level's video plays to its end (or its 7 s run out) before the forms that follow a win.
    FramesOrSecondsUntil([&] { return Open(VYQGamePropForm::FormId) || Open(12004) || Open(12014); }, kLevelShown);
    EXPECT_EQ(Open(VYQGamePropForm::FormId), round == 0) << "round " << round;
    EXPECT_FALSE(VYQJGameService::Instance()->IsElementGuideNew(element));
    if (Open(VYQGamePropForm::FormId)) UIExtension::CloseUIForm(UI(), VYQGamePropForm::FormId);
    Frames(2);
    // The win form that follows is a pop-up too; the next level's load form waits for it to go.
    for (int id : {12004, 12014})
      if (Open(id)) UIExtension::CloseUIForm(UI(), id);
    VYQJGameService::Instance()->QuitGame();
    VYQGameForm::Current()->Close(true);
    Frames(2);
  }
}

}  // namespace
}  // namespace playtest
