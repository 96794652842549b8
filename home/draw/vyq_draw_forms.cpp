/*
 * Runs the screen where stars buy a picture's colour step by step, with its help, finish and
 * no-stars forms. A press or a repeat while held goes to PaintStep, which spends a star, raises
 * and saves the progress, and starts a reveal that OnUpdate moves along each frame. When the
 * reveal of a finished drawing ends, the finish form opens, and its continue button sends a
 * refresh event that makes the drawing form load the current drawing. The forms share no pointers:
 * the finish form works on its own copy. The drawing form keeps a plain pointer to the drawing,
 * which has to be looked up again after a drawing is completed.
 */
#include "home/draw/vyq_draw_forms.h"

#include <algorithm>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/rect_transform.h"
#include "framework/event/game_event_args.h"
#include "framework/localization/localization_component.h"
#include "framework/setting/one_store_write.h"
#include "home/draw/vyq_draw_list_form.h"
#include "home/draw/vyq_draw_service.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/guide/vyq_guide_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/media/vyq_preload_service.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/forms/vyq_msg_dialog.h"
#include "ui/images/ui_utils.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"
#include "ui/images/vyq_video_node.h"
#include "ui/widgets/register_ui_widgets.h"
#include "ui/widgets/vyq_buttons.h"

namespace {

// Root must not be null. A missing child or component gives an empty reference without a log line,
// and the code that uses these references tests for that.
template <class T>
eng::Ref<T> Child(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root->Find(path);
  return go ? eng::Ref<T>(go->GetComponent<T>()) : eng::Ref<T>();
}

eng::Ref<eng::GameObject> Node(eng::GameObject* root, const char* path) { return eng::Ref<eng::GameObject>(root->Find(path)); }

void SetText(const eng::Ref<eng::Text>& t, const std::string& s) {
  if (eng::Text* text = t.get()) text->set_text(s);
}

void SetSize(const eng::Ref<eng::RectTransform>& rt, eng::Vector2 size) {
  if (eng::RectTransform* r = rt.get()) r->set_sizeDelta(size);
}

/// Smooth start and stop.
float Ease(float t) {
  // The clamp matters because a frame can carry the animation past its end: a time of 1.2 gives 1,
  // not an overshoot. A quarter of the time gives about 0.16 of the way.
  t = std::clamp(t, 0.0f, 1.0f);
  return 3 * t * t - 2 * t * t * t;
}

eng::Vector2 Lerp(eng::Vector2 a, eng::Vector2 b, float e) { return {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e}; }

// Enabled and grey are separate because the draw button without stars looks grey but must still
// take a press, which opens the no-stars form.
void SetButtonState(const eng::Ref<eng::GameObject>& go, bool enabled, bool grey) {
  eng::GameObject* g = go.get();
  if (!g) return;
  if (eng::Button* b = g->GetComponent<eng::Button>()) b->set_interactable(enabled);
  UIUtils::SetGray(g, grey, "Modules");
}

}  // namespace

void VYQDrawForm::RegisterTypes() {
  // Registration runs once per process, however many callers ask for it.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  eng::TypeRegistry::Get().RegisterComponent<VYQDrawForm>("VYQDrawForm");
  eng::TypeRegistry::Get().RegisterComponent<VYQDrawHelpForm>("VYQDrawHelpForm");
  eng::TypeRegistry::Get().RegisterComponent<VYQDrawFinishForm>("VYQDrawFinishForm");
  eng::TypeRegistry::Get().RegisterComponent<VYQDrawStarTipForm>("VYQDrawStarTipForm");
  eng::TypeRegistry::Get().RegisterComponent<VYQDrawListForm>("VYQDrawListForm");
  eng::TypeRegistry::Get().RegisterComponent<VYQDrawListItem>("VYQDrawListItem");
}

void VYQDrawForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  AddButtonListener("Content/Top/ButtonClose", [this] { Close(true); });
  AddButtonListener("Content/Top/ButtonHelp", [] {
    UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQDrawHelpForm::FormId);
  });
  AddButtonListener("Content/Bottom/ButtonCompleted", [this] { OnCompleteClick(); });
  AddButtonListener("Content/Bottom/ButtonPhoto", [] {
    UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQDrawListForm::FormId);
  });
  price_ = Child<eng::Text>(root, "Content/Bottom/ButtonCompleted/Layout/Text");
  drawButton_ = Node(root, "Content/Bottom/ButtonDraw");
  completeButton_ = Node(root, "Content/Bottom/ButtonCompleted");
  stars_ = Child<eng::Text>(root, "Content/Bottom/ButtonDraw/TextPrice");
  hint_ = Child<eng::Text>(root, "Content/Bottom/Hint");
  finger_ = Node(root, "Content/Bottom/ButtonDraw/FingerNode");
  // Painting needs press, release and long press apart from each other, so it uses the touch
  // button's callbacks and not the click listener of the other buttons.
  if (eng::GameObject* draw = drawButton_.get())
    if (auto* touch = draw->GetComponent<VYQTouchButton>()) {
      touch->onPress = [this] { OnDrawDown(); };
      touch->onRelease = [this] { OnDrawUp(); };
      touch->onLongPress = [this] { OnDrawHold(); };
    }
  layout_ = Child<eng::RectTransform>(root, "Content/Center/Layout");
  mask_ = Child<eng::RectTransform>(root, "Content/Center/Layout/Mask");
  mask2_ = Child<eng::RectTransform>(root, "Content/Center/Layout/Mask2");
  target_ = Child<eng::RectTransform>(root, "Content/Center/Layout/Mask/TargetNode");
  image_ = Child<VYQImageNode>(root, "Content/Center/Layout/Mask/Image");
  image2_ = Child<VYQImageNode>(root, "Content/Center/Layout/Mask2/Image");
  brush_ = Child<eng::RectTransform>(root, "Content/Center/Layout/ImagePaint");
  percentNode_ = Child<eng::RectTransform>(root, "Content/Center/Layout/PercentNode");
  percent_ = Child<eng::Text>(root, "Content/Center/Layout/PercentNode/TextProgress");
  if (eng::RectTransform* b = brush_.get()) {
    // The brush's resting pose is read once, before any animation moves it, and PlaceBrushHome
    // puts it back there.
    brushPos_ = b->localPosition();
    brushRot_ = b->localRotation();
  }
  if (eng::GameObject* bg = root->Find("Content/BgImage"))
    if (auto* rt = bg->GetComponent<eng::RectTransform>()) SetiPhoneXBg(rt);
}

void VYQDrawForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  // OnClose removes this same handler. The two must stay paired, or a closed form would go on
  // getting draw events.
  VYQNotification::AddNotification(kDrawChannel, fw::EventHandler::Of<&VYQDrawForm::OnEventHandle>(this));
  IsAutoPainting = false;
  // The home form opens the feature before its button shows; opened another way (the developer's
  // form list) the form opens it itself. Nothing changes when it is open already.
  VYQDrawService::Instance()->StartDrawing();
  ShowCurrentDrawing();
  if (curDrawData_) VYQPreloadService::Instance()->QueueWipeVideo(curDrawData_->GetImageInfo());
}

void VYQDrawForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  VYQNotification::RemoveNotification(kDrawChannel, fw::EventHandler::Of<&VYQDrawForm::OnEventHandle>(this));
  IsAutoPainting = false;
  // Zero means no animation is running. A reveal cut short by closing is dropped without reaching
  // RevealDone, and the next opening sets the final sizes directly.
  animTime_ = 0;
  PlaceBrushHome();
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQDrawForm::OnEventHandle(const void* sender, const fw::GameEventArgs& e) {
  UGuiForm::OnEventHandle(sender, e);
  auto* a = dynamic_cast<const VYQEventArgs*>(&e);
  // The base class sees every event, but the drawing is reloaded only for a refresh on the draw
  // channel.
  if (a && a->Id() == kDrawChannel && a->EventType == kRefreshDraw) ShowCurrentDrawing();
}

void VYQDrawForm::ShowCurrentDrawing() {
  // Asking the service again is what moves the form from a finished drawing on to the next one.
  curDrawData_ = VYQDrawService::Instance()->GetCurrentDrawData();
  if (!curDrawData_) {
    RefreshUI(false);
    return;
  }
  const VYQImageInfo* row = curDrawData_->GetImageInfo();
  if (row) {
    if (VYQImageNode* n = image_.get()) n->SetImage(row, curDrawData_->ImageName, false, true);
    // The same picture is loaded twice: in colour under the first mask and grey under the second.
    // Moving the border between the masks is what paints.
    if (VYQImageNode* n = image2_.get()) {
      n->SetImage(row, curDrawData_->ImageName, false, true);
      UIUtils::SetGray(n->GetImage(), true, "Modules");  // the part still to paint has no colour
    }
  }
  RefreshUI(false);
}

