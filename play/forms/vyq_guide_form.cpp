/*
 * Shows one guide step at a time: the target's rectangle becomes a hole in a dimmed mask, a finger
 * points at it, and a touch ending there finishes the step. OnOpen finds the target, lays out the
 * hole, the dim strips and the finger, and hands the touch image a callback. The touch image keeps
 * the result of its last hit test, and its Update runs the callback, which leads to CompleteStep.
 * The step must be recorded before the form closes, because OnClose asks the guide service for the
 * next one.
 */
#include "play/forms/vyq_guide_form.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/play_forms.h"
#include "play/guide/vyq_guide_service.h"
#include "play/level/vyq_game_service.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/ui_extension.h"

namespace {
// The ref is empty both when the path is not found and when the node lacks the component, so users
// test it before use.
template <class T>
eng::Ref<T> At(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root->Find(path);
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}
constexpr int kInGameForm = 12001;
// Added once to the width and once to the height, so a 200 by 100 target gets a 220 by 120 hole,
// 10 units wider on each side.
constexpr float kHolePadding = 20;
constexpr float kFingerGap = 60;
}  // namespace

// ---- touch image ----------------------------------------------------------------------------------

void VYQGuideTouchImage::SetHole(eng::RectTransform* hole, std::function<void()> onClick) {
  // A null hole makes the whole screen the target. The flag is cleared so that a touch tested
  // against the old hole cannot complete the new step.
  hole_ = eng::Ref<eng::RectTransform>(hole);
  onClick_ = std::move(onClick);
  inside_ = false;
}

bool VYQGuideTouchImage::IsRaycastLocationValid(eng::Vector2 screenPoint, eng::Camera* eventCamera) {
  eng::RectTransform* hole = hole_.get();
  // Without a hole the image keeps the touch to itself but still marks it as inside, so a touch
  // ending anywhere completes the step.
  if (!hole) {
    inside_ = true;
    return true;
  }
  eng::Vector2 local;
  eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(hole, screenPoint, eventCamera, local);
  const eng::Rect r = hole->rect();
  // The left and bottom edges count as inside, the right and top ones do not: a rect with x -110
  // and width 220 takes x from -110 up to, but not including, 110.
  inside_ = local.x >= r.x && local.x < r.x + r.width && local.y >= r.y && local.y < r.y + r.height;
  // Touches inside the hole reach the control beneath.
  return !inside_;
}

void VYQGuideTouchImage::Update() {
  // The first touch is polled here because a touch inside the hole goes to the control beneath,
  // not to this image.
  if (!inside_ || eng::Input::touchCount() < 1) return;
  if (eng::Input::GetTouch(0).phase != eng::TouchPhase::Ended) return;
  inside_ = false;
  // The action runs from a copy: it closes the form, and OnClose replaces onClick_ through
  // SetHole, which could destroy the function while it is still running.
  if (auto action = onClick_) action();
}

// ---- form ---------------------------------------------------------------------------------------------

void VYQGuideForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  mTouch = At<VYQGuideTouchImage>(root, "MaskNode/Image");
  mMaskNode = At<eng::RectTransform>(root, "MaskNode");
  mHole = At<eng::RectTransform>(root, "MaskNode/MaskHole");
  mFinger = eng::Ref<eng::GameObject>(root->Find("MaskNode/ImageFinger"));
  mText = At<eng::Text>(root, "TipsNode/Text");
  mTips = At<eng::RectTransform>(root, "TipsNode");
  const char* dims[4] = {"MaskNode/Dim/Top", "MaskNode/Dim/Bottom", "MaskNode/Dim/Left", "MaskNode/Dim/Right"};
  for (int i = 0; i < 4; ++i) mDim[i] = At<eng::RectTransform>(root, dims[i]);
}

void VYQGuideForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const VYQGuideFormData* data = userData.Get<VYQGuideFormData>();
  mHasData = data && data->Info;
  // Only the pointer to the table row is copied, so the row must stay alive until OnClose has read
  // it.
  mData = mHasData ? *data : VYQGuideFormData();
  if (!mHasData) return;
  const VYQLogic::VYQGuideInfo& row = *mData.Info;
  eng::GameObject* area = mData.mAreaNode.get();
  // A node given by the caller wins; the row's path is searched only without one, inside the form
  // the row names.
  if (!area && !row.TargetPath().empty())
    if (fw::UIComponent* ui = VYQGameEntryBase::UI())
      if (UGuiForm* target = UIExtension::GetUIForm(ui, row.FormId())) area = target->gameObject()->Find(row.TargetPath());
  auto* areaRect = area ? area->GetComponent<eng::RectTransform>() : nullptr;
  eng::RectTransform* hole = mHole.get();
  eng::RectTransform* mask = mMaskNode.get();
  mHasHole = areaRect && hole && mask;
  if (mHasHole) {
    // The middle of the target's rect: its pivot may sit on a corner.
    const eng::Rect r = areaRect->rect();
    const eng::Vector3 middle = areaRect->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
    // The target and the mask have different parents, so the point goes through world space to
    // become a position under the mask.
    const eng::Vector3 local = mask->InverseTransformPoint(middle);
    const eng::Vector2 size = areaRect->rect().size() + eng::Vector2(kHolePadding, kHolePadding);
    hole->set_localPosition({local.x, local.y, 0});
    hole->set_sizeDelta(size);
    PlaceFinger({local.x, local.y, 0}, size.x, size.y, row.FingerSide());
    PlaceDim({local.x, local.y}, size);
  } else {
    if (hole) hole->set_sizeDelta({0, 0});
    if (eng::GameObject* f = mFinger.get()) f->SetActive(false);
    PlaceDim({0, 0}, {0, 0});
  }
  if (VYQGuideTouchImage* touch = mTouch.get()) touch->SetHole(mHasHole ? hole : nullptr, [this] { CompleteStep(); });
  if (eng::RectTransform* tips = mTips.get()) {
    const bool text = !row.TextKey().empty();
    tips->gameObject()->SetActive(text);
    if (text) {
      if (eng::Text* t = mText.get()) t->set_text(PlayForms::Text(row.TextKey()));
      tips->set_localPosition({0, float(row.TextY()), 0});
    }
  }
  // The play state stays Finished while the step shows; OnClose sets it to Playing if the in-game
  // form is open.
  VYQGameService::Instance()->SetPlayState(GameStatus::Finished);
  auto* analytics = VYQAnalysService::Instance();
  analytics->GetEventData()->SetValue("guide_id", row.Id());
  analytics->TrackEvent("guide_show");
}

