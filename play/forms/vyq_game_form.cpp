/*
 * Runs the in-level screen: the HUD, the clock, prop and flow events, the start of a level and the
 * show after a win. OpenLevel, ReplayLevel, a retry or the next video segment lead to LoadLevel,
 * which asks for the picture and the layout side by side; their answers set flags, and
 * ContinueStart takes whichever step the flags allow. The load callbacks compare a captured number
 * with mStart, so answers meant for an earlier start or a closed form are dropped. A win enters
 * through OnGameWin and ends in ContinueVideoLevel, which loads the next segment on this same form
 * or finishes the game.
 */
#include "play/forms/vyq_game_form.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "engine/prefab/prefab.h"
#include "engine/render/camera.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_tweens.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/video/vyq_video_service.h"
#include "platform/ads/vyq_ad_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "play/forms/vyq_hud_widgets.h"
#include "play/forms/play_forms.h"
#include "play/forms/vyq_prop_forms.h"
#include "play/board/vyq_block.h"
#include "play/board/vyq_door.h"
#include "play/level/vyq_game_service.h"
#include "play/level/vyq_jgame_service.h"
#include "play/level/level_launcher.h"
#include "play/board/vyq_map_entity.h"
#include "play/board/vyq_win_effect_entity.h"
#include "play/level/play_fx.h"
#include "play/level/play_sounds.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/props/vyq_props_service.h"
#include "progression/vip/vyq_vip_service.h"
#include "startup/resource/vyq_download_resource_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/ui_entity.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/ui_utils.h"
#include "ui/lists/vyq_camera_controller.h"

namespace {
// ClockText and LevelText return references, so they need a string that outlives the call when
// their label is absent.
const std::string kEmpty;
constexpr int kHomeFormId = 10001;
constexpr int kPauseFormId = 12002;
// The order has to match mPropButtons as BindElements fills it. PropButton and PlayPropPopFly also
// turn an id into an index by subtracting Freeze, so the three ids must follow one another in this
// order.
constexpr int kPropIds[3] = {LevelProps::Freeze, LevelProps::Hammer, LevelProps::Cleaner};

/// The whole second the clock shows: the time left truncated toward zero.
int64_t ShownSecond(float t) { return t <= 0 ? 0 : int64_t(t); }

// A null root or an unknown path gives null instead of a crash, which is why the fields bound
// through this helper are tested before use.
template <class T>
T* At(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  return go ? go->GetComponent<T>() : nullptr;
}

// An empty Ref makes this a no-op, so callers need no test of their own.
void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
  if (eng::GameObject* g = go.get()) g->SetActive(on);
}

// The level picture the load form asked for ahead of this form, until a level start takes it.
struct LevelImageAhead {
  int asked = 0;  // bumped at every ask, so the answer of an ask given up on is dropped
  // True from the ask until the picture has been handed to a level start or the ask is dropped.
  bool pending = false;
  // Set by the camera's answer. It decides whether a start that takes the picture is called back
  // at once or has to wait.
  bool shown = false;
  bool isVideo = false;
  // Compared together with level against the level being started, to tell whether the picture
  // belongs to it.
  int infoId = 0;
  int level = 0;
  eng::Ref<VYQCameraController> camera;  // the picture is on this camera's video
  // Callback of a start that came before its picture; empty while no start is waiting.
  std::function<void(bool)> then;
};
LevelImageAhead gImageAhead;
}  // namespace

// ---- initialisation ---------------------------------------------------------------------------

void VYQGameForm::OnInit(const fw::UserData& userData) {
  VYQDebug::Log(">>>> game init");
  UGuiForm::OnInit(userData);
  // Has to come first: the star marks, the prop buttons and the gold counter below are all reached
  // through the fields it fills.
  BindElements();
  PlaceStarMarks();
  for (int i = 0; i < 3; ++i)
    if (VYQPropUseItem* b = mPropButtons[i].get()) b->SetProp(kPropIds[i]);
  auto* flow = VYQGameService::Instance();
  if (eng::GameObject* s = Node("Content/Bottom/PropPosNode/CleanerStartPos")) flow->SetCleanerStartPoint(s->transform()->position());
  if (eng::GameObject* e = Node("Content/Bottom/PropPosNode/CleanerEndPos")) flow->SetCleanerEndPoint(e->transform()->position());
  AddButtonListener("Content/Top/ButtonRestart", [] {
    PlayFx::PlayUISound(5);
    // From the win show on, the state is no longer Playing and a press only makes its sound, so a
    // level already won cannot be restarted from here.
    if (VYQGameService::Instance()->PlayState() != GameStatus::Playing) return;
    VYQJGameService::Instance()->SetGameStatus(GameEnumStatus::None);
    VYQGameService::Instance()->ReplayGame();
    // The form is looked up after the replay instead of being captured, and it may be null by
    // then.
    if (VYQGameForm* f = VYQGameForm::Current()) SetActive(f->mIceNode, false);
  });
  AddButtonListener("Content/Bottom/NodeBtns/ButtonPause", [] {
    PlayFx::PlayUISound(5);
    if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, kPauseFormId);
  });
  AddButtonListener("Content/Bottom/PropTipNode/ButtonClose", [this] {
    SetActive(mPropTipNode, false);
    SetActive(mNodeBtns, true);
    auto* flow = VYQGameService::Instance();
    VYQNotification::Push(this, kGameChannel, "Game_ActiveProp", fw::UserData(PropActive(flow->ArmedProp(), false)));
    flow->DisarmProp();
  });
  if (VYQPropItem* gold = mGold.get()) gold->SetProp(int(VYQPropEnum::Gold), false);
  SetActive(mAniLayer, false);
}

// The paths are those of the form's prefab. Renaming a node there leaves the matching field null,
// and that part of the HUD then goes quiet without an error, so paths and prefab have to change
// together.
void VYQGameForm::BindElements() {
  eng::GameObject* root = gameObject();
  mTop = root->Find("Content/Top");
  mTextLevel = At<eng::Text>(root, "Content/Top/LevelNode/TextLevel");
  mTextTime = At<eng::Text>(root, "Content/Top/TimeNode/TextTime");
  mTimeInfinite = root->Find("Content/Top/TimeNode/InfiniteTimeNode");
  mGold = At<VYQPropItem>(root, "Content/Top/DiamondItem");
  mSliderNode = root->Find("Content/Top/SliderNode");
  mSlider = At<eng::Slider>(root, "Content/Top/SliderNode/Slider");
  mFlyProp = At<eng::Image>(root, "AniLayer/FlyProp");
  mAniLayer = root->Find("AniLayer");
  mIceNode = root->Find("IceNode");
  mBottom = At<eng::RectTransform>(root, "Content/Bottom");
  mNodeBtns = root->Find("Content/Bottom/NodeBtns");
  mPropButtons[0] = At<VYQPropUseItem>(root, "Content/Bottom/NodeBtns/PropUseItemTime");
  mPropButtons[1] = At<VYQPropUseItem>(root, "Content/Bottom/NodeBtns/PropUseItemBoom");
  mPropButtons[2] = At<VYQPropUseItem>(root, "Content/Bottom/NodeBtns/PropUseItemCleaner");
  mPauseButton = root->Find("Content/Bottom/NodeBtns/ButtonPause");
  mPauseGroup = At<eng::CanvasGroup>(root, "Content/Bottom/NodeBtns/ButtonPause");
  mPropTipNode = root->Find("Content/Bottom/PropTipNode");
  mPropTipIcon = At<eng::Image>(root, "Content/Bottom/PropTipNode/ImageIconBg/ImageIcon");
  mPropTipText = At<eng::Text>(root, "Content/Bottom/PropTipNode/TextDesc");
  mCenter = At<eng::RectTransform>(root, "Content/Center");
  mNodeEffect = At<VYQNodeEffect>(root, "Content/Center/NodeEffect");
  mWinLogo = root->Find("Content/Center/ImageWinLogo");
  mSpinePass = root->Find("Content/Center/SpinePass");
  mTextAddTime = root->Find("Content/Center/TextAddTime");
  mGuideNode = root->Find("GuideNode");
  mGuideGroup = At<eng::CanvasGroup>(root, "GuideNode");
  mFingerGroup = At<eng::CanvasGroup>(root, "GuideNode/ImageFinger");
}