void VYQDrawForm::RefreshUI(bool animate) {
  const int stars = VYQPropsService::Instance()->GetPropNum(kStarProp);
  SetText(price_, std::to_string(kCompletePrice));
  SetText(stars_, std::to_string(stars));
  if (eng::GameObject* f = finger_.get()) f->SetActive(stars > 0);
  // Without a drawing, or with one already passed, both buttons are disabled and grey.
  const bool open = curDrawData_ && curDrawData_->PassTime < 1;
  SetButtonState(drawButton_, open, stars == 0 || !open);
  SetButtonState(completeButton_, open, !open);
  // A drawing just finished still shows until the finish form's continue; "all done" only once no
  // drawing follows it.
  const bool last = curDrawData_ == VYQDrawService::Instance()->GetCurrentDrawData();
  if (fw::LocalizationComponent* l = VYQGameEntryBase::Localization())
    SetText(hint_, l->GetString(open ? "DrawHoldHint" : last ? "DrawAllDone" : "DrawFinished"));
  // The button states and the hint above must be set even when there is no drawing. The percentage
  // and the masks need one.
  if (!curDrawData_) return;
  SetText(percent_, std::to_string(curDrawData_->Progress) + "%");
  AnimateReveal(animate);
}

void VYQDrawForm::AnimateReveal(bool animate) {
  eng::RectTransform* layout = layout_.get();
  if (!layout || !curDrawData_) return;
  const eng::Vector2 size = layout->sizeDelta();
  // The two heights add up to the layout's height: at 800 high and 25 percent, 200 is in colour
  // and 600 stays grey.
  const float revealed = size.y * float(curDrawData_->Progress) / 100.0f;
  toRevealed_ = {size.x, revealed};
  toRest_ = {size.x, size.y - revealed};
  if (!animate) {
    animTime_ = 0;
    SetSize(mask_, toRevealed_);
    SetSize(mask2_, toRest_);
    PlaceBrushHome();
    FollowMarker();
    return;
  }
  // The start is the size shown now, not the last target, so a step bought during a running reveal
  // carries on from there without a jump.
  fromRevealed_ = mask_ ? mask_->sizeDelta() : toRevealed_;
  fromRest_ = mask2_ ? mask2_->sizeDelta() : toRest_;
  animElapsed_ = 0;
  // One reveal lasts as long as one repeat, so held painting looks continuous. The lower bound
  // keeps StepAnimation from dividing by zero, and keeps the time from reading as idle.
  animTime_ = std::max(RepeatInterval, 0.01f);
  // The brush sweeps the reveal edge once each way, lying on its side.
  if (eng::RectTransform* m = mask_.get()) {
    const eng::Vector3 p = m->localPosition();
    const eng::Vector2 ms = m->sizeDelta();
    // The sweep runs along the mask's lower edge, taken as its position minus its height, which
    // suits a mask placed by its top centre. The height is the one at the start, so the brush
    // stays level while the mask grows.
    brushLeft_ = {p.x - ms.x / 2, p.y - ms.y - BrushOffset, 0};
    brushRight_ = {p.x + ms.x / 2, p.y - ms.y - BrushOffset, 0};
  }
  if (eng::RectTransform* b = brush_.get()) {
    b->set_localRotation(eng::Quaternion::Euler(0, 0, 90));
    b->set_localPosition(brushLeft_);
  }
}

// Needs animTime_ above zero, which OnUpdate checks before calling.
void VYQDrawForm::StepAnimation(float dt) {
  animElapsed_ += dt;
  const float t = animElapsed_ / animTime_;
  const float e = Ease(t);
  SetSize(mask_, Lerp(fromRevealed_, toRevealed_, e));
  SetSize(mask2_, Lerp(fromRest_, toRest_, e));
  if (eng::RectTransform* b = brush_.get()) {
    // There in the first half, back in the second, each half eased.
    const bool out = t < 0.5f;
    // Each half gets its own 0 to 1 range: at a quarter of the time the brush is halfway across,
    // at half it is at the far side, and at three quarters it is halfway back.
    const float h = Ease(out ? t * 2 : (t - 0.5f) * 2);
    const eng::Vector3 from = out ? brushLeft_ : brushRight_, to = out ? brushRight_ : brushLeft_;
    b->set_localPosition({from.x + (to.x - from.x) * h, from.y + (to.y - from.y) * h, 0});
  }
  FollowMarker();
  if (t < 1) return;
  // The animation is marked as over and the exact end sizes are set before RevealDone, so the
  // finish form opens over a settled picture.
  animTime_ = 0;
  SetSize(mask_, toRevealed_);
  SetSize(mask2_, toRest_);
  PlaceBrushHome();
  FollowMarker();
  RevealDone();
}