// Cuts the mask area around the hole into four strips. With a mask from (-540, -960) to (540, 960)
// and a 220 by 120 hole at (100, 200), the top strip is 700 high and the bottom one 1100, while
// left and right are 530 and 330 wide and 120 high. An empty hole at the origin of that mask
// leaves two halves that darken everything.
void VYQGuideForm::PlaceDim(eng::Vector2 centre, eng::Vector2 size) {
  eng::RectTransform* mask = mMaskNode.get();
  if (!mask) return;
  const eng::Rect all = mask->rect();
  const float left = centre.x - size.x / 2, right = centre.x + size.x / 2;
  const float bottom = centre.y - size.y / 2, top = centre.y + size.y / 2;
  const float x0 = all.x, x1 = all.x + all.width, y0 = all.y, y1 = all.y + all.height;
  // Top and bottom span the width; left and right fill the band beside the hole.
  const eng::Rect parts[4] = {{x0, top, x1 - x0, y1 - top}, {x0, y0, x1 - x0, bottom - y0},
                              {x0, bottom, left - x0, top - bottom}, {right, bottom, x1 - right, top - bottom}};
  for (int i = 0; i < 4; ++i) {
    eng::RectTransform* d = mDim[i].get();
    if (!d) continue;
    d->set_anchorMin({0.5f, 0.5f});
    d->set_anchorMax({0.5f, 0.5f});
    d->set_pivot({0.5f, 0.5f});
    const eng::Rect& p = parts[i];
    // A hole reaching past the mask's edge would give a strip a negative size; it collapses to
    // zero instead.
    d->set_sizeDelta({std::max(0.0f, p.width), std::max(0.0f, p.height)});
    d->set_localPosition({p.x + p.width / 2, p.y + p.height / 2, 0});
  }
}

void VYQGuideForm::PlaceFinger(eng::Vector3 at, float w, float h, int side) {
  eng::GameObject* finger = mFinger.get();
  if (!finger) return;
  // The previous tween is ended first, or two tweens would move the same finger.
  mFingerTween.Kill(true);
  if (side == 0) {
    finger->SetActive(false);
    return;
  }
  eng::Vector3 start = at;
  float angle = 0;
  eng::Vector3 scale{1, 1, 1};
  // The start lies outside the hole's edge by the gap: side 1 with a height of 120 starts 60 + 60
  // = 120 above the centre. Side 3 also mirrors the picture. A value not listed starts at the
  // centre, so the finger shows but does not travel.
  switch (side) {
    case 1: start.y += h / 2 + kFingerGap; angle = 108; break;
    case 2: start.y -= h / 2 + kFingerGap; break;
    case 3: start.x -= w / 2 + kFingerGap; angle = -43; scale.x = -1; break;
    case 4: start.x += w / 2 + kFingerGap; angle = 48; break;
    default: break;
  }
  eng::Transform* t = finger->transform();
  finger->SetActive(true);
  t->set_localPosition(start);
  t->set_localEulerAngles({0, 0, angle});
  t->set_localScale(scale);
  mFingerTween = eng::DoLocalMove(t, at, 1.0f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(finger);
}

bool VYQGuideForm::FingerShown() const { return mFinger && mFinger->activeSelf(); }

void VYQGuideForm::CompleteStep() {
  VYQDebug::Log(">>> 引导区域点击");
  if (mHasData && mData.Info) {
    VYQGuideService::Instance()->CompleteGuide(*mData.Info);
    auto* analytics = VYQAnalysService::Instance();
    analytics->GetEventData()->SetValue("guide_id", mData.Info->Id());
    analytics->TrackEvent("guide_finish");
  }
  Close(true);
}

void VYQGuideForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (VYQGuideTouchImage* touch = mTouch.get()) touch->SetHole(nullptr, nullptr);
  UGuiForm::OnClose(isShutdown, userData);
  if (isShutdown || !mHasData || !mData.Info) return;
  // The row is copied and the flag cleared before the next step starts, since that step may open
  // this same form and fill mData and mHasData anew.
  const VYQLogic::VYQGuideInfo row = *mData.Info;
  mHasData = false;
  VYQGuideService::Instance()->StartNextGuide(row);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI())
    if (UIExtension::HasUIForm(ui, kInGameForm)) VYQGameService::Instance()->SetPlayState(GameStatus::Playing);
}

void VYQGuideForm::OnDisable() {
  // The finger's tween loops without end, so it is stopped with the form; PlaceFinger makes a new
  // one when a finger is needed again.
  mFingerTween.Complete();
  mFingerTween.Kill();
  UGuiForm::OnDisable();
}