// Makes three star items out of the prefab's one and sets them along the slider at 0, StarLow and
// StarHigh of its width. Positions count from the slider's middle, hence the half width taken off:
// with a width of 400 and a StarLow of 0.25, the second star stands at -200 + 100 = -100. If the
// prefab has no star item, the lists stay as they were and UpdateStarMarks does nothing while they
// hold fewer than three marks.
void VYQGameForm::PlaceStarMarks() {
  eng::GameObject* node = mSliderNode.get();
  eng::GameObject* first = node ? node->Find("StarItem") : nullptr;
  if (!first) return;
  mStarItems.clear();
  mStarMarks.clear();
  mStarItems.push_back(first);
  for (int i = 0; i < 2; ++i) mStarItems.push_back(eng::Instantiate(first, node->transform(), false));
  float width = 0;
  if (eng::Slider* s = mSlider.get())
    if (auto* rt = dynamic_cast<eng::RectTransform*>(s->transform())) width = rt->rect().width;
  auto* game = VYQJGameService::Instance();
  const float xs[3] = {0, game->StarLow() * width, game->StarHigh() * width};
  for (int i = 0; i < 3; ++i) {
    eng::GameObject* item = mStarItems[i].get();
    if (auto* rt = dynamic_cast<eng::RectTransform*>(item->transform()))
      rt->set_anchoredPosition({-width / 2 + xs[i], rt->anchoredPosition().y});
    eng::GameObject* mark = item->Find("Star");
    // A null is stored for an item without a mark, so that the same index means the same star in
    // mStarItems and mStarMarks.
    mStarMarks.push_back(mark ? mark->GetComponent<eng::Image>() : nullptr);
  }
}

// ---- opening and closing ------------------------------------------------------------------------

void VYQGameForm::OnOpen(const fw::UserData& userData) {
  VYQDebug::Log(">>>> game open");
  UGuiForm::OnOpen(userData);
  // One handler serves both channels and tells them apart by the event's id. Each registration
  // here needs its counterpart in OnClose.
  VYQNotification::AddNotification(kGameFlowChannel, fw::EventHandler::Of<&VYQGameForm::OnEventHandle>(this));
  VYQNotification::AddNotification(kGameChannel, fw::EventHandler::Of<&VYQGameForm::OnEventHandle>(this));
  mInfiniteTime = VYQVipService::Instance()->IsTopVipForGame();
  // No shown second equals -1, so the first tick after opening counts as a change. It also lies
  // below the warning mark, so a level that opens with little time left does not sound the warning
  // at once.
  mLastShownSecond = -1;
  ApplyBanner();
  SetActive(mIceNode, false);
  // Set before OpenLevel, so that code reached from the level start already finds this form
  // through Current().
  s_current = this;
  if (const VYQLevelData* level = userData.Get<VYQLevelData>()) {
    OpenLevel(*level);
  } else {
    // Opened by map id (the level launcher starts the board itself).
    mHasLevelData = false;
    ResetWinDisplay();
    ResetHud();
    if (const int* mapId = userData.Get<int>()) SetLevelNumber(*mapId);
    auto* game = VYQJGameService::Instance();
    ShowTime(game->TimeLeft(), game->LevelTime());
    if (eng::Text* t = mTextTime.get()) t->gameObject()->SetActive(!mInfiniteTime);
    SetActive(mTimeInfinite, mInfiniteTime);
  }
}

void VYQGameForm::OpenLevel(const VYQLevelData& level) {
  mInfiniteTime = VYQVipService::Instance()->IsTopVipForGame();
  ResetWinDisplay();
  // Stored before anything is loaded: LoadLevel and ImageRow read these fields, and ImageRow gives
  // null while mHasLevelData is false.
  mLevelData = level;
  mHasLevelData = true;
  // A record may come with an InfoId but no number. The number is then looked up, and stays 0 if
  // the lookup finds none.
  if (mLevelData.Level == 0) {
    const int number = VYQLevelService::Instance()->GetLevelByInfoId(mLevelData.InfoId);
    if (number > 0) mLevelData.Level = number;
  }
  LoadLevel(false);
  const VYQImageInfo* row = ImageRow();
  // A level started by map id alone has no picture row and plays as an ordinary level.
  SetActive(mSliderNode, !row || row->SourceType() == 1 || row->SourceType() == 8);
}

void VYQGameForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  UGuiForm::OnClose(isShutdown, userData);
  // Another form may have become current in the meantime; its entry must not be wiped by this one
  // closing late.
  if (s_current.get() == this) s_current = nullptr;
  // A form that covered the counter and is still open can no longer reach this one to give it back.
  mGoldCovers.clear();
  if (VYQPropItem* gold = mGold.get()) gold->gameObject()->SetActive(true);
  // Makes the callbacks of a start still under way stale, so a picture, layout or download that
  // arrives after closing changes nothing here.
  ++mStart;
  mBoardUnderCover = false;
  SetAreas({0, 0}, {0, 0});
  VYQAdService::Instance()->CloseAd(kBannerAdId);
  VYQNotification::RemoveNotification(kGameFlowChannel, fw::EventHandler::Of<&VYQGameForm::OnEventHandle>(this));
  VYQNotification::RemoveNotification(kGameChannel, fw::EventHandler::Of<&VYQGameForm::OnEventHandle>(this));
  if (VYQCameraController* cam = VYQCameraController::Instance()) cam->HideImage();
}

void VYQGameForm::SetAreas(eng::Vector2 bottom, eng::Vector2 center) {
  if (eng::RectTransform* b = mBottom.get()) b->set_anchoredPosition(bottom);
  if (eng::RectTransform* c = mCenter.get()) c->set_anchoredPosition(center);
}

