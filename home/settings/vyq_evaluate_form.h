// VYQEvaluateForm (form 11032, the rate-us form): a row of stars and a confirm button. A tap on a
// star lights it and every star before it; confirm shows only once a star is lit. Five stars lead
// to the platform's store review; fewer only close the form. The form marks itself shown
// ("ShowEvaluateForm") when it opens, whatever the player does next, and, opened from the win
// screen (the in-game form is open), leaves the level for the home screen when it closes.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "ui/forms/vyq_ugui_form_base.h"

class VYQEvaluateForm : public UGuiForm {
  ENG_COMPONENT(VYQEvaluateForm)
 public:
  static constexpr int FormId = 11032;
  static constexpr int kGameFormId = 12001;
  static constexpr const char* kShownKey = "ShowEvaluateForm";
  /// The rating from which confirm asks for the store review.
  static constexpr int kReviewRating = 5;
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;

  // The controls (also from tests).
  void OnStarClick(int index);
  void OnConfirmClick();
  void OnCloseClick();

  int Rating() const { return rating_; }
  int StarCount() const { return int(stars_.size()); }
  /// Whether star `index` (from 0) shows lit.
  bool StarLit(int index) const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void Refresh();
  struct Star {
    eng::Ref<eng::GameObject> button, lit;
  };
  std::vector<Star> stars_;
  eng::Ref<eng::GameObject> confirm_;
  int rating_ = 0;
  bool closing_ = false;
};
