// The level flow around the board: stars from the time left by the "Game_Star" thresholds, a level
// finished once, the pass told to the level services, replay, revive and the way out, and the three
// props (freeze, hammer, cleaner), the hammer and cleaner also on linked groups.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/game/support/board_fixture.h"
#include "core/config/vyq_common_service.h"
#include "core/entry/vyq_notification.h"
#include "engine/prefs/player_prefs.h"
#include "framework/datatable/data_table_component.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_game_service.h"
#include "ui/forms/ui_extension.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_link_block.h"
#include "play/board/vyq_map_entity.h"
#include "play/board/vyq_special_items.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"

namespace playtest {
namespace {

/// Names of the events delivered on the level flow channel while it lives.
struct FlowEvents {
  // Kept in order of arrival, duplicates included, so Count tells one delivery from two.
  std::vector<std::string> names;
  void OnEvent(const void*, const fw::GameEventArgs& e) {
    // The channel hands over the base type; an event that is no VYQEventArgs is skipped rather
    // than recorded under an empty name.
    if (auto* a = dynamic_cast<const VYQEventArgs*>(&e)) names.push_back(a->EventType);
  }
  FlowEvents() {
    // The handler is bound to this object's address, so the destructor removes the same method and
    // address pair; left registered, it would be called on a dead object.
    VYQNotification::AddNotification(VYQGameService::kFlowChannel, fw::EventHandler::Of<&FlowEvents::OnEvent>(this));
  }
  ~FlowEvents() {
    VYQNotification::RemoveNotification(VYQGameService::kFlowChannel, fw::EventHandler::Of<&FlowEvents::OnEvent>(this));
  }
  int Count(const std::string& n) const { return int(std::count(names.begin(), names.end(), n)); }
};

// Tests of the flow service, which keeps the play state, rating, combo and props, and of the game
// service, which keeps the clock and board status. Most tests need no board: they start a made-up
// level record, set the clock by hand and call FinishGame themselves.
class LevelFlow : public Board {
 protected:
  VYQGameService* flow() { return VYQGameService::Instance(); }
  VYQJGameService* game() { return VYQJGameService::Instance(); }

