/*
 * Passes the UI module's lifecycle calls from a form handle to its logic component, and gives that
 * logic its default show-and-hide behaviour. UIForm looks the logic up once, for a new instance,
 * and keeps the pointer through pooling. Calls to the logic's hooks go through Guard, which logs
 * an exception instead of letting it out. The default open, close, pause and resume hooks all meet
 * in set_visible, which has an effect only between OnOpen and OnClose.
 */
#include "framework/ui/ui_form.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "framework/ui/ui_form_logic.h"

namespace fw {

namespace {
// A form's hook that throws must not break the UI module's bookkeeping.
template <class F>
void Guard(const UIForm* form, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    eng::Log::Error("UI form '" + form->uiFormAssetName() + "' " + hook + " threw: " + e.what());
  } catch (...) {
    eng::Log::Error("UI form '" + form->uiFormAssetName() + "' " + hook + " threw");
  }
}
}  // namespace

// ---- logic ------------------------------------------------------------------------------------------

UIForm* UIFormLogic::uiForm() const { return GetComponent<UIForm>(); }

void UIFormLogic::set_visible(bool v) {
  if (!available_) {
    eng::Log::Warning("UI form '" + name() + "' is not available; visibility unchanged");
    return;
  }
  if (visible_ == v) return;
  visible_ = v;
  InternalSetVisible(v);
}

void UIFormLogic::InternalSetVisible(bool v) {
  if (gameObject()) gameObject()->SetActive(v);
}

void UIFormLogic::OnInit(const UserData&) {
  if (gameObject()) originalLayer_ = gameObject()->layer();
}

void UIFormLogic::OnOpen(const UserData&) {
  available_ = true;
  // Cleared first so that set_visible sees a change and activates the object; a leftover true
  // would make it return early.
  visible_ = false;
  set_visible(true);
}

void UIFormLogic::OnClose(bool, const UserData&) {
  // Puts back the layer read in OnInit, on the whole subtree, so a layer set while the form was
  // open does not stay on a reused instance.
  if (gameObject()) gameObject()->SetLayerRecursively(originalLayer_);
  // Must come before available_ is cleared: afterwards set_visible would only warn and leave the
  // object active.
  set_visible(false);
  available_ = false;
}

void UIFormLogic::OnPause() { set_visible(false); }

void UIFormLogic::OnResume() { set_visible(true); }

// ---- form --------------------------------------------------------------------------------------------

void UIForm::OnInit(int serialId, const std::string& assetName, UIGroup* group, bool pauseCovered, bool isNewInstance,
                    const UserData& userData) {
  serialId_ = serialId;
  assetName_ = assetName;
  group_ = group;
  pauseCovered_ = pauseCovered;
  depthInGroup_ = 0;
  // A pooled instance stops here: OnRecycle leaves logic_ set, and the logic's own OnInit runs
  // once per instance.
  if (!isNewInstance) return;
  logic_ = GetComponent<UIFormLogic>();
  if (!logic_) {
    eng::Log::Error("UI form '" + assetName + "' has no form logic");
    return;
  }
  Guard(this, "OnInit", [&] { logic_->OnInit(userData); });
}

void UIForm::OnRecycle() {
  // Runs before the fields are reset, so the hook can still read the serial id and the group.
  if (logic_) Guard(this, "OnRecycle", [&] { logic_->OnRecycle(); });
  serialId_ = 0;
  depthInGroup_ = 0;
  group_ = nullptr;
}

void UIForm::OnOpen(const UserData& ud) {
  if (logic_) Guard(this, "OnOpen", [&] { logic_->OnOpen(ud); });
}
void UIForm::OnClose(bool isShutdown, const UserData& ud) {
  if (logic_) Guard(this, "OnClose", [&] { logic_->OnClose(isShutdown, ud); });
}
void UIForm::OnPause() {
  if (logic_) Guard(this, "OnPause", [&] { logic_->OnPause(); });
}
void UIForm::OnResume() {
  if (logic_) Guard(this, "OnResume", [&] { logic_->OnResume(); });
}
void UIForm::OnCover() {
  if (logic_) Guard(this, "OnCover", [&] { logic_->OnCover(); });
}
void UIForm::OnReveal() {
  if (logic_) Guard(this, "OnReveal", [&] { logic_->OnReveal(); });
}
void UIForm::OnRefocus(const UserData& ud) {
  if (logic_) Guard(this, "OnRefocus", [&] { logic_->OnRefocus(ud); });
}
void UIForm::OnUpdate(float elapsed, float realElapsed) {
  if (logic_) Guard(this, "OnUpdate", [&] { logic_->OnUpdate(elapsed, realElapsed); });
}
void UIForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
  // Stored before the hook, so depthInUIGroup() already gives the new place there, and stored for
  // a form without logic too.
  depthInGroup_ = depthInUIGroup;
  if (logic_) Guard(this, "OnDepthChanged", [&] { logic_->OnDepthChanged(uiGroupDepth, depthInUIGroup); });
}

}  // namespace fw
