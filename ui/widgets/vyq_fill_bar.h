// VYQFillBar: shows a sliced pill image's fill amount by its width, so both ends of a progress bar
// stay round at any fill (a filled image would cut its right end square). The image's own fill
// amount stays the one value its owners set and read; this only places the rectangle.
//
//   "Slider": Image (Sliced, a pill sprite, "fillAmount" 0) + VYQFillBar, stretched over its track
//   with the insets it keeps at full.
//
// The width is the fill's share of the full width, at least the bar's height (a round dot) while
// the fill is above 0; at 0 the image is not drawn.
#pragma once

#include "engine/scene/component.h"

class VYQFillBar : public eng::Component {
  ENG_COMPONENT(VYQFillBar)
 public:
  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

  /// Places the rectangle for the image's current fill now (otherwise at the end of the frame).
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool captured_ = false;
  float offsetMinX_ = 0, offsetMaxX_ = 0;  // the insets at full fill
  float shownFill_ = -1, shownParentWidth_ = -1;
};
