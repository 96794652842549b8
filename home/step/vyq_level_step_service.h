// The picture ladder and the video ladder: each counts the steps won with the pictures of its
// category ("STEP", "STEPVIDEO"). For now a step is one won level of such a picture; the ladder
// forms and their rewards come with the home screen.
#pragma once

#include <string>

#include "core/entry/vyq_instance.h"
#include "ui/images/vyq_image_records.h"

class VYQLevelStepService : public VYQInstance<VYQLevelStepService> {
  friend class VYQInstance<VYQLevelStepService>;

 public:
  /// Start-up. The steps are not saved yet, so there is nothing to read.
  void Init() {}
  /// Advances the ladder when the level's picture belongs to it.
  void OnLevelPassed(const VYQLevelData& level);
  int Step() const { return mStep; }
  void ResetForTests() { mStep = 0; }

 private:
  VYQLevelStepService() = default;
  int mStep = 0;
};

class VYQLevelStepVideoService : public VYQInstance<VYQLevelStepVideoService> {
  friend class VYQInstance<VYQLevelStepVideoService>;

 public:
  /// Start-up. The steps are not saved yet, so there is nothing to read.
  void Init() {}
  void OnLevelPassed(const VYQLevelData& level);
  int Step() const { return mStep; }
  /// Set by the home screen when the video ladder guide started: its button then opens the
  /// suggestion popup once instead of the ladder. Not saved.
  bool SuggestPending = false;
  void ResetForTests() {
    mStep = 0;
    SuggestPending = false;
  }

 private:
  VYQLevelStepVideoService() = default;
  int mStep = 0;
};
