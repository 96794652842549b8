// The element popup over a level: it pauses a running level once (a won one stays won), marks the
// element as seen, and hands over to its callback on continue.
#include "play/forms/play_forms.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "tests/game/support/level_forms_fixture.h"

namespace playtest {
namespace {

// ---- element introduction --------------------------------------------------------------------------

TEST_F(LevelForms, ElementPopupPausesOnceAndHandsOverToItsCallback) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  auto* game = VYQJGameService::Instance();
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQMapLevelInfo>(2);
  ASSERT_NE(row, nullptr);
  // Takes the new element named by the level's row, or 1 if it names none: a value of 3 stays 3,
  // while 0 becomes 1.
  const int element = row->NewElementType() > 0 ? row->NewElementType() : 1;
  // `during` is the status expected under the open popup. The won row comes last, so no won level
  // has to be set playing again.
  struct Case {
    GameEnumStatus status;
    GameEnumStatus during;
  } cases[] = {{GameEnumStatus::GamePlaying, GameEnumStatus::GamePause}, {GameEnumStatus::GameWin, GameEnumStatus::GameWin}};
  for (const Case& c : cases) {
    game->RequestGameStatus(c.status);
    ASSERT_EQ(game->Status(), c.status);
    int calls = 0;
    PropStruct data{element, [&] { ++calls; }};
    ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQGamePropForm::FormId, fw::UserData(data)));
    ASSERT_TRUE(FramesUntil([&] { return Open(VYQGamePropForm::FormId); }, 30));
    EXPECT_EQ(game->Status(), c.during);
    EXPECT_TRUE(game->PopupOpen());
    // The element counts as seen as soon as the popup is open, before continue is clicked.
    EXPECT_FALSE(game->IsElementGuideNew(element));
    auto* form = dynamic_cast<VYQGamePropForm*>(UIExtension::GetUIForm(UI(), VYQGamePropForm::FormId));
    // The text is compared only if the element has an info entry; the other checks do not need
    // one.
    if (const auto* info = game->GetElementInfo(element)) {
      EXPECT_EQ(form->Statement()->text(), PlayForms::Text(info->TitleKey()));
    }
    form->OnContinueClick();
    // Continue brings back the status from before the popup. A won level was not paused, so it
    // must not end up playing.
    EXPECT_EQ(game->Status(), c.status);
    EXPECT_FALSE(game->PopupOpen());
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
}  // namespace playtest
