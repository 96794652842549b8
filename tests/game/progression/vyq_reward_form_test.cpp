// The reward form: it shows what was granted (one cell at full size, several at 0.8), runs its
// action on continue, leaves the level state alone without a level and pauses a running one while
// it is open; and a picture of it over the first level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "engine/render/graphics.h"
#include "engine/ui/text.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/board/vyq_map_entity.h"
#include "play/forms/play_forms.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_props_service.h"
#include "progression/props/vyq_reward_form.h"
#include "progression/props/vyq_reward_item.h"
#include "tests/game/support/meta_road_fixture.h"
#include "ui/forms/ui_extension.h"

namespace fs = std::filesystem;

namespace playtest {
namespace {

class RewardFormTest : public MetaRoad {
 protected:
  VYQRewardForm* Form() {
    auto* f = UIExtension::GetUIForm(VYQGameEntryBase::UI(), VYQRewardForm::FormId);
    return f ? dynamic_cast<VYQRewardForm*>(f) : nullptr;
  }
  std::vector<std::pair<std::string, float>> Shown() {
    std::vector<std::pair<std::string, float>> out;
    for (auto& c : Form()->Cells())
      if (c.get() && c->gameObject()->activeSelf())
        out.push_back({c->gameObject()->Find("TextNum")->GetComponent<eng::Text>()->text(), c->transform()->localScale().x});
    return out;
  }
};

TEST_F(RewardFormTest, ShowsWhatWasGrantedAndPausesARunningLevel) {
  eng::PlayerPrefs::DeleteAll();
  StartServices();
  PlayForms::EnsureUIGroups();  // the UI root's groups, as the start-up makes them
  VYQPropsService* props = VYQPropsService::Instance();
  VYQPropRewardData gold{101, 50};
  props->GrantReward(&gold, true, true);
  ASSERT_TRUE(FramesUntil([&] { return Form() != nullptr; }, 30));
  EXPECT_EQ(props->GetPropNum(101), 200) << "granted before the form shows";
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, float>>{{"x100", 1.0f}}));
  bool ran = false;
  Form()->Close(true);
  Frames(2);

  // A list of four entries shows four cells at 0.8, and a single entry afterwards only the first.
  props->GrantRewardById(2, false, true);
  ASSERT_TRUE(FramesUntil([&] { return Form() != nullptr; }, 30));
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, float>>{{"x500", 0.8f}, {"x2", 0.8f}, {"x2", 0.8f}, {"x2", 0.8f}}));
  Form()->Close(true);
  Frames(2);
  VYQRewardData one = VYQRewardData::Create(VYQPropRewardData{110, 1}, false, [&] { ran = true; });
  UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQRewardForm::FormId, fw::UserData(one));
  ASSERT_TRUE(FramesUntil([&] { return Form() != nullptr; }, 30));
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, float>>{{"x1", 1.0f}}));
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::None) << "no level: the level state is not touched";
  Form()->OnContinue();
  Frames(2);
  EXPECT_TRUE(ran);
  EXPECT_EQ(Form(), nullptr);

  // Over a running level: paused while open, playing again after.
  const VYQLevelData first = VYQLevelService::Instance()->PlayData().CurLevelData;
  VYQLevelService::Instance()->StartLevel(&first, false);
  // The level camera rig reveals the level's clip first, giving it up after the reveal time.
  ASSERT_TRUE(FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, 900));
  VYQJGameService::Instance()->RequestGameStatus(GameEnumStatus::GamePlaying);
  props->GrantReward(&gold, false, true);
  ASSERT_TRUE(FramesUntil([&] { return Form() != nullptr; }, 30));
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePause);
  Form()->Close(true);
  Frames(2);
  EXPECT_EQ(VYQJGameService::Instance()->Status(), GameEnumStatus::GamePlaying);
  eng::PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

class RewardFormShot : public MetaRoad {
 protected:
  void SetUp() override {
    rendering = true;
    MetaRoad::SetUp();
  }
};

// A picture of the reward form over the first level (SORVANE_SHOTS: the folder, else /tmp).
TEST_F(RewardFormShot, DISABLED_Screenshot) {
  eng::PlayerPrefs::DeleteAll();
  StartServices();
  const VYQLevelData first = VYQLevelService::Instance()->PlayData().CurLevelData;
  VYQLevelService::Instance()->StartLevel(&first, false);
  // The level camera rig reveals the level's clip first, giving it up after the reveal time.
  ASSERT_TRUE(FramesOrSecondsUntil([] { return VYQJGameService::Instance()->Status() == GameEnumStatus::GameReady && VYQMapEntity::Current(); }, 900));
  VYQPropsService::Instance()->GrantRewardById(2, false, true);
  Frames(40);
  const char* dir = std::getenv("SORVANE_SHOTS");
  engine->graphics()->SaveScreenshot(std::string(dir ? dir : "/tmp") + "/reward_form.png");
  eng::PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace playtest
