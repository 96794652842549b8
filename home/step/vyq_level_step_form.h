// VYQLevelStepForm (form 11027) and VYQLevelStepVideoForm (form 11034): the picture and the video
// step ladders, a row of cards over the background of the front step. A card's play starts its
// level and the home screen comes back to the ladder after it.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "home/step/step_ladder_view.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQLevelStepItem;

class VYQLevelStepForm : public UGuiForm {
  ENG_COMPONENT(VYQLevelStepForm)
 public:
  static constexpr int FormId = 11027;
  static constexpr int kStepChannel = 2200;
  static constexpr const char* kRefreshEvent = "RefreshStepListUI";
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  void OnEventHandle(const void* sender, const fw::GameEventArgs& e) override;

  /// Redraws the cards from the ladder.
  void RefreshList();
  /// The cards in row order (tests).
  const std::vector<eng::Ref<VYQLevelStepItem>>& Cards() const { return mCards; }

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 protected:
  virtual StepLadderView::Kind Kind() const { return StepLadderView::Kind::Picture; }
  virtual const char* CardPath() const { return "Content/Center/Layout/VYQLevelStepItem"; }
  /// The background shows the front step's picture.
  virtual void ShowBackground(const LadderStep& step);

 private:
  std::vector<eng::Ref<VYQLevelStepItem>> mCards;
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
  StepLadderView::Kind Kind() const override { return StepLadderView::Kind::Video; }
  const char* CardPath() const override { return "Content/Center/Layout/VYQLevelStepVideoItem"; }
  void ShowBackground(const LadderStep& step) override;
};
