// The level status machine's guarded and unguarded changes, revives, the map-level catalogue and
// the saved level record; the checks that refuse a bad level layout.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/game/support/board_builder.h"
#include "core/config/vyq_asset_utility.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/assets/asset.h"
#include "engine/prefab/prefab.h"
#include "framework/resource/resource_component.h"
#include "framework/setting/setting_component.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/vyq_level_launcher.h"
#include "play/level/vyq_level_layout.h"
#include "play/board/vyq_map_entity.h"
#include "tests/game/support/play_fixture.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"

namespace playtest {
namespace {

using S = GameEnumStatus;

// Exercises the level service through its singleton, then the layout checks and the launcher that
// rely on them. The status tests put the service into a known state with SetGameStatus, make one
// request, revive or delayed loss, and read the status back, running frames where the result comes
// later. The preload tests follow a layout from the request through loading to its release by
// counting the uses of its asset. The layout tests first call the validator directly, then send
// damaged files through the launcher to see that a refusal reaches the service and leaves no map
// behind.
class StatusMachine : public PlayFixture {
 protected:
  VYQJGameService* game() { return VYQJGameService::Instance(); }
};

// Covers RequestGameStatus, which may turn a change down, while SetGameStatus puts the level in
// any state. From a win, neither a pause nor a loss gets through; from a loss, neither a pause nor
// a win does, though a request for None is accepted.
TEST_F(StatusMachine, GuardedRequests) {
  struct Case {
    S from, requested, after;
  };
  const Case cases[] = {
      {S::GameReady, S::GameReady, S::GameReady},    {S::GamePlaying, S::GamePause, S::GamePause},
      {S::GameWin, S::GamePause, S::GameWin},        {S::GameLose, S::GamePause, S::GameLose},
      {S::GameWin, S::GameLose, S::GameWin},         {S::GamePlaying, S::GameLose, S::GameLose},
      {S::GameLose, S::GameWin, S::GameLose},        {S::GamePause, S::GameWin, S::GameWin},
      {S::GameLose, S::None, S::None},
  };
  for (const Case& c : cases) {
    // The unguarded call sets up the starting state, so a row does not depend on where the row
    // before it ended.
    game()->SetGameStatus(c.from);
    game()->RequestGameStatus(c.requested);
    EXPECT_EQ(game()->Status(), c.after) << int(c.from) << " -> " << int(c.requested);
  }
  // The pause form may set a pause in any state.
  game()->SetGameStatus(S::GameWin);
  game()->SetGameStatus(S::GamePause);
  EXPECT_EQ(game()->Status(), S::GamePause);
  // The state before the pause is kept, which is what allows a closing pause form to put the win
  // back.
  EXPECT_EQ(game()->PrevStatus(), S::GameWin);
}

// A win requested during a loss is not lost: it is held as the pending status, and the revive then
// ends in that win instead of in play.
TEST_F(StatusMachine, AWinDuringALossWaitsForTheRevive) {
  GameEvents events;
  game()->SetGameStatus(S::GamePlaying);
  game()->RequestGameStatus(S::GameLose, GameRestartType::DoorCloseLose);
  game()->RequestGameStatus(S::GameWin);
  EXPECT_EQ(game()->Status(), S::GameLose);
  EXPECT_EQ(game()->PendingStatus(), S::GameWin);
  game()->Revive(GameRestartType::DoorCloseLose);
  EXPECT_EQ(game()->Status(), S::GameWin) << "the win comes in the same call";
  // The status is checked before any frame has run, while the events are counted after two frames,
  // which gives queued ones time to arrive.
  Frames(2);
  EXPECT_EQ(events.Count("Game_DoorRevive"), 1);
  EXPECT_EQ(events.Count("Game_End"), 2);  // false for the loss, then true
}

// A revive sets the clock and does not add to it: 12 seconds left become 60, not 72. It works from
// a loss, and a second call while the level is being played leaves the 5 seconds alone.
TEST_F(StatusMachine, ReviveSetsTheClockToSixtySeconds) {
  game()->SetTimeLeft(12);
  game()->SetGameStatus(S::GameLose);
  game()->Revive(GameRestartType::Rivive);
  EXPECT_EQ(game()->TimeLeft(), 60);
  EXPECT_EQ(game()->Status(), S::GamePlaying);
  game()->SetTimeLeft(5);
  game()->Revive(GameRestartType::Rivive);  // while playing: nothing
  EXPECT_EQ(game()->TimeLeft(), 5);
}

TEST_F(StatusMachine, BombLossFiresHalfASecondLaterEvenDuringAPause) {
  game()->SetGameStatus(S::GamePlaying);
  game()->LoseByBombDelayed();
  game()->LoseByBombDelayed();  // two bombs at once lose once
  game()->SetGameStatus(S::GamePause);
  // The wait must be longer than the bomb's delay, or the status would still be the pause.
  Frames(40);
  EXPECT_EQ(game()->Status(), S::GameLose);
  EXPECT_EQ(game()->LastLoseType(), GameRestartType::BombLose);
}

TEST_F(StatusMachine, LoopLookupAndMissingMaps) {
  // The shipped Common table loops the maps from Loop1_Begin to the last map.
  const int begin = game()->LoopBegin(), end = game()->LoopEnd();
  // The loop must begin after map 1 and hold more than one map, otherwise the wrap checked below
  // could not be told from a plain lookup.
  ASSERT_GT(begin, 1);
  ASSERT_LT(begin, end);
  ASSERT_NE(game()->GetLoopMapLevelInfo(end), nullptr);
  EXPECT_EQ(game()->GetLoopMapLevelInfo(end)->Id(), end);
  // The last map still gives its own row, and the number after it gives the second map of the
  // loop. With a loop from 10 to 50, map 50 gives 50 and map 51 gives 11, not 10.
  EXPECT_EQ(game()->GetLoopMapLevelInfo(end + 1)->Id(), begin + 1);
  EXPECT_EQ(game()->GetMapLevelInfo(5)->Id(), 5);
  // A map without a row falls back to the loop start.
  EXPECT_EQ(game()->GetMapLevelInfo(end + 40)->Id(), begin);
}

// An immediate true from the second call means that a load is already under way, not that the
// layout is ready. A caller that needs the layout must still ask PreloadedLayout.
TEST_F(StatusMachine, SecondPreloadWhileTheFirstIsInFlightAnswersAtOnce) {
  const auto* row = game()->GetMapLevelInfo(2);
  ASSERT_NE(row, nullptr);
  std::vector<bool> answers;
  // The callbacks write to a local list by reference, so the test has to stay until both have
  // answered.
  game()->PreloadMapLayout(*row, [&](bool ok) { answers.push_back(ok); }, nullptr);
  game()->PreloadMapLayout(*row, [&](bool ok) { answers.push_back(ok); }, nullptr);
  ASSERT_EQ(answers.size(), 1u) << "the second call answers before the load ends";
  EXPECT_TRUE(answers[0]);
  EXPECT_EQ(game()->PreloadedLayout(row->EntityId()), nullptr) << "still in flight";
  FramesUntil([&] { return answers.size() == 2; });
  ASSERT_EQ(answers.size(), 2u);
  // The answers arrive in reverse: the first entry came from the second call, and this one is from
  // the call that started the load.
  EXPECT_TRUE(answers[1]);
  EXPECT_NE(game()->PreloadedLayout(row->EntityId()), nullptr);
}

TEST_F(StatusMachine, ALeftLevelGivesItsLayoutBack) {
  // Every level's layout once stayed loaded for the whole session, one more per level played.
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  ASSERT_NE(res, nullptr);
  const auto* a = game()->GetMapLevelInfo(2);
  const auto* b = game()->GetMapLevelInfo(3);
  // The two maps must use different layouts, or the use counts below would describe the same
  // asset.
  ASSERT_TRUE(a && b && a->EntityId() != b->EntityId());
  // Follows the map row to its entity row and builds the asset path from there, as uses are
  // counted by path. A missing entity row gives an empty path.
  auto assetOf = [](const VYQLogic::VYQMapLevelInfo* row) {
    const auto* entity = VYQLogic::VYQDataTables::Row<VYQLogic::VYQEntityInfo>(row->EntityId());
    return entity ? VYQAssetUtility::GetEntityAsset(entity->AssetName(), true) : std::string();
  };
  // Passes no callbacks and waits until the service holds the layout, so the counts are read after
  // loading has ended.
  auto preload = [&](const VYQLogic::VYQMapLevelInfo* row) {
    game()->PreloadMapLayout(*row, nullptr, nullptr);
    return FramesUntil([&] { return game()->PreloadedLayout(row->EntityId()) != nullptr; });
  };
  ASSERT_TRUE(preload(a));
  EXPECT_EQ(res->AssetUseCount(assetOf(a)), 1);
  // A weak pointer watches the layout without keeping it alive, which would spoil the check for
  // its release.
  std::weak_ptr<eng::Prefab> layoutA = game()->PreloadedLayout(a->EntityId());
  ASSERT_TRUE(preload(b));
  // The service keeps one level's layout at a time here, so preloading the second map drops the
  // first.
  EXPECT_EQ(game()->PreloadedLayout(a->EntityId()), nullptr);
  EXPECT_EQ(res->AssetUseCount(assetOf(a)), 0) << "the next level's entry gives the last one's layout back";
  EXPECT_EQ(res->AssetUseCount(assetOf(b)), 1);
  game()->QuitGame();
  EXPECT_EQ(res->AssetUseCount(assetOf(b)), 0) << "a left level holds no layout";
  // Giving a use back only brings the count to zero. The test runs the release pass before it
  // expects the memory to be gone.
  res->ForceUnloadUnusedAssets();
  EXPECT_TRUE(layoutA.expired()) << "the resource module's release pass frees it";

  // Left while its layout is still loading: the use taken for it comes back when the load ends.
  game()->PreloadMapLayout(*a, nullptr, nullptr);
  game()->QuitGame();
  // Lets the abandoned load finish. Its late result must neither leave a use behind nor appear as
  // a preloaded layout.
  Frames(30);
  EXPECT_EQ(res->AssetUseCount(assetOf(a)), 0);
  EXPECT_EQ(game()->PreloadedLayout(a->EntityId()), nullptr);
}

TEST_F(StatusMachine, DamagedSavedRecordIsReplacedByANewOne) {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  // Four kinds of damage: text that does not parse, an array where an object belongs, a flag of
  // the wrong type, and an object without its fields.
  for (const char* damaged : {"{not json", "[1,2]", "{\"mIsGuide\":\"yes\"}", "{}"}) {
    settings->SetString(VYQJGameService::GameDataKey, damaged);
    LogCapture log;
    // Makes the service read its record again, so it has to come after the damaged text is stored
    // and the log capture is in place.
    game()->ResetForTests();
    EXPECT_TRUE(log.Contains("is damaged")) << damaged;
    EXPECT_TRUE(game()->GameData().IsGuide()) << damaged;
    auto stored = settings->GetObjectJson(VYQJGameService::GameDataKey);
    ASSERT_TRUE(stored.is_object()) << damaged;
    // Comparing the dumped text pins the order of the keys as well as their values, so a new or
    // moved field in the record changes this line too.
    EXPECT_EQ(stored.dump(), R"({"mIsGuide":true,"mLoopLevelsList":[],"mLastLoopLevel":0,"mElementGuides":[]})");
  }
  // A sound record loads as it was saved.
  settings->SetString(VYQJGameService::GameDataKey,
                      R"({"mIsGuide":false,"mLoopLevelsList":[7],"mLastLoopLevel":0,"mElementGuides":[3]})");
  game()->ResetForTests();
  EXPECT_FALSE(game()->GameData().IsGuide());
  // Guide 3 is in the saved list and so no longer new, while 4 is not in it and still is.
  EXPECT_FALSE(game()->IsElementGuideNew(3));
  EXPECT_TRUE(game()->IsElementGuideNew(4));
}

// ---- layout checks -------------------------------------------------------------------------------

std::vector<std::string> Check(const std::string& json) {
  // Text that does not parse yields no prefab and is reported as an error of its own, so a broken
  // test board cannot pass for a sound one.
  auto prefab = eng::Prefab::Parse(json, "check");
  std::vector<std::string> errors;
  if (!prefab) {
    errors.push_back("not a prefab");
    return errors;
  }
  VYQLevelLayout::Validate(*prefab, errors);
  return errors;
}

// Matches part of a message, which lets the messages carry details such as names and positions
// without breaking the cases.
bool Mentions(const std::vector<std::string>& errors, const std::string& part) {
  for (auto& e : errors)
    if (e.find(part) != std::string::npos) return true;
  return false;
}

// Adds nothing to PlayFixture, but GoogleTest names a suite after its fixture class, so the layout
// tests get a suite of their own.
class LayoutChecks : public PlayFixture {};

// Each board departs from a sound one in the point under test and is stored with a phrase from the
// message it should cause. To cover a new check, add a board here and also make sure the sound
// boards still give no error.
TEST_F(LayoutChecks, RefusesEachKindOfFault) {
  {
    BoardJson ok(4, 4);
    ok.Block("Red", {{0, 0}, {0, 1}}).Door("Red", "Bottom", 0).Gate("Blue", 2, 2).Wall(3, 3, 0.16f, 2);
    EXPECT_TRUE(Check(ok.Text()).empty());
  }
  struct Case {
    std::string why;
    std::string json;
  };
  std::vector<Case> cases;
  auto add = [&](std::string why, BoardJson b) { cases.push_back({std::move(why), b.Text()}); };
  {
    BoardJson b(4, 4);
    // Extra fields passed to the builder replace its own values, which is how a board gets a value
    // the builder would not write.
    b.Block("Red", {{0, 0}}, {{"colorName", 57}}).Door("Red", "Bottom", 0);
    add("no block colour", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, {{"direction", 9}}).Door("Red", "Bottom", 0);
    add("not 0 to 3", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, {{"cells", nlohmann::json::array()}}).Door("Red", "Bottom", 0);
    add("has no cell", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{3, 3}, {4, 3}}).Door("Red", "Bottom", 0);
    add("outside the board", b);
  }
  {
    BoardJson b(4, 4);
    // Both blocks are valid alone. Only together do they claim the cell at 0, 0.
    b.Block("Red", {{0, 0}}).Block("Blue", {{0, 0}}).Door("Red", "Bottom", 0);
    add("share the cell", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}});
    add("no door", b);
  }
  {
    BoardJson b(4, 4);
    b.Door("Red", "Bottom", 0);
    add("no block", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 3, 2);
    add("does not stand on the board's Bottom edge", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("Red", "Left", 0, 1, {{"directionDoor", "Right"}});
    add("edge", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0, 0);
    add("cells wide", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("None", "Bottom", 0);
    add("no door colour", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0, 1, {{"doorStatus", 7}});
    add("lock status", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, {{"isHasTopLayer", true}, {"colorTopLayer", 300}}).Door("Red", "Bottom", 0);
    add("lower layer", b);
  }
  {
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0).Gate("Blue", 3, 3, 2, 1);
    add("outside the board", b);
  }
  {
    // Items carry their counts, and a chain lock needs a key somewhere on the board.
    using J = nlohmann::json;
    // Wraps a single item in an array, since a block or door takes a list of items.
    auto item = [](const char* type, J fields) { return J::array({BoardJson::Item("Item", type, fields)}); };
    BoardJson ok(4, 4);
    // The lock asks for one key, and the blue block below supplies it. The ice door needs both its
    // flag and an ice item with a count of at least 1.
    ok.Block("Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, item("VYQChainLock", {{"unlockValue", 1}}))
        .Door("Red", "Bottom", 0, 1, {{"isIceDoor", true}}, item("VYQIceDoor", {{"iceNum", 1}}));
    ok.Block("Blue", {{2, 0}}, {{"chainLocker_KeyType", "Key"}, {"isIceBlock", true}, {"isBombed", true}},
             J::array({BoardJson::Item("Ice", "VYQIceBlock", {{"iceNum", 2}}), BoardJson::Item("Key", "VYQKey"),
                       BoardJson::Item("Bomb", "VYQBomb")}))
        .Door("Blue", "Bottom", 2);
    // Two linked parts are the smallest group that passes; the last case of this block has one
    // part and is refused.
    ok.Link({{"Green", {{0, 2}}}, {"Green", {{1, 2}}}}, {{0}, {1}}).Door("Green", "Top", 0);
    EXPECT_TRUE(Check(ok.Text()).empty()) << Check(ok.Text()).front();

    BoardJson a(4, 4);
    // Sets the ice flag without the item that holds the count, so the flag and the items disagree.
    a.Block("Red", {{0, 0}}, BoardJson::Iced()).Door("Red", "Bottom", 0);
    add("carries no ice item", a);
    BoardJson b(4, 4);
    b.Block("Red", {{0, 0}}, BoardJson::Iced(), BoardJson::IceItem(0)).Door("Red", "Bottom", 0);
    add("iceNum of 0", b);
    BoardJson c(4, 4);
    c.Block("Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, item("VYQChainLock", {{"unlockValue", 2}}))
        .Door("Red", "Bottom", 0);
    add("no key on the board", c);
    BoardJson d(4, 4);
    d.Block("Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, item("VYQChainLock", {{"unlockValue", 0}}))
        .Door("Red", "Bottom", 0);
    add("unlockValue of 0", d);
    BoardJson e(4, 4);
    e.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0, 1, {{"isIceDoor", true}}, item("VYQIceDoor", {{"iceNum", -1}}));
    add("iceNum of -1", e);
    BoardJson f(4, 4);
    f.Block("Red", {{0, 0}}, {{"isBombed", true}}, item("VYQBomb", {{"timerExplosion", 0}})).Door("Red", "Bottom", 0);
    add("bomb time", f);
    BoardJson g(4, 4);
    g.Link({{"Red", {{0, 0}}}}, {{0}}).Door("Red", "Bottom", 0);
    add("fewer than two", g);
  }
  cases.push_back({"board size", R"({"name":"B","components":[{"type":"VYQMapManager","MapSize":[0,4]}]})"});
  cases.push_back({"board size", R"({"name":"B","components":[{"type":"VYQMapManager","MapSize":[2.5,4]}]})"});
  cases.push_back({"no VYQMapManager", R"({"name":"B"})"});
  // The cases run after all have been collected, and a failed expectation does not stop the loop,
  // so one run reports every fault that is missed.
  for (const Case& c : cases) {
    auto errors = Check(c.json);
    EXPECT_TRUE(Mentions(errors, c.why)) << "expected '" << c.why << "' for " << c.json
                                         << (errors.empty() ? " (no error)" : " got: " + errors.front());
  }
}

TEST_F(LayoutChecks, ARefusedLayoutIsLoggedAndNeverShown) {
  // A package that replaces map 3's layout with one whose block stands off the board.
  const std::string root = std::string(std::getenv("SORVANE_TEST_TMP")) + "/bad_layout_package";
  // The folders repeat the path of the shipped layouts, because an override replaces a file by
  // standing at the same place under its own root.
  const std::string dir = root + "/GameMain/VYQResources/Modules/Game/Entity/Level";
  std::filesystem::create_directories(dir);
  BoardJson bad(3, 3);
  // The cells field replaces the two cells given before it. On a board of 3 the valid positions
  // are 0 to 2, so 5, 5 is outside.
  bad.Block("Red", {{0, 0}, {1, 0}}, {{"cells", {{0, 0}, {5, 5}}}}).Door("Red", "Bottom", 0);
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the launcher reads it.
  std::ofstream(dir + "/Level_3.prefab") << bad.Text();
  eng::Assets::AddOverrideRoot(root);
  LogCapture log;
  // Play returns true because the map has a row and loading can begin. The refusal shows up later
  // in the launcher's state.
  EXPECT_TRUE(VYQLevelLauncher::Play(3));
  FramesUntil([] { return VYQLevelLauncher::Current()->state() != VYQLevelLauncher::State::Loading; });
  // The override is removed as soon as loading has ended, so that later loads, such as map 6
  // below, get the shipped layouts.
  eng::Assets::ClearOverrideRoots();
  EXPECT_EQ(VYQLevelLauncher::Current()->state(), VYQLevelLauncher::State::Failed);
  EXPECT_TRUE(log.Contains("Level_3.prefab' is refused")) << "the error names the layout";
  EXPECT_TRUE(log.Contains("outside the board")) << "and the fault";
  EXPECT_EQ(VYQMapEntity::Current(), nullptr);
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::None);
  EXPECT_TRUE(VYQJGameService::Instance()->IsLayoutRejected(10003));
  // A layout that is not even JSON cannot be loaded: the launcher reports it missing.
  std::ofstream(dir + "/Level_5.prefab") << "{ not json";
  // The root has to be added again, since clearing the overrides dropped it after the first
  // layout.
  eng::Assets::AddOverrideRoot(root);
  EXPECT_TRUE(VYQLevelLauncher::Play(5));
  FramesUntil([] { return VYQLevelLauncher::Current()->state() != VYQLevelLauncher::State::Loading; });
  eng::Assets::ClearOverrideRoots();
  EXPECT_EQ(VYQLevelLauncher::Current()->state(), VYQLevelLauncher::State::Failed);
  EXPECT_TRUE(log.Contains("is missing"));
  EXPECT_EQ(VYQMapEntity::Current(), nullptr);
  // The game goes on: another map plays.
  EXPECT_TRUE(StartLevel(6));
}

// An unknown map fails at once: Play returns false and the state is already Failed without a frame
// having run, unlike a bad layout, which is found while loading.
TEST_F(LayoutChecks, UnknownMapIsRefusedByTheLauncher) {
  LogCapture log;
  EXPECT_FALSE(VYQLevelLauncher::Play(4242));
  EXPECT_EQ(VYQLevelLauncher::Current()->state(), VYQLevelLauncher::State::Failed);
  EXPECT_TRUE(log.Contains("there is no map level 4242"));
}

}  // namespace
}  // namespace playtest
