#include "play/forms/vyq_game_load_form.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cmath>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/tween/tween.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "play/forms/play_forms.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/play_sounds.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_confirm_form.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/vyq_ui_services.h"

namespace {
const std::string kEmpty;
constexpr int kHomeFormId = 10001;
}  // namespace

bool VYQGameLoadForm::OpenGameLoad(const VYQGameLoadData& data) {
  auto* game = VYQJGameService::Instance();
  game->ReloadCatalogues();  // the map levels as the tables now have them
  if (!game->Material()) game->LoadGameMaterial();
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  return ui && UIExtension::OpenUIForm(ui, FormId, fw::UserData(data)).has_value();
}

VYQLevelData VYQGameLoadForm::LevelDataForMap(int mapId) {
  VYQLevelData level;
  level.Level = mapId;
  level.InfoId = -mapId;
  if (VYQImageService::Instance()->ImageMapIds().count(level.InfoId) == 0 ||
      VYQImageService::Instance()->ImageMapIds().at(level.InfoId) != mapId)
    VYQImageService::Instance()->SetImageMapId(level.InfoId, mapId);
  return level;
}

VYQGameLoadForm* VYQGameLoadForm::Current() { return s_current.get(); }

void VYQGameLoadForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  mBgVideo = gameObject()->Find("BgVideo");
  if (eng::GameObject* go = gameObject()->Find("LoadSlider/Slider")) mSlider = go->GetComponent<eng::Image>();
  if (eng::GameObject* go = gameObject()->Find("LoadSlider/ProgressTxt")) mProgressTxt = go->GetComponent<eng::Text>();
  if (eng::GameObject* go = gameObject()->Find("Image")) mCover = go->GetComponent<eng::Image>();
}

void VYQGameLoadForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
#if defined(__GLIBC__)
  // The level left before this form freed its board; hand those pages back to the system before
  // the next level loads, as a phone with little memory needs (glibc keeps freed heap otherwise).
  malloc_trim(0);
#endif
  s_current = this;
  ++mOpening;
  mDone = false;
  mFailShown = false;
  mWaited = 0;
  mCallBack = nullptr;
  mHasLevel = false;
  if (const VYQGameLoadData* data = userData.Get<VYQGameLoadData>()) {
    VYQGameService::Instance()->SetPlayState(GameStatus::Loading);
    VYQLevelData level = data->LevelData;
    if (level.Level <= 0) {
      // No level given (the way home from a level): the last level passed, whose clip is on disk;
      // only a player who never passed one gets a new record.
      const std::vector<VYQLevelData>& passed = VYQLevelService::Instance()->PassList().List;
      level = passed.empty() ? VYQLevelService::Instance()->CreateNextLevelData(false) : passed.back();
    }
    mLevelData = level;
    mHasLevel = level.Level > 0;
    if (!mHasLevel) {
      FinishLoading();
    } else {
      if (data->CallBack) mCallBack = data->CallBack;
      ShowBackground();
      mProgressTarget = 99;
      mProgress = 0;
      ShowProgress();
      mLoaded = false;
      const VYQImageInfo* row = mLevelData.GetImageInfo();
      if (!row || VideoIsThere()) {
        // A level without a picture row has no video to wait for.
        FinishLoading();
      } else {
        const int opening = mOpening;
        VYQVideoService::Instance()->DownloadVideo(*row, [this, opening, life = eng::Ref<VYQGameLoadForm>(this)](int s) {
          if (life.get() && opening == mOpening) OnDownloadResult(s);
        });
      }
    }
  } else {
    VYQDebug::LogWarning0("The level load form was opened without a level; it closes");
    WaitClose(0.1f, nullptr);
  }
  if (eng::Image* cover = mCover.get()) UIUtils::ReplaceImageAtlasInModules(cover, "Home", "ui_select_box_1", false);
}

void VYQGameLoadForm::ShowBackground() {
  // The player's home background plays behind the bar; without one the cover image shows.
  std::shared_ptr<VYQImageData> home = VYQImageService::Instance()->HomeImageData();
  const VYQImageInfo* row = home ? home->GetImageInfo() : nullptr;
  if (eng::GameObject* bg = mBgVideo.get()) bg->SetActive(row != nullptr);
  if (eng::Image* cover = mCover.get()) cover->gameObject()->SetActive(row == nullptr);
  if (!row) return;
  if (VYQVideoNode* video = mBgVideo ? mBgVideo->GetComponent<VYQVideoNode>() : nullptr)
    video->SetupVideo(*row, true, nullptr);
  else
    VYQDebug::LogWarning0("The level load form's BgVideo has no video node");
}

bool VYQGameLoadForm::VideoIsThere() const {
  const VYQImageInfo* row = mLevelData.GetImageInfo();
  return row && VYQVideoService::Instance()->HasDownloadedVideo(*row);
}

void VYQGameLoadForm::OnDownloadResult(int status) {
  if (status == CALL_FALIED) {
    VYQDebug::Log(">>> 加载失败");
    ShowLoadFailed();
  } else if (status == CALL_SUCCESS) {
    VYQDebug::Log(">>> 加载完成进入关卡");
    mLoaded = true;
    FinishLoading();
  }
}

