// Items on blocks and doors, on the real frame loop with small layouts: ice that thaws after its
// count of removals anywhere (and the hammer's single crack), chain locks that count keys and
// open, bombs that count only on a free block and lose the level half a second after 0, and ice
// on doors.
#include <gtest/gtest.h>

#include "core/entry/vyq_notification.h"
#include "engine/tween/tween.h"
#include "play/level/vyq_game_service.h"
#include "play/board/vyq_special_items.h"
#include "tests/game/support/sound_log.h"
#include "tests/game/support/specials_fixture.h"
#include "ui/forms/sound_extension.h"
#include "framework/ui/ui_form.h"
#include "framework/ui/ui_component.h"
#include "core/entry/vyq_game_entry_base.h"

namespace playtest {
namespace {

using nlohmann::json;

// The fields given to a block only flag it as chained; the count of keys still needed sits in this
// item. It comes wrapped in a one-element array, so a second item can be appended, as the chained
// bomb below does.
json Chained(int n) {
  return json::array({BoardJson::Item("ChainLock", "VYQChainLock", {{"unlockValue", n}})});
}
json KeyItem() { return json::array({BoardJson::Item("Key", "VYQKey")}); }
// The argument is the time the bomb starts with, in seconds; it lands in timerExplosion, which
// BombTick lowers.
json BombItem(float s) { return json::array({BoardJson::Item("Bomb", "VYQBomb", {{"timerExplosion", s}})}); }

// ---- ice -----------------------------------------------------------------------------------------

TEST_F(Specials, IceThawsAfterItsCountOfRemovalsAnywhere) {
  // A count of 1 also covers a removal that comes after the thaw: the second blue block leaves
  // when the ice is already at 0.
  for (int n : {1, 2}) {
    BoardJson b(4, 5);
    b.Block("Red", {{0, 0}}, BoardJson::Iced(), BoardJson::IceItem(n)).Door("Red", "Bottom", 0);
    b.Block("Blue", {{3, 0}}).Door("Blue", "Bottom", 3);
    b.Block("Blue", {{3, 2}});
    // The green block stays on the board throughout, so the level still has a block left when the
    // red one finally leaves.
    b.Block("Green", {{1, 4}}).Door("Green", "Top", 1);
    Show(b);
    Play();
    VYQBlock* iced = BlockNamed("Block_1");
    VYQIceBlock* ice = ItemOf<VYQIceBlock>(iced);
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->iceTxt->text, std::to_string(n));
    // Pushed into its own door while iced: it does not move, and no door takes it.
    DragBy(iced, 0, -2);
    EXPECT_FALSE(iced->IsBroken());
    for (int k = 1; k <= 2; ++k) {
      VYQBlock* blue = BlockNamed("Block_" + std::to_string(k + 1));
      // DragBy counts in cells. The first blue block stands in row 0 and is pulled 2 cells down;
      // the second stands in row 2 and needs 3 to get past the rim.
      DragBy(blue, 0, -(k + 1));
      ASSERT_TRUE(blue->IsBroken()) << "blue " << k;
      Settle();
      // With ice of 2, the first removal leaves iceNum at 1 and the block iced, and the second
      // brings it to 0 and thaws it. With ice of 1, the first removal thaws it and the second must
      // leave iceNum at 0, not -1.
      EXPECT_EQ(iced->isIceBlock, k < n) << "ice of " << n << " after " << k << " removals";
      EXPECT_EQ(ice->iceNum, std::max(0, n - k)) << "a thawed ice counts no more";
      EXPECT_EQ(ice->gameObject()->activeSelf(), k < n);
    }
    EXPECT_EQ(iced->GetSorvane(), BlockColor::Red);
    DragBy(iced, 0, -2);
    EXPECT_TRUE(iced->IsBroken()) << "a thawed block leaves like any other";
    // Each pass shows a new board, so the old one is destroyed and the status put back to None
    // before the next Show.
    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  }
}

// Both blocks carry ice of 2, so one crack leaves the struck block still iced at 1, and a crack
// that spread would show as 1 on the other block. The strike must also send no Game_EnterDoor,
// since that event is what counts as a removal.
TEST_F(Specials, HammerCracksTheIceOfTheTouchedBlockOnceAndNoOtherIce) {
  BoardJson b(4, 4);
  b.Block("Red", {{0, 0}}, BoardJson::Iced(), BoardJson::IceItem(2)).Door("Red", "Bottom", 0);
  b.Block("Blue", {{3, 3}}, BoardJson::Iced(), BoardJson::IceItem(2)).Door("Blue", "Top", 3);
  Show(b);
  Play();
  GameEvents events;
  VYQBlock* red = BlockNamed("Block_1");
  VYQGameService::Instance()->SelectProp(LevelProps::Hammer);
  Press(red->transform()->position());
  Frames(2);
  Release(red->transform()->position());
  Frames(40);
  EXPECT_EQ(ItemOf<VYQIceBlock>(red)->iceNum, 1);
  EXPECT_EQ(ItemOf<VYQIceBlock>(BlockNamed("Block_2"))->iceNum, 2) << "the strike is no removal";
  EXPECT_FALSE(red->IsBroken());
  EXPECT_TRUE(red->gameObject()->activeSelf());
  EXPECT_EQ(events.Count("Game_EnterDoor"), 0);
  EXPECT_EQ(events.Count("Game_UsePropEnd"), 1);
  // Zero means that no prop is armed: one strike uses the hammer up.
  EXPECT_EQ(VYQGameService::Instance()->ArmedProp(), 0);
}

// ---- chain locks and keys --------------------------------------------------------------------------

TEST_F(Specials, ChainLocksCountEveryKeyThatArrivesAndOpen) {
  // Two keys serve two locks of different counts. The first key takes red from 2 to 1 and yellow
  // from 1 to 0, which opens yellow; the second takes red to 0. Keys are not shared out between
  // the locks, or two would not be enough for a total of 3.
  BoardJson b(5, 5);
  b.Block("Red", {{0, 0}}, {{"chainLocker_KeyType", "ChainLock"}}, Chained(2)).Door("Red", "Bottom", 0);
  b.Block("Blue", {{4, 0}}, {{"chainLocker_KeyType", "Key"}}, KeyItem()).Door("Blue", "Bottom", 4);
  b.Block("Blue", {{4, 2}}, {{"chainLocker_KeyType", "Key"}}, KeyItem());
  b.Block("Yellow", {{2, 4}}, {{"chainLocker_KeyType", "ChainLock"}}, Chained(1)).Door("Yellow", "Top", 2);
  Show(b);
  Play();
  VYQBlock* red = BlockNamed("Block_1");
  VYQBlock* yellow = BlockNamed("Block_4");
  const eng::Vector3 at = red->transform()->position();
  // This drag comes before any key has arrived; the same drag at the end of the test takes the
  // block out, so only the lock can be holding it here.
  DragBy(red, 0, -2);
  EXPECT_FALSE(red->IsBroken()) << "a chained block takes no touch";
  EXPECT_NEAR((red->transform()->position() - at).magnitude(), 0, 1e-3f);

  GameEvents events;
  DragBy(BlockNamed("Block_2"), 0, -1);
  Settle();
  EXPECT_EQ(events.Count("Game_BrokenKey"), 1) << "the key flew, though no pooled key effect exists";
  EXPECT_EQ(ItemOf<VYQChainLock>(red)->unlockValue, 1) << "every lock counts the key";
  EXPECT_TRUE(red->IsChainLock());
  EXPECT_FALSE(yellow->IsChainLock());
  DragBy(yellow, 0, 1);
  EXPECT_TRUE(yellow->IsBroken()) << "an opened block is dragged out";

  // This block starts in row 2, so it needs three cells; its way down is clear because the other
  // blue block has already left through the same door.
  DragBy(BlockNamed("Block_3"), 0, -3);
  Settle();
  EXPECT_FALSE(red->IsChainLock());
  EXPECT_EQ(ItemOf<VYQChainLock>(red)->lockedText->text, "0");
  DragBy(red, 0, -2);
  EXPECT_TRUE(red->IsBroken());
  Frames(40);
  EXPECT_EQ(Status(), GameEnumStatus::GameWin);
}

// Neither block has a lock, so the key has nowhere to go, yet both its events must still come
// exactly once.
TEST_F(Specials, AKeyWithNoChainLockLeftIsStillCounted) {
  BoardJson b(3, 4);
  b.Block("Blue", {{1, 0}}, {{"chainLocker_KeyType", "Key"}}, KeyItem()).Door("Blue", "Bottom", 1);
  b.Block("Green", {{1, 3}}).Door("Green", "Top", 1);
  Show(b);
  Play();
  GameEvents events;
  DragBy(BlockNamed("Block_1"), 0, -1);
  Settle();
  EXPECT_EQ(events.Count("Game_BrokenKey_Fly"), 1);
  EXPECT_EQ(events.Count("Game_BrokenKey"), 1);
}

// ---- bombs ---------------------------------------------------------------------------------------

TEST_F(Specials, BombCountsOnlyOnAFreeBlock) {
  struct Case {
    const char* what;
    json fields;
    json items;
    bool counts;
  };
  json icedBomb = BoardJson::IceItem(3), chainedBomb = Chained(3);
  // The bomb is taken out of its array with [0]; pushing the whole array would nest it as a single
  // element instead of adding a second item.
  icedBomb.push_back(BombItem(5)[0]);
  chainedBomb.push_back(BombItem(5)[0]);
  // Each case has the same bomb of 5 seconds and the same isBombed flag; only the ice or the chain
  // differs, so a difference in the count comes from those alone.
  const Case cases[] = {
      {"free", {{"isBombed", true}}, BombItem(5), true},
      {"iced", {{"isBombed", true}, {"isIceBlock", true}}, icedBomb, false},
      {"chained", {{"isBombed", true}, {"chainLocker_KeyType", "ChainLock"}}, chainedBomb, false},
  };
  for (const Case& c : cases) {
    BoardJson b(3, 4);
    b.Block("Red", {{1, 1}}, c.fields, c.items).Door("Red", "Bottom", 1);
    b.Block("Blue", {{0, 3}}, {{"chainLocker_KeyType", "Key"}}, KeyItem()).Door("Blue", "Top", 0);
    Show(b);
    Play();
    VYQBomb* bomb = ItemOf<VYQBomb>(BlockNamed("Block_1"));
    ASSERT_NE(bomb, nullptr) << c.what;
    EXPECT_EQ(bomb->timerText->text, "5");
    // The tick is invoked by hand, with no frames run in between, so the expected time is exact: 5
    // - 1.5 = 3.5, shown as 4. A held bomb stays at 5.
    VYQJGameService::BombTick.Invoke(1.5f);
    EXPECT_FLOAT_EQ(bomb->timerExplosion, c.counts ? 3.5f : 5.0f) << c.what;
    EXPECT_EQ(bomb->timerText->text, c.counts ? "4" : "5") << c.what << ": whole seconds, halves to even";
    eng::DestroyImmediate(root);
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
  }
}

TEST_F(Specials, ABombTicksAtEachOfItsLastWholeSecondsAndThenGoesOff) {
  SoundExtension::Reset();  // the row cache is built from the shipped table
  BoardJson b(3, 4);
  b.Block("Red", {{1, 1}}, {{"isBombed", true}}, BombItem(8)).Door("Red", "Bottom", 1);
  b.Block("Blue", {{0, 3}}).Door("Blue", "Top", 0);
  Show(b);
  Play();
  SoundLog sounds;
  // Eight seconds in tenths: the shown count steps 8 .. 0; the last five steps above 0 tick.
  for (int i = 0; i < 85; ++i) VYQJGameService::BombTick.Invoke(0.1f);
  // The 85 ticks add up to about 8.5 seconds, half a second more than the bomb has, so rounding in
  // the repeated 0.1 cannot leave it just above 0.
  ASSERT_TRUE(ItemOf<VYQBomb>(BlockNamed("Block_1"))->IsExploded());
  ASSERT_TRUE(FramesOrSecondsUntil([&] { return sounds.Count("sfx_ice_crack") == 1; }, 60));
  // The result of this wait is left unchecked on purpose: the next line compares the count itself
  // and so reports how many ticks were heard, and it also fails on a sixth.
  FramesOrSecondsUntil([&] { return sounds.Count("sfx_bomb_tick") >= 5; }, 0, 2);
  EXPECT_EQ(sounds.Count("sfx_bomb_tick"), 5);
  SoundExtension::Reset();  // later tests read their own sound table
}

// One tick of 2.5 seconds takes the first bomb past 0 and leaves the second at 17.5, so a revive
// that reset every bomb would show on the second.
TEST_F(Specials, BombLosesHalfASecondAfterZeroAndARevivePutsOnlyItBack) {
  BoardJson b(4, 4);
  b.Block("Red", {{0, 1}}, {{"isBombed", true}}, BombItem(2)).Door("Red", "Bottom", 0);
  b.Block("Blue", {{3, 1}}, {{"isBombed", true}}, BombItem(20)).Door("Blue", "Bottom", 3);
  Show(b);
  Play();
  VYQBomb* first = ItemOf<VYQBomb>(BlockNamed("Block_1"));
  VYQBomb* second = ItemOf<VYQBomb>(BlockNamed("Block_2"));
  VYQJGameService::BombTick.Invoke(2.5f);
  EXPECT_TRUE(first->IsExploded());
  EXPECT_EQ(first->timerText->text, "0") << "never a negative count";
  EXPECT_FLOAT_EQ(second->timerExplosion, 17.5f);
  Frames(20);  // a third of a second
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  // These frames bring the wait to 40, about two thirds of a second, which is past the half
  // second; the first 20 were still short of it.
  Frames(20);
  EXPECT_EQ(Status(), GameEnumStatus::GameLose);
  EXPECT_EQ(VYQJGameService::Instance()->LastLoseType(), GameRestartType::BombLose);

  // The loss shows its form over the board; the player revives from it and it goes.
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  EXPECT_FALSE(ui->GetAllLoadedUIForms().empty()) << "the loss shows a form";
  // Revive is called directly and not through the form, so the test closes the loaded forms
  // itself.
  VYQJGameService::Instance()->Revive(GameRestartType::BombLose);
  for (fw::UIForm* f : ui->GetAllLoadedUIForms()) ui->CloseUIForm(f);
  Frames(2);
  EXPECT_EQ(Status(), GameEnumStatus::GamePlaying);
  EXPECT_FLOAT_EQ(first->timerExplosion, VYQJGameService::Instance()->BombTime());
  EXPECT_FLOAT_EQ(second->timerExplosion, 17.5f) << "a bomb that had not gone off keeps its time";

  // A bomb that leaves with its block counts no more.
  DragBy(BlockNamed("Block_2"), 0, -2);
  ASSERT_TRUE(BlockNamed("Block_2")->IsBroken());
  // The bomb's object is still there to be read after its block has left; had it still been
  // counting, this tick would have brought it to 16.5.
  VYQJGameService::BombTick.Invoke(1);
  EXPECT_FLOAT_EQ(second->timerExplosion, 17.5f);
}

// ---- ice on doors ----------------------------------------------------------------------------------

TEST_F(Specials, IcedDoorOpensAfterItsCountOfRemovalsThroughOtherDoors) {
  // The door's ice of 2 and the green block's ice of 1 are counted by the same removals: the first
  // blue block thaws green and leaves the door at 1, the second opens the door.
  BoardJson b(4, 5);
  b.Block("Red", {{0, 0}}).Door("Red", "Bottom", 0, 1, {{"isIceDoor", true}},
                                json::array({BoardJson::Item("IceDoor", "VYQIceDoor", {{"iceNum", 2}})}));
  b.Block("Blue", {{3, 0}}).Door("Blue", "Bottom", 3);
  b.Block("Blue", {{3, 2}});
  b.Block("Green", {{1, 4}}, BoardJson::Iced(), BoardJson::IceItem(1)).Door("Green", "Top", 1);
  Show(b);
  Play();
  VYQBlock* red = BlockNamed("Block_1");
  VYQDoor* door = DoorNamed("Door_1");
  DragBy(red, 0, -2);
  EXPECT_FALSE(red->IsBroken()) << "an iced door takes nothing";
  DragBy(BlockNamed("Block_2"), 0, -1);
  Settle();
  EXPECT_TRUE(door->isIceDoor);
  EXPECT_FALSE(BlockNamed("Block_4")->isIceBlock) << "one removal cracks block ice and door ice alike";
  DragBy(BlockNamed("Block_3"), 0, -3);
  Settle();
  EXPECT_FALSE(door->isIceDoor);
  EXPECT_FALSE(door->iceDoorTransform->activeSelf());
  // Once thawed, the door must wear the material listed for its own colour again.
  EXPECT_EQ(door->renderersDoor[0]->sharedMaterial(),
            VYQGameMaterial::Find(VYQJGameService::Instance()->Material()->MaterialGroups, BlockColor::Red));
  // This is the same drag that failed at the start, so the ice was all that kept the red block in.
  DragBy(red, 0, -2);
  EXPECT_TRUE(red->IsBroken());
}

}  // namespace
}  // namespace playtest
