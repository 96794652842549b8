// The loading layer: the step texts and the timed bar of a resource update, its end, and the hide
// half a second after loading is done.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/event/event_component.h"
#include "framework/setting/setting_component.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {

struct LoadingLayerTest : TablesFixture {
  VYQLoadingLayer* layer = nullptr;
  eng::GameObject* bar = nullptr;
  eng::Text* text = nullptr;
  int propertiesRequests = 0;

  void SetUp() override {
    TablesFixture::SetUp();
    VYQLoadingLayer::FrameDelta = [] { return 0.1f; };
    VYQLoadingLayer::RequestProperties = [this] { ++propertiesRequests; };
    auto* go = eng::GameObject::Create("VYQLoadingLayer");
    bar = eng::GameObject::Create("LoadSlider", go->transform());
    eng::GameObject::Create("Slider", bar->transform())->AddComponent<eng::Image>();
    text = eng::GameObject::Create("ProgressTxt", bar->transform())->AddComponent<eng::Text>();
    layer = go->AddComponent<VYQLoadingLayer>();
    Frames(1);
  }
  void TearDown() override {
    VYQLoadingLayer::FrameDelta = nullptr;
    VYQLoadingLayer::RequestProperties = nullptr;
    TablesFixture::TearDown();
  }
  void Fire(int type, fw::UserData data = {}) {
    VYQGameEntryBase::Event()->FireNow(this,
                                       UpdateResourceEventArgs::Create(UpdateResourceEventType(type), data));
  }
};

TEST_F(LoadingLayerTest, StepTextsAndTheTimedBar) {
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_FALSE(text->gameObject()->activeSelf());
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetInt("CodeVersion"), config->CodeVersion);
  // Each step's text is its dictionary key's (here no dictionary: the key itself).
  const std::pair<int, const char*> texts[] = {
      {0, "LoadingConfig"}, {1, "LoadingAssetsList"}, {2, "LoadingCheckAssets"}, {3, "LoadingWait"},
      {5, "LoadingWait"},   {6, "LoadingWait"},       {7, "LoadingWait"}};
  for (auto& [type, expected] : texts) {
    Fire(type);
    EXPECT_EQ(text->text(), VYQLoadingLayer::StepText(expected)) << "type " << type;
  }
  EXPECT_FALSE(bar->activeSelf()) << "5 to 7 change nothing";

  Fire(4);
  EXPECT_EQ(text->text(), VYQLoadingLayer::StepText("LoadingResource"));
  EXPECT_TRUE(bar->activeSelf());
  // 0.5 after about a second, 0.8 after about 3.1 s, 0.9 after about 5.1 s, then it waits.
  Frames(10);
  EXPECT_NEAR(layer->fill(), 0.5f, 0.051f);
  Frames(21);
  EXPECT_NEAR(layer->fill(), 0.8f, 0.016f);
  Frames(20);
  EXPECT_NEAR(layer->fill(), 0.9f, 0.006f);
  Frames(30);
  EXPECT_LT(layer->fill(), 0.906f);
  EXPECT_FALSE(layer->loading());

  // An end whose user data is not an action ends the bar and runs nothing; an action runs once.
  Fire(8, fw::UserData(42));
  Frames(3);
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_FALSE(text->gameObject()->activeSelf());
  int finished = 0;
  Fire(4);
  Fire(8, fw::UserData(std::function<void()>([&] { ++finished; })));
  Frames(15);
  EXPECT_EQ(finished, 1);
}

TEST_F(LoadingLayerTest, LoadingDoneHidesTheLayerHalfASecondLater) {
  Fire(9);
  Frames(20);
  EXPECT_TRUE(layer->gameObject()->activeSelf());
  Fire(9);  // a second one before the first hide: a second hide and a second command
  Frames(20);
  EXPECT_FALSE(layer->gameObject()->activeSelf());
  Frames(20);
  EXPECT_EQ(propertiesRequests, 2);
  Fire(0);
  EXPECT_NE(text->text(), VYQLoadingLayer::StepText("LoadingConfig")) << "a hidden layer listens no more";
  Fire(9);
  Frames(40);
  EXPECT_EQ(propertiesRequests, 2);
}

}  // namespace
}  // namespace gametest
