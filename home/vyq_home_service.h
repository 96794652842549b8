// VYQHomeService: what the home screen decides for the rest of the game. For now the rate-us
// decision after the first win of level 14: once per installation the rate-us form, otherwise
// the way out of the level. Main thread only.
#pragma once

#include "core/entry/vyq_instance.h"

class VYQHomeService : public VYQInstance<VYQHomeService> {
  friend class VYQInstance<VYQHomeService>;

 public:
  static constexpr const char* EvaluateShownKey = "ShowEvaluateForm";
  static constexpr int kEvaluateForm = 11032;

  /// The rate-us form when it has not been shown yet and exists; else the level is left.
  void ShowEvaluateOrExit();

 private:
  VYQHomeService() = default;
};
