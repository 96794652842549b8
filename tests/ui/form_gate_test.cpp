// Opening forms by id and the one-at-a-time gate of the "Third" group: a table of scripted cases
// run through the real UI component, plus multi-instance rows, unknown ids, closing what is not
// open, and the fade routine.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "core/data/vyq_group.h"
#include "framework/base/framework_component.h"
#include "framework/ui/ui_group.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

enum class Op {
  Open,         // UIExtension::OpenUIForm; `expect` says whether it opens
  Frames,       // run `form` frames
  CloseForm,    // UIExtension::CloseForm on the open form of the id
  CloseById,    // UIExtension::CloseUIForm
  SelfClose,    // the form's own Close(true)
  CloseAll,     // the UI component closes every loaded form
  CloseDirect,  // the UI component closes the form without these functions
  CancelLast,   // the UI component closes the last request while it loads
  Shutdown,     // the framework shuts down (forms close with isShutdown)
  Shut,         // the gate is shut (`expect`)
  IsOpen,       // the form of the id is open (`expect`)
};
struct Step {
  Op op;
  int form = 0;
  bool expect = true;
};
struct GateCase {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }


constexpr int A = kPopupA, B = kPopupB;

class GateTableTest : public UIFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateTableTest, Runs) {
  std::optional<int> last;
  int n = 0;
  for (const Step& s : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    switch (s.op) {
      case Op::Open: {
        std::optional<int> serial = UIExtension::OpenUIForm(ui, s.form);
        EXPECT_EQ(serial.has_value(), s.expect);
        if (serial) last = serial;
        break;
      }
      case Op::Frames: Frames(s.form); break;
      case Op::CloseForm: UIExtension::CloseForm(ui, Find(s.form)); break;
      case Op::CloseById: UIExtension::CloseUIForm(ui, s.form); break;
      case Op::SelfClose: Find(s.form)->Close(true); break;
      case Op::CloseAll: ui->CloseAllLoadedUIForms(); break;
      case Op::CloseDirect: ui->CloseUIForm(Find(s.form)->uiForm()); break;
      case Op::CancelLast: ASSERT_TRUE(last); ui->CloseUIForm(*last); break;
      case Op::Shutdown: fw::Framework::Shutdown(fw::ShutdownType::None); break;
      case Op::Shut: EXPECT_EQ(UIExtension::IsThirdGateShut(ui), s.expect); break;
      case Op::IsOpen: EXPECT_EQ(UIExtension::HasUIForm(ui, s.form), s.expect); break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Third, GateTableTest,
    ::testing::Values(
        GateCase{"TwoInOneFrame",
                 {{Op::Open, A}, {Op::Open, B, false}, {Op::Frames, 3}, {Op::IsOpen, A}, {Op::IsOpen, B, false},
                  {Op::CloseForm, A}, {Op::Shut, 0, false}, {Op::Open, B}, {Op::Frames, 3}, {Op::IsOpen, B}}},
        GateCase{"SameFormAgain",
                 {{Op::Open, A}, {Op::Frames, 3}, {Op::Open, A, false}, {Op::Shut, 0, true}, {Op::CloseById, A},
                  {Op::Shut, 0, false}, {Op::Open, A}}},
        GateCase{"OtherGroupWhileShut",
                 {{Op::Open, A}, {Op::Open, kScreen}, {Op::Frames, 3}, {Op::IsOpen, A}, {Op::IsOpen, kScreen}}},
        GateCase{"OwnClose", {{Op::Open, A}, {Op::Frames, 3}, {Op::SelfClose, A}, {Op::Open, B}}},
        // However a "Third" form goes away, the gate opens with it.
        GateCase{"CloseAll", {{Op::Open, A}, {Op::Frames, 3}, {Op::CloseAll}, {Op::Shut, 0, false}, {Op::Open, B}}},
        GateCase{"DirectClose", {{Op::Open, A}, {Op::Frames, 3}, {Op::CloseDirect, A}, {Op::Open, B}}},
        // A request cancelled while loading counts until its load has ended, then the gate opens.
        GateCase{"CancelledWhileLoading",
                 {{Op::Open, A}, {Op::CancelLast}, {Op::Frames, 3}, {Op::IsOpen, A, false}, {Op::Shut, 0, false},
                  {Op::Open, B}, {Op::Frames, 3}, {Op::IsOpen, B}}},
        GateCase{"Shutdown", {{Op::Open, A}, {Op::Open, kScreen}, {Op::Frames, 3}, {Op::Shutdown}, {Op::Shut, 0, false}}},
        GateCase{"ShutdownWhileLoading", {{Op::Open, A}, {Op::Shutdown}, {Op::Shut, 0, false}}},
        GateCase{"FailedLoad",
                 {{Op::Open, kMissingAsset}, {Op::Shut, 0, true}, {Op::Frames, 5}, {Op::Shut, 0, false}, {Op::Open, B}}},
        // Nothing waits: a refused request never opens later by itself.
        GateCase{"RefusedDoesNotQueue",
                 {{Op::Open, A}, {Op::Open, B, false}, {Op::Frames, 3}, {Op::CloseForm, A}, {Op::Frames, 5},
                  {Op::IsOpen, B, false}, {Op::Shut, 0, false}}},
        GateCase{"ClosingWhatIsNotOpen",
                 {{Op::Open, A}, {Op::Frames, 3}, {Op::CloseById, B}, {Op::Shut, 0, true}, {Op::IsOpen, A}}}),
    [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.name); });

// ---- the rest of opening and closing by id ---------------------------------------------------------

using OpenFormTest = UIFixture;

TEST_F(OpenFormTest, MultiInstanceRowsOpenAgainWhileOpenOrLoading) {
  std::optional<int> first = UIExtension::OpenUIForm(ui, 10003, fw::UserData(std::string("one")));
  std::optional<int> second = UIExtension::OpenUIForm(ui, 10003, fw::UserData(std::string("two")));
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  Frames(3);
  std::optional<int> third = UIExtension::OpenUIForm(ui, 10003, fw::UserData(std::string("three")));
  ASSERT_TRUE(third);
  Frames(3);
  EXPECT_EQ(ui->GetUIGroup("Tips")->uiFormCount(), 3);
  // A single-instance row outside "Third" is refused while loading and while open.
  EXPECT_TRUE(UIExtension::OpenUIForm(ui, kScreen));
  EXPECT_FALSE(UIExtension::OpenUIForm(ui, kScreen));
  Frames(3);
  EXPECT_FALSE(UIExtension::OpenUIForm(ui, kScreen));
}

TEST_F(OpenFormTest, UnknownIdsAndClosedFormsAreLoggedAndChangeNothing) {
  // The unknown-id warning goes through the gated log.
  config->CustomDic().Set("ShowAllLog", VYQGroup(VYQGroup::DataType::Bool, "ShowAllLog", true));
  LogCapture log;
  EXPECT_FALSE(UIExtension::OpenUIForm(ui, 99999));
  EXPECT_TRUE(log.Contains("Can not load UI form '99999' from data table."));
  EXPECT_FALSE(UIExtension::HasUIForm(ui, 99999));
  EXPECT_EQ(UIExtension::GetUIForm(ui, 99999), nullptr);

  UIExtension::CloseUIForm(ui, 10002);
  EXPECT_TRUE(log.Contains("Can not close UI form 'ConfirmForm'"));
  ASSERT_NE(Open(kScreen), nullptr);
  EXPECT_TRUE(UIExtension::HasUIForm(ui, kScreen, "Default"));
  EXPECT_FALSE(UIExtension::HasUIForm(ui, kScreen, "Third"));
  EXPECT_FALSE(UIExtension::HasUIForm(ui, kScreen, "NoSuchGroup"));
  EXPECT_EQ(UIExtension::GetUIForm(ui, kScreen, "Third"), nullptr);
}

TEST_F(OpenFormTest, RowsOfTheShippedTableOpenTheDialogs) {
  const VYQUIFormBaseInfo* confirm = UIExtension::GetUIFormInfo(10002);
  const VYQUIFormBaseInfo* toast = UIExtension::GetUIFormInfo(10003);
  ASSERT_TRUE(confirm && toast);
  EXPECT_EQ(confirm->AssetPath(), "Assets/GameMain/VYQResources/UI/VYQConfirmForm.prefab");
  EXPECT_EQ(confirm->UIGroupName(), "Dialog");
  EXPECT_FALSE(confirm->AllowMultiInstance());
  EXPECT_EQ(toast->AssetPath(), "Assets/GameMain/VYQResources/UI/VYQMsgDialog.prefab");
  EXPECT_EQ(toast->UIGroupName(), "Tips");
  EXPECT_TRUE(toast->AllowMultiInstance());

  // Malformed rows are refused with a line naming the problem.
  LogCapture log;
  VYQUIFormBaseInfo row;
  EXPECT_FALSE(row.ParseDataRow("\t10002\tshort row", {}));
  EXPECT_FALSE(row.ParseDataRow("\tten\t\tUI\t\tX\tThird\tFalse\tFalse", {}));
  EXPECT_FALSE(row.ParseDataRow("\t1\t\tUI\t\tX\tThird\tmaybe\tFalse", {}));
  EXPECT_EQ(log.entries.size(), 3u);
  EXPECT_TRUE(row.ParseDataRow("\t7\tremark\tModules\tShop\tVYQShopForm\tThird\tTrue\tFalse", {}));
  EXPECT_EQ(row.AssetPath(), "Assets/GameMain/VYQResources/Modules/Shop/Prefabs/VYQShopForm.prefab");
  EXPECT_TRUE(row.AllowMultiInstance());
}

TEST_F(OpenFormTest, TheFrameworkFamilyReadsTheBaseTable) {
  // The by-id family of the layer below reads the table of base rows and builds paths under "UI".
  std::optional<int> serial = VYQUIExtensionBase::OpenUIForm(ui, 10003, fw::UserData(std::string("base")));
  ASSERT_TRUE(serial);
  Frames(3);
  VYQUGuiFormBase* toast = VYQUIExtensionBase::GetUIFormBase(ui, 10003);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast, UIExtension::GetUIForm(ui, 10003));
  EXPECT_EQ(VYQUIExtensionBase::GetUIForms(ui, *VYQUIExtensionBase::GetUIFormInfo(10003)).size(), 1u);
  VYQUIExtensionBase::CloseUIForm(ui, 10003);
  EXPECT_FALSE(UIExtension::HasUIForm(ui, 10003));
  EXPECT_EQ(VYQUIExtensionBase::GetUIFormBase(ui, 4242), nullptr);