void VYQDrawForm::FollowMarker() {
  eng::RectTransform* label = percentNode_.get();
  eng::RectTransform* marker = target_.get();
  // The marker sits inside the mask and the label outside it, in different parents, so the world
  // position is copied and not the local one.
  if (label && marker) label->set_position(marker->position());
}

void VYQDrawForm::PlaceBrushHome() {
  // The rotation is restored as well, because AnimateReveal lays the brush on its side.
  if (eng::RectTransform* b = brush_.get()) b->SetLocalPositionAndRotation(brushPos_, brushRot_);
}

void VYQDrawForm::RevealDone() {
  // Only an animated reveal gets here, so a drawing finished before the form opened shows no
  // finish form again.
  if (curDrawData_ && curDrawData_->PassTime >= 1) OpenFinishForm();
}

void VYQDrawForm::OpenFinishForm() {
  // The finish form gets a copy held by a shared pointer, so it stays valid when the service's
  // list changes while that form is open.
  if (!curDrawData_) return;
  // The finish form is single-instance, so a second ask while it shows opens nothing.
  UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQDrawFinishForm::FormId,
                          fw::UserData(std::make_shared<VYQDrawData>(*curDrawData_)));
}

void VYQDrawForm::OnUpdate(float elapse, float realElapse) {
  UGuiForm::OnUpdate(elapse, realElapse);
  // This comes before the auto-painting test, so the reveal of the last step still runs to its end
  // after painting has stopped.
  if (animTime_ > 0) StepAnimation(elapse);
  if (!IsAutoPainting) return;
  repeatTimer_ -= elapse;
  // A tenth of a millisecond of slack: twelve 60 Hz frames sum to a hair under 0.2 s in floats,
  // which would otherwise stretch every repeat by a frame.
  if (repeatTimer_ <= 1e-4f) {
    // The timer starts afresh and does not carry over lost time, so a long frame buys one step and
    // spends one star, not several.
    repeatTimer_ = RepeatInterval;
    PaintStep();
  }
}

void VYQDrawForm::OnDrawDown() {
  repeatTimer_ = 0;
  // The first step is bought at the press itself, so a short tap also paints.
  PaintStep();
}

void VYQDrawForm::PaintStep() {
  VYQPropsService* props = VYQPropsService::Instance();
  if (props->GetPropNum(kStarProp) < 1) {
    // Held painting stops before the form opens. Otherwise every repeat would ask for the no-stars
    // form again.
    IsAutoPainting = false;
    UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQDrawStarTipForm::FormId);
    return;
  }
  if (!curDrawData_ || curDrawData_->PassTime >= 1) {
    IsAutoPainting = false;
    return;  // nothing left to paint here: no star is spent
  }
  // The star and the paint it buys are written together.
  fw::OneStoreWrite oneWrite(VYQGameEntryBase::Setting());
  props->TryUseProp(kStarProp, 1);
  if (curDrawData_ && curDrawData_->Progress <= 99) {
    // The cap keeps the percentage and the mask heights in range: from 98, a step of 5 would end
    // at 100, not 103.
    curDrawData_->Progress = std::min(100, curDrawData_->Progress + kStep);
    VYQDrawService* draws = VYQDrawService::Instance();
    // Every step is saved, so closing the form halfway loses no paint already bought.
    draws->SaveData();
    if (curDrawData_->Progress > 99) {
      IsAutoPainting = false;
      // The name is copied before CompleteDraw, since the pointer may no longer be good
      // afterwards. The finished drawing is then found by this name.
      const std::string name = curDrawData_->ImageName;
      draws->CompleteDraw(curDrawData_);
      curDrawData_ = FindFinished(name);
      VYQAnalysService::Instance()->TrackGalleryFinish(name, false);
    }
  }
  // An animated refresh is the way to the finish form: after the last step the reveal runs out,
  // and RevealDone sees the pass time.
  RefreshUI(true);
}

void VYQDrawForm::OnCompleteClick() {
  if (!curDrawData_ || curDrawData_->PassTime >= 1) return;
  VYQPropsService* props = VYQPropsService::Instance();
  // Asking first lets a shortage of gold show a tip while the drawing and the held painting stay
  // untouched.
  if (!props->HasEnoughProp(kGoldProp, kCompletePrice)) {
    VYQMsgDialog::ShowLocalizedTip("20021");
    return;
  }
  fw::OneStoreWrite oneWrite(VYQGameEntryBase::Setting());  // the gold with the finished drawing
  if (!props->TryUseProp(kGoldProp, kCompletePrice)) return;
  // Painting stops only after the gold has been taken, so a refused payment changes nothing.
  IsAutoPainting = false;
  const std::string name = curDrawData_->ImageName;
  VYQDrawService::Instance()->CompleteDraw(curDrawData_);
  curDrawData_ = FindFinished(name);
  // Completing with gold takes the same animated route as the last painted step, so the finish
  // form opens from RevealDone here too.
  RefreshUI(true);
  VYQAnalysService* analys = VYQAnalysService::Instance();
  analys->TrackGalleryFinish(name, true);
  analys->TrackCoinUse(kCompletePrice, 5);
}