  /// A level record whose picture row has this source type and category.
  VYQLevelData Level(int level, int pictureId, int sourceType, const std::string& category, int isPass = 0) {
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->GetDataTable<VYQImageInfo>();
    if (!table) table = tables->CreateDataTable<VYQImageInfo>();
    // A row is added only for an id not in the table yet, so the first call for a picture id fixes
    // its source type and category. A later call with the same id and other values would still get
    // the first row; each kind of picture therefore needs an id of its own.
    if (!table->GetDataRow(pictureId))
      table->AddDataRow(std::make_unique<VYQImageInfo>(
          VYQImageInfo::Make(pictureId, "pic" + std::to_string(pictureId), category, 0, sourceType)));
    VYQLevelData d;
    d.Level = level;
    d.InfoId = pictureId;
    d.ImageName = "pic" + std::to_string(pictureId);
    d.IsPass = isPass;
    return d;
  }
  // Puts the level at a share of its time: with a level time of 100, a fraction of 0.59 leaves 59.
  // Call it after StartLevel, as the tests do, so that the start cannot replace the values.
  void TimeLeft(float fraction) {
    game()->SetLevelTime(100);
    game()->SetTimeLeft(100 * fraction);
  }
};

TEST_F(LevelFlow, StarsFromTheTimeLeftByTheGameStarThresholds) {
  // The shipped "Game_Star" is 0.2,0.6.
  EXPECT_FLOAT_EQ(game()->StarLow(), 0.2f);
  EXPECT_FLOAT_EQ(game()->StarHigh(), 0.6f);
  struct Case {
    float left;
    int rating;
  };
  // Both thresholds belong to the higher rating: 0.6 still gives 3 and 0.59 gives 2, 0.2 still
  // gives 2 and 0.19 gives 1. The rating never falls below 1, even with no time left.
  const Case cases[] = {{1.0f, 3}, {0.6f, 3}, {0.59f, 2}, {0.4f, 2}, {0.2f, 2}, {0.19f, 1}, {0.0f, 1}};
  struct Picture {
    int id, sourceType;
    const char* category;
    int isPass;
    bool stars;
  };
  // The rating depends on the time alone, but stars also depend on the picture: source types 1 and
  // 8 give them on a first win, while source type 5 and a level already passed give 0 at every
  // time.
  const Picture pictures[] = {{1, 1, "LVGP", 0, true},  {2, 8, "VIPVIDEO", 0, true}, {3, 5, "STEP", 0, false},
                              {4, 1, "LVGP", 1, false}};
  for (const Picture& p : pictures) {
    flow()->StartLevel(Level(1, p.id, p.sourceType, p.category, p.isPass));
    for (const Case& c : cases) {
      TimeLeft(c.left);
      EXPECT_EQ(flow()->GetTimeRating(), c.rating) << c.left << " of the time left";
      EXPECT_EQ(flow()->GetStarCount(), p.stars ? c.rating : 0)
          << "picture of source type " << p.sourceType << (p.isPass ? ", passed before" : "") << ", " << c.left;
    }
  }
}

TEST_F(LevelFlow, AWonLevelIsFinishedOnceAndTellsTheLevelServiceOfThePass) {
  auto* levels = VYQLevelService::Instance();
  levels->CreatePlayData();
  VYQPackService::Instance()->ResetForTests();
  VYQLevelStepService::Instance()->ResetForTests();
  const int before = VYQPlayerService::Instance()->FinishedLevelCount;
  levels->PlayData().CurLevelData = Level(1, 1, 1, "LVGP");  // the current level's record
  flow()->StartLevel(Level(1, 1, 1, "LVGP"));
  // Half the time lies between 0.2 and 0.6, hence the two stars expected below.
  TimeLeft(0.5f);
  flow()->FinishGame(true, ReviveEnum::None);
  flow()->FinishGame(true, ReviveEnum::None);  // a late "GameOver" after the win show
  EXPECT_EQ(flow()->PlayState(), GameStatus::Finished);
  EXPECT_EQ(flow()->CurrentLevel()->StarNum, 2);
  EXPECT_EQ(VYQPlayerService::Instance()->FinishedLevelCount, before + 1);
  EXPECT_EQ(levels->PlayData().CurLevel, 2) << "the player moves on once";
  EXPECT_EQ(VYQPackService::Instance()->PendingLevels(), 1);
  // The ladder service leaves its setting empty until it has something to record, so a non-empty
  // string stands for "the win reached the ladder".
  auto ladderTold = [] { return !VYQGameEntryBase::Setting()->GetString(VYQLevelStepService::DataKey, "").empty(); };
  EXPECT_FALSE(ladderTold()) << "not a ladder picture";

  // A lost level opens the revive form and counts no pass; a revive comes only when finished.
  FlowEvents events;
  // The win above left the state at Finished, in which a revive would be accepted; back at
  // Playing, the same call must send nothing.
  flow()->SetPlayState(GameStatus::Playing);
  flow()->ReviveGame(ReviveEnum::Revived);
  EXPECT_EQ(events.Count("GameRevive"), 0);
  flow()->FinishGame(false, ReviveEnum::None);
  EXPECT_EQ(VYQPlayerService::Instance()->FinishedLevelCount, before + 1);
  flow()->ReviveGame(ReviveEnum::Revived);
  // No frame runs between the call and this check, so the event has to be sent from inside
  // ReviveGame.
  EXPECT_EQ(events.Count("GameRevive"), 1) << "delivered at once";
  EXPECT_EQ(flow()->ReviveCount(), 1);
  flow()->StartLevel(Level(2, 1, 1, "LVGP"));
  EXPECT_EQ(flow()->ReviveCount(), 0);

  // A ladder picture moves its ladder on.
  flow()->SetPlayState(GameStatus::None);
  flow()->StartLevel(Level(2, 3, 5, "STEP"));
  flow()->FinishGame(true, ReviveEnum::None);
  EXPECT_TRUE(ladderTold()) << "the picture ladder records the win";
  EXPECT_EQ(flow()->CurrentLevel()->StarNum, 0) << "ladder pictures give no stars";
}

// Each case reads the store file before and directly after FinishGame, with no frame or save of
// its own in between, so anything found there was written by FinishGame itself. The counts in
// memory are then compared with the file, and once more after the win form has been up.
TEST_F(LevelFlow, AFirstWinPaysItsGoldAndStarsWithItsPassInOneWriteAndTheWinFormPaysNoMore) {
  // What the store file holds: a kill keeps exactly that.
  auto onDisk = [](const std::string& key) -> nlohmann::json {
    std::ifstream in(eng::PlayerPrefs::FilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // The first line of the file is not part of the JSON and is skipped. Without a line break,
    // find gives npos, npos + 1 wraps to 0 and the whole text is parsed. A missing or broken file
    // gives a discarded value instead of an exception, and the caller gets null.
    const auto store = nlohmann::json::parse(text.substr(std::min(text.size(), text.find('\n') + 1)), nullptr, false);
    if (!store.is_object() || !store.contains("s") || !store["s"].contains(key)) return nullptr;
    // Values under "s" are strings that hold JSON themselves, so they are parsed a second time.
    return nlohmann::json::parse(store["s"][key].get<std::string>(), nullptr, false);
  };
  auto propOnDisk = [&](const char* id) {
    const nlohmann::json props = onDisk("PropDataKey_");
    // A prop that is not in the file counts as 0, so differences also work before the first one is
    // stored.
    return props.is_object() && props.contains(id) ? props[id].get<int>() : 0;
  };
  // The stars the pass list on disk keeps for the level, or -1 when it holds no pass of it.
  auto passStarsOnDisk = [&](const VYQLevelData& level) {
    const nlohmann::json passes = onDisk(VYQLevelService::PassDataKey);
    if (passes.is_object() && passes.contains("List"))
      for (const auto& p : passes["List"])
        if (p.value("Level", 0) == level.Level && p.value("InfoId", 0) == level.InfoId) return p.value("StarNum", 0);
    // -1 keeps "no pass stored" apart from a stored pass with 0 stars.
    return -1;
  };
  auto* props = VYQPropsService::Instance();
  auto* levels = VYQLevelService::Instance();
  levels->CreatePlayData();
  VYQLevelStepService::Instance()->ResetForTests();
  // The gold of a win is checked as a range, least to most, both ends included; 0 to 0 demands
  // that a level played again pays nothing.
  struct Case {
    const char* what;
    VYQLevelData level;
    int least, most;  // the gold of the win
    int stars;
    int form;
  } cases[] = {{"a ladder picture won", Level(2, 3, 5, "STEP"), 6, 9, 0, 12004},
               {"a level picture won with half its time left", Level(1, 7, 1, "LVGP"), 6, 9, 2, 12014},
               {"a level played again", Level(1, 1, 1, "LVGP", 1), 0, 0, 0, 12004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    props->AddProp(101, 1, false);  // a store written before the win
    levels->PlayData().CurLevelData = c.level;  // the level the player is on
    // The extra gold has to be in the file before the counts are read; if it were still only in
    // memory, the win's write would carry it along and paid would come out 1 too high.
    ASSERT_TRUE(VYQGameEntryBase::Setting()->Save());
    const int gold = propOnDisk("101"), stars = propOnDisk("102");
    // The case before ended with a finished level; clearing the state makes this win a new one.
    flow()->SetPlayState(GameStatus::None);
    flow()->StartLevel(c.level);
    TimeLeft(0.5f);
    flow()->FinishGame(true, ReviveEnum::None);
    const int paid = propOnDisk("101") - gold;
    EXPECT_GE(paid, c.least);
    EXPECT_LE(paid, c.most);
    EXPECT_EQ(propOnDisk("102") - stars, c.stars);
    // Gold added in memory after the write would make this count larger than the one on disk.
    EXPECT_EQ(props->GetPropNum(101), gold + paid) << "the gold on disk is all the win paid";
    EXPECT_EQ(props->GetPropNum(102), stars + c.stars) << "the stars on disk are all the win gave";
    if (c.stars > 0) {
      EXPECT_EQ(passStarsOnDisk(c.level), c.stars) << "the pass is on disk with its stars";
    }
    // Gold without stars picks out the ladder case: the level picture has stars, and the level
    // played again pays no gold.
    if (c.least > 0 && c.stars == 0) {
      const nlohmann::json steps = onDisk(VYQLevelStepService::DataKey);
      EXPECT_TRUE(steps.is_object()) << "the ladder's step is on disk with the gold";
    }
    ASSERT_TRUE(FramesUntil([&] { return UIExtension::HasUIForm(VYQGameEntryBase::UI(), c.form); }, 600));
    Frames(150);  // past the form's animation, where it gave the stars before
    EXPECT_EQ(props->GetPropNum(101), gold + paid) << "the win form pays no more";
    EXPECT_EQ(props->GetPropNum(102), stars + c.stars) << "the win form gives no more stars";
    // The first and third cases wait for the same form, 12004; left open, the first one would
    // satisfy the third's wait at once.
    UIExtension::CloseUIForm(VYQGameEntryBase::UI(), c.form);
    Frames(5);
  }
}

TEST_F(LevelFlow, ComboIsTheLongestRunOfQuickDoorExits) {
  struct Case {
    std::vector<float> exits;  // game times of the blocks leaving by a door
    // A gap of 3 keeps a run going and a gap of 4 ends it: 1, 4, 7 is a run of 3, while 1, 5, 9 is
    // three runs of 1. In 1, 2, 9, 10, 11 the gap of 7 splits a run of 2 from one of 3, and the
    // longer counts.
    int combo;
  } cases[] = {
      {{}, 0},
      {{1}, 1},
      {{1, 2, 3}, 3},
      {{1, 4, 7}, 3},          // the window's end still counts
      {{1, 2, 9, 10, 11}, 3},  // the best run, not the last
      {{1, 2, 3, 20}, 3},
      {{1, 5, 9}, 1},
  };
  for (const Case& c : cases) {
    flow()->StartLevel(Level(1, 1, 1, "LVGP"));
    for (float t : c.exits) flow()->CountDoorExit(t);
    EXPECT_EQ(flow()->ComboCount(), c.combo) << c.exits.size() << " exits";
  }
  flow()->ReplayGame();
  EXPECT_EQ(flow()->ComboCount(), 0) << "a replay starts the count again";
  flow()->CountDoorExit(30);
  EXPECT_EQ(flow()->ComboCount(), 1) << "no run carries over the replay";
}

TEST_F(LevelFlow, TwoBlocksLeavingQuicklyOnTheBoardAreACombo) {
  BoardJson b(4, 4);
  b.Block("Red", {{1, 1}}).Door("Red", "Bottom", 1);
  b.Block("Blue", {{2, 1}}).Door("Blue", "Bottom", 2);
  b.Block("Green", {{3, 3}}).Door("Green", "Top", 3);  // keeps the level going
  Show(b);
  flow()->StartLevel(Level(1, 1, 1, "LVGP"));
  Play();
  for (const char* name : {"Block_1", "Block_2"}) {
    VYQBlock* block = BlockNamed(name);
    // The bottom doors lie towards negative y, so each block is dragged down well past the edge of
    // the four-row board.
    Drag(block, block->transform()->position() + eng::Vector3(0, -6, 0), 6, 5);
    Frames(10);
    ASSERT_TRUE(block->IsBroken()) << name;
  }
  EXPECT_EQ(flow()->ComboCount(), 2);
}

TEST_F(LevelFlow, ReplayAtOnceAndTheWayOutOnlyAfterTheLoadForm) {
  FlowEvents events;
  flow()->SetPlayState(GameStatus::Playing);
  flow()->ReplayGame();
  EXPECT_EQ(events.Count("GameReplay"), 1);
  EXPECT_EQ(flow()->PlayState(), GameStatus::None);
  // Leaving is only queued here, as the level service's pending load action; GameExit is sent when
  // the load form runs that action.
  flow()->ExitGame();
  EXPECT_EQ(events.Count("GameExit"), 0) << "not before the load form has finished";
  ASSERT_TRUE(VYQLevelService::Instance()->PendingLoadAction());
  // The load form opens, finishes (a level without a picture has no video to wait for) and runs
  // the action once.
  Frames(5);
  EXPECT_EQ(events.Count("GameExit"), 1);
}

TEST_F(LevelFlow, FreezeSetsItsFullLengthEvenWhileOneRuns) {
  VYQPropsService::Instance()->AddProp(LevelProps::Freeze, 2, false);
  GameEvents events;
  ASSERT_FLOAT_EQ(flow()->FreezeLength(), VYQCommonService::Instance()->GetValue<float>("Freeze_Duration", 5));
  flow()->SelectProp(LevelProps::Freeze);
  // Leaves a rest that tells setting from adding: with a length of 5, a second freeze must give 5
  // and not 6.5.
  flow()->SetFreezeTimeLeft(1.5f);
  flow()->SelectProp(LevelProps::Freeze);
  EXPECT_FLOAT_EQ(flow()->FreezeTimeLeft(), flow()->FreezeLength());
  EXPECT_TRUE(flow()->HasFreezeTime());
  EXPECT_EQ(flow()->ArmedProp(), 0) << "a freeze arms nothing";
  EXPECT_EQ(VYQPropsService::Instance()->GetPropNum(LevelProps::Freeze), 0);
  flow()->EndFreeze();
  Frames(2);
  EXPECT_EQ(events.Count("Game_UseProp"), 2);
  EXPECT_EQ(events.Count("Game_ActiveProp"), 3);
}

TEST_F(LevelFlow, HammerAndCleanerOnALinkedGroup) {
  struct Case {
    int prop;
    const char* touched;  // member pressed
    bool taken;           // the pressed member leaves
    bool stillArmed;
  };
  // The hammer and the cleaner each take only the pressed member and are then used up; a touch
  // that takes nothing leaves the prop armed.
  const Case cases[] = {
      {LevelProps::Hammer, "Link_1/Block_1", true, false},
      {LevelProps::Cleaner, "Link_1/Block_1", true, false},
      {LevelProps::Cleaner, "Link_1/Block_2", false, true},  // iced: nothing, the cleaner waits
  };
  for (const Case& c : cases) {
    BoardJson b(5, 6);
    b.Link({{"Red", {{1, 2}}}, {"Blue", {{2, 2}}}}, {{0}, {1}});
    b.Door("Red", "Bottom", 1).Door("Blue", "Top", 2);
    b.Block("Green", {{4, 5}}).Door("Green", "Top", 4);
    Show(b);
    // The blue member is iced by its item (the builder's members carry none).
    VYQBlock* blue = BlockNamed("Link_1/Block_2");
    blue->isIceBlock = true;
    Play();
    VYQBlock* pressed = BlockNamed(c.touched);
    auto* group = root->FindChild("Link_1")->GetComponent<VYQLinkBlock>();
    flow()->SelectProp(c.prop);
    const eng::Vector3 at = group->transform()->position();
    // Press and release are at the same point, so this is a touch and not a drag; the group's
    // position, noted before it, must stay the same.
    Press(pressed->transform()->position());
    Frames(2);
    Release(pressed->transform()->position());
    Frames(60);
    EXPECT_EQ(!pressed->gameObject()->activeSelf(), c.taken) << c.prop << " on " << c.touched;
    EXPECT_EQ(flow()->ArmedProp() != 0, c.stillArmed) << c.prop << " on " << c.touched;
    EXPECT_NEAR((group->transform()->position() - at).magnitude(), 0, 1e-3f) << "a prop touch moves no group";
    EXPECT_EQ(group->IsApart(), c.taken) << "the red part is gone";
    // The next case builds a board with the same object names, so the old one has to go at once;
    // the resets after it keep an armed prop and the playing status from carrying over.
    eng::DestroyImmediate(root);
    flow()->ResetForTests();
    game()->SetGameStatus(GameEnumStatus::None);
    Frames(2);
  }
}

TEST_F(LevelFlow, BombCountsWithTheInGameClockOnlyWhilePlayingAndNotFrozen) {
  game()->GameData().SetIsGuide(false);
  ASSERT_TRUE(StartLevel(1));
  VYQMapEntity* shown = VYQMapEntity::Current();
  auto* block = dynamic_cast<VYQBlock*>(shown->Blocks().front());
  ASSERT_NE(block, nullptr);
  // A bomb put on the first block of the shipped map.
  eng::GameObject* item = eng::GameObject::Create("Bomb", block->transform());
  auto* bomb = item->AddComponent<VYQBomb>();
  bomb->block = block;
  // Long enough that the bomb cannot run out in this test, which counts only a few seconds of
  // play.
  bomb->SetTimer(20);
  // Runs a step and returns how many seconds the bomb lost during it. The start value is read anew
  // each time, so time counted between two calls does not matter.
  auto counted = [&](auto step) {
    const float before = bomb->timerExplosion;
    step();
    return before - bomb->timerExplosion;
  };
  EXPECT_FLOAT_EQ(counted([&] { Frames(30); }), 0) << "nothing counts before the first touch";
  game()->RequestGameStatus(GameEnumStatus::GamePlaying);
  EXPECT_NEAR(counted([&] { Frames(30); }), 0.5f, 0.02f) << "half a second of play";
  game()->RequestGameStatus(GameEnumStatus::GamePause);
  EXPECT_FLOAT_EQ(counted([&] { Frames(30); }), 0) << "paused";
  game()->SetGameStatus(GameEnumStatus::GamePlaying);
  flow()->SelectProp(LevelProps::Freeze);
  EXPECT_FLOAT_EQ(counted([&] { Frames(120); }), 0) << "frozen";
  // Waits a whole freeze length on top of the 120 frames already frozen, at 60 frames a second, so
  // the freeze is surely over. The bomb counts again during the surplus.
  Frames(int(flow()->FreezeLength() * 60));
  EXPECT_FALSE(flow()->HasFreezeTime());
  EXPECT_NEAR(counted([&] { Frames(30); }), 0.5f, 0.02f) << "the freeze is over";
}

}  // namespace
}  // namespace playtest