  // A picture of the game's assets into an image: the action runs after it is set.
  auto* go = eng::GameObject::Create("Picture", root->transform());
  go->AddComponent<eng::RectTransform>();
  auto* image = go->AddComponent<eng::Image>();
  int done = 0;
  VYQUIExtensionBase::ImageLoadAsset(image, "Assets/GameMain/VYQResources/Modules/Common/Atlas/Common.svg", [&] { ++done; });
  VYQUIExtensionBase::ImageLoadAsset(image, "Assets/GameMain/VYQResources/UI/NoSuch.png", [&] { done += 10; });
  ASSERT_TRUE(FramesUntil([&] { return done > 0; }));
  Frames(3);
  EXPECT_EQ(done, 1);
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->pivot, eng::Vector2(0.5f, 0.5f));
}

TEST_F(OpenFormTest, FadeRoutineStepsOncePerFrame) {
  UGuiForm* form = Open(kScreen);
  ASSERT_NE(form, nullptr);
  eng::CanvasGroup* group = form->CachedCanvasGroup();
  form->StartCoroutine(UIExtension::FadeToAlpha(group, 0.25f, 0));
  EXPECT_FLOAT_EQ(group->alpha(), 0.25f);  // a duration of 0 sets the target at the first step
  group->set_alpha(1);
  form->StartCoroutine(UIExtension::FadeToAlpha(group, 0, 0.5f));
  Frames(14);
  EXPECT_NEAR(group->alpha(), 0.5f, 0.04f);
  Frames(20);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
}

}  // namespace
