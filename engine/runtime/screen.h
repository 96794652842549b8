// Screen: the logical frame the game renders into, and the device's safe area.
#pragma once

#include "engine/math/math.h"

namespace eng {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
 public:
  /// Logical pixels of the rendered frame (1080x1920 unless a device profile says otherwise).
  static int width();
  static int height();
  static float dpi();
  /// Safe area in screen pixels (origin bottom-left).
  static Rect safeArea();
  static ScreenOrientation orientation();
  static void set_orientation(ScreenOrientation o);
  /// Changes the logical frame size (the window keeps its size and scales).
  static void SetResolution(int w, int h);

  struct State {
    int width = 1080, height = 1920;
    float dpi = 420;
    Rect safeArea{0, 0, 1080, 1920};
    bool safeAreaSet = false;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
  };
  static State& state();
};

}  // namespace eng
