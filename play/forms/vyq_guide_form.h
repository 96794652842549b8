// The guide form (10004): one step of the tutorial guide over a loaded form. The screen darkens
// except a hole over the step's target, a hint and a finger point at it, and only a touch that
// ends inside the hole gets through, which completes the step; closing starts the next step.
#pragma once

#include <functional>

#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class RectTransform;
class Text;
}  // namespace eng
namespace VYQLogic {
class VYQGuideInfo;
}

/// User data of the guide form.
struct VYQGuideFormData {
  const VYQLogic::VYQGuideInfo* Info = nullptr;
  /// The node of the target form to uncover, or none.
  eng::Ref<eng::GameObject> mAreaNode;
};

/// Full-screen image that takes every touch except those inside the hole.
class VYQGuideTouchImage : public eng::Image {
  ENG_COMPONENT(VYQGuideTouchImage)
 public:
  void SetHole(eng::RectTransform* hole, std::function<void()> onClick);
  bool IsRaycastLocationValid(eng::Vector2 screenPoint, eng::Camera* eventCamera) override;
  /// Whether the last hit test found the point inside the hole.
  bool Inside() const { return inside_; }

  template <class B>
  static void Reflect(B& b) {
    eng::Image::Reflect(b);
  }

 protected:
  void Update() override;

 private:
  eng::Ref<eng::RectTransform> hole_;
  std::function<void()> onClick_;
  bool inside_ = false;
};

class VYQGuideForm : public UGuiForm {
  ENG_COMPONENT(VYQGuideForm)
 public:
  static constexpr int FormId = 10004;

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  /// Points at the board step by step: no popup sound at each step.
  bool PopsUp() const override { return false; }
  /// The step's completion (the touch image's click action).
  void CompleteStep();
  const VYQGuideFormData& Data() const { return mData; }
  bool HasHole() const { return mHasHole; }
  bool FingerShown() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 protected:
  void OnDisable() override;

 private:
  void PlaceFinger(eng::Vector3 at, float w, float h, int side);
  void PlaceDim(eng::Vector2 centre, eng::Vector2 size);
  VYQGuideFormData mData;
  bool mHasData = false;
  bool mHasHole = false;
  eng::Ref<VYQGuideTouchImage> mTouch;
  eng::Ref<eng::RectTransform> mMaskNode, mHole, mTips;
  eng::Ref<eng::GameObject> mFinger;
  eng::Ref<eng::Text> mText;
  eng::Ref<eng::RectTransform> mDim[4];
  eng::Tween mFingerTween;
};
