// The whole framework object on the frame loop: modules found by type, ticked in a fixed order,
// forms loaded through the resource module with its use counts, and shutdown by the base module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/reflect.h"
#include "framework/base/base_component.h"
#include "framework/base/framework_object.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/procedure/procedure.h"
#include "framework/resource/resource_component.h"
#include "framework/ui/ui_component.h"
#include "fw_test_support.h"

using namespace fw;

namespace {

// Runs the framework through real frames and compares what a game would see. Recorder modules
// write their tag into gOrder when ticked or shut down, so the order of calls becomes a list that
// can be checked. The second test builds a complete framework object, lets a procedure open a
// form, and follows the use count of the form's asset from the load to the last release. PlainForm
// has to be registered by name before that, because the prefab text refers to it by that string.
class PlainForm : public UIFormLogic {
  ENG_COMPONENT(PlainForm)
};

// Outlives the single test, so the fixture clears it in SetUp; entries left by an earlier test
// would break the exact comparisons.
std::vector<std::string> gOrder;

struct Recorder : FrameworkComponent {
  ENG_COMPONENT(Recorder)
  int priority;
  std::string tag;
  int Priority() const override { return priority; }
  void OnFrameworkUpdate(float, float) override { gOrder.push_back(tag); }
  void OnFrameworkShutdown() override { gOrder.push_back(tag + ".shutdown"); }
};

struct OpenHome : ProcedureBase {
  std::string asset;
  int serial = 0;
  void OnEnter(ProcedureOwner&) override {
    serial = Framework::Get<UIComponent>()->OpenUIForm(asset, "Default");
  }
};

struct WholeFixture : fwtest::EngineFixture {
  void SetUp() override {
    EngineFixture::SetUp();
    eng::TypeRegistry::Get().RegisterComponent<PlainForm>("PlainForm");
    gOrder.clear();
  }
};

}  // namespace

TEST_F(WholeFixture, ModulesTickInPriorityOrderAndShutDownInReverse) {
  // Added first although it must run second: with priorities 500 and -5, registration order and
  // priority order disagree, so only sorting by priority gives the expected list.
  auto* late = Add<Recorder>();
  late->priority = 500;
  late->tag = "late";
  auto* early = Add<Recorder>();
  early->priority = -5;
  early->tag = "early";
  Frames(1);
  EXPECT_EQ(gOrder, (std::vector<std::string>{"early", "late"})) << "registration order does not matter";
  gOrder.clear();
  Framework::Shutdown(ShutdownType::None);
  EXPECT_EQ(gOrder, (std::vector<std::string>{"late.shutdown", "early.shutdown"}));
  gOrder.clear();
  Frames(1);
  EXPECT_TRUE(gOrder.empty()) << "released modules are not ticked";
}

TEST_F(WholeFixture, FormOpenedByAProcedureReleasesItsAssetAfterClosing) {
  std::string home = WriteAsset("GameMain/UI/Home.prefab", R"({"name": "Home", "components": [{"type": "PlainForm"}]})");
  // Takes the fixture's empty object away before the complete one is made. fwObject is not set
  // again, so Add must not be called in the rest of this test.
  eng::DestroyImmediate(fwObject);
  eng::GameObject* fw = CreateFrameworkObject();
  ASSERT_NE(Framework::Get<BaseComponent>(), nullptr);
  ASSERT_NE(Framework::Get<ResourceComponent>(), nullptr);
  auto* ui = Framework::Get<UIComponent>();
  auto* res = Framework::Get<ResourceComponent>();
  ui->AddUIGroup("Default", 0);
  auto* procs = Framework::Get<ProcedureComponent>();
  auto* open = procs->AddProcedure<OpenHome>();
  open->asset = home;
  procs->SetEntranceProcedure<OpenHome>();
  // The form appears only some frames after the request. The limit of 10 turns a load that never
  // ends into a failed assertion instead of a hang.
  for (int i = 0; i < 10 && !ui->HasUIForm(home); ++i) Frames(1);
  ASSERT_TRUE(ui->HasUIForm(open->serial));
  EXPECT_EQ(res->AssetUseCount(home), 1);
  ui->CloseUIForm(open->serial);
  Frames(1);
  EXPECT_EQ(res->AssetUseCount(home), 1) << "kept by the pooled instance";
  // Closing only returned the instance to its pool, which still holds the asset; dropping the
  // unused instance takes the count from 1 to 0.
  ui->ReleaseUnusedInstances();
  EXPECT_EQ(res->AssetUseCount(home), 0);
  Framework::Get<BaseComponent>()->Shutdown(ShutdownType::None);
  EXPECT_EQ(procs->currentProcedure(), nullptr);
  eng::DestroyImmediate(fw);
}