// Guide levels and players below kBannerFromLevel leave early with the areas untouched. For the
// rest, the bottom and centre areas are raised by 130 and 60 only when the banner can be shown;
// with ads switched off by VIP, or no banner ready, they go back to zero.
void VYQGameForm::ApplyBanner() {
  if (VYQJGameService::Instance()->GameData().IsGuide()) return;
  if (VYQPlayerService::Instance()->GetCurrentLevel() < kBannerFromLevel) return;
  auto* ads = VYQAdService::Instance();
  if (VYQVipService::Instance()->IsVipNoAds()) {
    SetAreas({0, 0}, {0, 0});
  } else if (ads->CanShowAd(kBannerAdId)) {
    SetAreas({0, 130}, {0, 60});
    ads->ShowAd(kBannerAdId, VYQAdService::AdCallBack(), false);
  } else {
    SetAreas({0, 0}, {0, 0});
  }
}

void VYQGameForm::SetLevelNumber(int level) {
  if (eng::Text* t = mTextLevel.get()) t->set_text(VYQString::Format("{0}", level));
}

// The pointers serve as keys only. A form that covers twice counts once, and the counter returns
// when the last cover is gone: with A and B covering, A leaving keeps it hidden until B leaves
// too.
void VYQGameForm::CoverGoldCounter(const void* form, bool covered) {
  auto it = std::find(mGoldCovers.begin(), mGoldCovers.end(), form);
  if (covered && it == mGoldCovers.end()) mGoldCovers.push_back(form);
  if (!covered && it != mGoldCovers.end()) mGoldCovers.erase(it);
  if (VYQPropItem* gold = mGold.get()) gold->gameObject()->SetActive(mGoldCovers.empty());
}

// Tells the counter's own switch and not whether it can be seen: on a guide level mTop is hidden
// while this may still be true.
bool VYQGameForm::GoldCounterShown() const {
  VYQPropItem* gold = mGold.get();
  return gold && gold->gameObject()->activeSelf();
}

// ---- the clock ------------------------------------------------------------------------------------

void VYQGameForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  auto* game = VYQJGameService::Instance();
  // Infinite time skips the whole tick, so the freeze countdown, the clock and BombTick all rest.
  if (mInfiniteTime || !game->IsPlaying()) return;
  auto* flow = VYQGameService::Instance();
  const float dt = eng::Time::deltaTime();
  // While a freeze lasts, only its own countdown runs; the clock and BombTick stand still. The
  // frame that ends it returns as well, so any overshoot is not charged to the clock: 0.01 s left
  // and a 0.016 s frame end the freeze, and the clock goes on with the next frame.
  if (flow->FreezeTimeLeft() > 0) {
    flow->SetFreezeTimeLeft(flow->FreezeTimeLeft() - dt);
    if (flow->FreezeTimeLeft() <= 0) flow->EndFreeze();
    return;
  }
  // Once the time is used up, later frames stop here, so the sound and the lose request below come
  // once and not every frame. Time added by a revive lets the clock run again.
  if (game->TimeLeft() <= 0) return;
  // A guide level never loses time, yet BombTick below still runs for it.
  if (!game->GameData().IsGuide()) {
    game->SetTimeLeft(game->TimeLeft() - dt);
    if (game->TimeLeft() > 0) {
      UpdateTimeBar(game->TimeLeft(), game->LevelTime());
    } else {
      PlayFx::PlaySound(14);
      game->RequestGameStatus(GameEnumStatus::GameLose);
    }
  }
  VYQJGameService::BombTick.Invoke(dt);
}

// Sets the text and the bar without star changes, warning sound or pulse, which fits the moment a
// level starts; UpdateTimeBar is for the running clock. A level time of 0 gives an empty bar
// instead of a division by zero.
void VYQGameForm::ShowTime(float timeLeft, float levelTime) {
  if (mInfiniteTime) return;
  if (eng::Text* t = mTextTime.get()) t->set_text(VYQString::GetMinAndSec(ShownSecond(timeLeft)));
  if (eng::Slider* s = mSlider.get()) s->set_value(levelTime > 0 ? timeLeft / levelTime : 0);
}

void VYQGameForm::UpdateTimeBar(float timeLeft, float levelTime) {
  const int64_t s = ShownSecond(timeLeft);
  if (eng::Text* t = mTextTime.get()) t->set_text(VYQString::GetMinAndSec(s));
  if (mSliderNode && mSliderNode->activeInHierarchy())
    if (eng::Slider* slider = mSlider.get()) {
      slider->set_value(levelTime > 0 ? timeLeft / levelTime : 0);
      UpdateStarMarks(slider->value());
    }
  // The bar and the stars follow every frame, but the sound and the pulse come at most once per
  // shown second: 59.98 and 59.02 both show 59, so only the first of them gets past this line.
  if (float(s) == mLastShownSecond) return;
  // Once as the clock goes under the warning mark (again after a revive gives time back).
  if (s <= PlaySounds::kTimeWarningSeconds && mLastShownSecond > PlaySounds::kTimeWarningSeconds)
    PlayFx::PlaySound(PlaySounds::kTimeWarningSound);
  // Written after the warning test, which needs the previous second to see the clock cross the
  // mark.
  mLastShownSecond = float(s);
  if (s <= 59) PulseTimeText();
}

void VYQGameForm::PulseTimeText() {
  eng::Text* t = mTextTime.get();
  if (!t) return;
  ++mPulseCount;
  eng::Transform* tr = t->transform();
  // Ends a pulse that is still running, so two sequences never drive the scale together. SetTarget
  // below ties the new sequence to the same transform, which is how the next call finds it.
  eng::Tweens::Kill(tr);
  eng::Sequence seq = eng::Tweens::NewSequence();
  seq.Append(eng::DoScale(tr, 1.2f, 0.3f).SetEase(eng::Ease::OutBack, 1.2f, 0.5f));
  seq.Append(eng::DoScale(tr, 1.0f, 0.2f).SetEase(eng::Ease::InOutSine));
  seq.SetTarget(tr);
  seq.SetLink(t->gameObject());
}

// The value is the share of time left. A value equal to a threshold belongs to the higher tier: if
// StarLow were 0.3 and StarHigh 0.6, then 0.6 is three stars, 0.59 two and 0.29 one. The first
// star is kept in every tier, so only marks 1 and 2 are touched.
void VYQGameForm::UpdateStarMarks(float v) {
  auto* game = VYQJGameService::Instance();
  const StarProgressType next = v < game->StarLow()    ? StarProgressType::OneStar
                                : v < game->StarHigh() ? StarProgressType::TwoStars
                                                       : StarProgressType::ThreeStars;
  // Fades start on a change of tier only; without this test each frame would start them anew.
  if (next == mStarProgress || mStarMarks.size() < 3) return;
  mStarProgress = next;
  eng::Image* m1 = mStarMarks[1].get();
  eng::Image* m2 = mStarMarks[2].get();
  switch (next) {
    case StarProgressType::OneStar:
      if (m1) eng::DoFade(m1, 0, 0.5f).SetLink(m1->gameObject());
      break;
    case StarProgressType::TwoStars:
      if (m2) eng::DoFade(m2, 0, 0.5f).SetLink(m2->gameObject());
      // Time given back can lift the tier from one star to two while the second mark is still
      // fading out. That fade has to be killed first, or it would pull the alpha down again after
      // it is set to 1.
      if (m1) {
        eng::Tweens::Kill(m1);
        m1->set_color(m1->color().WithAlpha(1));
      }
      break;
    default:
      if (m1) eng::DoFade(m1, 1, 0.5f).SetLink(m1->gameObject());
      if (m2) eng::DoFade(m2, 1, 0.5f).SetLink(m2->gameObject());
      break;
  }
}

