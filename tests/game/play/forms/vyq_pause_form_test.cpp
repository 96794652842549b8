// The pause form over a level: heard popping up and away, the state before the pause comes back on
// continue with the clock still, replay gives a fresh board, and exit reports the quit and leaves
// the level.
#include <string>
#include <vector>

#include "platform/analytics/vyq_analytics_base.h"
#include "play/board/vyq_block.h"
#include "play/forms/vyq_game_form.h"
#include "play/forms/vyq_pause_form.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "tests/game/support/level_forms_fixture.h"
#include "tests/game/support/sound_log.h"
#include "ui/forms/sound_extension.h"

namespace playtest {
namespace {

// ---- pause, replay, exit -----------------------------------------------------------------------------

TEST_F(LevelForms, PauseKeepsThePreviousStateAndContinueRestoresIt) {
  ASSERT_TRUE(PlayThroughLoadForm(2));
  auto* game = VYQJGameService::Instance();
  auto* flow = VYQGameService::Instance();
  struct Case {
    GameEnumStatus before;
  } cases[] = {{GameEnumStatus::GameReady}, {GameEnumStatus::GamePlaying}};
  for (const Case& c : cases) {
    // The first round uses the level as the load form leaves it, at GameReady, and the second sets
    // it playing. The order matters, because nothing here brings a playing level back to ready.
    if (c.before == GameEnumStatus::GamePlaying) game->RequestGameStatus(GameEnumStatus::GamePlaying);
    ASSERT_EQ(game->Status(), c.before);
    // A known value to compare with. It is not set again once the form is open, so the 50 read
    // below also covers the frames the form took to appear: the clock has to stop with the click.
    game->SetTimeLeft(50);
    ClickButton(VYQGameForm::Current()->gameObject(), "Content/Bottom/NodeBtns/ButtonPause");
    ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
    EXPECT_EQ(game->Status(), GameEnumStatus::GamePause);
    EXPECT_EQ(flow->PlayState(), GameStatus::Paused);
    Frames(30);
    EXPECT_EQ(game->TimeLeft(), 50) << "the clock stands still in the pause";
    auto* pause = dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId));
    pause->OnContinueClick();
    EXPECT_FALSE(Open(VYQPauseForm::FormId));
    EXPECT_EQ(game->Status(), c.before);
    EXPECT_EQ(flow->PlayState(), GameStatus::Playing);
    EXPECT_EQ(game->TimeLeft(), 50);
    Frames(1);
    // One frame after continue the clock tells the two states apart: below 50 when playing, still
    // 50 when only ready. Comparing two booleans checks both directions, so a ready level whose
    // clock runs fails too.
    EXPECT_EQ(game->TimeLeft() < 50, c.before == GameEnumStatus::GamePlaying);
  }
}

TEST_F(LevelForms, ThePauseIsHeardPoppingUpAndAwayTheLoadFormIsNot) {
  SoundExtension::Reset();  // the row cache is built from the shipped table
  // Made before the level opens, so the sounds of the load form are counted as well. The counts
  // run on through the whole test and are therefore compared as totals.
  SoundLog sounds;
  ASSERT_TRUE(PlayThroughLoadForm(2));
  // The load form closes on the level: its music, and no popup sound for a form that covers the
  // screen.
  ASSERT_TRUE(FramesOrSecondsUntil([&] { return sounds.Count("bgm_home") == 1; }, 120));
  // Zero for both here means that the single open and close sounds counted later belong to the
  // pause.
  EXPECT_EQ(sounds.Count("ui_popup_open"), 0);
  EXPECT_EQ(sounds.Count("ui_popup_close"), 0);
  ClickButton(VYQGameForm::Current()->gameObject(), "Content/Bottom/NodeBtns/ButtonPause");
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
  ASSERT_TRUE(FramesOrSecondsUntil([&] { return sounds.Count("ui_popup_open") == 1; }, 60));
  dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId))->OnContinueClick();
  ASSERT_TRUE(FramesOrSecondsUntil([&] { return sounds.Count("ui_popup_close") == 1; }, 60));
  // The waits above end at the first count of 1. Ten more frames give a sound played twice the
  // chance to show up as 2.
  Frames(10);
  EXPECT_EQ(sounds.Count("ui_popup_open"), 1);
  EXPECT_EQ(sounds.Count("ui_popup_close"), 1);
  EXPECT_EQ(sounds.Count("bgm_home"), 1) << "the music goes on under the pause";
  SoundExtension::Reset();  // later tests read their own sound table
}

