// VYQLevelStepItem / VYQLevelStepVideoItem: one card of a step ladder form. It shows the step's
// picture, its number and the button its state allows (play, advert, price, lock).
#pragma once

#include "engine/scene/component.h"
#include "home/step/step_ladder.h"

class VYQLevelStepItem : public eng::Component {
  ENG_COMPONENT(VYQLevelStepItem)
 public:
  /// Keeps the step and its place in the row (0 the front card) and redraws.
  void SetData(const VYQLevelStepData& step, int position);
  void Refresh();
  const VYQLevelStepData& Step() const { return mStep; }
  int Position() const { return mPosition; }

  // Buttons (also from tests).
  void OnPlayClick();
  void OnAdClick();
  void OnPayClick();
  /// Which buttons show, from the step and its place.
  bool ShowsPlay() const;
  bool ShowsAd() const;
  bool ShowsPay() const;
  bool ShowsLock() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  virtual StepLadder::Kind Kind() const { return StepLadder::Kind::Picture; }

 private:
  void Bind();
  StepLadder& Ladder() const { return StepLadder::Of(Kind()); }
  /// The ladder's own record of the shown step (null once it left the list).
  VYQLevelStepData* Live() const;
  VYQLevelStepData mStep;
  int mPosition = 0;
  bool mBound = false;
};

class VYQLevelStepVideoItem : public VYQLevelStepItem {
  ENG_COMPONENT(VYQLevelStepVideoItem)
 public:
  template <class B>
  static void Reflect(B& b) {
    VYQLevelStepItem::Reflect(b);
  }

 protected:
  StepLadder::Kind Kind() const override { return StepLadder::Kind::Video; }
};
