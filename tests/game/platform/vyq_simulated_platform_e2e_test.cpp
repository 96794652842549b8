// A new player's start on the desktop, through the whole start chain with the outcomes the game's
// command line passes: once the tables are in, the store has listed the shop's products; a
// rewarded ad brings the video view over whatever is open and a real tap on its close button pays
// the reward; a purchase answers the chosen outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/entry/vyq_game_entry_base.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "framework/procedure/procedure.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "startup/entry/game_services.h"
#include "startup/entry/start_scene.h"
#include "startup/procedure/procedure_base.h"
#include "startup/procedure/procedure_main.h"
#include "startup/procedure/procedure_preload.h"
#include "tests/game/support/start_chain_fixture.h"
#include "tests/game/support/tap.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {

struct DesktopStart : gametest::StartChainTest {
  void SetUp() override {
    StartEngine(/*handOverToPreload=*/true);
    setenv("SORVANE_COMMON_URL", "", 1);
  }
  void TearDown() override { StopEngine(); }
};

TEST_F(DesktopStart, TheStoreListsProductsAVideoAdPaysOnItsCloseTapAndAPurchaseAnswersTheChosenOutcome) {
  StartSceneOptions options;
  options.contentUrl = "http://127.0.0.1:9/";
  options.payResult = "cancel";
  BuildStartScene(options);
  engine->RunFrames(1);
  auto* platform = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  ASSERT_NE(platform, nullptr);
  VYQPlatformInterface* sim = platform->Platform();
  ASSERT_NE(sim, nullptr);
  std::vector<std::string> entries;
  sim->OnAnswer = [&](const std::string& entry, const std::string&) { entries.push_back(entry); };

  ASSERT_TRUE(FramesUntil([] { return dynamic_cast<ProcedureMain*>(VYQGameEntryBase::Procedure()->currentProcedure()); },
                          3000))
      << "the start did not reach the main procedure";
  auto listed = [&] { return std::count(entries.begin(), entries.end(), "PaymentDataList"); };
  ASSERT_TRUE(FramesUntil([&] { return listed() > 0; }, 120)) << "no product list once the tables are in";

  ASSERT_NE(sim->VideoNode(), nullptr) << "the start's ad settings ask for the views";
  EXPECT_EQ(sim->VideoNode()->transform()->parent()->gameObject(),
            eng::GameObject::FindByPath(VYQPlatformInterface::kFormRoot));
  std::vector<int> got;
  platform->ShowAd(4, "reward", [&](std::shared_ptr<VYQModelBase> r) {
    auto ad = std::dynamic_pointer_cast<VYQAdData>(r);
    got.push_back(ad ? int(ad->mStatus) : 0);
  });
  ASSERT_TRUE(FramesUntil([&] { return sim->VideoNode()->activeSelf(); }, 60)) << "no video view";
  engine->RunFrames(30);
  EXPECT_TRUE(got.empty()) << "nothing is paid before the player closes the video";
  eng::Transform* close = sim->VideoNode()->transform()->Find("Node/CloseButton");
  ASSERT_NE(close, nullptr);
  // The view's own words are filled in the player's language when it comes up.
  for (const char* path : {"Node/CloseButton/Text", "Node/Badge/Label", "Node/Hint"}) {
    eng::Transform* t = sim->VideoNode()->transform()->Find(path);
    eng::Text* words = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
    ASSERT_NE(words, nullptr) << path;
    EXPECT_FALSE(words->text().empty()) << path;
  }
  gametest::Tap(*engine, close->gameObject());
  ASSERT_TRUE(FramesUntil([&] { return !got.empty(); }, 10)) << "the tap did not reach the close button";
  EXPECT_EQ(got, std::vector<int>{CALL_SUCCESS});
  EXPECT_FALSE(sim->VideoNode()->activeSelf());

  std::vector<int> paid;
  platform->ToPay(3001, [&](std::shared_ptr<VYQModelBase> r) {
    auto pay = std::dynamic_pointer_cast<VYQPayData>(r);
    paid.push_back(pay ? int(pay->mStatus) : 0);
  });
  ASSERT_TRUE(FramesUntil([&] { return !paid.empty(); }, 60));
  EXPECT_EQ(paid, std::vector<int>{CALL_CANCEL}) << "--pay-result cancel";
  EXPECT_EQ(listed(), 1) << "the list goes out once";
  sim->OnAnswer = nullptr;  // the closing forms still answer at tear-down, after `entries` is gone
}

}  // namespace
