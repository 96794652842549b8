// VYQHomeService: the home flow's flags for this run (nothing saved): where the home screen goes
// back to after a level started from another screen, whether the limited video pack popup may
// still open, and the rate-us decision after the first win of level 14: once per installation the
// rate-us form, otherwise the way out of the level. Main thread only.
#pragma once

#include "core/entry/vyq_instance.h"

/// Where the home screen returns after a level; the values are fixed (the item widgets that start a
/// level write them).
enum class VYQOpenFormEnum : int { None = 0, LevelStep = 1, Career = 2, Photo = 3, Video = 5, LevelStepVideo = 6 };

class VYQHomeService : public VYQInstance<VYQHomeService> {
  friend class VYQInstance<VYQHomeService>;

 public:
  static constexpr const char* EvaluateShownKey = "ShowEvaluateForm";
  static constexpr int kEvaluateForm = 11032;

  /// Set by the widget that starts a level; back to None once the home form has handled it.
  VYQOpenFormEnum OpenForm = VYQOpenFormEnum::None;
  /// The limited video pack popup may still open in this run.
  bool ShowLimitVideoPopup = true;

  /// The rate-us form when it has not been shown yet and exists; else the level is left.
  void ShowEvaluateOrExit();

  void ResetForTests() {
    OpenForm = VYQOpenFormEnum::None;
    ShowLimitVideoPopup = true;
  }

 private:
  VYQHomeService() = default;
};
