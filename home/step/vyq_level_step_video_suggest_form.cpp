/*
 * Shows the front step's still picture first and swaps it for the moving clip when the player is
 * ready. OnOpen sets up both from the same row, and the callback given to the video node does the
 * swap later. Leaving by either button runs OnClose, which pushes RefreshSuggest_ to the home
 * channel unless the game is shutting down.
 */
#include "home/step/vyq_level_step_video_suggest_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/video/video_player.h"
#include "home/step/vyq_level_step_service.h"
#include "home/step/vyq_level_step_form.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/register_ui_widgets.h"

void VYQLevelStepVideoSuggestForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQLevelStepVideoSuggestForm>("VYQLevelStepVideoSuggestForm");
}

void VYQLevelStepVideoSuggestForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { OnCloseClick(); });
  AddButtonListener("ContentBase/Center/ButtonContinue", [this] { OnContinueClick(); });
  AddButtonListener("ContentBase/Center/ButtonBuy", [] {});
}

void VYQLevelStepVideoSuggestForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const auto& steps = VYQLevelStepVideoService::Instance()->List();
  eng::GameObject* still = gameObject()->Find("ContentBase/Center/Mask/Image");
  // An earlier opening may have hidden the still once its clip played, so it is switched on again
  // before anything can return early.
  if (still) still->SetActive(true);
  const VYQImageInfo* row = steps.empty() ? nullptr : steps.front().GetImageInfo();
  if (!row) return;
  if (VYQImageNode* image = still ? still->GetComponent<VYQImageNode>() : nullptr)
    image->SetImage(row, row->ImageName, /*isSmall*/ false, /*placeholder*/ true);
  eng::GameObject* go = gameObject()->Find("ContentBase/Center/Mask/VideoNode");
  if (VYQVideoNode* video = go ? go->GetComponent<VYQVideoNode>() : nullptr) {
    // The callback can run after this method has returned, when the form's objects may be gone. It
    // therefore holds Refs and tests both before use, instead of keeping the raw pointers.
    eng::Ref<eng::GameObject> placeholder(still);
    eng::Ref<VYQVideoNode> node(video);
    // The still picture gives way to the clip only once the clip plays; a clip that cannot come
    // leaves the still in place.
    video->SetupVideo(*row, /*play*/ true, [placeholder, node] {
      eng::VideoPlayer* player = node ? node->GetPlayer() : nullptr;
      // A callback without a prepared player changes nothing, so the mask does not go blank.
      if (eng::GameObject* p = placeholder.get(); p && player && player->isPrepared()) p->SetActive(false);
    });
  }
}

void VYQLevelStepVideoSuggestForm::OnContinueClick() {
  Close(true);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, VYQLevelStepVideoForm::FormId);
}

void VYQLevelStepVideoSuggestForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  if (!isShutdown) VYQNotification::Push(this, kHomeChannel, "RefreshSuggest_");
}