// ---- status hook and buttons ------------------------------------------------------------------------

void VYQGameForm::OnGameStatusChanged(GameEnumStatus status) {
  auto* game = VYQJGameService::Instance();
  switch (status) {
    case GameEnumStatus::GameReady:
      SetButtonsInteractable(true);
      break;
    case GameEnumStatus::GameWin:
      SetButtonsInteractable(true);
      break;
    case GameEnumStatus::GamePlaying:
      SetButtonsInteractable(true);
      // Only the first switch to GamePlaying sets the start time; a later one finds it above 0 and
      // leaves it alone.
      if (game->StartTime() <= 0) game->SetStartTime(eng::Time::realtimeSinceStartup());
      break;
    default:
      break;
  }
}

void VYQGameForm::SetButtonsInteractable(bool on) {
  for (auto& b : mPropButtons)
    if (VYQPropUseItem* item = b.get()) item->SetInteractable(on);
  if (eng::CanvasGroup* g = mPauseGroup.get()) {
    g->set_interactable(on);
    // A fade-in from an earlier call takes a second and would go on overwriting the 0.5 alpha of
    // the disabled look.
    eng::Tweens::Kill(g);
    if (on) eng::DoFade(g, 1, 1).SetEase(eng::Ease::OutSine).SetLink(g->gameObject());
    else g->set_alpha(0.5f);
  }
}

void VYQGameForm::ResetHud() {
  const bool guide = VYQJGameService::Instance()->GameData().IsGuide();
  SetActive(mTop, !guide);
  SetActive(mPropTipNode, false);
  SetActive(mNodeBtns, true);
  // A prop armed in the previous attempt must not stay armed once its tip, with the button to
  // cancel it, is hidden.
  VYQGameService::Instance()->DisarmProp();
  for (auto& b : mPropButtons)
    if (VYQPropUseItem* item = b.get()) item->gameObject()->SetActive(!guide);
  SetActive(mPauseButton, !guide);
  // The tier and the marks are reset together. UpdateStarMarks acts only when the tier changes, so
  // a tier left over from the last attempt would not match the marks made visible below. Running
  // fades are killed for the same reason.
  mStarProgress = StarProgressType::ThreeStars;
  for (size_t i = 1; i < mStarMarks.size(); ++i)
    if (eng::Image* m = mStarMarks[i].get()) {
      eng::Tweens::Kill(m);
      m->set_color(eng::Color(1, 1, 1, 1));
    }
  for (size_t i = 1; i < mStarItems.size(); ++i) SetActive(mStarItems[i], true);
}

// Stops at the first button that shows its guide, so one call opens one guide at most, tried in
// the order of mPropButtons.
void VYQGameForm::ShowPropUseGuides() {
  for (auto& b : mPropButtons)
    if (VYQPropUseItem* item = b.get())
      if (item->TryShowUseGuide()) return;
}

// ---- events --------------------------------------------------------------------------------------

void VYQGameForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  if (!a) return;
  const std::string& name = a->EventType;
  if (a->Id() == kGameFlowChannel) {
    if (name == "GameExit") {
      // The level is left: its board and layout go, not only this form.
      VYQJGameService::Instance()->QuitGame();
      Close(true);
      if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, kHomeFormId);
    } else if (name == "GameReplay") {
      ReplayLevel();
    } else if (name == "GameOver") {
      const ReviveEnum* choice = a->UserData.Get<ReviveEnum>();
      // An event without a choice counts as ReviveEnum::None.
      VYQGameService::Instance()->FinishGame(false, choice ? *choice : ReviveEnum::None);
    } else if (name == "CloseBanner") {
      SetAreas({0, 0}, {0, 0});
      VYQAdService::Instance()->CloseAd(kBannerAdId);
    }
    // "GameRevive", "ShowPropTip" and "NextGame" change nothing on this form.
    return;
  }
  if (a->Id() != kGameChannel) return;
  if (name == "Game_ActiveProp") {
    if (const PropActive* p = a->UserData.Get<PropActive>()) OnPropActivated(*p);
  } else if (name == "Game_UseProp") {
    const PropUseData* d = a->UserData.Get<PropUseData>();
    // Freeze leaves the buttons where they are. The other props take them away while they work,
    // and Game_UsePropEnd brings them back.
    if (d && d->prop != LevelProps::Freeze) {
      SetActive(mPropTipNode, false);
      SetActive(mNodeBtns, false);
    }
  } else if (name == "Game_UsePropEnd") {
    SetActive(mPropTipNode, false);
    // A prop that broke the last block ends during the win show: the buttons stay away, or a
    // pause then would end the level a second time.
    const GameStatus play = VYQGameService::Instance()->PlayState();
    if (play == GameStatus::WinShown || play == GameStatus::Finished) return;
    SetActive(mNodeBtns, true);
    EnableButtons();
  } else if (name == "Game_PropPopAni") {
    if (const VYQPropEnum* p = a->UserData.Get<VYQPropEnum>()) PlayPropPopFly(int(*p));
  }
}

// What is shown comes from the service's state and not from the event's data. Only Hammer and
// Cleaner swap the buttons for the tip; with Freeze or nothing armed, just the ice node is brought
// up to date.
void VYQGameForm::OnPropActivated(const PropActive&) {
  auto* flow = VYQGameService::Instance();
  SetActive(mIceNode, flow->HasFreezeTime());
  const int armed = flow->ArmedProp();
  if (armed != LevelProps::Hammer && armed != LevelProps::Cleaner) return;
  SetActive(mNodeBtns, false);
  SetActive(mPropTipNode, true);
  if (eng::Image* icon = mPropTipIcon.get())
    UIUtils::ReplaceImageAtlasInModules(icon, "Props", armed == LevelProps::Cleaner ? "ui_Common_icon_7" : "ui_Common_icon_6",
                                        false);
  if (eng::Text* t = mPropTipText.get()) t->set_text(PlayForms::Text("PropDesc111"));
}

// ---- prop icon flight ------------------------------------------------------------------------------

