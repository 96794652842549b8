/*
 * Shows one video's invitation: a still picture first, then its first clip over the same spot.
 * OnOpen settles which row to show, loads the still and starts the clip, whose callback hides the
 * still once the player is prepared. The row stays in mRow between opens. The buttons wired in
 * OnInit lead to Close, and OnClose then tells the home channel unless the game is shutting down.
 */
#include "home/video/vyq_video_suggest_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/video/video_player.h"
#include "home/video/vyq_video_form.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/register_ui_widgets.h"

// The static flag makes repeat calls do nothing, so callers need not track whether the types are
// registered. The shared form and widget types are registered before this form's own.
void VYQVideoSuggestForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQVideoSuggestForm>("VYQVideoSuggestForm");
}

void VYQVideoSuggestForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("ContentBase/Center/ButtonContinue", [this] { OnContinueClick(); });
  AddButtonListener("ContentBase/Center/ButtonBuy", [] {});
}

// A row passed in replaces mRow. Without one, the row of an earlier open stays, and row 1 is taken
// only while mRow is still null.
void VYQVideoSuggestForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  if (const VYQLogic::VYQVideoInfo* row = userData.As<VYQLogic::VYQVideoInfo>()) mRow = row;
  // Opened without a video (the developer's form list): the first one.
  if (!mRow) mRow = VYQLogic::DataTables::Row<VYQLogic::VYQVideoInfo>(1);
  // Switched on again at each open, because the clip callback of an earlier open may have hidden
  // it.
  eng::GameObject* still = gameObject()->Find("ContentBase/Center/Mask/Image");
  if (still) still->SetActive(true);
  if (eng::GameObject* go = gameObject()->Find("ContentBase/Center/ButtonContinue")) go->SetActive(true);
  // Stays null for a row without clips, as front() must not be called on an empty list. The form
  // then opens without setting a new picture or starting a clip.
  const VYQImageInfo* clip = mRow && !mRow->ImageIds().empty() ? VYQLogic::DataTables::Row<VYQImageInfo>(mRow->ImageIds().front()) : nullptr;
  if (!clip) return;
  if (VYQImageNode* image = still ? still->GetComponent<VYQImageNode>() : nullptr)
    image->SetImage(clip, clip->ImageName, /*isSmall*/ false, /*placeholder*/ true);
  eng::GameObject* go = gameObject()->Find("ContentBase/Center/Mask/VideoNode");
  if (VYQVideoNode* video = go ? go->GetComponent<VYQVideoNode>() : nullptr) {
    // The callback can run after OnOpen has returned, so it holds Refs instead of raw pointers and
    // tests both objects before touching them.
    eng::Ref<eng::GameObject> placeholder(still);
    eng::Ref<VYQVideoNode> node(video);
    // The still picture gives way to the clip only once the clip plays; a clip that cannot come
    // leaves the still in place.
    video->SetupVideo(*clip, /*play*/ true, [placeholder, node] {
      eng::VideoPlayer* player = node ? node->GetPlayer() : nullptr;
      if (eng::GameObject* p = placeholder.get(); p && player && player->isPrepared()) p->SetActive(false);
    });
  }
}

void VYQVideoSuggestForm::OnContinueClick() {
  Close(true);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, VYQVideoForm::FormId);
}

// On shutdown no message is pushed, so the home screen is asked for its next popup only after an
// ordinary close.
void VYQVideoSuggestForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}