VYQDrawData* VYQDrawForm::FindFinished(const std::string& imageName) {
  // Finishing appends the next drawing, which may move the list: the finished one is found again.
  const auto& list = VYQDrawService::Instance()->DrawList();
  if (!list) return nullptr;
  // The first entry with this image name wins. No list or no match gives null, which RefreshUI
  // shows as no open drawing.
  for (const VYQDrawData& d : list->List)
    if (d.ImageName == imageName) return const_cast<VYQDrawData*>(&d);
  return nullptr;
}

// ---- help ----

void VYQDrawHelpForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  AddButtonListener("Content/ButtonClose", [this] { OnCloseClick(); });
}

void VYQDrawHelpForm::OnCloseClick() {
  VYQGuideService* guide = VYQGuideService::Instance();
  // Closing the help also ends a pending drawing guide, so the guide does not stay marked as
  // waiting.
  if (guide->DrawGuidePending) guide->DrawGuidePending = false;
  Close(true);
}

// ---- finish ----

void VYQDrawFinishForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  AddButtonListener("Content/NodeButton/ButtonContinue", [this] { OnContinueClick(); });
  image_ = Child<VYQImageNode>(root, "Content/NodeImage/ImageBg2/Mask/Image");
  video_ = Child<VYQVideoNode>(root, "Content/NodeImage/ImageBg2/Mask/Video");
}

void VYQDrawFinishForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  const auto* data = userData.Get<std::shared_ptr<VYQDrawData>>();
  // User data of another type, or none, leaves data_ null, and the form then opens empty. The
  // shared pointer keeps the copy alive while the form holds it.
  data_ = data ? *data : nullptr;
  const VYQImageInfo* row = data_ ? data_->GetImageInfo() : nullptr;
  if (!row) {
    if (data_) VYQDebug::LogWarning0("VYQDrawFinishForm: the drawing's picture row " + std::to_string(data_->InfoId) + " is missing");
    // Nothing to show: no white box either.
    if (VYQImageNode* n = image_.get()) {
      // The picture of an earlier opening must go, or it would appear for a drawing whose row is
      // missing.
      n->ReleaseImage();
      if (eng::Image* img = n->GetImage()) img->set_enabled(false);
    }
    if (VYQVideoNode* v = video_.get()) v->gameObject()->SetActive(false);
    return;
  }
  // The still picture lies under the clip, so the frame is never empty while the clip prepares.
  if (VYQImageNode* n = image_.get()) {
    // Undoes the disabling above, in case this form was last opened without a picture row.
    if (eng::Image* img = n->GetImage()) img->set_enabled(true);
    n->SetImage(row, data_->ImageName, false, true);
  }
  if (VYQVideoNode* v = video_.get()) {
    // A drawing without a clip hides the video node, so a clip left from an earlier opening does
    // not cover the still picture.
    if (VYQImageService::Instance()->IsVideoImage(row)) {
      v->gameObject()->SetActive(true);
      v->SetupVideo(*row, true, nullptr);
    } else {
      v->gameObject()->SetActive(false);
    }
  }
}

void VYQDrawFinishForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  // The clip is stopped before the base class closes the form, so it does not play on behind other
  // forms.
  if (VYQVideoNode* v = video_.get()) v->StopVideo();
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQDrawFinishForm::OnContinueClick() {
  Close(true);
  // The drawing form answers this event in OnEventHandle by loading the current drawing. Without
  // it, the finished one would stay on screen with its buttons disabled.
  VYQNotification::PushNow(this, VYQDrawForm::kDrawChannel, VYQDrawForm::kRefreshDraw);
}

// ---- no stars ----

void VYQDrawStarTipForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { Close(true); });
  AddButtonListener("ContentBase/ImagBigBg/ButtonGo", [this] { OnGoClick(); });
}

void VYQDrawStarTipForm::OnGoClick() {
  Close(true);
  // This form closes only itself and announces the wish to play on the home channel. Going to a
  // level is left to whoever listens there.
  VYQNotification::PushNow(this, kHomeChannel, kGoPlayLevel);
}