TEST_F(LevelForms, ReplayFromThePauseGivesAFreshBoardAndExitReportsTheQuit) {
  ASSERT_TRUE(PlayThroughLoadForm(1));
  auto* game = VYQJGameService::Instance();
  VYQMapEntity* first = VYQMapEntity::Current();
  const size_t blocks = first->Blocks().size();
  game->RequestGameStatus(GameEnumStatus::GamePlaying);
  // An untouched board would look the same as a new one, so one block is broken first. Of 12
  // blocks, for example, 11 would be left, and only a fresh board has 12 again.
  first->Blocks().front()->BrokenBlockByDoor(nullptr);
  Frames(40);
  ASSERT_EQ(first->Blocks().size(), blocks - 1);

  ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQPauseForm::FormId));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
  dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId))->OnReplayClick();
  EXPECT_EQ(game->Status(), GameEnumStatus::GamePause) << "paused until the new board is ready";
  // The status is enough to wait for: the replay holds the level at GamePause, so GameReady means
  // that the new board has arrived.
  ASSERT_TRUE(FramesUntil([&] { return game->Status() == GameEnumStatus::GameReady; }, 120));
  ASSERT_NE(VYQMapEntity::Current(), nullptr);
  // Read from the current map, as `first` pointed to the board that the replay replaced.
  EXPECT_EQ(VYQMapEntity::Current()->Blocks().size(), blocks);
  EXPECT_EQ(game->TimeLeft(), game->LevelTime());

  std::vector<std::string> sent;
  // Hooked up after the replay, so that only reports from the exit are collected. Each entry is
  // the id, a space and the JSON, the form that the searches below expect.
  VYQAnalyticsBase::OnTracked = [&](const std::string& id, const std::string& json) { sent.push_back(id + " " + json); };
  ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQPauseForm::FormId));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
  dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId))->OnExitClick();
  ASSERT_EQ(sent.size(), 1u);
  // A reverse search from position 0 can match only at the very start, so 0 means that the entry
  // begins with this id. The space keeps a longer id with the same beginning from passing.
  EXPECT_EQ(sent[0].rfind("level_end ", 0), 0u) << sent[0];
  EXPECT_NE(sent[0].find("\"level_id\":\"1\""), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find("\"result\":\"quit\""), std::string::npos) << sent[0];
  EXPECT_EQ(game->Status(), GameEnumStatus::None);
  EXPECT_TRUE(FramesUntil([] { return VYQGameForm::Current() == nullptr; }, 30))
      << "\"GameExit\" closes the in-game form once the load form has covered the screen";
  // Lets the way out run on before the pause form is opened for a second exit.
  Frames(70);

  // Without an in-game form the exit still leaves the level, with no report.
  sent.clear();
  // Opened directly, because the pause button is part of the in-game form, which has closed by
  // now.
  ASSERT_TRUE(UIExtension::OpenUIForm(UI(), VYQPauseForm::FormId));
  ASSERT_TRUE(FramesUntil([&] { return Open(VYQPauseForm::FormId); }, 30));
  dynamic_cast<VYQPauseForm*>(UIExtension::GetUIForm(UI(), VYQPauseForm::FormId))->OnExitClick();
  // The hook refers to the local `sent`, so it is taken off once the last exit has been clicked.
  VYQAnalyticsBase::OnTracked = nullptr;
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(game->Status(), GameEnumStatus::None);
}

}  // namespace
}  // namespace playtest
