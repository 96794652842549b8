// The in-game form's effect node: its pools are built once however often the form resets, and a
// reset hides every hint and puzzle.
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_hud_widgets.h"
#include "tests/game/support/level_forms_fixture.h"

namespace playtest {
namespace {

TEST_F(LevelForms, EffectPoolsAreBuiltOnceAndResetHidesHintsAndPuzzles) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  auto* fx = VYQGameForm::Current()->Node("Content/Center/NodeEffect")->GetComponent<VYQNodeEffect>();
  ASSERT_NE(fx, nullptr);
  for (int i = 0; i < 3; ++i) {
    VYQGameForm::Current()->ResetWinDisplay();
    for (auto& h : fx->HintList()) h->SetActive(true);
  }
  fx->ResetEffects();
  EXPECT_EQ(fx->BoomList().size(), 20u);
  EXPECT_EQ(fx->BoomImageList().size(), 20u);
  EXPECT_EQ(fx->PuzzleList().size(), 2u);
  EXPECT_EQ(fx->HintList().size(), 2u);
  EXPECT_EQ(fx->transform()->childCount(), 4 + 44);
  for (auto* list : {&fx->HintList(), &fx->PuzzleList()})
    for (auto& go : *list) EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace playtest
