// The avatar form through real taps: a first start marks avatar 1; a tap marks another one that a
// close does not save but the next opening in the same run still marks; confirm saves the marked
// one (or the saved one again, untouched) and tells the home form each time.
#include <gtest/gtest.h>

#include <string>

#include "core/entry/vyq_notification.h"
#include "framework/setting/setting_component.h"
#include "progression/avator/vyq_avator_form.h"
#include "progression/avator/vyq_avator_item.h"
#include "progression/avator/vyq_avator_service.h"
#include "tests/game/support/popup_forms_fixture.h"
#include "ui/lists/vyq_scroll_list.h"

namespace playtest {
namespace {

constexpr int kAvatarForm = VYQAvatorForm::FormId;
constexpr const char* kConfirm = "Content/ImagBigBg/ButtonBase";
constexpr const char* kClose = "Content/ImagBigBg/ButtonClose";

struct AvatarForm : PopupForms {
  int changes = 0;
  fw::EventHandler heard;
  void SetUp() override {
    PopupForms::SetUp();
    VYQGameEntryBase::Setting()->RemoveSetting(VYQAvatorService::kDataKey);
    avatars()->PendingChoice = 0;
    heard = fw::EventHandler::Lambda(this, [this](const void*, const fw::GameEventArgs& e) {
      if (static_cast<const VYQEventArgs&>(e).EventType == VYQAvatorForm::kChangeEvent) ++changes;
    });
    VYQNotification::AddNotification(VYQAvatorForm::kHomeChannel, heard);
  }
  void TearDown() override {
    VYQNotification::RemoveNotification(VYQAvatorForm::kHomeChannel, heard);
    avatars()->PendingChoice = 0;
    PopupForms::TearDown();
  }
  static VYQAvatorService* avatars() { return VYQAvatorService::Instance(); }
  VYQAvatorForm* Form() { return dynamic_cast<VYQAvatorForm*>(UIExtension::GetUIForm(UI(), kAvatarForm)); }
  /// The avatars whose cell shows the selection ring.
  std::vector<int> Marked() {
    std::vector<int> ids;
    for (int id = 1; id <= VYQAvatorService::kCount; ++id)
      if (VYQAvatorItem* cell = Form()->Cell(id); cell && cell->Selected()) ids.push_back(id);
    return ids;
  }
  void TapAvatar(int id) {
    VYQAvatorItem* cell = Form()->Cell(id);
    ASSERT_NE(cell, nullptr) << "no cell shows avatar " << id;
    Tap(cell->gameObject());
    Frames(2);  // the selection event arrives on the next frame
  }
  void CloseBy(const char* button) {
    TapPart(kAvatarForm, button);
    ASSERT_TRUE(FramesUntil([&] { return !Open(kAvatarForm); }, 30)) << button << " did not close the form";
    Frames(2);
  }
};

TEST_F(AvatarForm, ATapMarksAnAvatarThatOnlyConfirmSavesAndTheNextOpeningStillMarks) {
  VYQAvatorForm* form = OpenForm<VYQAvatorForm>(kAvatarForm);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->List(), nullptr);
  EXPECT_EQ(form->List()->ChildCount(), 10);
  for (int id = 1; id <= 10; ++id) {
    ASSERT_NE(form->Cell(id), nullptr) << "every avatar has a cell on screen: " << id;
    eng::GameObject* icon = form->Cell(id)->gameObject()->Find("ImageIcon");
    EXPECT_TRUE(FramesUntil([&] { return SpriteOf(icon) == std::to_string(id); }, 30)) << "avatar " << id << " shows " << SpriteOf(icon);
  }
  EXPECT_EQ(Marked(), std::vector<int>{1}) << "a first start: avatar 1 without any setting";

  TapAvatar(4);
  EXPECT_EQ(Marked(), std::vector<int>{4});
  CloseBy(kClose);
  EXPECT_EQ(avatars()->GetSavedAvatar(), 1) << "closing saves nothing";
  EXPECT_FALSE(VYQGameEntryBase::Setting()->HasSetting(VYQAvatorService::kDataKey));
  EXPECT_EQ(changes, 0);

  ASSERT_NE(OpenForm<VYQAvatorForm>(kAvatarForm), nullptr);
  EXPECT_EQ(Marked(), std::vector<int>{4}) << "the choice lasts until the game ends";
  CloseBy(kConfirm);
  EXPECT_EQ(avatars()->GetSavedAvatar(), 4);
  EXPECT_EQ(changes, 1);

  // Another pick replaces the first, and the last tap is the one saved.
  ASSERT_NE(OpenForm<VYQAvatorForm>(kAvatarForm), nullptr);
  TapAvatar(9);
  TapAvatar(2);
  EXPECT_EQ(Marked(), std::vector<int>{2});
  CloseBy(kConfirm);
  EXPECT_EQ(avatars()->GetSavedAvatar(), 2);
  EXPECT_EQ(changes, 2);
}

TEST_F(AvatarForm, ConfirmWithoutATapSavesTheSavedAvatarAgainAndStillTellsHome) {
  avatars()->SetAvatar(7);
  ASSERT_NE(OpenForm<VYQAvatorForm>(kAvatarForm), nullptr);
  EXPECT_EQ(Marked(), std::vector<int>{7});
  CloseBy(kConfirm);
  EXPECT_EQ(avatars()->GetSavedAvatar(), 7);
  EXPECT_EQ(VYQGameEntryBase::Setting()->GetInt(VYQAvatorService::kDataKey, 0), 7);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace playtest
