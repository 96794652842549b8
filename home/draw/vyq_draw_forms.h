// The drawing forms: VYQDrawForm (11019) reveals the current drawing by spending stars (prop 102),
// 4 % a star, or finishes it at once for 500 gold; VYQDrawHelpForm (11021) shows how painting works
// and, once closed, stops opening by itself; VYQDrawFinishForm (11022) plays a finished drawing's
// clip, and its continue button brings the next drawing; VYQDrawStarTipForm (11023) sends a player
// without stars to play a level. The drawing list (11020) has a file of its own.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_ugui_form_base.h"

struct VYQDrawData;
class VYQTouchButton;
class VYQImageNode;
class VYQPropItem;
class VYQVideoNode;

class VYQDrawForm : public UGuiForm {
  ENG_COMPONENT(VYQDrawForm)
 public:
  static constexpr int FormId = 11019;
  static constexpr int kDrawChannel = 7000;
  static constexpr const char* kRefreshDraw = "RefreshDraw";
  static constexpr int kStarProp = 102;
  static constexpr int kGoldProp = 101;
  static constexpr int kCompletePrice = 500;
  /// Percent a star reveals.
  static constexpr int kStep = 4;
  /// Makes the drawing forms known to prefabs (idempotent).
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnUpdate(float elapse, float realElapse) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  /// Binds the drawing service's current drawing and redraws.
  void ShowCurrentDrawing();
  /// Star count, buttons and reveal; with `animate` the masks grow over RepeatInterval.
  void RefreshUI(bool animate);
  /// Spends one star on 4 % more (finishing the drawing at 100); without stars shows the tip.
  void PaintStep();
  void OnDrawDown();
  void OnDrawHold() { IsAutoPainting = true; }
  void OnDrawUp() { IsAutoPainting = false; }
  /// Finishes the drawing at once for 500 gold.
  void OnCompleteClick();
  /// Shows the finished drawing in the finish form (11022).
  void OpenFinishForm();

  const VYQDrawData* CurDrawData() const { return curDrawData_; }
  bool IsAutoPainting = false;
  float RepeatInterval = 0.2f;
  float BrushOffset = 50;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
    b.Field("RepeatInterval", &VYQDrawForm::RepeatInterval);
    b.Field("BrushOffset", &VYQDrawForm::BrushOffset);
  }

 private:
  void AnimateReveal(bool animate);
  /// One frame of the running mask and brush animation.
  void StepAnimation(float dt);
  /// The masks reached their sizes: a finished drawing then shows in the finish form.
  void RevealDone();
  void PlaceBrushHome();
  void FollowMarker();
  static VYQDrawData* FindFinished(const std::string& imageName);

  VYQDrawData* curDrawData_ = nullptr;
  float repeatTimer_ = 0;
  eng::Ref<eng::RectTransform> layout_, mask_, mask2_, brush_, percentNode_, target_;
  eng::Ref<VYQImageNode> image_, image2_;
  eng::Ref<eng::Text> percent_, stars_, price_, hint_;
  eng::Ref<eng::GameObject> finger_, drawButton_, completeButton_;
  eng::Ref<VYQPropItem> gold_;
  eng::Vector3 brushPos_;
  eng::Quaternion brushRot_;
  // The running animation: elapsed and total seconds (none while total is 0), the masks' sizes
  // at its start and end, the brush path's ends.
  float animElapsed_ = 0, animTime_ = 0;
  eng::Vector2 fromRevealed_, toRevealed_, fromRest_, toRest_;
  eng::Vector3 brushLeft_, brushRight_;
};

class VYQDrawHelpForm : public UGuiForm {
  ENG_COMPONENT(VYQDrawHelpForm)
 public:
  static constexpr int FormId = 11021;

  void OnInit(const fw::UserData& userData) override;
  /// "Content/ButtonClose": closes at once and clears the guide's drawing flag.
  void OnCloseClick();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }
};

class VYQDrawFinishForm : public UGuiForm {
  ENG_COMPONENT(VYQDrawFinishForm)
 public:
  static constexpr int FormId = 11022;

  void OnInit(const fw::UserData& userData) override;
  /// User data: a std::shared_ptr<VYQDrawData> of the finished drawing; without one nothing shows.
  void OnOpen(const fw::UserData& userData) override;
  /// Stops the clip.
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  /// Closes at once and pushes "RefreshDraw" at once, so the drawing form binds the next drawing.
  void OnContinueClick();
  /// The drawing shown; null when opened without one.
  const VYQDrawData* Data() const { return data_.get(); }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  std::shared_ptr<VYQDrawData> data_;
  eng::Ref<VYQImageNode> image_;
  eng::Ref<VYQVideoNode> video_;
};

class VYQDrawStarTipForm : public UGuiForm {
  ENG_COMPONENT(VYQDrawStarTipForm)
 public:
  static constexpr int FormId = 11023;
  static constexpr int kHomeChannel = 2000;
  static constexpr const char* kGoPlayLevel = "GoPlayLevel_";

  void OnInit(const fw::UserData& userData) override;
  /// Closes at once and pushes "GoPlayLevel_" at once: the home form runs its Play.
  void OnGoClick();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }
};