void VYQGameForm::PlayPropPopFly(int prop) {
  const std::string propName = std::to_string(prop);
  if (!mFlyProp) {
    VYQDebug::Log("mFlyProp为空，重新查找==============  1：" + propName);
    mFlyProp = At<eng::Image>(gameObject(), "AniLayer/FlyProp");
    if (!mFlyProp) {
      VYQDebug::Log("mFlyProp为空，==================  2：" + propName);
      return;
    }
  }
  // Freeze gives 0 and the id two above it gives 2. Other ids stop here, before the array is
  // indexed or the icon replaced.
  const int i = prop - LevelProps::Freeze;
  if (i < 0 || i > 2 || !mPropButtons[i]) return;
  if (const auto* row = VYQLogic::DataTables::Row<VYQLogic::VYQPropInfo>(prop))
    UIUtils::ReplaceImageAtlasInModules(mFlyProp.get(), row->AtlasPath(), row->Icon(), false);
  VYQPropUseItem* button = mPropButtons[i].get();
  button->SetInteractable(true);
  // The flight and the button's effect both outlast this call, so the callbacks hold Refs and test
  // them: either the button or the form may be gone by the time the icon lands.
  eng::Ref<VYQPropUseItem> target(button);
  FlyPropIcon(mFlyProp->gameObject(), button->gameObject(), [this, target, life = eng::Ref<VYQGameForm>(this)] {
    if (VYQPropUseItem* b = target.get())
      b->PlayUseEffect([this, life] {
        if (life.get()) EnableButtons();
      });
  });
}

// Flies a copy of the icon to the target in 0.8 s, shrinking it to 0.3 on the way, then destroys
// it and calls done. As the copy is a child of the target, local (0, 0) is the landing point and a
// target that moves is followed.
void VYQGameForm::FlyPropIcon(eng::GameObject* source, eng::GameObject* target, std::function<void()> done) {
  const eng::Vector3 from = source->transform()->position();
  eng::GameObject* copy = eng::Instantiate(source, target->transform(), false);
  copy->SetActive(true);
  copy->transform()->set_localScale({1, 1, 1});
  copy->transform()->set_localRotation(eng::Quaternion::identity());
  // The copy was instantiated without keeping its world position, so it has to be put back over
  // the source here. The local start below is read after this and would be wrong if taken earlier.
  copy->transform()->set_position(from);
  eng::Transform* t = copy->transform();
  // A sideways bow towards the target's centre: x leads, y follows with an ease.
  const eng::Vector3 start = t->localPosition();
  const float d = target->transform()->position().x == from.x ? 0.0f
                  : target->transform()->position().x > from.x ? 1.0f
                                                                : -1.0f;
  eng::DoScale(t, 0.3f, 0.8f).SetEase(eng::Ease::InQuad).SetLink(copy);
  eng::Ref<eng::GameObject> life(copy);
  eng::Tweens::Value<float>(0.0f, 1.0f, 0.8f, [life, start, d](float p) {
    if (eng::GameObject* c = life.get()) {
      // The sine is 0 at both ends of the flight and the factor (1 - p) fades the bow out towards
      // the landing. With start (-200, 300) and d = 1, p = 0.5 gives a bow of 120, so x = -100 +
      // 60 = -40 and y = 300 * 0.75 = 225; p = 1 gives (0, 0).
      const float bow = std::sin(p * 3.14159265f) * 120.0f * d;
      c->transform()->set_localPosition({start.x * (1 - p) + bow * (1 - p), start.y * (1 - p * p), 0});
    }
  })
      .SetLink(copy)
      .OnComplete([life, done = std::move(done)] {
        if (eng::GameObject* c = life.get()) {
          // The scale tween lasts as long as the flight and may still be alive in this frame, so
          // it is stopped before its object goes.
          eng::Tweens::Kill(c->transform());
          eng::Destroy(c);
        }
        if (done) done();
      });
}

// ---- guide finger --------------------------------------------------------------------------------

void VYQGameForm::ShowGuideFinger() {
  // Hiding and stopping come first, so that each early return below leaves no finger on show from
  // an earlier call.
  SetActive(mGuideNode, false);
  if (mFingerRunning) {
    StopCoroutine(mFingerRoutine);
    mFingerRunning = false;
  }
  if (!VYQJGameService::Instance()->GameData().IsGuide()) return;
  VYQMapEntity* board = VYQMapEntity::Current();
  if (!board || board->Blocks().empty()) return;
  auto* block = dynamic_cast<VYQBlock*>(board->Blocks().front());
  if (!block) return;
  VYQDoor* door = nullptr;
  // The sweep ends at the first door in the board's list with the block's colour; without such a
  // door no finger is shown.
  for (VYQDoor* d : board->Doors())
    if (d && d->colorDoor == block->GetSorvane()) {
      door = d;
      break;
    }
  if (!door) return;
  eng::Camera* cam = eng::Camera::main();
  auto* guide = mGuideNode ? dynamic_cast<eng::RectTransform*>(mGuideNode->transform()) : nullptr;
  if (!cam || !guide) return;
  // The camera the guide's canvas draws with: none for an overlay canvas. The start scene's UI
  // camera is disabled while forms draw as overlays; mapping through it puts both ends of the
  // sweep on one point.
  eng::Camera* ui = nullptr;
  if (const eng::Canvas* canvas = guide->gameObject()->GetComponentInParent<eng::Canvas>())
    if (canvas->rootCanvas()->renderMode() != eng::RenderMode::ScreenSpaceOverlay) ui = canvas->rootCanvas()->worldCamera();
  // Goes by way of the screen: the main camera turns the world point into pixels, then the
  // canvas's camera, or null for an overlay, turns these into a point in the guide's rectangle.
  auto toLocal = [&](eng::Vector3 world, eng::Vector2& out) {
    const eng::Vector3 screen = cam->WorldToScreenPoint(world);
    eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(guide, {screen.x, screen.y}, ui, out);
  };
  eng::Transform* blockMesh = block->MeshRenBlock() ? block->MeshRenBlock()->transform() : block->transform();
  eng::Transform* doorMesh = door->meshDoorTF ? door->meshDoorTF->transform() : door->transform();
  // Both ends are kept in fields because the coroutine reads them anew in every round and
  // HideGuideFinger puts the finger back to the start.
  toLocal(blockMesh->position(), mFingerStart);
  toLocal(doorMesh->position(), mFingerEnd);
  if (eng::CanvasGroup* finger = mFingerGroup.get())
    if (auto* rt = dynamic_cast<eng::RectTransform*>(finger->transform())) rt->set_anchoredPosition(mFingerStart);
  // The node must be active before the coroutine starts, since the loop ends as soon as it finds
  // the finger inactive.
  SetActive(mGuideNode, true);
  if (eng::CanvasGroup* g = mGuideGroup.get()) {
    g->set_alpha(0);
    eng::DoFade(g, 1, 0.5f).SetLink(g->gameObject());
  }
  // Set before the start: the routine can end at once, when there is no finger, and clears this
  // flag itself. Setting it afterwards would leave it true with nothing running.
  mFingerRunning = true;
  mFingerRoutine = StartCoroutine(StartLoopAnimation());
}

