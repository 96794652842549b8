/*
 * Drives two popups that hold the board's popup flag from opening until their button is pressed.
 * The element introduction also pauses a running level, and when it closes it runs the callback it
 * was opened with. The prop popup pauses nothing: its button announces the prop to the game
 * channel and starts the prop's guide after a delay. Both fill their texts and icon from table
 * rows and share one opening animation.
 */
#include "play/forms/vyq_prop_forms.h"

#include "core/entry/vyq_notification.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "play/forms/play_forms.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/play_fx.h"
#include "play/level/vyq_game_types.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/images/ui_utils.h"

namespace {
// Gives an empty Ref when the node or its component is missing, so users of the result test get()
// first.
template <class T>
eng::Ref<T> At(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root->Find(path);
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}
// The icon flight (0.8 s) and the button's use effect (0.5 s), and a little more.
constexpr float kPropGuideDelay = 1.5f;
}  // namespace

// The fade and the scaling run side by side: 0.4 s for the fade, 0.3 + 0.2 = 0.5 s for the
// overshoot to 1.1 and back. A null content gives the fade alone.
void PlayPopupOpenAnimation(UGuiForm* form, eng::GameObject* content) {
  if (eng::CanvasGroup* g = form->CachedCanvasGroup()) {
    g->set_alpha(0);
    eng::DoFade(g, 1, 0.4f).SetLink(form->gameObject());
  }
  if (content) {
    eng::Transform* t = content->transform();
    t->set_localScale({0.5f, 0.5f, 1});
    eng::Sequence s = eng::Tweens::NewSequence();
    s.Append(eng::DoScale(t, 1.1f, 0.3f));
    s.Append(eng::DoScale(t, 1.0f, 0.2f));
    s.SetLink(content);
  }
}

// ---- element introduction ----

void VYQGamePropForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  mContent = gameObject()->Find("Content");
  mIcon = At<eng::Image>(gameObject(), "Content/PropItem/Image_Icon");
  mStatement = At<eng::Text>(gameObject(), "Content/PropItem/TextUnlockStatement");
  mDescription = At<eng::Text>(gameObject(), "Content/PropItem/TextUnlockDescription");
  AddButtonListener("Content/Button_Continue", [this] { OnContinueClick(); });
}

void VYQGamePropForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);  // pops, with the popup's sound
  auto* game = VYQJGameService::Instance();
  // A level that is not playing, for example one already won, keeps its status.
  if (game->IsPlaying()) game->RequestGameStatus(GameEnumStatus::GamePause);
  game->SetPopupOpen(true);
  // The data is copied, callback included, because it is needed again in OnClose. Opening without
  // data clears what an earlier opening left.
  if (const PropStruct* data = userData.Get<PropStruct>()) mData = *data;
  else mData = PropStruct{};
  // Marked at opening, so the introduction counts as shown before Continue is pressed.
  game->MarkElementGuideShown(mData.mType);
  ShowElement();
  PlayPopupOpenAnimation(this, mContent.get());
}

// A type without a table row leaves the icon and texts as they are.
void VYQGamePropForm::ShowElement() {
  const VYQLogic::VYQGameElementInfo* row = VYQJGameService::Instance()->GetElementInfo(mData.mType);
  if (!row) return;
  if (eng::Image* icon = mIcon.get())
    UIUtils::ReplaceImageSpriteAsset(this, icon, "Game_PropTip", row->Icon(), false, "Modules");
  if (eng::Text* t = mStatement.get()) t->set_text(PlayForms::Text(row->TitleKey()));
  if (eng::Text* t = mDescription.get()) t->set_text(PlayForms::Text(row->DescKey()));
}

void VYQGamePropForm::OnContinueClick() {
  auto* game = VYQJGameService::Instance();
  // Matches the pause in OnOpen: a level that is not paused gets no status request.
  if (game->IsPaused()) game->RequestGameStatus(game->PrevStatus());
  game->SetPopupOpen(false);
  Close(true);
}

void VYQGamePropForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  // The callback is moved out before it runs, so one that opens this form again can store new data
  // without it being overwritten, and a second close does not run the old one. The explicit
  // nullptr is needed because a moved-from std::function is not guaranteed to be empty.
  std::function<void()> callback = std::move(mData.mCallBack);
  mData.mCallBack = nullptr;
  if (callback) callback();
}

// ---- prop first-use popup ----

void VYQGamePropPopForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  mContent = gameObject()->Find("Content/ContentBase");
  mTitle = At<eng::Text>(gameObject(), "Content/ContentBase/ImagBigBg/TextTitle");
  mIcon = At<eng::Image>(gameObject(), "Content/ContentBase/ImagBigBg/ImageSmallBg/Image");
  mDesc = At<eng::Text>(gameObject(), "Content/ContentBase/ImagBigBg/ImageSmallBg/Desc");
  AddButtonListener("Content/ContentBase/ImagBigBg/ButtonOK", [this] { OnOkClick(); });
}

void VYQGamePropPopForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);  // pops, with the popup's sound
  VYQJGameService::Instance()->SetPopupOpen(true);
  const int* prop = userData.Get<int>();
  // Missing user data gives prop 0, which gets the default title.
  mProp = prop ? *prop : 0;
  ShowProp();
  PlayPopupOpenAnimation(this, mContent.get());
}

const char* VYQGamePropPopForm::TitleKey(int propId) {
  switch (propId) {
    case LevelProps::Cleaner: return "GuideCleaneTitle";
    case LevelProps::Hammer: return "GuideHammerTitle";
    case LevelProps::Freeze: return "GuideFreezeTitle";
    default: return "GuideTitle";
  }
}

// The title comes from the prop id alone, so it is set even when the prop has no table row.
void VYQGamePropPopForm::ShowProp() {
  if (eng::Text* t = mTitle.get()) t->set_text(PlayForms::Text(TitleKey(mProp)));
  const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQPropInfo>(mProp);
  if (!row) return;
  if (eng::Image* icon = mIcon.get())
    UIUtils::ReplaceImageSpriteAsset(this, icon, row->AtlasPath(), row->Icon(), false, "Modules");
  if (eng::Text* t = mDesc.get()) t->set_text(PlayForms::Text(row->DescKey()));
}

void VYQGamePropPopForm::OnOkClick() {
  VYQJGameService::Instance()->SetPopupOpen(false);
  // The id is copied because the delayed call below runs after the form has closed and must not
  // read its fields. The wait is 1.5 s against 0.8 + 0.5 = 1.3 s of animation, which leaves 0.2 s
  // to spare.
  const int prop = mProp;
  Close(true);
  VYQNotification::Push(this, kGameChannel, "Game_PropPopAni", fw::UserData(VYQPropEnum(prop)));
  // Once the icon has flown to its button, the button's guide points at it.
  eng::Tweens::DelayedCall(kPropGuideDelay, [prop] {
    // Only over a level still in play, never over its result.
    const GameEnumStatus s = VYQJGameService::Instance()->Status();
    if (s == GameEnumStatus::GameReady || s == GameEnumStatus::GamePlaying)
      VYQGuideService::Instance()->TryStartGuide(VYQGuideService::PropGuideId(prop));
  }, false);
}

void VYQGamePropPopForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
}
