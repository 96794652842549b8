// VYQLevelStepForm (form 11027) and VYQLevelStepVideoForm (form 11034): the picture and the video
// step ladders, a row of up to seven cards over the background of the front step. When a won step
// made the ladder longer than six, the row slides: the front card shrinks away, the others move
// up one slot each, the hidden seventh card grows on the last slot, then the ladder drops its front.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"
#include "home/step/step_ladder.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQLevelStepItem;

class VYQLevelStepForm : public UGuiForm {
  ENG_COMPONENT(VYQLevelStepForm)
 public:
  static constexpr int FormId = 11027;
  static constexpr int kStepChannel = 2200;
  static constexpr const char* kRefreshEvent = "RefreshStepListUI";
  static constexpr int kCards = 7;
  // The slide, in seconds.
  static constexpr float kShrink = 0.5f, kMove = 0.5f, kMoveGap = 0.25f, kGrowAt = 1.5f, kGrow = 0.5f;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  /// Shows the ladder; slides when it holds more than six steps, else moves the current mark.
  void RefreshList();
  /// The cards in row order and the slots they rest on (tests).
  const std::vector<eng::Ref<VYQLevelStepItem>>& Cards() const { return mCards; }
  const std::vector<eng::Vector3>& Slots() const { return mSlots; }
  bool Sliding() const { return mSliding; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 protected:
  virtual StepLadder::Kind Kind() const { return StepLadder::Kind::Picture; }
  virtual const char* CardPath() const { return "Content/Center/Layout/VYQLevelStepItem"; }
  /// The background shows a step's picture.
  virtual void ShowBackground(const VYQLevelStepData& step);

 private:
  void ShowSteps();
  void Slide();
  std::vector<eng::Ref<VYQLevelStepItem>> mCards;
  std::vector<eng::Vector3> mSlots;
  bool mSliding = false;
};

class VYQLevelStepVideoForm : public VYQLevelStepForm {
  ENG_COMPONENT(VYQLevelStepVideoForm)
 public:
  static constexpr int FormId = 11034;

  template <class B>
  static void Reflect(B& b) {
    VYQLevelStepForm::Reflect(b);
  }

 protected:
  StepLadder::Kind Kind() const override { return StepLadder::Kind::Video; }
  const char* CardPath() const override { return "Content/Center/Layout/VYQLevelStepVideoItem"; }
  void ShowBackground(const VYQLevelStepData& step) override;
};