// One round fades the finger in, presses, holds, sweeps to the door, lets go, fades out and rests.
// Tweens run on their own, and it is the wait of equal length after each that puts the steps in
// order, so a duration has to be changed in both places. A round takes 2.2 s plus mFingerScaleTime
// and mFingerMoveTime.
eng::Routine VYQGameForm::StartLoopAnimation() {
  for (;;) {
    // Fetched again every round, because the finger can be hidden or destroyed during the waits.
    eng::CanvasGroup* finger = mFingerGroup.get();
    if (!finger || !finger->gameObject()->activeInHierarchy()) break;
    auto* rt = dynamic_cast<eng::RectTransform*>(finger->transform());
    if (!rt) break;
    rt->set_localScale({1.2f, 1.2f, 1});
    rt->set_anchoredPosition(mFingerStart);
    eng::DoFade(finger, 1, 0.5f).SetLink(finger->gameObject());
    co_await eng::WaitForSeconds(0.5f);
    eng::DoScale(rt, 1.0f, mFingerScaleTime).SetLink(rt->gameObject());
    co_await eng::WaitForSeconds(mFingerScaleTime);
    co_await eng::WaitForSeconds(0.2f);
    eng::DoAnchorPos(rt, mFingerEnd, mFingerMoveTime).SetEase(eng::Ease::InOutSine).SetLink(rt->gameObject());
    co_await eng::WaitForSeconds(mFingerMoveTime);
    eng::DoScale(rt, 1.2f, 0.5f).SetLink(rt->gameObject());
    co_await eng::WaitForSeconds(0.5f);
    eng::DoFade(finger, 0, 0.5f).SetLink(finger->gameObject());
    co_await eng::WaitForSeconds(0.5f);
    co_await eng::WaitForSeconds(0.5f);
  }
  mFingerRunning = false;
}

void VYQGameForm::HideGuideFinger() {
  if (mFingerRunning) {
    StopCoroutine(mFingerRoutine);
    mFingerRunning = false;
  }
  SetActive(mGuideNode, false);
  if (eng::CanvasGroup* finger = mFingerGroup.get())
    if (auto* rt = dynamic_cast<eng::RectTransform*>(finger->transform())) {
      // Stopping the coroutine does not stop a sweep or scale tween it has started; left alive,
      // that tween would overwrite the reset below.
      eng::Tweens::Kill(rt);
      rt->set_anchoredPosition(mFingerStart);
      rt->set_localScale({1, 1, 1});
    }
}

// Takes the best record at hand: the level opened on this form, else the level service's current
// one, else a default record that carries only the player's level number.
void VYQGameForm::ReportLevelQuit() {
  VYQLevelData record;
  if (mHasLevelData) {
    record = mLevelData;
  } else if (VYQLevelService::Instance()->HasCurrentLevel()) {
    record = VYQLevelService::Instance()->PlayData().CurLevelData;
  } else {
    record.Level = VYQPlayerService::Instance()->GetCurrentLevel();
  }
  VYQAnalysService::Instance()->TrackLevelQuit(record);
}

// ---- level start ---------------------------------------------------------------------------------

const VYQImageInfo* VYQGameForm::ImageRow() const { return mHasLevelData ? mLevelData.GetImageInfo() : nullptr; }

// Starts whatever mLevelData holds, so callers set that first. Opening, replay and retry pass
// false; only the next segment of a video passes true. The start goes on in OnLevelShown and
// OnLayoutLoaded, which may come in either order.
void VYQGameForm::LoadLevel(bool animate) {
  // From here on, answers still on their way for the previous start no longer match and are
  // ignored.
  const int start = ++mStart;
  s_startFailed = false;
  // What the board needs around it: its camera rig and event system, the entity table, the
  // colour materials.
  LevelLauncher::EnsureScene();
  EntityExtension::UseEntityTable<VYQLogic::VYQEntityInfo>();
  SetLevelNumber(mLevelData.Level);
  VYQGameService::Instance()->StartLevel(mLevelData);
  // The restart button works while the level is in play.
  VYQGameService::Instance()->SetPlayState(GameStatus::Playing);
  auto* game = VYQJGameService::Instance();
  // A game in any other state is quit before the new level is prepared over it.
  if (game->Status() != GameEnumStatus::None && game->Status() != GameEnumStatus::GamePause) game->QuitGame();
  game->PrepareLevel(mLevelData, false);
  SetActive(mTimeInfinite, mInfiniteTime);
  if (eng::Text* t = mTextTime.get()) t->gameObject()->SetActive(!mInfiniteTime);
  // For a segment that grows in, the clock keeps its old display until ContinueStart shows the new
  // time.
  if (!animate) ShowTime(game->TimeLeft(), game->LevelTime());
  VYQDebug::Log("vyq-- 开始加载背景");
  mAnimateStart = animate;
  mDownloadRetries = 0;
  // Cleared before anything is asked for. A picture already there, or a level without one, calls
  // back within this method, and clearing the flags later would wipe that answer and leave the
  // start waiting.
  mLevelShown = mLayoutLoaded = mBoardAsked = mBoardMade = false;
  // Under the load form nothing of the board shows until the form goes, so the board is made while
  // the picture comes. A board that grows in is only made once its picture is there, as before.
  mBoardUnderCover = !animate && VYQGameLoadForm::Current();
  eng::Ref<VYQGameForm> life(this);
  auto onShown = [this, life, start](bool) {
    if (life.get() && start == mStart) OnLevelShown(mAnimateStart);
  };
  // A map level played on its own (the level jump, a map's load from home) has no picture: its
  // board stands on the camera's colour.
  VYQCameraController* cam = VYQCameraController::Instance();
  if (cam && mLevelData.GetImageInfo()) {
    if (!TakeLevelImageAhead(animate, onShown)) cam->ShowLevelImage(animate, onShown, mLevelData);
  } else {
    if (cam) cam->HideImage();
    onShown(false);
  }
  // The layout loads while the picture comes; neither waits for the other.
  PreloadLayout(false);
  ResetHud();
}

// Gets the picture on its way before this form starts the level; LoadLevel collects it through
// TakeLevelImageAhead. Without a camera or a picture row nothing changes, and an earlier ask stays
// in force.
void VYQGameForm::ShowLevelImageAhead(const VYQLevelData& level) {
  VYQCameraController* cam = VYQCameraController::Instance();
  if (!cam || !level.GetImageInfo()) return;
  // The callback keeps its own number: if a second ask raises the count from 1 to 2, the answer
  // carrying 1 is dropped.
  const int asked = ++gImageAhead.asked;
  gImageAhead.pending = true;
  gImageAhead.shown = false;
  gImageAhead.infoId = level.InfoId;
  gImageAhead.level = level.Level;
  gImageAhead.camera = cam;
  gImageAhead.then = nullptr;
  cam->ShowLevelImage(
      false,
      [asked](bool isVideo) {
        if (asked != gImageAhead.asked || !gImageAhead.pending) return;
        gImageAhead.shown = true;
        gImageAhead.isVideo = isVideo;
        if (!gImageAhead.then) return;
        gImageAhead.pending = false;
        // Moved out and cleared before the call, so the shared record is already settled if the
        // level start leads back into it.
        std::function<void(bool)> then = std::move(gImageAhead.then);
        gImageAhead.then = nullptr;
        then(isVideo);
      },
      level);
}

// Only the ask is forgotten, along with any start waiting on it; the camera is not told to stop
// loading.
void VYQGameForm::DropLevelImageAhead() {
  gImageAhead.pending = false;
  gImageAhead.then = nullptr;
  gImageAhead.camera = nullptr;
  ++gImageAhead.asked;
}

