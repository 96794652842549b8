// The toast and the confirm dialog from their shipped prefabs, form-table rows and dictionaries:
// what they show, when the toast goes, the order of close and callback, and that a dialog opened
// again without data never runs the actions of an earlier open.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;

// Toast() and Confirm() look the form up on every call and give null while it is not open. Call
// them again after a close instead of keeping the pointer.
struct DialogsTest : UIFixture {
  void SetUp() override {
    UIFixture::SetUp();
    // The expected labels and tips are the English dictionary texts, so the language is fixed
    // before each test.
    UseLanguage(fw::Language::English);
  }
  VYQMsgDialog* Toast() { return Find<VYQMsgDialog>(VYQMsgDialog::kFormId); }
  VYQConfirmForm* Confirm() { return Find<VYQConfirmForm>(VYQConfirmForm::kFormId); }
  // Opening may take some frames, so the helpers poll for up to 10 and return false if the form
  // never appears.
  bool WaitToast() { return FramesUntil([&] { return Toast() != nullptr; }, 10); }
  bool WaitConfirm() { return FramesUntil([&] { return Confirm() != nullptr; }, 10); }
};

TEST_F(DialogsTest, ToastShowsItsTextAndClosesAfterTwoAndAHalfSeconds) {
  VYQMsgDialog::ShowTip("");
  VYQMsgDialog::ShowLocalizedTip("");
  // Gives a wrongly opened toast time to appear; an immediate check would pass even if one were on
  // its way.
  Frames(5);
  EXPECT_EQ(Toast(), nullptr);

  VYQMsgDialog::ShowTip("Level complete");
  ASSERT_TRUE(WaitToast());
  EXPECT_EQ(Toast()->MessageText()->text(), "Level complete");
  const float opened = eng::Time::time();
  // 200 frames are about 3.3 s, enough room for the 2.5 s life (150 frames) while still ending if
  // the toast never closes.
  ASSERT_TRUE(FramesUntil([&] { return Toast() == nullptr; }, 200));
  EXPECT_NEAR(eng::Time::time() - opened, 2.5f, 1.5f / 60);
}

TEST_F(DialogsTest, ToastTextsComeFromTheDictionary) {
  VYQMsgDialog::ShowLocalizedTip("SaveImage");
  ASSERT_TRUE(WaitToast());
  EXPECT_EQ(Toast()->MessageText()->text(), "Saved to your album!");
  // The old toast has to be gone first, or the next WaitToast would succeed at once on it.
  Toast()->Close(true);
  // A key the dictionary lacks shows what the localization component answers for it.
  VYQMsgDialog::ShowLocalizedTip("NoSuchKey");
  ASSERT_TRUE(WaitToast());
  EXPECT_EQ(Toast()->MessageText()->text(), localization->GetString("NoSuchKey"));
  // The toast keeps its text through a language change.
  UseLanguage(fw::Language::Korean);
  EXPECT_EQ(Toast()->MessageText()->text(), localization->GetString("NoSuchKey"));
}

TEST_F(DialogsTest, ToastWaitsInGameTime) {
  VYQMsgDialog::ShowTip("paused");
  ASSERT_TRUE(WaitToast());
  eng::Time::set_timeScale(0);
  // 400 frames are over 6 s of real time, far beyond 2.5 s, but game time stands still at scale 0.
  Frames(400);
  EXPECT_NE(Toast(), nullptr);
  eng::Time::set_timeScale(1);
  // About 2.67 s, just past the full wait, since none of it elapsed during the pause.
  Frames(160);
  EXPECT_EQ(Toast(), nullptr);
}

TEST_F(DialogsTest, ConfirmShowsTheMessageAndLocalizedLabels) {
  // The message is shown as given, while the two labels are dictionary keys: LOAD103 gives "Retry"
  // and LOAD102 gives "Back".
  VYQConfirmForm::Show("Level 12 could not be loaded.", "LOAD103", "LOAD102", nullptr, nullptr);
  ASSERT_TRUE(WaitConfirm());
  VYQConfirmForm* dialog = Confirm();
  EXPECT_EQ(dialog->MessageText()->text(), "Level 12 could not be loaded.");
  EXPECT_EQ(dialog->ConfirmLabel()->text(), "Retry");
  EXPECT_EQ(dialog->CancelLabel()->text(), "Back");
  EXPECT_EQ(dialog->TitleText()->text(), "Notice");
}