void VYQGameLoadForm::ShowLoadFailed(std::function<void()> retry) {
  mFailShown = true;
  const int opening = mOpening;
  eng::Ref<VYQGameLoadForm> life(this);
  VYQConfirmForm::Show(
      PlayForms::Text("LOAD101"), "LOAD103", "LOAD102",
      [this, life, opening] {
        if (life.get() && opening == mOpening) OnGoHomeClick();
      },
      [this, life, opening, retry] {
        if (!life.get() || opening != mOpening) return;
        mFailShown = false;
        mWaited = 0;
        if (retry) retry();
        else PreDownloadPicture();
      });
}

void VYQGameLoadForm::PreDownloadPicture() {
  const VYQImageInfo* row = mLevelData.GetImageInfo();
  if (row && row->IsLocal == 1) {
    FinishLoading();
    return;
  }
  if (!row) {
    FinishLoading();
    return;
  }
  const int opening = mOpening;
  VYQVideoService::Instance()->DownloadVideo(*row, [this, opening, life = eng::Ref<VYQGameLoadForm>(this)](int s) {
    if (life.get() && opening == mOpening) OnDownloadResult(s);
  });
}

void VYQGameLoadForm::OnGoHomeClick() {
  if (VYQGameForm::Current()) {
    // The level under this form is left as the pause form's exit leaves it.
    // The level under this form is left; "GameExit" closes the in-game form and opens home.
    VYQJGameService::Instance()->QuitGame();
    VYQGameService::Instance()->SetPlayState(GameStatus::None);
    VYQNotification::Push(this, kGameFlowChannel, "GameExit");
  } else if (fw::UIComponent* ui = VYQGameEntryBase::UI()) {
    UIExtension::OpenUIForm(ui, kHomeFormId);
  }
  eng::Tweens::DelayedCall(0.5f, [life = eng::Ref<VYQGameLoadForm>(this)] {
    // Closed already (the delay completes when the form goes away first): nothing to close.
    if (VYQGameLoadForm* f = life.get(); f && s_current.get() == f) f->Close(true);
  }).SetLink(gameObject(), eng::LinkBehaviour::CompleteAndKillOnDisable);
}

void VYQGameLoadForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  if (!mHasLevel) return;
  mProgress += std::uniform_real_distribution<float>(0.5f, 1.2f)(mRandom);
  if (mProgress > mProgressTarget) mProgress = mProgressTarget;
  ShowProgress();
  if (mDone) return;
  if (VideoIsThere()) {
    FinishLoading();
    return;
  }
  mWaited += realElapse;
  if (!mFailShown && mWaited >= kVideoWaitSeconds) {
    VYQDebug::LogWarning0("The level's video did not arrive in time");
    ShowLoadFailed();
  }
}

void VYQGameLoadForm::ShowProgress() {
  if (eng::Image* bar = mSlider.get()) bar->set_fillAmount(mProgress / mProgressMax);
  if (eng::Text* t = mProgressTxt.get()) t->set_text(std::to_string(int(std::floor(mProgress * 100 / 100))) + "%");
}

void VYQGameLoadForm::FinishLoading() {
  if (mDone) return;
  mDone = true;
  mProgress = mProgressTarget;
  ShowProgress();
  if (!mHasLevel) {
    VYQDebug::LogWarning0("There is no level to load; the load form closes");
    WaitClose(0.1f, nullptr);
    return;
  }
  if (!mCallBack) {
    if (VYQGameForm* open = VYQGameForm::Current()) {
      open->OpenLevel(mLevelData);
      return;
    }
    fw::UIComponent* ui = VYQGameEntryBase::UI();
    if (!ui || !UIExtension::OpenUIForm(ui, VYQGameForm::FormId, fw::UserData(mLevelData))) {
      VYQDebug::Error("The in-game form did not open for level " + std::to_string(mLevelData.Level));
      mDone = false;
      ShowLoadFailed();
      return;
    }
    // The picture takes frames to come; the in-game form opens in the next one.
    VYQGameForm::ShowLevelImageAhead(mLevelData);
    return;
  }
  std::function<void()> action = std::move(mCallBack);
  mCallBack = nullptr;
  action();
  eng::Tweens::DelayedCall(1.0f, [life = eng::Ref<VYQGameLoadForm>(this)] {
    // Closed already (the delay completes when the form goes away first): nothing to close.
    if (VYQGameLoadForm* f = life.get(); f && s_current.get() == f) f->Close(true);
  }).SetLink(gameObject(), eng::LinkBehaviour::CompleteAndKillOnDisable);
}

void VYQGameLoadForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  if (s_current.get() == this) s_current = nullptr;
  ++mOpening;
  // A picture asked for ahead of an in-game form that never took it is not kept for a later start.
  VYQGameForm::DropLevelImageAhead();
  // The level it loaded is on: its music. Closed on the way home instead, home plays its own.
  fw::SoundComponent* sound = VYQGameEntryBase::Sound();
  if (sound && !isShutdown && VYQGameForm::Current()) SoundExtension::SwitchMusic(sound, PlaySounds::kLevelMusic);
}

const std::string& VYQGameLoadForm::ProgressText() const { return mProgressTxt ? mProgressTxt->text() : kEmpty; }
float VYQGameLoadForm::BarFill() const { return mSlider ? mSlider->fillAmount() : 0; }