// True means the picture asked for ahead serves this start, and onShown has run already or will
// run when the camera answers. False means onShown was not used and the caller must ask for the
// picture itself. A match needs the same InfoId and Level, the same camera still in place, and a
// start that does not animate.
bool VYQGameForm::TakeLevelImageAhead(bool animate, std::function<void(bool)> onShown) {
  const bool same = !animate && gImageAhead.pending && gImageAhead.infoId == mLevelData.InfoId &&
                    gImageAhead.level == mLevelData.Level && gImageAhead.camera.get() &&
                    gImageAhead.camera.get() == VYQCameraController::Instance();
  if (!same) {
    // Another level's picture, or none asked for: this start asks for its own.
    DropLevelImageAhead();
    return false;
  }
  // Without a camera the record cannot match again. A further start, such as a replay while the
  // picture is still loading, therefore drops this ask and makes its own.
  gImageAhead.camera = nullptr;
  if (!gImageAhead.shown) {
    gImageAhead.then = std::move(onShown);
    return true;
  }
  gImageAhead.pending = false;
  onShown(gImageAhead.isVideo);
  return true;
}

void VYQGameForm::OnLevelShown(bool) {
  if (VYQNodeEffect* fx = mNodeEffect.get()) fx->HideSpineEffects();
  SetActive(mNodeBtns, true);
  mLevelShown = true;
  ContinueStart();
}

// Loads the layout of the game service's current map level. When its resources are missing, the
// last callback given to PreloadMapLayout fetches them: the first time it works out the groups,
// after a download it asks for the same groups again until the passes are used up.
void VYQGameForm::PreloadLayout(bool afterDownload) {
  auto* game = VYQJGameService::Instance();
  const VYQLogic::VYQMapLevelInfo* map = game->MapLevel();
  // This and the next check end the start with a reason before any loading, as neither can be
  // cured by a download.
  if (!map) {
    LevelCannotStart("level " + std::to_string(mLevelData.Level) + " has no map level");
    return;
  }
  if (!VYQLogic::DataTables::Row<VYQLogic::VYQEntityInfo>(map->EntityId())) {
    LevelCannotStart("map level " + std::to_string(map->Id()) + " names entity " + std::to_string(map->EntityId()) +
                     ", which has no EntityInfo row");
    return;
  }
  const int start = mStart;
  eng::Ref<VYQGameForm> life(this);
  auto onLoaded = [this, life, start](bool ok) {
    if (life.get() && start == mStart) OnLayoutLoaded(ok);
  };
  if (!afterDownload) {
    game->PreloadMapLayout(*map, onLoaded, [this, life, start](const std::string& group) {
      if (!life.get() || start != mStart) return;
      DownloadLevelResources(LevelResourceGroups(group));
    });
    return;
  }
  game->PreloadMapLayout(*map, onLoaded, [this, life, start](const std::string&) {
    if (!life.get() || start != mStart) return;
    if (mDownloadRetries < kMaxDownloadPasses) DownloadLevelResources(mDownloadGroups);
    else LevelCannotStart("its layout is still missing after " + std::to_string(kMaxDownloadPasses) + " downloads");
  });
}

// Returns each group once, in the order found, with the asked one last unless a segment has
// already brought it in: segments using A, B, A and an asked B give A, B.
std::vector<std::string> VYQGameForm::LevelResourceGroups(const std::string& group) {
  std::vector<std::string> groups;
  auto add = [&groups](const std::string& g) {
    if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
  };
  const VYQImageInfo* row = ImageRow();
  if (row && row->Level > 0) {
    // The segments of a video level follow each other on this form: fetch every segment's group
    // now. Each segment takes the group of the map it plays (one is bound to it here when it has
    // none yet).
    auto* game = VYQJGameService::Instance();
    for (const VYQImageInfo* clip : VYQVideoService::Instance()->GetVideoImages(mLevelData)) {
      const int map = VYQImageService::Instance()->GetMapIdForLevel(clip->Id(), true);
      if (const VYQLogic::VYQMapLevelInfo* info = game->GetLoopMapLevelInfo(map)) add(info->ResourceGroup());
    }
  }
  add(group);
  return groups;
}

void VYQGameForm::DownloadLevelResources(std::vector<std::string> groups) {
  if (groups.empty()) {
    VYQDebug::Log("没有等待下载的关卡资源");
    LevelCannotStart("no resource group to download");
    return;
  }
  VYQDebug::Log("开始下载资源：" + std::to_string(groups.size()));
  // Kept for a repeated pass from PreloadLayout, and copied before the move below empties the
  // parameter. Taking that parameter by value also lets the repeat pass mDownloadGroups itself.
  mDownloadGroups = groups;
  // Shared with the callback, so the list handed to StartDownload lives on after this method has
  // returned.
  auto pending = std::make_shared<std::vector<std::string>>(std::move(groups));
  const int start = mStart;
  eng::Ref<VYQGameForm> life(this);
  VYQDownloadResourceService::Instance()->StartDownload(*pending, [this, life, start, pending](bool ok) {
    if (!life.get() || start != mStart) return;
    if (!ok) {
      LevelCannotStart("its resource groups did not download");
      return;
    }
    VYQDebug::Log("所有资源下载完成，开始加载预制");
    PreloadLayout(true);
    ++mDownloadRetries;
  });
}

void VYQGameForm::OnLayoutLoaded(bool ok) {
  VYQDebug::Log(std::string("预制体预加载完成：") + (ok ? "True" : "False"));
  if (!ok) {
    LevelCannotStart("its layout breaks the layout rules");
    return;
  }
  mLayoutLoaded = true;
  ContinueStart();
}

// Called whenever the layout, the picture or the board comes in, and does the steps that have
// become possible. Without cover, the layout and the picture are both needed before the load form
// closes and the board starts. Under cover, the layout alone starts the board, and the load form
// then stays until the picture and the board are both there.
void VYQGameForm::ContinueStart() {
  if (!mLayoutLoaded) return;
  if (!mBoardAsked && (mLevelShown || mBoardUnderCover)) {
    // Set before StartGame, which can lead back here through OnBoardMade; the board would
    // otherwise be asked for twice.
    mBoardAsked = true;
    if (!mBoardUnderCover) CloseLoadForm();
    auto* game = VYQJGameService::Instance();
    // A board already on show (none is made anew) has nothing to wait for.
    if (!game->StartGame(mAnimateStart)) mBoardMade = true;
    ShowTime(game->TimeLeft(), game->LevelTime());
    if (!mBoardUnderCover) ShowPropUseGuides();
  }
  if (!mBoardUnderCover || !mLevelShown || !mBoardMade) return;
  // Cleared first, so that later calls stop at the test above and these closing steps run once per
  // start.
  mBoardUnderCover = false;
  CloseLoadForm();
  ShowPropUseGuides();
  if (VYQMapEntity* board = VYQMapEntity::Current()) board->BecomeReady();
}