TEST_F(DialogsTest, ConfirmClosesBeforeItsActionRuns) {
  int confirmed = 0, cancelled = 0;
  // Starts true, so the check below fails if the action never runs.
  bool openDuringAction = true;
  // Mind the argument order: labels go confirm then cancel, but actions go cancel then confirm.
  VYQConfirmForm::Show("?", "LOAD103", "LOAD102", [&] { ++cancelled; },
                       [&] {
                         ++confirmed;
                         // Asked from inside the action, because once Press returns the dialog is
                         // closed in either order.
                         openDuringAction = UIExtension::HasUIForm(ui, VYQConfirmForm::kFormId);
                       });
  ASSERT_TRUE(WaitConfirm());
  Confirm()->ConfirmButton()->Press();
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(openDuringAction);
  EXPECT_EQ(Confirm(), nullptr);

  // Without a cancel action the cancel button only closes.
  VYQConfirmForm::Show("?", "LOAD103", "LOAD102", nullptr, [&] { ++confirmed; });
  ASSERT_TRUE(WaitConfirm());
  Confirm()->CancelButton()->Press();
  EXPECT_EQ(Confirm(), nullptr);
  EXPECT_EQ(confirmed, 1);
}

TEST_F(DialogsTest, AnActionMayAskAgain) {
  int retries = 0;
  // A std::function captured by reference lets the lambda pass itself on. It and the counter must
  // outlive every press that can run it.
  std::function<void()> retry = [&] {
    ++retries;
    VYQConfirmForm::Show("Still failing.", "LOAD103", "LOAD102", nullptr, retry);
  };
  VYQConfirmForm::Show("Failed.", "LOAD103", "LOAD102", nullptr, retry);
  ASSERT_TRUE(WaitConfirm());
  // Closing before the action matters here: the dialog that the action opens must not be closed by
  // the same press.
  Confirm()->ConfirmButton()->Press();
  EXPECT_EQ(retries, 1);
  ASSERT_TRUE(WaitConfirm());
  EXPECT_EQ(Confirm()->MessageText()->text(), "Still failing.");
  Confirm()->ConfirmButton()->Press();
  EXPECT_EQ(retries, 2);
  ASSERT_TRUE(WaitConfirm());
}

TEST_F(DialogsTest, OpenWithoutDataKeepsTextsButNotActions) {
  int confirmed = 0, cancelled = 0;
  VYQConfirmForm::Show("First question", "LOAD103", "LOAD102", [&] { ++cancelled; }, [&] { ++confirmed; });
  ASSERT_TRUE(WaitConfirm());
  Confirm()->Close(true);  // closed some other way than by its buttons
  EXPECT_EQ(confirmed + cancelled, 0);
  Frames(3);  // the instance goes back to the pool, and the next open takes it again

  // Passes no data, so the reused instance still shows its old texts, but both actions must be
  // empty.
  ASSERT_TRUE(UIExtension::OpenUIForm(ui, VYQConfirmForm::kFormId));
  ASSERT_TRUE(WaitConfirm());
  EXPECT_EQ(Confirm()->MessageText()->text(), "First question");
  EXPECT_EQ(Confirm()->ConfirmLabel()->text(), "Retry");
  Confirm()->ConfirmButton()->Press();
  EXPECT_EQ(Confirm(), nullptr);
  Frames(3);
  // The confirm press closed the dialog, so it is opened once more to try the cancel button as
  // well.
  ASSERT_TRUE(UIExtension::OpenUIForm(ui, VYQConfirmForm::kFormId));
  ASSERT_TRUE(WaitConfirm());
  Confirm()->CancelButton()->Press();
  // Checked after both presses, so one pair of zeros covers either button running an old action.
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(DialogsTest, DialogsSortAboveEveryPopup) {
  ASSERT_NE(Open(kPopupA), nullptr);
  VYQConfirmForm::Show("?", "LOAD103", "LOAD102", nullptr, nullptr);
  VYQMsgDialog::ShowTip("tip");
  ASSERT_TRUE(WaitConfirm() && WaitToast());
  const int popup = Find(kPopupA)->Depth();
  EXPECT_GT(Confirm()->Depth(), popup);
  EXPECT_GT(Toast()->Depth(), Confirm()->Depth());
  // Exact depths, 10000 apart, so a change to the sorting of either form shows here even if the
  // order still holds.
  EXPECT_EQ(Confirm()->Depth(), 30100);
  EXPECT_EQ(Toast()->Depth(), 40100);
}

}  // namespace
