/*
 * Turns clicks and touches on buttons into a bounce, rewarded ads, likes and hold callbacks. The
 * ad and like buttons look up their child nodes and subscribe their click handler in one guarded
 * step, Bind. An ad click only asks the ad service for an ad; the outcome comes back through a
 * callback, and a success leads on to the owner's onFinished. Picture buttons change the shared
 * record first, then have the picture service save it, and call the owner last.
 */
#include "ui/widgets/vyq_buttons.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "core/time/vyq_time_utils.h"
#include "engine/render/material.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/forms/sound_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/vyq_image_records.h"
#include "ui/widgets/vyq_ui_services.h"

using eng::Vector3;

namespace {
// Null is accepted, so callers can pass optional child nodes unchecked. An object already in the
// wanted state is left alone.
void SetActive(eng::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
eng::Button* ButtonOf(eng::Component* c) { return c->GetComponent<eng::Button>(); }
}  // namespace

void PlayPressBounce(eng::Transform* t, Vector3 baseScale) {
  if (!t) return;
  SoundExtension::PlayUISound(VYQGameEntryBase::Sound(), VYQButtonComponent::kClickSound, false, "Sound");
  eng::Tweens::Kill(t);  // a second press restarts the bounce instead of fighting the first
  // A killed bounce may stop partway, say at 1.1x, so the scale goes back to the base before
  // growing again.
  t->set_localScale(baseScale);
  eng::Ref<eng::Transform> ref = t;
  // The transform may be gone when the first tween completes, so the second step goes through the
  // Ref and is dropped if it is empty.
  eng::DoScale(t, baseScale * 1.2f, 0.1f).OnComplete([ref, baseScale] {
    if (eng::Transform* tt = ref.get()) eng::DoScale(tt, baseScale, 0.2f);
  });
}

// ---- VYQButtonComponent ----

void VYQButtonComponent::Awake() {
  // The scale found here is the one every bounce returns to. A scale set later by other code is
  // overwritten at the next press.
  baseScale = transform()->localScale();
  if (eng::Button* b = ButtonOf(this)) b->onClick.AddListener(this, &VYQButtonComponent::PlayPressFeedback);
}

void VYQButtonComponent::PlayPressFeedback() { PlayPressBounce(transform(), baseScale); }

// ---- VYQButtonAd ----

void VYQButtonAd::Bind() {
  if (bound) return;
  // Set before the lookups, so a missing child is logged once and the click listener is added
  // once, however often Refresh runs.
  bound = true;
  adIcon = gameObject()->Find("Layout/AdIcon");
  eng::GameObject* num = gameObject()->Find("Layout/NodeText/TextNum");
  countText = num ? num->GetComponent<eng::Text>() : nullptr;
  if (!adIcon || !countText) VYQDebug::Error("VYQButtonAd: missing \"Layout/AdIcon\" or \"Layout/NodeText/TextNum\"");
  if (eng::Button* b = ButtonOf(this)) b->onClick.AddListener(this, &VYQButtonAd::OnAdClick);
}

eng::GameObject* VYQButtonAd::AdIcon() const { return adIcon.get(); }

void VYQButtonAd::Setup(std::shared_ptr<VYQImageData> p, int id, std::function<void()> finished) {
  picture = std::move(p);
  adId = id;
  onFinished = std::move(finished);
  Refresh();
}

void VYQButtonAd::Refresh() {
  // Binding happens here and not in Awake, so the click listener does not exist until the first
  // Setup or Refresh.
  Bind();
  IVYQAdService* ads = UIServices::AdService();
  if (!ads) UIServices::ReportMissing("ad service");
  // Without an ad service this is false, so the ad icon stays visible.
  const bool skipped = ads && ads->IsAdSkippedByVip(adId);
  SetActive(adIcon.get(), !skipped);
  eng::GameObject* countObj = countText ? countText->gameObject() : nullptr;
  SetActive(countObj, !skipped);
  if (!picture) return;
  IVYQImageService* images = UIServices::ImageService();
  const bool video = images && images->IsVideoImage(picture->GetImageInfo());
  if (video && countText) {
    countText->set_text(VYQString::Format("({0}/{1})", picture->AdNum, 1));
    SetActive(countObj, true);
  }
  SetActive(countObj, !skipped && video);
}

void VYQButtonAd::OnAdClick() {
  if (!picture) return;
  IVYQImageService* images = UIServices::ImageService();
  isVideo = images && images->IsVideoImage(picture->GetImageInfo());
  IVYQAdService* ads = UIServices::AdService();
  if (!ads) {
    UIServices::ReportMissing("ad service");
  } else {
    eng::Ref<VYQButtonAd> self = this;
    // The button may be destroyed before the ad reports back, so the callback captures a Ref and
    // not a bare pointer.
    ads->ShowAd(adId, [self](int status) {
      if (VYQButtonAd* b = self.get()) b->OnAdResult(status);
    }, false);
  }
  // Tracks the click itself, whatever the ad's outcome, and even when there is no ad service.
  if (IVYQAnalysService* a = UIServices::Analys()) a->TrackDownloadClick(picture->ImageName, 1, 0);
}

void VYQButtonAd::OnAdResult(int status) {
  if (status != CALL_SUCCESS) {
    VYQMsgDialog::ShowLocalizedTip(kNoRewardTip);
    return;
  }
  if (!picture) return;
  picture->AdNum += 1;
  IVYQImageService* images = UIServices::ImageService();
  if (isVideo && picture->AdNum < 1) {
    if (images) images->SaveData();
    Refresh();
    return;
  }
  // The unlock goes into the record before the save, so a restart never loses it.
  picture->IsDown = 1;
  if (images) images->SaveData();
  else UIServices::ReportMissing("picture service");
  // Comes last, so the owner finds IsDown already set. It also runs when the picture service is
  // missing; the unlock is then only in the shared record.
  if (onFinished) onFinished();
}

// ---- VYQButtonAdNormal ----

void VYQButtonAdNormal::Awake() { Bind(); }

// Runs from Awake, unlike the binding of VYQButtonAd, so a click before Setup already bounces and
// requests an ad with the adId that was loaded or defaulted.
void VYQButtonAdNormal::Bind() {
  if (bound) return;
  bound = true;
  baseScale = transform()->localScale();
  adIcon = gameObject()->Find("AdIcon");
  if (eng::Button* b = ButtonOf(this)) b->onClick.AddListener(this, &VYQButtonAdNormal::OnAdClick);
}

eng::GameObject* VYQButtonAdNormal::AdIcon() const { return adIcon.get(); }

void VYQButtonAdNormal::Setup(int id, std::function<void()> finished) {
  adId = id;
  onFinished = std::move(finished);
}

void VYQButtonAdNormal::OnAdClick() {
  // The bounce comes before the service check, so a press gives feedback even when no ad can be
  // shown.
  PlayPressBounce(transform(), baseScale);
  IVYQAdService* ads = UIServices::AdService();
  if (!ads) {
    UIServices::ReportMissing("ad service");
    return;
  }
  eng::Ref<VYQButtonAdNormal> self = this;
  ads->ShowAd(adId, [self](int status) {
    if (VYQButtonAdNormal* b = self.get()) b->OnAdResult(status);
  }, false);
}

// Stores nothing on success: granting the reward is entirely up to the callback given to Setup.
void VYQButtonAdNormal::OnAdResult(int status) {
  if (status != CALL_SUCCESS) {
    VYQMsgDialog::ShowLocalizedTip(VYQButtonAd::kNoRewardTip);
    return;
  }
  if (onFinished) onFinished();
}

// ---- VYQButtonLike ----

void VYQButtonLike::Bind() {
  if (bound) return;
  bound = true;
  eng::GameObject* mark = gameObject()->Find("Image");
  likedMark = mark ? mark->GetComponent<eng::Image>() : nullptr;
  // Only logged. Clicks still toggle and save the like; Refresh just has no heart to show or hide.
  if (!likedMark) VYQDebug::Error("VYQButtonLike: missing the heart \"Image\"");
  if (eng::Button* b = ButtonOf(this)) b->onClick.AddListener(this, &VYQButtonLike::OnLikeClick);
}

void VYQButtonLike::Setup(std::shared_ptr<VYQImageData> p, std::function<void()> finished) {
  picture = std::move(p);
  onFinished = std::move(finished);
  Refresh();
}

void VYQButtonLike::Refresh() {
  Bind();
  if (!picture || !likedMark) return;
  SetActive(likedMark->gameObject(), picture->LikedTime > 0);
}

void VYQButtonLike::OnLikeClick() {
  if (!picture) return;
  const bool wasLiked = picture->LikedTime >= 1;
  // LikedTime is both flag and timestamp: 0 means not liked, a positive value is the time of the
  // like in milliseconds. A second click writes 0 and so forgets the earlier time.
  picture->LikedTime = wasLiked ? 0 : VYQTimeUtils::CurrentTimeMillis();
  if (IVYQImageService* images = UIServices::ImageService()) images->SaveData();
  else UIServices::ReportMissing("picture service");
  Refresh();
  if (onFinished) onFinished();
  // wasLiked was read before the toggle, so only the change from not liked to liked is tracked;
  // taking a like back sends nothing.
  if (!wasLiked) {
    if (IVYQAnalysService* a = UIServices::Analys()) {
      a->SetEventValue("pic_id", picture->ImageName);
      a->TrackEvent("liked");
    }
  }
}

// ---- VYQTouchButton ----

void VYQTouchButton::OnPointerDown(eng::PointerEventData&) {
  // Two flags, because a press can end in two ways. The long press clears only pressed, while
  // lifting or leaving clears both, so onRelease still follows a long press.
  pressed = true;
  fingerDown = true;
  heldTime = 0;
  if (onPress) onPress();
}

void VYQTouchButton::Release() {
  pressed = false;
  // A lifting finger also leaves the button: only the first of the two ends the press.
  if (!fingerDown) return;
  // Cleared before the callback, so a Release that arrives from inside onRelease does not call it
  // again.
  fingerDown = false;
  if (onRelease) onRelease();
}

void VYQTouchButton::OnPointerUp(eng::PointerEventData&) { Release(); }
void VYQTouchButton::OnPointerExit(eng::PointerEventData&) { Release(); }

void VYQTouchButton::Update() {
  if (!pressed) return;
  heldTime += eng::Time::deltaTime();
  // With holdTime 0.5 and frames of 0.2 s, heldTime goes 0.2, 0.4, 0.6 and the long press fires on
  // the third update. Clearing pressed first stops it from firing again on the next frame.
  if (heldTime >= holdTime) {
    pressed = false;
    if (onLongPress) onLongPress();
  }
}