// True tells the caller that this form has taken over and that ContinueStart makes the board ready
// when the picture is there, which can be within this very call. False means that nothing was done
// here.
bool VYQGameForm::OnBoardMade(VYQMapEntity*) {
  if (!mBoardUnderCover) return false;
  mBoardMade = true;
  ContinueStart();
  return true;
}

void VYQGameForm::CloseLoadForm() {
  if (fw::UIComponent* ui = VYQGameEntryBase::UI())
    if (UIExtension::HasUIForm(ui, VYQGameLoadForm::FormId)) UIExtension::CloseUIForm(ui, VYQGameLoadForm::FormId);
}

void VYQGameForm::LevelCannotStart(const std::string& why) {
  VYQDebug::Error("Level " + std::to_string(mLevelData.Level) + " cannot start: " + why);
  // Stays set until the next LoadLevel clears it.
  s_startFailed = true;
  // The load form offers retry or home; without one there is no screen to offer them on.
  if (VYQGameLoadForm* load = VYQGameLoadForm::Current()) {
    eng::Ref<VYQGameForm> life(this);
    // A retry starts the same mLevelData under a new start number, with the download count back at
    // zero. The Ref covers a form destroyed while the choice is on screen.
    load->ShowLoadFailed([life] {
      if (VYQGameForm* f = life.get()) f->LoadLevel(false);
    });
  }
}

void VYQGameForm::ReplayLevel() {
  if (!mHasLevelData) return;  // a level started by map id is replayed by its launcher
  VYQJGameService::Instance()->RestartGame();
  const VYQImageInfo* row = ImageRow();
  // Each segment won puts the next one into mLevelData, so without this step a replay would begin
  // at the segment reached. If no first segment is found, the current one is played.
  if (row && row->RootType() == "VIDEO") {
    // A video is played again from its first segment.
    if (auto first = VYQVideoService::Instance()->GetFirstLevelOfVideo(mLevelData)) mLevelData = *first;
    ResetWinDisplay();
  }
  LoadLevel(false);
  SetActive(mIceNode, false);
}

// ---- win show -------------------------------------------------------------------------------------

void VYQGameForm::ResetWinDisplay() {
  if (VYQNodeEffect* fx = mNodeEffect.get()) fx->ResetEffects();
  SetActive(mWinLogo, false);
  SetActive(mSpinePass, false);
  SetActive(mTextAddTime, false);
}

void VYQGameForm::OnGameWin() { PlayWinShow(); }

void VYQGameForm::PlayWinShow() {
  auto* flow = VYQGameService::Instance();
  // Once per level: a finished level shows nothing more either.
  if (flow->PlayState() == GameStatus::WinShown || flow->PlayState() == GameStatus::Finished) return;
  // Set before the show begins, as it is both the guard against a second win and what
  // Game_UsePropEnd reads to keep the buttons hidden.
  flow->SetPlayState(GameStatus::WinShown);
  SetActive(mNodeBtns, false);
  ContinueVideoLevel();
}

// Decides what follows a win. For a video the index is advanced before the next segment is asked
// for; other levels have no next one. The camera then closes the video, and onClosed either
// finishes the game or downloads the next segment and starts it on this form.
void VYQGameForm::ContinueVideoLevel() {
  std::optional<VYQLevelData> next;
  const VYQImageInfo* row = ImageRow();
  if (row && row->RootType() == "VIDEO") {
    auto* videos = VYQVideoService::Instance();
    videos->AdvanceVideoIndex(mLevelData);
    next = videos->GetNextLevelOfVideo(mLevelData);
  }
  // The ribbon gets no callback, because the flow goes on from onClosed. At a form depth of 100 it
  // is passed 110, and PlayRibbon draws it at 111.
  if (!next) {
    // The level ends here: the ribbon plays above this form, then the win forms follow.
    if (VYQWinEffectEntity* ribbon = VYQWinEffectEntity::Current()) ribbon->PlayRibbon(Depth() + 10, nullptr);
  }
  mNextDownloadRunning = false;
  const int start = mStart;
  eng::Ref<VYQGameForm> life(this);
  auto onClosed = [this, life, start, next] {
    if (!life.get() || start != mStart) return;
    if (!next) {
      if (VYQCameraController* c = VYQCameraController::Instance()) c->StopVideo();
      VYQGameService::Instance()->FinishGame(true, ReviveEnum::None);
      return;
    }
    // A repeated call of onClosed while the download runs must not start a second one.
    if (mNextDownloadRunning) return;
    mNextDownloadRunning = true;
    const VYQImageInfo* clip = next->GetImageInfo();
    if (!clip) {
      mNextDownloadRunning = false;
      VYQGameService::Instance()->FinishGame(true, ReviveEnum::None);
      return;
    }
    // Status values other than CALL_FALIED and CALL_SUCCESS are passed over with the flag still
    // set, so the wait goes on.
    VYQVideoService::Instance()->DownloadVideo(*clip, [this, life, start, next](int status) {
      if (!life.get() || start != mStart) return;
      if (status == CALL_FALIED) {
        // Without the next segment the video ends here, as won.
        mNextDownloadRunning = false;
        VYQGameService::Instance()->FinishGame(true, ReviveEnum::None);
      } else if (status == CALL_SUCCESS) {
        mNextDownloadRunning = false;
        ResetWinDisplay();
        // Switched only after the download has succeeded; until then a quit report or a replay
        // still refers to the segment just won.
        mLevelData = *next;
        LoadLevel(true);
        VYQGameService::Instance()->SetPlayState(GameStatus::Playing);
      }
    });
  };
  // Without the level camera there is no video to wait for.
  if (VYQCameraController* cam = VYQCameraController::Instance()) cam->CloseVideo(next ? *next : mLevelData, onClosed);
  else onClosed();
}

// ---- queries ----------------------------------------------------------------------------------------

eng::GameObject* VYQGameForm::Node(const char* path) const { return gameObject()->Find(path); }

// Ids below Freeze or more than two above it give null, as does a button that was not found in the
// prefab.
VYQPropUseItem* VYQGameForm::PropButton(int propId) const {
  const int i = propId - LevelProps::Freeze;
  return i >= 0 && i < 3 ? mPropButtons[i].get() : nullptr;
}

const std::string& VYQGameForm::ClockText() const { return mTextTime ? mTextTime->text() : kEmpty; }
const std::string& VYQGameForm::LevelText() const { return mTextLevel ? mTextLevel->text() : kEmpty; }

// An index out of range or a missing mark gives 0, which reads the same as a mark that has faded
// out.
float VYQGameForm::MarkAlpha(int i) const {
  return i >= 0 && i < int(mStarMarks.size()) && mStarMarks[i] ? mStarMarks[i]->color().a : 0;
}

// Counted from the slider's middle as PlaceStarMarks sets it, so the first star of a slider 400
// wide is at -200. A result of 0 can also mean that there is no such item.
float VYQGameForm::StarItemX(int i) const {
  if (i < 0 || i >= int(mStarItems.size()) || !mStarItems[i]) return 0;
  auto* rt = dynamic_cast<eng::RectTransform*>(mStarItems[i]->transform());
  return rt ? rt->anchoredPosition().x : 0;
}
